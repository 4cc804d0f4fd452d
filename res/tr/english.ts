<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>DialogUpgrade</name>
    <message>
        <source>文件选择</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>升级</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>  固件升级</source>
        <translation>  Firmware Upgrade</translation>
    </message>
    <message>
        <source>固件文件超过8MB!</source>
        <translation>The firmware file is larger than 8 MB!</translation>
    </message>
    <message>
        <source>固件文件无法读取!</source>
        <translation>Cannot read the firmware file!</translation>
    </message>
    <message>
        <source>设备打开失败!</source>
        <translation>Cannot open the device!</translation>
    </message>
    <message>
        <source>未找到设备!</source>
        <translation>No device found!</translation>
    </message>
    <message>
        <source>请先打开固件文件!</source>
        <translation>Open a firmware file first!</translation>
    </message>
    <message>
        <source>固件文件错误!</source>
        <translation>Firmware file error!</translation>
    </message>
    <message>
        <source>升级成功!</source>
        <translation>Update successfully!</translation>
    </message>
    <message>
        <source>设备未请求升级数据!</source>
        <translation>The device asked for no upgrade data!</translation>
    </message>
    <message>
        <source>升级失败!</source>
        <translation>Upgrade failed!</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
</context>
<context>
    <name>PushButtonConnect</name>
    <message>
        <source>未连接</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>连接中</source>
        <translation>Connecting</translation>
    </message>
</context>
<context>
    <name>PushButtonSwitchText</name>
    <message>
        <source>正相</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>反相</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>参数
均衡</source>
        <translation>Param
EQ</translation>
    </message>
    <message>
        <source>图示
均衡</source>
        <translation>Graphic
EQ</translation>
    </message>
    <message>
        <source>全频模式</source>
        <translation>Full-range mode</translation>
    </message>
    <message>
        <source>三分频模式</source>
        <translation>3-way mode</translation>
    </message>
    <message>
        <source>参数延时</source>
        <translation>Param delay</translation>
    </message>
    <message>
        <source>图示延时</source>
        <translation>Graphic delay</translation>
    </message>
    <message>
        <source>切换模式</source>
        <translation>Switch mode</translation>
    </message>
    <message>
        <source>混音模式</source>
        <translation>Mix mode</translation>
    </message>
</context>
<context>
    <name>TQ817_MainWindow</name>
    <message>
        <source>连接超时!</source>
        <translation>Connection timed out!</translation>
    </message>
    <message>
        <source>连接设备失败!</source>
        <translation>Connecting to the device failed!</translation>
    </message>
    <message>
        <source>固件版本不匹配!</source>
        <translation>Firmware version does not match!</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>数据传输中...</source>
        <translation>Transferring data...</translation>
    </message>
    <message>
        <source>DSP音效已开启</source>
        <translation>DSP effects on</translation>
    </message>
    <message>
        <source>DSP音效已关闭</source>
        <translation>DSP effects off</translation>
    </message>
    <message>
        <source>文件无法读取!</source>
        <translation>Cannot read the file!</translation>
    </message>
    <message>
        <source>不是有效的模式文件!</source>
        <translation>Not a mode file!</translation>
    </message>
    <message>
        <source>文件保存失败!</source>
        <translation>The file was not saved!</translation>
    </message>
    <message>
        <source>模式文件未写入设备!</source>
        <translation>The mode file did not reach the device!</translation>
    </message>
</context>
</TS>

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
        <translation>PEQ</translation>
    </message>
    <message>
        <source>图示
均衡</source>
        <translation>GEQ</translation>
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
    <name>WidgetPass_2</name>
    <message>
        <source>高通:</source>
        <translation>HPF:</translation>
    </message>
    <message>
        <source>低通:</source>
        <translation>LPF:</translation>
    </message>
    <message>
        <source>类型:</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>斜率:</source>
        <translation>Slope</translation>
    </message>
    <message>
        <source>频率:</source>
        <translation>Freq:</translation>
    </message>
    <message>
        <source>宁克</source>
        <translation>Linkwitz</translation>
    </message>
    <message>
        <source>贝塞尔</source>
        <translation>Bessel</translation>
    </message>
    <message>
        <source>巴特沃斯</source>
        <translation>Butterw.</translation>
    </message>
</context>
<context>
    <name>WidgetBalanceShow</name>
    <message>
        <source>超低音</source>
        <translation>Sub-Bass</translation>
    </message>
    <message>
        <source>低音</source>
        <translation>Bass</translation>
    </message>
    <message>
        <source>中低音</source>
        <translation>Mid-Bass</translation>
    </message>
    <message>
        <source>中音</source>
        <translation>Midrange</translation>
    </message>
    <message>
        <source>中高音</source>
        <translation>Upper-Mid</translation>
    </message>
    <message>
        <source>高音</source>
        <translation>Treble</translation>
    </message>
    <message>
        <source>超高音</source>
        <translation>Super-HF</translation>
    </message>
</context>
</TS>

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
    <name>WidgetRouteSetting</name>
    <message>
        <source>重置</source>
        <translation>RST</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>输出配置清空或恢复默认</source>
        <translation>Output claer or restore to default</translation>
    </message>
</context>
<context>
    <name>DialogKGB</name>
    <message>
        <source>   Rud</source>
        <translation>   Karaoke Effects</translation>
    </message>
    <message>
        <source>回声:</source>
        <translation>Echo:</translation>
    </message>
    <message>
        <source>混响:</source>
        <translation>Reverb:</translation>
    </message>
    <message>
        <source>直达声:</source>
        <translation>Direct:</translation>
    </message>
    <message>
        <source>固件版本号:</source>
        <translation>FirmVersion:</translation>
    </message>
    <message>
        <source>回声音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>回声延时</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>重复比率</source>
        <translation>Attenuation</translation>
    </message>
    <message>
        <source>混响音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>干度比例</source>
        <translation>DryScale</translation>
    </message>
    <message>
        <source>湿度比例</source>
        <translation>WetScale</translation>
    </message>
    <message>
        <source>混响时间</source>
        <translation>ReverbTime</translation>
    </message>
    <message>
        <source>混响明亮度</source>
        <translation>HFDamping</translation>
    </message>
    <message>
        <source>低音混响度</source>
        <translation>BassGain</translation>
    </message>
    <message>
        <source>直达声音量</source>
        <translation>Volume</translation>
    </message>
</context>
</TS>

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
    <name>WidgetCurveConfig</name>
    <message>
        <source>直通</source>
        <translation>Thru</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>标号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Q值</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Freq</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>所有</source>
        <translation>All</translation>
    </message>
    <message>
        <source>当前</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>重置所有或当前均衡</source>
        <translation>Reset all EQ or the current channel's EQ</translation>
    </message>
</context>
<context>
    <name>WidgetOnPainting</name>
    <message>
        <source>直通</source>
        <translation>BYPASS</translation>
    </message>
</context>
<context>
    <name>InfoShowGroup</name>
    <message>
        <source>F: Q: G:</source>
        <translation>F: Q: G:</translation>
    </message>
</context>
<context>
    <name>WidgetCurveConfig_2</name>
    <message>
        <source>直通</source>
        <translation>Thru</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>标号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Q值</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Freq</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>所有</source>
        <translation>All</translation>
    </message>
    <message>
        <source>当前</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>重置所有或当前均衡</source>
        <translation>Reset all EQ or the current channel's EQ</translation>
    </message>
    <message>
        <source>增益
(dB)</source>
        <translation>Gain
(dB)</translation>
    </message>
    <message>
        <source>(Hz)
频率</source>
        <translation>(Hz)
Freq</translation>
    </message>
</context>
<context>
    <name>WidgetCurveConfig_3</name>
    <message>
        <source>直通</source>
        <translation>Thru</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>标号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Q值</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Freq</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>所有</source>
        <translation>All</translation>
    </message>
    <message>
        <source>当前</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>重置所有或当前均衡</source>
        <translation>Reset all EQ or the current channel's EQ</translation>
    </message>
    <message>
        <source>增益
(dB)</source>
        <translation>Gain
(dB)</translation>
    </message>
    <message>
        <source>(Hz)
频率</source>
        <translation>(Hz)
Freq</translation>
    </message>
</context>
</TS>

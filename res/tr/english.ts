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
        <translation>0°</translation>
    </message>
    <message>
        <source>反相</source>
        <translation>180°</translation>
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
<context>
    <name>WidgetMainValume_2</name>
    <message>
        <source>总音量</source>
        <translation>Master Vol</translation>
    </message>
    <message>
        <source>输出联调&gt;&gt;</source>
        <translation>Outputs&gt;&gt;</translation>
    </message>
</context>
<context>
    <name>WidgetChannel_2</name>
    <message>
        <source> 高频</source>
        <translation> HF</translation>
    </message>
    <message>
        <source> 中频</source>
        <translation> MF</translation>
    </message>
    <message>
        <source> 低频</source>
        <translation> LF</translation>
    </message>
    <message>
        <source> 中高频</source>
        <translation> MHF</translation>
    </message>
    <message>
        <source> 中低频</source>
        <translation> MLF</translation>
    </message>
    <message>
        <source> 全频</source>
        <translation> FF</translation>
    </message>
</context>
<context>
    <name>WidgetChannelItem_2</name>
    <message>
        <source> 高频</source>
        <translation> HF</translation>
    </message>
    <message>
        <source> 中频</source>
        <translation> MF</translation>
    </message>
    <message>
        <source> 低频</source>
        <translation> LF</translation>
    </message>
    <message>
        <source> 中高频</source>
        <translation> MHF</translation>
    </message>
    <message>
        <source> 中低频</source>
        <translation> MLF</translation>
    </message>
    <message>
        <source> 全频</source>
        <translation> FF</translation>
    </message>
</context>
<context>
    <name>WidgetCar</name>
    <message>
        <source>毫秒</source>
        <translation>MS</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>CM</translation>
    </message>
    <message>
        <source>英寸</source>
        <translation>IN</translation>
    </message>
</context>
<context>
    <name>WidgetConnect</name>
    <message>
        <source>整车调联：</source>
        <translation>FL-FR-RL-RR:</translation>
    </message>
    <message>
        <source> 关</source>
        <translation> OFF</translation>
    </message>
    <message>
        <source> 以前左为基准</source>
        <translation> FL Benchmark</translation>
    </message>
    <message>
        <source> 以前右为基准</source>
        <translation> FR Benchmark</translation>
    </message>
    <message>
        <source> 以后左为基准</source>
        <translation> RL Benchmark</translation>
    </message>
    <message>
        <source> 以后右为基准</source>
        <translation> RR Benchmark</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Disconnect</translation>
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
    <name>WidgetChannel</name>
    <message>
        <source>前声场联调：</source>
        <translation>Front link:</translation>
    </message>
    <message>
        <source>后声场联调：</source>
        <translation>Rear link:</translation>
    </message>
    <message>
        <source>中低音联调：</source>
        <translation>Bass link:</translation>
    </message>
    <message>
        <source> 关</source>
        <translation> OFF</translation>
    </message>
    <message>
        <source> 以CH1为基准</source>
        <translation> CH1 ref</translation>
    </message>
    <message>
        <source> 以CH2为基准</source>
        <translation> CH2 ref</translation>
    </message>
    <message>
        <source> 以CH3为基准</source>
        <translation> CH3 ref</translation>
    </message>
    <message>
        <source> 以CH4为基准</source>
        <translation> CH4 ref</translation>
    </message>
    <message>
        <source> 以CH5为基准</source>
        <translation> CH5 ref</translation>
    </message>
    <message>
        <source> 以CH6为基准</source>
        <translation> CH6 ref</translation>
    </message>
    <message>
        <source> 空</source>
        <translation> None</translation>
    </message>
    <message>
        <source> 前左</source>
        <translation> FL</translation>
    </message>
    <message>
        <source> 前右</source>
        <translation> FR</translation>
    </message>
    <message>
        <source> 后左</source>
        <translation> RL</translation>
    </message>
    <message>
        <source> 后右</source>
        <translation> RR</translation>
    </message>
    <message>
        <source> 前左+前右</source>
        <translation> FL+FR</translation>
    </message>
    <message>
        <source> 前左+后左</source>
        <translation> FL+RL</translation>
    </message>
    <message>
        <source> 前右+后右</source>
        <translation> FR+RR</translation>
    </message>
</context>
</TS>

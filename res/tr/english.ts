<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>DialogReset</name>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
</context>
<context>
    <name>DialogUpgrade</name>
    <message>
        <source>文件选择</source>
        <translation>Select</translation>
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
        <translation>Upgrade succeeded!</translation>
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
        <translation>Parametric delay</translation>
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
    <name>WidgetTitle_2</name>
    <message>
        <source>桥接</source>
        <translation>Bridge</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>调用</source>
        <translation>Load</translation>
    </message>
    <message>
        <source> 选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>路由设置</source>
        <translation>Routing</translation>
    </message>
    <message>
        <source>低优先级音源</source>
        <translation>Low priority</translation>
    </message>
    <message>
        <source>高优先级音源</source>
        <translation>High priority</translation>
    </message>
    <message>
        <source> 高电平</source>
        <translation> High level</translation>
    </message>
    <message>
        <source> 低电平</source>
        <translation> Low level</translation>
    </message>
    <message>
        <source> 光纤</source>
        <translation> Optical</translation>
    </message>
    <message>
        <source> USB声卡</source>
        <translation> USB audio</translation>
    </message>
    <message>
        <source> 蓝牙</source>
        <translation> Bluetooth</translation>
    </message>
    <message>
        <source> U盘</source>
        <translation> USB disk</translation>
    </message>
    <message>
        <source>  语言</source>
        <translation>  Language</translation>
    </message>
    <message>
        <source>  恢复出厂设置</source>
        <translation>  Factory Reset</translation>
    </message>
    <message>
        <source>  查看固件版本号</source>
        <translation>  Firmware Version</translation>
    </message>
    <message>
        <source>  查看软件版本号</source>
        <translation>  Software Version</translation>
    </message>
    <message>
        <source>  固件升级</source>
        <translation>  Firmware Upgrade</translation>
    </message>
    <message>
        <source>  Rud</source>
        <translation>  Karaoke Effects</translation>
    </message>
    <message>
        <source>  噪声门阈值</source>
        <translation>  Noise gate threshold</translation>
    </message>
    <message>
        <source> 调用</source>
        <translation> Load</translation>
    </message>
    <message>
        <source> 保存</source>
        <translation> Save</translation>
    </message>
    <message>
        <source> 导入</source>
        <translation> Import</translation>
    </message>
    <message>
        <source> 导出</source>
        <translation> Export</translation>
    </message>
    <message>
        <source>  调用</source>
        <translation>  Load</translation>
    </message>
    <message>
        <source>  保存</source>
        <translation>  Save</translation>
    </message>
    <message>
        <source>  导入</source>
        <translation>  Import</translation>
    </message>
    <message>
        <source>  导出</source>
        <translation>  Export</translation>
    </message>
    <message>
        <source>保存为内置音效：</source>
        <translation>Save as built-in sound effects:</translation>
    </message>
    <message>
        <source>保存为电脑文件：</source>
        <translation>Save as a computer file:</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>调用内置音效：</source>
        <translation>Load built-in sound effects:</translation>
    </message>
    <message>
        <source>调用电脑文件：</source>
        <translation>Load a computer file:</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>该操作会恢复到出厂时的状态</source>
        <translation>The operation will restore factory settings</translation>
    </message>
    <message>
        <source>警告!</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>  高电平信号增益</source>
        <translation>  High level signal gain</translation>
    </message>
    <message>
        <source>  蓝牙信号增益</source>
        <translation>  Bluetooth signal gain</translation>
    </message>
    <message>
        <source>  USB声卡增益</source>
        <translation>  USB audio gain</translation>
    </message>
    <message>
        <source>获取</source>
        <translation>Get</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>请在播放高/低电平时设置</source>
        <translation>Please set when playing high/low level</translation>
    </message>
    <message>
        <source>  桥接</source>
        <translation>  Bridge</translation>
    </message>
</context>
<context>
    <name>DialogMode</name>
    <message>
        <source>M1</source>
        <translation>M1</translation>
    </message>
    <message>
        <source>M2</source>
        <translation>M2</translation>
    </message>
    <message>
        <source>M3</source>
        <translation>M3</translation>
    </message>
    <message>
        <source>M4</source>
        <translation>M4</translation>
    </message>
    <message>
        <source>M5</source>
        <translation>M5</translation>
    </message>
    <message>
        <source>M6</source>
        <translation>M6</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>DialogBridge</name>
    <message>
        <source>使用桥接功能将清除已有 "联调设置"</source>
        <translation>Bridging clears the existing links</translation>
    </message>
    <message>
        <source>CH1与CH2桥接</source>
        <translation>Bridge CH1+CH2</translation>
    </message>
    <message>
        <source>CH3与CH4桥接</source>
        <translation>Bridge CH3+CH4</translation>
    </message>
    <message>
        <source>CH5与CH6桥接</source>
        <translation>Bridge CH5+CH6</translation>
    </message>
    <message>
        <source>CH7与CH8桥接</source>
        <translation>Bridge CH7+CH8</translation>
    </message>
</context>
<context>
    <name>DialogNoise</name>
    <message>
        <source> 噪声门阈值</source>
        <translation> Noise gate threshold</translation>
    </message>
    <message>
        <source>静噪功能：</source>
        <translation>Gate:</translation>
    </message>
    <message>
        <source>开  </source>
        <translation>ON</translation>
    </message>
    <message>
        <source>  关</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>门阈值：</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>自动设置</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>请将主机音量调到最小</source>
        <translation>Turn the volume down fully</translation>
    </message>
    <message>
        <source>噪声检测失败</source>
        <translation>Noise detection failed</translation>
    </message>
</context>
<context>
    <name>WidgetRouteSetting</name>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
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
        <translation>Clear the outputs or restore the defaults</translation>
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
        <translation>Firmware version:</translation>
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
        <translation>Feedback</translation>
    </message>
    <message>
        <source>混响音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>干度比例</source>
        <translation>Dry level</translation>
    </message>
    <message>
        <source>湿度比例</source>
        <translation>Wet level</translation>
    </message>
    <message>
        <source>混响时间</source>
        <translation>Reverb time</translation>
    </message>
    <message>
        <source>混响明亮度</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>低音混响度</source>
        <translation>Bass reverb</translation>
    </message>
    <message>
        <source>直达声音量</source>
        <translation>Volume</translation>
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
        <translation>Thru</translation>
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
        <translation>Freq</translation>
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
        <translation>Butterworth</translation>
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
        <translation>Air</translation>
    </message>
</context>
<context>
    <name>WidgetMainValume_2</name>
    <message>
        <source>总音量</source>
        <translation>Master volume</translation>
    </message>
    <message>
        <source>输出联调&gt;&gt;</source>
        <translation>Output link&gt;&gt;</translation>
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
        <translation>ms</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>英寸</source>
        <translation>inch</translation>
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
        <translation> FL ref</translation>
    </message>
    <message>
        <source> 以前右为基准</source>
        <translation> FR ref</translation>
    </message>
    <message>
        <source> 以后左为基准</source>
        <translation> RL ref</translation>
    </message>
    <message>
        <source> 以后右为基准</source>
        <translation> RR ref</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Disconnected</translation>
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
        <translation>Clear the outputs or restore the defaults</translation>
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
    <message>
        <source>部分参数未能读取!</source>
        <translation>Some settings could not be read!</translation>
    </message>
    <message>
        <source>已保存到 %1</source>
        <translation>Saved to %1</translation>
    </message>
    <message>
        <source>已保存到 M%1</source>
        <translation>Saved to M%1</translation>
    </message>
    <message>
        <source>未能保存到 M%1!</source>
        <translation>Not saved to M%1!</translation>
    </message>
</context>
<context>
    <name>DeviceOpenNotice</name>
    <message>
        <source>处理器已连接（%1），但当前用户无权打开它。
请安装本软件的安装包，或将规则 70-dsp-tuner.rules
放入 /etc/udev/rules.d，然后拔下处理器再重新插上。</source>
        <translation>The processor is connected (%1),
but this user may not open it.
Install the program's package, or put the rule
70-dsp-tuner.rules into /etc/udev/rules.d,
then unplug the processor and plug it in again.</translation>
    </message>
    <message>
        <source>处理器（%1）正被另一个程序占用。
请关闭该程序，然后拔下处理器再重新插上。</source>
        <translation>The processor (%1)
is held by another program. Close that program,
then unplug the processor and plug it in again.</translation>
    </message>
    <message>
        <source>处理器（%1）在打开前已被拔下。
请重新插上处理器。</source>
        <translation>The processor (%1) was unplugged
before it could be opened. Plug it in again.</translation>
    </message>
    <message>
        <source>无法打开处理器（%1）：
%2。
请拔下处理器再重新插上。</source>
        <translation>The processor (%1) cannot be opened:
%2.
Unplug it and plug it in again.</translation>
    </message>
</context>
</TS>

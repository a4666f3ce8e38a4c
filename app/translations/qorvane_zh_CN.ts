<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>HistoryModel</name>
    <message>
        <source>Unreadable: %1</source>
        <extracomment>What the History page says of an entry whose file cannot be read; %1 says why. The file stays where it is.</extracomment>
        <translation>无法读取：%1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>How a screen reader reads a cell of the History page: its column&apos;s heading (%1) and its text (%2).</extracomment>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>When</source>
        <extracomment>The heading of the History page&apos;s column of when each write was made.</extracomment>
        <translation>时间</translation>
    </message>
    <message>
        <source>Program</source>
        <extracomment>The heading of the History page&apos;s column of the program and command that made each write.</extracomment>
        <translation>程序</translation>
    </message>
    <message>
        <source>Changed</source>
        <extracomment>The heading of the History page&apos;s column of what each write changed.</extracomment>
        <translation>更改</translation>
    </message>
</context>
<context>
    <name>HistoryPage</name>
    <message>
        <source>History of the joystick</source>
        <extracomment>What a screen reader calls the list of the joystick&apos;s history.</extracomment>
        <translation>摇杆的历史记录</translation>
    </message>
    <message>
        <source>Undo</source>
        <extracomment>The History page&apos;s button that takes back the joystick&apos;s last change (Ctrl+Z).</extracomment>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Put these values in the grid</source>
        <extracomment>The History page&apos;s button that fills the grid with what the joystick held before the chosen write; nothing is sent until Write.</extracomment>
        <translation>将这些值填入表格</translation>
    </message>
    <message>
        <source>Load profile…</source>
        <extracomment>The History page&apos;s button that reads a profile file into the grid (Ctrl+O).</extracomment>
        <translation>加载配置文件…</translation>
    </message>
    <message>
        <source>Save profile…</source>
        <extracomment>The History page&apos;s button that writes the grid&apos;s values to a profile file (Ctrl+S).</extracomment>
        <translation>保存配置文件…</translation>
    </message>
</context>
<context>
    <name>LiveAxesPage</name>
    <message>
        <source>Slider</source>
        <translation>滑块</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>旋钮</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>滚轮</translation>
    </message>
    <message>
        <source>Hat</source>
        <translation>苦力帽</translation>
    </message>
    <message>
        <source>Aileron</source>
        <translation>副翼</translation>
    </message>
    <message>
        <source>Aileron Trim</source>
        <translation>副翼配平</translation>
    </message>
    <message>
        <source>Anti-Torque</source>
        <translation>反扭矩</translation>
    </message>
    <message>
        <source>Collective</source>
        <translation>总距</translation>
    </message>
    <message>
        <source>Dive Brake</source>
        <translation>俯冲减速板</translation>
    </message>
    <message>
        <source>Elevator</source>
        <translation>升降舵</translation>
    </message>
    <message>
        <source>Elevator Trim</source>
        <translation>升降舵配平</translation>
    </message>
    <message>
        <source>Rudder</source>
        <translation>方向舵</translation>
    </message>
    <message>
        <source>Throttle</source>
        <translation>油门</translation>
    </message>
    <message>
        <source>Toe Brake</source>
        <translation>脚尖刹车</translation>
    </message>
    <message>
        <source>Wing Flaps</source>
        <translation>襟翼</translation>
    </message>
    <message>
        <source>Accelerator</source>
        <translation>油门踏板</translation>
    </message>
    <message>
        <source>Brake</source>
        <translation>刹车</translation>
    </message>
    <message>
        <source>Clutch</source>
        <translation>离合器</translation>
    </message>
    <message>
        <source>Shifter</source>
        <translation>换挡杆</translation>
    </message>
    <message>
        <source>Steering</source>
        <translation>转向</translation>
    </message>
    <message>
        <source>Front Brake</source>
        <translation>前刹车</translation>
    </message>
    <message>
        <source>Rear Brake</source>
        <translation>后刹车</translation>
    </message>
    <message>
        <source>Buttons</source>
        <extracomment>What a screen reader calls the lights of the stick&apos;s buttons.</extracomment>
        <translation>按钮</translation>
    </message>
    <message>
        <source>None down</source>
        <extracomment>What a screen reader hears of the button lights when none is lit.</extracomment>
        <translation>均未按下</translation>
    </message>
    <message>
        <source>Down: %1</source>
        <translation>已按下：%1</translation>
    </message>
    <message>
        <source>This node reports no axes.</source>
        <extracomment>On the Live page, in place of the bars of a node without any.</extracomment>
        <translation>此节点不报告任何轴。</translation>
    </message>
    <message>
        <source>Live axes</source>
        <extracomment>What a screen reader calls the drawer&apos;s page of live axes.</extracomment>
        <translation>实时轴</translation>
    </message>
    <message>
        <source>Joystick not connected</source>
        <translation>摇杆未连接</translation>
    </message>
    <message>
        <source>Centred</source>
        <extracomment>A hat switch that is not pushed.</extracomment>
        <translation>居中</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>上</translation>
    </message>
    <message>
        <source>Up right</source>
        <translation>右上</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>Down right</source>
        <translation>右下</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>下</translation>
    </message>
    <message>
        <source>Down left</source>
        <translation>左下</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>Up left</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>The joystick has gone. Its last values are shown until it comes back.</source>
        <extracomment>On the Live page when the joystick is unplugged; it keeps its last values, greyed.</extracomment>
        <translation>摇杆已断开。在其重新连接之前显示最后的数值。</translation>
    </message>
    <message>
        <source>This joystick reports no axes and no buttons.</source>
        <translation>此摇杆不报告任何轴和按钮。</translation>
    </message>
    <message>
        <source>Cannot read the joystick&apos;s axes: %1</source>
        <translation>无法读取摇杆的轴：%1</translation>
    </message>
    <message>
        <source>Reading the joystick&apos;s axes stopped: %1</source>
        <extracomment>On the Live page; %1 is the system&apos;s reason.</extracomment>
        <translation>读取摇杆的轴已停止：%1</translation>
    </message>
</context>
<context>
    <name>QorvaneApplication</name>
    <message>
        <source>Qorvane</source>
        <extracomment>The error box&apos;s title: the program&apos;s name, which most languages keep as it is.</extracomment>
        <translation>Qorvane</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>No access to the joystick: install the udev rule</source>
        <translation>无法访问摇杆：请安装 udev 规则</translation>
    </message>
    <message>
        <source>Waiting for another program to finish with the joystick…</source>
        <translation>正在等待另一个程序释放摇杆…</translation>
    </message>
    <message>
        <source>Nothing written: the joystick&apos;s settings have not been read yet</source>
        <translation>未写入：尚未读取摇杆的设置</translation>
    </message>
    <message>
        <source>The joystick went away during the transfer</source>
        <translation>传输期间摇杆已断开</translation>
    </message>
    <message>
        <source>The joystick is busy with another program</source>
        <translation>摇杆正被另一个程序占用</translation>
    </message>
    <message>
        <source>Could not read the joystick&apos;s settings</source>
        <translation>无法读取摇杆的设置</translation>
    </message>
    <message>
        <source>Could not write the settings to the joystick</source>
        <translation>无法将设置写入摇杆</translation>
    </message>
    <message>
        <source>The joystick did not take the command</source>
        <translation>摇杆未接受该命令</translation>
    </message>
    <message>
        <source>No history was kept: %1</source>
        <extracomment>%1 says why: the system&apos;s message, or a sentence of the window&apos;s own.</extracomment>
        <translation>未保存历史记录：%1</translation>
    </message>
    <message>
        <source>No history was kept (see why in the tooltip)</source>
        <translation>未保存历史记录（原因见工具提示）</translation>
    </message>
    <message numerus="yes">
        <source>Joystick reports are too short (%n bytes)</source>
        <extracomment>The joystick&apos;s feature reports cannot carry its settings; %n is their length.</extracomment>
        <translation>
            <numerusform>摇杆的报告过短（%n 字节）</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Joystick not connected</source>
        <extracomment>The status line, centred in its frame; later it names the connected joystick or says what went wrong.</extracomment>
        <translation>摇杆未连接</translation>
    </message>
    <message>
        <source>DZ Low</source>
        <extracomment>Row label left of the grid: the dead zone at the low end of each axis (DZ: dead zone). Keep the letters DZ, as simmers write them in every language; the label has little room.</extracomment>
        <translation>死区下限</translation>
    </message>
    <message>
        <source>DZ High</source>
        <extracomment>Row label left of the grid: the dead zone at the high end of each axis (DZ: dead zone). Keep the letters DZ, as simmers write them in every language; the label has little room.</extracomment>
        <translation>死区上限</translation>
    </message>
    <message>
        <source>Resolution</source>
        <extracomment>Row label left of the grid: the resolution of each axis, in bits (8 to 12).</extracomment>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Write</source>
        <extracomment>Button: sends the values of the grid to the joystick.</extracomment>
        <translation>写入</translation>
    </message>
    <message>
        <source>Default</source>
        <extracomment>Button: has the joystick restore its own default settings, as qorvanectl&apos;s defaults command does: use the words its translation uses for them.</extracomment>
        <translation>默认值</translation>
    </message>
    <message>
        <source>Bootloader</source>
        <extracomment>Button: switches the joystick into its bootloader, to update its firmware. Use the word for bootloader that qorvanectl&apos;s translation uses.</extracomment>
        <translation>引导程序</translation>
    </message>
    <message>
        <source>Log</source>
        <extracomment>Check box beside the box of messages below the window&apos;s edge.</extracomment>
        <translation>日志</translation>
    </message>
    <message>
        <source>Clear</source>
        <extracomment>Button: empties the box of messages below the window&apos;s edge.</extracomment>
        <translation>清除</translation>
    </message>
    <message>
        <source>Log</source>
        <comment>the box of messages</comment>
        <extracomment>What a screen reader calls the box of messages below the window&apos;s edge.</extracomment>
        <translation>日志</translation>
    </message>
    <message>
        <source>Connection</source>
        <extracomment>What a screen reader calls the light that shows whether a joystick is connected.</extracomment>
        <translation>连接</translation>
    </message>
    <message>
        <source>Joystick connected</source>
        <extracomment>What a screen reader hears of the connection light when it is green.</extracomment>
        <translation>摇杆已连接</translation>
    </message>
    <message>
        <source>Calibration</source>
        <extracomment>What a screen reader calls the light that shows whether the joystick has been calibrated.</extracomment>
        <translation>校准</translation>
    </message>
    <message>
        <source>Calibration unknown</source>
        <extracomment>The calibration light before the joystick&apos;s settings have been read.</extracomment>
        <translation>校准状态未知</translation>
    </message>
    <message>
        <source>Qorvane  V.1.00</source>
        <extracomment>The window&apos;s title: the program&apos;s name and version, which most languages keep as they are.</extracomment>
        <translation>Qorvane  V.1.00</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>How a screen reader names an editor: by its column (%1: X axis, Twist, ...) and its row (%2: low dead zone, high dead zone, resolution).</extracomment>
        <translation>%1，%2</translation>
    </message>
    <message>
        <source>Calibrated</source>
        <extracomment>Beside the calibration light when it is green.</extracomment>
        <translation>已校准</translation>
    </message>
    <message>
        <source>Not Calibrated</source>
        <extracomment>Beside the calibration light when it is red, after the joystick&apos;s settings were read.</extracomment>
        <translation>未校准</translation>
    </message>
    <message>
        <source>%1: the device has been unplugged; nothing was sent</source>
        <extracomment>The status line&apos;s tooltip; %1 is the joystick&apos;s path.</extracomment>
        <translation>%1: 设备已被拔出；未发送任何内容</translation>
    </message>
    <message>
        <source>%1; nothing was sent</source>
        <extracomment>The status line&apos;s tooltip; %1 says why, such as that the joystick stayed locked by another program for some time.</extracomment>
        <translation>%1；未发送任何内容</translation>
    </message>
    <message>
        <source>More</source>
        <extracomment>The small button in the grid&apos;s empty column that opens the pages below the grid (live axes and more). Keep it short: about 7 letters.</extracomment>
        <translation>更多</translation>
    </message>
    <message>
        <source>Show or hide the pages below the grid (%1)</source>
        <extracomment>The tooltip of the More button; %1 is its key (F9).</extracomment>
        <translation>显示或隐藏网格下方的页面 (%1)</translation>
    </message>
    <message>
        <source>X axis</source>
        <extracomment>How a screen reader names the editors of the column &quot;Axis X&quot;.</extracomment>
        <translation>X 轴</translation>
    </message>
    <message>
        <source>Y axis</source>
        <extracomment>How a screen reader names the editors of the column &quot;Axis Y&quot;.</extracomment>
        <translation>Y 轴</translation>
    </message>
    <message>
        <source>Twist</source>
        <extracomment>How a screen reader names the editors of the column &quot;Twist&quot;: the stick turned about itself.</extracomment>
        <translation>扭转</translation>
    </message>
    <message>
        <source>Throttle</source>
        <extracomment>How a screen reader names the editors of the column &quot;Throttle&quot;.</extracomment>
        <translation>油门</translation>
    </message>
    <message>
        <source>Rudder</source>
        <extracomment>How a screen reader names the editors of the column &quot;Rudder&quot;.</extracomment>
        <translation>方向舵</translation>
    </message>
    <message>
        <source>Left brake</source>
        <extracomment>How a screen reader names the editors of the column &quot;Left Brake&quot;, spelled out in full.</extracomment>
        <translation>左刹车</translation>
    </message>
    <message>
        <source>Right brake</source>
        <extracomment>How a screen reader names the editors of the column &quot;Right Brake&quot;, spelled out in full.</extracomment>
        <translation>右刹车</translation>
    </message>
    <message>
        <source>low dead zone</source>
        <extracomment>How a screen reader names the editors of the row &quot;DZ Low&quot;, spelled out in full.</extracomment>
        <translation>死区下限</translation>
    </message>
    <message>
        <source>high dead zone</source>
        <extracomment>How a screen reader names the editors of the row &quot;DZ High&quot;, spelled out in full.</extracomment>
        <translation>死区上限</translation>
    </message>
    <message>
        <source>resolution</source>
        <extracomment>How a screen reader names the editors of the row &quot;Resolution&quot;.</extracomment>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Live</source>
        <extracomment>The drawer&apos;s page of the stick&apos;s axes, hats and buttons as they move.</extracomment>
        <translation>实时</translation>
    </message>
    <message>
        <source>History</source>
        <extracomment>The title of the drawer&apos;s page of the joystick&apos;s history.</extracomment>
        <translation>历史记录</translation>
    </message>
    <message>
        <source>No joystick is connected.</source>
        <extracomment>The History page when no joystick is connected.</extracomment>
        <translation>未连接摇杆。</translation>
    </message>
    <message>
        <source>The joystick could not be read; nothing was undone.</source>
        <extracomment>The History page, when undo could not read the joystick first.</extracomment>
        <translation>无法读取摇杆；未撤销任何内容。</translation>
    </message>
    <message>
        <source>Nothing was undone</source>
        <extracomment>The status line when undo sent nothing; the History page says why.</extracomment>
        <translation>未撤销任何内容</translation>
    </message>
    <message>
        <source>differs from the joystick</source>
        <extracomment>What a screen reader adds to an editor whose value is not yet on the joystick.</extracomment>
        <translation>与摇杆中的值不同</translation>
    </message>
    <message>
        <source>The grid shows what the joystick held before that write. Write sends it.</source>
        <extracomment>The History page, once an entry&apos;s values are in the grid.</extracomment>
        <translation>表格显示该次写入之前摇杆中的值。按“写入”发送。</translation>
    </message>
    <message>
        <source>Load profile</source>
        <extracomment>The title of the file dialog that opens a profile.</extracomment>
        <translation>加载配置文件</translation>
    </message>
    <message>
        <source>Profiles (*.json);;All files (*)</source>
        <extracomment>The file dialog&apos;s filter of profiles.</extracomment>
        <translation>配置文件 (*.json);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Save profile</source>
        <extracomment>The title of the file dialog that saves a profile.</extracomment>
        <translation>保存配置文件</translation>
    </message>
    <message>
        <source>The profile was not loaded</source>
        <extracomment>The status line when a profile was not loaded; the History page says why.</extracomment>
        <translation>未加载配置文件</translation>
    </message>
    <message>
        <source>The grid shows the profile %1. Write sends it.</source>
        <extracomment>The History page once a profile is in the grid.</extracomment>
        <translation>表格显示配置文件 %1。按“写入”发送。</translation>
    </message>
    <message>
        <source>The profile was not saved</source>
        <extracomment>The status line when a profile could not be saved; the History page says why.</extracomment>
        <translation>未保存配置文件</translation>
    </message>
    <message>
        <source>Saved the grid&apos;s values to %1.</source>
        <extracomment>The History page once the grid&apos;s values are saved; %1 is the file.</extracomment>
        <translation>已将表格中的值保存到 %1。</translation>
    </message>
</context>
<context>
    <name>WindowHistory</name>
    <message>
        <source>the joystick was not read yet</source>
        <extracomment>Completes &quot;No history was kept: %1&quot; on the status line.</extracomment>
        <translation>尚未读取摇杆</translation>
    </message>
    <message>
        <source>whether the joystick took the last change is not known</source>
        <extracomment>Completes &quot;No history was kept: %1&quot; on the status line.</extracomment>
        <translation>无法确定摇杆是否接受了上一次更改</translation>
    </message>
    <message>
        <source>another program&apos;s write is not known</source>
        <extracomment>Completes &quot;No history was kept: %1&quot; on the status line.</extracomment>
        <translation>不清楚另一个程序写入了什么</translation>
    </message>
</context>
</TS>

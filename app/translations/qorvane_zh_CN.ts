<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Status</name>
    <message>
        <source>No access to the joystick: install the udev rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for another program to finish with the joystick…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing written: the joystick&apos;s settings have not been read yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The joystick went away during the transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The joystick is busy with another program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read the joystick&apos;s settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write the settings to the joystick</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The joystick did not take the command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No history was kept: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No history was kept (see why in the tooltip)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Joystick reports are too short (%1 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>MainForm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Joystick not connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DZ Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DZ High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bootloader</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

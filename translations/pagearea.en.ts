<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<!-- The page area, the detected-device list and the tab bar. -->
<context>
    <name>Common</name>
    <message>
        <source>FIRMWARE UPGRADE</source>
        <translation>FIRMWARE UPGRADE</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Update the firmware of the list devices.</source>
        <translation>Update the firmware of the listed devices.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Close %1</source>
        <translation>Close %1</translation>
    </message>
    <message>
        <source>Device not found</source>
        <translation>Device not found</translation>
    </message>
    <message>
        <source>Device does not exist!</source>
        <translation>Device does not exist!</translation>
    </message>
</context>
</TS>

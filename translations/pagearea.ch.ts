<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<!-- The page area, the detected-device list and the tab bar. -->
<context>
    <name>Common</name>
    <message>
        <source>FIRMWARE UPGRADE</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Update the firmware of the list devices.</source>
        <translation>升级列表中设备的固件。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Close %1</source>
        <translation>关闭 %1</translation>
    </message>
    <message>
        <source>Device not found</source>
        <translation>未找到设备</translation>
    </message>
    <message>
        <source>Device does not exist!</source>
        <translation>设备不存在！</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<!-- The home page: offline catalogue, history and product series. -->
<context>
    <name>Common</name>
    <message>
        <source>Delete from history</source>
        <translation>Delete from history</translation>
    </message>
    <message>
        <source>Serial number: %1</source>
        <translation>Serial number: %1</translation>
    </message>
    <message>
        <source>Port: %1</source>
        <translation>Port: %1</translation>
    </message>
    <message>
        <source>OFFLINE CONFIGURATION</source>
        <translation>OFFLINE CONFIGURATION</translation>
    </message>
    <message>
        <source>Choose the category for the device you want to configure.</source>
        <translation>Choose the category for the device you want to configure.</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>BACK</translation>
    </message>
    <message>
        <source>OFFLINE</source>
        <translation>OFFLINE</translation>
    </message>
    <message>
        <source>UNKNOW</source>
        <translation>UNKNOWN</translation>
    </message>
    <message>
        <source>Handheld Scanners</source>
        <translation>Handheld Scanners</translation>
    </message>
    <message>
        <source>Presentation Scanners</source>
        <translation>Presentation Scanners</translation>
    </message>
    <message>
        <source>Wireless</source>
        <translation>Wireless</translation>
    </message>
</context>
</TS>

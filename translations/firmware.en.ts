<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<!-- The firmware-upgrade window. -->
<context>
    <name>Common</name>
    <message>
        <source>FIRMWARE UPGRADE</source>
        <translation>FIRMWARE UPGRADE</translation>
    </message>
    <message>
        <source>LOAD FIRMWARE FILE</source>
        <translation>LOAD FIRMWARE FILE</translation>
    </message>
    <message>
        <source>Please choose a firmware file!</source>
        <translation>Please choose a firmware file!</translation>
    </message>
    <message>
        <source>Firmware file</source>
        <translation>Firmware file</translation>
    </message>
    <message>
        <source>Upgrade progress</source>
        <translation>Upgrade progress</translation>
    </message>
    <message>
        <source>Port Select</source>
        <translation>Port Select</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>EXIT</source>
        <translation>EXIT</translation>
    </message>
    <message>
        <source>UPGRADE CANCLE</source>
        <translation>CANCEL UPGRADE</translation>
    </message>
    <message>
        <source>Choose Firmware</source>
        <translation>Choose Firmware</translation>
    </message>
    <message>
        <source>Port opening failed!</source>
        <translation>Port opening failed!</translation>
    </message>
    <message>
        <source>This firmware upgrade is not supported!</source>
        <translation>This firmware upgrade is not supported!</translation>
    </message>
    <message>
        <source>Failed to update the firmware of the module!</source>
        <translation>Failed to update the firmware of the module!</translation>
    </message>
    <message>
        <source>Please do not restart or power off during the upgrade process!</source>
        <translation>Please do not restart or power off during the upgrade process!</translation>
    </message>
    <message>
        <source>Upgrade completed:Update successful!</source>
        <translation>Upgrade completed: update successful!</translation>
    </message>
    <message>
        <source>No equipment available</source>
        <translation>No equipment available</translation>
    </message>
    <message>
        <source>No devices available for upgrade!</source>
        <translation>No devices available for upgrade!</translation>
    </message>
</context>
</TS>

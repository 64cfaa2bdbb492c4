<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<!-- The firmware-upgrade window. -->
<context>
    <name>Common</name>
    <message>
        <source>FIRMWARE UPGRADE</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>LOAD FIRMWARE FILE</source>
        <translation>加载固件文件</translation>
    </message>
    <message>
        <source>Please choose a firmware file!</source>
        <translation>请选择固件文件！</translation>
    </message>
    <message>
        <source>Firmware file</source>
        <translation>固件文件</translation>
    </message>
    <message>
        <source>Upgrade progress</source>
        <translation>升级进度</translation>
    </message>
    <message>
        <source>Port Select</source>
        <translation>端口选择</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>EXIT</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>UPGRADE CANCLE</source>
        <translation>取消升级</translation>
    </message>
    <message>
        <source>Choose Firmware</source>
        <translation>选择固件</translation>
    </message>
    <message>
        <source>Port opening failed!</source>
        <translation>端口打开失败！</translation>
    </message>
    <message>
        <source>This firmware upgrade is not supported!</source>
        <translation>不支持此固件升级！</translation>
    </message>
    <message>
        <source>Failed to update the firmware of the module!</source>
        <translation>模块固件更新失败！</translation>
    </message>
    <message>
        <source>Please do not restart or power off during the upgrade process!</source>
        <translation>升级过程中请勿重启或断电！</translation>
    </message>
    <message>
        <source>Upgrade completed:Update successful!</source>
        <translation>升级完成：更新成功！</translation>
    </message>
    <message>
        <source>No equipment available</source>
        <translation>没有可用设备</translation>
    </message>
    <message>
        <source>No devices available for upgrade!</source>
        <translation>没有可升级的设备！</translation>
    </message>
</context>
</TS>

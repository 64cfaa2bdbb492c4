<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<!-- The home page: offline catalogue, history and product series. -->
<context>
    <name>Common</name>
    <message>
        <source>Delete from history</source>
        <translation>从历史记录中删除</translation>
    </message>
    <message>
        <source>Serial number: %1</source>
        <translation>序列号：%1</translation>
    </message>
    <message>
        <source>Port: %1</source>
        <translation>端口：%1</translation>
    </message>
    <message>
        <source>OFFLINE CONFIGURATION</source>
        <translation>离线配置</translation>
    </message>
    <message>
        <source>Choose the category for the device you want to configure.</source>
        <translation>请选择要配置的设备类别。</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>OFFLINE</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>UNKNOW</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Handheld Scanners</source>
        <translation>手持式扫描器</translation>
    </message>
    <message>
        <source>Presentation Scanners</source>
        <translation>桌面式扫描器</translation>
    </message>
    <message>
        <source>Wireless</source>
        <translation>无线扫描器</translation>
    </message>
</context>
</TS>

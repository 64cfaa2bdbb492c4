<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Common</name>
    <message>
        <source>NOT DEFAULT PARAMETERS</source>
        <translation>非默认参数</translation>
    </message>
    <message>
        <source>MODIFIED PARAMETERS</source>
        <translation>已修改参数</translation>
    </message>
    <message>
        <source>TERMINAL</source>
        <translation>终端</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>Current value</source>
        <translation>当前值</translation>
    </message>
    <message>
        <source>Device Value</source>
        <translation>设备值</translation>
    </message>
    <message>
        <source>Not read</source>
        <translation>未读取</translation>
    </message>
    <message>
        <source>Default Value</source>
        <translation>默认值</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Discard change</source>
        <translation>放弃修改</translation>
    </message>
    <message>
        <source>Unkonw</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>ASCII visible characters</source>
        <translation>ASCII 可见字符</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>[%1 bytes not shown]</source>
        <translation>[%1 字节未显示]</translation>
    </message>
    <message>
        <source>[The device is busy; the line was not sent]</source>
        <translation>[设备正忙，该行未发送]</translation>
    </message>
    <message>
        <source>[The device is not open; the line was not sent]</source>
        <translation>[设备未打开，该行未发送]</translation>
    </message>
    <message>
        <source>The file could not be saved!</source>
        <translation>文件无法保存！</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Common</name>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Go to homepage</source>
        <translation>返回首页</translation>
    </message>
    <message>
        <source>Software configuration</source>
        <translation>软件设置</translation>
    </message>
    <message>
        <source>Debug Tools</source>
        <translation>调试工具</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>版本：</translation>
    </message>
    <message>
        <source>Release Time:</source>
        <translation>发布日期：</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Language Selection</source>
        <translation>语言选择</translation>
    </message>
    <message>
        <source>Interface zoom</source>
        <translation>界面缩放</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The PDF file does not exist!</source>
        <translation>PDF 文件不存在！</translation>
    </message>
    <message>
        <source>Failed to save the configuration file!</source>
        <translation>配置文件保存失败！</translation>
    </message>
    <message>
        <source>HID Terminal</source>
        <translation>HID 终端</translation>
    </message>
    <message>
        <source>Settings Manual</source>
        <translation>设置码手册</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Common</name>
    <message>
        <source>Product ID</source>
        <translation>产品ID</translation>
    </message>
    <message>
        <source>Vendor ID</source>
        <translation>厂商ID</translation>
    </message>
    <message>
        <source>Device Path</source>
        <translation>设备路径</translation>
    </message>
    <message>
        <source>Filter PID and VID</source>
        <translation>按PID和VID过滤</translation>
    </message>
    <message>
        <source>OPEN</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Data Receiving Area</source>
        <translation>数据接收区</translation>
    </message>
    <message>
        <source>Receive Data Conversion</source>
        <translation>接收数据转换</translation>
    </message>
    <message>
        <source>Frames Received</source>
        <translation>接收帧数</translation>
    </message>
    <message>
        <source>Clear Received Data</source>
        <translation>清除接收数据</translation>
    </message>
    <message>
        <source>Data Transmission Area</source>
        <translation>数据发送区</translation>
    </message>
    <message>
        <source>Send Data Conversion</source>
        <translation>发送数据转换</translation>
    </message>
    <message>
        <source>Frames Sent</source>
        <translation>发送帧数</translation>
    </message>
    <message>
        <source>Clear Sent Data</source>
        <translation>清除发送数据</translation>
    </message>
    <message>
        <source>Data Content</source>
        <translation>数据内容</translation>
    </message>
    <message>
        <source>SEND</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Content HEX</source>
        <translation>内容为HEX</translation>
    </message>
    <message>
        <source>Auto Sending Interval(ms)</source>
        <translation>自动发送间隔(ms)</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Custom (DEV)</source>
        <translation>自定义 (DEV)</translation>
    </message>
    <message>
        <source>Standard (POS)</source>
        <translation>标准 (POS)</translation>
    </message>
    <message>
        <source>HID device not selected!</source>
        <translation>未选择HID设备！</translation>
    </message>
    <message>
        <source>Failed to open HID device!</source>
        <translation>打开HID设备失败！</translation>
    </message>
    <message>
        <source>Please open the HID device first!</source>
        <translation>请先打开HID设备！</translation>
    </message>
    <message>
        <source>Please enter the content to be sent!</source>
        <translation>请输入要发送的内容！</translation>
    </message>
    <message>
        <source>Invalid HEX content: %1</source>
        <translation>HEX内容无效：%1</translation>
    </message>
    <message>
        <source>The auto sending interval must be at least %1 ms!</source>
        <translation>自动发送间隔不能小于%1毫秒！</translation>
    </message>
    <message>
        <source>Send failed!</source>
        <translation>发送失败！</translation>
    </message>
    <message>
        <source>Send Data: </source>
        <translation>发送数据：</translation>
    </message>
    <message>
        <source>Receive Data: </source>
        <translation>接收数据：</translation>
    </message>
    <message>
        <source>Convert Data: </source>
        <translation>转换数据：</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Common</name>
    <message>
        <source>Product ID</source>
        <translation>Product ID</translation>
    </message>
    <message>
        <source>Vendor ID</source>
        <translation>Vendor ID</translation>
    </message>
    <message>
        <source>Device Path</source>
        <translation>Device Path</translation>
    </message>
    <message>
        <source>Filter PID and VID</source>
        <translation>Filter PID and VID</translation>
    </message>
    <message>
        <source>OPEN</source>
        <translation>OPEN</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>CLOSE</translation>
    </message>
    <message>
        <source>Data Receiving Area</source>
        <translation>Data Receiving Area</translation>
    </message>
    <message>
        <source>Receive Data Conversion</source>
        <translation>Receive Data Conversion</translation>
    </message>
    <message>
        <source>Frames Received</source>
        <translation>Frames Received</translation>
    </message>
    <message>
        <source>Clear Received Data</source>
        <translation>Clear Received Data</translation>
    </message>
    <message>
        <source>Data Transmission Area</source>
        <translation>Data Transmission Area</translation>
    </message>
    <message>
        <source>Send Data Conversion</source>
        <translation>Send Data Conversion</translation>
    </message>
    <message>
        <source>Frames Sent</source>
        <translation>Frames Sent</translation>
    </message>
    <message>
        <source>Clear Sent Data</source>
        <translation>Clear Sent Data</translation>
    </message>
    <message>
        <source>Data Content</source>
        <translation>Data Content</translation>
    </message>
    <message>
        <source>SEND</source>
        <translation>SEND</translation>
    </message>
    <message>
        <source>Content HEX</source>
        <translation>Content HEX</translation>
    </message>
    <message>
        <source>Auto Sending Interval(ms)</source>
        <translation>Auto Sending Interval(ms)</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Custom (DEV)</source>
        <translation>Custom (DEV)</translation>
    </message>
    <message>
        <source>Standard (POS)</source>
        <translation>Standard (POS)</translation>
    </message>
    <message>
        <source>HID device not selected!</source>
        <translation>HID device not selected!</translation>
    </message>
    <message>
        <source>Failed to open HID device!</source>
        <translation>Failed to open HID device!</translation>
    </message>
    <message>
        <source>Please open the HID device first!</source>
        <translation>Please open the HID device first!</translation>
    </message>
    <message>
        <source>Please enter the content to be sent!</source>
        <translation>Please enter the content to be sent!</translation>
    </message>
    <message>
        <source>Invalid HEX content: %1</source>
        <translation>Invalid HEX content: %1</translation>
    </message>
    <message>
        <source>The auto sending interval must be at least %1 ms!</source>
        <translation>The auto sending interval must be at least %1 ms!</translation>
    </message>
    <message>
        <source>Send failed!</source>
        <translation>Send failed!</translation>
    </message>
    <message>
        <source>Send Data: </source>
        <translation>Send Data: </translation>
    </message>
    <message>
        <source>Receive Data: </source>
        <translation>Receive Data: </translation>
    </message>
    <message>
        <source>Convert Data: </source>
        <translation>Convert Data: </translation>
    </message>
</context>
</TS>

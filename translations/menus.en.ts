<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Common</name>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Go to homepage</source>
        <translation>Go to homepage</translation>
    </message>
    <message>
        <source>Software configuration</source>
        <translation>Software configuration</translation>
    </message>
    <message>
        <source>Debug Tools</source>
        <translation>Debug Tools</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Release Time:</source>
        <translation>Release Time:</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Language Selection</source>
        <translation>Language Selection</translation>
    </message>
    <message>
        <source>Interface zoom</source>
        <translation>Interface zoom</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>The PDF file does not exist!</source>
        <translation>The PDF file does not exist!</translation>
    </message>
    <message>
        <source>Failed to save the configuration file!</source>
        <translation>Failed to save the configuration file!</translation>
    </message>
    <message>
        <source>HID Terminal</source>
        <translation>HID Terminal</translation>
    </message>
    <message>
        <source>Settings Manual</source>
        <translation>Settings Manual</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Common</name>
    <message>
        <source>NOT DEFAULT PARAMETERS</source>
        <translation>NOT DEFAULT PARAMETERS</translation>
    </message>
    <message>
        <source>MODIFIED PARAMETERS</source>
        <translation>MODIFIED PARAMETERS</translation>
    </message>
    <message>
        <source>TERMINAL</source>
        <translation>TERMINAL</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Current value</source>
        <translation>Current value</translation>
    </message>
    <message>
        <source>Device Value</source>
        <translation>Device Value</translation>
    </message>
    <message>
        <source>Not read</source>
        <translation>Not read</translation>
    </message>
    <message>
        <source>Default Value</source>
        <translation>Default Value</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Discard change</source>
        <translation>Discard change</translation>
    </message>
    <message>
        <source>Unkonw</source>
        <translation>Unkonw</translation>
    </message>
    <message>
        <source>ASCII visible characters</source>
        <translation>ASCII visible characters</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>[%1 bytes not shown]</source>
        <translation>[%1 bytes not shown]</translation>
    </message>
    <message>
        <source>[The device is busy; the line was not sent]</source>
        <translation>[The device is busy; the line was not sent]</translation>
    </message>
    <message>
        <source>[The device is not open; the line was not sent]</source>
        <translation>[The device is not open; the line was not sent]</translation>
    </message>
    <message>
        <source>The file could not be saved!</source>
        <translation>The file could not be saved!</translation>
    </message>
</context>
</TS>

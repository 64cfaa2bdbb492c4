<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Common</name>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Confirm Close</source>
        <translation>Confirm Close</translation>
    </message>
    <message>
        <source>Are you sure you want to close the window?</source>
        <translation>Are you sure you want to close the window?</translation>
    </message>
    <message>
        <source>Warring</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>The application is already running!</source>
        <translation>The application is already running!</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>HELP</source>
        <translation>HELP</translation>
    </message>
    <message>
        <source>DETECTED DEVICES</source>
        <translation>DETECTED DEVICES</translation>
    </message>
</context>
</TS>

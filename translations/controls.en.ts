<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Common</name>
    <message>
        <source>Enable</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>NULL</source>
        <translation>NULL</translation>
    </message>
    <message>
        <source>Unknow</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Elements to select</source>
        <translation>Elements to select</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>[min0-max%1]</source>
        <translation>[min 0 - max %1]</translation>
    </message>
    <message>
        <source>Selected elements</source>
        <translation>Selected elements</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>CLOSE</translation>
    </message>
    <message>
        <source>SAVE CHANGES</source>
        <translation>SAVE CHANGES</translation>
    </message>
    <message>
        <source>Move up the selected item</source>
        <translation>Move up the selected item</translation>
    </message>
    <message>
        <source>Move down the selected item</source>
        <translation>Move down the selected item</translation>
    </message>
    <message>
        <source>Delete selected item</source>
        <translation>Delete selected item</translation>
    </message>
    <message>
        <source>Read only: cannot be written to the device</source>
        <translation>Read only: cannot be written to the device</translation>
    </message>
</context>
</TS>

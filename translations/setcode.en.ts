<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Common</name>
    <message>
        <source>Produce Configuration Code:</source>
        <translation>Produce Configuration Code:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Image file copied successfully!</source>
        <translation>Image file copied successfully!</translation>
    </message>
</context>
</TS>

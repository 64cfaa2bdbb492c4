<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Common</name>
    <message>
        <source>OCR template</source>
        <translation>OCR template</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Control Character Table</source>
        <translation>Control Character Table</translation>
    </message>
    <message>
        <source>ASCII</source>
        <translation>ASCII</translation>
    </message>
    <message>
        <source>Tabel 0</source>
        <translation>Tabel 0</translation>
    </message>
    <message>
        <source>Tabel 1</source>
        <translation>Tabel 1</translation>
    </message>
    <message>
        <source>Tabel 2</source>
        <translation>Tabel 2</translation>
    </message>
    <message>
        <source>Tabel 3</source>
        <translation>Tabel 3</translation>
    </message>
    <message>
        <source>Tabel 4</source>
        <translation>Tabel 4</translation>
    </message>
    <message>
        <source>Custom Key</source>
        <translation>Custom Key</translation>
    </message>
    <message>
        <source>Date and Time Synchronization</source>
        <translation>Date and Time Synchronization</translation>
    </message>
    <message>
        <source>OCR Enable/Disable</source>
        <translation>OCR Enable/Disable</translation>
    </message>
    <message>
        <source>OCR type</source>
        <translation>OCR type</translation>
    </message>
    <message>
        <source>Passport machine-readable zone</source>
        <translation>Passport machine-readable zone</translation>
    </message>
    <message>
        <source>Identity card (three lines)</source>
        <translation>Identity card (three lines)</translation>
    </message>
    <message>
        <source>Free text line</source>
        <translation>Free text line</translation>
    </message>
    <message>
        <source>Digits-only line</source>
        <translation>Digits-only line</translation>
    </message>
    <message>
        <source>Data type of the first row</source>
        <translation>Data type of the first row</translation>
    </message>
    <message>
        <source>Data Length of the first row</source>
        <translation>Data Length of the first row</translation>
    </message>
    <message>
        <source>Data type of the second row</source>
        <translation>Data type of the second row</translation>
    </message>
    <message>
        <source>Data Length of the second row</source>
        <translation>Data Length of the second row</translation>
    </message>
    <message>
        <source>Data type of the third row</source>
        <translation>Data type of the third row</translation>
    </message>
    <message>
        <source>Data Length of the third row</source>
        <translation>Data Length of the third row</translation>
    </message>
    <message>
        <source>Data type of the fourth row</source>
        <translation>Data type of the fourth row</translation>
    </message>
    <message>
        <source>Data Length of the fourth row</source>
        <translation>Data Length of the fourth row</translation>
    </message>
    <message>
        <source>Digits</source>
        <translation>Digits</translation>
    </message>
    <message>
        <source>Upper-case letters</source>
        <translation>Upper-case letters</translation>
    </message>
    <message>
        <source>Letters and digits</source>
        <translation>Letters and digits</translation>
    </message>
    <message>
        <source>Any printable character</source>
        <translation>Any printable character</translation>
    </message>
    <message>
        <source>Custom Key 1 Type</source>
        <translation>Custom Key 1 Type</translation>
    </message>
    <message>
        <source>Custom Key 1</source>
        <translation>Custom Key 1</translation>
    </message>
    <message>
        <source>Custom Key 2 Type</source>
        <translation>Custom Key 2 Type</translation>
    </message>
    <message>
        <source>Custom Key 2</source>
        <translation>Custom Key 2</translation>
    </message>
    <message>
        <source>Custom Key 3 Type</source>
        <translation>Custom Key 3 Type</translation>
    </message>
    <message>
        <source>Custom Key 3</source>
        <translation>Custom Key 3</translation>
    </message>
    <message>
        <source>Custom Key 4 Type</source>
        <translation>Custom Key 4 Type</translation>
    </message>
    <message>
        <source>Custom Key 4</source>
        <translation>Custom Key 4</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>Keyboard key</source>
        <translation>Keyboard key</translation>
    </message>
    <message>
        <source>Key with Shift</source>
        <translation>Key with Shift</translation>
    </message>
    <message>
        <source>Key with Ctrl</source>
        <translation>Key with Ctrl</translation>
    </message>
    <message>
        <source>Key with Alt</source>
        <translation>Key with Alt</translation>
    </message>
    <message>
        <source>Not read: %1</source>
        <translation>Not read: %1</translation>
    </message>
</context>
</TS>

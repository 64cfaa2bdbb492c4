<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<!-- The image window: capture, preview and saving of pictures. -->
<context>
    <name>Common</name>
    <message>
        <source>AUTO PHOTO</source>
        <translation>AUTO PHOTO</translation>
    </message>
    <message>
        <source>DECODE PHOTO</source>
        <translation>DECODE PHOTO</translation>
    </message>
    <message>
        <source>EXIT PREVIEW MODE</source>
        <translation>EXIT PREVIEW MODE</translation>
    </message>
    <message>
        <source>PREVIEW MODE</source>
        <translation>PREVIEW MODE</translation>
    </message>
    <message>
        <source>SAVE IMAGE</source>
        <translation>SAVE IMAGE</translation>
    </message>
    <message>
        <source>Delete image</source>
        <translation>Delete image</translation>
    </message>
    <message>
        <source>Receiving image: %1%</source>
        <translation>Receiving image: %1%</translation>
    </message>
    <message>
        <source>Image acquisition failed!</source>
        <translation>Image acquisition failed!</translation>
    </message>
    <message>
        <source>The scanner did not tell the picture size.</source>
        <translation>The scanner did not tell the picture size.</translation>
    </message>
    <message>
        <source>Do not turn off</source>
        <translation>Do not turn off</translation>
    </message>
    <message>
        <source>Please exit the preview mode first!</source>
        <translation>Please exit the preview mode first!</translation>
    </message>
    <message>
        <source>Do not close while fetching images!</source>
        <translation>Do not close while fetching images!</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>Save failed</translation>
    </message>
    <message>
        <source>The file could not be written:</source>
        <translation>The file could not be written:</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Choose Directory</source>
        <translation>Choose Directory</translation>
    </message>
</context>
</TS>

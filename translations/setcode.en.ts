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
    <message>
        <source>The minimum &quot;%1&quot; (%2) is greater than the maximum &quot;%3&quot; (%4).</source>
        <translation>The minimum &quot;%1&quot; (%2) is greater than the maximum &quot;%3&quot; (%4).</translation>
    </message>
    <message>
        <source>Correct the values to make the setting code.</source>
        <translation>Correct the values to make the setting code.</translation>
    </message>
    <message>
        <source>These custom keys are not in the setting code, as the keys the device holds were not read (one code sets all four keys):</source>
        <translation>These custom keys are not in the setting code, as the keys the device holds were not read (one code sets all four keys):</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Common</name>
    <message>
        <source>ONLINE</source>
        <translation>ONLINE</translation>
    </message>
    <message>
        <source>UNLINK</source>
        <translation>UNLINK</translation>
    </message>
    <message>
        <source>NOT RESPONDING</source>
        <translation>NOT RESPONDING</translation>
    </message>
    <message>
        <source>Open or close the current port</source>
        <translation>Open or close the current port</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>Firmware Upgrade</translation>
    </message>
    <message>
        <source>View Image</source>
        <translation>View Image</translation>
    </message>
    <message>
        <source>Device failed to open</source>
        <translation>Device failed to open</translation>
    </message>
    <message>
        <source>The device port is occupied or does not exist!</source>
        <translation>The device port is occupied or does not exist!</translation>
    </message>
    <message>
        <source>Unknown device type!</source>
        <translation>Unknown device type!</translation>
    </message>
    <message>
        <source>PARAMTERS</source>
        <translation>PARAMTERS</translation>
    </message>
    <message>
        <source>Search parameter...</source>
        <translation>Search parameter...</translation>
    </message>
    <message>
        <source>Search parameters</source>
        <translation>Search parameters</translation>
    </message>
    <message>
        <source>CONFIGURATION</source>
        <translation>CONFIGURATION</translation>
    </message>
    <message>
        <source>RESET</source>
        <translation>RESET</translation>
    </message>
    <message>
        <source>COMPLETE</source>
        <translation>COMPLETE</translation>
    </message>
    <message>
        <source>Reset the items with modified on the current interface!</source>
        <translation>Reset the items with modified on the current interface!</translation>
    </message>
    <message>
        <source>Load Local Configuration File</source>
        <translation>Load Local Configuration File</translation>
    </message>
    <message>
        <source>Save Configuration To Local File</source>
        <translation>Save Configuration To Local File</translation>
    </message>
    <message>
        <source>Confirm modification completed!</source>
        <translation>Confirm modification completed!</translation>
    </message>
    <message>
        <source>Modify Configuration To Take Effect</source>
        <translation>Modify Configuration To Take Effect</translation>
    </message>
    <message>
        <source>CONFIRM</source>
        <translation>CONFIRM</translation>
    </message>
    <message>
        <source>To generate the setting code, you must first restore the parameters that have been modified in the software!</source>
        <translation>To generate the setting code, you must first restore the parameters that have been modified in the software!</translation>
    </message>
    <message>
        <source>Save configuration to local</source>
        <translation>Save configuration to local</translation>
    </message>
    <message>
        <source>Storage exception.</source>
        <translation>Storage exception.</translation>
    </message>
    <message>
        <source>Load local file configuration</source>
        <translation>Load local file configuration</translation>
    </message>
    <message>
        <source>Do you want to replace the modified configuration directly?</source>
        <translation>Do you want to replace the modified configuration directly?</translation>
    </message>
    <message>
        <source>File format error.</source>
        <translation>File format error.</translation>
    </message>
    <message>
        <source>The file holds the device's values.</source>
        <translation>The file holds the device's values.</translation>
    </message>
    <message>
        <source>Changed values not yet written to the device are not in it: %1</source>
        <translation>Changed values not yet written to the device are not in it: %1</translation>
    </message>
    <message>
        <source>The file holds the default values.</source>
        <translation>The file holds the default values.</translation>
    </message>
    <message>
        <source>Changed values are not in it: %1</source>
        <translation>Changed values are not in it: %1</translation>
    </message>
    <message>
        <source>Parameters the device did not report are not in it: %1</source>
        <translation>Parameters the device did not report are not in it: %1</translation>
    </message>
    <message>
        <source>The device has reported none of its values, so no file was saved. Read the device configuration first.</source>
        <translation>The device has reported none of its values, so no file was saved. Read the device configuration first.</translation>
    </message>
    <message>
        <source>Read device configuration</source>
        <translation>Read device configuration</translation>
    </message>
    <message>
        <source>The device did not enter programming mode, so its configuration was not read.</source>
        <translation>The device did not enter programming mode, so its configuration was not read.</translation>
    </message>
    <message>
        <source>%1 parameters were not read and hold no device value:</source>
        <translation>%1 parameters were not read and hold no device value:</translation>
    </message>
    <message>
        <source>Read the device configuration again?</source>
        <translation>Read the device configuration again?</translation>
    </message>
    <message>
        <source>The file is too large to load (at most %1 MiB).</source>
        <translation>The file is too large to load (at most %1 MiB).</translation>
    </message>
    <message>
        <source>The data-editing rule built on the page and not yet confirmed with COMPLETE could not be kept: the device's rules were read again and cannot be shown.</source>
        <translation>The data-editing rule built on the page and not yet confirmed with COMPLETE could not be kept: the device's rules were read again and cannot be shown.</translation>
    </message>
</context>
<context>
    <name>yvProductScanWidget_DeviceMidConfigs</name>
    <message>
        <source>Save Configuration</source>
        <translation>Save Configuration</translation>
    </message>
    <message>
        <source>Load Configuration</source>
        <translation>Load Configuration</translation>
    </message>
</context>
</TS>

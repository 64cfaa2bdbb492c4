<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<!-- Texts of the device link: results of firmware upgrades. -->
<context>
    <name>Common</name>
    <message>
        <source>Upgrade failed:Unknown command!</source>
        <translation>Upgrade failed: Unknown command!</translation>
    </message>
    <message>
        <source>Upgrade failed:Invalid data frame!</source>
        <translation>Upgrade failed: Invalid data frame!</translation>
    </message>
    <message>
        <source>Upgrade failed:The target partition is invalid!</source>
        <translation>Upgrade failed: The target partition is invalid!</translation>
    </message>
    <message>
        <source>Upgrade failed:File data download exception!</source>
        <translation>Upgrade failed: File data download exception!</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware data verification exception!</source>
        <translation>Upgrade failed: Firmware data verification exception!</translation>
    </message>
    <message>
        <source>Upgrade failed:illegal firmware!</source>
        <translation>Upgrade failed: Illegal firmware!</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware data exception!</source>
        <translation>Upgrade failed: Firmware data exception!</translation>
    </message>
    <message>
        <source>Upgrade failed:Abnormal firmware data size!</source>
        <translation>Upgrade failed: Abnormal firmware data size!</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware size exceeds partition limit!</source>
        <translation>Upgrade failed: Firmware size exceeds partition limit!</translation>
    </message>
    <message>
        <source>Upgrade failed:Abnormal firmware version number!</source>
        <translation>Upgrade failed: Abnormal firmware version number!</translation>
    </message>
    <message>
        <source>Upgrade failed:Abnormal firmware starting address!</source>
        <translation>Upgrade failed: Abnormal firmware starting address!</translation>
    </message>
    <message>
        <source>Upgrade failed:Manually cancel!</source>
        <translation>Upgrade failed: Manually cancel!</translation>
    </message>
    <message>
        <source>The device failed to enter IAP mode!</source>
        <translation>The device failed to enter IAP mode!</translation>
    </message>
    <message>
        <source>Upgrade failed:Timeout!</source>
        <translation>Upgrade failed: Timeout!</translation>
    </message>
    <message>
        <source>Firmware file exception!</source>
        <translation>Firmware file exception!</translation>
    </message>
    <message>
        <source>Failed to send file name information!</source>
        <translation>Failed to send file name information!</translation>
    </message>
    <message>
        <source>Failed to send firmware data!</source>
        <translation>Failed to send firmware data!</translation>
    </message>
    <message>
        <source>The waiting for the result timed out!</source>
        <translation>Waiting for the result timed out!</translation>
    </message>
    <message>
        <source>Upgrade failed:Write failed!</source>
        <translation>Upgrade failed: Write failed!</translation>
    </message>
    <message>
        <source>xmodem transmission error!</source>
        <translation>XMODEM transmission error!</translation>
    </message>
    <message>
        <source>Data retrieval timed out!</source>
        <translation>Data retrieval timed out!</translation>
    </message>
    <message>
        <source>Upgrade failed:Abnormal device model!</source>
        <translation>Upgrade failed: Abnormal device model!</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware update successful, with abnormal errors!</source>
        <translation>Upgrade failed: Firmware update successful, with abnormal errors!</translation>
    </message>
    <message>
        <source>Upgrade failed:Waiting for receipt timeout!</source>
        <translation>Upgrade failed: Waiting for receipt timeout!</translation>
    </message>
    <message>
        <source>Upgrade failed:timeout!</source>
        <translation>Upgrade failed: Timeout!</translation>
    </message>
    <message>
        <source>Upgrade failed:The device was disconnected!</source>
        <translation>Upgrade failed: The device was disconnected!</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware save exception!</source>
        <translation>Upgrade failed: Firmware save exception!</translation>
    </message>
    <message>
        <source>Upgrade failed:Memory request failed!</source>
        <translation>Upgrade failed: Memory request failed!</translation>
    </message>
    <message>
        <source>Upgrade failed:Failed to save factory configuration!</source>
        <translation>Upgrade failed: Failed to save factory configuration!</translation>
    </message>
    <message>
        <source>Upgrade failed:Failed to save user default configuration!</source>
        <translation>Upgrade failed: Failed to save user default configuration!</translation>
    </message>
    <message>
        <source>Upgrade failed:Failed to save user's current configuration!</source>
        <translation>Upgrade failed: Failed to save user's current configuration!</translation>
    </message>
    <message>
        <source>Upgrade failed:Updating firmware is the same as updating device firmware!</source>
        <translation>Upgrade failed: Updating firmware is the same as updating device firmware!</translation>
    </message>
    <message>
        <source>Upgrade failed:Unknown error!</source>
        <translation>Upgrade failed: Unknown error!</translation>
    </message>
    <message>
        <source>Upgrade completed:Update successful!!</source>
        <translation>Upgrade completed: Update successful!</translation>
    </message>
    <message>
        <source>Upgrade failed:File opening failed!</source>
        <translation>Upgrade failed: File opening failed!</translation>
    </message>
    <message>
        <source>Upgrade failed:Unknown communication port!</source>
        <translation>Upgrade failed: Unknown communication port!</translation>
    </message>
    <message>
        <source>Upgrade completed:Manually cancel!</source>
        <translation>Upgrade completed: Manually cancel!</translation>
    </message>
</context>
</TS>

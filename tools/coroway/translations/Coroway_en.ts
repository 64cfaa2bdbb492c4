<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Common</name>
    <message>
        <source>JSON file exception!</source>
        <translation>JSON file exception!</translation>
    </message>
    <message>
        <source>Unable to load generated barcode image</source>
        <translation>Unable to load generated barcode image</translation>
    </message>
    <message>
        <source>Manual Trigger</source>
        <translation>Manual Trigger</translation>
    </message>
    <message>
        <source>Continuous Scanning</source>
        <translation>Continuous Scanning</translation>
    </message>
    <message>
        <source>Auto-sense Scanning</source>
        <translation>Auto-sense Scanning</translation>
    </message>
    <message>
        <source>Command Trigger</source>
        <translation>Command Trigger</translation>
    </message>
    <message>
        <source>Low Sensitivity</source>
        <translation>Low Sensitivity</translation>
    </message>
    <message>
        <source>Medium Sensitivity</source>
        <translation>Medium Sensitivity</translation>
    </message>
    <message>
        <source>High Sensitivity</source>
        <translation>High Sensitivity</translation>
    </message>
    <message>
        <source>Auto-sense with High Sensitivity</source>
        <translation>Auto-sense with High Sensitivity</translation>
    </message>
    <message>
        <source>Same Code Delay 500 ms</source>
        <translation>Same Code Delay 500 ms</translation>
    </message>
    <message>
        <source>Same Code Delay 2 s</source>
        <translation>Same Code Delay 2 s</translation>
    </message>
    <message>
        <source>Same Code Delay Off</source>
        <translation>Same Code Delay Off</translation>
    </message>
    <message>
        <source>Beeper On</source>
        <translation>Beeper On</translation>
    </message>
    <message>
        <source>Beeper Off</source>
        <translation>Beeper Off</translation>
    </message>
    <message>
        <source>Low Volume</source>
        <translation>Low Volume</translation>
    </message>
    <message>
        <source>Medium Volume</source>
        <translation>Medium Volume</translation>
    </message>
    <message>
        <source>High Volume</source>
        <translation>High Volume</translation>
    </message>
    <message>
        <source>Low Pitch</source>
        <translation>Low Pitch</translation>
    </message>
    <message>
        <source>Middle Pitch</source>
        <translation>Middle Pitch</translation>
    </message>
    <message>
        <source>High Pitch</source>
        <translation>High Pitch</translation>
    </message>
    <message>
        <source>Good Read LED On</source>
        <translation>Good Read LED On</translation>
    </message>
    <message>
        <source>Good Read LED Off</source>
        <translation>Good Read LED Off</translation>
    </message>
    <message>
        <source>USB HID Keyboard</source>
        <translation>USB HID Keyboard</translation>
    </message>
    <message>
        <source>USB Virtual COM Port</source>
        <translation>USB Virtual COM Port</translation>
    </message>
    <message>
        <source>USB HID POS</source>
        <translation>USB HID POS</translation>
    </message>
    <message>
        <source>US English Keyboard</source>
        <translation>US English Keyboard</translation>
    </message>
    <message>
        <source>German Keyboard</source>
        <translation>German Keyboard</translation>
    </message>
    <message>
        <source>French Keyboard</source>
        <translation>French Keyboard</translation>
    </message>
    <message>
        <source>Russian Keyboard</source>
        <translation>Russian Keyboard</translation>
    </message>
    <message>
        <source>9600 Baud</source>
        <translation>9600 Baud</translation>
    </message>
    <message>
        <source>115200 Baud</source>
        <translation>115200 Baud</translation>
    </message>
    <message>
        <source>CR LF Terminator</source>
        <translation>CR LF Terminator</translation>
    </message>
    <message>
        <source>No Terminator</source>
        <translation>No Terminator</translation>
    </message>
    <message>
        <source>No Case Change</source>
        <translation>No Case Change</translation>
    </message>
    <message>
        <source>Upper Case</source>
        <translation>Upper Case</translation>
    </message>
    <message>
        <source>Lower Case</source>
        <translation>Lower Case</translation>
    </message>
    <message>
        <source>Prefix ID:</source>
        <translation>Prefix ID:</translation>
    </message>
    <message>
        <source>Prefix Off</source>
        <translation>Prefix Off</translation>
    </message>
    <message>
        <source>Enable Code 128</source>
        <translation>Enable Code 128</translation>
    </message>
    <message>
        <source>Disable Code 128</source>
        <translation>Disable Code 128</translation>
    </message>
    <message>
        <source>Enable EAN-13</source>
        <translation>Enable EAN-13</translation>
    </message>
    <message>
        <source>Disable EAN-13</source>
        <translation>Disable EAN-13</translation>
    </message>
    <message>
        <source>Send EAN-13 Check Digit</source>
        <translation>Send EAN-13 Check Digit</translation>
    </message>
    <message>
        <source>Enable QR Code</source>
        <translation>Enable QR Code</translation>
    </message>
    <message>
        <source>Disable QR Code</source>
        <translation>Disable QR Code</translation>
    </message>
    <message>
        <source>Read Inverse QR Codes</source>
        <translation>Read Inverse QR Codes</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Manual Mode</translation>
    </message>
    <message>
        <source>Continuous Mode</source>
        <translation>Continuous Mode</translation>
    </message>
    <message>
        <source>Presentation Mode</source>
        <translation>Presentation Mode</translation>
    </message>
    <message>
        <source>Read Timeout 5 s</source>
        <translation>Read Timeout 5 s</translation>
    </message>
    <message>
        <source>Read Timeout 10 s</source>
        <translation>Read Timeout 10 s</translation>
    </message>
    <message>
        <source>Aiming Off</source>
        <translation>Aiming Off</translation>
    </message>
    <message>
        <source>Aiming When Reading</source>
        <translation>Aiming When Reading</translation>
    </message>
    <message>
        <source>Aiming Always On</source>
        <translation>Aiming Always On</translation>
    </message>
    <message>
        <source>Turkish Q Keyboard</source>
        <translation>Turkish Q Keyboard</translation>
    </message>
    <message>
        <source>CR Suffix</source>
        <translation>CR Suffix</translation>
    </message>
    <message>
        <source>Tab Suffix</source>
        <translation>Tab Suffix</translation>
    </message>
    <message>
        <source>No Suffix</source>
        <translation>No Suffix</translation>
    </message>
    <message>
        <source>Add Code ID</source>
        <translation>Add Code ID</translation>
    </message>
    <message>
        <source>No Code ID</source>
        <translation>No Code ID</translation>
    </message>
    <message>
        <source>Enable Code 39</source>
        <translation>Enable Code 39</translation>
    </message>
    <message>
        <source>Disable Code 39</source>
        <translation>Disable Code 39</translation>
    </message>
    <message>
        <source>Code 39 Full ASCII On</source>
        <translation>Code 39 Full ASCII On</translation>
    </message>
    <message>
        <source>Enable Data Matrix</source>
        <translation>Enable Data Matrix</translation>
    </message>
    <message>
        <source>Disable Data Matrix</source>
        <translation>Disable Data Matrix</translation>
    </message>
    <message>
        <source>Read Mirrored Data Matrix</source>
        <translation>Read Mirrored Data Matrix</translation>
    </message>
    <message>
        <source>Automatic Channel</source>
        <translation>Automatic Channel</translation>
    </message>
    <message>
        <source>Channel 1</source>
        <translation>Channel 1</translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation>Channel 2</translation>
    </message>
    <message>
        <source>Channel 3</source>
        <translation>Channel 3</translation>
    </message>
    <message>
        <source>Channel 4</source>
        <translation>Channel 4</translation>
    </message>
    <message>
        <source>Low Power</source>
        <translation>Low Power</translation>
    </message>
    <message>
        <source>Medium Power</source>
        <translation>Medium Power</translation>
    </message>
    <message>
        <source>High Power</source>
        <translation>High Power</translation>
    </message>
    <message>
        <source>Buffering On</source>
        <translation>Buffering On</translation>
    </message>
    <message>
        <source>Buffering Off</source>
        <translation>Buffering Off</translation>
    </message>
    <message>
        <source>No Upload Delay</source>
        <translation>No Upload Delay</translation>
    </message>
    <message>
        <source>Upload Delay 100 ms</source>
        <translation>Upload Delay 100 ms</translation>
    </message>
    <message>
        <source>Power Off After 30 min</source>
        <translation>Power Off After 30 min</translation>
    </message>
    <message>
        <source>Power Off After 2 h</source>
        <translation>Power Off After 2 h</translation>
    </message>
    <message>
        <source>Never Power Off</source>
        <translation>Never Power Off</translation>
    </message>
    <message>
        <source>Low Battery Alert On</source>
        <translation>Low Battery Alert On</translation>
    </message>
    <message>
        <source>Low Battery Alert Off</source>
        <translation>Low Battery Alert Off</translation>
    </message>
    <message>
        <source>Batch Off</source>
        <translation>Batch Off</translation>
    </message>
    <message>
        <source>Store When Out of Range</source>
        <translation>Store When Out of Range</translation>
    </message>
    <message>
        <source>Always Store</source>
        <translation>Always Store</translation>
    </message>
</context>
</TS>

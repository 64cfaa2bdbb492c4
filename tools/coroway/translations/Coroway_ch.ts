<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Common</name>
    <message>
        <source>JSON file exception!</source>
        <translation>JSON 文件异常！</translation>
    </message>
    <message>
        <source>Unable to load generated barcode image</source>
        <translation>无法加载生成的条码图像</translation>
    </message>
    <message>
        <source>Manual Trigger</source>
        <translation>手动触发</translation>
    </message>
    <message>
        <source>Continuous Scanning</source>
        <translation>连续扫描</translation>
    </message>
    <message>
        <source>Auto-sense Scanning</source>
        <translation>自动感应扫描</translation>
    </message>
    <message>
        <source>Command Trigger</source>
        <translation>命令触发</translation>
    </message>
    <message>
        <source>Low Sensitivity</source>
        <translation>低灵敏度</translation>
    </message>
    <message>
        <source>Medium Sensitivity</source>
        <translation>中灵敏度</translation>
    </message>
    <message>
        <source>High Sensitivity</source>
        <translation>高灵敏度</translation>
    </message>
    <message>
        <source>Auto-sense with High Sensitivity</source>
        <translation>自动感应，高灵敏度</translation>
    </message>
    <message>
        <source>Same Code Delay 500 ms</source>
        <translation>同码延时 500 毫秒</translation>
    </message>
    <message>
        <source>Same Code Delay 2 s</source>
        <translation>同码延时 2 秒</translation>
    </message>
    <message>
        <source>Same Code Delay Off</source>
        <translation>关闭同码延时</translation>
    </message>
    <message>
        <source>Beeper On</source>
        <translation>开启蜂鸣器</translation>
    </message>
    <message>
        <source>Beeper Off</source>
        <translation>关闭蜂鸣器</translation>
    </message>
    <message>
        <source>Low Volume</source>
        <translation>低音量</translation>
    </message>
    <message>
        <source>Medium Volume</source>
        <translation>中音量</translation>
    </message>
    <message>
        <source>High Volume</source>
        <translation>高音量</translation>
    </message>
    <message>
        <source>Low Pitch</source>
        <translation>低音调</translation>
    </message>
    <message>
        <source>Middle Pitch</source>
        <translation>中音调</translation>
    </message>
    <message>
        <source>High Pitch</source>
        <translation>高音调</translation>
    </message>
    <message>
        <source>Good Read LED On</source>
        <translation>开启读码成功指示灯</translation>
    </message>
    <message>
        <source>Good Read LED Off</source>
        <translation>关闭读码成功指示灯</translation>
    </message>
    <message>
        <source>USB HID Keyboard</source>
        <translation>USB HID 键盘</translation>
    </message>
    <message>
        <source>USB Virtual COM Port</source>
        <translation>USB 虚拟串口</translation>
    </message>
    <message>
        <source>USB HID POS</source>
        <translation>USB HID POS</translation>
    </message>
    <message>
        <source>US English Keyboard</source>
        <translation>美式英语键盘</translation>
    </message>
    <message>
        <source>German Keyboard</source>
        <translation>德语键盘</translation>
    </message>
    <message>
        <source>French Keyboard</source>
        <translation>法语键盘</translation>
    </message>
    <message>
        <source>Russian Keyboard</source>
        <translation>俄语键盘</translation>
    </message>
    <message>
        <source>9600 Baud</source>
        <translation>9600 波特</translation>
    </message>
    <message>
        <source>115200 Baud</source>
        <translation>115200 波特</translation>
    </message>
    <message>
        <source>CR LF Terminator</source>
        <translation>回车换行结束符</translation>
    </message>
    <message>
        <source>No Terminator</source>
        <translation>无结束符</translation>
    </message>
    <message>
        <source>No Case Change</source>
        <translation>不转换大小写</translation>
    </message>
    <message>
        <source>Upper Case</source>
        <translation>转为大写</translation>
    </message>
    <message>
        <source>Lower Case</source>
        <translation>转为小写</translation>
    </message>
    <message>
        <source>Prefix ID:</source>
        <translation>前缀 ID:</translation>
    </message>
    <message>
        <source>Prefix Off</source>
        <translation>关闭前缀</translation>
    </message>
    <message>
        <source>Enable Code 128</source>
        <translation>启用 Code 128</translation>
    </message>
    <message>
        <source>Disable Code 128</source>
        <translation>禁用 Code 128</translation>
    </message>
    <message>
        <source>Enable EAN-13</source>
        <translation>启用 EAN-13</translation>
    </message>
    <message>
        <source>Disable EAN-13</source>
        <translation>禁用 EAN-13</translation>
    </message>
    <message>
        <source>Send EAN-13 Check Digit</source>
        <translation>发送 EAN-13 校验位</translation>
    </message>
    <message>
        <source>Enable QR Code</source>
        <translation>启用 QR 码</translation>
    </message>
    <message>
        <source>Disable QR Code</source>
        <translation>禁用 QR 码</translation>
    </message>
    <message>
        <source>Read Inverse QR Codes</source>
        <translation>读取反色 QR 码</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>手动模式</translation>
    </message>
    <message>
        <source>Continuous Mode</source>
        <translation>连续模式</translation>
    </message>
    <message>
        <source>Presentation Mode</source>
        <translation>感应模式</translation>
    </message>
    <message>
        <source>Read Timeout 5 s</source>
        <translation>读码超时 5 秒</translation>
    </message>
    <message>
        <source>Read Timeout 10 s</source>
        <translation>读码超时 10 秒</translation>
    </message>
    <message>
        <source>Aiming Off</source>
        <translation>关闭瞄准光</translation>
    </message>
    <message>
        <source>Aiming When Reading</source>
        <translation>读码时瞄准</translation>
    </message>
    <message>
        <source>Aiming Always On</source>
        <translation>瞄准光常亮</translation>
    </message>
    <message>
        <source>Turkish Q Keyboard</source>
        <translation>土耳其语 Q 键盘</translation>
    </message>
    <message>
        <source>CR Suffix</source>
        <translation>回车后缀</translation>
    </message>
    <message>
        <source>Tab Suffix</source>
        <translation>制表符后缀</translation>
    </message>
    <message>
        <source>No Suffix</source>
        <translation>无后缀</translation>
    </message>
    <message>
        <source>Add Code ID</source>
        <translation>添加码制标识</translation>
    </message>
    <message>
        <source>No Code ID</source>
        <translation>不加码制标识</translation>
    </message>
    <message>
        <source>Enable Code 39</source>
        <translation>启用 Code 39</translation>
    </message>
    <message>
        <source>Disable Code 39</source>
        <translation>禁用 Code 39</translation>
    </message>
    <message>
        <source>Code 39 Full ASCII On</source>
        <translation>开启 Code 39 全 ASCII</translation>
    </message>
    <message>
        <source>Enable Data Matrix</source>
        <translation>启用 Data Matrix</translation>
    </message>
    <message>
        <source>Disable Data Matrix</source>
        <translation>禁用 Data Matrix</translation>
    </message>
    <message>
        <source>Read Mirrored Data Matrix</source>
        <translation>读取镜像 Data Matrix</translation>
    </message>
    <message>
        <source>Automatic Channel</source>
        <translation>自动信道</translation>
    </message>
    <message>
        <source>Channel 1</source>
        <translation>信道 1</translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation>信道 2</translation>
    </message>
    <message>
        <source>Channel 3</source>
        <translation>信道 3</translation>
    </message>
    <message>
        <source>Channel 4</source>
        <translation>信道 4</translation>
    </message>
    <message>
        <source>Low Power</source>
        <translation>低功率</translation>
    </message>
    <message>
        <source>Medium Power</source>
        <translation>中功率</translation>
    </message>
    <message>
        <source>High Power</source>
        <translation>高功率</translation>
    </message>
    <message>
        <source>Buffering On</source>
        <translation>开启缓存</translation>
    </message>
    <message>
        <source>Buffering Off</source>
        <translation>关闭缓存</translation>
    </message>
    <message>
        <source>No Upload Delay</source>
        <translation>无上传延时</translation>
    </message>
    <message>
        <source>Upload Delay 100 ms</source>
        <translation>上传延时 100 毫秒</translation>
    </message>
    <message>
        <source>Power Off After 30 min</source>
        <translation>30 分钟后关机</translation>
    </message>
    <message>
        <source>Power Off After 2 h</source>
        <translation>2 小时后关机</translation>
    </message>
    <message>
        <source>Never Power Off</source>
        <translation>从不自动关机</translation>
    </message>
    <message>
        <source>Low Battery Alert On</source>
        <translation>开启低电量提醒</translation>
    </message>
    <message>
        <source>Low Battery Alert Off</source>
        <translation>关闭低电量提醒</translation>
    </message>
    <message>
        <source>Batch Off</source>
        <translation>关闭批量模式</translation>
    </message>
    <message>
        <source>Store When Out of Range</source>
        <translation>超出范围时存储</translation>
    </message>
    <message>
        <source>Always Store</source>
        <translation>始终存储</translation>
    </message>
</context>
</TS>

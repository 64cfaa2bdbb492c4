<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Common</name>
    <message>
        <source>Produce Configuration Code:</source>
        <translation>生成配置码：</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Image file copied successfully!</source>
        <translation>图片文件复制成功！</translation>
    </message>
    <message>
        <source>The minimum &quot;%1&quot; (%2) is greater than the maximum &quot;%3&quot; (%4).</source>
        <translation>最小值“%1”（%2）大于最大值“%3”（%4）。</translation>
    </message>
    <message>
        <source>Correct the values to make the setting code.</source>
        <translation>请修正数值后再生成设置码。</translation>
    </message>
    <message>
        <source>These custom keys are not in the setting code, as the keys the device holds were not read (one code sets all four keys):</source>
        <translation>以下自定义按键不在设置码中，因为未读取设备保存的按键（一个设置码设置全部四个按键）：</translation>
    </message>
</context>
</TS>

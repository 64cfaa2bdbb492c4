<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Common</name>
    <message>
        <source>OCR template</source>
        <translation>OCR 模板</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Control Character Table</source>
        <translation>控制字符表</translation>
    </message>
    <message>
        <source>ASCII</source>
        <translation>ASCII</translation>
    </message>
    <message>
        <source>Tabel 0</source>
        <translation>表 0</translation>
    </message>
    <message>
        <source>Tabel 1</source>
        <translation>表 1</translation>
    </message>
    <message>
        <source>Tabel 2</source>
        <translation>表 2</translation>
    </message>
    <message>
        <source>Tabel 3</source>
        <translation>表 3</translation>
    </message>
    <message>
        <source>Tabel 4</source>
        <translation>表 4</translation>
    </message>
    <message>
        <source>Custom Key</source>
        <translation>自定义按键</translation>
    </message>
    <message>
        <source>Date and Time Synchronization</source>
        <translation>日期时间同步</translation>
    </message>
    <message>
        <source>OCR Enable/Disable</source>
        <translation>OCR 开启/关闭</translation>
    </message>
    <message>
        <source>OCR type</source>
        <translation>OCR 类型</translation>
    </message>
    <message>
        <source>Passport machine-readable zone</source>
        <translation>护照机读区</translation>
    </message>
    <message>
        <source>Identity card (three lines)</source>
        <translation>身份证（三行）</translation>
    </message>
    <message>
        <source>Free text line</source>
        <translation>自由文本行</translation>
    </message>
    <message>
        <source>Digits-only line</source>
        <translation>纯数字行</translation>
    </message>
    <message>
        <source>Data type of the first row</source>
        <translation>第一行数据类型</translation>
    </message>
    <message>
        <source>Data Length of the first row</source>
        <translation>第一行数据长度</translation>
    </message>
    <message>
        <source>Data type of the second row</source>
        <translation>第二行数据类型</translation>
    </message>
    <message>
        <source>Data Length of the second row</source>
        <translation>第二行数据长度</translation>
    </message>
    <message>
        <source>Data type of the third row</source>
        <translation>第三行数据类型</translation>
    </message>
    <message>
        <source>Data Length of the third row</source>
        <translation>第三行数据长度</translation>
    </message>
    <message>
        <source>Data type of the fourth row</source>
        <translation>第四行数据类型</translation>
    </message>
    <message>
        <source>Data Length of the fourth row</source>
        <translation>第四行数据长度</translation>
    </message>
    <message>
        <source>Digits</source>
        <translation>数字</translation>
    </message>
    <message>
        <source>Upper-case letters</source>
        <translation>大写字母</translation>
    </message>
    <message>
        <source>Letters and digits</source>
        <translation>字母和数字</translation>
    </message>
    <message>
        <source>Any printable character</source>
        <translation>任意可打印字符</translation>
    </message>
    <message>
        <source>Custom Key 1 Type</source>
        <translation>自定义按键 1 类型</translation>
    </message>
    <message>
        <source>Custom Key 1</source>
        <translation>自定义按键 1</translation>
    </message>
    <message>
        <source>Custom Key 2 Type</source>
        <translation>自定义按键 2 类型</translation>
    </message>
    <message>
        <source>Custom Key 2</source>
        <translation>自定义按键 2</translation>
    </message>
    <message>
        <source>Custom Key 3 Type</source>
        <translation>自定义按键 3 类型</translation>
    </message>
    <message>
        <source>Custom Key 3</source>
        <translation>自定义按键 3</translation>
    </message>
    <message>
        <source>Custom Key 4 Type</source>
        <translation>自定义按键 4 类型</translation>
    </message>
    <message>
        <source>Custom Key 4</source>
        <translation>自定义按键 4</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Keyboard key</source>
        <translation>键盘按键</translation>
    </message>
    <message>
        <source>Key with Shift</source>
        <translation>Shift 组合键</translation>
    </message>
    <message>
        <source>Key with Ctrl</source>
        <translation>Ctrl 组合键</translation>
    </message>
    <message>
        <source>Key with Alt</source>
        <translation>Alt 组合键</translation>
    </message>
    <message>
        <source>Not read: %1</source>
        <translation>未读取：%1</translation>
    </message>
</context>
</TS>

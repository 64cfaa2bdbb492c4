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
</context>
</TS>

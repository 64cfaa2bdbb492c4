<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Common</name>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>NULL</source>
        <translation>空</translation>
    </message>
    <message>
        <source>Unknow</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Elements to select</source>
        <translation>可选元素</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>[min0-max%1]</source>
        <translation>[最少 0 - 最多 %1]</translation>
    </message>
    <message>
        <source>Selected elements</source>
        <translation>已选元素</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>SAVE CHANGES</source>
        <translation>保存更改</translation>
    </message>
    <message>
        <source>Move up the selected item</source>
        <translation>上移所选项</translation>
    </message>
    <message>
        <source>Move down the selected item</source>
        <translation>下移所选项</translation>
    </message>
    <message>
        <source>Delete selected item</source>
        <translation>删除所选项</translation>
    </message>
    <message>
        <source>Read only: cannot be written to the device</source>
        <translation>只读：无法写入设备</translation>
    </message>
</context>
</TS>

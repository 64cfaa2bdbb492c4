<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Common</name>
    <message>
        <source>Append | Confirm</source>
        <translation>追加 | 确认</translation>
    </message>
    <message>
        <source>Command explanation</source>
        <translation>指令说明</translation>
    </message>
    <message>
        <source>Display command</source>
        <translation>显示指令</translation>
    </message>
    <message>
        <source>The data-editing rules the device holds are too long to be read whole. They are not shown and cannot be changed here.</source>
        <translation>设备保存的数据编辑规则过长，无法完整读取。此处不显示，也不能修改。</translation>
    </message>
    <message>
        <source>The command only supports up to 96 bytes!</source>
        <translation>指令最多只支持96个字节！</translation>
    </message>
    <message>
        <source>The rule ends inside an operation that is not whole: what is appended would be read as its missing part. Clear the rule first.</source>
        <translation>规则在一个不完整的操作中结束：追加的内容会被当作它缺少的部分读取。请先清除该规则。</translation>
    </message>
    <message>
        <source>Set the output format of Format ID %1 to:</source>
        <translation>将格式ID %1 的输出格式设置为：</translation>
    </message>
    <message>
        <source>Use the Code ID of %1;</source>
        <translation>使用 %1 的Code ID;</translation>
    </message>
    <message>
        <source>Barcode character %1 digits;</source>
        <translation>条码字符长度 %1 位;</translation>
    </message>
    <message>
        <source>Insert &quot;%2&quot; at position %1</source>
        <translation>在位置 %1 插入&quot;%2&quot;</translation>
    </message>
    <message>
        <source>Insert %2 identical &quot;%3&quot; at position %1</source>
        <translation>在位置 %1 插入 %2 个相同的&quot;%3&quot;</translation>
    </message>
    <message>
        <source>Insert &quot;%2&quot; before &quot;%1&quot;</source>
        <translation>在&quot;%1&quot;之前插入&quot;%2&quot;</translation>
    </message>
    <message>
        <source>Insert &quot;%2&quot; after &quot;%1&quot;</source>
        <translation>在&quot;%1&quot;之后插入&quot;%2&quot;</translation>
    </message>
    <message>
        <source>Insert %2 identical &quot;%3&quot; before &quot;%1&quot;</source>
        <translation>在&quot;%1&quot;之前插入 %2 个相同的&quot;%3&quot;</translation>
    </message>
    <message>
        <source>Insert %2 identical &quot;%3&quot; after &quot;%1&quot;</source>
        <translation>在&quot;%1&quot;之后插入 %2 个相同的&quot;%3&quot;</translation>
    </message>
    <message>
        <source>Insert &quot;%1&quot; at the end</source>
        <translation>在末尾插入&quot;%1&quot;</translation>
    </message>
    <message>
        <source>Insert %1 identical &quot;%2&quot; at the end</source>
        <translation>在末尾插入 %1 个相同的&quot;%2&quot;</translation>
    </message>
    <message>
        <source>Delete %2 characters before position %1</source>
        <translation>删除位置 %1 之前的 %2 个字符</translation>
    </message>
    <message>
        <source>Delete %2 characters after position %1</source>
        <translation>删除位置 %1 之后的 %2 个字符</translation>
    </message>
    <message>
        <source>Delete the content between position %1 and &quot;%2&quot;</source>
        <translation>删除位置 %1 与&quot;%2&quot;之间的内容</translation>
    </message>
    <message>
        <source>Delete the first %2 characters before &quot;%1&quot;</source>
        <translation>删除&quot;%1&quot;之前的前 %2 个字符</translation>
    </message>
    <message>
        <source>Delete the last %2 characters before &quot;%1&quot;</source>
        <translation>删除&quot;%1&quot;之前的后 %2 个字符</translation>
    </message>
    <message>
        <source>Delete the first %2 characters of the position after &quot;%1&quot;</source>
        <translation>删除&quot;%1&quot;之后位置的前 %2 个字符</translation>
    </message>
    <message>
        <source>Delete the last %2 characters of the position after &quot;%1&quot;</source>
        <translation>删除&quot;%1&quot;之后位置的后 %2 个字符</translation>
    </message>
    <message>
        <source>Delete the content from the position before &quot;%1&quot; to &quot;%2&quot;</source>
        <translation>删除从&quot;%1&quot;之前的位置到&quot;%2&quot;的内容</translation>
    </message>
    <message>
        <source>Delete the content between &quot;%1&quot; and &quot;%2&quot;</source>
        <translation>删除&quot;%1&quot;与&quot;%2&quot;之间的内容</translation>
    </message>
    <message>
        <source>Delete the first %1 characters from the end</source>
        <translation>从末尾删除前 %1 个字符</translation>
    </message>
    <message>
        <source>Replace &quot;%1&quot; with &quot;%2&quot;</source>
        <translation>将&quot;%1&quot;替换为&quot;%2&quot;</translation>
    </message>
    <message>
        <source>Output %2 bytes after position %1</source>
        <translation>输出位置 %1 之后的 %2 个字节</translation>
    </message>
    <message>
        <source>Output the last %2 bytes of the position before &quot;%1&quot;</source>
        <translation>输出&quot;%1&quot;之前位置的后 %2 个字节</translation>
    </message>
    <message>
        <source>Output the last %2 bytes of the position after &quot;%1&quot;</source>
        <translation>输出&quot;%1&quot;之后位置的后 %2 个字节</translation>
    </message>
    <message>
        <source>Output the content between position %1 and &quot;%2&quot;</source>
        <translation>输出位置 %1 与&quot;%2&quot;之间的内容</translation>
    </message>
    <message>
        <source>Output the content between the position before &quot;%1&quot; and &quot;%2&quot;</source>
        <translation>输出&quot;%1&quot;之前的位置与&quot;%2&quot;之间的内容</translation>
    </message>
    <message>
        <source>Output the content between &quot;%1&quot; and &quot;%2&quot;</source>
        <translation>输出&quot;%1&quot;与&quot;%2&quot;之间的内容</translation>
    </message>
    <message>
        <source>Only output barcode data that starts with &quot;%1&quot;</source>
        <translation>仅输出以&quot;%1&quot;开头的条码数据</translation>
    </message>
    <message>
        <source>Do not output barcode data starting with &quot;%1&quot;</source>
        <translation>不输出以&quot;%1&quot;开头的条码数据</translation>
    </message>
    <message>
        <source>Only output %1 with the following prefixes:</source>
        <translation>仅输出以下 %1 个前缀开头的</translation>
    </message>
    <message>
        <source>barcode data</source>
        <translation>条码数据</translation>
    </message>
    <message>
        <source>Move the cursor to the front</source>
        <translation>光标移到开头</translation>
    </message>
    <message>
        <source>Move the cursor to the end</source>
        <translation>光标移到末尾</translation>
    </message>
    <message>
        <source>Move the cursor backward %1 characters;</source>
        <translation>光标向后移动 %1 个字符;</translation>
    </message>
    <message>
        <source>Move the cursor forward %1 characters;</source>
        <translation>光标向前移动 %1 个字符;</translation>
    </message>
    <message>
        <source>The cursor searches backward for %1 character and moves to that %2;</source>
        <translation>光标向后查找字符 %1 并移到该 %2 处;</translation>
    </message>
    <message>
        <source>The cursor searches backward for &quot;%1&quot; character and moves to that &quot;%2&quot;;</source>
        <translation>光标向后查找字符&quot;%1&quot;并移到该&quot;%2&quot;处;</translation>
    </message>
    <message>
        <source>The cursor searches forward for the %1 character and moves to that %2;</source>
        <translation>光标向前查找字符 %1 并移到该 %2 处;</translation>
    </message>
    <message>
        <source>The cursor searches forward for the &quot;%1&quot; character and moves to that &quot;%2&quot;;</source>
        <translation>光标向前查找字符&quot;%1&quot;并移到该&quot;%2&quot;处;</translation>
    </message>
    <message>
        <source>The cursor searches forward for the %1 and moves to that %2;</source>
        <translation>光标向前查找 %1 并移到该 %2 处;</translation>
    </message>
    <message>
        <source>The cursor searches forward for the &quot;%1&quot; and moves to that &quot;%2&quot;;</source>
        <translation>光标向前查找&quot;%1&quot;并移到该&quot;%2&quot;处;</translation>
    </message>
    <message>
        <source>The cursor searches backwards for the %1 and moves to that %2;</source>
        <translation>光标向后查找 %1 并移到该 %2 处;</translation>
    </message>
    <message>
        <source>The cursor searches backwards for the &quot;%1&quot; and moves to that &quot;%2&quot;;</source>
        <translation>光标向后查找&quot;%1&quot;并移到该&quot;%2&quot;处;</translation>
    </message>
    <message>
        <source>Find the matching %1 character in forward direction and move the cursor to its right;</source>
        <translation>向前查找匹配的字符 %1 并将光标移到其右侧;</translation>
    </message>
    <message>
        <source>Find the matching &quot;%1&quot; character in forward direction and move the cursor to its right;</source>
        <translation>向前查找匹配的字符&quot;%1&quot;并将光标移到其右侧;</translation>
    </message>
    <message>
        <source>Find the matching %1 character in reverse direction and move the cursor to its position;</source>
        <translation>反向查找匹配的字符 %1 并将光标移到其位置;</translation>
    </message>
    <message>
        <source>Find the matching &quot;%1&quot; character in reverse direction and move the cursor to its position;</source>
        <translation>反向查找匹配的字符&quot;%1&quot;并将光标移到其位置;</translation>
    </message>
    <message>
        <source>Find the matching %1 in forward direction and move the cursor to its position;</source>
        <translation>向前查找匹配的 %1 并将光标移到其位置;</translation>
    </message>
    <message>
        <source>Find the matching &quot;%1&quot; in forward direction and move the cursor to its position;</source>
        <translation>向前查找匹配的&quot;%1&quot;并将光标移到其位置;</translation>
    </message>
    <message>
        <source>The reverse search and match %1 will place the cursor after it;</source>
        <translation>反向查找匹配 %1 并将光标置于其后;</translation>
    </message>
    <message>
        <source>The reverse search and match &quot;%1&quot; will place the cursor after it;</source>
        <translation>反向查找匹配&quot;%1&quot;并将光标置于其后;</translation>
    </message>
    <message>
        <source>Insert %1 identical %2 characters after the cursor;</source>
        <translation>在光标后插入 %1 个相同的字符 %2;</translation>
    </message>
    <message>
        <source>Insert %1 identical &quot;%2&quot; characters after the cursor;</source>
        <translation>在光标后插入 %1 个相同的字符&quot;%2&quot;;</translation>
    </message>
    <message>
        <source>Insert %1 after the cursor;</source>
        <translation>在光标后插入 %1;</translation>
    </message>
    <message>
        <source>Insert &quot;%1&quot; after the cursor;</source>
        <translation>在光标后插入&quot;%1&quot;;</translation>
    </message>
    <message>
        <source>Delete %1 characters after the cursor;</source>
        <translation>删除光标后的 %1 个字符;</translation>
    </message>
    <message>
        <source>Delete the first %1 characters before the cursor;</source>
        <translation>删除光标前的 %1 个字符;</translation>
    </message>
    <message>
        <source>Delete the characters between the cursor and the matching %1 character;</source>
        <translation>删除光标与匹配字符 %1 之间的字符;</translation>
    </message>
    <message>
        <source>Delete the characters between the cursor and the matching &quot;%1&quot; character;</source>
        <translation>删除光标与匹配字符&quot;%1&quot;之间的字符;</translation>
    </message>
    <message>
        <source>Delete the characters between the cursor and the matching %1;</source>
        <translation>删除光标与匹配的 %1 之间的字符;</translation>
    </message>
    <message>
        <source>Delete the characters between the cursor and the matching &quot;%1&quot;;</source>
        <translation>删除光标与匹配的&quot;%1&quot;之间的字符;</translation>
    </message>
    <message>
        <source>Replace %1 with %2;</source>
        <translation>将 %1 替换为 %2;</translation>
    </message>
    <message>
        <source>Replace &quot;%1&quot; with &quot;%2&quot;;</source>
        <translation>将&quot;%1&quot;替换为&quot;%2&quot;;</translation>
    </message>
    <message>
        <source>The last byte %1 has no partner;</source>
        <translation>最后一个字节 %1 没有配对;</translation>
    </message>
    <message>
        <source>The last byte &quot;%1&quot; has no partner;</source>
        <translation>最后一个字节&quot;%1&quot;没有配对;</translation>
    </message>
    <message>
        <source>The operation %1 is cut short: the rule ends inside it;</source>
        <translation>操作 %1 不完整：规则在其中结束;</translation>
    </message>
    <message>
        <source>Output the %1 bytes following the cursor;</source>
        <translation>输出光标后的 %1 个字节;</translation>
    </message>
    <message>
        <source>Output the content from the cursor to the matching %1 character;</source>
        <translation>输出从光标到匹配字符 %1 的内容;</translation>
    </message>
    <message>
        <source>Output the content from the cursor to the matching &quot;%1&quot; character;</source>
        <translation>输出从光标到匹配字符&quot;%1&quot;的内容;</translation>
    </message>
    <message>
        <source>Output the content from the cursor to the matching %1;</source>
        <translation>输出从光标到匹配的 %1 的内容;</translation>
    </message>
    <message>
        <source>Output the content from the cursor to the matching &quot;%1&quot;;</source>
        <translation>输出从光标到匹配的&quot;%1&quot;的内容;</translation>
    </message>
    <message>
        <source>Only output barcode data starting with the specified %1;</source>
        <translation>仅输出以指定的 %1 开头的条码数据;</translation>
    </message>
    <message>
        <source>Only output barcode data starting with the specified &quot;%1&quot;;</source>
        <translation>仅输出以指定的&quot;%1&quot;开头的条码数据;</translation>
    </message>
    <message>
        <source>Do not output barcode data starting with the specified %1;</source>
        <translation>不输出以指定的 %1 开头的条码数据;</translation>
    </message>
    <message>
        <source>Do not output barcode data starting with the specified &quot;%1&quot;;</source>
        <translation>不输出以指定的&quot;%1&quot;开头的条码数据;</translation>
    </message>
    <message>
        <source>Only output %1 barcode content that starts with %2;</source>
        <translation>仅输出以 %2 开头的 %1 种条码内容;</translation>
    </message>
    <message>
        <source>Only output %1 barcode content that starts with &quot;%2&quot;;</source>
        <translation>仅输出以&quot;%2&quot;开头的 %1 种条码内容;</translation>
    </message>
    <message>
        <source>Data Editing Rules</source>
        <translation>数据编辑规则</translation>
    </message>
    <message>
        <source>Cursor movement</source>
        <translation>光标移动</translation>
    </message>
    <message>
        <source>Number of moving characters</source>
        <translation>移动字符数</translation>
    </message>
    <message>
        <source>Search character(s)</source>
        <translation>查找字符</translation>
    </message>
    <message>
        <source>Search character(s) content</source>
        <translation>查找的字符内容</translation>
    </message>
    <message>
        <source>Insert character(s)</source>
        <translation>插入字符</translation>
    </message>
    <message>
        <source>Number of insert characters</source>
        <translation>插入字符数</translation>
    </message>
    <message>
        <source>Insert character(s) content</source>
        <translation>插入的字符内容</translation>
    </message>
    <message>
        <source>Delete character(s)</source>
        <translation>删除字符</translation>
    </message>
    <message>
        <source>Number of delete characters</source>
        <translation>删除字符数</translation>
    </message>
    <message>
        <source>Delete the content that needs to be matched</source>
        <translation>删除需匹配的内容</translation>
    </message>
    <message>
        <source>Replace character(s)</source>
        <translation>替换字符</translation>
    </message>
    <message>
        <source>Match and replace character(s) content</source>
        <translation>匹配并替换的字符内容</translation>
    </message>
    <message>
        <source>Replaced character(s) content</source>
        <translation>替换后的字符内容</translation>
    </message>
    <message>
        <source>Selected output</source>
        <translation>选择输出</translation>
    </message>
    <message>
        <source>Number of characters after cursor output</source>
        <translation>输出光标后的字符数</translation>
    </message>
    <message>
        <source>Output to matching characters(s) content</source>
        <translation>输出到匹配的字符内容</translation>
    </message>
    <message>
        <source>Specify the initial content</source>
        <translation>指定起始内容</translation>
    </message>
    <message>
        <source>Specify the first initial content</source>
        <translation>指定第一个起始内容</translation>
    </message>
    <message>
        <source>Specify the second initial content</source>
        <translation>指定第二个起始内容</translation>
    </message>
    <message>
        <source>Specify the third initial content</source>
        <translation>指定第三个起始内容</translation>
    </message>
    <message>
        <source>Specify the fourth initial content</source>
        <translation>指定第四个起始内容</translation>
    </message>
    <message>
        <source>Specify the fifth initial content</source>
        <translation>指定第五个起始内容</translation>
    </message>
    <message>
        <source>Specify the content starting with the sixth item</source>
        <translation>指定第六个起始内容</translation>
    </message>
    <message>
        <source>Specify the content starting with the seventh</source>
        <translation>指定第七个起始内容</translation>
    </message>
    <message>
        <source>Specify the content starting with the eighth</source>
        <translation>指定第八个起始内容</translation>
    </message>
    <message>
        <source>Specify the content starting with the ninth</source>
        <translation>指定第九个起始内容</translation>
    </message>
    <message>
        <source>Specify the starting position</source>
        <translation>指定起始位置</translation>
    </message>
    <message>
        <source>Specify the content of the starting position character(s)</source>
        <translation>指定起始位置的字符内容</translation>
    </message>
    <message>
        <source>Insert the same number of characters</source>
        <translation>插入相同字符的个数</translation>
    </message>
    <message>
        <source>Inserted character(s)</source>
        <translation>插入的字符</translation>
    </message>
    <message>
        <source>Number of characters deleted</source>
        <translation>删除的字符数</translation>
    </message>
    <message>
        <source>Specify the content of the ending position character(s)</source>
        <translation>指定结束位置的字符内容</translation>
    </message>
    <message>
        <source>output character count</source>
        <translation>输出字符数</translation>
    </message>
    <message>
        <source>Switch Format ID</source>
        <translation>切换格式ID</translation>
    </message>
    <message>
        <source>Code ID</source>
        <translation>Code ID</translation>
    </message>
    <message>
        <source>Barcode character digits</source>
        <translation>条码字符位数</translation>
    </message>
</context>
</TS>

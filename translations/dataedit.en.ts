<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Common</name>
    <message>
        <source>Append | Confirm</source>
        <translation>Append | Confirm</translation>
    </message>
    <message>
        <source>Command explanation</source>
        <translation>Command explanation</translation>
    </message>
    <message>
        <source>Display command</source>
        <translation>Display command</translation>
    </message>
    <message>
        <source>The data-editing rules the device holds are too long to be read whole. They are not shown and cannot be changed here.</source>
        <translation>The data-editing rules the device holds are too long to be read whole. They are not shown and cannot be changed here.</translation>
    </message>
    <message>
        <source>The command only supports up to 96 bytes!</source>
        <translation>The command only supports up to 96 bytes!</translation>
    </message>
    <message>
        <source>The rule ends inside an operation that is not whole: what is appended would be read as its missing part. Clear the rule first.</source>
        <translation>The rule ends inside an operation that is not whole: what is appended would be read as its missing part. Clear the rule first.</translation>
    </message>
    <message>
        <source>Set the output format of Format ID %1 to:</source>
        <translation>Set the output format of Format ID %1 to:</translation>
    </message>
    <message>
        <source>Use the Code ID of %1;</source>
        <translation>Use the Code ID of %1;</translation>
    </message>
    <message>
        <source>Barcode character %1 digits;</source>
        <translation>Barcode character %1 digits;</translation>
    </message>
    <message>
        <source>Insert &quot;%2&quot; at position %1</source>
        <translation>Insert &quot;%2&quot; at position %1</translation>
    </message>
    <message>
        <source>Insert %2 identical &quot;%3&quot; at position %1</source>
        <translation>Insert %2 identical &quot;%3&quot; at position %1</translation>
    </message>
    <message>
        <source>Insert &quot;%2&quot; before &quot;%1&quot;</source>
        <translation>Insert &quot;%2&quot; before &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Insert &quot;%2&quot; after &quot;%1&quot;</source>
        <translation>Insert &quot;%2&quot; after &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Insert %2 identical &quot;%3&quot; before &quot;%1&quot;</source>
        <translation>Insert %2 identical &quot;%3&quot; before &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Insert %2 identical &quot;%3&quot; after &quot;%1&quot;</source>
        <translation>Insert %2 identical &quot;%3&quot; after &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Insert &quot;%1&quot; at the end</source>
        <translation>Insert &quot;%1&quot; at the end</translation>
    </message>
    <message>
        <source>Insert %1 identical &quot;%2&quot; at the end</source>
        <translation>Insert %1 identical &quot;%2&quot; at the end</translation>
    </message>
    <message>
        <source>Delete %2 characters before position %1</source>
        <translation>Delete %2 characters before position %1</translation>
    </message>
    <message>
        <source>Delete %2 characters after position %1</source>
        <translation>Delete %2 characters after position %1</translation>
    </message>
    <message>
        <source>Delete the content between position %1 and &quot;%2&quot;</source>
        <translation>Delete the content between position %1 and &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Delete the first %2 characters before &quot;%1&quot;</source>
        <translation>Delete the first %2 characters before &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Delete the last %2 characters before &quot;%1&quot;</source>
        <translation>Delete the last %2 characters before &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Delete the first %2 characters of the position after &quot;%1&quot;</source>
        <translation>Delete the first %2 characters of the position after &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Delete the last %2 characters of the position after &quot;%1&quot;</source>
        <translation>Delete the last %2 characters of the position after &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Delete the content from the position before &quot;%1&quot; to &quot;%2&quot;</source>
        <translation>Delete the content from the position before &quot;%1&quot; to &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Delete the content between &quot;%1&quot; and &quot;%2&quot;</source>
        <translation>Delete the content between &quot;%1&quot; and &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Delete the first %1 characters from the end</source>
        <translation>Delete the first %1 characters from the end</translation>
    </message>
    <message>
        <source>Replace &quot;%1&quot; with &quot;%2&quot;</source>
        <translation>Replace &quot;%1&quot; with &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Output %2 bytes after position %1</source>
        <translation>Output %2 bytes after position %1</translation>
    </message>
    <message>
        <source>Output the last %2 bytes of the position before &quot;%1&quot;</source>
        <translation>Output the last %2 bytes of the position before &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Output the last %2 bytes of the position after &quot;%1&quot;</source>
        <translation>Output the last %2 bytes of the position after &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Output the content between position %1 and &quot;%2&quot;</source>
        <translation>Output the content between position %1 and &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Output the content between the position before &quot;%1&quot; and &quot;%2&quot;</source>
        <translation>Output the content between the position before &quot;%1&quot; and &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Output the content between &quot;%1&quot; and &quot;%2&quot;</source>
        <translation>Output the content between &quot;%1&quot; and &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Only output barcode data that starts with &quot;%1&quot;</source>
        <translation>Only output barcode data that starts with &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Do not output barcode data starting with &quot;%1&quot;</source>
        <translation>Do not output barcode data starting with &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Only output %1 with the following prefixes:</source>
        <translation>Only output %1 with the following prefixes:</translation>
    </message>
    <message>
        <source>barcode data</source>
        <translation>barcode data</translation>
    </message>
    <message>
        <source>Move the cursor to the front</source>
        <translation>Move the cursor to the front</translation>
    </message>
    <message>
        <source>Move the cursor to the end</source>
        <translation>Move the cursor to the end</translation>
    </message>
    <message>
        <source>Move the cursor backward %1 characters;</source>
        <translation>Move the cursor backward %1 characters;</translation>
    </message>
    <message>
        <source>Move the cursor forward %1 characters;</source>
        <translation>Move the cursor forward %1 characters;</translation>
    </message>
    <message>
        <source>The cursor searches backward for %1 character and moves to that %2;</source>
        <translation>The cursor searches backward for %1 character and moves to that %2;</translation>
    </message>
    <message>
        <source>The cursor searches backward for &quot;%1&quot; character and moves to that &quot;%2&quot;;</source>
        <translation>The cursor searches backward for &quot;%1&quot; character and moves to that &quot;%2&quot;;</translation>
    </message>
    <message>
        <source>The cursor searches forward for the %1 character and moves to that %2;</source>
        <translation>The cursor searches forward for the %1 character and moves to that %2;</translation>
    </message>
    <message>
        <source>The cursor searches forward for the &quot;%1&quot; character and moves to that &quot;%2&quot;;</source>
        <translation>The cursor searches forward for the &quot;%1&quot; character and moves to that &quot;%2&quot;;</translation>
    </message>
    <message>
        <source>The cursor searches forward for the %1 and moves to that %2;</source>
        <translation>The cursor searches forward for the %1 and moves to that %2;</translation>
    </message>
    <message>
        <source>The cursor searches forward for the &quot;%1&quot; and moves to that &quot;%2&quot;;</source>
        <translation>The cursor searches forward for the &quot;%1&quot; and moves to that &quot;%2&quot;;</translation>
    </message>
    <message>
        <source>The cursor searches backwards for the %1 and moves to that %2;</source>
        <translation>The cursor searches backwards for the %1 and moves to that %2;</translation>
    </message>
    <message>
        <source>The cursor searches backwards for the &quot;%1&quot; and moves to that &quot;%2&quot;;</source>
        <translation>The cursor searches backwards for the &quot;%1&quot; and moves to that &quot;%2&quot;;</translation>
    </message>
    <message>
        <source>Find the matching %1 character in forward direction and move the cursor to its right;</source>
        <translation>Find the matching %1 character in forward direction and move the cursor to its right;</translation>
    </message>
    <message>
        <source>Find the matching &quot;%1&quot; character in forward direction and move the cursor to its right;</source>
        <translation>Find the matching &quot;%1&quot; character in forward direction and move the cursor to its right;</translation>
    </message>
    <message>
        <source>Find the matching %1 character in reverse direction and move the cursor to its position;</source>
        <translation>Find the matching %1 character in reverse direction and move the cursor to its position;</translation>
    </message>
    <message>
        <source>Find the matching &quot;%1&quot; character in reverse direction and move the cursor to its position;</source>
        <translation>Find the matching &quot;%1&quot; character in reverse direction and move the cursor to its position;</translation>
    </message>
    <message>
        <source>Find the matching %1 in forward direction and move the cursor to its position;</source>
        <translation>Find the matching %1 in forward direction and move the cursor to its position;</translation>
    </message>
    <message>
        <source>Find the matching &quot;%1&quot; in forward direction and move the cursor to its position;</source>
        <translation>Find the matching &quot;%1&quot; in forward direction and move the cursor to its position;</translation>
    </message>
    <message>
        <source>The reverse search and match %1 will place the cursor after it;</source>
        <translation>The reverse search and match %1 will place the cursor after it;</translation>
    </message>
    <message>
        <source>The reverse search and match &quot;%1&quot; will place the cursor after it;</source>
        <translation>The reverse search and match &quot;%1&quot; will place the cursor after it;</translation>
    </message>
    <message>
        <source>Insert %1 identical %2 characters after the cursor;</source>
        <translation>Insert %1 identical %2 characters after the cursor;</translation>
    </message>
    <message>
        <source>Insert %1 identical &quot;%2&quot; characters after the cursor;</source>
        <translation>Insert %1 identical &quot;%2&quot; characters after the cursor;</translation>
    </message>
    <message>
        <source>Insert %1 after the cursor;</source>
        <translation>Insert %1 after the cursor;</translation>
    </message>
    <message>
        <source>Insert &quot;%1&quot; after the cursor;</source>
        <translation>Insert &quot;%1&quot; after the cursor;</translation>
    </message>
    <message>
        <source>Delete %1 characters after the cursor;</source>
        <translation>Delete %1 characters after the cursor;</translation>
    </message>
    <message>
        <source>Delete the first %1 characters before the cursor;</source>
        <translation>Delete the first %1 characters before the cursor;</translation>
    </message>
    <message>
        <source>Delete the characters between the cursor and the matching %1 character;</source>
        <translation>Delete the characters between the cursor and the matching %1 character;</translation>
    </message>
    <message>
        <source>Delete the characters between the cursor and the matching &quot;%1&quot; character;</source>
        <translation>Delete the characters between the cursor and the matching &quot;%1&quot; character;</translation>
    </message>
    <message>
        <source>Delete the characters between the cursor and the matching %1;</source>
        <translation>Delete the characters between the cursor and the matching %1;</translation>
    </message>
    <message>
        <source>Delete the characters between the cursor and the matching &quot;%1&quot;;</source>
        <translation>Delete the characters between the cursor and the matching &quot;%1&quot;;</translation>
    </message>
    <message>
        <source>Replace %1 with %2;</source>
        <translation>Replace %1 with %2;</translation>
    </message>
    <message>
        <source>Replace &quot;%1&quot; with &quot;%2&quot;;</source>
        <translation>Replace &quot;%1&quot; with &quot;%2&quot;;</translation>
    </message>
    <message>
        <source>The last byte %1 has no partner;</source>
        <translation>The last byte %1 has no partner;</translation>
    </message>
    <message>
        <source>The last byte &quot;%1&quot; has no partner;</source>
        <translation>The last byte &quot;%1&quot; has no partner;</translation>
    </message>
    <message>
        <source>The operation %1 is cut short: the rule ends inside it;</source>
        <translation>The operation %1 is cut short: the rule ends inside it;</translation>
    </message>
    <message>
        <source>Output the %1 bytes following the cursor;</source>
        <translation>Output the %1 bytes following the cursor;</translation>
    </message>
    <message>
        <source>Output the content from the cursor to the matching %1 character;</source>
        <translation>Output the content from the cursor to the matching %1 character;</translation>
    </message>
    <message>
        <source>Output the content from the cursor to the matching &quot;%1&quot; character;</source>
        <translation>Output the content from the cursor to the matching &quot;%1&quot; character;</translation>
    </message>
    <message>
        <source>Output the content from the cursor to the matching %1;</source>
        <translation>Output the content from the cursor to the matching %1;</translation>
    </message>
    <message>
        <source>Output the content from the cursor to the matching &quot;%1&quot;;</source>
        <translation>Output the content from the cursor to the matching &quot;%1&quot;;</translation>
    </message>
    <message>
        <source>Only output barcode data starting with the specified %1;</source>
        <translation>Only output barcode data starting with the specified %1;</translation>
    </message>
    <message>
        <source>Only output barcode data starting with the specified &quot;%1&quot;;</source>
        <translation>Only output barcode data starting with the specified &quot;%1&quot;;</translation>
    </message>
    <message>
        <source>Do not output barcode data starting with the specified %1;</source>
        <translation>Do not output barcode data starting with the specified %1;</translation>
    </message>
    <message>
        <source>Do not output barcode data starting with the specified &quot;%1&quot;;</source>
        <translation>Do not output barcode data starting with the specified &quot;%1&quot;;</translation>
    </message>
    <message>
        <source>Only output %1 barcode content that starts with %2;</source>
        <translation>Only output %1 barcode content that starts with %2;</translation>
    </message>
    <message>
        <source>Only output %1 barcode content that starts with &quot;%2&quot;;</source>
        <translation>Only output %1 barcode content that starts with &quot;%2&quot;;</translation>
    </message>
    <message>
        <source>Data Editing Rules</source>
        <translation>Data Editing Rules</translation>
    </message>
    <message>
        <source>Cursor movement</source>
        <translation>Cursor movement</translation>
    </message>
    <message>
        <source>Number of moving characters</source>
        <translation>Number of moving characters</translation>
    </message>
    <message>
        <source>Search character(s)</source>
        <translation>Search character(s)</translation>
    </message>
    <message>
        <source>Search character(s) content</source>
        <translation>Search character(s) content</translation>
    </message>
    <message>
        <source>Insert character(s)</source>
        <translation>Insert character(s)</translation>
    </message>
    <message>
        <source>Number of insert characters</source>
        <translation>Number of insert characters</translation>
    </message>
    <message>
        <source>Insert character(s) content</source>
        <translation>Insert character(s) content</translation>
    </message>
    <message>
        <source>Delete character(s)</source>
        <translation>Delete character(s)</translation>
    </message>
    <message>
        <source>Number of delete characters</source>
        <translation>Number of delete characters</translation>
    </message>
    <message>
        <source>Delete the content that needs to be matched</source>
        <translation>Delete the content that needs to be matched</translation>
    </message>
    <message>
        <source>Replace character(s)</source>
        <translation>Replace character(s)</translation>
    </message>
    <message>
        <source>Match and replace character(s) content</source>
        <translation>Match and replace character(s) content</translation>
    </message>
    <message>
        <source>Replaced character(s) content</source>
        <translation>Replaced character(s) content</translation>
    </message>
    <message>
        <source>Selected output</source>
        <translation>Selected output</translation>
    </message>
    <message>
        <source>Number of characters after cursor output</source>
        <translation>Number of characters after cursor output</translation>
    </message>
    <message>
        <source>Output to matching characters(s) content</source>
        <translation>Output to matching characters(s) content</translation>
    </message>
    <message>
        <source>Specify the initial content</source>
        <translation>Specify the initial content</translation>
    </message>
    <message>
        <source>Specify the first initial content</source>
        <translation>Specify the first initial content</translation>
    </message>
    <message>
        <source>Specify the second initial content</source>
        <translation>Specify the second initial content</translation>
    </message>
    <message>
        <source>Specify the third initial content</source>
        <translation>Specify the third initial content</translation>
    </message>
    <message>
        <source>Specify the fourth initial content</source>
        <translation>Specify the fourth initial content</translation>
    </message>
    <message>
        <source>Specify the fifth initial content</source>
        <translation>Specify the fifth initial content</translation>
    </message>
    <message>
        <source>Specify the content starting with the sixth item</source>
        <translation>Specify the content starting with the sixth item</translation>
    </message>
    <message>
        <source>Specify the content starting with the seventh</source>
        <translation>Specify the content starting with the seventh</translation>
    </message>
    <message>
        <source>Specify the content starting with the eighth</source>
        <translation>Specify the content starting with the eighth</translation>
    </message>
    <message>
        <source>Specify the content starting with the ninth</source>
        <translation>Specify the content starting with the ninth</translation>
    </message>
    <message>
        <source>Specify the starting position</source>
        <translation>Specify the starting position</translation>
    </message>
    <message>
        <source>Specify the content of the starting position character(s)</source>
        <translation>Specify the content of the starting position character(s)</translation>
    </message>
    <message>
        <source>Insert the same number of characters</source>
        <translation>Insert the same number of characters</translation>
    </message>
    <message>
        <source>Inserted character(s)</source>
        <translation>Inserted character(s)</translation>
    </message>
    <message>
        <source>Number of characters deleted</source>
        <translation>Number of characters deleted</translation>
    </message>
    <message>
        <source>Specify the content of the ending position character(s)</source>
        <translation>Specify the content of the ending position character(s)</translation>
    </message>
    <message>
        <source>output character count</source>
        <translation>output character count</translation>
    </message>
    <message>
        <source>Switch Format ID</source>
        <translation>Switch Format ID</translation>
    </message>
    <message>
        <source>Code ID</source>
        <translation>Code ID</translation>
    </message>
    <message>
        <source>Barcode character digits</source>
        <translation>Barcode character digits</translation>
    </message>
</context>
</TS>

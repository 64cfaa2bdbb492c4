<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<!-- The image window: capture, preview and saving of pictures. -->
<context>
    <name>Common</name>
    <message>
        <source>AUTO PHOTO</source>
        <translation>自动拍照</translation>
    </message>
    <message>
        <source>DECODE PHOTO</source>
        <translation>解码拍照</translation>
    </message>
    <message>
        <source>EXIT PREVIEW MODE</source>
        <translation>退出预览模式</translation>
    </message>
    <message>
        <source>PREVIEW MODE</source>
        <translation>预览模式</translation>
    </message>
    <message>
        <source>SAVE IMAGE</source>
        <translation>保存图像</translation>
    </message>
    <message>
        <source>Delete image</source>
        <translation>删除图像</translation>
    </message>
    <message>
        <source>Receiving image: %1%</source>
        <translation>正在接收图像：%1%</translation>
    </message>
    <message>
        <source>Image acquisition failed!</source>
        <translation>图像获取失败！</translation>
    </message>
    <message>
        <source>The scanner did not tell the picture size.</source>
        <translation>扫描器没有告知图像尺寸。</translation>
    </message>
    <message>
        <source>Do not turn off</source>
        <translation>请勿关闭</translation>
    </message>
    <message>
        <source>Please exit the preview mode first!</source>
        <translation>请先退出预览模式！</translation>
    </message>
    <message>
        <source>Do not close while fetching images!</source>
        <translation>获取图像时请勿关闭！</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>The file could not be written:</source>
        <translation>无法写入文件：</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Choose Directory</source>
        <translation>选择目录</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<!-- The image window: capture, preview and saving of pictures. -->
<context>
    <name>Common</name>
    <message>
        <source>AUTO PHOTO</source>
        <translation>АВТОСНИМОК</translation>
    </message>
    <message>
        <source>DECODE PHOTO</source>
        <translation>СНИМОК ДЕКОДИРОВАНИЯ</translation>
    </message>
    <message>
        <source>EXIT PREVIEW MODE</source>
        <translation>ВЫЙТИ ИЗ ПРЕДПРОСМОТРА</translation>
    </message>
    <message>
        <source>PREVIEW MODE</source>
        <translation>ПРЕДПРОСМОТР</translation>
    </message>
    <message>
        <source>SAVE IMAGE</source>
        <translation>СОХРАНИТЬ ИЗОБРАЖЕНИЕ</translation>
    </message>
    <message>
        <source>Delete image</source>
        <translation>Удалить изображение</translation>
    </message>
    <message>
        <source>Receiving image: %1%</source>
        <translation>Получение изображения: %1%</translation>
    </message>
    <message>
        <source>Image acquisition failed!</source>
        <translation>Не удалось получить изображение!</translation>
    </message>
    <message>
        <source>The scanner did not tell the picture size.</source>
        <translation>Сканер не сообщил размер изображения.</translation>
    </message>
    <message>
        <source>Do not turn off</source>
        <translation>Не закрывайте</translation>
    </message>
    <message>
        <source>Please exit the preview mode first!</source>
        <translation>Сначала выйдите из режима предпросмотра!</translation>
    </message>
    <message>
        <source>Do not close while fetching images!</source>
        <translation>Не закрывайте окно во время получения изображения!</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>Ошибка сохранения</translation>
    </message>
    <message>
        <source>The file could not be written:</source>
        <translation>Не удалось записать файл:</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Choose Directory</source>
        <translation>Выберите папку</translation>
    </message>
</context>
</TS>

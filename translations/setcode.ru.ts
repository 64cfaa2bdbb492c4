<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Common</name>
    <message>
        <source>Produce Configuration Code:</source>
        <translation>Создать код настройки:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Image file copied successfully!</source>
        <translation>Файл изображения скопирован!</translation>
    </message>
</context>
</TS>

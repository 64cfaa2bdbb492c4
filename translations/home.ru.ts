<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<!-- The home page: offline catalogue, history and product series. -->
<context>
    <name>Common</name>
    <message>
        <source>Delete from history</source>
        <translation>Удалить из истории</translation>
    </message>
    <message>
        <source>Serial number: %1</source>
        <translation>Серийный номер: %1</translation>
    </message>
    <message>
        <source>Port: %1</source>
        <translation>Порт: %1</translation>
    </message>
    <message>
        <source>OFFLINE CONFIGURATION</source>
        <translation>ОФЛАЙН-НАСТРОЙКА</translation>
    </message>
    <message>
        <source>Choose the category for the device you want to configure.</source>
        <translation>Выберите категорию устройства, которое хотите настроить.</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>НАЗАД</translation>
    </message>
    <message>
        <source>OFFLINE</source>
        <translation>ОФЛАЙН</translation>
    </message>
    <message>
        <source>UNKNOW</source>
        <translation>НЕИЗВЕСТНО</translation>
    </message>
    <message>
        <source>Handheld Scanners</source>
        <translation>Ручные сканеры</translation>
    </message>
    <message>
        <source>Presentation Scanners</source>
        <translation>Настольные сканеры</translation>
    </message>
    <message>
        <source>Wireless</source>
        <translation>Беспроводные</translation>
    </message>
</context>
</TS>

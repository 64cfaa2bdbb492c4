<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<!-- The page area, the detected-device list and the tab bar. -->
<context>
    <name>Common</name>
    <message>
        <source>FIRMWARE UPGRADE</source>
        <translation>ОБНОВЛЕНИЕ ПРОШИВКИ</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Update the firmware of the list devices.</source>
        <translation>Обновить прошивку устройств из списка.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Close %1</source>
        <translation>Закрыть %1</translation>
    </message>
    <message>
        <source>Device not found</source>
        <translation>Устройство не найдено</translation>
    </message>
    <message>
        <source>Device does not exist!</source>
        <translation>Устройство не существует!</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<!-- The firmware-upgrade window. -->
<context>
    <name>Common</name>
    <message>
        <source>FIRMWARE UPGRADE</source>
        <translation>ОБНОВЛЕНИЕ ПРОШИВКИ</translation>
    </message>
    <message>
        <source>LOAD FIRMWARE FILE</source>
        <translation>ЗАГРУЗИТЬ ФАЙЛ ПРОШИВКИ</translation>
    </message>
    <message>
        <source>Please choose a firmware file!</source>
        <translation>Выберите файл прошивки!</translation>
    </message>
    <message>
        <source>Firmware file</source>
        <translation>Файл прошивки</translation>
    </message>
    <message>
        <source>Upgrade progress</source>
        <translation>Ход обновления</translation>
    </message>
    <message>
        <source>Port Select</source>
        <translation>Выбор порта</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Имя устройства</translation>
    </message>
    <message>
        <source>EXIT</source>
        <translation>ВЫХОД</translation>
    </message>
    <message>
        <source>UPGRADE CANCLE</source>
        <translation>ОТМЕНИТЬ ОБНОВЛЕНИЕ</translation>
    </message>
    <message>
        <source>Choose Firmware</source>
        <translation>Выбор прошивки</translation>
    </message>
    <message>
        <source>Port opening failed!</source>
        <translation>Не удалось открыть порт!</translation>
    </message>
    <message>
        <source>This firmware upgrade is not supported!</source>
        <translation>Это обновление прошивки не поддерживается!</translation>
    </message>
    <message>
        <source>Failed to update the firmware of the module!</source>
        <translation>Не удалось обновить прошивку модуля!</translation>
    </message>
    <message>
        <source>Please do not restart or power off during the upgrade process!</source>
        <translation>Не перезапускайте и не выключайте устройство во время обновления!</translation>
    </message>
    <message>
        <source>Upgrade completed:Update successful!</source>
        <translation>Обновление завершено: успешно!</translation>
    </message>
    <message>
        <source>No equipment available</source>
        <translation>Нет доступных устройств</translation>
    </message>
    <message>
        <source>No devices available for upgrade!</source>
        <translation>Нет устройств для обновления!</translation>
    </message>
</context>
</TS>

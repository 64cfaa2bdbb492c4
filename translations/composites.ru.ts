<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Common</name>
    <message>
        <source>NOT DEFAULT PARAMETERS</source>
        <translation>ПАРАМЕТРЫ НЕ ПО УМОЛЧАНИЮ</translation>
    </message>
    <message>
        <source>MODIFIED PARAMETERS</source>
        <translation>ИЗМЕНЁННЫЕ ПАРАМЕТРЫ</translation>
    </message>
    <message>
        <source>TERMINAL</source>
        <translation>ТЕРМИНАЛ</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Current value</source>
        <translation>Текущее значение</translation>
    </message>
    <message>
        <source>Device Value</source>
        <translation>Значение устройства</translation>
    </message>
    <message>
        <source>Not read</source>
        <translation>Не прочитано</translation>
    </message>
    <message>
        <source>Default Value</source>
        <translation>Значение по умолчанию</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Команда</translation>
    </message>
    <message>
        <source>Discard change</source>
        <translation>Отменить изменение</translation>
    </message>
    <message>
        <source>Unkonw</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>ASCII visible characters</source>
        <translation>Видимые символы ASCII</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>[%1 bytes not shown]</source>
        <translation>[%1 байт не показано]</translation>
    </message>
    <message>
        <source>[The device is busy; the line was not sent]</source>
        <translation>[Устройство занято; строка не отправлена]</translation>
    </message>
    <message>
        <source>[The device is not open; the line was not sent]</source>
        <translation>[Устройство не открыто; строка не отправлена]</translation>
    </message>
    <message>
        <source>The file could not be saved!</source>
        <translation>Не удалось сохранить файл!</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Common</name>
    <message>
        <source>More</source>
        <translation>Ещё</translation>
    </message>
    <message>
        <source>Go to homepage</source>
        <translation>Перейти на главную</translation>
    </message>
    <message>
        <source>Software configuration</source>
        <translation>Настройки программы</translation>
    </message>
    <message>
        <source>Debug Tools</source>
        <translation>Инструменты отладки</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Версия:</translation>
    </message>
    <message>
        <source>Release Time:</source>
        <translation>Дата сборки:</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Language Selection</source>
        <translation>Выбор языка</translation>
    </message>
    <message>
        <source>Interface zoom</source>
        <translation>Масштаб интерфейса</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Уменьшить масштаб</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Увеличить масштаб</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The PDF file does not exist!</source>
        <translation>PDF-файл не найден!</translation>
    </message>
    <message>
        <source>Failed to save the configuration file!</source>
        <translation>Не удалось сохранить файл настроек!</translation>
    </message>
    <message>
        <source>HID Terminal</source>
        <translation>HID-терминал</translation>
    </message>
    <message>
        <source>Settings Manual</source>
        <translation>Справочник кодов настройки</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Common</name>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Confirm Close</source>
        <translation>Подтвердите закрытие</translation>
    </message>
    <message>
        <source>Are you sure you want to close the window?</source>
        <translation>Вы уверены, что хотите закрыть окно?</translation>
    </message>
    <message>
        <source>Warring</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>The application is already running!</source>
        <translation>Программа уже запущена!</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Главная</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Инструменты</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновление</translation>
    </message>
    <message>
        <source>HELP</source>
        <translation>СПРАВКА</translation>
    </message>
    <message>
        <source>DETECTED DEVICES</source>
        <translation>ОБНАРУЖЕННЫЕ УСТРОЙСТВА</translation>
    </message>
</context>
</TS>

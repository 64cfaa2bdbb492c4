<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Common</name>
    <message>
        <source>Enable</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Выключено</translation>
    </message>
    <message>
        <source>NULL</source>
        <translation>Пусто</translation>
    </message>
    <message>
        <source>Unknow</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>Elements to select</source>
        <translation>Элементы для выбора</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>[min0-max%1]</source>
        <translation>[мин. 0 - макс. %1]</translation>
    </message>
    <message>
        <source>Selected elements</source>
        <translation>Выбранные элементы</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>ЗАКРЫТЬ</translation>
    </message>
    <message>
        <source>SAVE CHANGES</source>
        <translation>СОХРАНИТЬ</translation>
    </message>
    <message>
        <source>Move up the selected item</source>
        <translation>Переместить выбранный элемент вверх</translation>
    </message>
    <message>
        <source>Move down the selected item</source>
        <translation>Переместить выбранный элемент вниз</translation>
    </message>
    <message>
        <source>Delete selected item</source>
        <translation>Удалить выбранный элемент</translation>
    </message>
    <message>
        <source>Read only: cannot be written to the device</source>
        <translation>Только чтение: нельзя записать в устройство</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Common</name>
    <message>
        <source>OCR template</source>
        <translation>Шаблон OCR</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Подтвердить</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Control Character Table</source>
        <translation>Таблица управляющих символов</translation>
    </message>
    <message>
        <source>ASCII</source>
        <translation>ASCII</translation>
    </message>
    <message>
        <source>Tabel 0</source>
        <translation>Таблица 0</translation>
    </message>
    <message>
        <source>Tabel 1</source>
        <translation>Таблица 1</translation>
    </message>
    <message>
        <source>Tabel 2</source>
        <translation>Таблица 2</translation>
    </message>
    <message>
        <source>Tabel 3</source>
        <translation>Таблица 3</translation>
    </message>
    <message>
        <source>Tabel 4</source>
        <translation>Таблица 4</translation>
    </message>
    <message>
        <source>Custom Key</source>
        <translation>Пользовательская клавиша</translation>
    </message>
    <message>
        <source>Date and Time Synchronization</source>
        <translation>Синхронизация даты и времени</translation>
    </message>
    <message>
        <source>OCR Enable/Disable</source>
        <translation>OCR вкл./выкл.</translation>
    </message>
    <message>
        <source>OCR type</source>
        <translation>Тип OCR</translation>
    </message>
    <message>
        <source>Passport machine-readable zone</source>
        <translation>Машиночитаемая зона паспорта</translation>
    </message>
    <message>
        <source>Identity card (three lines)</source>
        <translation>Удостоверение личности (три строки)</translation>
    </message>
    <message>
        <source>Free text line</source>
        <translation>Строка произвольного текста</translation>
    </message>
    <message>
        <source>Digits-only line</source>
        <translation>Строка только из цифр</translation>
    </message>
    <message>
        <source>Data type of the first row</source>
        <translation>Тип данных первой строки</translation>
    </message>
    <message>
        <source>Data Length of the first row</source>
        <translation>Длина данных первой строки</translation>
    </message>
    <message>
        <source>Data type of the second row</source>
        <translation>Тип данных второй строки</translation>
    </message>
    <message>
        <source>Data Length of the second row</source>
        <translation>Длина данных второй строки</translation>
    </message>
    <message>
        <source>Data type of the third row</source>
        <translation>Тип данных третьей строки</translation>
    </message>
    <message>
        <source>Data Length of the third row</source>
        <translation>Длина данных третьей строки</translation>
    </message>
    <message>
        <source>Data type of the fourth row</source>
        <translation>Тип данных четвёртой строки</translation>
    </message>
    <message>
        <source>Data Length of the fourth row</source>
        <translation>Длина данных четвёртой строки</translation>
    </message>
    <message>
        <source>Digits</source>
        <translation>Цифры</translation>
    </message>
    <message>
        <source>Upper-case letters</source>
        <translation>Прописные буквы</translation>
    </message>
    <message>
        <source>Letters and digits</source>
        <translation>Буквы и цифры</translation>
    </message>
    <message>
        <source>Any printable character</source>
        <translation>Любой печатный символ</translation>
    </message>
    <message>
        <source>Custom Key 1 Type</source>
        <translation>Тип пользовательской клавиши 1</translation>
    </message>
    <message>
        <source>Custom Key 1</source>
        <translation>Пользовательская клавиша 1</translation>
    </message>
    <message>
        <source>Custom Key 2 Type</source>
        <translation>Тип пользовательской клавиши 2</translation>
    </message>
    <message>
        <source>Custom Key 2</source>
        <translation>Пользовательская клавиша 2</translation>
    </message>
    <message>
        <source>Custom Key 3 Type</source>
        <translation>Тип пользовательской клавиши 3</translation>
    </message>
    <message>
        <source>Custom Key 3</source>
        <translation>Пользовательская клавиша 3</translation>
    </message>
    <message>
        <source>Custom Key 4 Type</source>
        <translation>Тип пользовательской клавиши 4</translation>
    </message>
    <message>
        <source>Custom Key 4</source>
        <translation>Пользовательская клавиша 4</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Keyboard key</source>
        <translation>Клавиша клавиатуры</translation>
    </message>
    <message>
        <source>Key with Shift</source>
        <translation>Клавиша с Shift</translation>
    </message>
    <message>
        <source>Key with Ctrl</source>
        <translation>Клавиша с Ctrl</translation>
    </message>
    <message>
        <source>Key with Alt</source>
        <translation>Клавиша с Alt</translation>
    </message>
    <message>
        <source>Not read: %1</source>
        <translation>Не прочитано: %1</translation>
    </message>
</context>
</TS>

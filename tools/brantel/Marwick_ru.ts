<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Common</name>
    <message>
        <source>Product ID</source>
        <translation>ID продукта</translation>
    </message>
    <message>
        <source>Vendor ID</source>
        <translation>ID производителя</translation>
    </message>
    <message>
        <source>Device Path</source>
        <translation>Путь устройства</translation>
    </message>
    <message>
        <source>Filter PID and VID</source>
        <translation>Фильтр по PID и VID</translation>
    </message>
    <message>
        <source>OPEN</source>
        <translation>ОТКРЫТЬ</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>ЗАКРЫТЬ</translation>
    </message>
    <message>
        <source>Data Receiving Area</source>
        <translation>Область приёма данных</translation>
    </message>
    <message>
        <source>Receive Data Conversion</source>
        <translation>Преобразовать принятые данные</translation>
    </message>
    <message>
        <source>Frames Received</source>
        <translation>Принято кадров</translation>
    </message>
    <message>
        <source>Clear Received Data</source>
        <translation>Очистить принятые данные</translation>
    </message>
    <message>
        <source>Data Transmission Area</source>
        <translation>Область передачи данных</translation>
    </message>
    <message>
        <source>Send Data Conversion</source>
        <translation>Преобразовать отправленные данные</translation>
    </message>
    <message>
        <source>Frames Sent</source>
        <translation>Отправлено кадров</translation>
    </message>
    <message>
        <source>Clear Sent Data</source>
        <translation>Очистить отправленные данные</translation>
    </message>
    <message>
        <source>Data Content</source>
        <translation>Содержимое данных</translation>
    </message>
    <message>
        <source>SEND</source>
        <translation>ОТПРАВИТЬ</translation>
    </message>
    <message>
        <source>Content HEX</source>
        <translation>Содержимое в HEX</translation>
    </message>
    <message>
        <source>Auto Sending Interval(ms)</source>
        <translation>Интервал автоотправки (мс)</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Custom (DEV)</source>
        <translation>Пользовательский (DEV)</translation>
    </message>
    <message>
        <source>Standard (POS)</source>
        <translation>Стандартный (POS)</translation>
    </message>
    <message>
        <source>HID device not selected!</source>
        <translation>HID-устройство не выбрано!</translation>
    </message>
    <message>
        <source>Failed to open HID device!</source>
        <translation>Не удалось открыть HID-устройство!</translation>
    </message>
    <message>
        <source>Please open the HID device first!</source>
        <translation>Сначала откройте HID-устройство!</translation>
    </message>
    <message>
        <source>Please enter the content to be sent!</source>
        <translation>Введите данные для отправки!</translation>
    </message>
    <message>
        <source>Invalid HEX content: %1</source>
        <translation>Недопустимое содержимое HEX: %1</translation>
    </message>
    <message>
        <source>The auto sending interval must be at least %1 ms!</source>
        <translation>Интервал автоотправки должен быть не меньше %1 мс!</translation>
    </message>
    <message>
        <source>Send failed!</source>
        <translation>Ошибка отправки!</translation>
    </message>
    <message>
        <source>Send Data: </source>
        <translation>Отправлено: </translation>
    </message>
    <message>
        <source>Receive Data: </source>
        <translation>Принято: </translation>
    </message>
    <message>
        <source>Convert Data: </source>
        <translation>Преобразовано: </translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Common</name>
    <message>
        <source>JSON file exception!</source>
        <translation>Ошибка файла JSON!</translation>
    </message>
    <message>
        <source>Unable to load generated barcode image</source>
        <translation>Не удалось загрузить созданное изображение штрихкода</translation>
    </message>
    <message>
        <source>Manual Trigger</source>
        <translation>Ручной курок</translation>
    </message>
    <message>
        <source>Continuous Scanning</source>
        <translation>Непрерывное сканирование</translation>
    </message>
    <message>
        <source>Auto-sense Scanning</source>
        <translation>Автоматическое обнаружение</translation>
    </message>
    <message>
        <source>Command Trigger</source>
        <translation>Запуск по команде</translation>
    </message>
    <message>
        <source>Low Sensitivity</source>
        <translation>Низкая чувствительность</translation>
    </message>
    <message>
        <source>Medium Sensitivity</source>
        <translation>Средняя чувствительность</translation>
    </message>
    <message>
        <source>High Sensitivity</source>
        <translation>Высокая чувствительность</translation>
    </message>
    <message>
        <source>Auto-sense with High Sensitivity</source>
        <translation>Автообнаружение, высокая чувствительность</translation>
    </message>
    <message>
        <source>Same Code Delay 500 ms</source>
        <translation>Задержка одинаковых кодов 500 мс</translation>
    </message>
    <message>
        <source>Same Code Delay 2 s</source>
        <translation>Задержка одинаковых кодов 2 с</translation>
    </message>
    <message>
        <source>Same Code Delay Off</source>
        <translation>Без задержки одинаковых кодов</translation>
    </message>
    <message>
        <source>Beeper On</source>
        <translation>Звук включён</translation>
    </message>
    <message>
        <source>Beeper Off</source>
        <translation>Звук выключен</translation>
    </message>
    <message>
        <source>Low Volume</source>
        <translation>Тихо</translation>
    </message>
    <message>
        <source>Medium Volume</source>
        <translation>Средняя громкость</translation>
    </message>
    <message>
        <source>High Volume</source>
        <translation>Громко</translation>
    </message>
    <message>
        <source>Low Pitch</source>
        <translation>Низкий тон</translation>
    </message>
    <message>
        <source>Middle Pitch</source>
        <translation>Средний тон</translation>
    </message>
    <message>
        <source>High Pitch</source>
        <translation>Высокий тон</translation>
    </message>
    <message>
        <source>Good Read LED On</source>
        <translation>Индикатор чтения включён</translation>
    </message>
    <message>
        <source>Good Read LED Off</source>
        <translation>Индикатор чтения выключен</translation>
    </message>
    <message>
        <source>USB HID Keyboard</source>
        <translation>USB HID-клавиатура</translation>
    </message>
    <message>
        <source>USB Virtual COM Port</source>
        <translation>Виртуальный COM-порт USB</translation>
    </message>
    <message>
        <source>USB HID POS</source>
        <translation>USB HID POS</translation>
    </message>
    <message>
        <source>US English Keyboard</source>
        <translation>Английская (США) раскладка</translation>
    </message>
    <message>
        <source>German Keyboard</source>
        <translation>Немецкая раскладка</translation>
    </message>
    <message>
        <source>French Keyboard</source>
        <translation>Французская раскладка</translation>
    </message>
    <message>
        <source>Russian Keyboard</source>
        <translation>Русская раскладка</translation>
    </message>
    <message>
        <source>9600 Baud</source>
        <translation>9600 бод</translation>
    </message>
    <message>
        <source>115200 Baud</source>
        <translation>115200 бод</translation>
    </message>
    <message>
        <source>CR LF Terminator</source>
        <translation>Окончание CR LF</translation>
    </message>
    <message>
        <source>No Terminator</source>
        <translation>Без окончания</translation>
    </message>
    <message>
        <source>No Case Change</source>
        <translation>Без изменения регистра</translation>
    </message>
    <message>
        <source>Upper Case</source>
        <translation>Заглавные буквы</translation>
    </message>
    <message>
        <source>Lower Case</source>
        <translation>Строчные буквы</translation>
    </message>
    <message>
        <source>Prefix ID:</source>
        <translation>Префикс ID:</translation>
    </message>
    <message>
        <source>Prefix Off</source>
        <translation>Без префикса</translation>
    </message>
    <message>
        <source>Enable Code 128</source>
        <translation>Включить Code 128</translation>
    </message>
    <message>
        <source>Disable Code 128</source>
        <translation>Выключить Code 128</translation>
    </message>
    <message>
        <source>Enable EAN-13</source>
        <translation>Включить EAN-13</translation>
    </message>
    <message>
        <source>Disable EAN-13</source>
        <translation>Выключить EAN-13</translation>
    </message>
    <message>
        <source>Send EAN-13 Check Digit</source>
        <translation>Передавать контрольную цифру EAN-13</translation>
    </message>
    <message>
        <source>Enable QR Code</source>
        <translation>Включить QR-код</translation>
    </message>
    <message>
        <source>Disable QR Code</source>
        <translation>Выключить QR-код</translation>
    </message>
    <message>
        <source>Read Inverse QR Codes</source>
        <translation>Читать инверсные QR-коды</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Ручной режим</translation>
    </message>
    <message>
        <source>Continuous Mode</source>
        <translation>Непрерывный режим</translation>
    </message>
    <message>
        <source>Presentation Mode</source>
        <translation>Режим презентации</translation>
    </message>
    <message>
        <source>Read Timeout 5 s</source>
        <translation>Тайм-аут чтения 5 с</translation>
    </message>
    <message>
        <source>Read Timeout 10 s</source>
        <translation>Тайм-аут чтения 10 с</translation>
    </message>
    <message>
        <source>Aiming Off</source>
        <translation>Прицел выключен</translation>
    </message>
    <message>
        <source>Aiming When Reading</source>
        <translation>Прицел при чтении</translation>
    </message>
    <message>
        <source>Aiming Always On</source>
        <translation>Прицел всегда включён</translation>
    </message>
    <message>
        <source>Turkish Q Keyboard</source>
        <translation>Турецкая раскладка Q</translation>
    </message>
    <message>
        <source>CR Suffix</source>
        <translation>Суффикс CR</translation>
    </message>
    <message>
        <source>Tab Suffix</source>
        <translation>Суффикс Tab</translation>
    </message>
    <message>
        <source>No Suffix</source>
        <translation>Без суффикса</translation>
    </message>
    <message>
        <source>Add Code ID</source>
        <translation>Добавлять идентификатор кода</translation>
    </message>
    <message>
        <source>No Code ID</source>
        <translation>Без идентификатора кода</translation>
    </message>
    <message>
        <source>Enable Code 39</source>
        <translation>Включить Code 39</translation>
    </message>
    <message>
        <source>Disable Code 39</source>
        <translation>Выключить Code 39</translation>
    </message>
    <message>
        <source>Code 39 Full ASCII On</source>
        <translation>Полный ASCII для Code 39</translation>
    </message>
    <message>
        <source>Enable Data Matrix</source>
        <translation>Включить Data Matrix</translation>
    </message>
    <message>
        <source>Disable Data Matrix</source>
        <translation>Выключить Data Matrix</translation>
    </message>
    <message>
        <source>Read Mirrored Data Matrix</source>
        <translation>Читать зеркальные Data Matrix</translation>
    </message>
    <message>
        <source>Automatic Channel</source>
        <translation>Автоматический канал</translation>
    </message>
    <message>
        <source>Channel 1</source>
        <translation>Канал 1</translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation>Канал 2</translation>
    </message>
    <message>
        <source>Channel 3</source>
        <translation>Канал 3</translation>
    </message>
    <message>
        <source>Channel 4</source>
        <translation>Канал 4</translation>
    </message>
    <message>
        <source>Low Power</source>
        <translation>Низкая мощность</translation>
    </message>
    <message>
        <source>Medium Power</source>
        <translation>Средняя мощность</translation>
    </message>
    <message>
        <source>High Power</source>
        <translation>Высокая мощность</translation>
    </message>
    <message>
        <source>Buffering On</source>
        <translation>Буферизация включена</translation>
    </message>
    <message>
        <source>Buffering Off</source>
        <translation>Буферизация выключена</translation>
    </message>
    <message>
        <source>No Upload Delay</source>
        <translation>Без задержки передачи</translation>
    </message>
    <message>
        <source>Upload Delay 100 ms</source>
        <translation>Задержка передачи 100 мс</translation>
    </message>
    <message>
        <source>Power Off After 30 min</source>
        <translation>Выключение через 30 мин</translation>
    </message>
    <message>
        <source>Power Off After 2 h</source>
        <translation>Выключение через 2 ч</translation>
    </message>
    <message>
        <source>Never Power Off</source>
        <translation>Не выключаться</translation>
    </message>
    <message>
        <source>Low Battery Alert On</source>
        <translation>Сигнал разряда включён</translation>
    </message>
    <message>
        <source>Low Battery Alert Off</source>
        <translation>Сигнал разряда выключен</translation>
    </message>
    <message>
        <source>Batch Off</source>
        <translation>Пакетный режим выключен</translation>
    </message>
    <message>
        <source>Store When Out of Range</source>
        <translation>Хранить вне зоны связи</translation>
    </message>
    <message>
        <source>Always Store</source>
        <translation>Всегда хранить</translation>
    </message>
</context>
</TS>

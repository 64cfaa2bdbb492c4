<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Common</name>
    <message>
        <source>Produce Configuration Code:</source>
        <translation>Создать код настройки:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Image file copied successfully!</source>
        <translation>Файл изображения скопирован!</translation>
    </message>
    <message>
        <source>The minimum &quot;%1&quot; (%2) is greater than the maximum &quot;%3&quot; (%4).</source>
        <translation>Минимум «%1» (%2) больше максимума «%3» (%4).</translation>
    </message>
    <message>
        <source>Correct the values to make the setting code.</source>
        <translation>Исправьте значения, чтобы создать код настройки.</translation>
    </message>
    <message>
        <source>These custom keys are not in the setting code, as the keys the device holds were not read (one code sets all four keys):</source>
        <translation>Этих пользовательских клавиш нет в коде настройки, так как клавиши устройства не прочитаны (один код задаёт все четыре клавиши):</translation>
    </message>
</context>
</TS>

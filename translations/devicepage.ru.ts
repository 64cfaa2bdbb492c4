<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Common</name>
    <message>
        <source>ONLINE</source>
        <translation>В СЕТИ</translation>
    </message>
    <message>
        <source>UNLINK</source>
        <translation>ОТКЛЮЧЕНО</translation>
    </message>
    <message>
        <source>NOT RESPONDING</source>
        <translation>НЕ ОТВЕЧАЕТ</translation>
    </message>
    <message>
        <source>Open or close the current port</source>
        <translation>Открыть или закрыть текущий порт</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>Обновление прошивки</translation>
    </message>
    <message>
        <source>View Image</source>
        <translation>Просмотр изображения</translation>
    </message>
    <message>
        <source>Device failed to open</source>
        <translation>Не удалось открыть устройство</translation>
    </message>
    <message>
        <source>The device port is occupied or does not exist!</source>
        <translation>Порт устройства занят или не существует!</translation>
    </message>
    <message>
        <source>Unknown device type!</source>
        <translation>Неизвестный тип устройства!</translation>
    </message>
    <message>
        <source>PARAMTERS</source>
        <translation>ПАРАМЕТРЫ</translation>
    </message>
    <message>
        <source>Search parameter...</source>
        <translation>Поиск параметра...</translation>
    </message>
    <message>
        <source>Search parameters</source>
        <translation>Поиск параметров</translation>
    </message>
    <message>
        <source>CONFIGURATION</source>
        <translation>КОНФИГУРАЦИЯ</translation>
    </message>
    <message>
        <source>RESET</source>
        <translation>СБРОС</translation>
    </message>
    <message>
        <source>COMPLETE</source>
        <translation>ГОТОВО</translation>
    </message>
    <message>
        <source>Reset the items with modified on the current interface!</source>
        <translation>Сбросить изменённые параметры на текущей странице!</translation>
    </message>
    <message>
        <source>Load Local Configuration File</source>
        <translation>Загрузить локальный файл конфигурации</translation>
    </message>
    <message>
        <source>Save Configuration To Local File</source>
        <translation>Сохранить конфигурацию в локальный файл</translation>
    </message>
    <message>
        <source>Confirm modification completed!</source>
        <translation>Подтвердить завершение изменений!</translation>
    </message>
    <message>
        <source>Modify Configuration To Take Effect</source>
        <translation>Применить изменённую конфигурацию</translation>
    </message>
    <message>
        <source>CONFIRM</source>
        <translation>ПОДТВЕРЖДЕНИЕ</translation>
    </message>
    <message>
        <source>To generate the setting code, you must first restore the parameters that have been modified in the software!</source>
        <translation>Чтобы создать код настройки, сначала верните параметры, изменённые в программе!</translation>
    </message>
    <message>
        <source>Save configuration to local</source>
        <translation>Сохранение конфигурации</translation>
    </message>
    <message>
        <source>Storage exception.</source>
        <translation>Ошибка сохранения.</translation>
    </message>
    <message>
        <source>Load local file configuration</source>
        <translation>Загрузка конфигурации из файла</translation>
    </message>
    <message>
        <source>Do you want to replace the modified configuration directly?</source>
        <translation>Заменить изменённую конфигурацию?</translation>
    </message>
    <message>
        <source>File format error.</source>
        <translation>Неверный формат файла.</translation>
    </message>
    <message>
        <source>The file holds the device's values.</source>
        <translation>Файл содержит значения устройства.</translation>
    </message>
    <message>
        <source>Changed values not yet written to the device are not in it: %1</source>
        <translation>Изменённые значения, ещё не записанные в устройство, в него не вошли: %1</translation>
    </message>
    <message>
        <source>The file holds the default values.</source>
        <translation>Файл содержит значения по умолчанию.</translation>
    </message>
    <message>
        <source>Changed values are not in it: %1</source>
        <translation>Изменённые значения в него не вошли: %1</translation>
    </message>
    <message>
        <source>Parameters the device did not report are not in it: %1</source>
        <translation>Параметры, о которых устройство не сообщило, в него не вошли: %1</translation>
    </message>
    <message>
        <source>The device has reported none of its values, so no file was saved. Read the device configuration first.</source>
        <translation>Устройство не сообщило ни одного своего значения, поэтому файл не сохранён. Сначала прочитайте конфигурацию устройства.</translation>
    </message>
    <message>
        <source>Read device configuration</source>
        <translation>Чтение конфигурации устройства</translation>
    </message>
    <message>
        <source>The device did not enter programming mode, so its configuration was not read.</source>
        <translation>Устройство не вошло в режим программирования, поэтому его конфигурация не прочитана.</translation>
    </message>
    <message>
        <source>%1 parameters were not read and hold no device value:</source>
        <translation>Не прочитано параметров: %1, у них нет значения устройства:</translation>
    </message>
    <message>
        <source>Read the device configuration again?</source>
        <translation>Прочитать конфигурацию устройства ещё раз?</translation>
    </message>
    <message>
        <source>The file is too large to load (at most %1 MiB).</source>
        <translation>Файл слишком велик для загрузки (не более %1 МиБ).</translation>
    </message>
    <message>
        <source>The data-editing rule built on the page and not yet confirmed with COMPLETE could not be kept: the device's rules were read again and cannot be shown.</source>
        <translation>Правило редактирования данных, созданное на странице и ещё не подтверждённое кнопкой COMPLETE, не удалось сохранить: правила устройства были прочитаны заново и не могут быть показаны.</translation>
    </message>
</context>
<context>
    <name>yvProductScanWidget_DeviceMidConfigs</name>
    <message>
        <source>Save Configuration</source>
        <translation>Сохранить конфигурацию</translation>
    </message>
    <message>
        <source>Load Configuration</source>
        <translation>Загрузить конфигурацию</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<!-- Texts of the device link: results of firmware upgrades. -->
<context>
    <name>Common</name>
    <message>
        <source>Upgrade failed:Unknown command!</source>
        <translation>Сбой обновления: неизвестная команда!</translation>
    </message>
    <message>
        <source>Upgrade failed:Invalid data frame!</source>
        <translation>Сбой обновления: недопустимый кадр данных!</translation>
    </message>
    <message>
        <source>Upgrade failed:The target partition is invalid!</source>
        <translation>Сбой обновления: недопустимый целевой раздел!</translation>
    </message>
    <message>
        <source>Upgrade failed:File data download exception!</source>
        <translation>Сбой обновления: ошибка загрузки данных файла!</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware data verification exception!</source>
        <translation>Сбой обновления: ошибка проверки данных прошивки!</translation>
    </message>
    <message>
        <source>Upgrade failed:illegal firmware!</source>
        <translation>Сбой обновления: недопустимая прошивка!</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware data exception!</source>
        <translation>Сбой обновления: ошибка данных прошивки!</translation>
    </message>
    <message>
        <source>Upgrade failed:Abnormal firmware data size!</source>
        <translation>Сбой обновления: неверный размер данных прошивки!</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware size exceeds partition limit!</source>
        <translation>Сбой обновления: размер прошивки превышает размер раздела!</translation>
    </message>
    <message>
        <source>Upgrade failed:Abnormal firmware version number!</source>
        <translation>Сбой обновления: неверный номер версии прошивки!</translation>
    </message>
    <message>
        <source>Upgrade failed:Abnormal firmware starting address!</source>
        <translation>Сбой обновления: неверный начальный адрес прошивки!</translation>
    </message>
    <message>
        <source>Upgrade failed:Manually cancel!</source>
        <translation>Сбой обновления: отменено вручную!</translation>
    </message>
    <message>
        <source>The device failed to enter IAP mode!</source>
        <translation>Устройству не удалось перейти в режим IAP!</translation>
    </message>
    <message>
        <source>Upgrade failed:Timeout!</source>
        <translation>Сбой обновления: превышено время ожидания!</translation>
    </message>
    <message>
        <source>Firmware file exception!</source>
        <translation>Ошибка файла прошивки!</translation>
    </message>
    <message>
        <source>Failed to send file name information!</source>
        <translation>Не удалось отправить имя файла!</translation>
    </message>
    <message>
        <source>Failed to send firmware data!</source>
        <translation>Не удалось отправить данные прошивки!</translation>
    </message>
    <message>
        <source>The waiting for the result timed out!</source>
        <translation>Истекло время ожидания результата!</translation>
    </message>
    <message>
        <source>Upgrade failed:Write failed!</source>
        <translation>Сбой обновления: ошибка записи!</translation>
    </message>
    <message>
        <source>xmodem transmission error!</source>
        <translation>Ошибка передачи XMODEM!</translation>
    </message>
    <message>
        <source>Data retrieval timed out!</source>
        <translation>Истекло время получения данных!</translation>
    </message>
    <message>
        <source>Upgrade failed:Abnormal device model!</source>
        <translation>Сбой обновления: неверная модель устройства!</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware update successful, with abnormal errors!</source>
        <translation>Сбой обновления: прошивка обновлена, но с ошибками!</translation>
    </message>
    <message>
        <source>Upgrade failed:Waiting for receipt timeout!</source>
        <translation>Сбой обновления: истекло время ожидания ответа!</translation>
    </message>
    <message>
        <source>Upgrade failed:timeout!</source>
        <translation>Сбой обновления: превышено время ожидания!</translation>
    </message>
    <message>
        <source>Upgrade failed:The device was disconnected!</source>
        <translation>Сбой обновления: устройство отключено!</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware save exception!</source>
        <translation>Сбой обновления: ошибка сохранения прошивки!</translation>
    </message>
    <message>
        <source>Upgrade failed:Memory request failed!</source>
        <translation>Сбой обновления: не удалось выделить память!</translation>
    </message>
    <message>
        <source>Upgrade failed:Failed to save factory configuration!</source>
        <translation>Сбой обновления: не удалось сохранить заводскую конфигурацию!</translation>
    </message>
    <message>
        <source>Upgrade failed:Failed to save user default configuration!</source>
        <translation>Сбой обновления: не удалось сохранить пользовательскую конфигурацию по умолчанию!</translation>
    </message>
    <message>
        <source>Upgrade failed:Failed to save user's current configuration!</source>
        <translation>Сбой обновления: не удалось сохранить текущую конфигурацию пользователя!</translation>
    </message>
    <message>
        <source>Upgrade failed:Updating firmware is the same as updating device firmware!</source>
        <translation>Сбой обновления: прошивка совпадает с прошивкой устройства!</translation>
    </message>
    <message>
        <source>Upgrade failed:Unknown error!</source>
        <translation>Сбой обновления: неизвестная ошибка!</translation>
    </message>
    <message>
        <source>Upgrade completed:Update successful!!</source>
        <translation>Обновление завершено: успешно!</translation>
    </message>
    <message>
        <source>Upgrade failed:File opening failed!</source>
        <translation>Сбой обновления: не удалось открыть файл!</translation>
    </message>
    <message>
        <source>Upgrade failed:Unknown communication port!</source>
        <translation>Сбой обновления: неизвестный порт связи!</translation>
    </message>
    <message>
        <source>Upgrade completed:Manually cancel!</source>
        <translation>Обновление завершено: отменено вручную!</translation>
    </message>
</context>
</TS>

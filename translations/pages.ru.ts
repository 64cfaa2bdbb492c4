<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Common</name>
    <message>
        <source>loading</source>
        <translation>Загрузка</translation>
    </message>
    <message>
        <source>These entries of the file were not loaded:</source>
        <translation>Эти записи файла не были загружены:</translation>
    </message>
    <message>
        <source>not a configuration entry</source>
        <translation>не запись конфигурации</translation>
    </message>
    <message>
        <source>unknown item</source>
        <translation>неизвестный параметр</translation>
    </message>
    <message>
        <source>kind or command of another item</source>
        <translation>тип или команда другого параметра</translation>
    </message>
    <message>
        <source>not a valid value</source>
        <translation>недопустимое значение</translation>
    </message>
    <message>
        <source>out of range</source>
        <translation>вне диапазона</translation>
    </message>
    <message>
        <source>not in the list</source>
        <translation>нет в списке</translation>
    </message>
    <message>
        <source>too long</source>
        <translation>слишком длинное значение</translation>
    </message>
    <message>
        <source>given again later in the file</source>
        <translation>повторяется в файле ниже</translation>
    </message>
    <message>
        <source>kept: it identifies this unit</source>
        <translation>сохранено: значение определяет это устройство</translation>
    </message>
    <message>
        <source>kept: it cannot be written to this device</source>
        <translation>сохранено: это значение нельзя записать в устройство</translation>
    </message>
    <message>
        <source>Reload device configuration!</source>
        <translation>Настройки устройства будут прочитаны заново!</translation>
    </message>
    <message>
        <source>WRITE MODIFIED PARAMETES</source>
        <translation>ЗАПИСАТЬ ИЗМЕНЁННЫЕ ПАРАМЕТРЫ</translation>
    </message>
    <message>
        <source>RESTORE FACTORY CONFIGURATION</source>
        <translation>ВОССТАНОВИТЬ ЗАВОДСКИЕ НАСТРОЙКИ</translation>
    </message>
    <message>
        <source>SAVE DEFAULT CONFIGURATION</source>
        <translation>СОХРАНИТЬ КАК НАСТРОЙКИ ПО УМОЛЧАНИЮ</translation>
    </message>
    <message>
        <source>RESTORE DEFAULT CONFIGURATION</source>
        <translation>ВОССТАНОВИТЬ НАСТРОЙКИ ПО УМОЛЧАНИЮ</translation>
    </message>
    <message>
        <source>Write device configuration</source>
        <translation>Запись настроек устройства</translation>
    </message>
    <message>
        <source>Parameter settings have not been modified, no write operation is required.</source>
        <translation>Параметры не изменены, запись не требуется.</translation>
    </message>
    <message>
        <source>Successfully written device configuration.</source>
        <translation>Настройки устройства успешно записаны.</translation>
    </message>
    <message>
        <source>The device configuration has been successfully written. Closing the software or the device page will take effect.</source>
        <translation>Настройки устройства успешно записаны. Они вступят в силу после закрытия программы или страницы устройства.</translation>
    </message>
    <message>
        <source>These parameters were not written to the device and remain modified:</source>
        <translation>Эти параметры не записаны в устройство и остаются изменёнными:</translation>
    </message>
    <message>
        <source>These parameters were changed while the write ran: the device holds the value written, and the change remains modified:</source>
        <translation>Эти параметры изменены во время записи: устройство хранит записанное значение, а параметры остаются изменёнными:</translation>
    </message>
    <message>
        <source>These parameters were not written to the device, which keeps its own value for them; no change of them remains:</source>
        <translation>Эти параметры не записаны в устройство, которое хранит для них своё значение; их изменений не осталось:</translation>
    </message>
    <message>
        <source>These parameters were written to the device:</source>
        <translation>Эти параметры записаны в устройство:</translation>
    </message>
    <message>
        <source>These parameters were sent without an answer; what the device holds for them is not known until it is read again:</source>
        <translation>Эти параметры отправлены без ответа; что хранит для них устройство, неизвестно, пока его не прочитать снова:</translation>
    </message>
    <message>
        <source>The device took part of its value before it refused the rest; what it holds is not known until it is read again.</source>
        <translation>Устройство приняло часть значения, прежде чем отклонить остальное; что оно хранит, неизвестно, пока его не прочитать снова.</translation>
    </message>
    <message>
        <source>A configuration file is still being loaded. Write once the load has finished.</source>
        <translation>Файл конфигурации ещё загружается. Выполните запись после окончания загрузки.</translation>
    </message>
    <message>
        <source>The written parameters take effect after closing the software or the device page.</source>
        <translation>Записанные параметры вступят в силу после закрытия программы или страницы устройства.</translation>
    </message>
    <message>
        <source>Writing device configuration timeout.</source>
        <translation>Время ожидания записи настроек устройства истекло.</translation>
    </message>
    <message>
        <source>Confirm Restore Factory Configuration</source>
        <translation>Подтверждение восстановления заводских настроек</translation>
    </message>
    <message>
        <source>Are you sure you want to restore factory configuration?</source>
        <translation>Вы действительно хотите восстановить заводские настройки?</translation>
    </message>
    <message>
        <source>Confirm Save Default Configuration</source>
        <translation>Подтверждение сохранения настроек по умолчанию</translation>
    </message>
    <message>
        <source>Are you sure you want to save current configuration as default?</source>
        <translation>Вы действительно хотите сохранить текущие настройки как настройки по умолчанию?</translation>
    </message>
    <message>
        <source>Confirm Restore Default Configuration</source>
        <translation>Подтверждение восстановления настроек по умолчанию</translation>
    </message>
    <message>
        <source>Are you sure you want to restore default configuration?</source>
        <translation>Вы действительно хотите восстановить настройки по умолчанию?</translation>
    </message>
    <message>
        <source>Factory configuration restoration has been successfully written! Reload device configuration!</source>
        <translation>Восстановление заводских настроек успешно записано! Настройки устройства будут прочитаны заново!</translation>
    </message>
    <message>
        <source>Factory configuration restoration has been successfully written! The effect will take effect either by disconnecting the configuration page or by disconnecting the device connection!</source>
        <translation>Восстановление заводских настроек успешно записано! Оно вступит в силу после закрытия страницы настроек или отключения устройства!</translation>
    </message>
    <message>
        <source>Failed to write restory factory configuration!</source>
        <translation>Не удалось записать восстановление заводских настроек!</translation>
    </message>
    <message>
        <source>User default configuration has been saved and written successfully!</source>
        <translation>Пользовательские настройки по умолчанию успешно сохранены!</translation>
    </message>
    <message>
        <source>User default configuration has been saved and written successfully! The configuration will take effect either by disconnecting the configuration page or by disconnecting the device connection!</source>
        <translation>Пользовательские настройки по умолчанию успешно сохранены! Они вступят в силу после закрытия страницы настроек или отключения устройства!</translation>
    </message>
    <message>
        <source>Failed to write save default configuration!</source>
        <translation>Не удалось сохранить настройки по умолчанию!</translation>
    </message>
    <message>
        <source>User default configuration has been successfully written back! Reload device configuration!</source>
        <translation>Пользовательские настройки по умолчанию успешно восстановлены! Настройки устройства будут прочитаны заново!</translation>
    </message>
    <message>
        <source>User default configuration has been successfully written back! The effect will take effect either by disconnecting the configuration page or by disconnecting the device connection!</source>
        <translation>Пользовательские настройки по умолчанию успешно восстановлены! Они вступят в силу после закрытия страницы настроек или отключения устройства!</translation>
    </message>
    <message>
        <source>Failed to write restory default configuration!</source>
        <translation>Не удалось восстановить настройки по умолчанию!</translation>
    </message>
    <message>
        <source>Nothing was written to the device.</source>
        <translation>В устройство ничего не записано.</translation>
    </message>
    <message>
        <source>The device refused this parameter and the write stopped:</source>
        <translation>Устройство отклонило этот параметр, запись остановлена:</translation>
    </message>
    <message>
        <source>The device was disconnected and the write was interrupted.</source>
        <translation>Устройство отключено, запись прервана.</translation>
    </message>
    <message>
        <source>These parameters were not sent:</source>
        <translation>Эти параметры не были отправлены:</translation>
    </message>
    <message>
        <source>The scanner behind the dongle refused it; the dongle took it.</source>
        <translation>Сканер за приёмником отклонил команду; приёмник её выполнил.</translation>
    </message>
    <message>
        <source>The dongle refused it; the scanner behind it took it.</source>
        <translation>Приёмник отклонил команду; сканер за ним её выполнил.</translation>
    </message>
    <message>
        <source>An answer came that cannot be told from the answer to an earlier command, and the write stopped.</source>
        <translation>Пришёл ответ, который нельзя отличить от ответа на одну из прежних команд; запись остановлена.</translation>
    </message>
    <message>
        <source>It is not known whether the device restored its factory configuration: no clear answer came. What it holds is not known until it is read again.</source>
        <translation>Неизвестно, восстановило ли устройство заводские настройки: ясного ответа не пришло. Что оно хранит, станет известно после нового чтения.</translation>
    </message>
    <message>
        <source>It is not known whether the device saved its configuration as the user default: no clear answer came.</source>
        <translation>Неизвестно, сохранило ли устройство свои настройки как пользовательские по умолчанию: ясного ответа не пришло.</translation>
    </message>
    <message>
        <source>It is not known whether the device restored its user default configuration: no clear answer came. What it holds is not known until it is read again.</source>
        <translation>Неизвестно, восстановило ли устройство пользовательские настройки по умолчанию: ясного ответа не пришло. Что оно хранит, станет известно после нового чтения.</translation>
    </message>
    <message>
        <source>These custom keys were not read from the device:</source>
        <translation>Эти пользовательские клавиши не прочитаны из устройства:</translation>
    </message>
    <message>
        <source>One command sets all four keys: written now, the keys not changed would be set to the default keys. Read the device configuration first? The write follows the read, with the changes over the keys the device holds. Otherwise the custom keys are not written.</source>
        <translation>Одна команда задаёт все четыре клавиши: при записи сейчас неизменённые клавиши получили бы значения по умолчанию. Сначала прочитать конфигурацию устройства? Запись последует за чтением, с изменениями поверх клавиш, которые хранит устройство. Иначе пользовательские клавиши не записываются.</translation>
    </message>
    <message>
        <source>These custom keys were not written, as the keys the device holds were not read; they remain modified:</source>
        <translation>Эти пользовательские клавиши не записаны, так как клавиши устройства не прочитаны; они остаются изменёнными:</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Common</name>
    <message>
        <source>Append | Confirm</source>
        <translation>Добавить | Подтвердить</translation>
    </message>
    <message>
        <source>Command explanation</source>
        <translation>Пояснение команды</translation>
    </message>
    <message>
        <source>Display command</source>
        <translation>Показать команду</translation>
    </message>
    <message>
        <source>The data-editing rules the device holds are too long to be read whole. They are not shown and cannot be changed here.</source>
        <translation>Правила редактирования данных в устройстве слишком длинные и не могут быть прочитаны целиком. Они здесь не показаны и не могут быть изменены.</translation>
    </message>
    <message>
        <source>The command only supports up to 96 bytes!</source>
        <translation>Команда может содержать не более 96 байт!</translation>
    </message>
    <message>
        <source>The rule ends inside an operation that is not whole: what is appended would be read as its missing part. Clear the rule first.</source>
        <translation>Правило заканчивается внутри неполной операции: добавленное будет прочитано как её недостающая часть. Сначала очистите правило.</translation>
    </message>
    <message>
        <source>Set the output format of Format ID %1 to:</source>
        <translation>Формат вывода для Format ID %1:</translation>
    </message>
    <message>
        <source>Use the Code ID of %1;</source>
        <translation>использовать Code ID %1;</translation>
    </message>
    <message>
        <source>Barcode character %1 digits;</source>
        <translation>длина штрихкода %1 символов;</translation>
    </message>
    <message>
        <source>Insert &quot;%2&quot; at position %1</source>
        <translation>Вставить &quot;%2&quot; в позицию %1</translation>
    </message>
    <message>
        <source>Insert %2 identical &quot;%3&quot; at position %1</source>
        <translation>Вставить %2 одинаковых &quot;%3&quot; в позицию %1</translation>
    </message>
    <message>
        <source>Insert &quot;%2&quot; before &quot;%1&quot;</source>
        <translation>Вставить &quot;%2&quot; перед &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Insert &quot;%2&quot; after &quot;%1&quot;</source>
        <translation>Вставить &quot;%2&quot; после &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Insert %2 identical &quot;%3&quot; before &quot;%1&quot;</source>
        <translation>Вставить %2 одинаковых &quot;%3&quot; перед &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Insert %2 identical &quot;%3&quot; after &quot;%1&quot;</source>
        <translation>Вставить %2 одинаковых &quot;%3&quot; после &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Insert &quot;%1&quot; at the end</source>
        <translation>Вставить &quot;%1&quot; в конец</translation>
    </message>
    <message>
        <source>Insert %1 identical &quot;%2&quot; at the end</source>
        <translation>Вставить %1 одинаковых &quot;%2&quot; в конец</translation>
    </message>
    <message>
        <source>Delete %2 characters before position %1</source>
        <translation>Удалить %2 символов перед позицией %1</translation>
    </message>
    <message>
        <source>Delete %2 characters after position %1</source>
        <translation>Удалить %2 символов после позиции %1</translation>
    </message>
    <message>
        <source>Delete the content between position %1 and &quot;%2&quot;</source>
        <translation>Удалить содержимое между позицией %1 и &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Delete the first %2 characters before &quot;%1&quot;</source>
        <translation>Удалить первые %2 символов перед &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Delete the last %2 characters before &quot;%1&quot;</source>
        <translation>Удалить последние %2 символов перед &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Delete the first %2 characters of the position after &quot;%1&quot;</source>
        <translation>Удалить первые %2 символов после &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Delete the last %2 characters of the position after &quot;%1&quot;</source>
        <translation>Удалить последние %2 символов после &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Delete the content from the position before &quot;%1&quot; to &quot;%2&quot;</source>
        <translation>Удалить содержимое от позиции перед &quot;%1&quot; до &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Delete the content between &quot;%1&quot; and &quot;%2&quot;</source>
        <translation>Удалить содержимое между &quot;%1&quot; и &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Delete the first %1 characters from the end</source>
        <translation>Удалить первые %1 символов с конца</translation>
    </message>
    <message>
        <source>Replace &quot;%1&quot; with &quot;%2&quot;</source>
        <translation>Заменить &quot;%1&quot; на &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Output %2 bytes after position %1</source>
        <translation>Вывести %2 байт после позиции %1</translation>
    </message>
    <message>
        <source>Output the last %2 bytes of the position before &quot;%1&quot;</source>
        <translation>Вывести %2 байт от позиции перед &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Output the last %2 bytes of the position after &quot;%1&quot;</source>
        <translation>Вывести %2 байт от позиции после &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Output the content between position %1 and &quot;%2&quot;</source>
        <translation>Вывести содержимое между позицией %1 и &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Output the content between the position before &quot;%1&quot; and &quot;%2&quot;</source>
        <translation>Вывести содержимое между позицией перед &quot;%1&quot; и &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Output the content between &quot;%1&quot; and &quot;%2&quot;</source>
        <translation>Вывести содержимое между &quot;%1&quot; и &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Only output barcode data that starts with &quot;%1&quot;</source>
        <translation>Выводить только данные штрихкода, начинающиеся с &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Do not output barcode data starting with &quot;%1&quot;</source>
        <translation>Не выводить данные штрихкода, начинающиеся с &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Only output %1 with the following prefixes:</source>
        <translation>Выводить только %1 с префиксами:</translation>
    </message>
    <message>
        <source>barcode data</source>
        <translation>данные штрихкода</translation>
    </message>
    <message>
        <source>Move the cursor to the front</source>
        <translation>Переместить курсор в начало</translation>
    </message>
    <message>
        <source>Move the cursor to the end</source>
        <translation>Переместить курсор в конец</translation>
    </message>
    <message>
        <source>Move the cursor backward %1 characters;</source>
        <translation>Переместить курсор назад на %1 символов;</translation>
    </message>
    <message>
        <source>Move the cursor forward %1 characters;</source>
        <translation>Переместить курсор вперёд на %1 символов;</translation>
    </message>
    <message>
        <source>The cursor searches backward for %1 character and moves to that %2;</source>
        <translation>Курсор ищет назад символ %1 и переходит к %2;</translation>
    </message>
    <message>
        <source>The cursor searches backward for &quot;%1&quot; character and moves to that &quot;%2&quot;;</source>
        <translation>Курсор ищет назад символ &quot;%1&quot; и переходит к &quot;%2&quot;;</translation>
    </message>
    <message>
        <source>The cursor searches forward for the %1 character and moves to that %2;</source>
        <translation>Курсор ищет вперёд символ %1 и переходит к %2;</translation>
    </message>
    <message>
        <source>The cursor searches forward for the &quot;%1&quot; character and moves to that &quot;%2&quot;;</source>
        <translation>Курсор ищет вперёд символ &quot;%1&quot; и переходит к &quot;%2&quot;;</translation>
    </message>
    <message>
        <source>The cursor searches forward for the %1 and moves to that %2;</source>
        <translation>Курсор ищет вперёд %1 и переходит к %2;</translation>
    </message>
    <message>
        <source>The cursor searches forward for the &quot;%1&quot; and moves to that &quot;%2&quot;;</source>
        <translation>Курсор ищет вперёд &quot;%1&quot; и переходит к &quot;%2&quot;;</translation>
    </message>
    <message>
        <source>The cursor searches backwards for the %1 and moves to that %2;</source>
        <translation>Курсор ищет назад %1 и переходит к %2;</translation>
    </message>
    <message>
        <source>The cursor searches backwards for the &quot;%1&quot; and moves to that &quot;%2&quot;;</source>
        <translation>Курсор ищет назад &quot;%1&quot; и переходит к &quot;%2&quot;;</translation>
    </message>
    <message>
        <source>Find the matching %1 character in forward direction and move the cursor to its right;</source>
        <translation>Найти вперёд символ %1 и поставить курсор справа от него;</translation>
    </message>
    <message>
        <source>Find the matching &quot;%1&quot; character in forward direction and move the cursor to its right;</source>
        <translation>Найти вперёд символ &quot;%1&quot; и поставить курсор справа от него;</translation>
    </message>
    <message>
        <source>Find the matching %1 character in reverse direction and move the cursor to its position;</source>
        <translation>Найти назад символ %1 и поставить курсор на него;</translation>
    </message>
    <message>
        <source>Find the matching &quot;%1&quot; character in reverse direction and move the cursor to its position;</source>
        <translation>Найти назад символ &quot;%1&quot; и поставить курсор на него;</translation>
    </message>
    <message>
        <source>Find the matching %1 in forward direction and move the cursor to its position;</source>
        <translation>Найти вперёд %1 и поставить курсор на него;</translation>
    </message>
    <message>
        <source>Find the matching &quot;%1&quot; in forward direction and move the cursor to its position;</source>
        <translation>Найти вперёд &quot;%1&quot; и поставить курсор на него;</translation>
    </message>
    <message>
        <source>The reverse search and match %1 will place the cursor after it;</source>
        <translation>Найти назад %1 и поставить курсор после него;</translation>
    </message>
    <message>
        <source>The reverse search and match &quot;%1&quot; will place the cursor after it;</source>
        <translation>Найти назад &quot;%1&quot; и поставить курсор после него;</translation>
    </message>
    <message>
        <source>Insert %1 identical %2 characters after the cursor;</source>
        <translation>Вставить после курсора %1 одинаковых символов %2;</translation>
    </message>
    <message>
        <source>Insert %1 identical &quot;%2&quot; characters after the cursor;</source>
        <translation>Вставить после курсора %1 одинаковых символов &quot;%2&quot;;</translation>
    </message>
    <message>
        <source>Insert %1 after the cursor;</source>
        <translation>Вставить %1 после курсора;</translation>
    </message>
    <message>
        <source>Insert &quot;%1&quot; after the cursor;</source>
        <translation>Вставить &quot;%1&quot; после курсора;</translation>
    </message>
    <message>
        <source>Delete %1 characters after the cursor;</source>
        <translation>Удалить %1 символов после курсора;</translation>
    </message>
    <message>
        <source>Delete the first %1 characters before the cursor;</source>
        <translation>Удалить %1 символов перед курсором;</translation>
    </message>
    <message>
        <source>Delete the characters between the cursor and the matching %1 character;</source>
        <translation>Удалить символы между курсором и символом %1;</translation>
    </message>
    <message>
        <source>Delete the characters between the cursor and the matching &quot;%1&quot; character;</source>
        <translation>Удалить символы между курсором и символом &quot;%1&quot;;</translation>
    </message>
    <message>
        <source>Delete the characters between the cursor and the matching %1;</source>
        <translation>Удалить символы между курсором и %1;</translation>
    </message>
    <message>
        <source>Delete the characters between the cursor and the matching &quot;%1&quot;;</source>
        <translation>Удалить символы между курсором и &quot;%1&quot;;</translation>
    </message>
    <message>
        <source>Replace %1 with %2;</source>
        <translation>Заменить %1 на %2;</translation>
    </message>
    <message>
        <source>Replace &quot;%1&quot; with &quot;%2&quot;;</source>
        <translation>Заменить &quot;%1&quot; на &quot;%2&quot;;</translation>
    </message>
    <message>
        <source>The last byte %1 has no partner;</source>
        <translation>У последнего байта %1 нет пары;</translation>
    </message>
    <message>
        <source>The last byte &quot;%1&quot; has no partner;</source>
        <translation>У последнего байта &quot;%1&quot; нет пары;</translation>
    </message>
    <message>
        <source>The operation %1 is cut short: the rule ends inside it;</source>
        <translation>Операция %1 оборвана: правило заканчивается внутри неё;</translation>
    </message>
    <message>
        <source>Output the %1 bytes following the cursor;</source>
        <translation>Вывести %1 байт после курсора;</translation>
    </message>
    <message>
        <source>Output the content from the cursor to the matching %1 character;</source>
        <translation>Вывести содержимое от курсора до символа %1;</translation>
    </message>
    <message>
        <source>Output the content from the cursor to the matching &quot;%1&quot; character;</source>
        <translation>Вывести содержимое от курсора до символа &quot;%1&quot;;</translation>
    </message>
    <message>
        <source>Output the content from the cursor to the matching %1;</source>
        <translation>Вывести содержимое от курсора до %1;</translation>
    </message>
    <message>
        <source>Output the content from the cursor to the matching &quot;%1&quot;;</source>
        <translation>Вывести содержимое от курсора до &quot;%1&quot;;</translation>
    </message>
    <message>
        <source>Only output barcode data starting with the specified %1;</source>
        <translation>Выводить только данные штрихкода, начинающиеся с %1;</translation>
    </message>
    <message>
        <source>Only output barcode data starting with the specified &quot;%1&quot;;</source>
        <translation>Выводить только данные штрихкода, начинающиеся с &quot;%1&quot;;</translation>
    </message>
    <message>
        <source>Do not output barcode data starting with the specified %1;</source>
        <translation>Не выводить данные штрихкода, начинающиеся с %1;</translation>
    </message>
    <message>
        <source>Do not output barcode data starting with the specified &quot;%1&quot;;</source>
        <translation>Не выводить данные штрихкода, начинающиеся с &quot;%1&quot;;</translation>
    </message>
    <message>
        <source>Only output %1 barcode content that starts with %2;</source>
        <translation>Выводить только %1 вида данных, начинающихся с %2;</translation>
    </message>
    <message>
        <source>Only output %1 barcode content that starts with &quot;%2&quot;;</source>
        <translation>Выводить только %1 вида данных, начинающихся с &quot;%2&quot;;</translation>
    </message>
    <message>
        <source>Data Editing Rules</source>
        <translation>Правила редактирования данных</translation>
    </message>
    <message>
        <source>Cursor movement</source>
        <translation>Перемещение курсора</translation>
    </message>
    <message>
        <source>Number of moving characters</source>
        <translation>Число символов перемещения</translation>
    </message>
    <message>
        <source>Search character(s)</source>
        <translation>Поиск символов</translation>
    </message>
    <message>
        <source>Search character(s) content</source>
        <translation>Искомые символы</translation>
    </message>
    <message>
        <source>Insert character(s)</source>
        <translation>Вставка символов</translation>
    </message>
    <message>
        <source>Number of insert characters</source>
        <translation>Число вставляемых символов</translation>
    </message>
    <message>
        <source>Insert character(s) content</source>
        <translation>Вставляемые символы</translation>
    </message>
    <message>
        <source>Delete character(s)</source>
        <translation>Удаление символов</translation>
    </message>
    <message>
        <source>Number of delete characters</source>
        <translation>Число удаляемых символов</translation>
    </message>
    <message>
        <source>Delete the content that needs to be matched</source>
        <translation>Удалять до совпадения с</translation>
    </message>
    <message>
        <source>Replace character(s)</source>
        <translation>Замена символов</translation>
    </message>
    <message>
        <source>Match and replace character(s) content</source>
        <translation>Заменяемые символы</translation>
    </message>
    <message>
        <source>Replaced character(s) content</source>
        <translation>Символы замены</translation>
    </message>
    <message>
        <source>Selected output</source>
        <translation>Выборочный вывод</translation>
    </message>
    <message>
        <source>Number of characters after cursor output</source>
        <translation>Число символов после курсора</translation>
    </message>
    <message>
        <source>Output to matching characters(s) content</source>
        <translation>Выводить до символов</translation>
    </message>
    <message>
        <source>Specify the initial content</source>
        <translation>Начальное содержимое</translation>
    </message>
    <message>
        <source>Specify the first initial content</source>
        <translation>Первое начальное содержимое</translation>
    </message>
    <message>
        <source>Specify the second initial content</source>
        <translation>Второе начальное содержимое</translation>
    </message>
    <message>
        <source>Specify the third initial content</source>
        <translation>Третье начальное содержимое</translation>
    </message>
    <message>
        <source>Specify the fourth initial content</source>
        <translation>Четвёртое начальное содержимое</translation>
    </message>
    <message>
        <source>Specify the fifth initial content</source>
        <translation>Пятое начальное содержимое</translation>
    </message>
    <message>
        <source>Specify the content starting with the sixth item</source>
        <translation>Шестое начальное содержимое</translation>
    </message>
    <message>
        <source>Specify the content starting with the seventh</source>
        <translation>Седьмое начальное содержимое</translation>
    </message>
    <message>
        <source>Specify the content starting with the eighth</source>
        <translation>Восьмое начальное содержимое</translation>
    </message>
    <message>
        <source>Specify the content starting with the ninth</source>
        <translation>Девятое начальное содержимое</translation>
    </message>
    <message>
        <source>Specify the starting position</source>
        <translation>Начальная позиция</translation>
    </message>
    <message>
        <source>Specify the content of the starting position character(s)</source>
        <translation>Символы начальной позиции</translation>
    </message>
    <message>
        <source>Insert the same number of characters</source>
        <translation>Число одинаковых символов</translation>
    </message>
    <message>
        <source>Inserted character(s)</source>
        <translation>Вставляемые символы</translation>
    </message>
    <message>
        <source>Number of characters deleted</source>
        <translation>Число удаляемых символов</translation>
    </message>
    <message>
        <source>Specify the content of the ending position character(s)</source>
        <translation>Символы конечной позиции</translation>
    </message>
    <message>
        <source>output character count</source>
        <translation>Число выводимых символов</translation>
    </message>
    <message>
        <source>Switch Format ID</source>
        <translation>Выбор Format ID</translation>
    </message>
    <message>
        <source>Code ID</source>
        <translation>Code ID</translation>
    </message>
    <message>
        <source>Barcode character digits</source>
        <translation>Длина штрихкода</translation>
    </message>
</context>
</TS>

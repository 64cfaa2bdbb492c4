// The decisions of the item row as plain functions: number parsing and the
// validators, input checks per kind, comparisons with the reference value,
// list matching, character codes, hints and picker placement.
#include "controls/item_rules.h"
#include "controls/validators.h"
#include "device/escape.h"
#include "itembuilders.h"

#include <QRegularExpressionValidator>
#include <functional>
#include <memory>
#include <QtTest>

using namespace testsupport;
using itemrules::Input;

// Makes Input a type that a test data column can hold, since QtTest keeps its cells as QVariant.
// numberInput and textInput add and fetch such a column. The macro has to stand at global scope
// and ahead of the first use.
Q_DECLARE_METATYPE(itemrules::Input)

class TestItemRules : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs the slots in the order they are declared. A slot ending in _data is not a test
    // itself: it fills the table for the slot whose name it extends, so the two must be renamed
    // together or QFETCH finds no rows.
    void parseUnsigned_data();
    void parseUnsigned();
    void rangeValidator_data();
    void rangeValidator();
    void pastedLineEnds();
    void rangeValidatorFixup();
    void textValidators();
    void numberInput_data();
    void numberInput();
    void textInput_data();
    void textInput();
    void textFieldLimit_data();
    void textFieldLimit();
    void pasteTakenAsFarAsItFits_data();
    void pasteTakenAsFarAsItFits();
    void textComparisonCoversEveryByte();
    void listMatching();
    void listChoices();
    void charCodes();
    void hintArguments_data();
    void hintArguments();
    void hintDotUntilDeviceValue();
    void fillTemplate_data();
    void fillTemplate();
};

// The value column counts only where ok is true. In the refused rows it holds a filler 0, because
// parseUnsigned then expects its own preset to survive instead.
void TestItemRules::parseUnsigned_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("value");
    QTest::newRow("zero") << "0" << true << 0u;
    QTest::newRow("largest") << "4294967295" << true << 4294967295u;
    // 4294967296 cut to 32 bits would be 0, a plausible number, so the overflow has to show in the
    // returned flag.
    QTest::newRow("one above") << "4294967296" << false << 0u;
    // The limit is on the count of digits, not on the value: ten characters with leading zeros
    // give 1, while the next row, one zero longer, is refused although it also spells 1.
    QTest::newRow("ten digits, leading zeros") << "0000000001" << true << 1u;
    QTest::newRow("eleven digits") << "00000000001" << false << 0u;
    // strtoul and its like skip leading spaces and take a sign. Here either one refuses the whole
    // text, so that -1 cannot come back as a huge unsigned number.
    QTest::newRow("negative") << "-1" << false << 0u;
    QTest::newRow("plus sign") << "+5" << false << 0u;
    QTest::newRow("space") << " 5" << false << 0u;
    QTest::newRow("empty") << "" << false << 0u;
    QTest::newRow("letter") << "12a" << false << 0u;
    // The two bytes are one character that Unicode counts as a decimal digit, so a check built on
    // QChar::isDigit would let it through.
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\xd9\xa3") << false << 0u;
}

void TestItemRules::parseUnsigned()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(uint, value);
    // 77 is a preset that no row expects as a result. If it is still there after a refused text,
    // the parser left the caller's variable alone. For "12a" the call gives false, parsed stays 77
    // and the orZero variant gives 0.
    uint32_t parsed = 77;
    QCOMPARE(yvCommon_parseUnsigned(text, &parsed), ok);
    QCOMPARE(parsed, ok ? value : 77u);
    // This variant folds a refusal into 0, so its caller cannot tell a typed "0" from text that is
    // no number.
    QCOMPARE(yvCommon_unsignedOrZero(text), ok ? value : 0u);
}

void TestItemRules::rangeValidator_data()
{
    QTest::addColumn<uint>("bottom");
    QTest::addColumn<uint>("top");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    // Kept as int because the state column is an int. A line edit drops a keystroke whose result
    // would be Invalid, while Intermediate leaves the text standing but not acceptable.
    const int ok = QValidator::Acceptable, bad = QValidator::Invalid, shown = QValidator::Intermediate;
    QTest::newRow("empty") << 10u << 100u << "" << ok;
    // The bottom is not enforced while typing, since "5" may be on its way to "50". The lower
    // limit is judged by checkNumber, which calls the same 5 in 10 to 100 Invalid.
    QTest::newRow("below bottom is typed") << 10u << 100u << "5" << ok;
    QTest::newRow("at top") << 10u << 100u << "100" << ok;
    // Digits past the range are typed and shown (the row marks them red),
    // never refused: a refused keystroke leaves a shorter, valid number.
    QTest::newRow("above top is typed") << 10u << 100u << "101" << shown;
    // Printable text that is no number is shown too (red, never stored):
    // refusing the odd character would leave another valid number ("25"
    // for "2.5", "5" for "-5").
    QTest::newRow("negative") << 10u << 100u << "-5" << shown;
    QTest::newRow("not a number") << 10u << 100u << "1x" << shown;
    QTest::newRow("decimal point") << 10u << 100u << "2.5" << shown;
    QTest::newRow("decimal comma") << 10u << 100u << "1,5" << shown;
    // Only control characters are refused; any other character shows,
    // also beyond ASCII.
    QTest::newRow("control character") << 10u << 100u << "1\t5" << bad;
    QTest::newRow("line end inside") << 10u << 100u << "15\n0" << bad;
    QTest::newRow("superscript digit") << 10u << 100u << QString::fromUtf8("1\xc2\xb2") << shown;
    QTest::newRow("minus sign U+2212") << 10u << 100u << QString::fromUtf8("\u221250") << shown;
    QTest::newRow("full-width digits") << 10u << 100u << QString::fromUtf8("\uff12\uff10") << shown;
    QTest::newRow("Arabic-Indic digits") << 10u << 100u << QString::fromUtf8("\u0661\u0665") << shown;
    // Tops above the largest int still admit the numbers below them.
    QTest::newRow("top 3e9, below") << 0u << 3000000000u << "2999999999" << ok;
    // 3000000000 read as a signed int is -1294967296. A validator comparing signed numbers would
    // put the top below zero, so both this row and the one before it depend on unsigned
    // comparison.
    QTest::newRow("top 3e9, above") << 0u << 3000000000u << "3000000001" << shown;
    QTest::newRow("no upper limit") << 5u << 4294967295u << "4294967295" << ok;
    QTest::newRow("beyond 32 bits is typed") << 5u << 4294967295u << "4294967296" << shown;
    // Cut to 32 bits, 42949672950 becomes 4294967286, which lies inside 5 to 4294967295. The size
    // must therefore be judged before the number is narrowed.
    QTest::newRow("eleven digits are typed") << 5u << 4294967295u << "42949672950" << shown;
}

void TestItemRules::rangeValidator()
{
    QFETCH(uint, bottom);
    QFETCH(uint, top);
    QFETCH(QString, input);
    QFETCH(int, state);
    yvCommon_CustomIntValidator validator{uint32_t(bottom), uint32_t(top)};
    int pos = 0;
    // validate() takes text and cursor by reference and may edit both, which is how it strips
    // pasted line ends. The copy shows that for these inputs it changes nothing, not even for the
    // ones it calls Invalid.
    const QString before = input;
    QCOMPARE(int(validator.validate(input, pos)), state);
    QCOMPARE(input, before); // shown as typed
    // Read back as unsigned because tops such as 3000000000 and 4294967295 do not fit into an int.
    QCOMPARE(validator.unsignedTop(), uint32_t(top));
}

void TestItemRules::pastedLineEnds()
{
    // A pasted line keeps its number: line ends at the end go, the cursor
    // stays inside the text; both number validators do so.
    std::unique_ptr<QValidator> range(new yvCommon_CustomIntValidator(uint32_t(10), uint32_t(5000)));
    // Created without a parent, so the unique_ptr is the one owner. With a QObject parent the
    // validator could be deleted twice.
    std::unique_ptr<QValidator> open(yvCommon_newNumberFieldValidator(nullptr));
    for (QValidator *validator : {range.get(), open.get()}) {
        for (const QString &pasted : {QString("1500\n"), QString("1500\r\n"), QString("1500\n\n")}) {
            QString text = pasted;
            // The cursor starts behind the line ends, for instance at 6 in "1500\r\n". Once they
            // are cut it must come back as 4, or it would point past the end of the text.
            int pos = text.size();
            QCOMPARE(validator->validate(text, pos), QValidator::Acceptable);
            QCOMPARE(text, QString("1500"));
            QCOMPARE(pos, 4);
        }
        // The order matters: the line end goes first and only the remaining "2.5" is judged.
        // Judged the other way round, the line end would count as a control character and the
        // whole paste would be Invalid.
        QString text = "2.5\n";
        int pos = 4;
        QCOMPARE(validator->validate(text, pos), QValidator::Intermediate);
        QCOMPARE(text, QString("2.5"));
    }
}

// A line edit calls fixup() when editing ends on text that is not acceptable. 3500000000 is above
// the top of 3000000000 and still has to come back as it was typed, so that the row can show it
// red.
void TestItemRules::rangeValidatorFixup()
{
    // Leaving the field does not turn what was typed into the top.
    yvCommon_CustomIntValidator validator(uint32_t(0), uint32_t(3000000000u));
    QString text = "3500000000";
    validator.fixup(text);
    QCOMPARE(text, QString("3500000000"));
    text = "12";
    validator.fixup(text);
    QCOMPARE(text, QString("12"));
    // A negative bottom is raised to 0. Taken over bit by bit, -4 would read as 4294967292, above
    // the top of 100, and no number would fit the range.
    validator.setRange(-4, 100);
    QCOMPARE(validator.unsignedBottom(), 0u);
    QCOMPARE(validator.unsignedTop(), 100u);
}

void TestItemRules::textValidators()
{
    std::unique_ptr<QValidator> ascii(yvCommon_newPrintableAsciiValidator(nullptr));
    std::unique_ptr<QValidator> digits(yvCommon_newUnsignedDecimalValidator(nullptr));
    int pos = 0;
    // Space and tilde are the first and last printable ASCII characters, so this text tests both
    // ends. The backslash has to pass as well, because escapes are typed with it.
    QString s = " az~\\";
    QCOMPARE(ascii->validate(s, pos), QValidator::Acceptable);
    s = "a\tb";
    QCOMPARE(ascii->validate(s, pos), QValidator::Invalid);
    s = QString::fromUtf8("\xc3\xa9");
    QCOMPARE(ascii->validate(s, pos), QValidator::Invalid);
    s = "0";
    QCOMPARE(digits->validate(s, pos), QValidator::Acceptable);
    s = "120";
    QCOMPARE(digits->validate(s, pos), QValidator::Acceptable);
    // A zero is fine alone but not in front of another digit. This validator refuses such text
    // outright, whereas the number field validator below shows "00" and "007" as Intermediate.
    s = "01";
    QCOMPARE(digits->validate(s, pos), QValidator::Invalid);
    s = "-1";
    QCOMPARE(digits->validate(s, pos), QValidator::Invalid);

    // Number fields without a range show what was typed: a leading zero, a
    // number beyond 32 bits or any text that is no number is Intermediate
    // (red in the row), not refused; only control characters are.
    std::unique_ptr<QValidator> field(yvCommon_newNumberFieldValidator(nullptr));
    // An empty text is Intermediate here but Acceptable to the range validator above. The
    // ten-digit limit of 32 bits and the first number past it are both listed, so the bound is
    // checked from either side.
    const QList<QPair<QString, QValidator::State>> fieldCases{
        {"0", QValidator::Acceptable},
        {"120", QValidator::Acceptable},
        {"4294967295", QValidator::Acceptable},
        {"", QValidator::Intermediate},
        {"00", QValidator::Intermediate},
        {"007", QValidator::Intermediate},
        {"4294967296", QValidator::Intermediate},
        {"42949672950", QValidator::Intermediate},
        {"-1", QValidator::Intermediate},
        {"1a", QValidator::Intermediate},
        {" 1", QValidator::Intermediate},
        {"2.5", QValidator::Intermediate},
        {"1\t5", QValidator::Invalid},
        {QString::fromUtf8("1\xc2\xb2"), QValidator::Intermediate},
        {QString::fromUtf8("\u221250"), QValidator::Intermediate},
        {QString::fromUtf8("\uff12\uff10"), QValidator::Intermediate},
    };
    for (const auto &c : fieldCases) {
        QString text = c.first;
        // The loop has no data row name to print, so the text itself is passed as the message.
        // Without it a failure would not tell which case broke.
        QVERIFY2(field->validate(text, pos) == c.second, qPrintable(c.first));
    }
}

// The range columns follow one rule: a max of 0 means no upper limit, while min still applies.
// With min 5 and max 0 the text "0" is Invalid and 4294967295 is Accepted. Both at 0 means no
// range at all.
void TestItemRules::numberInput_data()
{
    QTest::addColumn<uint>("min");
    QTest::addColumn<uint>("max");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Input>("expected");
    QTest::newRow("below min") << 10u << 100u << "5" << Input::Invalid;
    QTest::newRow("inside") << 10u << 100u << "50" << Input::Accepted;
    QTest::newRow("above max") << 10u << 100u << "101" << Input::Invalid;
    QTest::newRow("no range, largest") << 0u << 0u << "4294967295" << Input::Accepted;
    QTest::newRow("no range, beyond 32 bits") << 0u << 0u << "4294967296" << Input::Invalid;
    QTest::newRow("no range, eleven digits") << 0u << 0u << "00000000001" << Input::Invalid;
    QTest::newRow("max 0 min 5, zero") << 5u << 0u << "0" << Input::Invalid;
    QTest::newRow("max 0 min 5, large") << 5u << 0u << "4294967295" << Input::Accepted;
    QTest::newRow("negative") << 0u << 100u << "-1" << Input::Invalid;
    QTest::newRow("empty") << 0u << 0u << "" << Input::Invalid;
    QTest::newRow("no range, zero") << 0u << 0u << "0" << Input::Accepted;
    QTest::newRow("no range, leading zero") << 0u << 0u << "007" << Input::Invalid;
    // With a range, leading zeros pass: "050" is read as 50, which lies in 10 to 100. Without a
    // range the row before it refuses "007", in step with the number field validator, which does
    // not find that text acceptable either.
    QTest::newRow("range, leading zero") << 10u << 100u << "050" << Input::Accepted;
}

void TestItemRules::numberInput()
{
    QFETCH(uint, min);
    QFETCH(uint, max);
    QFETCH(QString, text);
    QFETCH(Input, expected);
    // checkNumber sees the limits only through the item's defaultValue. The default of 50 plays no
    // part, which is why it may lie outside a row's range.
    ItemPtr item = items::number("n", 50, min, max);
    QCOMPARE(itemrules::checkNumber(text, item->defaultValue), expected);
}

// maxLength counts the bytes that the text stands for, not its characters. "ab\0D" is five
// characters but three bytes and fits into 4. An escape must be whole: "ab\" and "ab\0" are
// Invalid although they are short enough.
void TestItemRules::textInput_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<uint>("maxLength");
    QTest::addColumn<bool>("allowEmpty");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Input>("expected");
    QTest::newRow("escape complete") << QByteArray("xy") << 4u << true << "ab\\0D" << Input::Accepted;
    QTest::newRow("lone backslash") << QByteArray("xy") << 4u << true << "ab\\" << Input::Invalid;
    QTest::newRow("half an escape") << QByteArray("xy") << 4u << true << "ab\\0" << Input::Invalid;
    QTest::newRow("doubled backslash") << QByteArray("xy") << 4u << true << "ab\\\\" << Input::Accepted;
    QTest::newRow("unknown escape") << QByteArray("xy") << 4u << true << "\\q1" << Input::Invalid;
    QTest::newRow("over the byte budget") << QByteArray("xy") << 4u << true << "abcde" << Input::Invalid;
    QTest::newRow("budget in bytes, not characters") << QByteArray("xy") << 4u << true << "\\01\\02\\03\\04"
                                                     << Input::Accepted;
    QTest::newRow("not ASCII") << QByteArray("xy") << 4u << true << QString::fromUtf8("\xc3\xa9") << Input::Invalid;
    QTest::newRow("empty, not allowed") << QByteArray("xy") << 4u << false << "" << Input::Invalid;
    // An empty text is not allowed here, but the reference is empty too, so the user has changed
    // nothing. QuietEmpty lets the row tell this apart from the row above, where deleting "xy" is
    // an error.
    QTest::newRow("empty, not allowed, reference empty") << QByteArray() << 4u << false << "" << Input::QuietEmpty;
    QTest::newRow("empty, allowed") << QByteArray("xy") << 4u << true << "" << Input::Accepted;
}

void TestItemRules::textInput()
{
    QFETCH(QByteArray, reference);
    QFETCH(uint, maxLength);
    QFETCH(bool, allowEmpty);
    QFETCH(QString, text);
    QFETCH(Input, expected);
    // No device answer is set, so item->reference() gives the default text passed in here.
    ItemPtr item = items::text("t", reference, maxLength, allowEmpty);
    QCOMPARE(itemrules::checkText(text, item->defaultValue, item->reference()), expected);
}

// The limit is the length of the text plus the bytes still free. "ab\0D" has 5 characters and uses
// 3 of 4 bytes, giving 5 + 1 = 6. "\\" has 2 characters and uses 1 byte, giving 2 + 3 = 5.
void TestItemRules::textFieldLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("maxLength");
    QTest::addColumn<int>("limit");
    QTest::newRow("plain") << "abcd" << 4u << 4;
    QTest::newRow("one escape") << "ab\\0D" << 4u << 6;
    // The open escape gets the room to be finished: the limit is 6, the same as for "ab\0D" in the
    // row above. A limit of 4 would stop the user before the second hex digit.
    QTest::newRow("incomplete escape") << "ab\\" << 4u << 6;
    QTest::newRow("doubled backslash") << "\\\\" << 4u << 5;
    // QLineEdit cuts its text when the maximum length is set below it. The limit is therefore
    // never less than the text's own length, here 8 for an item of 4 bytes.
    QTest::newRow("longer than allowed stays whole") << "abcdefgh" << 4u << 8;
    QTest::newRow("empty") << "" << 32u << 32;
}

void TestItemRules::textFieldLimit()
{
    QFETCH(QString, text);
    QFETCH(uint, maxLength);
    QFETCH(int, limit);
    ItemPtr item = items::text("t", QByteArray(), maxLength);
    QCOMPARE(itemrules::textFieldMaxLength(text, item->defaultValue), limit);
}

void TestItemRules::pasteTakenAsFarAsItFits_data()
{
    // A field of a 4-byte item holding text, a paste put at `at` in place
    // of `removed` characters: what the field takes of it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("taken");
    QTest::newRow("fits whole") << "xy" << 2 << 0 << "ab" << "ab";
    QTest::newRow("cut where the field is full") << "xy" << 2 << 0 << "abcdefgh" << "ab";
    // Removing two characters from position 1 leaves "wz", which uses 2 of 4 bytes, so two of the
    // four pasted letters fit.
    QTest::newRow("in place of a selection") << "wxyz" << 1 << 2 << "abcd" << "ab";
    QTest::newRow("escapes counted as their bytes") << "xy" << 2 << 0 << "\\0D\\0Aab" << "\\0D\\0A";
    // One byte is free. "\0D" fills it with three characters, and the second escape is left out
    // whole.
    QTest::newRow("not cut inside an escape") << "xyz" << 3 << 0 << "\\0D\\0A" << "\\0D";
    QTest::newRow("a full field takes nothing") << "abcd" << 4 << 0 << "e" << "";
    QTest::newRow("a long paste into an empty field") << "" << 0 << 0 << QString(100000, 'a') << "aaaa";
    // The room is that of the text that stays: escapes selected give no
    // room of their own.
    QTest::newRow("over escapes selected, as much as typing takes")
        << "\\0D\\0A" << 0 << 6 << "ABCDEFGH" << "ABCD";
    // The first escape stays and uses 1 byte, so three letters fit. Counting free characters
    // instead of bytes would give a different answer.
    QTest::newRow("over one escape of two") << "\\0D\\0A" << 3 << 3 << "ABCDEFGH" << "ABC";
    // An escape the paste only begins at its end is left out.
    QTest::newRow("a trailing backslash") << "xy" << 0 << 0 << "X\\" << "X";
    QTest::newRow("a trailing backslash and digit") << "xy" << 0 << 0 << "\\0" << "";
    // Three backslashes: the first two are one complete escape, the third begins another one and
    // is dropped.
    QTest::newRow("a doubled backslash stays, one behind it goes") << "" << 0 << 0 << "\\\\\\" << "\\\\";
    // Every escape begun at its end goes, also one left there once a later
    // one went: of "\0\" put before "AB", "\0" would make the byte 0x0A of
    // the "A" behind it.
    QTest::newRow("two escape beginnings") << "AB" << 0 << 0 << "\\0\\" << "";
    // Dropping only the last backslash would leave "\A" in front of the field's "A", which
    // together read as the byte 0xAA. The check has to be repeated until the end of the paste is
    // no longer an open escape.
    QTest::newRow("a letter escape begun, then a backslash") << "AB" << 0 << 0 << "\\A\\" << "";
    QTest::newRow("a letter, then two escapes begun") << "AB" << 0 << 0 << "X\\0\\0" << "X";
    QTest::newRow("a whole escape, then two begun") << "" << 0 << 0 << "\\0D\\0\\" << "\\0D";
    // Never inside one of the field's escapes.
    QTest::newRow("inside an escape") << "\\0Dx" << 2 << 0 << "A" << "";
    // Removing "x" and the backslash would leave "0D" behind as two ordinary letters. The
    // selection's end is checked like the cursor, so nothing is taken.
    QTest::newRow("a selection that ends inside an escape") << "x\\0D" << 0 << 2 << "A" << "";
    // Position 3 is directly behind the escape and splits nothing, so the letter goes in.
    QTest::newRow("behind an escape") << "\\0Dx" << 3 << 0 << "A" << "A";
    // No-break spaces around the text go; nothing taken of other letters.
    QTest::newRow("no-break spaces around") << "" << 0 << 0 << QString::fromUtf8("\u00A0ab\u202F") << "ab";
    QTest::newRow("nothing of other letters") << "XY" << 0 << 2 << QString::fromUtf8("Привет") << "";
}

void TestItemRules::pasteTakenAsFarAsItFits()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(int, removed);
    QFETCH(QString, pasted);
    QFETCH(QString, taken);
    ItemPtr item = items::text("t", QByteArray(), 4);
    // fittingPaste gives the part of the paste to insert, not the text that results. An empty
    // answer means that nothing is taken.
    QCOMPARE(itemrules::fittingPaste(text, at, removed, pasted, item->defaultValue), taken);
}

void TestItemRules::textComparisonCoversEveryByte()
{
    // "\00A" and "\00B": equal up to the zero byte, different after it.
    ItemPtr item = items::text("t", QByteArray("\x00" "A", 2));
    const ConfigItemValue &ref = item->reference();
    QVERIFY(itemrules::sameText(itemrules::textBytes("\\00A"), ref));
    QVERIFY(!itemrules::sameText(itemrules::textBytes("\\00B"), ref));
    QVERIFY(!itemrules::sameText(QByteArray("\x00", 1), ref));
    // The literal is written in two pieces because "\x00A" would be read as one longer hex escape.
    // The sizes are passed because a QByteArray made from a plain C string would end at the first
    // zero byte. Both a shorter and a longer text must differ from the reference.
    QVERIFY(!itemrules::sameText(QByteArray("\x00" "A\x00", 3), ref));
    QCOMPARE(itemrules::textBytes("\\00\\0B"), QByteArray("\x00\x0B", 2));
}

void TestItemRules::listMatching()
{
    // Entries of a text list all have the number 0: only the text matches.
    ItemPtr texts = items::textList("t", "b", {{"A", "a"}, {"B", "b"}, {"C", "c"}});
    // The default is "b", the second entry. Matching by number would stop at the first entry,
    // because each of them has 0.
    QCOMPARE(itemrules::entryIndex(texts->defaultValue, texts->defaultValue), 1);
    QCOMPARE(itemrules::entryName(texts->defaultValue, texts->defaultValue), QString("B"));
    ConfigItemValue other;
    other.selectedText = "zz";
    QCOMPARE(itemrules::entryIndex(texts->defaultValue, other), -1);
    QCOMPARE(itemrules::entryName(texts->defaultValue, other), QString("Unknow"));

    // Number lists match the number, compared as unsigned.
    ItemPtr numbers = items::numberList("n", 4294967295u, {{"Zero", 0}, {"All", 4294967295u}});
    QCOMPARE(itemrules::entryIndex(numbers->defaultValue, numbers->defaultValue), 1);
    ConfigItemValue textOnly;
    textOnly.selectedText = "a";
    textOnly.selected = 9;
    // Neither the text nor the 9 is in the list, so the answer is -1. A number list looks only at
    // the number.
    QCOMPARE(itemrules::entryIndex(numbers->defaultValue, textOnly), -1);
    // Hexadecimal lists are number lists.
    ItemPtr hex = items::numberList("h", 16, {{"Ten", 10}, {"Sixteen", 16}}, QString(), SELT_VALUE_HEX);
    QCOMPARE(itemrules::entryName(hex->defaultValue, hex->defaultValue), QString("Sixteen"));
}

// "FFFFFFFF" in a text list and 2147483647 in a number list mark an entry that carries no value,
// and choosing it gives NoValue. An index outside the list, here 3 or -1, is Ignored. A combo box
// reports -1 when nothing is selected.
void TestItemRules::listChoices()
{
    ItemPtr texts = items::textList("t", "a", {{"None", "FFFFFFFF"}, {"A", "a"}, {"B", "b"}});
    ConfigItemValue chosen;
    QCOMPARE(itemrules::choose(texts->defaultValue, texts->reference(), 0, &chosen), itemrules::Choice::NoValue);
    QCOMPARE(itemrules::choose(texts->defaultValue, texts->reference(), 1, &chosen), itemrules::Choice::Reference);
    QCOMPARE(itemrules::choose(texts->defaultValue, texts->reference(), 2, &chosen), itemrules::Choice::Changed);
    QCOMPARE(chosen.selectedText, QString("b"));
    QCOMPARE(itemrules::choose(texts->defaultValue, texts->reference(), 3, &chosen), itemrules::Choice::Ignored);
    QCOMPARE(itemrules::choose(texts->defaultValue, texts->reference(), -1, &chosen), itemrules::Choice::Ignored);

    ItemPtr numbers = items::numberList("n", 1, {{"None", 2147483647u}, {"One", 1}, {"Two", 2}});
    QCOMPARE(itemrules::choose(numbers->defaultValue, numbers->reference(), 0, &chosen), itemrules::Choice::NoValue);
    QCOMPARE(itemrules::choose(numbers->defaultValue, numbers->reference(), 1, &chosen),
             itemrules::Choice::Reference);
    QCOMPARE(itemrules::choose(numbers->defaultValue, numbers->reference(), 2, &chosen), itemrules::Choice::Changed);
    // chosen is still the block used for the text list above, so this also shows that the number
    // was written to it by the last call.
    QCOMPARE(chosen.selected, 2);
}

void TestItemRules::charCodes()
{
    const CharNameTable names = asciiCharNames();
    QCOMPARE(itemrules::charCodes(SELT_TWO_CHAR, 0x4142), QByteArray("AB"));
    // 0x4142 holds "A" in its high byte and "B" in its low byte. The one-code kind keeps the low
    // byte only.
    QCOMPARE(itemrules::charCodes(SELT_ONE_CHAR, 0x4142), QByteArray("B"));
    QCOMPARE(itemrules::charButtonText("AB", &names), QString("[ A][B]"));
    QCOMPARE(itemrules::charButtonText(QByteArray("\r\n"), &names), QString("[ CR][LF]"));
    // 0xC8 lies beyond ASCII and has no name in the table, so the brackets stay empty rather than
    // showing a raw character.
    QCOMPARE(itemrules::charButtonText(QByteArray(1, char(0xC8)), &names), QString("[ ]"));
    QCOMPARE(itemrules::charValue(QByteArray("AB")), uint16_t(0x4142));
    // Where char is signed, 0xFF is -1 and would widen to 0xFFFF. The bytes have to be taken as
    // unsigned before they are joined.
    QCOMPARE(itemrules::charValue(QByteArray(1, char(0xFF))), uint16_t(0xFF));
    QCOMPARE(itemrules::charValue(QVector<char>{char(0xFF), char(0x80)}), uint16_t(0xFF80));
    QCOMPARE(itemrules::charValue(QByteArray()), uint16_t(0));
    // One or two codes make a value. None at all, or three as here, gives 0 instead of a value cut
    // from part of the input.
    QCOMPARE(itemrules::charValue(QByteArray("ABC")), uint16_t(0));
}

// The which column is an index into the list of makers in hintArguments. The two lists must stay
// in the same order, and a new row needs its maker at the same place.
void TestItemRules::hintArguments_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("switch on") << 0 << QStringList{"Enable"};
    QTest::newRow("switch off") << 1 << QStringList{"Disable"};
    QTest::newRow("two codes") << 2 << QStringList{"0x0D0A"};
    QTest::newRow("one code") << 3 << QStringList{"0x0D"};
    QTest::newRow("number with range") << 4 << QStringList{"10", "100", "50"};
    // A max of 0 means no upper limit. Then the minimum of 10 is left out as well and the default
    // is the sole argument, so it lands on the first placeholder of the hint.
    QTest::newRow("number without upper limit") << 5 << QStringList{"50"};
    QTest::newRow("text escaped") << 6 << QStringList{"a\\0D\\\\"};
    QTest::newRow("empty text") << 7 << QStringList{"NULL"};
    QTest::newRow("list name") << 8 << QStringList{"Medium"};
    QTest::newRow("list value missing") << 9 << QStringList{"Unknow"};
}

void TestItemRules::hintArguments()
{
    QFETCH(int, which);
    QFETCH(QStringList, expected);
    const QVector<std::function<ItemPtr()>> makers{
        [] { return items::radio("r", true); },
        [] { return items::radio("r", false, true); },
        [] { return items::twoChar("c", 0x0D0A); },
        [] { return items::oneChar("c", 0x0D); },
        [] { return items::number("n", 50, 10, 100); },
        [] { return items::number("n", 50, 10, 0); },
        [] { return items::text("t", QByteArray("a\r\\")); },
        [] { return items::text("t", QByteArray()); },
        [] { return items::numberList("l", 1, {{"Low", 0}, {"Medium", 1}}); },
        [] { return items::numberList("l", 7, {{"Low", 0}, {"Medium", 1}}); },
    };
    ItemPtr item = makers.at(which)();
    // The device's value never shows in the hint: it speaks of the default.
    deviceAnswer(item.get()) = ConfigItemValue();
    QCOMPARE(itemrules::hintArguments(*item), expected);
}

void TestItemRules::hintDotUntilDeviceValue()
{
    ItemPtr item = items::number("n", 50, 10, 100, "Range %1 to %2, default %3");
    QCOMPARE(itemrules::hintText(*item), QString(".Range 10 to 100, default 50"));
    item->changed = 1;
    QCOMPARE(itemrules::hintText(*item), QString("Range 10 to 100, default 50"));
    // The flag is cleared again so that the next check depends on the device's answer alone.
    // Either of the two is enough to remove the leading dot.
    item->changed = 0;
    deviceAnswer(item.get()).number = 70;
    QCOMPARE(itemrules::hintText(*item), QString("Range 10 to 100, default 50"));

    ItemPtr noTip = items::number("n", 50);
    // An item without a tip stays without a hint: no lone dot appears, although the device has not
    // answered yet.
    QCOMPARE(itemrules::hintText(*noTip), QString());
    for (int kind = CUSTOMONE; kind <= CUSTOMFIVE; ++kind)
        QCOMPARE(itemrules::hintText(*items::custom("c", kind)), QString("UNKNOW"));
}

// Arguments go to the placeholders in rising order of their numbers, as with QString::arg, but in
// a single pass. In "%5 then %2" the lowest is %2, so it gets "a" and %5 gets "b".
void TestItemRules::fillTemplate_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("in order") << "Range %1 to %2, default %3" << QStringList{"1", "9", "5"}
                              << "Range 1 to 9, default 5";
    QTest::newRow("reordered") << "%3 by default, %1-%2" << QStringList{"1", "9", "5"} << "5 by default, 1-9";
    QTest::newRow("lowest placeholder first") << "%5 then %2" << QStringList{"a", "b"} << "b then a";
    // Chained QString::arg calls would turn this into "x and x", because the "%2" brought in by
    // the first argument would be filled by the second. A text shown in a hint may well contain a
    // percent sign.
    QTest::newRow("argument text is not filled again") << "%1 and %2" << QStringList{"%2", "x"} << "%2 and x";
    QTest::newRow("fewer arguments") << "%1 %2" << QStringList{"a"} << "a %2";
    QTest::newRow("more arguments") << "Default: %1" << QStringList{"a", "b", "c"} << "Default: a";
    QTest::newRow("no placeholder") << "0 edits any length" << QStringList{"a"} << "0 edits any length";
    QTest::newRow("repeated") << "%1/%1" << QStringList{"x"} << "x/x";
    // %10 is one placeholder and ranks behind %2, so "a" goes to %2. Read as %1 followed by a 0,
    // the result would be "a0 b".
    QTest::newRow("two digits") << "%10 %2" << QStringList{"a", "b"} << "b a";
    QTest::newRow("percent sign") << "100% of %1" << QStringList{"x"} << "100% of x";
}

void TestItemRules::fillTemplate()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QCOMPARE(itemrules::fillTemplate(pattern, args), expected);
}

// This main sets up an application object without a GUI, so no widget may be created in these
// tests. Anything that needs a row or a line edit belongs in a test run with QTEST_MAIN.
QTEST_GUILESS_MAIN(TestItemRules)
#include "test_item_rules.moc"

// The pages' texts and values without widgets: OCR templates and the stored
// OCR command, the custom-keys value and its setting text with the key names
// checked against the USB HID Usage Tables, the date-and-time setting text
// and the fitting of its code, and the customList positions.
#include "customize/custom_keys.h"
#include "customize/customize_frame.h"
#include "customize/datetime_code.h"
#include "customize/ocr_template.h"
#include "customize_fixture.h"

#include <QtTest>

using ocrtemplate::DataRow;
using Rows = QVector<DataRow>;
// Lets QVariant carry a list of data rows, which addColumn and QFETCH need for the Rows columns.
// The macro specialises a Qt template, so it has to stand outside any namespace and before the
// first use.
Q_DECLARE_METATYPE(Rows)

namespace {

constexpr uint32_t kNo = ocrtemplate::kNoType;

// Two hex digits make one byte, so 0100E0 gives the three bytes 01, 00 and E0.
QByteArray hexBytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

// These tests call plain functions with values and compare the results. Each _data slot fills the
// table for the test of the same name, which Qt Test then runs once per row, so the column names
// there and in QFETCH must agree.
class TestCustomizeRules : public QObject
{
    Q_OBJECT
private slots:
    void ocrBuild_data();
    void ocrBuild();
    void ocrStoredCommand();
    void ocrParse_data();
    void ocrParse();
    void ocrRoundTrip();
    void keyCommands();
    void replyBytesBounded();
    void keyNamesFollowUsbHidUsages();
    void dateTimeTexts();
    void codeFitsLabel_data();
    void codeFitsLabel();
    void customListPositions();
};

void TestCustomizeRules::ocrBuild_data()
{
    QTest::addColumn<uint>("ocrType");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("expected");
    // A template is the prefix, the OCR type and then the data rows. Each row is its type, the
    // constant 14 and its length, and rows are joined by 02. Without a row there is no 02 and no
    // 14.
    QTest::newRow("no data row: head alone") << 3u << Rows{} << "^3^399999503";
    // After the prefix: 03, then 011410 for {1, 10}, the joining 02, and 021405 for {2, 5}.
    QTest::newRow("two rows") << 3u << Rows{{1, 10}, {2, 5}} << "^3^39999950301141002021405";
    QTest::newRow("four rows") << 1u << Rows{{1, 1}, {2, 2}, {3, 3}, {4, 4}}
                               << "^3^399999501011401020214020203140302041404";
    // The third row is complete but still left out: the first incomplete row ends the template,
    // and later ones do not move up.
    QTest::newRow("no-value type ends it") << 1u << Rows{{1, 10}, {kNo, 5}, {2, 5}} << "^3^399999501011410";
    QTest::newRow("zero length ends it") << 1u << Rows{{1, 0}, {2, 5}} << "^3^399999501";
    QTest::newRow("three digits never cut") << 123u << Rows{{100, 250}} << "^3^399999512310014250";
    // The limit is four rows, so {9, 9} leaves no trace in the text, not even a joining 02.
    QTest::newRow("a fifth row is not written") << 0u << Rows{{1, 1}, {1, 1}, {1, 1}, {1, 1}, {9, 9}}
                                                 << "^3^399999500011401020114010201140102011401";
}

void TestCustomizeRules::ocrBuild()
{
    QFETCH(uint, ocrType);
    QFETCH(Rows, rows);
    QFETCH(QString, expected);
    QCOMPARE(ocrtemplate::buildTemplate(ocrType, rows), expected);
}

void TestCustomizeRules::ocrStoredCommand()
{
    const QString full = QStringLiteral("^3^39999950301141002021405");
    const QString head = QStringLiteral("^3^399999503");
    // The name goes in front of the switch digit, and a semicolon ends the switch command. The
    // template follows that semicolon unchanged.
    QCOMPARE(ocrtemplate::storedCommand("OCRENA", 1, full), QByteArray("^3^3999991OCRENA1;") + full.toLatin1());
    // Without a data row the command carries no template, even with OCR on.
    QCOMPARE(ocrtemplate::storedCommand("OCRENA", 1, head), QByteArray("^3^3999991OCRENA1;"));
    // With OCR off the template is dropped although it has two data rows. The other name shows
    // that the text before the digit comes from the caller.
    QCOMPARE(ocrtemplate::storedCommand("39F2A", 0, full), QByteArray("^3^399999139F2A0;"));
    QCOMPARE(ocrtemplate::storedCommand("OCRENA", 1, QString()), QByteArray("^3^3999991OCRENA1;"));
}

void TestCustomizeRules::ocrParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasType");
    QTest::addColumn<uint>("ocrType");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("own format") << "^3^39999950301141002021405" << true << 3u << Rows{{1, 10}, {2, 5}};
    // The prefix takes ten characters, so only one digit of the OCR type is left. The parser needs
    // both and reports no type instead of reading 0.
    QTest::newRow("11 characters: nothing") << "^3^39999950" << false << 0u << Rows{};
    QTest::newRow("head only") << "^3^399999507" << true << 7u << Rows{};
    // The fields are X1, 01, 14 and ab. Those that are not numbers become 0, but the positions
    // still hold, so the row is kept with type 1 and length 0.
    QTest::newRow("not a number reads 0") << "^3^3999995X10114ab" << true << 0u << Rows{{1, 0}};
    // A data row needs six characters: two for the type, two for 14 and two for the length. Here
    // 01141 is one short.
    QTest::newRow("five characters left: no row") << "^3^39999950301141" << true << 3u << Rows{};
    // The text holds five rows and the fifth is ignored, which matches the limit in buildTemplate.
    QTest::newRow("at most four rows") << "^3^39999950101140102011401020114010201140102011401" << true << 1u
                                       << Rows{{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    // After the complete row 011410 and the joining 02 only 021 is left, so the first row is kept
    // and the fragment dropped.
    QTest::newRow("short row at the end") << "^3^39999950301141002021" << true << 3u << Rows{{1, 10}};
}

void TestCustomizeRules::ocrParse()
{
    QFETCH(QString, text);
    QFETCH(bool, hasType);
    QFETCH(uint, ocrType);
    QFETCH(Rows, rows);
    const ocrtemplate::Parsed parsed = ocrtemplate::parseTemplate(text);
    QCOMPARE(parsed.hasType, hasType);
    QCOMPARE(parsed.ocrType, ocrType);
    QCOMPARE(parsed.rows, rows);
}

void TestCustomizeRules::ocrRoundTrip()
{
    // Every template of two-digit values reads back to what built it.
    int checked = 0;
    for (uint32_t type : {0u, 1u, 42u, 99u}) {
        for (int count = 0; count <= ocrtemplate::kMaxDataRows; ++count) {
            Rows rows;
            // Both values are 1 plus a remainder of 99 and so lie between 1 and 99. A length of 0
            // would end the template early, and three digits would break the two-digit fields the
            // parser reads. For type 42 and k = 1 the row is {80, 51}.
            for (int k = 0; k < count; ++k)
                rows << DataRow{uint32_t(1 + (k * 37 + type) % 99), uint32_t(1 + (k * 53 + type * 7) % 99)};
            const ocrtemplate::Parsed parsed = ocrtemplate::parseTemplate(ocrtemplate::buildTemplate(type, rows));
            QVERIFY(parsed.hasType);
            QCOMPARE(parsed.ocrType, type);
            QCOMPARE(parsed.rows, rows);
            ++checked;
        }
    }
    // Four OCR types times five row counts, 0 to 4. The count would reveal a loop that did not
    // run.
    QCOMPARE(checked, 20);
}

void TestCustomizeRules::keyCommands()
{
    // Twelve bytes in four groups of three: key number, type index and key code. By default the
    // keys are numbered 1 to 4 and the rest is zero.
    QCOMPARE(customkeys::defaultValue(), hexBytes("010000020000030000040000"));
    // Key 1 given type index 1 and key code 4 ("A").
    const QByteArray value = hexBytes("010104020000030000040000");
    const QByteArray command = customkeys::keyCommand(value);
    QCOMPARE(command, QByteArray("^^CSKYx010104020000030000040000^"));
    // Seven characters of ^^CSKYx, 24 hex digits for the twelve bytes, and the closing caret.
    QCOMPARE(command.size(), 32);
    QCOMPARE(customkeys::keyCommand(hexBytes("0100E0")), QByteArray("^^CSKYx0100E0000000000000000000^"));
    // Missing bytes count as zero; bytes are unsigned.
    QCOMPARE(customkeys::byteAt(hexBytes("0100E0"), 2), uint8_t(224));
    QCOMPARE(customkeys::byteAt(hexBytes("0100E0"), 11), uint8_t(0));
    QVERIFY(customkeys::sameValue(hexBytes("01"), hexBytes("010000000000000000000000")));
    QVERIFY(!customkeys::sameValue(hexBytes("01"), hexBytes("010000000000000000000001")));
    // Only the twelve value bytes take part.
    QVERIFY(customkeys::sameValue(hexBytes("01000000000000000000000099"), hexBytes("01")));
}

void TestCustomizeRules::replyBytesBounded()
{
    QByteArray reply(600, '\x11');
    QCOMPARE(customkeys::replyBytes(reply.constData(), 5), reply.left(5));
    // A length beyond what a record keeps is cut to its 511 bytes.
    QCOMPARE(customkeys::replyBytes(reply.constData(), 100000).size(), 511);
    QVERIFY(customkeys::replyBytes(nullptr, 12).isEmpty());
}

void TestCustomizeRules::keyNamesFollowUsbHidUsages()
{
    const CharNameTable names = customkeys::keyNames();
    QCOMPARE(names.size(), 96);
    QCOMPARE(names.value(0), QStringLiteral("NA"));
    // The first column is the decimal usage number, the second the published usage name. Both
    // tables have 96 entries, but not the same ones: the names add 0 (NA) and leave out 50.
    const QList<QStringList> usages = customizetest::readTable("hid_keyboard_usages.tsv");
    QCOMPARE(usages.size(), 96);
    const QRegularExpression keyPair(QStringLiteral("^Keyboard (\\S+) and (\\S+)$"));
    const QRegularExpression function(QStringLiteral("^Keyboard (F\\d+)$"));
    const QRegularExpression arrow(QStringLiteral("^Keyboard (Right|Left|Down|Up)Arrow$"));
    const QRegularExpression keypad(QStringLiteral("^Keypad (\\S+)( and .*)?$"));
    int checked = 0;
    for (const QStringList &usage : usages) {
        const int id = usage.at(0).toInt();
        const QString hut = usage.at(1);
        const QString name = names.value(id);
        if (id == 50) {
            QVERIFY2(!names.contains(50), "the non-US # key has no name");
            continue;
        }
        QVERIFY2(!name.isEmpty(), qPrintable(hut));
        QRegularExpressionMatch m;
        // The order of the branches matters: the letter and digit ranges come first, then the
        // patterns, then the symbol keys, and the last branch takes what is left. A failed match
        // also overwrites m, so each branch uses only its own result.
        if (id >= 4 && id <= 29) {
            m = keyPair.match(hut);
            QCOMPARE(name, m.captured(2)); // the upper-case letter
        } else if (id >= 30 && id <= 39) {
            m = keyPair.match(hut);
            QCOMPARE(name, m.captured(1)); // the digit
        } else if ((m = function.match(hut)).hasMatch()) {
            QCOMPARE(name, m.captured(1));
        } else if ((m = arrow.match(hut)).hasMatch()) {
            QCOMPARE(name, m.captured(1) + QStringLiteral(" Arrow"));
        } else if (id >= 84 && (m = keypad.match(hut)).hasMatch()) {
            const QString key = m.captured(1) == QLatin1String("ENTER") ? QStringLiteral("Enter") : m.captured(1);
            // The pattern captures the word after Keypad and drops a second meaning after "and".
            // ENTER is the one word whose case differs in the shown name.
            QCOMPARE(name, QStringLiteral("Pad ") + key);
        } else if (id >= 45 && id <= 56 && id != 53) {
            // A key with two symbols shows both.
            m = keyPair.match(hut);
            QVERIFY2(m.hasMatch(), qPrintable(hut));
            const QString first = m.captured(1), second = m.captured(2) == QLatin1String("(underscore)")
                                                              ? QStringLiteral("_")
                                                              : m.captured(2);
            QVERIFY2(name.contains(first) && name.contains(second), qPrintable(hut + " / " + name));
        } else {
            // The other keys: the shown name is the usage's own word(s).
            QString shown = name.toLower().remove(QLatin1Char(' '));
            QString published = hut.toLower().remove(QLatin1Char(' '));
            if (id == 53)
                shown = name.contains(QLatin1Char('~')) && name.contains(QLatin1Char('`')) ? QStringLiteral("tilde")
                                                                                             : QString();
            // The test for an empty text is needed because each string contains the empty one.
            // Usage 53 relies on it: its name must hold both symbols to become "tilde", and
            // otherwise shown is empty and the check fails.
            QVERIFY2(!shown.isEmpty() && published.contains(shown), qPrintable(hut + " / " + name));
        }
        ++checked;
    }
    QCOMPARE(checked, 95);
    QCOMPARE(names.value(62), QStringLiteral("F5"));
    QCOMPARE(names.value(63), QStringLiteral("F6"));
}

void TestCustomizeRules::dateTimeTexts()
{
    const QDateTime morning(QDate(2024, 3, 5), QTime(7, 8, 9));
    QCOMPARE(datetimecode::settingText(morning), QByteArray("^^STDT=20240305070809^"));
    // Seven characters of ^^STDT=, fourteen digits of date and time, and the closing caret.
    // Single-digit months, days and hours are padded with a zero, which keeps the length fixed.
    QCOMPARE(datetimecode::settingText(morning).size(), 22);
    QCOMPARE(datetimecode::labelText(morning), QStringLiteral("2024-03-05 07:08:09"));
    const QDateTime evening(QDate(2024, 3, 5), QTime(19, 8, 9));
    // Differs from the morning only in the hour, 19 against 07, so a twelve-hour format would make
    // the two texts equal and fail here.
    QCOMPARE(datetimecode::settingText(evening), QByteArray("^^STDT=20240305190809^"));
    QCOMPARE(datetimecode::labelText(evening), QStringLiteral("2024-03-05 19:08:09"));
    // The whole list is compared, including its order. The text to encode is an element of its own
    // right after -d.
    QCOMPARE(datetimecode::qrArguments("^^STDT=20240305070809^"),
             QStringList({"--direct", "--filetype=PNG", "-b", "QRCODE", "--scale=3", "--whitesp=2", "--vwhitesp=2",
                          "-d", "^^STDT=20240305070809^"}));
}

void TestCustomizeRules::codeFitsLabel_data()
{
    QTest::addColumn<QSize>("pixmap");
    QTest::addColumn<QSize>("label");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("scaled down to the smaller side") << QSize(150, 150) << QSize(80, 300) << QSize(80, 80);
    QTest::newRow("never enlarged") << QSize(60, 60) << QSize(80, 300) << QSize(60, 60);
    // The limit is a square on the label's smaller side, here 80 by 80, so 200 by 100 becomes 80
    // by 40. Using the full label would have allowed 160 by 80.
    QTest::newRow("aspect ratio kept") << QSize(200, 100) << QSize(300, 80) << QSize(80, 40);
    // A label without a size gives no limit; scaling to it would shrink the code to nothing.
    QTest::newRow("label without size") << QSize(150, 150) << QSize(0, 0) << QSize(150, 150);
}

void TestCustomizeRules::codeFitsLabel()
{
    QFETCH(QSize, pixmap);
    QFETCH(QSize, label);
    QFETCH(QSize, shown);
    QCOMPARE(datetimecode::fittedSize(pixmap, label), shown);
}

void TestCustomizeRules::customListPositions()
{
    using namespace customizepage;
    // The index is the kind and the value its position in the list, with -1 for kinds that have
    // none. Kinds 8 and 10 share position 2. The loop below runs over exactly these twelve
    // entries, so its bound has to change with the array.
    const int expected[] = {-1, -1, -1, -1, -1, -1, 0, 1, 2, 3, 2, -1};
    for (int kind = 0; kind <= 11; ++kind)
        QCOMPARE(customListPositionOfKind(kind), expected[kind]);
    const QStringList list{QStringLiteral("a.json"), QStringLiteral("NULL"), QStringLiteral("null")};
    QCOMPARE(customListEntry(list, 0), QStringLiteral("a.json"));
    QCOMPARE(customListEntry(list, 1), QString());
    QCOMPARE(customListEntry(list, 2), QStringLiteral("null")); // only exactly "NULL" stands for none
    QCOMPARE(customListEntry(list, 3), QString());
    // Position -1 is what customListPositionOfKind returns for a kind without an entry, so its
    // result can be passed on without a check.
    QCOMPARE(customListEntry(list, -1), QString());
}

// Runs without an application object, which suits functions on plain values; a test that created a
// widget would need QTEST_MAIN.
QTEST_APPLESS_MAIN(TestCustomizeRules)
#include "test_customize_rules.moc"

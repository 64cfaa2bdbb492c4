// The read windows' decisions as tables: reply estimates and the batches
// they make, the request bytes of each protocol kind (frame CRCs from
// Python's binascii.crc_hqx), and what an answer, parsed by the program's
// own parsers as the engine parses it, leaves in an item.
#include "../device/enginetest.h"
#include "core/model/config_item.h"
#include "device/command_codes.h"
#include "device/stx_reply.h"
#include "itembuilders.h"
#include "pages/read_plan.h"
#include "pagetest.h"
#include "testsupport.h"

#include <QtTest>

using namespace testsupport;
using enginetest::stx;
using pagetest::pythonFrame;

namespace {

// The pointer looks into the byte array's own storage, so it is valid only while that array lives
// and stays unchanged.
const uint8_t *u8(const QByteArray &b)
{
    return reinterpret_cast<const uint8_t *>(b.constData());
}

// Sets an item's code in both forms, the text in cmd and the parsed one in code, so that the two
// agree. The item is taken over and handed back, which lets the call sit inside tree.add.
ItemPtr withCode(ItemPtr item, const QString &cmd)
{
    item->cmd = cmd;
    yvCmd_codeFromText(cmd.toLatin1().constData(), cmd.size(), &item->code);
    return item;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table first,
// and the slot of the same name without the ending then runs once per row.
class TestReadPlan : public QObject
{
    Q_OBJECT
private slots:
    void walkPassesOverEmptyParts();
    void estimates_data();
    void estimates();
    void batches_data();
    void batches();
    void requestBytes();
    void storing_data();
    void storing();
    void longTextCharacters_data();
    void longTextCharacters();
};

// Both countItems and the currentItem/advance walk must find just r1 and r2, although an empty
// subgroup, an empty group and a null group lie around them.
void TestReadPlan::walkPassesOverEmptyParts()
{
    ItemTree tree;
    tree.add("A", "a1", items::radio("r1", false));
    tree.groups()[0]->subgroups.append(new ConfigSubGroup); // an empty subgroup
    tree.groups().append(new ConfigGroup);                   // an empty group
    tree.add("B", "b1", items::radio("r2", false));
    tree.groups().append(nullptr); // and a null one at the end
    QCOMPARE(readplan::countItems(tree.groups()), 2);
    readplan::TreePosition p;
    QStringList seen;
    // advance is given the position but not the tree, so it cannot tell where a subgroup or group
    // ends. Passing over empty parts therefore falls to currentItem, which returns null once no
    // item is left.
    while (_sDeviceConfigItemInfo *item = readplan::currentItem(tree.groups(), p)) {
        seen << item->name;
        readplan::advance(p);
    }
    QCOMPARE(seen, QStringList({"r1", "r2"}));
    // Asking again at the end must still give null, with the null group as the last entry.
    QVERIFY(!readplan::currentItem(tree.groups(), p));
    // The null entry goes before the tree is destroyed, which leaves real groups only for its
    // clean-up.
    tree.groups().removeLast();
}

// The expected figures fit a base of 7 plus the characters allowed for the value: 1 for a switch,
// 5 for two characters written like x0D0A, 20 for a text. A number adds the digits of its maximum,
// so 65535 gives 7 + 5 = 12 and 9 gives 7 + 1 = 8.
void TestReadPlan::estimates_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<uint>("max");
    QTest::addColumn<int>("estimate");
    QTest::newRow("RADIO") << int(RADIO) << 0u << 8;
    QTest::newRow("SELT_TWO_CHAR") << int(SELT_TWO_CHAR) << 0u << 12;
    QTest::newRow("SELT_ONE_CHAR") << int(SELT_ONE_CHAR) << 0u << 7;
    QTest::newRow("EDIT_NUM max 65535") << int(EDIT_NUM) << 65535u << 12;
    QTest::newRow("EDIT_NUM max 9") << int(EDIT_NUM) << 9u << 8;
    // A maximum of 0 means that none is set, so the estimate allows the ten digits of the largest
    // 32-bit number: 7 + 10 = 17, the same as the next row.
    QTest::newRow("EDIT_NUM no max") << int(EDIT_NUM) << 0u << 17;
    QTest::newRow("EDIT_NUM max 4294967295") << int(EDIT_NUM) << 4294967295u << 17;
    QTest::newRow("EDIT_CHAR") << int(EDIT_CHAR) << 0u << 27;
    QTest::newRow("SELT") << int(SELT) << 0u << 8;
    // Counts through the enum, so the custom kinds must keep consecutive values from CUSTOMONE to
    // CUSTOMFIVE.
    for (int kind = CUSTOMONE; kind <= CUSTOMFIVE; ++kind)
        QTest::addRow("custom %d", kind) << kind << 0u << 7;
}

void TestReadPlan::estimates()
{
    QFETCH(int, kind);
    QFETCH(uint, max);
    QFETCH(int, estimate);
    ItemPtr item = items::ofKind(kind, "x");
    item->defaultValue.max = max;
    QCOMPARE(readplan::textReplyEstimate(*item), estimate);
}

void TestReadPlan::batches_data()
{
    QTest::addColumn<QString>("kinds"); // one letter per item: r RADIO, c EDIT_CHAR, n/N EDIT_NUM 65535/no max
    QTest::addColumn<QList<int>>("sizes");
    // By the estimates above, 5 + 8 x 6 = 53 still fits and a seventh switch would make 61.
    QTest::newRow("six switches fill a batch, the seventh starts one") << "rrrrrrr" << QList<int>{6, 1};
    // One text makes 5 + 27 = 32, and a second would make 59.
    QTest::newRow("one text per batch") << "ccc" << QList<int>{1, 1, 1};
    // 5 + 12 x 4 = 53 fits, a fifth makes 65; 5 + 17 x 2 = 39, a third 56.
    QTest::newRow("numbers with a maximum") << "nnnnn" << QList<int>{4, 1};
    QTest::newRow("numbers without one") << "NNNN" << QList<int>{2, 2};
    // Two switches and a text make 5 + 8 + 8 + 27 = 48. The next switch would bring 56, so it
    // opens the second batch together with the number.
    QTest::newRow("mixed") << "rrcrn" << QList<int>{3, 2};
}

// Calls nextTextBatch until it returns an empty command. The position p carries the progress from
// one call to the next, so the same p must be used throughout.
void TestReadPlan::batches()
{
    QFETCH(QString, kinds);
    QFETCH(QList<int>, sizes);
    ItemTree tree;
    QStringList codes;
    for (int i = 0; i < kinds.size(); ++i) {
        // The index is padded to two digits, so every code has six characters, such as CODE03.
        const QString code = QString("CODE%1").arg(i, 2, 10, QChar('0'));
        codes << code;
        const QChar k = kinds.at(i);
        ItemPtr item = k == 'r' ? items::radio(code, true)
                     : k == 'c' ? items::text(code, "abc")
                     : items::number(code, 1, 0, k == 'n' ? 65535 : 0);
        // The first three items go into one subgroup and the rest into another. In the row of
        // seven switches the first batch of six therefore has to run across the border between
        // them.
        tree.add("G", i < 3 ? "S1" : "S2", withCode(std::move(item), code));
    }
    readplan::TreePosition p;
    QList<int> got;
    int first = 0;
    // Every batch takes an item at least: more batches than items is a plan
    // that does not move on.
    for (int batches = 0;; ++batches) {
        // The counter starts at 0, so with one item per batch the closing empty call comes when it
        // equals the number of items. For "ccc" the batches are 0, 1 and 2, and the empty one is
        // 3.
        QVERIFY2(batches <= codes.size(), qPrintable("still batches after " + QString::number(batches)));
        const readplan::TextBatch batch = readplan::nextTextBatch(tree.groups(), p);
        if (batch.command.isEmpty()) {
            QVERIFY(batch.items.isEmpty());
            break;
        }
        got << batch.items.size();
        QStringList asked;
        for (int i = 0; i < batch.items.size(); ++i)
            asked << codes.at(first + i) + "?";
        // The variable first counts the items of earlier batches, so a skipped, repeated or
        // reordered item shows up here. The second batch of the mixed row must read
        // {YV:CODE03?,CODE04?}.
        QCOMPARE(batch.command, ("{YV:" + asked.join(",") + "}").toLatin1());
        first += batch.items.size();
    }
    QCOMPARE(got, sizes);
}

void TestReadPlan::requestBytes()
{
    QCOMPARE(readplan::stxQuery("30A2A"), stx("30A2A?"));
    // With an empty code only the question mark is left between STX (02) and ETX (03).
    QCOMPARE(readplan::stxQuery(QByteArray()), QByteArray::fromHex("023f03"));
    const QByteArray frame = readplan::frameQuery("RFBF");
    // Start byte, type, two length bytes, five bytes of payload, two CRC bytes and end byte: 1 + 1
    // + 2 + 5 + 2 + 1 = 12.
    QCOMPARE(frame.size(), 12);
    QCOMPARE(frame, pythonFrame(1, "RFBF?"));
    // A shorter code is padded with zero bytes; a longer one cut to four.
    QCOMPARE(readplan::frameQuery("AB"), pythonFrame(1, QByteArray("AB\0\0?", 5)));
    QCOMPARE(readplan::frameQuery("ABCDEF"), pythonFrame(1, "ABCD?"));
}

void TestReadPlan::storing_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("valueType");
    QTest::addColumn<uint>("maxLength");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("expected"); // what the device block holds, as text

    const QByteArray long127 = QByteArray(127, 'x');
    auto text = [](const QByteArray &items) { return "!{A|" + items + ";}"; };
    // The zero byte ahead of the payload marks success; the refusal row puts 1 in its place. The
    // lambda hides the helper of the same name, which is why that helper is called with its
    // namespace.
    auto frame = [](const QByteArray &payload) { return enginetest::frame(0x81, QByteArray(1, '\0') + payload); };
    const QByteArray q1 = "{YV:CODE01?}";
    const QByteArray q2 = stx("2002A?");
    const QByteArray q4 = enginetest::readFrame("ABCD");
    QTest::newRow("text radio") << 1 << int(RADIO) << 0 << 0u << q1 << text("CODE011") << true << "on 1";
    // Items start with on = 1, so this row, unlike the one before, proves that the value is
    // overwritten.
    QTest::newRow("text radio off") << 1 << int(RADIO) << 0 << 0u << q1 << text("CODE010") << true << "on 0";
    // The two characters are joined with the first as the high byte: 0x0D0A = 13 x 256 + 10 =
    // 3338.
    QTest::newRow("text two characters") << 1 << int(SELT_TWO_CHAR) << 0 << 0u << q1 << text("CODE01x0D0A")
                                         << true << "char 3338";
    // The answer counts as stored, yet charCode keeps its starting 0 because the character is not
    // taken over.
    QTest::newRow("text one character: nothing") << 1 << int(SELT_ONE_CHAR) << 0 << 0u << q1 << text("CODE0165")
                                                 << true << "char 0";
    // The largest unsigned 32-bit value; a signed conversion on the way would spoil it.
    QTest::newRow("text number above 2^31") << 1 << int(EDIT_NUM) << 0 << 0u << q1 << text("CODE014294967295")
                                            << true << "number 4294967295";
    QTest::newRow("text 127-byte text, field of 32") << 1 << int(EDIT_CHAR) << 0 << 32u << q1
                                                     << text("CODE01=" + long127) << true
                                                     << "text " + QString(32, 'x');
    QTest::newRow("text 127-byte text, maximum 5") << 1 << int(EDIT_CHAR) << 0 << 5u << q1
                                                   << text("CODE01=" + long127) << true << "text xxxxx";
    // A semicolon closes an item in this reply form, so it travels as \3B. The escape takes
    // exactly two hex digits: the b after it is also one, but belongs to the text.
    QTest::newRow("text escaped text") << 1 << int(EDIT_CHAR) << 0 << 32u << q1 << text("CODE01=a\\3Bb\\5C")
                                       << true << "text a;b\\";
    QTest::newRow("text hexadecimal SELT") << 1 << int(SELT) << int(SELT_VALUE_HEX) << 0u << q1
                                           << text("CODE01ff") << true << "selected 255";
    QTest::newRow("text SELT text") << 1 << int(SELT) << int(SELT_VALUE_TEXT) << 0u << q1 << text("CODE01HIGH")
                                    << true << "selectedText HIGH";
    QTest::newRow("text refusal leaves the item") << 1 << int(RADIO) << 0 << 0u << q1 << text("CODE01?")
                                                  << false << "on 1";
    QTest::newRow("text custom: nothing kept") << 1 << int(CUSTOMONE) << 0 << 0u << q1 << text("CODE01=abc")
                                               << true << "raw ";
    QTest::newRow("stx number") << 2 << int(EDIT_NUM) << 0 << 0u << q2 << stx("2002A250\x06") << true
                                << "number 250";
    QTest::newRow("stx 511-byte value, field of 32") << 2 << int(EDIT_CHAR) << 0 << 32u << q2
                                                     << stx("2002A" + QByteArray(511, 'y') + "\x06") << true
                                                     << "text " + QString(32, 'y');
    QTest::newRow("stx SELT text") << 2 << int(SELT) << int(SELT_VALUE_TEXT) << 0u << q2 << stx("2002ADE\x06")
                                   << true << "selectedText DE";
    // The echoed 2002A and the closing ACK (06) are stripped, and only the value between them is
    // kept.
    QTest::newRow("stx data-editing rule kept raw") << 2 << int(CUSTOMONE) << 0 << 0u << q2
                                                    << stx("2002A^3^3999991\x06") << true << "raw ^3^3999991";
    QTest::newRow("stx custom keys: nothing kept") << 2 << int(CUSTOMFOUR) << 0 << 0u << q2
                                                   << stx("2002Aabc\x06") << true << "raw ";
    QTest::newRow("stx refusal") << 2 << int(EDIT_NUM) << 0 << 0u << q2 << stx("2002A\x15") << false
                                 << "number 7";
    QTest::newRow("frame number") << 4 << int(EDIT_NUM) << 0 << 0u << q4 << frame("ABCD45") << true
                                  << "number 45";
    QTest::newRow("frame SELT text") << 4 << int(SELT) << int(SELT_VALUE_TEXT) << 0u << q4 << frame("ABCD=OFF")
                                     << true << "selectedText OFF";
    // After C++ unescaping the payload holds a, a doubled backslash and \01. They decode to a, one
    // backslash and the byte 1.
    QTest::newRow("frame escaped text") << 4 << int(EDIT_CHAR) << 0 << 32u << q4 << frame("ABCD=a\\\\\\01")
                                        << true << "text a\\\x01";
    // Which custom kinds keep their raw answer depends on the protocol: CUSTOMFOUR does in frames
    // but not in STX/ETX, and CUSTOMONE the other way round.
    QTest::newRow("frame custom keys kept raw") << 4 << int(CUSTOMFOUR) << 0 << 0u << q4 << frame("ABCD=k1")
                                                << true << "raw k1";
    QTest::newRow("frame data-editing rule: nothing kept") << 4 << int(CUSTOMONE) << 0 << 0u << q4
                                                           << frame("ABCD=k1") << true << "raw ";
    QTest::newRow("frame refusal") << 4 << int(RADIO) << 0 << 0u << q4
                                   << enginetest::frame(0x81, QByteArray(1, '\x01')) << false << "on 1";
}

void TestReadPlan::storing()
{
    QFETCH(int, protocol);
    QFETCH(int, kind);
    QFETCH(int, valueType);
    QFETCH(uint, maxLength);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(bool, stored);
    QFETCH(QString, expected);

    ItemPtr item = items::ofKind(kind, "item");
    item->defaultValue.valueType = valueType;
    // These starting values are what the refusal rows expect to find untouched, on 1 and number 7.
    item->deviceValue.on = 1;
    item->deviceValue.number = 7;
    item->deviceValue.charCode = 0;
    item->deviceValue.maxLength = maxLength;
    bool ok = false;
    if (protocol == 1) {
        // Each branch frees the parsed reply before the checks below read the item, so the store
        // functions must leave nothing in the item that points into the reply.
        yvList *list = yvCmd_parseReply(u8(reply), reply.size());
        QVERIFY(list && list->head);
        ok = readplan::storeTextAnswer(item.get(), yvCmd_node(list->head));
        yvCmd_freeList(&list);
    } else if (protocol == 2) {
        StxReply *r = yvCmd_parseStxReply(u8(command), command.size(), u8(reply), reply.size());
        QVERIFY(r);
        ok = readplan::storeStxAnswer(item.get(), r);
        yvCmd_freeStxReply(r);
    } else {
        // The parser is given the type byte of the request, the second byte of the frame, along
        // with the answer.
        BinaryReply *r = yvCmd_parseBinaryFrame(uint8_t(command[1]), u8(reply), reply.size());
        QVERIFY(r);
        ok = readplan::storeBinaryAnswer(item.get(), r);
        yvCmd_freeBinaryReply(r);
    }
    QCOMPARE(ok, stored);
    // A stored answer makes the item a device value (the changed flag is
    // settled against the new value: test_read).
    QCOMPARE(bool(item->deviceValueUnknown), !stored);
    const ConfigItemValue &d = item->deviceValue;
    const QString field = expected.section(' ', 0, 0);
    // Takes everything after the first space, so "raw " gives an empty value, meaning that nothing
    // was kept.
    const QString value = expected.section(' ', 1);
    // The first word of a row's expectation picks the one field compared; a new kind of
    // expectation needs its own branch here.
    if (field == "on")
        QCOMPARE(QString::number(d.on), value);
    else if (field == "char")
        QCOMPARE(QString::number(d.charCode), value);
    else if (field == "number")
        QCOMPARE(QString::number(d.number), value);
    else if (field == "text")
        QCOMPARE(d.textBytes(), value.toLatin1());
    else if (field == "selected")
        QCOMPARE(QString::number(d.selected), value);
    else if (field == "selectedText")
        QCOMPARE(d.selectedText, value);
    else if (field == "raw")
        QCOMPARE(QByteArray(item->rawReply, int(item->rawReplyLength)), value.toLatin1());
    QVERIFY(d.textLength <= ConfigItemValue::kTextCapacity);
}

// The value is one character code in decimal: 065 is 65. Since 0 is a valid character, the end of
// the text is reported as -1.
void TestReadPlan::longTextCharacters_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("character");
    QTest::newRow("A") << stx("2582A065\x06") << 65;
    QTest::newRow("NUL") << stx("2582A000\x06") << 0;
    QTest::newRow("254") << stx("2582A254\x06") << 254;
    QTest::newRow("255 ends") << stx("2582A255\x06") << -1;
    QTest::newRow("above a byte ends") << stx("2582A300\x06") << -1;
    QTest::newRow("refused ends") << stx("2582A\x15") << -1;
}

void TestReadPlan::longTextCharacters()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, character);
    const QByteArray command = stx("2582A?");
    StxReply *r = yvCmd_parseStxReply(u8(command), command.size(), u8(reply), reply.size());
    QVERIFY(r);
    QCOMPARE(readplan::longTextCharacter(r), character);
    yvCmd_freeStxReply(r);
    // No reply at all ends the text just as a refusal does.
    QCOMPARE(readplan::longTextCharacter(nullptr), -1);
    // Only the first id of a long text leads to its list of ten; 2582A, though read as a character
    // above, has no list of its own.
    QVERIFY(readplan::longTextIds("2572A") && readplan::longTextIds("2572A")->size() == 10);
    QCOMPARE(readplan::longTextIds("2672A")->at(9), QString("2762A"));
    QVERIFY(!readplan::longTextIds("2582A"));
}

// Runs without a GUI application, so no display is needed; the tests here must not create widgets.
QTEST_GUILESS_MAIN(TestReadPlan)
#include "test_read_plan.moc"

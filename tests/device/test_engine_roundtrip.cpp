// A value written through the engine is what the device keeps and what a
// read through the engine gives back: every value kind of each protocol
// kind, over a pseudo-terminal and over HID. Write commands are built here
// from the wire formats; the device's store is looked at in the simulator;
// the read is decoded by the item's kind.
#include "core/model/config_item.h"
#include "device/command_codes.h"
#include "device/generator/command_list.h"
#include "device/protocol_kind.h"
#include "device/protocol_parser.h"
#include "device/reply_value.h"
#include "device/stx_reply.h"
#include "enginetest.h"
#include "generator_fixture.h"
#include "testsupport.h"

#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace enginetest;

namespace {

// Device text of raw bytes: letters and digits as they are, every other byte
// as a backslash and two upper-case hexadecimal digits.
QByteArray deviceText(const QByteArray &raw)
{
    QByteArray out;
    for (char c : raw) {
        // The ranges are written out, so a byte such as 0xE9 takes the escape branch whether char
        // is signed or not. "A-b" becomes A\2Db.
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            out.append(c);
        else
            out.append('\\').append(QByteArray(1, c).toHex().toUpper());
    }
    return out;
}

// The two commands for one item: the write and the question that reads it back. writeThenRead
// compares the bytes the device received with command + read, so both must be exactly what goes
// over the port.
struct Write
{
    QByteArray command;
    QByteArray read;
};

// The value follows the code with no separator, and a comma ends the entry: SCNDUR with 4000000000
// gives {YV:SCNDUR4000000000,} and the question {YV:SCNDUR?}.
Write textItem(const QByteArray &code, const QByteArray &valueText)
{
    return {"{YV:" + code + valueText + ",}", "{YV:" + code + "?}"};
}

Write stxItem(const QByteArray &code, const QByteArray &valueText)
{
    return {stx(code + valueText), stx(code + "?")};
}

// Numbers are passed as bare digits. Texts need a leading "=" from the caller, which is not part
// of the value: "=ON" is expected back as ON.
Write frameItem(const QByteArray &code, const QByteArray &valueBytes)
{
    return {writeFrame(code, valueBytes), readFrame(code)};
}

} // namespace

// The tests share one simulator, but each test row adds its own device to it and opens its own
// engine. No row therefore depends on what an earlier one wrote.
class TestEngineRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void writeThenRead_data();
    void writeThenRead();
    void longTextOfStxDevices();
    void generatedCommandsReadBack_data();
    void generatedCommandsReadBack();

private:
    std::unique_ptr<yvSVC_protocolParser> open(const QString &id, const QString &port, const QString &persona,
                                               const QJsonObject &options);
    // Started once in initTestCase. The engines are locals of the test functions, so they are gone
    // before the simulator is destroyed.
    testsupport::ScannerSim m_sim;
    // Number of the last device id handed out. All tests draw from it, which keeps ids unique
    // across the whole run.
    int m_count = 0;
};

void TestEngineRoundTrip::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip the test functions, so a wrong library path is
    // reported once, here, and not as a failed open in every HID row.
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded(),
             "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
}

// Adds a simulated device and returns an engine already opened on it, or null if the open fails.
// QVERIFY cannot be used here because it returns without a value, so callers must check the
// pointer before using it.
std::unique_ptr<yvSVC_protocolParser> TestEngineRoundTrip::open(const QString &id, const QString &port,
                                                                const QString &persona,
                                                                const QJsonObject &options)
{
    _commuPortInfo info;
    // Any port name other than "pty" and "dev" is taken as "pos", so a further kind of port needs
    // its own branch here.
    if (port == "pty")
        info = serialPort(m_sim.addSerial(id, persona, options));
    else
        info = hidPort(port == "dev" ? kPortHidDev : kPortHidPos, m_sim.addHid(id, persona, port, options));
    std::unique_ptr<yvSVC_protocolParser> engine(new yvSVC_protocolParser(info));
    if (engine->yvSVC_openDevice() != 1)
        engine.reset();
    return engine;
}

void TestEngineRoundTrip::writeThenRead_data()
{
    // The order and types of these columns must match the << chain in the add lambda below, and
    // the names must match the QFETCH lines in writeThenRead.
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("persona");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("valueType");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<uint>("number");      // for number kinds
    QTest::addColumn<QByteArray>("bytes"); // for texts (null: a number kind)

    struct Row
    {
        const char *name;
        int protocol;
        QByteArray code;
        int kind;
        int valueType;
        Write write;
        // Unsigned, because the largest value used, 4000000000, is above the int limit of
        // 2147483647.
        uint number;
        // {} makes a null array, which marks the row as a number. A row that expects an empty text
        // would have to give "" instead, which is empty but not null.
        QByteArray bytes;
    };
    // Mixes letters with bytes that need escaping. deviceText turns it into A\2Db\3B\5Cc\01\E9,
    // while the expected value stays the raw bytes.
    const QByteArray raw("A-b;\\c\x01\xe9");
    // The backslash, 4 and 1 are three literal characters here. They must come back as such and
    // not be folded into the single byte 0x41.
    const QByteArray frameRaw("a\\41;\x01\x7f=~");
    // Value type 2 means the digits are hexadecimal: "10" must be read as 16, not ten, and "ab" as
    // 171. The order matters too, since the remote rows at the end pick from this list by
    // position.
    const QList<Row> text = {
        {"radio", 1, "BEPENA", RADIO, 0, textItem("BEPENA", "0"), 0, {}},
        {"number", 1, "SCNDUR", EDIT_NUM, 0, textItem("SCNDUR", "4000000000"), 4000000000u, {}},
        {"selt", 1, "SCNMOD", SELT, 0, textItem("SCNMOD", "3"), 3, {}},
        {"selt hex, decimal digits", 1, "ILLLVL", SELT, 2, textItem("ILLLVL", "10"), 0x10, {}},
        {"selt hex, letters", 1, "ILLLVL", SELT, 2, textItem("ILLLVL", "ab"), 0xAB, {}},
        {"selt text", 1, "BEPTON", SELT, 1, textItem("BEPTON", "HIGH"), 0, "HIGH"},
        {"two chars", 1, "TRMCHR", SELT_TWO_CHAR, 0, textItem("TRMCHR", "x0A0D"), 0x0A0D, {}},
        {"one char", 1, "E13SEP", SELT_TWO_CHAR, 0, textItem("E13SEP", "x002D"), 0x2D, {}},
        {"text", 1, "PRFTXT", EDIT_CHAR, 0, textItem("PRFTXT", "=" + deviceText(raw)), 0, raw},
    };
    // "21" with value type 2 must give 33; a decimal reading would still parse, but as the wrong
    // number. The last three rows are reused for the remote case, so new rows belong before them
    // only if the mid() call is adjusted.
    const QList<Row> stxRows = {
        {"radio", 2, "31A2A", RADIO, 0, stxItem("31A2A", "0"), 0, {}},
        {"number", 2, "30C2A", EDIT_NUM, 0, stxItem("30C2A", "65000"), 65000, {}},
        {"selt", 2, "30A2A", SELT, 0, stxItem("30A2A", "3"), 3, {}},
        {"selt hex", 2, "31C2A", SELT, 2, stxItem("31C2A", "7f"), 0x7F, {}},
        {"selt hex, decimal digits", 2, "31C2A", SELT, 2, stxItem("31C2A", "21"), 0x21, {}},
        {"selt text", 2, "20D2A", SELT, 1, stxItem("20D2A", "DE"), 0, "DE"},
    };
    // The row with the text 1234 checks that a value made of digits stays four characters when the
    // item kind is EDIT_CHAR.
    const QList<Row> frames = {
        {"radio", 4, "RFBF", RADIO, 0, frameItem("RFBF", "0"), 0, {}},
        {"number", 4, "APOT", EDIT_NUM, 0, frameItem("APOT", "120"), 120, {}},
        {"selt", 4, "RFCH", SELT, 0, frameItem("RFCH", "5"), 5, {}},
        {"selt text", 4, "BTCH", SELT, 1, frameItem("BTCH", "=ON"), 0, "ON"},
        {"text with escapes", 4, "PRFX", EDIT_CHAR, 0, frameItem("PRFX", "=" + frameRaw), 0, frameRaw},
        {"text of digits", 4, "RFPC", EDIT_CHAR, 0, frameItem("RFPC", "=1234"), 0, "1234"},
    };
    // Builds row names such as "dongle+remote selt hex dev". Persona, options, row name and port
    // together keep the names distinct.
    auto add = [](const QString &port, const QString &persona, const QJsonObject &options,
                  const QList<Row> &rows) {
        for (const Row &r : rows)
            QTest::addRow("%s %s %s", qPrintable(persona + (options.isEmpty() ? "" : "+remote")), r.name,
                          qPrintable(port))
                << port << persona << options << r.protocol << QString::fromLatin1(r.code) << r.kind
                << r.valueType << r.write.command << r.write.read << r.number << r.bytes;
    };
    for (const QString port : {"pty", "dev", "pos"})
        add(port, "text", {}, text);
    for (const QString port : {"pty", "dev"})
        add(port, "stx", {}, stxRows);
    for (const QString port : {"pty", "pos"})
        add(port, "dongle", {}, frames);
    // mid(3, 3) takes the two hexadecimal rows and the text choice from either list, the kinds
    // whose decoding depends on the value type.
    add("dev", "dongle", {{"remote", "stx"}}, stxRows.mid(3, 3));
    add("pty", "dongle", {{"remote", "text"}}, text.mid(3, 3));
}

void TestEngineRoundTrip::writeThenRead()
{
    QFETCH(QString, port);
    QFETCH(QString, persona);
    QFETCH(QJsonObject, options);
    QFETCH(int, protocol);
    QFETCH(QString, code);
    QFETCH(int, kind);
    QFETCH(int, valueType);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, read);
    QFETCH(uint, number);
    QFETCH(QByteArray, bytes);

    // A fresh id gives the row an empty receive log, which the exact comparison at the end relies
    // on.
    const QString id = QString("rt%1").arg(++m_count);
    auto engine = open(id, port, persona, options);
    QVERIFY(engine);
    // Attached before the first post, so that no result signal can be missed.
    Recorder rec(engine.get());
    const bool remote = options.contains("remote");

    // Write (as the write pane posts it) and see it acknowledged. The device
    // answers every command here: the time-outs stand far above a busy
    // machine's delays.
    engine->clearReplies();
    post(*engine, eRunMode_WriteConfig, protocol, command, 20000);
    QVERIFY(rec.wait("result"));
    // The engine keeps the reply in a different record for each protocol: a list, an STX reply or
    // a binary reply. The rows use protocols 1, 2 and 4, so default stands for the frames.
    switch (protocol) {
    case kProtocolText: {
        const yvList *list = engine->getReplyList();
        QVERIFY(list && list->head);
        const auto *node = yvCmd_node(list->head);
        QCOMPARE(node->status, uint32_t(kCmdReplyAck));
        QCOMPARE(node->ackFlag, 1u);
        break;
    }
    case kProtocolStx:
        QVERIFY(engine->getStxReply());
        QCOMPARE(engine->getStxReply()->ok, 1u);
        break;
    default:
        QVERIFY(engine->getBinaryReply());
        QCOMPARE(engine->getBinaryReply()->ok, 1u);
        QCOMPARE(engine->getBinaryReply()->codeText(), code.toLatin1());
        break;
    }

    // The device keeps what was sent.
    const QJsonObject stored = storedValue(m_sim, id, code, remote);
    QVERIFY2(!stored.isEmpty(), qPrintable(code));
    if (bytes.isNull()) {
        // Read as a double because 4000000000 does not fit an int; a double holds every 32-bit
        // unsigned value exactly.
        QCOMPARE(uint(stored.value("value").toDouble()), number);
    } else if (stored.value("kind").toString() == "choice") {
        QCOMPARE(stored.value("value").toString().toLatin1(), bytes);
    } else {
        // Texts other than choices are stored as hexadecimal, so 1234 is kept as 31323334 and has
        // to be converted before comparing.
        QCOMPARE(QByteArray::fromHex(stored.value("value").toString().toLatin1()), bytes);
    }

    // Read it back (as the read windows post it) and decode by kind.
    engine->clearReplies();
    // The replies were cleared just before, so the value decoded below cannot come from the
    // acknowledgement of the write.
    post(*engine, eRunMode_ReadConfig, protocol, read, 20000);
    // The recorder counts from its creation and clearReplies does not reset it, so the answer to
    // the read is the second result.
    QVERIFY(rec.wait("result", 2));
    ItemReplyValue value;
    bool decoded = false;
    switch (protocol) {
    case kProtocolText: {
        const yvList *list = engine->getReplyList();
        QVERIFY(list && list->head);
        decoded = yvCmd_decodeTextValue(yvCmd_node(list->head), kind, valueType, &value);
        break;
    }
    case kProtocolStx:
        decoded = yvCmd_decodeStxValue(engine->getStxReply(), kind, valueType, &value);
        break;
    default:
        decoded = yvCmd_decodeBinaryValue(engine->getBinaryReply(), kind, valueType, &value);
        break;
    }
    QVERIFY(decoded);
    if (bytes.isNull())
        QCOMPARE(value.number, number);
    else
        QCOMPARE(value.bytes, bytes);
    // Exact equality also shows that nothing was repeated, altered or added on the way, such as a
    // second try of a command.
    QCOMPARE(m_sim.received(id), command + read);
}

void TestEngineRoundTrip::longTextOfStxDevices()
{
    // A text of STX/ETX devices goes one character per command id, 255 after
    // the last; each id reads back its character code.
    for (const QString port : {"pty", "dev"}) {
        const QString id = QString("rt%1").arg(++m_count);
        auto engine = open(id, port, "stx", {});
        QVERIFY(engine);
        Recorder rec(engine.get());
        // Values are three-digit decimal character codes: 065 is A, 066 is B, and 255 marks the
        // end of the text.
        const QList<QPair<QByteArray, QByteArray>> ids = {
            {"2572A", "065"}, {"2582A", "066"}, {"2592A", "255"}};
        // Runs on through both loops: the writes are results 1 to 3, the reads 4 to 6.
        int answers = 0;
        for (const auto &item : ids) {
            post(*engine, eRunMode_WriteConfig, kProtocolStx, stx(item.first + item.second), 20000);
            QVERIFY(rec.wait("result", ++answers));
            QCOMPARE(engine->getStxReply()->ok, 1u);
        }
        QCOMPARE(storedValue(m_sim, id, "2582A").value("value").toInt(), 66);
        // Matched to ids by index, so both lists must keep the same order and length.
        const QList<uint> codes = {65, 66, 255};
        for (int i = 0; i < ids.size(); ++i) {
            engine->clearReplies();
            post(*engine, eRunMode_ReadConfig, kProtocolStx, stx(ids[i].first + "?"), 20000);
            QVERIFY(rec.wait("result", ++answers));
            ItemReplyValue value;
            // For STX devices an EDIT_CHAR item decodes to a number, the code of one character,
            // whereas the other two protocols give the text in bytes.
            QVERIFY(yvCmd_decodeStxValue(engine->getStxReply(), EDIT_CHAR, 0, &value));
            QCOMPARE(value.number, codes[i]);
            // The read window takes the first byte of the parsed number.
            QCOMPARE(uint(uint8_t(engine->getStxReply()->text[0])), codes[i]);
        }
    }
}

void TestEngineRoundTrip::generatedCommandsReadBack_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("persona");
    QTest::addColumn<int>("protocol");
    // The protocol number picks the item set in the test, so it must be one the persona
    // understands.
    QTest::newRow("text pty") << "pty"
                              << "text" << 1;
    QTest::newRow("text dev") << "dev"
                              << "text" << 1;
    QTest::newRow("stx pty") << "pty"
                             << "stx" << 2;
    QTest::newRow("stx dev") << "dev"
                             << "stx" << 2;
    QTest::newRow("frame pty") << "pty"
                               << "dongle" << 4;
    QTest::newRow("frame pos") << "pos"
                               << "dongle" << 4;
}

void TestEngineRoundTrip::generatedCommandsReadBack()
{
    // Changed items of every value kind, written with the commands the
    // write pane generates and read back as the read windows ask: each item
    // gets its new value back.
    QFETCH(QString, port);
    QFETCH(QString, persona);
    QFETCH(int, protocol);

    // Must live to the end of the test: input holds the pointers in items.list, and the last loop
    // reads the expected values through them.
    gentest::Items items;
    switch (protocol) {
    case kProtocolText:
        items.radio("BEPENA", 0);
        items.number("SCNDUR", 4000000000u);
        items.selt("SCNMOD", SELT_VALUE_NUMBER, 3);
        // 0x1A has both a decimal digit and a letter, so it covers in one item what the hand-built
        // rows check with 10 and ab.
        items.selt("ILLLVL", SELT_VALUE_HEX, 0x1A);
        items.seltText("BEPTON", "HIGH");
        items.twoChar("TRMCHR", 0x0A0D);
        // Given as raw bytes. Whatever escaping the wire needs is left to the generator, unlike
        // the hand-built row, which calls deviceText itself.
        items.chars("PRFTXT", QByteArray("A-b;\\c\x01\xe9"));
        break;
    case kProtocolStx:
        items.radio("31A2A", 0);
        items.number("30C2A", 65000);
        items.selt("30A2A", SELT_VALUE_NUMBER, 3);
        items.selt("31C2A", SELT_VALUE_HEX, 0x7F);
        items.seltText("20D2A", "DE");
        break;
    default:
        items.radio("RFBF", 0);
        items.number("APOT", 120);
        items.selt("RFCH", SELT_VALUE_NUMBER, 5);
        items.seltText("BTCH", "ON");
        items.chars("PRFX", QByteArray("a\\41;\x01\x7f=~"));
        break;
    }
    QVector<KindedConfigItem> input;
    for (const _sDeviceConfigItemInfo *item : items.list)
        input.append(KindedConfigItem{protocol, item});
    QVector<GeneratedCommand> commands;
    QVERIFY(generateCommandList(input, commands));

    const QString id = QString("rt%1").arg(++m_count);
    auto engine = open(id, port, persona, {});
    QVERIFY(engine);
    Recorder rec(engine.get());
    int answers = 0;
    // One answer is awaited for each command, not for each item, so the test does not assume how
    // the generator spreads items over commands.
    for (const GeneratedCommand &c : commands) {
        engine->clearReplies();
        post(*engine, eRunMode_WriteConfig, int(c.protocolKind), c.bytes, 20000);
        QVERIFY(rec.wait("result", ++answers));
    }
    for (const _sDeviceConfigItemInfo *item : items.list) {
        const QByteArray code = item->cmd.toLatin1();
        // Asks for a single item at a time, so the head of the reply list is the item being
        // checked.
        const QByteArray read = protocol == kProtocolText  ? "{YV:" + code + "?}"
                                : protocol == kProtocolStx ? stx(code + "?")
                                                           : readFrame(code);
        engine->clearReplies();
        post(*engine, eRunMode_ReadConfig, protocol, read, 20000);
        QVERIFY(rec.wait("result", ++answers));
        ItemReplyValue value;
        // The value type is taken from the default value, while the expected value comes from
        // newValue.
        const int type = item->defaultValue.valueType;
        bool decoded = false;
        if (protocol == kProtocolText) {
            const yvList *list = engine->getReplyList();
            // A missing reply ends the chain early and leaves decoded false, so the check below
            // fails and names the item's code.
            decoded =
                list && list->head && yvCmd_decodeTextValue(yvCmd_node(list->head), item->kind, type, &value);
        } else if (protocol == kProtocolStx) {
            decoded = yvCmd_decodeStxValue(engine->getStxReply(), item->kind, type, &value);
        } else {
            decoded = yvCmd_decodeBinaryValue(engine->getBinaryReply(), item->kind, type, &value);
        }
        QVERIFY2(decoded, code.constData());
        const ConfigItemValue &v = item->newValue;
        // The kind decides which field of the new value counts. A radio's on state is compared as
        // 0 or 1.
        switch (item->kind) {
        case RADIO:
            QCOMPARE(value.number, uint32_t(v.on));
            break;
        case EDIT_NUM:
            QCOMPARE(value.number, v.number);
            break;
        case SELT_TWO_CHAR:
            QCOMPARE(value.number, uint32_t(v.charCode));
            break;
        case EDIT_CHAR:
            QCOMPARE(value.bytes, v.textBytes());
            break;
        default:
            // Covers the SELT kind: a text choice comes back as bytes, a number or hexadecimal
            // choice as a number.
            if (type == SELT_VALUE_TEXT)
                QCOMPARE(value.bytes, v.selectedText.toLatin1());
            else
                QCOMPARE(value.number, uint32_t(v.selected));
            break;
        }
    }
}

// Runs without a GUI application, so no display is needed. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestEngineRoundTrip)
#include "test_engine_roundtrip.moc"

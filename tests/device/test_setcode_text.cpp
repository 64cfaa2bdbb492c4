// Setting-code texts: exact texts of the three protocol kinds for every value
// kind, items left out, agreement with the write commands, and the texts
// drawn by zint as QR Code and Data Matrix and read back by zbarimg and
// dmtxread, with the checksum of the text-command form recomputed by Python.
#include "barcodes.h"
#include "device/generator/command_list.h"
#include "device/generator/setcode_text.h"
#include "generator_fixture.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

using gentest::Items;

namespace {

struct Case
{
    const char *name;
    int kind;
    std::function<void(Items &)> build;
    QByteArray expected;
};

// Items of every value kind with values from a seeded generator; codes fit
// the protocol kind (six characters, five, four).
void randomItems(Items &items, int kind, QRandomGenerator &rng, int count)
{
    const char *codes1[] = {"BEPENA", "BEPDUR", "PREFIX", "TERMCH", "BAUDRT", "BEPTON", "CSKEYS", "RBBXYZ"};
    const char *codes2[] = {"20C2A", "40B2A", "2572A", "2672A", "30A2A", "20D2A", "50A2A", "RBB26"};
    const char *codes4[] = {"BPSD", "SLPT", "PRFX", "TERM", "BAUD", "BTCH", "CSKY", "RBBX"};
    const char **codes = kind == 1 ? codes1 : kind == 2 ? codes2 : codes4;
    for (int n = 0; n < count; ++n) {
        const int which = int(rng.bounded(8));
        const char *code = codes[which];
        switch (which) {
        case 0:
        case 7:
            items.radio(code, uint8_t(rng.bounded(2)));
            break;
        case 1:
            items.number(code, rng.generate());
            break;
        case 2:
        case 3: {
            QByteArray t;
            const int len = int(rng.bounded(33));
            for (int k = 0; k < len; ++k)
                t.append(char(rng.bounded(256)));
            if (which == 2 || kind == 2)
                items.chars(code, t);
            else
                items.twoChar(code, uint16_t(rng.bounded(65536)));
            break;
        }
        case 4:
            items.selt(code, int(rng.bounded(3)) == 1 ? SELT_VALUE_HEX : SELT_VALUE_NUMBER,
                       int32_t(rng.generate()));
            break;
        case 5:
            items.seltText(code, QStringList({"LOW", "MID", "HIGH", "Store when out of range", "A-B_C.D"})
                                     .at(int(rng.bounded(5))));
            break;
        case 6: {
            QByteArray key = "^^" + QByteArray(code).left(4) + "x";
            for (int k = 0; k < 12; ++k)
                key += QByteArray::number(rng.bounded(256), 16).toUpper().rightJustified(2, '0');
            items.custom(code, CUSTOMFOUR, "", key + "^");
            break;
        }
        }
    }
}

// Renders text with zint as the setting-code panel asks for it and reads the
// PNG back; returns the decoded bytes, or a message starting with "!".
QByteArray drawAndRead(const QByteArray &text, bool dataMatrix, const QString &folder, int n)
{
    const QString png = QString("%1/code%2%3.png").arg(folder).arg(n).arg(dataMatrix ? "dm" : "qr");
    QStringList args = {"--filetype=PNG", "-b",          dataMatrix ? "71" : "58", "--square", "--scale=3",
                        "--whitesp=2",    "--vwhitesp=2"};
    if (dataMatrix)
        args << "--init";
    args << "-o" << png << "-d" << QString::fromUtf8(text);
    if (testsupport::runProgram("zint", args) != 0 || !QFileInfo(png).size())
        return "!zint failed";
    QByteArray out;
    if (!testsupport::readBarcodeFile(png, dataMatrix, &out))
        return "!" + out;
    return out;
}

// Recomputes the checksum of "{YV:...|XXXX}" texts twice, with crcmod's
// CRC-16/KERMIT and a bitwise loop, and prints one line per text.
const char *kChecksumScript = R"PY(
import sys
try:
    import crcmod.predefined
    kermit = crcmod.predefined.mkCrcFun("kermit")
except ImportError:
    kermit = None

def bitwise(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0x8408 if crc & 1 else crc >> 1
    return crc

for line in open(sys.argv[1]):
    text = bytes.fromhex(line.strip())
    bar = text.rindex(b"|")
    body, digits = text[1:bar], text[bar + 1:-1].decode()
    ok = text[:4] == b"{YV:" and text[-1:] == b"}" and len(digits) == 4
    ok = ok and "%04X" % bitwise(body) == digits
    if kermit:
        ok = ok and "%04X" % kermit(body) == digits
    print("ok" if ok else "bad %s" % text)
)PY";

} // namespace

class TestSetCodeText : public QObject
{
    Q_OBJECT
private slots:
    void texts();
    void itemsLeftOut();
    void agreesWithWriteCommands();
    void noItemWithoutItsValue();
    void barcodesReadBack();
};

void TestSetCodeText::texts()
{
    const QVector<Case> cases = {
        // Binary-protocol devices.
        {"kind 4, empty", 4, [](Items &) {}, "^^"},
        {"kind 4, radio and number", 4,
         [](Items &i) {
             i.radio("BPSD", 1);
             i.number("SLPT", 115200);
         },
         "^^BPSD1;SLPT115200^"},
        {"kind 4, codes with RBB encoded too", 4, [](Items &i) { i.radio("RBBX", 0); }, "^^RBBX0^"},
        // Kinds without a form in a code (two and one character, a data-editing
        // rule) are left out, not put in as their code alone.
        {"kind 4, every value kind", 4,
         [](Items &i) {
             i.radio("BPSD", 3);
             i.twoChar("TERM", 0x0D0A);
             i.add("TRM1", SELT_ONE_CHAR)->newValue.charCode = 0x41;
             i.chars("PRFX", "a-b\\\r");
             i.seltText("BTCH", "OOR");
             i.selt("BAUD", SELT_VALUE_HEX, 0x1A);
             i.selt("VOLM", SELT_VALUE_NUMBER, -1);
             i.custom("CSKY", CUSTOMFOUR, "", "^^CSKYx010104020000030000040000^");
             i.custom("DEDT", CUSTOMONE, "^3^39999A1");
         },
         "^^BPSD1;PRFX=a\\2Db\\5C\\0D;BTCH=OOR;BAUD26;VOLM4294967295;CSKYx010104020000030000040000^"},
        // Text-command devices.
        {"kind 1, empty", 1, [](Items &) {}, ""},
        {"kind 1, only RBB codes", 1, [](Items &i) { i.radio("RBBABC", 1); }, ""},
        {"kind 1, radio and number", 1,
         [](Items &i) {
             i.radio("BEPENA", 1);
             i.number("BAUDRT", 115200);
         },
         "{YV:BEPENA1,BAUDRT115200|B843}"},
        {"kind 1, every value kind, RBB skipped", 1,
         [](Items &i) {
             i.twoChar("TERMCH", 0x0D0A);
             i.radio("XRBBXX", 1);
             i.selt("BAUDRT", SELT_VALUE_HEX, 0x1A);
             i.seltText("BEPTON", "MID");
             i.chars("PREFIX", "a-b");
             i.custom("CSKEYS", CUSTOMFOUR, "", "^^CSKYx00^");
         },
         "{YV:TERMCHx0D0A,BAUDRT1a,BEPTONMID,PREFIX=a\\2Db|7FC1}"},
        // STX/ETX devices.
        {"kind 2, empty", 2, [](Items &) {}, ""},
        {"kind 2, only RBB codes", 2, [](Items &i) { i.radio("RBB26", 1); }, ""},
        {"kind 2, long text", 2, [](Items &i) { i.chars("2572A", "ABC"); },
         "^3^39999912572A065;2582A066;2592A067;25A2A255;"},
        {"kind 2, empty long texts", 2,
         [](Items &i) {
             i.chars("2572A", "");
             i.chars("2672A", "");
         },
         "^3^39999912572A255;2672A255;"},
        {"kind 2, long text of twelve bytes stops at ten", 2,
         [](Items &i) { i.chars("2672A", "ABCDEFGHIJKL"); },
         "^3^39999912672A065;2682A066;2692A067;26A2A068;26B2A069;2722A070;2732A071;2742A072;2752A073;"
         "2762A074;"},
        {"kind 2, every value kind", 2,
         [](Items &i) {
             i.radio("20C2A", 0);
             i.number("40B2A", 300);
             i.twoChar("30A2A", 0x0D0A);
             i.chars("30C2A", "ABC");
             i.selt("20E2A", SELT_VALUE_HEX, 0x1A);
             i.seltText("20D2A", "US");
             i.custom("30E2A", CUSTOMFOUR, "", "^^CSKYx00^");
         },
         "^3^399999120C2A0;40B2A300;20E2A1a;20D2AUS;"},
        {"unknown protocol kind", 3, [](Items &i) { i.radio("BEPENA", 1); }, ""},
    };
    for (const Case &c : cases) {
        Items items;
        c.build(items);
        const QByteArray got = generateSetCodeText(items.list, c.kind);
        QVERIFY2(got == c.expected,
                 qPrintable(QString("%1\n  got:  %2\n  want: %3")
                                .arg(c.name, QString::fromLatin1(got), QString::fromLatin1(c.expected))));
    }
}

void TestSetCodeText::itemsLeftOut()
{
    struct Row
    {
        int kind;
        QByteArray expected;
    };
    const QVector<Row> rows = {{4, "^^BPSD1^"}, {1, ""}, {2, ""}};
    for (const Row &row : rows) {
        Items items;
        auto *shortKey = items.custom("CSKY", CUSTOMFOUR, "", "^^CSKY");
        auto *badText = items.seltText("BTCH", "OFF;BPSD0");
        auto *caret = items.seltText("BTCH", "^^");
        items.list.append(nullptr);
        if (row.kind == 4)
            items.radio("BPSD", 1);
        QVector<const _sDeviceConfigItemInfo *> refused;
        testsupport::LogCapture log;
        const QByteArray got = generateSetCodeText(items.list, row.kind, &refused);
        // Custom keys have no form in kinds 1 and 2, and a short key
        // command none in kind 4: left out as the other two.
        QCOMPARE(got, row.expected);
        QCOMPARE(refused, (QVector<const _sDeviceConfigItemInfo *>{shortKey, badText, caret, nullptr}));
        if (row.kind == 4)
            QVERIFY(log.contains("too short"));
    }
}

// The setting code and the write commands carry the same values: the escaped
// text of kinds 1 and 4, and the long-text entries of kind 2.
void TestSetCodeText::agreesWithWriteCommands()
{
    const QByteArray text("\\-\x00\xFFzZ9", 7);
    Items one, four;
    one.chars("PREFIX", text);
    four.chars("PRFX", text);
    const QByteArray code1 = generateSetCodeText(one.list, 1);
    const QByteArray code4 = generateSetCodeText(four.list, 4);
    const QByteArray escaped = code4.mid(int(strlen("^^PRFX=")), code4.size() - int(strlen("^^PRFX=^")));
    QCOMPARE(escaped, QByteArray("\\5C\\2D\\00\\FFzZ9"));
    QVERIFY(code1.startsWith("{YV:PREFIX=" + escaped + "|"));

    QVector<GeneratedCommand> commands;
    QVERIFY(generateCommandList({{1, one.list[0]}}, commands));
    QCOMPARE(commands.at(0).bytes, "{YV:PREFIX=" + escaped + ",}");

    for (const char *code : {"2572A", "2672A"}) {
        for (int length : {0, 1, 9, 10, 32}) {
            Items items;
            items.chars(code, QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345").left(length));
            QVERIFY(generateCommandList({{2, items.list[0]}}, commands));
            QByteArray joined;
            for (const GeneratedCommand &c : commands)
                joined += c.bytes.mid(1, c.bytes.size() - 2) + ";";
            QCOMPARE(generateSetCodeText(items.list, 2), "^3^3999991" + joined);
        }
    }
}

namespace {

// The entries of the setting-code text of one protocol kind, and those of
// its write commands, as a device splits them: each is a code followed by
// its value, so an entry equal to the code alone carries no value.
QByteArrayList codeEntries(const QByteArray &text, int kind)
{
    QByteArray body;
    if (kind == 1 && text.startsWith("{YV:") && text.contains('|'))
        body = text.mid(4, text.lastIndexOf('|') - 4);
    else if (kind == 2 && text.startsWith("^3^3999991"))
        body = text.mid(10);
    else if (kind == 4 && text.startsWith("^^") && text.endsWith('^'))
        body = text.mid(2, text.size() - 3);
    QByteArrayList out = body.split(kind == 1 ? ',' : ';');
    out.removeAll(QByteArray());
    return out;
}

QByteArrayList commandEntries(const GeneratedCommand &command)
{
    const QByteArray &b = command.bytes;
    switch (command.protocolKind) {
    case 1: {
        QByteArrayList out = b.mid(4, b.size() - 5).split(',');
        out.removeAll(QByteArray());
        return out;
    }
    case 2:
        return {b.mid(1, b.size() - 2)};
    case 4: {
        const int length = uint8_t(b.at(2)) | (uint8_t(b.at(3)) << 8);
        return {b.mid(4, length)};
    }
    default:
        return {};
    }
}

} // namespace

// Every value kind in every protocol kind: the write commands and the
// setting code carry the item with its value or leave it out (refused);
// neither ever holds its code alone. The Heron's "Device Label" (EDIT_CHAR
// "40C2A", STX/ETX) is one that has no form: sent alone, the scanner
// acknowledged a label command without a label.
void TestSetCodeText::noItemWithoutItsValue()
{
    enum Form
    {
        Carried,
        Refused,
        NotAsked, // the setting-code panel passes no such item
    };
    struct Row
    {
        const char *name;
        int kind;
        std::function<_sDeviceConfigItemInfo *(Items &)> build;
        Form command;
        Form code;
    };
    const auto label = [](Items &i) { return i.chars("40C2A", "NEW"); };
    const auto oneChar = [](const char *cmd) {
        return [cmd](Items &i) {
            auto *item = i.add(cmd, SELT_ONE_CHAR);
            item->newValue.charCode = 0x41;
            return item;
        };
    };
    const QVector<Row> rows = {
        {"text: radio", 1, [](Items &i) { return i.radio("BEPENA", 1); }, Carried, Carried},
        {"text: two characters", 1, [](Items &i) { return i.twoChar("TRMCHR", 0x0D0A); }, Carried, Carried},
        {"text: one character", 1, oneChar("SEPCHR"), Refused, Refused},
        {"text: number", 1, [](Items &i) { return i.number("SCNGRO", 250); }, Carried, Carried},
        {"text: text", 1, [](Items &i) { return i.chars("PRFTXT", "NEW"); }, Carried, Carried},
        {"text: list", 1, [](Items &i) { return i.seltText("BEPTON", "MID"); }, Carried, Carried},
        {"text: custom keys", 1, [](Items &i) { return i.custom("CSKEYS", CUSTOMFOUR, "", "^^CSKYx00^"); },
         Refused, Refused},
        {"text: data-editing rule", 1, [](Items &i) { return i.custom("CUSTM1", CUSTOMONE, "^3^3999991x"); },
         Refused, NotAsked},
        {"text: date and time", 1, [](Items &i) { return i.custom("SYSDTM", CUSTOMFIVE, "x"); }, Refused,
         NotAsked},
        {"stx: radio", 2, [](Items &i) { return i.radio("40A2A", 0); }, Carried, Carried},
        {"stx: number", 2, [](Items &i) { return i.number("40B2A", 300); }, Carried, Carried},
        {"stx: list", 2, [](Items &i) { return i.selt("20A2A", SELT_VALUE_NUMBER, 9600); }, Carried, Carried},
        {"stx: device label", 2, label, Refused, Refused},
        {"stx: another text in lower case", 2, [](Items &i) { return i.chars("2572a", "ABC"); }, Refused,
         Refused},
        {"stx: long text", 2, [](Items &i) { return i.chars("2572A", "NEW"); }, Carried, Carried},
        {"stx: two characters", 2, [](Items &i) { return i.twoChar("30A2A", 0x0D0A); }, Refused, Refused},
        {"stx: data-editing rule", 2, [](Items &i) { return i.custom("3E12A", CUSTOMONE, "^3^39999920A"); },
         Carried, NotAsked},
        {"stx: OCR template", 2, [](Items &i) { return i.custom("39E2A", CUSTOMTWO, "^3^3999991AB;"); },
         Carried, NotAsked},
        {"stx: one character", 2, oneChar("30B2A"), Refused, Refused},
        {"stx: date and time", 2, [](Items &i) { return i.custom("3F22A", CUSTOMFIVE, "x"); }, Refused,
         NotAsked},
        {"stx: control-character table", 2, [](Items &i) { return i.custom("3F12A", CUSTOMTHREE, "x"); },
         Refused, NotAsked},
        {"stx: custom keys", 2, [](Items &i) { return i.custom("30E2A", CUSTOMFOUR, "", "^^CSKYx00^"); },
         Refused, Refused},
        {"frame: radio", 4, [](Items &i) { return i.radio("BPSD", 1); }, Carried, Carried},
        {"frame: text", 4, [](Items &i) { return i.chars("RFPC", "NEW"); }, Carried, Carried},
        {"frame: two characters", 4, [](Items &i) { return i.twoChar("TERM", 0x0D0A); }, Refused, Refused},
        {"frame: custom keys", 4,
         [](Items &i) { return i.custom("CSKY", CUSTOMFOUR, "", "^^CSKYx010104020000030000040000^"); },
         Carried, Carried},
        {"frame: data-editing rule", 4, [](Items &i) { return i.custom("DEDT", CUSTOMONE, "^3^39999A1"); },
         Refused, NotAsked},
    };
    for (const Row &row : rows) {
        const QByteArray name = row.name;
        Items items;
        _sDeviceConfigItemInfo *item = row.build(items);
        const QByteArray code = item->cmd.toLatin1();
        // Another item beside it, so that a refused one still leaves a
        // command and a code to look into.
        Items other;
        auto *neighbour = other.radio(row.kind == 1 ? "BEPPWR" : row.kind == 2 ? "40D2A" : "BPVL", 1);

        QVector<GeneratedCommand> commands;
        QVector<const _sDeviceConfigItemInfo *> refused;
        const bool all = generateCommandList({{row.kind, item}, {row.kind, neighbour}}, commands, &refused);
        QVERIFY2(all == (row.command == Carried), name);
        QVERIFY2(refused == (row.command == Carried ? QVector<const _sDeviceConfigItemInfo *>()
                                                    : QVector<const _sDeviceConfigItemInfo *>{item}),
                 name);
        int carrying = 0;
        for (const GeneratedCommand &c : commands)
            for (const QByteArray &entry : commandEntries(c)) {
                QVERIFY2(entry != code, name + ": " + c.bytes.toHex(' '));
                // Custom bytes go without the code.
                carrying += entry.startsWith(code) || entry == item->newValue.bytes;
            }
        QVERIFY2(carrying == (row.command == Carried ? 1 : 0), name + ": " + QByteArray::number(carrying));
        QVERIFY2(!commands.isEmpty(), name); // the neighbour's

        if (row.code == NotAsked)
            continue;
        refused.clear();
        const QByteArray text = generateSetCodeText({item, neighbour}, row.kind, &refused);
        QVERIFY2(refused == (row.code == Carried ? QVector<const _sDeviceConfigItemInfo *>()
                                                 : QVector<const _sDeviceConfigItemInfo *>{item}),
                 name + ": " + text);
        const QByteArrayList entries = codeEntries(text, row.kind);
        QVERIFY2(!entries.isEmpty(), name + ": " + text);
        QVERIFY2(!entries.contains(code), name + ": " + text);
        const bool carried = std::any_of(entries.begin(), entries.end(),
                                         [&](const QByteArray &e) { return e.startsWith(code); });
        QVERIFY2(carried == (row.code == Carried), name + ": " + text);
    }

    // The label alone: no command and no setting code at all.
    Items items;
    QVector<GeneratedCommand> commands{{1, "left over"}};
    QVERIFY(!generateCommandList({{2, label(items)}}, commands));
    QVERIFY(commands.isEmpty());
    QCOMPARE(generateSetCodeText(items.list, 2), QByteArray());
}

void TestSetCodeText::barcodesReadBack()
{
    for (const char *program : {"zint", "zbarimg", "dmtxread"})
        if (!testsupport::haveProgram(program))
            QSKIP(qPrintable(QString("%1 is not installed").arg(program)));

    // Texts of the three kinds: the fixed ones of the table and seeded random
    // item sets, among them long ones (up to about 900 characters).
    QVector<QByteArray> texts;
    QRandomGenerator rng(20261029);
    for (int kind : {1, 2, 4}) {
        for (int count : {1, 3, 8, 24}) {
            Items items;
            randomItems(items, kind, rng, count);
            const QByteArray text = generateSetCodeText(items.list, kind);
            if (!text.isEmpty())
                texts.append(text);
        }
    }
    texts.append("{YV:BEPENA1,BAUDRT115200|B843}");
    texts.append("^^BPSD1;PRFX=a\\2Db\\5C\\0D;BTCH=OOR^");
    texts.append("^3^39999912572A065;2582A066;2592A067;25A2A255;");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray checksums;
    for (int n = 0; n < texts.size(); ++n) {
        const QByteArray &text = texts[n];
        // The panel hands zint the text as UTF-8; these texts are plain ASCII,
        // so no byte is transcoded on the way.
        for (char c : text)
            QVERIFY2(uchar(c) >= 0x20 && uchar(c) < 0x7F, text.constData());
        for (bool dataMatrix : {false, true}) {
            const QByteArray read = drawAndRead(text, dataMatrix, dir.path(), n);
            QVERIFY2(read == text,
                     qPrintable(QString("%1 %2\n  drawn: %3\n  read:  %4")
                                    .arg(dataMatrix ? "Data Matrix" : "QR Code")
                                    .arg(n)
                                    .arg(QString::fromLatin1(text), QString::fromLatin1(read))));
        }
        if (text.startsWith("{YV:"))
            checksums += text.toHex() + "\n";
    }

    // The checksums of the text-command codes, recomputed independently.
    QVERIFY(checksums.count('\n') >= 4);
    const QString list = dir.filePath("checksums.txt");
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(checksums);
    file.close();
    QByteArray out;
    QCOMPARE(testsupport::runProgram("/usr/bin/python3", {"-c", kChecksumScript, list}, &out), 0);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    QCOMPARE(lines.size(), checksums.count('\n'));
    for (const QByteArray &line : lines)
        QVERIFY2(line == "ok", line.constData());
}

QTEST_GUILESS_MAIN(TestSetCodeText)
#include "test_setcode_text.moc"

// The write commands of changed items: exact bytes for every protocol kind
// and value kind, frame packing, output order, refused items, and the
// commands decoded as a device decodes them (the simulator's wire formats)
// and as the program reads text values back.
#include "device/checksum.h"
#include "device/command_codes.h"
#include "device/generator/command_list.h"
#include "generator_fixture.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using gentest::Items;
using gentest::stx;

namespace {

// One command the generator should give. Commands are compared by protocol kind and by exact
// bytes, so a right body under the wrong kind still fails.
struct Expected
{
    // 1 for the {YV: text form, 2 for STX/ETX commands, 4 for 0x7E frames.
    uint32_t kind;
    QByteArray bytes;
};

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The commands of a list whose items all have one protocol kind.
QVector<KindedConfigItem> kinded(const QVector<_sDeviceConfigItemInfo *> &items, int kind)
{
    // The item pointers are only borrowed: the Items object they come from must outlive the
    // returned list.
    QVector<KindedConfigItem> out;
    for (auto *i : items)
        out.append({kind, i});
    return out;
}

// Makes a failure readable, since commands hold control bytes: each command becomes its kind and
// spaced hex, so the text command "{YV:..." begins "1:7b 59 56 3a".
QString show(const QVector<GeneratedCommand> &commands)
{
    QStringList parts;
    for (const GeneratedCommand &c : commands)
        parts << QString("%1:%2").arg(c.protocolKind).arg(QString::fromLatin1(c.bytes.toHex(' ')));
    return parts.join(" | ");
}

// Runs the generator and compares kinds and bytes of every command.
void expectCommands(const char *name, const QVector<KindedConfigItem> &input,
                    const QVector<Expected> &expected, bool expectAll = true)
{
    // A failing QVERIFY2 here returns from this helper only. The calling table loop goes on with
    // its next row, so one run can report several failing rows.
    QVector<GeneratedCommand> out;
    out.append({1, "left over"}); // the generator empties the list first
    const bool all = generateCommandList(input, out);
    QVERIFY2(all == expectAll, name);
    // The expected commands are turned into the generator's own type so that show() can print both
    // sides alike.
    QVector<GeneratedCommand> want;
    for (const Expected &e : expected)
        want.append({e.kind, e.bytes});
    // The sizes are compared first. The loop below then runs only when both lists are equally
    // long, which keeps want[i] in range.
    bool same = out.size() == want.size();
    for (int i = 0; same && i < out.size(); ++i)
        same = out[i].protocolKind == want[i].protocolKind && out[i].bytes == want[i].bytes;
    QVERIFY2(same, qPrintable(QString("%1\n  got:  %2\n  want: %3").arg(name, show(out), show(want))));
}

// One table row. The items are built by a function rather than stored, so runTable can give each
// row a fresh Items object that lives until its commands have been compared.
struct Case
{
    const char *name;
    std::function<void(Items &)> build;
    QVector<Expected> expected;
};

// Runs each row on its own, with all its items under one protocol kind. Nothing is carried from
// one row to the next.
void runTable(const QVector<Case> &cases, int kind)
{
    for (const Case &c : cases) {
        Items items;
        c.build(items);
        expectCommands(c.name, kinded(items.list, kind), c.expected);
    }
}

// Text of n alphanumeric characters.
QByteArray alnum(int n)
{
    // Letters and digits go out unescaped, so an element's length can be counted directly:
    // alnum(14) is "ABCDEFGHIJ0123" and takes 14 characters. The pattern repeats after 20.
    QByteArray t;
    for (int i = 0; i < n; ++i)
        t.append("ABCDEFGHIJ0123456789"[i % 20]);
    return t;
}

} // namespace

// The first slots pin exact bytes in tables, one protocol kind each. The next ones cover order,
// refusals and logging over mixed kinds. The last two go the other way: they decode generated
// commands, once with the program's own parser and once with the Python decoder, and compare the
// values with what was put in.
class TestCommandList : public QObject
{
    Q_OBJECT
private slots:
    void textValueKinds();
    void textFramePacking();
    void stxValueKinds();
    void stxLongTexts();
    void binaryFrames();
    void mixedKindsOrder();
    void refusedItems();
    void refusedItemsAreLogged();
    void longTextIdLists();
    void textValuesReadBack();
    void shippedCatalogueDecodedAsDevice();
};

// One item per case, so each gives one frame "{YV:" element "," "}".
void TestCommandList::textValueKinds()
{
    auto one = [](const char *element) {
        return QVector<Expected>{{1, QByteArray("{YV:") + element + ",}"}};
    };
    // The rows fix how a value is spelled after its code. A character pair is "x" and four
    // upper-case hex digits, so 0x1F becomes x001F, while a selected hex value is lower case
    // without prefix. Numbers are unsigned: -1 goes out as 4294967295. In texts a byte that is no
    // letter or digit becomes a backslash and two hex digits, as "-" becomes \2D; the raw text \41
    // therefore gives \5C41, not an escaped "A".
    const QVector<Case> cases = {
        {"empty list", [](Items &) {}, {}},
        {"radio on", [](Items &i) { i.radio("BEPENA", 1); }, one("BEPENA1")},
        {"radio any non-zero", [](Items &i) { i.radio("BEPENA", 2); }, one("BEPENA1")},
        {"radio off", [](Items &i) { i.radio("BEPENA", 0); }, one("BEPENA0")},
        {"two characters", [](Items &i) { i.twoChar("TERMCH", 0x0D0A); }, one("TERMCHx0D0A")},
        {"two characters padded", [](Items &i) { i.twoChar("TERMCH", 0x1F); }, one("TERMCHx001F")},
        {"number unsigned", [](Items &i) { i.number("BEPDUR", 4294967295u); }, one("BEPDUR4294967295")},
        {"text: device text", [](Items &i) { i.chars("PREFIX", "a-b"); }, one("PREFIX=a\\2Db")},
        {"text: control and high bytes", [](Items &i) { i.chars("PREFIX", QByteArray("\r\n\x00\xff Z", 6)); },
         one("PREFIX=\\0D\\0A\\00\\FF\\20Z")},
        {"text: raw backslash is a byte of its own", [](Items &i) { i.chars("PREFIX", "\\41"); },
         one("PREFIX=\\5C41")},
        {"text: empty", [](Items &i) { i.chars("PREFIX", ""); }, one("PREFIX=")},
        {"selt number", [](Items &i) { i.selt("BEPVOL", SELT_VALUE_NUMBER, 2); }, one("BEPVOL2")},
        {"selt number unsigned", [](Items &i) { i.selt("BEPVOL", SELT_VALUE_NUMBER, -1); },
         one("BEPVOL4294967295")},
        {"selt hex: lower case, no x", [](Items &i) { i.selt("BAUDRT", SELT_VALUE_HEX, 0x1A); },
         one("BAUDRT1a")},
        {"selt hex zero", [](Items &i) { i.selt("BAUDRT", SELT_VALUE_HEX, 0); }, one("BAUDRT0")},
        {"selt text as it is", [](Items &i) { i.seltText("BEPTON", "MID"); }, one("BEPTONMID")},
    };
    runTable(cases, 1);
}

void TestCommandList::textFramePacking()
{
    // "{YV:" + two 21-character elements with commas: an open frame of 48.
    auto fill48 = [](Items &i) {
        // "PREFIX=" and 14 characters make 21, and the comma 22. With the four characters of
        // "{YV:", two such elements fill 48.
        i.chars("PREFIX", alnum(14));
        i.chars("SUFFIX", alnum(14));
    };
    // The frame without its closing brace, so that a row can add either one more element or the
    // brace alone.
    const QByteArray open48 = "{YV:PREFIX=" + alnum(14) + ",SUFFIX=" + alnum(14) + ",";
    // Escaping triples each of the 32 dashes. With "PREFIX=" the element has 103 characters and
    // fits no frame of 57.
    const QByteArray escaped32 = QByteArray("\\2D").repeated(32); // 96 characters
    const QVector<Case> cases = {
        {"two radios share a frame",
         [](Items &i) {
             i.radio("BEPENA", 1);
             i.radio("BEPPWR", 0);
         },
         {{1, "{YV:BEPENA1,BEPPWR0,}"}}},
        {"48 + 7 fits: a frame of 57",
         [&](Items &i) {
             // "BEPENA1" has 7 characters: 48 + 7 + comma + brace = 57, exactly the limit.
             fill48(i);
             i.radio("BEPENA", 1);
         },
         {{1, open48 + "BEPENA1,}"}}},
        {"48 + 8 closes the frame",
         [&](Items &i) {
             // "BEPDUR10" is one character longer and would make 58. The open frame is closed as
             // it stands and the element starts the next one.
             fill48(i);
             i.number("BEPDUR", 10);
         },
         {{1, open48 + "}"}, {1, "{YV:BEPDUR10,}"}}},
        {"51 characters: a new frame of 57",
         [](Items &i) {
             // The text element has 7 + 10 * 3 + 14 = 51 characters. Behind "{YV:BEPENA1," (12) it
             // would make a frame of 65; alone it makes 4 + 51 + 2 = 57.
             i.radio("BEPENA", 1);
             i.chars("PREFIX", QByteArray(10, '-') + alnum(14));
         },
         {{1, "{YV:BEPENA1,}"}, {1, "{YV:PREFIX=" + QByteArray("\\2D").repeated(10) + alnum(14) + ",}"}}},
        {"over-long element first: a frame of its own, nothing empty before it",
         [](Items &i) {
             // No frame is open when the long element is met, so closing "the frame before it"
             // must not give a bare "{YV:}".
             i.chars("PREFIX", QByteArray(32, '-'));
             i.radio("BEPENA", 1);
         },
         {{1, "{YV:PREFIX=" + escaped32 + ",}"}, {1, "{YV:BEPENA1,}"}}},
        {"over-long element between others: never dropped",
         [](Items &i) {
             // The open frame has to go out before the long element to keep the items' order, and
             // the item after it starts a new frame instead of joining the long one.
             i.radio("BEPENA", 1);
             i.chars("PREFIX", QByteArray(32, '-'));
             i.radio("BEPPWR", 0);
         },
         {{1, "{YV:BEPENA1,}"}, {1, "{YV:PREFIX=" + escaped32 + ",}"}, {1, "{YV:BEPPWR0,}"}}},
        {"long selt text from a saved file: a frame of its own",
         [](Items &i) { i.seltText("BEPTON", QString(60, 'M')); },
         {{1, "{YV:BEPTON" + QByteArray(60, 'M') + ",}"}}},
    };
    runTable(cases, 1);

    // Whatever the items, no frame but an over-long element's own is longer
    // than 57 characters, and every element ends with a comma.
    Items items;
    // Lengths run from 0 to 29, so the longest element has 36 characters. None is over-long, and
    // the limit below holds without exception.
    for (int n = 0; n < 40; ++n)
        items.chars("PREFIX", alnum(n % 30));
    QVector<GeneratedCommand> out;
    QVERIFY(generateCommandList(kinded(items.list, 1), out));
    int elements = 0;
    for (const GeneratedCommand &c : out) {
        QVERIFY2(c.bytes.size() <= 57, c.bytes.constData());
        QVERIFY(c.bytes.endsWith(",}"));
        // The texts use only A to J and digits, so "PREFIX" can occur only as a code. The total
        // thus shows that no element was lost or sent twice.
        elements += c.bytes.count("PREFIX");
    }
    QCOMPARE(elements, 40);
}

void TestCommandList::stxValueKinds()
{
    // Here the value follows its code directly, with neither "=" nor comma, and each plain item is
    // a command of its own. Custom items send their own bytes, and the item's code does not
    // appear. A CUSTOMONE value that begins with "^3^39999" is cut where that text comes again;
    // with an "x" in front it stays whole. A CUSTOMTWO value is cut before "^3^3999995" when it
    // begins with "^3^3999991", but not when it begins with "^3^3999992".
    const QVector<Case> cases = {
        {"radio", [](Items &i) { i.radio("20C2A", 1); }, {{2, stx("20C2A1")}}},
        {"radio off", [](Items &i) { i.radio("20C2A", 0); }, {{2, stx("20C2A0")}}},
        {"number", [](Items &i) { i.number("40B2A", 300); }, {{2, stx("40B2A300")}}},
        {"selt number", [](Items &i) { i.selt("20C2A", SELT_VALUE_NUMBER, 1); }, {{2, stx("20C2A1")}}},
        {"selt hex", [](Items &i) { i.selt("20C2A", SELT_VALUE_HEX, 0x1A); }, {{2, stx("20C2A1a")}}},
        {"selt text", [](Items &i) { i.seltText("20D2A", "US"); }, {{2, stx("20D2AUS")}}},
        {"data-editing rule: its bytes without the code",
         [](Items &i) { i.custom("50A2A", CUSTOMONE, "^3^39999A1;B2"); },
         {{2, stx("^3^39999A1;B2")}}},
        {"data-editing rules of two Format IDs: one command each",
         [](Items &i) { i.custom("3E12A", CUSTOMONE, "^3^39999921990000A302D201A1^3^39999920990000A303F204"); },
         {{2, stx("^3^39999921990000A302D201A1")}, {2, stx("^3^39999920990000A303F204")}}},
        {"data-editing value not beginning with the rule tag: one command",
         [](Items &i) { i.custom("3E12A", CUSTOMONE, "x^3^39999920990000A1"); },
         {{2, stx("x^3^39999920990000A1")}}},
        {"OCR template split before its second part",
         [](Items &i) { i.custom("50B2A", CUSTOMTWO, "^3^3999991AB;^3^3999995CD;"); },
         {{2, stx("^3^3999991AB;")}, {2, stx("^3^3999995CD;")}}},
        {"OCR template without its second part: one command",
         [](Items &i) { i.custom("50B2A", CUSTOMTWO, "^3^3999991AB;"); },
         {{2, stx("^3^3999991AB;")}}},
        {"OCR template of another form: one command",
         [](Items &i) { i.custom("50B2A", CUSTOMTWO, "^3^3999992AB;^3^3999995CD;"); },
         {{2, stx("^3^3999992AB;^3^3999995CD;")}}},
    };
    runTable(cases, 2);
}

void TestCommandList::stxLongTexts()
{
    // Wraps each body as one kind 2 command, in the order given.
    auto bodies = [](std::initializer_list<const char *> list) {
        QVector<Expected> out;
        for (const char *b : list)
            out.append({2, stx(b)});
        return out;
    };
    // A long text is sent one byte per command: the next ID of its list, then the byte as three
    // decimal digits. "ABC" gives 2572A065, 2582A066, 2592A067, and 255 under the fourth ID marks
    // the end. Ten IDs exist, so nine bytes still leave room for the 255, ten do not, and later
    // bytes are not sent. Bytes count as unsigned: 0xE9 is 233.
    const QVector<Case> cases = {
        {"empty", [](Items &i) { i.chars("2572A", ""); }, bodies({"2572A255"})},
        {"second list, empty", [](Items &i) { i.chars("2672A", ""); }, bodies({"2672A255"})},
        {"three bytes end with 255", [](Items &i) { i.chars("2572A", "ABC"); },
         bodies({"2572A065", "2582A066", "2592A067", "25A2A255"})},
        {"byte above 0x7F unsigned", [](Items &i) { i.chars("2672A", "\xE9"); },
         bodies({"2672A233", "2682A255"})},
        {"nine bytes", [](Items &i) { i.chars("2572A", "123456789"); },
         bodies({"2572A049", "2582A050", "2592A051", "25A2A052", "25B2A053", "2622A054", "2632A055",
                 "2642A056", "2652A057", "2662A255"})},
        {"ten bytes fill the list without 255", [](Items &i) { i.chars("2672A", "0123456789"); },
         bodies({"2672A048", "2682A049", "2692A050", "26A2A051", "26B2A052", "2722A053", "2732A054",
                 "2742A055", "2752A056", "2762A057"})},
        {"twelve bytes: the tenth is the last sent", [](Items &i) { i.chars("2572A", "ABCDEFGHIJKL"); },
         bodies({"2572A065", "2582A066", "2592A067", "25A2A068", "25B2A069", "2622A070", "2632A071",
                 "2642A072", "2652A073", "2662A074"})},
        {"zero byte", [](Items &i) { i.chars("2572A", QByteArray(1, '\0')); },
         bodies({"2572A000", "2582A255"})},
    };
    runTable(cases, 2);

    // The length is logged before the text is encoded.
    testsupport::LogCapture log;
    // The log capture must exist before the generator runs, or the line looked for below would be
    // missed.
    Items items;
    items.chars("2572A", "ABC");
    QVector<GeneratedCommand> out;
    generateCommandList(kinded(items.list, 2), out);
    // The line end is part of the search, so a length such as 30 would not pass for 3.
    QVERIFY2(log.contains("[INFO]:3\n"), qPrintable(log.lines().join('\n')));
}

// The first row shows the layout: 7E, type 02, length 0500 (5, low byte first), the payload
// "BPSD1", the CRC 99EE (0xEE99, low byte first) and 7F. The length counts code and value only.
void TestCommandList::binaryFrames()
{
    // Frames computed with the simulator's frame builder (CRC by Python's
    // binascii.crc_hqx).
    const QByteArray letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    // Values differ from the text protocol: text bytes go out raw, a selected hex value is written
    // in decimal (0x1A as "26"), a selected text has "=" before it, and a radio value of 7 is sent
    // as 7. A text sends at most 32 bytes even if its length field says 40, giving 4 + 1 + 32 =
    // 37, or 25 in hex. The key command "^^CSKYx01...^" loses "^^CSKY" and the last "^", which
    // leaves 25 bytes behind the code: length 29, or 1D.
    const QVector<Case> cases = {
        {"radio", [](Items &i) { i.radio("BPSD", 1); }, {{4, hex("7E020500425053443199EE7F")}}},
        {"number",
         [](Items &i) { i.number("SLPT", 115200); },
         {{4, hex("7E020A00534C50543131353230308C9E7F")}}},
        {"text of 40 sends 32 raw bytes, length 37",
         [&](Items &i) { i.chars("PRFX", letters)->newValue.textLength = 40; },
         {{4,
           hex("7E022500505246583D4142434445464748494A4B4C4D4E4F505152535455565758595A303132333435817A7F")}}},
        {"empty text: '=' alone, length 5",
         [](Items &i) { i.chars("PRFX", ""); },
         {{4, hex("7E020500505246583D296C7F")}}},
        {"text bytes raw, not escaped",
         [](Items &i) { i.chars("SUFX", QByteArray("\r\\\x00\xff", 4)); },
         {{4, hex("7E020900535546583D0D5C00FFFB1B7F")}}},
        {"selt text with '='",
         [](Items &i) { i.seltText("BTCH", "OOR"); },
         {{4, hex("7E020800425443483D4F4F52FAD87F")}}},
        {"selt hex in decimal",
         [](Items &i) { i.selt("BAUD", SELT_VALUE_HEX, 0x1A); },
         {{4, hex("7E020600424155443236C1C77F")}}},
        {"selt number unsigned",
         [](Items &i) { i.selt("VOLM", SELT_VALUE_NUMBER, -1); },
         {{4, hex("7E020E00564F4C4D34323934393637323935A0387F")}}},
        {"custom keys: key command less six bytes and the last",
         [](Items &i) { i.custom("CSKY", CUSTOMFOUR, "", "^^CSKYx010104020000030000040000^"); },
         {{4, hex("7E021D0043534B597830313031303430323030303030333030303030343030303076F07F")}}},
        {"length counts the real code: six characters",
         [](Items &i) { i.radio("ABCDEF", 7); },
         {{4, hex("7E02070041424344454637404F7F")}}},
    };
    runTable(cases, 4);
}

void TestCommandList::mixedKindsOrder()
{
    // The items are listed so that the first one, a text item, is still waiting in its open frame
    // when the next two commands go out. It therefore leaves third, together with the fourth item.
    Items items;
    auto *a = items.radio("BEPENA", 1);
    auto *b = items.radio("20C2A", 1);
    auto *c = items.radio("BPSD", 1);
    auto *d = items.radio("BEPPWR", 0);
    // Being over-long, this item closes the open text frame first and then goes out at once,
    // before the STX/ETX item behind it.
    auto *longText = items.chars("PREFIX", QByteArray(32, '-'));
    auto *e = items.radio("20C2A", 0);
    // The open text frame follows the STX/ETX and frame commands met while it
    // was open; an over-long element's own frame is emitted when it is met.
    expectCommands("mixed", {{1, a}, {2, b}, {4, c}, {1, d}, {1, longText}, {2, e}},
                   {{2, stx("20C2A1")},
                    {4, hex("7E020500425053443199EE7F")},
                    {1, "{YV:BEPENA1,BEPPWR0,}"},
                    {1, "{YV:PREFIX=" + QByteArray("\\2D").repeated(32) + ",}"},
                    {2, stx("20C2A0")}});
}

// A refusal concerns one item only: the others in the same list must still be written, and the
// caller learns from the third argument which were left out.
void TestCommandList::refusedItems()
{
    // Each row: items with their kinds, the commands of the items that can be
    // written, and which items were refused.
    struct Row
    {
        const char *name;
        std::function<QVector<KindedConfigItem>(Items &)> build;
        QVector<Expected> expected;
        // In rising order, since the refused list is compared in the order of the input.
        QVector<int> refusedIndexes; // into the input list
    };
    // The first six bytes and the last are cut off, which leaves 65,532 keys; with the
    // four-character code the payload is 65,536, one more than a 16-bit length can hold.
    const QByteArray bigKey = "^^CSKY" + QByteArray(65536 - 4, 'k') + "^";  // payload 65,536
    // One key less: 65,531 + 4 = 65,535, the length field's FFFF.
    const QByteArray fullKey = "^^CSKY" + QByteArray(65535 - 4, 'k') + "^"; // payload 65,535
    // The one expected frame that is too long to write out, so it is built here: header with
    // length FFFF, code and keys.
    QByteArray largestFrame = hex("7E02FFFF") + "CSKY" + QByteArray(65535 - 4, 'k');
    // The CRC covers the bytes from 7E up to the last of the payload. It must be computed before
    // its own two bytes and the closing 7F are appended.
    const uint16_t crc = yvCheck_crc16Xmodem(reinterpret_cast<const uint8_t *>(largestFrame.constData()),
                                             uint32_t(largestFrame.size()));
    // Low byte first, as in the length field.
    largestFrame += char(crc & 0xFF);
    largestFrame += char(crc >> 8);
    largestFrame += '\x7F';
    const QVector<Row> rows = {
        {"key commands without keys refused, the rest written",
         [](Items &i) {
             // Cutting six bytes and the last one from "", "^^CSKY" or "^^CSKY^" leaves no keys. A
             // frame with the code alone must not go out for them.
             return QVector<KindedConfigItem>{{4, i.custom("CSKY", CUSTOMFOUR, "", "")},
                                              {4, i.custom("CSKY", CUSTOMFOUR, "", "^^CSKY")},
                                              {4, i.custom("CSKY", CUSTOMFOUR, "", "^^CSKY^")},
                                              {4, i.radio("BPSD", 1)}};
         },
         {{4, hex("7E020500425053443199EE7F")}},
         {0, 1, 2}},
        {"custom bytes that are empty: nothing to send",
         [](Items &i) {
             // A custom item has nothing but its bytes to send, so with none there is no command,
             // not even one with the bare code.
             return QVector<KindedConfigItem>{{2, i.custom("3E12A", CUSTOMONE, "")},
                                              {2, i.custom("39E2A", CUSTOMTWO, "")},
                                              {2, i.radio("40A2A", 1)}};
         },
         {{2, stx("40A2A1")}},
         {0, 1}},
        {"selt texts that would delimit commands, every kind",
         [](Items &i) {
             // A selected text is sent as it is, without escapes. A comma, a brace or the bytes 03
             // 02 in it would end the command early and start another, and the last refused row
             // has a character outside ASCII.
             return QVector<KindedConfigItem>{
                 {1, i.seltText("BEPTON", "MID,MNUFDL")},
                 {1, i.seltText("BEPTON", "X}")},
                 {2, i.seltText("20D2A", QString::fromLatin1("US\x03\x02RBBBBBB"))},
                 {4, i.seltText("BTCH", QString::fromUtf8("OFF\xC3\xA9"))},
                 {1, i.seltText("BEPTON", "HIGH")}};
         },
         {{1, "{YV:BEPTONHIGH,}"}},
         {0, 1, 2, 3}},
        {"unknown protocol kinds and a null item",
         [](Items &i) {
             // Kinds 0 and 3 have no generator. The null item is reported too, so a caller must
             // expect a null pointer in the refused list.
             return QVector<KindedConfigItem>{{0, i.radio("BEPENA", 1)},
                                              {3, i.radio("BEPENA", 1)},
                                              {1, nullptr},
                                              {1, i.radio("BEPPWR", 1)}};
         },
         {{1, "{YV:BEPPWR1,}"}},
         {0, 1, 2}},
        {"payload beyond the 16-bit length refused; 65,535 bytes fit",
         [&](Items &i) {
             return QVector<KindedConfigItem>{{4, i.custom("CSKY", CUSTOMFOUR, "", bigKey)},
                                              {4, i.custom("CSKY", CUSTOMFOUR, "", fullKey)}};
         },
         {{4, largestFrame}},
         {0}},
    };
    for (const Row &row : rows) {
        Items items;
        const QVector<KindedConfigItem> input = row.build(items);
        QVector<GeneratedCommand> out;
        QVector<const _sDeviceConfigItemInfo *> refused;
        // The result is false as soon as one item was refused, although the output holds the
        // commands of the others.
        QVERIFY2(!generateCommandList(input, out, &refused), row.name);
        QVector<const _sDeviceConfigItemInfo *> wantRefused;
        // Refused items are told by pointer, which tells apart items that share a code, like the
        // three CSKY ones.
        for (int k : row.refusedIndexes)
            wantRefused.append(input[k].item);
        QVERIFY2(refused == wantRefused, row.name);
        // Checked before the loop, which indexes the expected list by the output's size.
        QVERIFY2(out.size() == row.expected.size(), qPrintable(QString(row.name) + ": " + show(out)));
        for (int k = 0; k < out.size(); ++k) {
            QCOMPARE(out[k].protocolKind, row.expected[k].kind);
            QCOMPARE(out[k].bytes, row.expected[k].bytes);
        }
    }
}

void TestCommandList::refusedItemsAreLogged()
{
    testsupport::LogCapture log;
    Items items;
    QVector<GeneratedCommand> out;
    // The first two items are refused, the third is only warned about: "^^CSK" is shorter than the
    // part that is cut off, and the selected text holds a semicolon.
    generateCommandList({{4, items.custom("CSKY", CUSTOMFOUR, "", "^^CSK")},
                         {1, items.seltText("BEPTON", "A;B")},
                         {1, items.chars("PREFIX", QByteArray(32, '-'))}},
                        out);
    QCOMPARE(out.size(), 1); // the over-long text is sent, not dropped
    const QStringList lines = log.lines();
    // Both words must stand in the same warning line, so a warning about another item does not
    // count.
    auto has = [&](const char *a, const char *b) {
        for (const QString &l : lines)
            if (l.contains("WARNING") && l.contains(a) && l.contains(b))
                return true;
        return false;
    };
    QVERIFY2(has("CSKY", "too short"), qPrintable(lines.join('\n')));
    QVERIFY2(has("BEPTON", "not written"), qPrintable(lines.join('\n')));
    QVERIFY2(has("PREFIX", "frame of its own"), qPrintable(lines.join('\n')));
}

void TestCommandList::longTextIdLists()
{
    // The place in the list is the place of the byte in the text: the first ID carries byte one,
    // the tenth byte ten. The IDs do not simply count up (25B2A is followed by 2622A), so order
    // and spelling are both pinned.
    QCOMPARE(textCommandIdsFirst(), QStringList({"2572A", "2582A", "2592A", "25A2A", "25B2A", "2622A",
                                                 "2632A", "2642A", "2652A", "2662A"}));
    QCOMPARE(textCommandIdsSecond(), QStringList({"2672A", "2682A", "2692A", "26A2A", "26B2A", "2722A",
                                                  "2732A", "2742A", "2752A", "2762A"}));
    // Copies: changing one does not change the next.
    QStringList ids = textCommandIdsFirst();
    // A caller's change must not reach a shared list, or later texts would go out under wrong IDs.
    ids[0] = "XXXXX";
    QCOMPARE(textCommandIdsFirst().at(0), QString("2572A"));
}

// The program's own text reader gives back what the generator wrote: every
// byte value of a text, numbers, switches and character pairs.
void TestCommandList::textValuesReadBack()
{
    Items items;
    QVector<QByteArray> texts;
    // Eight texts of 32 bytes cover all 256 byte values: block 0 holds 0x00 to 0x1F, block 7 holds
    // 0xE0 to 0xFF.
    for (int block = 0; block < 8; ++block) {
        QByteArray t;
        for (int k = 0; k < 32; ++k)
            t.append(char(block * 32 + k));
        texts.append(t);
        // The block number completes a six-character code, TEXT00 to TEXT07.
        items.chars(QByteArray("TEXT0" + QByteArray::number(block)).constData(), t);
    }
    // Raw backslashes in a row, before digits that look like an escape, and at the very end.
    items.chars("TEXTBS", "\\\\41\\");
    items.number("NUMBER", 2147483647u); // the reader keeps a signed 32-bit number
    items.radio("SWITCH", 1);
    items.twoChar("PAIRCH", 0x0D0A);
    // Appended last so that it has index 8, which the check below maps to the code TEXTBS.
    texts.append("\\\\41\\");

    QVector<GeneratedCommand> out;
    QVERIFY(generateCommandList(kinded(items.list, 1), out));
    // The nodes belong to the parsed lists and are not copied. The lists are kept beside the map
    // and freed only after the last comparison.
    QMap<QByteArray, const CommandNode *> nodes;
    QVector<yvList *> lists;
    for (const GeneratedCommand &c : out) {
        // The pointer and length are handed over as they are: the generated command is read as if
        // it were a reply.
        yvList *list =
            yvCmd_parseReply(reinterpret_cast<const uint8_t *>(c.bytes.constData()), int32_t(c.bytes.size()));
        QVERIFY2(list, c.bytes.constData());
        lists.append(list);
        for (yvListNode *n = list->head; n; n = n->next)
            nodes.insert(yvCmd_node(n)->code, yvCmd_node(n));
    }
    // Equal sizes mean that each code came back, since a map keeps one entry per code and the
    // codes here are all different.
    QCOMPARE(nodes.size(), items.list.size());
    for (int block = 0; block < texts.size(); ++block) {
        const QByteArray code = block < 8 ? "TEXT0" + QByteArray::number(block) : QByteArray("TEXTBS");
        const CommandNode *n = nodes.value(code);
        QVERIFY2(n && n->valueKind == kCmdValueString, code.constData());
        // Compared over the stored length: block 0 begins with a zero byte, where a C string would
        // end.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(n->value), int(n->valueLength)), texts[block]);
    }
    QCOMPARE(nodes.value("NUMBER")->number(), 2147483647);
    QCOMPARE(nodes.value("SWITCH")->number(), 1);
    const CommandNode *pair = nodes.value("PAIRCH");
    // The reader turns the four hex digits back into two bytes, so x0D0A is read as 0D 0A.
    QCOMPARE(pair->valueKind, uint32_t(kCmdValueHex));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(pair->value), int(pair->valueLength)),
             QByteArray("\r\n"));
    for (yvList *l : lists)
        yvCmd_freeList(&l);
}

// Every item of the three shipped product families, given a changed value,
// turns into commands that the simulator's device-side decoder accepts and
// that carry the item's code and value.
void TestCommandList::shippedCatalogueDecodedAsDevice()
{
    struct Family
    {
        const char *folder;
        int kind;
    };
    // One family per protocol kind, so each of the three wire forms is tried on a whole catalogue.
    const QVector<Family> families = {{"larkspur", 1}, {"heron", 2}, {"wireless", 4}};
    // Holds the text protocol's delimiters, a backslash and the bytes 00, FF and 7F. The length is
    // given because the zero byte would otherwise end the literal. FF stands after the tenth byte,
    // which matters for the long texts checked below.
    const QByteArray sample("a\\b,;{}|\"=\x00\xff\x7f Z9", 15);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const Family &family : families) {
        gentest::CatalogueTree tree(family.folder);
        const QVector<_sDeviceConfigItemInfo *> items = tree.items();
        // An empty or nearly empty catalogue would make all the checks below pass without testing
        // anything.
        QVERIFY2(items.size() > 5, family.folder);
        // What a device should find for each item: code and value bytes as
        // the device's decoder gives them.
        QVector<QPair<QByteArray, QByteArray>> expected;
        // The STX/ETX texts that are spread over one command per byte; they are put together again
        // and compared apart from the other items.
        QStringList longTexts;
        // Items whose value has no form in the family's protocol: never sent.
        QVector<const _sDeviceConfigItemInfo *> noForm;
        // Kept as codes as well, because the decoded commands know only codes, not items.
        QSet<QByteArray> noFormCodes;
        for (_sDeviceConfigItemInfo *item : items) {
            ConfigItemValue &v = item->newValue;
            const QByteArray code = item->cmd.toLatin1();
            QByteArray value;
            switch (item->kind) {
            case RADIO:
                // The opposite of the default, so the value is a changed one.
                v.on = !item->defaultValue.on;
                value = v.on ? "1" : "0";
                break;
            case EDIT_NUM:
                // The largest number the item allows; a maximum of 0 is taken as no limit, and the
                // largest unsigned 32-bit number is used.
                v.number = item->defaultValue.max ? item->defaultValue.max : 4294967295u;
                value = QByteArray::number(v.number);
                break;
            case EDIT_CHAR:
                // The text may be cut to the item's length, so the expected value is read back
                // from the item instead of taken from the sample.
                v.setText(sample, std::max<uint32_t>(1, item->defaultValue.maxLength));
                value = "=" + v.textBytes();
                if (family.kind == 2 && (code == "2572A" || code == "2672A"))
                    longTexts << item->cmd;
                else if (family.kind == 2)
                    noForm << item; // the Heron's "Device Label"
                break;
            case SELT_TWO_CHAR:
                v.charCode = 0x0D0A;
                // The decoder marks a character pair with an upper-case X, while the command
                // itself has a lower-case one.
                value = "X0D0A";
                if (family.kind != 1)
                    noForm << item;
                break;
            case SELT:
                if (item->defaultValue.valueType == SELT_VALUE_TEXT) {
                    v.selectedText = item->defaultValue.textList.last().textValue;
                    // Only the 0x7E frames put "=" before a selected text.
                    value = (family.kind == 4 ? "=" : "") + v.selectedText.toLatin1();
                } else {
                    v.selected = int32_t(item->defaultValue.numberList.last().value);
                    // The text and STX/ETX forms write a selected hex value in hex digits, the
                    // 0x7E frames in decimal.
                    value = item->defaultValue.valueType == SELT_VALUE_HEX && family.kind != 4
                                ? QByteArray::number(uint32_t(v.selected), 16)
                                : QByteArray::number(uint32_t(v.selected));
                }
                break;
            case CUSTOMFOUR:
                // The generator cuts the leading "^^", the four-character code and the last "^";
                // what is left is the value expected below.
                v.keyCommand = "^^" + code + "x010104020000030000040000^";
                value = "x010104020000030000040000";
                if (family.kind != 4)
                    noForm << item;
                break;
            default:
                // Custom kinds are filled by their editors; without their
                // bytes (or, for the view-only ones, in any case) there is
                // nothing to send.
                noForm << item;
                break;
            }
            if (noForm.contains(item))
                noFormCodes.insert(code);
            else if (item->kind < CUSTOMONE || item->kind == CUSTOMFOUR)
                expected.append({code, value});
        }

        QVector<GeneratedCommand> out;
        QVector<const _sDeviceConfigItemInfo *> refused;
        // True only if no item of the family lacks a form.
        QCOMPARE(generateCommandList(kinded(items, family.kind), out, &refused), noForm.isEmpty());
        QVERIFY2(refused == noForm, family.folder);
        const QString path = dir.filePath(QString(family.folder) + ".txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One line per command for the decoder: the kind, a space and the bytes in hex.
        for (const GeneratedCommand &c : out)
            file.write(QByteArray::number(c.protocolKind) + " " + c.bytes.toHex() + "\n");
        // Closed before the decoder starts, so that it does not read a file whose last lines are
        // still buffered.
        file.close();
        QByteArray json;
        QCOMPARE(testsupport::runProgram("/usr/bin/python3",
                                         {testsupport::sourceDir() + "/tests/device/wire_decode.py", path},
                                         &json),
                 0);
        const QJsonArray decoded = QJsonDocument::fromJson(json).array();
        // One entry per command: the decoder has neither split nor joined any.
        QCOMPARE(decoded.size(), out.size());

        // Gather (code, value) pairs as the device decoded them.
        QVector<QPair<QByteArray, QByteArray>> found;
        QByteArray longTextBytes;
        for (const QJsonValue &entry : decoded) {
            const QJsonObject o = entry.toObject();
            QVERIFY2(!o.contains("error"), qPrintable(o.value("error").toString()));
            // A text frame can carry several items, each decoded as code, mark and value in hex.
            // The other two kinds carry one item per command.
            if (family.kind == 1) {
                for (const QJsonValue &it : o.value("items").toArray()) {
                    const QJsonArray a = it.toArray();
                    const QByteArray mark = a[1].toString().toLatin1();
                    QByteArray value = QByteArray::fromHex(a[2].toString().toLatin1());
                    // Texts and character pairs get their mark back, to match the "=" and "X" in
                    // the expected values.
                    if (mark == "=" || mark == "X")
                        value.prepend(mark);
                    found.append({a[0].toString().toLatin1(), value});
                }
            } else {
                const QByteArray payload =
                    QByteArray::fromHex(o.value(family.kind == 2 ? "body" : "payload").toString().toLatin1());
                if (family.kind == 4)
                    QCOMPARE(o.value("type").toInt(), 2);
                // The payload has no separator, so the code is cut off by its length: five
                // characters for STX/ETX, four for 0x7E frames.
                const int codeLength = family.kind == 2 ? 5 : 4;
                const QByteArray code = payload.left(codeLength);
                if (family.kind == 2 &&
                    (textCommandIdsFirst().contains(code) || textCommandIdsSecond().contains(code))) {
                    // Three decimal digits: "065" is read as 65, in base ten despite the leading
                    // zero.
                    const int byte = payload.mid(5).toInt();
                    // 255 ends a text and is not part of it. The sample's own FF cannot be
                    // mistaken for it, as only the first ten bytes of a text are sent.
                    if (byte != 255)
                        longTextBytes.append(char(byte));
                    continue;
                }
                found.append({code, payload.mid(codeLength)});
            }
        }
        // The refused list alone does not show this: a refused item's code must not have reached
        // the device either.
        for (const auto &got : found)
            QVERIFY2(!noFormCodes.contains(got.first),
                     qPrintable(QString("%1: %2 sent without a value form").arg(family.folder, got.first)));
        for (const auto &want : expected) {
            // These are in the expected list with their whole text, but were sent byte by byte, so
            // they are compared below.
            if (longTexts.contains(QString::fromLatin1(want.first)))
                continue;
            QVERIFY2(found.contains(want),
                     qPrintable(
                         QString("%1: %2 %3 not found").arg(family.folder, want.first, want.second.toHex())));
        }
        // The long texts come back byte for byte, ten bytes at most each.
        QByteArray wantLong;
        // Each long text was given the same sample, so the order of the texts makes no difference
        // here.
        for (int k = 0; k < longTexts.size(); ++k)
            wantLong += sample.left(10);
        QCOMPARE(longTextBytes, wantLong);
    }
}

// Runs the slots without a GUI application. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCommandList)
#include "test_command_list.moc"

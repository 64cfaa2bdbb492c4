// Command codes and the parser of "{YV:" texts and "!{A|" answers. Each
// parse is summarised as one line per node (code, status, value kind,
// acknowledgement flag, value) so that a table states the cases.
#include "device/command_codes.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// Turns a parse result into text the tables can state. For example, "INF_HW:1:3:0:616263" is code
// INF_HW with status 1, value kind 3, no acknowledgement flag and the bytes "abc" in hex.
QString summary(const yvList *list)
{
    // A null list (nothing recognised) must stay distinct from an empty list (recognised, but no
    // item kept), which gives an empty string.
    if (!list)
        return QStringLiteral("null");
    QStringList nodes;
    for (yvListNode *n = yvList_head(list); n; n = yvList_next(n)) {
        const CommandNode *c = yvCmd_node(n);
        QString value;
        // Decimals are printed as numbers; other values go out as hex, so separators and control
        // bytes inside a value cannot blur the summary.
        if (c->valueKind == kCmdValueDecimal)
            value = QString::number(c->number());
        else if (c->valueKind != kCmdValueNone)
            value = QString::fromLatin1(
                QByteArray(reinterpret_cast<const char *>(c->value), int(c->valueLength)).toHex());
        // Every stored byte value ends with a NUL inside the field.
        if (c->valueKind >= kCmdValueHex && (c->valueLength > 127 || c->value[c->valueLength] != 0))
            value += QStringLiteral("<unterminated>");
        nodes << QStringLiteral("%1:%2:%3:%4:%5")
                     .arg(QString::fromLatin1(c->code))
                     .arg(c->status)
                     .arg(c->valueKind)
                     .arg(c->ackFlag)
                     .arg(value);
    }
    return nodes.join(' ');
}

// Builds the expected value part of a summary. The text stops at its first NUL, so values
// containing a zero byte have to be written out by hand.
QString hex(const char *s)
{
    return QString::fromLatin1(QByteArray(s).toHex());
}

} // namespace

// Checks the parser from the code value up to whole texts and answers. Parsing cases are table
// rows compared through summary(), which also flags byte values that lack their terminator. Lists
// returned by yvCmd_parseReply belong to the test and go back through yvCmd_freeList.
class TestCommandCodes : public QObject
{
    Q_OBJECT
private slots:
    void codeValues_data();
    void codeValues();
    void parse_data();
    void parse();
    void longValuesStayInTheNode();
    void valueDecoders();
    void acknowledgements();
    void freeListClearsPointer();
    void logsList();
};

void TestCommandCodes::codeValues_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("ok");
    QTest::addColumn<uint>("value");
    // The value is two base-38 halves, with '0' to '9' as 1 to 10, 'A' to 'Z' as 11 to 36 and '_'
    // as 37. "INF" is 19 * 1444 + 24 * 38 + 16 = 28364 (0x6ECC) and forms the high half; "_HW" is
    // 54145 (0xD381).
    QTest::newRow("INF_HW") << QByteArray("INF_HW") << 1 << 0x6ECCD381u;
    // Each half is at most 38^3 - 1.
    QTest::newRow("largest") << QByteArray("______") << 1 << (54871u << 16 | 54871u);
    // '0' counts as 1, not 0, so each half is 1444 + 38 + 1 = 1483.
    QTest::newRow("smallest") << QByteArray("000000") << 1 << (1483u << 16 | 1483u);
    // Lower case is refused, not folded to upper case.
    QTest::newRow("lower case") << QByteArray("inf_hw") << 0 << 0u;
    QTest::newRow("space inside") << QByteArray("INF HW") << 0 << 0u;
    QTest::newRow("five characters") << QByteArray("INF_H") << 0 << 0u;
    QTest::newRow("seven characters") << QByteArray("INF_HWX") << 0 << 0u;
}

void TestCommandCodes::codeValues()
{
    QFETCH(QByteArray, text);
    QFETCH(int, ok);
    QFETCH(uint, value);
    // A recognisable start value shows whether a failed call wrote to its output.
    uint32_t out = 0xDEADBEEF;
    QCOMPARE(yvCmd_codeFromText(text.constData(), text.size(), &out), ok);
    QCOMPARE(out, ok ? value : 0xDEADBEEFu); // unchanged on failure
    // yvCmd_codeValue takes no length, so it is given six-character texts only.
    if (text.size() == 6) {
        uint32_t direct = 0xDEADBEEF;
        QCOMPARE(yvCmd_codeValue(text.constData(), &direct), ok);
        QCOMPARE(direct, ok ? value : 0xDEADBEEFu);
    }
    QCOMPARE(yvCmd_codeFromText(nullptr, 6, &out), 0);
    QCOMPARE(yvCmd_codeFromText("INF_HW", 6, nullptr), 0);
}

// The nodes column holds the summary() form, where "null" means no list and "" an empty one. The
// consumed column is the number of input bytes the caller may drop.
void TestCommandCodes::parse_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<int>("consumed");

    // "{YV:" texts: the whole text is consumed.
    QTest::newRow("closing menu code") << QByteArray("{YV:MNUCDS}") << "MNUCDS:1:0:0:" << 11;
    // The text is recognised and used up, so the result is an empty list and not null.
    QTest::newRow("other code at the brace is dropped") << QByteArray("{YV:ABCDEF}") << "" << 11;
    QTest::newRow("string") << QByteArray("{YV:INF_HW=abc;}") << "INF_HW:1:3:0:" + hex("abc") << 16;
    QTest::newRow("string up to the brace")
        << QByteArray("{YV:A1B2C3=abc}") << "A1B2C3:1:3:0:" + hex("abc") << 15;
    QTest::newRow("hex pairs") << QByteArray("{YV:A1B2C3X0A01;}") << "A1B2C3:1:2:0:0a01" << 17;
    // Three digits do not make whole bytes. The node stays, with the hex kind and an empty value.
    QTest::newRow("odd hex digits") << QByteArray("{YV:A1B2C3x0A0;}") << "A1B2C3:1:2:0:" << 16;
    // Both '?' and '^' after a code give status 2 without a value.
    QTest::newRow("queries") << QByteArray("{YV:A1B2C3?;D4E5F6^;}") << "A1B2C3:2:0:0: D4E5F6:2:0:0:" << 21;
    QTest::newRow("bad code skipped")
        << QByteArray("{YV:a1b2c3=x;A1B2C3=y;}") << "A1B2C3:1:3:0:" + hex("y") << 23;
    // A decimal follows the six-character code directly: "A1B2C3123" is A1B2C3 with 123. The row
    // also covers a sign, a comma as separator, a space before the number and an item ended by the
    // brace.
    QTest::newRow("decimals") << QByteArray("{YV:A1B2C3123;D4E5F6-45,G7H8I9 +7}")
                              << "A1B2C3:1:1:0:123 D4E5F6:1:1:0:-45 G7H8I9:1:1:0:7" << 34;
    // A number too large for 32 bits stops at the signed maximum instead of wrapping.
    QTest::newRow("decimal clamps") << QByteArray("{YV:A1B2C399999999999}") << "A1B2C3:1:1:0:2147483647"
                                    << 22;
    // A code with nothing after it gets status 0. The bar ends the items, so G7H8I9 is lost, yet
    // all 27 bytes count as consumed.
    QTest::newRow("bare codes, bar ends")
        << QByteArray("{YV:A1B2C3,D4E5F6|G7H8I9=1}") << "A1B2C3:0:0:0: D4E5F6:0:0:0:" << 27;
    QTest::newRow("bar after a value ends")
        << QByteArray("{YV:A1B2C3=1;|D4E5F6=2}") << "A1B2C3:1:3:0:31" << 23;
    QTest::newRow("escape") << QByteArray("{YV:A1B2C3=a\\41b;}") << "A1B2C3:1:3:0:" + hex("aAb") << 18;
    // One bad escape empties the whole value, not just the escaped part, while the node itself is
    // kept.
    QTest::newRow("invalid escape empties") << QByteArray("{YV:A1B2C3=a\\zzb;}") << "A1B2C3:1:3:0:" << 18;
    // The escaped brace does not end the text either: all 19 bytes are consumed.
    QTest::newRow("escaped brace empties") << QByteArray("{YV:A1B2C3=ab\\}cd;}") << "A1B2C3:1:3:0:" << 19;
    // With a single character left, no two-digit escape is possible; the backslash goes and the
    // character stays.
    QTest::newRow("one character after backslash")
        << QByteArray("{YV:A1B2C3=ab\\q}") << "A1B2C3:1:3:0:" + hex("abq") << 16;
    QTest::newRow("backslash at the end stays")
        << QByteArray("{YV:A1B2C3=ab\\}") << "A1B2C3:1:3:0:" + hex("ab\\") << 15;
    QTest::newRow("empty body") << QByteArray("{YV:}") << "" << 5;

    // "!{A|" answers.
    QTest::newRow("acknowledgements")
        << QByteArray("!{A|A1B2C3!;D4E5F6?;}") << "A1B2C3:4:0:1: D4E5F6:4:0:0:" << 21;
    // Items with a value have status 3 in an answer, where the same forms in a "{YV:" text have
    // status 1.
    QTest::newRow("values") << QByteArray("!{A|A1B2C3=ab;D4E5F6X0aFf;G7H8I9-12;}")
                            << "A1B2C3:3:3:0:" + hex("ab") + " D4E5F6:3:2:0:0aff G7H8I9:3:1:0:-12" << 37;
    // Quotes keep ';' and ',' from splitting the value, and are not part of it.
    QTest::newRow("quoted separators") << QByteArray("!{A|A1B2C3=\"a;b,c\";D4E5F6=1;}")
                                       << "A1B2C3:3:3:0:" + hex("a;b,c") + " D4E5F6:3:3:0:" + hex("1") << 29;
    QTest::newRow("terminator inside quotes")
        << QByteArray("!{A|A1B2C3=\"x;}\";}") << "A1B2C3:3:3:0:" + hex("x;}") << 18;
    QTest::newRow("escapes in answers")
        << QByteArray("!{A|A1B2C3=\"x\\41\\q\";}") << "A1B2C3:3:3:0:" + hex("xAq") << 21;
    QTest::newRow("leading marks skipped") << QByteArray("!{A|??A1B2C3!;}") << "A1B2C3:4:0:1:" << 15;
    QTest::newRow("bad code skipped")
        << QByteArray("!{A|abcdef=1;A1B2C3=2;}") << "A1B2C3:3:3:0:" + hex("2") << 23;
    // Bytes before the marker count as consumed: 2 of noise plus 14 of answer make 16.
    QTest::newRow("noise before the marker")
        << QByteArray("xx!{A|A1B2C3=7;}") << "A1B2C3:3:3:0:" + hex("7") << 16;
    // One call takes one answer. The count of 13 points at the second marker, where the next call
    // can start.
    QTest::newRow("second answer stays") << QByteArray("!{A|A1B2C3!;}!{A|D4E5F6!;}") << "A1B2C3:4:0:1:" << 13;
    // A lone brace ends the answer; what follows it is the caller's.
    QTest::newRow("brace terminator") << QByteArray("!{A|A1B2C35}") << "A1B2C3:3:1:0:5" << 12;
    QTest::newRow("brace terminator, more follows") << QByteArray("!{A|A1B2C35}!{") << "A1B2C3:3:1:0:5" << 12;
    QTest::newRow("short body") << QByteArray("!{A|x;}") << "" << 7;
    // Only the 3 noise bytes are given up. The unfinished answer is left in place, so it can be
    // parsed once the rest has arrived.
    QTest::newRow("incomplete answer") << QByteArray("xyz!{A|A1B2C3!") << "null" << 3;

    // Nothing recognised.
    QTest::newRow("too short") << QByteArray("{YV") << "null" << 0;
    // Without its closing brace the text is left alone: no list, and 0 bytes consumed.
    QTest::newRow("open text without marker") << QByteArray("{YV:A1B2C3=1;") << "null" << 0;
    QTest::newRow("plain acknowledgement") << QByteArray("{!}") << "null" << 0;
    QTest::newRow("noise") << QByteArray("hello world") << "null" << 0;
}

void TestCommandCodes::parse()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, nodes);
    QFETCH(int, consumed);
    // Parse from an exactly sized copy: nothing past the length may be read.
    std::vector<uint8_t> exact(input.begin(), input.end());
    // Starts at a value no row expects, so a parse that leaves it unset fails even where 0 is
    // expected.
    uint32_t used = 0xFFFF;
    yvList *list = yvCmd_parseReply(exact.data(), int32_t(exact.size()), &used);
    QCOMPARE(summary(list), nodes);
    QCOMPARE(int(used), consumed);
    yvCmd_freeList(&list);
}

void TestCommandCodes::longValuesStayInTheNode()
{
    // 200 characters keep their first 127, and the next item still parses;
    // the same in an answer, quoted and with escapes near the limit.
    const QByteArray longValue(200, 'v');
    // The limit of 127 leaves room for the terminating NUL. The other 73 characters are skipped up
    // to the ';', which is why D4E5F6 is still found.
    QByteArray text = "{YV:A1B2C3=" + longValue + ";D4E5F6=ok}";
    yvList *list = yvCmd_parseReply(reinterpret_cast<const uint8_t *>(text.constData()), text.size());
    QCOMPARE(summary(list), "A1B2C3:1:3:0:" + QString::fromLatin1(longValue.left(127).toHex()) +
                                " D4E5F6:1:3:0:" + hex("ok"));
    yvCmd_freeList(&list);

    // An escape takes three characters in the input, and 125 + 3 already exceeds 127. The escapes
    // and the 'b' run are dropped together.
    QByteArray answer =
        "!{A|A1B2C3=\"" + QByteArray(125, 'a') + "\\41\\42" + QByteArray(100, 'b') + "\";D4E5F6!;}";
    list = yvCmd_parseReply(reinterpret_cast<const uint8_t *>(answer.constData()), answer.size());
    // 125 characters and no room for a whole escape: the value ends there.
    QCOMPARE(summary(list),
             "A1B2C3:3:3:0:" + QString::fromLatin1(QByteArray(125, 'a').toHex()) + " D4E5F6:4:0:1:");
    yvCmd_freeList(&list);

    // The cut comes before decoding: 127 digits are 63 pairs and one left over, so the rule for
    // odd counts applies although 300 is even.
    QByteArray hexValue = "{YV:A1B2C3X" + QByteArray(300, 'F') + "}";
    list = yvCmd_parseReply(reinterpret_cast<const uint8_t *>(hexValue.constData()), hexValue.size());
    // 127 digits kept: an odd count, so the value is empty.
    QCOMPARE(summary(list), QString("A1B2C3:1:2:0:"));
    yvCmd_freeList(&list);
}

void TestCommandCodes::valueDecoders()
{
    struct Case
    {
        const char *in;
        const char *text;  // yvCmd_unescapeTextValue
        const char *reply; // yvCmd_unescapeReplyValue
    };
    // The answer form is the more lenient one. For "\4z" it takes 4 as the high digit and 0 for
    // 'z', giving 0x40, which is '@'; the text form empties the value.
    const Case cases[] = {
        {"plain", "plain", "plain"}, {"a\\41", "aA", "aA"},
        {"\\\\41", "", "\\41"},                         // "\\" is no escape in either form
        {"ab\\4", "ab4", "ab4"},                        // backslash and one digit at the end
        {"ab\\", "ab\\", "ab\\"},                       // backslash at the end stays
        {"\\{x", "", "{x"},                             // escaped brace empties a text value
        {"\"q;\"", "\"q;\"", "q;"},                     // quotes removed from answers only
        {"\"\"", "\"\"", ""},        {"\\4z", "", "@"}, // answers: a non-digit second counts 0
    };
    for (const Case &c : cases) {
        // The decoders rewrite their buffer in place, so each gets its own copy, and only the
        // returned length of it is meaningful.
        QByteArray a(c.in), b(c.in);
        uint32_t n = yvCmd_unescapeTextValue(reinterpret_cast<uint8_t *>(a.data()), a.size());
        QCOMPARE(a.left(int(n)), QByteArray(c.text));
        n = yvCmd_unescapeReplyValue(reinterpret_cast<uint8_t *>(b.data()), b.size());
        QCOMPARE(b.left(int(n)), QByteArray(c.reply));
    }
    QCOMPARE(yvCmd_unescapeTextValueGuarded(nullptr, 3), 0u);

    QByteArray pairs("0aFf7");
    // The length goes in as a count of digits and comes back as a count of bytes: 4 digits become
    // 2 bytes, and an odd 5 becomes 0.
    uint32_t len = 4;
    yvCmd_hexToBytes(reinterpret_cast<uint8_t *>(pairs.data()), &len);
    QCOMPARE(pairs.left(int(len)), QByteArray("\x0a\xff", 2));
    len = 5;
    yvCmd_hexToBytes(reinterpret_cast<uint8_t *>(pairs.data()), &len);
    QCOMPARE(len, 0u);
}

void TestCommandCodes::acknowledgements()
{
    auto u8 = [](const char *s) { return reinterpret_cast<const uint8_t *>(s); };
    QCOMPARE(yvCmd_isAck(u8("{!}"), 3), 1);
    // Only the start of the buffer has to match; bytes after "{!}" are ignored.
    QCOMPARE(yvCmd_isAck(u8("{!}rest"), 7), 1);
    QCOMPARE(yvCmd_isAck(u8("{!"), 2), 0);
    QCOMPARE(yvCmd_isAck(u8("{?}"), 3), 0);
    QCOMPARE(yvCmd_isAck(nullptr, 3), 0);

    // The result is 1 when the reply starts with '!', 0 when it does not or is missing, and 2 when
    // the query is null or longer than one character.
    QCOMPARE(yvCmd_checkSingleQuery(u8("?"), 1, u8("!ok"), 3), 1);
    QCOMPARE(yvCmd_checkSingleQuery(u8("?"), 1, u8("no"), 2), 0);
    QCOMPARE(yvCmd_checkSingleQuery(u8("?"), 1, nullptr, 0), 0);
    QCOMPARE(yvCmd_checkSingleQuery(u8("??"), 2, u8("!"), 1), 2);
    QCOMPARE(yvCmd_checkSingleQuery(nullptr, 1, u8("!"), 1), 2);
}

void TestCommandCodes::freeListClearsPointer()
{
    const QByteArray text("{YV:A1B2C3=1;D4E5F6=2;G7H8I9=3}");
    yvList *list = yvCmd_parseReply(reinterpret_cast<const uint8_t *>(text.constData()), text.size());
    QVERIFY(list);
    // The last item ends at the brace without a separator and is still counted.
    QCOMPARE(list->count, 3);
    yvCmd_freeList(&list);
    // The function takes the pointer's address so that it can clear it, which is what makes the
    // repeated call below harmless.
    QCOMPARE(list, nullptr);
    yvCmd_freeList(&list); // a second free is harmless
    yvCmd_freeList(nullptr);
}

void TestCommandCodes::logsList()
{
    // The capture has to exist before the first logging call, or that message would be missed.
    testsupport::LogCapture log;
    cmd_extract_list_pritnf(nullptr);
    yvList empty{};
    cmd_extract_list_pritnf(&empty);
    // After '=' the digits are a string, not a decimal, so "12" is logged with kind 3 and length
    // 2.
    const QByteArray text("{YV:A1B2C3=12;D4E5F6Xab}");
    yvList *list = yvCmd_parseReply(reinterpret_cast<const uint8_t *>(text.constData()), text.size());
    cmd_extract_list_pritnf(list);
    yvCmd_freeList(&list);
    QVERIFY(log.contains("There is null pointer!"));
    QVERIFY(log.contains("There is no data in the list!"));
    QVERIFY(log.contains("There is have 2 node in the list!"));
    // After the code come the acknowledgement flag 0, status 1, kind 3, length 2 and the value
    // itself.
    QVERIFY(log.contains("A1B2C3 0 1 3 2 12 !"));
}

QTEST_GUILESS_MAIN(TestCommandCodes)
#include "test_command_codes.moc"

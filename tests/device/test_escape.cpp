// Escaped text and device text: fixed cases, the unit widths the editors
// measure, and round trips over random bytes.
#include "device/escape.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Pointer and length, as most callers pass them; the byte-array forms are
// checked against these in randomRoundTrips.
QByteArray escape(const QByteArray &b)
{
    return yvCmd_escape(b.constData(), uint32_t(b.size()));
}
QByteArray unescape(const QByteArray &t)
{
    return yvCmd_unescape(t.constData(), uint32_t(t.size()));
}
int check(const QByteArray &t)
{
    return yvCmd_checkEscapes(t.constData(), uint32_t(t.size()));
}

// What a device makes of device text: every backslash and two hexadecimal
// digits is one byte, every other character itself.
QByteArray deviceDecode(const QByteArray &t)
{
    QByteArray out;
    for (int i = 0; i < t.size();) {
        if (t[i] == '\\' && i + 2 < t.size()) {
            out.append(char(QByteArray::fromHex(t.mid(i + 1, 2)).at(0)));
            i += 3;
        } else {
            out.append(t[i++]);
        }
    }
    return out;
}

} // namespace

class TestEscape : public QObject
{
    Q_OBJECT
private slots:
    void escapeBytes();
    void unescapeText_data();
    void unescapeText();
    void escapedLength_data();
    void escapedLength();
    void deviceText_data();
    void deviceText();
    void randomRoundTrips();
};

void TestEscape::escapeBytes()
{
    QCOMPARE(escape(QByteArray("\x41\x5C\x0A", 3)), QByteArray("A\\\\\\0A"));
    QCOMPARE(escape(QByteArray("\x00\x1F\x20\x7E\x7F\xFF", 6)), QByteArray("\\00\\1F ~\\7F\\FF"));
    QCOMPARE(escape(QByteArray()), QByteArray());
    QCOMPARE(yvCmd_escape(nullptr, 4), QByteArray());
}

void TestEscape::unescapeText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes"); // empty when the text is invalid
    QTest::addColumn<int>("valid");
    QTest::newRow("escape and doubled backslash") << QByteArray("\\41\\\\") << QByteArray("A\\") << 1;
    QTest::newRow("lower-case digits") << QByteArray("x\\0a\\fF") << QByteArray("x\n\xff") << 1;
    QTest::newRow("plain") << QByteArray("abc") << QByteArray("abc") << 1;
    QTest::newRow("empty") << QByteArray() << QByteArray() << 1;
    QTest::newRow("backslash and one digit") << QByteArray("\\4") << QByteArray() << 0;
    QTest::newRow("backslash at the end") << QByteArray("abc\\") << QByteArray() << 0;
    QTest::newRow("not hexadecimal") << QByteArray("a\\4G") << QByteArray() << 0;
    QTest::newRow("other character") << QByteArray("a\\nb") << QByteArray() << 0;
    QTest::newRow("invalid after valid") << QByteArray("\\41\\z") << QByteArray() << 0;
}

void TestEscape::unescapeText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    QFETCH(int, valid);
    QCOMPARE(unescape(text), bytes);
    QCOMPARE(check(text), valid);
}

void TestEscape::escapedLength_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("count");
    QTest::newRow("empty") << QByteArray() << 0u << 0u;
    QTest::newRow("plain") << QByteArray("abc") << 3u << 3u;
    QTest::newRow("doubled backslash") << QByteArray("\\\\") << 2u << 1u;
    QTest::newRow("complete escape") << QByteArray("\\41x") << 4u << 2u;
    QTest::newRow("digit then other") << QByteArray("\\4x") << 4u << 2u;
    QTest::newRow("digit at the end") << QByteArray("a\\4") << 4u << 2u;
    QTest::newRow("backslash then other") << QByteArray("\\xy") << 5u << 3u;
    QTest::newRow("backslash at the end") << QByteArray("ab\\") << 5u << 3u;
}

void TestEscape::escapedLength()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, width);
    QFETCH(uint, count);
    uint32_t w = 99, c = 99;
    yvCmd_escapedLength(text.constData(), uint32_t(text.size()), &w, &c);
    QCOMPARE(w, width);
    QCOMPARE(c, count);
    // A missing out pointer: nothing is written.
    w = 7;
    yvCmd_escapedLength(text.constData(), uint32_t(text.size()), &w, nullptr);
    QCOMPARE(w, 7u);
}

void TestEscape::deviceText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("device");
    QTest::newRow("minus sign") << QByteArray("a-b") << QByteArray("a\\2Db");
    QTest::newRow("existing escape kept") << QByteArray("\\0Dz") << QByteArray("\\0Dz");
    QTest::newRow("doubled backslash") << QByteArray("1\\\\2") << QByteArray("1\\5C2");
    QTest::newRow("space and control") << QByteArray(" \t", 2) << QByteArray("\\20\\09");
    QTest::newRow("high byte") << QByteArray("\xE9") << QByteArray("\\E9");
}

void TestEscape::deviceText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, device);
    QCOMPARE(yvCmd_escapeAll(text.constData(), uint32_t(text.size())), device);
}

void TestEscape::randomRoundTrips()
{
    QRandomGenerator rng(4177);
    for (int round = 0; round < 500; ++round) {
        QByteArray bytes(int(rng.bounded(64)), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(rng.bounded(256));
        const QByteArray text = escape(bytes);
        QCOMPARE(unescape(text), bytes);
        QCOMPARE(check(text), 1);
        QCOMPARE(yvCmd_escape(bytes), text);
        QCOMPARE(yvCmd_unescape(text), bytes);
        QCOMPARE(yvCmd_checkEscapes(text), 1);
        // Escaped text is printable ASCII whose measure is its own length
        // and the number of bytes it stands for.
        for (char c : text)
            QVERIFY(c >= 0x20 && c <= 0x7E);
        uint32_t w = 0, n = 0;
        yvCmd_escapedLength(text.constData(), uint32_t(text.size()), &w, &n);
        QCOMPARE(int(w), text.size());
        QCOMPARE(int(n), bytes.size());
        // Device text of it holds only letters, digits and escapes, and a
        // device decodes it back to the original bytes.
        const QByteArray device = yvCmd_escapeAll(text.constData(), uint32_t(text.size()));
        QCOMPARE(yvCmd_escapeAll(text), device);
        for (char c : device)
            QVERIFY((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\\');
        QCOMPARE(deviceDecode(device), bytes);
    }
}

QTEST_GUILESS_MAIN(TestEscape)
#include "test_escape.moc"

// The image window's rules as tables: entry names, the capture-window
// rectangle, the thumbnail columns, the raw grey picture, the config.ini
// line of a preview frame and the free file names of a save.
#include "pages/image_view_rules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using namespace imageview;

// Checks the pure functions of the image window against literal expected values, with no window or
// engine involved. QtTest runs the private slots in the order they are declared; a slot ending in
// "_data" is not a test itself but fills the rows on which its namesake runs once each. Those
// tests fetch the columns by name, so a name in QFETCH must match its addColumn. No state is
// shared between the slots: each builds its own record, picture buffer or temporary folder.
class TestImageRules : public QObject
{
    Q_OBJECT
private slots:
    void names();
    void windowRectangle_data();
    void windowRectangle();
    void columns_data();
    void columns();
    void rawGrey();
    void configLines_data();
    void configLines();
    void freeNames();
};

void TestImageRules::names()
{
    // Month, day, hour, minute and second all have one digit, so the expected 20260307090504 fails
    // if any field loses its leading zero.
    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 4));
    QCOMPARE(entryName(kKindAuto, t), QString("A_20260307090504"));
    QCOMPARE(entryName(kKindPreview, t), QString("P_20260307090504"));
    // A kind other than the two above gives an empty name, not a name without a prefix.
    QVERIFY(entryName(2, t).isEmpty());
    QVERIFY(entryName(0, t).isEmpty());
}

void TestImageRules::windowRectangle_data()
{
    QTest::addColumn<QVector<uint>>("mode"); // left, right, top, bottom
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    QTest::addColumn<QVector<QPoint>>("polygon");
    // Each side is size * percent / 100: 640 * 10 / 100 = 64 and 480 * 80 / 100 = 384. The corners
    // run left-top, right-top, right-bottom, left-bottom.
    QTest::newRow("640x480 10/90/20/80") << QVector<uint>{10, 90, 20, 80} << 640u << 480u
                                         << QVector<QPoint>{{64, 96}, {576, 96}, {576, 384}, {64, 384}};
    // Truncated, not rounded: 33 % of 641 is 211.53.
    QTest::newRow("641x479 truncates") << QVector<uint>{33, 67, 33, 67} << 641u << 479u
                                       << QVector<QPoint>{{211, 158}, {429, 158}, {429, 320}, {211, 320}};
    // 100 percent gives the width itself, 64, although the last pixel column is 63; the result is
    // not clamped.
    QTest::newRow("whole picture") << QVector<uint>{0, 100, 0, 100} << 64u << 48u
                                   << QVector<QPoint>{{0, 0}, {64, 0}, {64, 48}, {0, 48}};
    // The device's 32-bit product wraps: 6700418 x 641 = 2^32 + 642.
    QTest::newRow("wrapping percent") << QVector<uint>{6700418u, 0, 0, 0} << 641u << 10u
                                      << QVector<QPoint>{{6, 0}, {0, 0}, {0, 0}, {6, 0}};
}

void TestImageRules::windowRectangle()
{
    QFETCH(QVector<uint>, mode);
    QFETCH(uint, width);
    QFETCH(uint, height);
    QFETCH(QVector<QPoint>, polygon);
    _sImageWindowsMode m;
    m.enable = 1;
    m.left = mode[0];
    m.right = mode[1];
    m.top = mode[2];
    m.bottom = mode[3];
    // QVector compares element by element, so the order of the corners counts too. In the wrapping
    // row 642 / 100 leaves 6 as the left side; it stays there although the right side is 0.
    QCOMPARE(windowPolygon(m, width, height), polygon);
}

void TestImageRules::columns_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("cw");
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("columns");
    // The rule is (window width - 10) / (cw + ch + 5), rounded down.
    QTest::newRow("800, 180+40") << 800 << 180 << 40 << 3;   // 790 / 225
    QTest::newRow("exact fit") << 685 << 180 << 40 << 3;      // 675 / 225
    QTest::newRow("one short") << 684 << 180 << 40 << 2;
    // 90 / 225 is 0, which is raised to one column.
    QTest::newRow("narrow gives one") << 100 << 180 << 40 << 1;
    QTest::newRow("no cells") << 800 << 0 << 0 << 158;        // 790 / 5
    // 5 - 10 is negative, and -5 / 25 truncates to 0, so the minimum of one column applies here
    // too.
    QTest::newRow("negative width") << 5 << 10 << 10 << 1;
}

void TestImageRules::columns()
{
    QFETCH(int, windowWidth);
    QFETCH(int, cw);
    QFETCH(int, ch);
    QFETCH(int, columns);
    QCOMPARE(gridColumns(windowWidth, cw, ch), columns);
}

void TestImageRules::rawGrey()
{
    const QVector<QRgb> table = greyTable();
    QCOMPARE(table.size(), 256);
    QCOMPARE(table[0], qRgba(0, 0, 0, 255));
    QCOMPARE(table[200], qRgba(200, 200, 200, 255));

    // A width that is not a multiple of 4: the rows must not be taken as
    // 32-bit aligned.
    const uint32_t w = 5, h = 3;
    QByteArray pixels(int(w * h), '\0');
    for (int i = 0; i < pixels.size(); ++i)
        pixels[i] = char(i * 10);
    // The braces zero every field the test does not set.
    _simageInfo info{};
    info.data = reinterpret_cast<uint8_t *>(pixels.data());
    info.size = w * h;
    info.width = w;
    info.height = h;
    const QImage image = rawGreyImage(info, table);
    QCOMPARE(image.size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            QCOMPARE(qRed(image.pixel(x, y)), (y * 5 + x) * 10);
    // The image owns its pixels: the record's buffer may go.
    pixels.fill('\xff');
    // Pixel (1, 0) was 10 before the fill; an image still sharing the buffer would now read 255.
    QCOMPARE(qRed(image.pixel(1, 0)), 10);

    struct Bad
    {
        const char *name;
        uint32_t size, width, height;
        bool data;
    };
    const Bad bad[] = {
        {"one byte short", w * h - 1, w, h, true},  {"no width", w * h, 0, h, true},
        {"no height", w * h, w, 0, true},           {"no data", w * h, w, h, false},
        {"product overflows 32 bits", 16, 65536, 65537, true},
    };
    // A rejected record gives a null image. The row's name is the failure message, since this loop
    // has no QtTest data tag.
    for (const Bad &b : bad) {
        _simageInfo r{};
        r.data = b.data ? reinterpret_cast<uint8_t *>(pixels.data()) : nullptr;
        r.size = b.size;
        r.width = b.width;
        r.height = b.height;
        QVERIFY2(rawGreyImage(r, table).isNull(), b.name);
    }
}

void TestImageRules::configLines_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QByteArray>("line");
    // After the size and the text come extraFlag, headerValue, extraValue and textLength, then
    // four points in one group and the fifth on its own.
    QTest::newRow("text") << QByteArray("hello")
                          << QByteArray("P_1:[64*48][hello][1][2][3][4][[10,11][20,21][30,31][40,41]][50,51]");
    QTest::newRow("no extra") << QByteArray()
                              << QByteArray("P_1:[64*48][][1][2][3][4][[10,11][20,21][30,31][40,41]][50,51]");
    // A zero byte cuts the text group, closing bracket included.
    QTest::newRow("ends in zero") << QByteArray("hi\0", 3)
                                  << QByteArray("P_1:[64*48][hi[1][2][3][4][[10,11][20,21][30,31][40,41]][50,51]");
    // The explicit length 4 keeps the bytes after the zero in the array; they must not reach the
    // line.
    QTest::newRow("zero inside") << QByteArray("a\0b]", 4)
                                 << QByteArray("P_1:[64*48][a[1][2][3][4][[10,11][20,21][30,31][40,41]][50,51]");
    // UTF-8 text written as Latin-1.
    QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9")
                           << QByteArray("P_1:[64*48][caf\xe9][1][2][3][4][[10,11][20,21][30,31][40,41]][50,51]");
}

void TestImageRules::configLines()
{
    QFETCH(QByteArray, extra);
    QFETCH(QByteArray, line);
    _simageInfo info{};
    info.width = 64;
    info.height = 48;
    // The record only points into the local array, which must outlive both calls below.
    info.extra = extra.isEmpty() ? nullptr : extra.data();
    info.extraLength = uint32_t(extra.size());
    // The four numbers differ, so two swapped fields would show in the line.
    info.extraFlag = 1;
    info.headerValue = 2;
    info.extraValue = 3;
    info.textLength = 4;
    for (uint32_t i = 0; i < 5; ++i)
        info.points[i] = {10 * (i + 1), 10 * (i + 1) + 1};
    QCOMPARE(configLine("P_1", info), line);
    // Unlike the config line, this text is decoded as UTF-8, so the bytes c3 a9 become one
    // character. It also ends at the first zero byte.
    QCOMPARE(extraText(info), QString::fromUtf8(extra.left(extra.indexOf('\0') >= 0 ? extra.indexOf('\0') : extra.size())));
}

void TestImageRules::freeNames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString used;
    QCOMPARE(freeFileName(dir.path(), "A_1", ".raw", &used), dir.path() + "/A_1.raw");
    QCOMPARE(used, QString("A_1"));
    // The gap at _2 tells the lowest free number from one past the highest, which would be _4.
    for (const char *name : {"A_1.raw", "A_1_1.raw", "A_1_3.raw"}) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(freeFileName(dir.path(), "A_1", ".raw", &used), dir.path() + "/A_1_2.raw");
    // The name handed back carries the suffix but neither folder nor extension.
    QCOMPARE(used, QString("A_1_2"));
    // Another extension is another name.
    QCOMPARE(freeFileName(dir.path(), "A_1", ".bmp", &used), dir.path() + "/A_1.bmp");
    // A dangling link counts as taken: it is never written through.
    QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("P_2.jepg")));
    // QFile::exists() is false for a link whose target is absent, so that check alone would offer
    // P_2.jepg.
    QCOMPARE(freeFileName(dir.path(), "P_2", ".jepg", &used), dir.path() + "/P_2_1.jepg");
}

QTEST_MAIN(TestImageRules)
#include "test_image_rules.moc"

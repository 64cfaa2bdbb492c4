// config.ini: the first-start file, the reader's rules for odd values, line
// ends, the size limit and the writer's round trip.
#include "core/logger.h"
#include "core/paths.h"
#include "core/runconfig.h"
#include "testsupport.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using testsupport::TempAppFolder;

namespace {
// Checks how config.ini is read, published to the process and written back. The calls share one
// published configuration: yvSVC_defaultConfig, a successful yvSVC_readConfig and the setters
// change it, yvSVC_getConfig hands it out and yvSVC_writeConfig, which takes no argument, saves
// it. A RunConfig held by a test is therefore a snapshot that later setters do not touch, and a
// setter has to run before the write that should save its value. Tests plant the file's text below
// a TempAppFolder or let the defaults and setters produce it, then compare bytes, fields or log
// lines.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void writeConfigText(const TempAppFolder &app, const QByteArray &text)
{
    app.writeFile("config/config.ini", text);
}

// Prints the ids in lower-case hexadecimal without prefix or leading zeros, so 0x0525 from the
// file shows as 525.
QStringList vidList(const RunConfig &c)
{
    QStringList out;
    for (int v : c.hidVids)
        out << QString::number(uint(v), 16);
    return out;
}
} // namespace

class TestRunConfig : public QObject
{
    Q_OBJECT
private slots:
    void firstStartFileByteForByte();
    void readerEdgeCases_data();
    void readerEdgeCases();
    void crlfReadsTheSame();
    void sizeLimit();
    void roundTripKeepsValues();
    void logoAndIconPaths();
    void missingAndUnopenableFiles();
    void settersChangeOnlyTheirField();
};

void TestRunConfig::firstStartFileByteForByte()
{
    TempAppFolder app;
    // Both images exist before the configuration is made, because a path that leads to no file is
    // replaced: logoAndIconPaths shows an icon falling back to :/icon.
    app.writeFile("logo/logo.png", "png");
    app.writeFile("ico/task.ico", "ico");
    RunConfig config;
    // What main does on the first start of an English system.
    QVERIFY(!yvSVC_readConfig(config));
    // The failed read leaves no file behind it to use, so the defaults are published here and then
    // written; the second read proves that the reader accepts the writer's own output.
    QVERIFY(yvSVC_defaultConfig(config));
    QVERIFY(yvSVC_writeConfig());
    QVERIFY(yvSVC_readConfig(config));
    // Zero stands for following the system, the value unknown codes also give in readerEdgeCases.
    // The setter below then picks 2, which is written as en.
    QCOMPARE(config.language, quint8(0));
    yvSVC_setLanguage(2);
    QVERIFY(yvSVC_writeConfig());

    // Each entry ends with a blank line, the last included, and line ends are plain line feeds.
    // The baud list has 22 rates and the format list 15, the counts that readerEdgeCases and
    // roundTripKeepsValues rely on.
    const QByteArray expected =
        "[Logo]:[logo/logo.png]\n\n"
        "[SoftwareName]:[Tolvane]\n\n"
        "[SoftwareIcon]:[ico/task.ico]\n\n"
        "[Language]:[en]\n\n"
        "[LogLevel]:[2]\n\n"
        "[Baudrate]:[9600,115200,57600,38400,19200,4800,2400,1200,600,300,460800,14400,128000,192000,"
        "256000,320000,384000,512000,576000,691200,806400,921600]\n\n"
        "[D_S_C]:[8_1_N,8_1_E,8_1_O,8_1_S,8_1_M,7_2_N,7_1_N,7_1_E,7_2_E,7_1_O,7_2_O,7_1_S,7_2_S,7_1_M,7_2_M]"
        "\n\n"
        "[HIDVID]:[0x114d,0x525,0x461]\n\n"
        "[ZOOM]:[100]\n\n"
        "[APPSIZE]:[0*0]\n\n";
    QCOMPARE(readAll(app.app() + "/config/config.ini"), expected);
    // The data folder is the application folder, and no probe file is left.
    QCOMPARE(yvSVC_basePath(), app.app());
    const QStringList left = QDir(app.app()).entryList({".write_test_*"}, QDir::Hidden | QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(",")));
}

// Each row is the whole file, field names the member that readerEdgeCases turns into text, and
// expected is that text. Fields the line does not mention keep their defaults, which is how a
// skipped line shows.
void TestRunConfig::readerEdgeCases_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // 1234 is not in the table of rates and is dropped; the others stay in file order.
    QTest::newRow("baud keeps table rates") << QByteArray("[Baudrate]:[9600,1234,115200]") << "baud"
                                            << "9600,115200";
    // A list left with no valid rate would offer nothing to choose, so the full table of 22 comes
    // back.
    QTest::newRow("baud none valid gives all") << QByteArray("[Baudrate]:[1234]") << "baudCount"
                                               << "22";
    // Parts are split at the comma and not trimmed, so the second name starts with a space and
    // matches no format.
    QTest::newRow("format with space dropped") << QByteArray("[D_S_C]:[8_1_N, 7_1_E]") << "formats"
                                               << "8_1_N";
    QTest::newRow("format case sensitive") << QByteArray("[D_S_C]:[8_1_n,7_1_E]") << "formats"
                                           << "7_1_E";
    // The parts are read as hexadecimal with or without the prefix. Text that is no number is kept
    // as 0 and not dropped, so three parts give three ids.
    QTest::newRow("vids hex with and without 0x") << QByteArray("[HIDVID]:[114D,0x0525,xyz]") << "vids"
                                                  << "114d,525,0";
    // The value must split into exactly two parts; the third makes the whole size fall back to
    // 0x0, not just the extra part.
    QTest::newRow("appsize three parts") << QByteArray("[APPSIZE]:[1280*720*1]") << "size"
                                         << "0x0";
    QTest::newRow("appsize two parts") << QByteArray("[APPSIZE]:[1280*720]") << "size"
                                       << "1280x720";
    // 4294967295 is -1 stored in 32 unsigned bits, so each side reads back as -1.
    // roundTripKeepsValues writes the same form.
    QTest::newRow("appsize maximized") << QByteArray("[APPSIZE]:[4294967295*4294967295]") << "size"
                                       << "-1x-1";
    QTest::newRow("appsize not numbers") << QByteArray("[APPSIZE]:[a*b]") << "size"
                                         << "0x0";
    QTest::newRow("language de follows system") << QByteArray("[Language]:[de]") << "language"
                                                << "0";
    QTest::newRow("language empty skipped") << QByteArray("[Language]:[]") << "language"
                                            << "0";
    QTest::newRow("language ru") << QByteArray("[Language]:[ru]") << "language"
                                 << "3";
    // Text that is no number takes the same way as 0, so both end at level 4.
    QTest::newRow("loglevel 0 gives 4") << QByteArray("[LogLevel]:[0]") << "logLevel"
                                        << "4";
    QTest::newRow("loglevel 9 kept") << QByteArray("[LogLevel]:[9]") << "logLevel"
                                     << "9";
    // The level is kept in 8 bits: 258 - 256 leaves 2. The 9 above fits and is kept without a
    // range check.
    QTest::newRow("loglevel 8 bits") << QByteArray("[LogLevel]:[258]") << "logLevel"
                                     << "2";
    QTest::newRow("loglevel text gives 4") << QByteArray("[LogLevel]:[abc]") << "logLevel"
                                           << "4";
    QTest::newRow("zoom in range") << QByteArray("[ZOOM]:[150]") << "zoom"
                                   << "150";
    // Zoom values out of range go to the default of 100 and not to the nearest bound, as 5000
    // shows below.
    QTest::newRow("zoom 0 falls back") << QByteArray("[ZOOM]:[0]") << "zoom"
                                       << "100";
    QTest::newRow("zoom huge falls back") << QByteArray("[ZOOM]:[5000]") << "zoom"
                                          << "100";
    QTest::newRow("zoom 50 kept") << QByteArray("[ZOOM]:[50]") << "zoom"
                                  << "50";
    QTest::newRow("name") << QByteArray("[SoftwareName]:[My Tool]") << "name"
                          << "My Tool";
    QTest::newRow("name empty falls back") << QByteArray("[SoftwareName]:[]") << "name"
                                           << "Tolvane";
    QTest::newRow("no closing bracket") << QByteArray("[SoftwareName]:[abc") << "name"
                                        << "Tolvane";
    QTest::newRow("short line skipped") << QByteArray("[Lo]") << "name"
                                        << "Tolvane";
    // Single values are replaced by a later line, while the list in the next row grows by it.
    QTest::newRow("later single value replaces")
        << QByteArray("[SoftwareName]:[a]\n[SoftwareName]:[b]") << "name"
        << "b";
    QTest::newRow("later list adds") << QByteArray("[Baudrate]:[9600]\n[Baudrate]:[300]") << "baud"
                                     << "9600,300";
    // The explicit length of 22 keeps the zero byte and the text after it in the array. The reader
    // sees the line end at that byte, before the closing bracket, so the name falls back as in the
    // row without a bracket.
    QTest::newRow("text after a zero byte ignored") << QByteArray("[SoftwareName]:[ab\0cd]", 22) << "name"
                                                    << "Tolvane";
}

void TestRunConfig::readerEdgeCases()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    TempAppFolder app;
    writeConfigText(app, line + "\n");
    RunConfig c;
    // Reading succeeds for every row: an odd value costs its own entry, not the file.
    QVERIFY(yvSVC_readConfig(c));
    // Stays empty when field matches no branch, so a new kind of row needs a branch here as well.
    QString got;
    if (field == "baud") {
        QStringList parts;
        for (int r : c.baudrates)
            parts << QString::number(r);
        got = parts.join(",");
    } else if (field == "baudCount") {
        got = QString::number(c.baudrates.size());
    } else if (field == "formats") {
        QStringList parts;
        for (const auto &f : c.dataFormats)
            parts << f.name;
        got = parts.join(",");
    } else if (field == "vids") {
        got = vidList(c).join(",");
    } else if (field == "size") {
        got = QString("%1x%2").arg(c.appWidth).arg(c.appHeight);
    } else if (field == "language") {
        got = QString::number(c.language);
    } else if (field == "logLevel") {
        got = QString::number(c.logLevel);
    } else if (field == "zoom") {
        got = QString::number(c.zoom);
    } else if (field == "name") {
        got = c.softwareName;
    }
    QCOMPARE(got, expected);
    // What was read is what is published.
    RunConfig published;
    // Compares the caller's copy with the published one, as later writes and setters work on the
    // latter.
    yvSVC_getConfig(published);
    QCOMPARE(published.softwareName, c.softwareName);
    QCOMPARE(published.baudrates, c.baudrates);
}

void TestRunConfig::crlfReadsTheSame()
{
    const QByteArray lf = "[SoftwareName]:[Name]\n\n[Baudrate]:[9600,300]\n\n[HIDVID]:[0x1234]\n\n"
                          "[APPSIZE]:[800*600]\n\n[Language]:[zh]\n\n[ZOOM]:[120]\n";
    QByteArray crlf = lf;
    // Every line feed becomes a pair, so a carriage return follows each closing bracket and must
    // not end up in a value or make the line invalid.
    crlf.replace("\n", "\r\n");
    TempAppFolder app;
    RunConfig a, b;
    writeConfigText(app, lf);
    QVERIFY(yvSVC_readConfig(a));
    writeConfigText(app, crlf);
    QVERIFY(yvSVC_readConfig(b));
    QCOMPARE(b.softwareName, a.softwareName);
    QCOMPARE(b.baudrates, a.baudrates);
    QCOMPARE(b.hidVids, a.hidVids);
    QCOMPARE(b.appWidth, 800);
    QCOMPARE(b.language, quint8(1));
    QCOMPARE(b.zoom, 120);
}

// The limit is 10 * 1024 * 1024 = 10485760 bytes. A file of exactly that size is read, and the
// zero bytes of the padding after the name do no harm; one byte more is refused.
void TestRunConfig::sizeLimit()
{
    TempAppFolder app;
    testsupport::LogCapture log;
    const QString path = app.app() + "/config/config.ini";
    writeConfigText(app, "[SoftwareName]:[Big]\n");
    // Sparse padding made by truncate: the size is what counts.
    QCOMPARE(QProcess::execute("truncate", {"-s", "10485760", path}), 0);
    RunConfig c;
    QVERIFY(yvSVC_readConfig(c));
    QCOMPARE(c.softwareName, QString("Big"));

    QCOMPARE(QProcess::execute("truncate", {"-s", "10485761", path}), 0);
    RunConfig d;
    // Filled beforehand so that a refused read which left the argument untouched would be noticed.
    d.softwareName = "stale";
    QVERIFY(!yvSVC_readConfig(d));
    QVERIFY(d.softwareName.isEmpty()); // reset, not filled
    QVERIFY(log.contains(path + " file abnormal!"));
    RunConfig published;
    yvSVC_getConfig(published);
    QCOMPARE(published.softwareName, QString("Big")); // the refused read published nothing
}

void TestRunConfig::roundTripKeepsValues()
{
    TempAppFolder app;
    RunConfig c;
    yvSVC_defaultConfig(c);
    yvSVC_setLanguage(3);
    yvSVC_setZoom(180);
    // The pair stands for a maximized window; written as unsigned numbers, each -1 becomes
    // 4294967295.
    yvSVC_setAppSize(-1, -1);
    QVERIFY(yvSVC_writeConfig());
    QVERIFY(readAll(app.app() + "/config/config.ini").contains("[APPSIZE]:[4294967295*4294967295]"));
    RunConfig back;
    QVERIFY(yvSVC_readConfig(back));
    QCOMPARE(back.language, quint8(3));
    QCOMPARE(back.zoom, 180);
    QCOMPARE(back.appWidth, -1);
    QCOMPARE(back.appHeight, -1);
    QCOMPARE(vidList(back), QStringList({"114d", "525", "461"}));
    QCOMPARE(back.baudrates, BaudRateTable());
    QCOMPARE(back.dataFormats.size(), 15);
    // Writing does not leave a temporary file beside config.ini.
    QCOMPARE(QDir(app.app() + "/config").entryList(QDir::Files | QDir::Hidden), QStringList({"config.ini"}));
}

// Values are joined to the application folder when read and made relative again when written.
// /abs/icon.ico is looked for below that folder, is not there, and gives the built-in icon, while
// the logo exists and keeps its path.
void TestRunConfig::logoAndIconPaths()
{
    TempAppFolder app;
    app.writeFile("logo/mine.png", "png");
    writeConfigText(app, "[Logo]:[logo/mine.png]\n[SoftwareIcon]:[/abs/icon.ico]\n");
    RunConfig c;
    QVERIFY(yvSVC_readConfig(c));
    QCOMPARE(c.logo, app.app() + "/logo/mine.png");
    QCOMPARE(c.softwareIcon, QString(":/icon")); // absolute values are still joined to the folder
    // The shortening to logo/mine.png happens in the file's text; the published copy must not
    // change with it.
    QVERIFY(yvSVC_writeConfig());
    RunConfig published;
    yvSVC_getConfig(published);
    QCOMPARE(published.logo, app.app() + "/logo/mine.png"); // published stays absolute
    QVERIFY(readAll(app.app() + "/config/config.ini").startsWith("[Logo]:[logo/mine.png]\n\n"));
}

void TestRunConfig::missingAndUnopenableFiles()
{
    TempAppFolder app;
    testsupport::LogCapture log;
    RunConfig c;
    QVERIFY(!yvSVC_readConfig(c));
    // Checked before the folder is planted below, since from then on a failure is logged.
    QVERIFY(log.lines().isEmpty()); // a missing file is not an error
    // A folder where the file should be cannot be opened.
    QDir().mkpath(app.app() + "/config/config.ini");
    QVERIFY(!yvSVC_readConfig(c));
    QVERIFY(log.contains("failed!"));
    // A folder of that name cannot be replaced by the new file, so writing reports failure as
    // well.
    QVERIFY(!yvSVC_writeConfig());
}

void TestRunConfig::settersChangeOnlyTheirField()
{
    TempAppFolder app;
    RunConfig c;
    yvSVC_defaultConfig(c);
    // The setters change the published copy and leave c as it was, so the result has to be fetched
    // into out.
    yvSVC_setZoom(70);
    yvSVC_setAppSize(1024, 768);
    RunConfig out;
    yvSVC_getConfig(out);
    QCOMPARE(out.zoom, 70);
    QCOMPARE(out.appWidth, 1024);
    QCOMPARE(out.appHeight, 768);
    QCOMPARE(out.softwareName, QString("Tolvane"));
    QCOMPARE(out.logLevel, quint8(2));
    QVERIFY(!QFile::exists(app.app() + "/config/config.ini")); // setters write nothing
}

QTEST_GUILESS_MAIN(TestRunConfig)
#include "test_runconfig.moc"

// The barcode image cache, through the window: bin/zint is replaced by
// scripts that count calls, fail, write half a PNG or hang. Images are made
// once and then come from the folder (also after a restart); a failed run
// leaves nothing behind and its card shows the error text.
#include "coroway_fixture.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <sys/stat.h>

using namespace corowaytest;

namespace {

// Tests pick entries by their place in the tree: 0 is "Two codes", 1 is "One code", 2 is "Same
// text twice". Adding or moving an entry shifts those indexes and the expected call counts.
const QByteArray kManual = R"({
  "1 Group": {
    "1.1 Section": [
      {"Two codes": [
        {"Matrix": {"cmd": "{YV:BEPENA1|3224}", "type": "DM", "setFlag": true}},
        {"Square": {"cmd": "^^RFCH1^", "type": "QR"}}
      ]},
      {"One code": [
        {"Plain": {"cmd": "^3^399999131A2A1;", "type": "QR"}}
      ]},
      {"Same text twice": [
        {"Programming": {"cmd": "SAME", "type": "DM", "setFlag": true}},
        {"Ordinary": {"cmd": "SAME", "type": "DM", "setFlag": false}}
      ]}
    ]
  }
})";

// Compared in full with the label of a failed card, so it has to match the window's text to the
// letter.
const QString kError = "Unable to load generated barcode image";

// Expected names come from Coroway's own naming function, so the folder checks below show which
// codes were cached, not how names are formed; the two fileNames tests cover that.
QString fileOf(quint32 type, bool setFlag, const QString &cmd)
{
    return coroway::barcodeFileName(type, setFlag, cmd);
}

} // namespace

class TestCorowayCache : public QObject
{
    Q_OBJECT
private slots:
    void fileNamesNeverHoldTheCmd_data();
    void fileNamesNeverHoldTheCmd();
    void fileNamesTellCodesApart();
    void zintArguments_data();
    void zintArguments();
    void secondVisitAndRestartMakeNoCall();
    void setFlagAndPlainCodesKeepTwoFiles();
    void failedRunsLeaveNothing_data();
    void failedRunsLeaveNothing();
    void hangingZintIsStoppedAtTheLimit();
    void brokenCachedFileIsMadeAgain();
    void cacheIsPrivate();
};

void TestCorowayCache::fileNamesNeverHoldTheCmd_data()
{
    QTest::addColumn<QString>("cmd");
    // Path separators, parent folders, option-like text, quotes and the empty text: any of these
    // would change or break a path if the cmd got into the file name.
    for (const char *cmd : {"/", "..", "../../etc/passwd", ":", "\"", "a b", "-o x", "*", "", "\\0D"})
        QTest::newRow(cmd) << QString(cmd);
    // Longer than the 255 bytes that common Linux file systems allow for a name, so the name's
    // length must not follow the cmd's.
    QTest::newRow("long") << QString(5000, 'x');
}

void TestCorowayCache::fileNamesNeverHoldTheCmd()
{
    QFETCH(QString, cmd);
    // 64 lower-case hex digits and the suffix, whatever the cmd, type or flag.
    const QRegularExpression pattern("^[0-9a-f]{64}\\.png$");
    for (quint32 type : {0u, 1u, 2u})
        for (bool flag : {false, true})
            QVERIFY(pattern.match(fileOf(type, flag, cmd)).hasMatch());
}

void TestCorowayCache::fileNamesTellCodesApart()
{
    QSet<QString> names;
    // Fields joined carelessly could run together: types 1 and 12 start with the same digit, and
    // "1:A" and ":1:A" hold digits and colons that could pass for a type field.
    for (const QString &cmd : {QString("A"), QString("B"), QString("1:A"), QString(":1:A")})
        for (quint32 type : {0u, 1u, 2u, 12u})
            for (bool flag : {false, true})
                names.insert(fileOf(type, flag, cmd));
    // 4 texts, 4 types and 2 flags make 32 names. The set drops duplicates, so a single collision
    // leaves 31 and fails.
    QCOMPARE(names.size(), 4 * 4 * 2);
    // The name must also be repeatable, or a cached image would not be found again.
    QCOMPARE(fileOf(1, true, "X"), fileOf(1, true, "X"));
}

void TestCorowayCache::zintArguments_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<bool>("setFlag");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QStringList>("args");
    // The arguments are only compared and no program runs, so the output path need not exist.
    const QStringList tail{"--scale=3", "--whitesp=2", "--vwhitesp=2", "-o", "/c/out.png"};
    QTest::newRow("Data Matrix, set flag")
        << 1u << true << "{YV:A}"
        << QStringList{"-b", "DATAMATRIX", "-d", "{YV:A}", "--square", "--init"} + tail;
    // A cmd that looks like an option stays one list element behind -d and is not split at its
    // space.
    QTest::newRow("Data Matrix") << 1u << false << "-o x"
                                 << QStringList{"-b", "DATAMATRIX", "-d", "-o x", "--square"} + tail;
    // Only type 1 turns the flag into --init. The --init inside this cmd is part of the text and
    // must not become an argument of its own.
    QTest::newRow("QR Code, flag ignored")
        << 2u << true << "\" --init" << QStringList{"-b", "QRCODE", "-d", "\" --init", "--square"} + tail;
    QTest::newRow("other type") << 0u << false << "x"
                                << QStringList{"-b", "QRCODE", "-d", "x", "--square"} + tail;
}

void TestCorowayCache::zintArguments()
{
    QFETCH(quint32, type);
    QFETCH(bool, setFlag);
    QFETCH(QString, cmd);
    QFETCH(QStringList, args);
    QCOMPARE(coroway::zintArguments(type, setFlag, cmd, "/c/out.png"), args);
}

void TestCorowayCache::secondVisitAndRestartMakeNoCall()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    const QString calls = folder.writeCountingZint();
    {
        auto window = openWindow();
        const QList<QModelIndex> entries = entryIndexes(window->treeView()->model());
        // Entry 0 has two codes, hence two calls; entry 1 adds one, and going back to entry 0
        // leaves the count at 3.
        clickIndex(*window, entries[0]);
        QCOMPARE(CorowayFolder::callCount(calls), 2);
        for (QWidget *card : cards(*window))
            QVERIFY(hasImage(card));
        clickIndex(*window, entries[1]);
        QCOMPARE(CorowayFolder::callCount(calls), 3);
        clickIndex(*window, entries[0]);
        QCOMPARE(CorowayFolder::callCount(calls), 3);
        QCOMPARE(cards(*window).size(), 2);
        QVERIFY(hasImage(cards(*window)[1]));
    }
    // The first window is gone by now, so its cards cannot supply the images; the unchanged count
    // shows that the files did.
    auto again = openWindow();
    clickIndex(*again, entryIndexes(again->treeView()->model())[0]);
    QCOMPARE(CorowayFolder::callCount(calls), 3);
    QVERIFY(hasImage(cards(*again)[0]));
    // Three calls, three files. Both lists are sorted by name, and cacheFiles() includes hidden
    // files, so a leftover temporary file would fail the comparison.
    QStringList expected{fileOf(1, true, "{YV:BEPENA1|3224}"), fileOf(2, false, "^^RFCH1^"),
                         fileOf(2, false, "^3^399999131A2A1;")};
    expected.sort();
    QCOMPARE(folder.cacheFiles(), expected);
}

// Both codes of entry 2 share cmd and type and differ only in setFlag. If the name left the flag
// out, the second card would get the first one's image.
void TestCorowayCache::setFlagAndPlainCodesKeepTwoFiles()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    const QString calls = folder.writeCountingZint();
    auto window = openWindow();
    clickIndex(*window, entryIndexes(window->treeView()->model())[2]);
    QCOMPARE(CorowayFolder::callCount(calls), 2);
    QStringList expected{fileOf(1, true, "SAME"), fileOf(1, false, "SAME")};
    expected.sort();
    QCOMPARE(folder.cacheFiles(), expected);
    // The reader-programming symbol differs from the plain one.
    QFile a(folder.cacheFolder() + "/" + fileOf(1, true, "SAME"));
    QFile b(folder.cacheFolder() + "/" + fileOf(1, false, "SAME"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QVERIFY(a.readAll() != b.readAll());
}

void TestCorowayCache::failedRunsLeaveNothing_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("exits 1") << QByteArray("exit 1\n");
    QTest::newRow("exits 0 without writing") << QByteArray("exit 0\n");
    // The loop leaves the last argument in "out", which is the output path because zintArguments()
    // puts it last. The script still exits with 0, so only the image itself gives the failure
    // away.
    QTest::newRow("half a PNG") << QByteArray(
        "for a; do out=\"$a\"; done\n/usr/bin/zint \"$@\" || exit 1\ntruncate -s 60 \"$out\"\nexit 0\n");
    // The shell kills itself and so ends by a signal, without an exit code of its own.
    QTest::newRow("killed") << QByteArray("kill -9 $$\n");
    // The empty script selects the branch of the test that takes away the execute permission.
    QTest::newRow("not a program") << QByteArray();
}

void TestCorowayCache::failedRunsLeaveNothing()
{
    QFETCH(QByteArray, script);
    CorowayFolder folder;
    folder.writeManual(kManual);
    if (script.isEmpty()) {
        // A bin/zint that is not executable.
        folder.writeZint("exit 0\n");
        // Has to follow writeZint(), which sets the execute permission.
        QFile::setPermissions(folder.zint(), QFile::ReadOwner | QFile::WriteOwner);
    } else {
        folder.writeZint(script);
    }
    testsupport::LogCapture log;
    auto window = openWindow();
    clickIndex(*window, entryIndexes(window->treeView()->model())[0]);
    const QList<QWidget *> shown = cards(*window);
    QCOMPARE(shown.size(), 2);
    // A failed code keeps its card and name; only the image gives way to the red text.
    for (QWidget *card : shown) {
        QCOMPARE(cardImage(card)->text(), kError);
        QVERIFY(cardImage(card)->styleSheet().contains("color: red"));
        QCOMPARE(cardName(card).isEmpty(), false);
    }
    QCOMPARE(folder.cacheFiles(), QStringList());
    QVERIFY(!log.lines().isEmpty());
}

void TestCorowayCache::hangingZintIsStoppedAtTheLimit()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    // With exec the sleep replaces the shell, so the process that the window started is the one
    // that hangs, not a child of it.
    folder.writeZint("exec sleep 30\n");
    QElapsedTimer clock;
    clock.start();
    // A limit of 300 ms instead of the default; entry 1 has a single code, so it is waited for
    // once.
    auto window = openWindow(300);
    clickIndex(*window, entryIndexes(window->treeView()->model())[1]);
    QCOMPARE(cardImage(cards(*window)[0])->text(), kError);
    // Far from the 30 s the program would sleep.
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(folder.cacheFiles(), QStringList());
}

void TestCorowayCache::brokenCachedFileIsMadeAgain()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    const QString calls = folder.writeCountingZint();
    // No window has run yet in this fresh folder, so the test makes the cache folder itself.
    QDir().mkpath(folder.cacheFolder());
    const QString broken = folder.cacheFolder() + "/" + fileOf(2, false, "^3^399999131A2A1;");
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The eight signature bytes are valid and only the rest is junk, so a check of the signature
    // alone would accept this file.
    f.write("\x89PNG\r\n\x1a\nnot really");
    f.close();
    auto window = openWindow();
    clickIndex(*window, entryIndexes(window->treeView()->model())[1]);
    QCOMPARE(CorowayFolder::callCount(calls), 1);
    QVERIFY(hasImage(cards(*window)[0]));
    QImage image;
    // Loads from the same path as the broken file, which shows that it was replaced and not just
    // bypassed.
    QVERIFY(image.load(broken, "PNG"));
}

void TestCorowayCache::cacheIsPrivate()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    folder.useSystemZint();
    auto window = openWindow();
    clickIndex(*window, entryIndexes(window->treeView()->model())[1]);
    QCOMPARE(folder.cacheFiles().size(), 1);
    // The image folder and the Coroway folder above it.
    for (const QString &dir : {folder.cacheFolder(), QFileInfo(folder.cacheFolder()).path()}) {
        struct stat st;
        // lstat does not follow links, so a symbolic link in place of either folder fails the
        // S_ISDIR check.
        QCOMPARE(lstat(dir.toLocal8Bit().constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }
    // Nothing in the program folder, which other users may read.
    QVERIFY(!QFileInfo::exists(folder.program() + "/tempImage"));
}

QTEST_MAIN(TestCorowayCache)
#include "test_cache.moc"

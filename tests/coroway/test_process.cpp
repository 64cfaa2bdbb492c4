// Coroway as a program, started offscreen from a copy of the build's
// application folder the way Tolvane's Tools popup starts it (two
// arguments): it logs into "logs/Settings Manual/" of its data folder with
// Tolvane's language and log level, and it carries only its own manual
// reader, not Tolvane's model of the same name.
#include "testsupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QtTest>

namespace {
QString logText(const QString &folder)
{
    QString all;
    QDirIterator it(folder, {"log_*.txt"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(f.readAll());
    }
    return all;
}
} // namespace

class TestCorowayProcess : public QObject
{
    Q_OBJECT
private slots:
    void logsIntoItsFolder_data();
    void logsIntoItsFolder();
    void carriesOnlyItsOwnReader();
};

void TestCorowayProcess::logsIntoItsFolder_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("line");
    QTest::newRow("English, INFO") << QByteArray("[Language]:[en]\n[LogLevel]:[3]\n")
                                   << "[INFO]:appRunConfigs.language = 2";
    QTest::newRow("Russian, DEBUG") << QByteArray("[Language]:[ru]\n[LogLevel]:[4]\n")
                                    << "[INFO]:appRunConfigs.language = 3";
    // Without config.ini: Chinese at level 2, so the INFO line is not written.
    QTest::newRow("no config.ini") << QByteArray() << QString();
}

void TestCorowayProcess::logsIntoItsFolder()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, line);
    testsupport::TempAppFolder folder;
    const QString app = folder.app();
    testsupport::copyApplicationFolder(testsupport::buildAppDir(), app);
    QVERIFY(QFile::exists(app + "/program/Coroway"));
    QVERIFY(QFile::exists(app + "/program/json/Coroway.json"));
    if (!config.isEmpty())
        folder.writeFile("config/config.ini", config);

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", folder.home());
    env.insert("XDG_CACHE_HOME", folder.cache());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder.home());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(app + "/program/Coroway", {"", app});
    QVERIFY(process.waitForStarted(60000));

    const QString logs = app + "/program/logs/Settings Manual";
    QTRY_VERIFY_WITH_TIMEOUT(QDir(logs).exists() && !QDir(logs).isEmpty(), 60000);
    if (!line.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(logText(logs).contains(line), 60000);
    QVERIFY(process.state() == QProcess::Running);
    process.terminate();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    // Only the log folder was added to the program folder; no config.ini
    // was written anywhere.
    QVERIFY(!QFileInfo::exists(app + "/program/tempImage"));
    QCOMPARE(QFileInfo::exists(app + "/config/config.ini"), !config.isEmpty());
    QVERIFY(!QFileInfo::exists(app + "/program/config"));
}

void TestCorowayProcess::carriesOnlyItsOwnReader()
{
    const QString binary = testsupport::buildAppDir() + "/program/Coroway";
    QByteArray symbols;
    if (testsupport::runProgram("nm", {"-C", binary}, &symbols) != 0)
        QSKIP("nm is not available");
    int own = 0;
    for (const QByteArray &symbol : symbols.split('\n')) {
        const int at = symbol.indexOf("yvSVC_analysisJson::");
        if (at < 0)
            continue;
        QVERIFY2(symbol.mid(0, at).endsWith("coroway::"), symbol.constData());
        ++own;
    }
    QVERIFY(own > 0);
}

QTEST_GUILESS_MAIN(TestCorowayProcess)
#include "test_process.moc"

// Brantel as the program that Tolvane starts: from a copy of the program
// folder it reads Tolvane's config.ini, logs its language and finds its
// translations, ends cleanly when the session ends, and carries its own
// terminal engine rather than Tolvane's.
#include "brantel_testing.h"
#include "testsupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {
QString brantelProgram()
{
    return QString::fromLocal8Bit(qgetenv("BRANTEL_PROGRAM"));
}
} // namespace

using brantel_testing::readLogs;

class TestBrantelProcess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void languageFromTolvanesConfig_data();
    void languageFromTolvanesConfig();
    void carriesItsOwnEngine();

private:
    QString m_programFolder;
};

void TestBrantelProcess::initTestCase()
{
    QVERIFY(QFile::exists(brantelProgram()));
    m_programFolder = QFileInfo(brantelProgram()).absolutePath();
    QCOMPARE(QFileInfo(m_programFolder).fileName(), QString("program"));
    for (const char *lang : {"ch", "en", "ru"})
        QVERIFY(QFile::exists(m_programFolder + QString("/translations/Marwick_%1.ts.qm").arg(lang)));
}

void TestBrantelProcess::languageFromTolvanesConfig_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("expected");
    QTest::newRow("English") << QByteArray("[Language]:[en]\n\n[LogLevel]:[3]\n")
                             << "appRunConfigs.language = 2";
    QTest::newRow("Russian") << QByteArray("[Language]:[ru]\n\n[LogLevel]:[4]\n")
                             << "appRunConfigs.language = 3";
    // Without config.ini the log keeps warnings and errors only (level 2), so
    // the language shows in the error about its missing translation file.
    QTest::newRow("no config.ini: Chinese") << QByteArray()
                                            << "The translation file does not exist, ";
}

void TestBrantelProcess::languageFromTolvanesConfig()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, expected);
    testsupport::TempAppFolder folder;
    const QString app = folder.root() + "/tolvane";
    testsupport::copyApplicationFolder(m_programFolder, app + "/program");
    const QString chinese = app + "/program/translations/Marwick_ch.ts.qm";
    const bool infoLogged = !config.isEmpty();
    if (!infoLogged)
        QVERIFY(QFile::remove(chinese));
    if (!config.isEmpty()) {
        QDir().mkpath(app + "/config");
        QFile file(app + "/config/config.ini");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(config);
    }
    QProcess brantel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", folder.home());
    env.insert("XDG_CACHE_HOME", folder.cache());
    env.remove("TOLVANE_FAKEHID_SOCKET"); // the fake library lists nothing
    brantel.setProcessEnvironment(env);
    // Tolvane's Tools popup passes two arguments, which Brantel ignores.
    brantel.start(app + "/program/Brantel", {"one", "two"});
    // Bounds far above what a sanitizer build on a busy machine takes (its
    // leak check at the end alone took seconds at load 20).
    QVERIFY(brantel.waitForStarted(60000));
    const QString logs = app + "/program/logs/Brantel Tool";
    QTRY_VERIFY_WITH_TIMEOUT(readLogs(logs).contains(expected), 60000);
    brantel.terminate(); // the end of the session
    QVERIFY(brantel.waitForFinished(120000));
    QCOMPARE(brantel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(brantel.exitCode(), 0);
    const QString text = readLogs(logs);
    QVERIFY2(!text.contains("Translation Load failed"), qPrintable(text));
    if (infoLogged) {
        QVERIFY2(!text.contains("translation file does not exist"), qPrintable(text));
    } else {
        QVERIFY2(text.contains(expected + chinese + "!"), qPrintable(text));
        QVERIFY(!text.contains("appRunConfigs.language"));
    }
    // config.ini is only read.
    if (config.isEmpty())
        QVERIFY(!QFile::exists(app + "/config/config.ini"));
    else
        QCOMPARE(QFileInfo(app + "/config/config.ini").size(), qint64(config.size()));
    QVERIFY(!QFile::exists(app + "/program/config"));
}

void TestBrantelProcess::carriesItsOwnEngine()
{
    QProcess nm;
    nm.start("nm", {"-C", brantelProgram()});
    QVERIFY(nm.waitForFinished(60000));
    QCOMPARE(nm.exitCode(), 0);
    const QStringList symbols = QString::fromLatin1(nm.readAllStandardOutput()).split('\n');
    QStringList engine;
    QStringList foreign;
    bool transport = false;
    // A name of the engine that is not Brantel's own: not inside its
    // namespace (demangled, as moc writes it in the metadata, or mangled in
    // the names of function-local statics) and not its constructor or
    // destructor.
    const QRegularExpression other("(?<!brantel::)(?<!brantel__)(?<!7brantel20)(?<!yvSVC_protocolParser::)"
                                   "(?<!yvSVC_protocolParser::~)yvSVC_protocolParser");
    for (const QString &symbol : symbols) {
        if (!symbol.contains("yvSVC_protocolParser"))
            continue;
        if (symbol.contains(other))
            foreign << symbol;
        else
            engine << symbol;
    }
    for (const QString &symbol : symbols)
        transport = transport || symbol.contains("yvCommuClass::write(");
    QVERIFY2(foreign.isEmpty(), qPrintable(foreign.join('\n')));
    QVERIFY(!engine.isEmpty());
    QVERIFY(transport);
}

QTEST_GUILESS_MAIN(TestBrantelProcess)
#include "test_brantel_process.moc"

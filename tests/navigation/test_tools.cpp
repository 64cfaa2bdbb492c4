// The Tools popup against a real program folder: which tools sort.ini and
// the folder give, in which order and with which captions; starting a tool as
// a real detached process with its arguments and working folder; a tool that
// cannot start; and the shipped Brantel and Coroway of the build.
#include "core/runconfig.h"
#include "navigation/yvmenu_tools.h"
#include "platform/process.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <csignal>
#include <mutex>

namespace {
// A file that cannot be opened gives an empty array; running() relies on this for a process whose
// /proc entry is gone.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Alive and not yet a zombie (after the double fork the process is not our
// child, and whoever reaps it may not do so at once).
bool running(qint64 pid)
{
    const QByteArray stat = readFile(QString("/proc/%1/stat").arg(pid));
    if (stat.isEmpty())
        return false;
    // The program name stands in parentheses and may itself hold spaces or a ")", so the search
    // runs from the end. In "42 (a) b) S 1" the last ")" is at 8 and the state letter S at 10.
    const int close = stat.lastIndexOf(')');
    // A line too short to hold a state counts as X, that is, as dead.
    const char state = close > 0 && close + 2 < stat.size() ? stat.at(close + 2) : 'X';
    return state != 'Z' && state != 'X';
}

void endProcess(qint64 pid)
{
    // A failed start is recorded with pid 0, and kill() with 0 would signal the test's own process
    // group.
    if (pid <= 0 || !running(pid))
        return;
    ::kill(pid_t(pid), SIGTERM);
    // Gives the process up to 100 x 50 ms, about five seconds, to end by itself before SIGKILL;
    // the loop stops as soon as it is gone.
    for (int i = 0; i < 100 && running(pid); ++i)
        QTest::qWait(50);
    if (running(pid))
        ::kill(pid_t(pid), SIGKILL);
}
} // namespace

// Each test builds a program folder, opens the popup on it and clicks a button. What was started
// is learnt in two ways: the observer set in init() records path and pid, and the scripts of
// writeTool() leave a file that tells how they were called. cleanup() ends whatever still runs, so
// a failing test leaves no process behind.
class TestTools : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listing_data();
    void listing();
    void startsWithArgumentsAndFolder();
    void startFailureStillFades();
    void startLeavesPublishedSettings();
    void shippedTools_data();
    void shippedTools();
    void shippedCaptionsTranslated();

private:
    // A "#!/bin/sh" tool that writes its arguments and working folder to
    // out/<file>.txt in the application folder.
    void writeTool(const QString &file, const QByteArray &interpreter = "/bin/sh");
    QString outputOf(const QString &file) const { return m_app->app() + "/out/" + file + ".txt"; }
    // Returns a copy made under the lock, so callers can walk the list while the observer may
    // still append to it.
    QList<QPair<QString, qint64>> starts() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_starts;
    }

    testsupport::TempAppFolder *m_app = nullptr;
    // Mutable because starts() is const and still has to lock it.
    mutable std::mutex m_mutex;
    QList<QPair<QString, qint64>> m_starts;
};

void TestTools::init()
{
    m_app = new testsupport::TempAppFolder;
    // One TestTools object serves all tests, so the starts of the previous one are still in the
    // list.
    m_starts.clear();
    platform::setDetachedStartObserver([this](const QString &program, qint64 pid) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_starts.append({program, pid});
    });
    RunConfig config;
    yvSVC_defaultConfig(config);
}

void TestTools::cleanup()
{
    // The observer goes first, so nothing is appended any more while the list is walked; the
    // processes end before the folder they run in is deleted.
    platform::setDetachedStartObserver(nullptr);
    for (const auto &start : starts())
        endProcess(start.second);
    delete m_app;
}

void TestTools::writeTool(const QString &file, const QByteArray &interpreter)
{
    const QString out = outputOf(file);
    // The shell's redirection creates the file but not its folder.
    QDir().mkpath(QFileInfo(out).path());
    // The script writes to a ".part" file and renames it when complete. The tests wait only for
    // the final name to exist, so they never read half an output.
    const QByteArray script = "#!" + interpreter + "\n"
                              "out='" + out.toUtf8() + "'\n"
                              "{ for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; echo \"argc=$#\"; "
                              "printf 'cwd=%s\\n' \"$(pwd -P)\"; } > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
    const QString path = "program/" + file;
    m_app->writeFile(path, script);
    // The execute bits are what make the file count as a tool; listing() leaves them out for names
    // ending in "!".
    QFile(m_app->app() + "/" + path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                    QFile::ExeOther);
}

// files: names in program/ ("name!" not executable, "name/" a folder);
// expected: "caption|file" per button in button order.
void TestTools::listing_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("hasSort");
    QTest::addColumn<QByteArray>("sort");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("only the named program") << QStringList{"Brantel", "Coroway"} << true
                                            << QByteArray("[1]:[Coroway][Manual]\n")
                                            << QStringList{"Manual|Coroway"};
    QTest::newRow("named but not in the folder")
        << QStringList{"Alpha"} << true << QByteArray("[1]:[Alpha][A]\n[2]:[Ghost][G]\n")
        << QStringList{"A|Alpha"};
    // The later line replaces number and caption together: Alpha moves from 5 to 1 and so stands
    // before Beta with 3.
    QTest::newRow("the last line of a name wins")
        << QStringList{"Alpha", "Beta"} << true << QByteArray("[5]:[Alpha][First]\n[3]:[Beta][B]\n[1]:[Alpha][Second]\n")
        << QStringList{"Second|Alpha", "B|Beta"};
    // Alpha and Gamma share number 2. Gamma comes first both in sort.ini and in the order of
    // creation, yet Alpha is expected first: ties follow the file names.
    QTest::newRow("equal numbers keep the folder's order")
        << QStringList{"Gamma", "Beta", "Alpha"} << true
        << QByteArray("[2]:[Gamma][G]\n[2]:[Alpha][A]\n[1]:[Beta][B]\n")
        << QStringList{"B|Beta", "A|Alpha", "G|Gamma"};
    // 007 is read as 7. 2147483648 is one more than a 32-bit int holds, so Delta and Gamma both
    // get 0, stand first and are ordered by name.
    QTest::newRow("leading zeros; too large counts as 0")
        << QStringList{"Alpha", "Beta", "Gamma", "Delta"} << true
        << QByteArray("[007]:[Alpha][A]\n[3]:[Beta][B]\n[99999999999]:[Gamma][G]\n[2147483648]:[Delta][D]\n")
        << QStringList{"D|Delta", "G|Gamma", "B|Beta", "A|Alpha"};
    // Blanks, a tab and a carriage return at the ends of a line are ignored, but the space between
    // "]:" and "[Beta]" makes that line invalid, so Beta is missing.
    QTest::newRow("spaces around count, inside not")
        << QStringList{"Alpha", "Beta", "Gamma"} << true
        << QByteArray("  [2]:[Alpha][A]  \n[1]: [Beta][B]\n\t[3]:[Gamma][G]\r\n\n")
        << QStringList{"A|Alpha", "G|Gamma"};
    // One fault per line: no colon, no number, text after the end, a minus sign, a bracket inside
    // the name, text before the start, and a digit that is not ASCII. Only Beta's line is left.
    QTest::newRow("lines that do not count")
        << QStringList{"Alpha", "Beta"} << true
        << QByteArray("[1][Alpha][A]\n[]:[Alpha][A]\n[1]:[Alpha][A]x\n[-1]:[Alpha][A]\n[1]:[Al]pha][A]\n"
                      "# [1]:[Alpha][A]\n[٣]:[Alpha][A]\n[4]:[Beta][B]\n")
        << QStringList{"B|Beta"};
    // The caption may be empty; the tool still gets its button.
    QTest::newRow("empty caption") << QStringList{"Alpha"} << true << QByteArray("[1]:[Alpha][]\n")
                                   << QStringList{"|Alpha"};
    QTest::newRow("letter case differs") << QStringList{"alpha"} << true << QByteArray("[1]:[Alpha][A]\n")
                                         << QStringList{};
    // A file is matched by its name up to the dot, so [viewer] finds viewer.beta and the line with
    // the full name finds nothing.
    QTest::newRow("a further dot") << QStringList{"viewer.beta"} << true
                                   << QByteArray("[1]:[viewer.beta][Wrong]\n[2]:[viewer][View]\n")
                                   << QStringList{"View|viewer.beta"};
    // Both files match "viewer"; only the first by name gets a button, although viewer.b was
    // created first.
    QTest::newRow("one file per name") << QStringList{"viewer.b", "viewer.a"} << true
                                       << QByteArray("[1]:[viewer][View]\n") << QStringList{"View|viewer.a"};
    // The mark stands before the first "[". Were it not skipped, the first line would be invalid
    // and Alpha would be lost.
    QTest::newRow("byte-order mark and UTF-8 caption")
        << QStringList{"Alpha", "Beta"} << true
        << QByteArray("\xEF\xBB\xBF[2]:[Alpha][\xD0\xA1\xD0\xBA\xD0\xB0\xD0\xBD\xD0\xB5\xD1\x80]\n[1]:[Beta][\xE5\xB7\xA5\xE5\x85\xB7]\n")
        << QStringList{QString::fromUtf8("工具|Beta"), QString::fromUtf8("Сканер|Alpha")};
    // Without its part from the dot on, .Hidden has an empty name, which the line with the empty
    // name tries to match; neither that line nor the one with the full name may list it.
    QTest::newRow("only executable files")
        << QStringList{"Alpha", "Beta!", "Gamma/", ".Hidden"} << true
        << QByteArray("[1]:[Alpha][A]\n[2]:[Beta][B]\n[3]:[Gamma][G]\n[4]:[][H]\n[5]:[.Hidden][H]\n")
        << QStringList{"A|Alpha"};
    QTest::newRow("no sort.ini") << QStringList{"Alpha"} << false << QByteArray() << QStringList{};
    QTest::newRow("no program folder") << QStringList{} << false << QByteArray() << QStringList{};
}

void TestTools::listing()
{
    QFETCH(QStringList, files);
    QFETCH(bool, hasSort);
    QFETCH(QByteArray, sort);
    QFETCH(QStringList, expected);
    for (const QString &file : files) {
        if (file.endsWith('/')) {
            QDir().mkpath(m_app->app() + "/program/" + file);
        } else if (file.endsWith('!')) {
            // The content is a script like any other; only the execute permission is missing.
            m_app->writeFile("program/" + file.chopped(1), "#!/bin/sh\n");
        } else {
            writeTool(file);
        }
    }
    if (hasSort)
        m_app->writeFile("program/sort.ini", sort);
    // Capturing starts before the popup is built, since building it is what reads sort.ini and
    // logs when it cannot be opened.
    testsupport::LogCapture log;
    yvMenu_Tools popup;
    QStringList shown;
    for (const _sToolButtonInfo &tool : popup.toolButtons()) {
        QCOMPARE(QFileInfo(tool.path).path(), m_app->app() + "/program");
        shown << tool.button->text() + "|" + QFileInfo(tool.path).fileName();
    }
    QCOMPARE(shown, expected);
    QCOMPARE(log.contains("Cannot open sort file!"), !hasSort);
    // With no buttons to give it a size the popup still has a fixed one.
    if (expected.isEmpty())
        QCOMPARE(popup.size(), QSize(230, 80));
    QCOMPARE(popup.windowTitle(), QString("Tools"));
}

void TestTools::startsWithArgumentsAndFolder()
{
    writeTool("viewer.beta");
    writeTool("Plain");
    m_app->writeFile("program/sort.ini", "[1]:[viewer][View]\n[2]:[Plain][Plain]\n");
    m_app->writeFile("ico/task.ico", "icon");
    QVERIFY(yvSVC_writeConfig());
    // The script reports its folder with "pwd -P", which resolves symbolic links, so the expected
    // path must be resolved too.
    const QString app = QDir(m_app->app()).canonicalPath();

    // Started from another working folder: the tool still runs in the
    // application folder.
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(m_app->home());
    // Made with new because the popup deletes itself once it has faded out.
    auto *popup = new yvMenu_Tools;
    popup->show();
    QSignalSpy gone(popup, &QObject::destroyed);
    QTest::mouseClick(popup->toolButtons().at(0).button, Qt::LeftButton);
    QVERIFY(popup->isFading());
    QDir::setCurrent(oldCurrent);
    QTRY_VERIFY(QFile::exists(outputOf("viewer.beta")));
    // Two arguments are expected, the full path of the icon and the application folder, each in
    // brackets on its own line.
    QCOMPARE(QString::fromUtf8(readFile(outputOf("viewer.beta"))),
             QString("[%1/ico/task.ico]\n[%2]\nargc=2\ncwd=%3\n").arg(m_app->app(), m_app->app(), app));
    QCOMPARE(starts().size(), 1);
    QCOMPARE(starts().at(0).first, m_app->app() + "/program/viewer.beta");
    QVERIFY(starts().at(0).second > 0);
    // The wait for the output file runs the event loop, so the popup may be gone already; wait()
    // alone would then look for a second signal and time out.
    QVERIFY(gone.count() == 1 || gone.wait(60000));

    // config.ini unreadable: the first argument is empty and the tool starts.
    QVERIFY(QFile::remove(m_app->app() + "/config/config.ini"));
    QDir::setCurrent(m_app->home());
    auto *second = new yvMenu_Tools;
    second->show();
    QSignalSpy secondGone(second, &QObject::destroyed);
    QTest::mouseClick(second->toolButtons().at(1).button, Qt::LeftButton);
    QDir::setCurrent(oldCurrent);
    QTRY_VERIFY(QFile::exists(outputOf("Plain")));
    // The empty argument is passed, not dropped: argc stays 2 and the application folder remains
    // the second one.
    QCOMPARE(QString::fromUtf8(readFile(outputOf("Plain"))),
             QString("[]\n[%1]\nargc=2\ncwd=%2\n").arg(m_app->app(), app));
    QVERIFY(secondGone.count() == 1 || secondGone.wait(60000));
}

void TestTools::startFailureStillFades()
{
    // The file exists and is executable, so it is listed; the missing interpreter lets only the
    // start itself fail.
    writeTool("Broken", "/nonexistent/interpreter");
    m_app->writeFile("program/sort.ini", "[1]:[Broken][Broken]\n");
    testsupport::LogCapture log;
    auto *popup = new yvMenu_Tools;
    popup->show();
    QCOMPARE(popup->toolButtons().size(), 1);
    QSignalSpy gone(popup, &QObject::destroyed);
    QTest::mouseClick(popup->toolButtons().at(0).button, Qt::LeftButton);
    QVERIFY(log.contains(QString("start %1 failed!").arg(m_app->app() + "/program/Broken")));
    // The observer hears of failed starts too, with 0 as pid.
    QCOMPARE(starts().size(), 1);
    QCOMPARE(starts().at(0).second, qint64(0));
    QVERIFY(gone.wait(60000));
    QVERIFY(!QFile::exists(outputOf("Broken")));
}

// A failed save left config.ini behind what the program runs with (zoom 110,
// Russian); starting a tool reads the file for the tool's icon only, and
// Settings still shows what the interface uses.
void TestTools::startLeavesPublishedSettings()
{
    writeTool("Viewer");
    m_app->writeFile("program/sort.ini", "[1]:[Viewer][View]\n");
    m_app->writeFile("ico/other.ico", "icon");
    m_app->writeFile("config/config.ini", "[Logo]:[logo/logo.png]\n[SoftwareName]:[Tolvane]\n"
                                          "[SoftwareIcon]:[ico/other.ico]\n[Language]:[en]\n[LogLevel]:[2]\n"
                                          "[ZOOM]:[100]\n");
    // Set after the file was written and not saved, so the published settings and config.ini now
    // disagree on zoom and language.
    yvSVC_setZoom(110);
    yvSVC_setLanguage(3);
    RunConfig before;
    yvSVC_getConfig(before);

    auto *popup = new yvMenu_Tools;
    popup->show();
    QSignalSpy gone(popup, &QObject::destroyed);
    QTest::mouseClick(popup->toolButtons().at(0).button, Qt::LeftButton);
    QTRY_VERIFY(QFile::exists(outputOf("Viewer")));
    QVERIFY(QString::fromUtf8(readFile(outputOf("Viewer"))).startsWith(QString("[%1/ico/other.ico]\n").arg(m_app->app())));

    RunConfig after;
    yvSVC_getConfig(after);
    QCOMPARE(after.zoom, 110);
    QCOMPARE(int(after.language), 3);
    // The tool was handed ico/other.ico from the file, but the published icon must stay what it
    // was.
    QCOMPARE(after.softwareIcon, before.softwareIcon);
    QVERIFY(gone.count() == 1 || gone.wait(60000));
}

void TestTools::shippedTools_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Brantel") << "Brantel";
    QTest::newRow("Coroway") << "Coroway";
}

// The build's application folder: sort.ini names both tools, and each one
// that is built is listed and starts, writing its log file.
void TestTools::shippedTools()
{
    QFETCH(QString, name);
    const QString built = testsupport::buildAppDir();
    bool named = false;
    // An entry with an empty caption does not count as naming the tool.
    for (const _sToolSortInfo &entry : func_parseConfigFile(built + "/program/sort.ini"))
        named = named || (entry.name == name && !entry.caption.isEmpty());
    QVERIFY2(named, "program/sort.ini of the build names the tool");
    QVERIFY2(QFileInfo(built + "/program/" + name).isExecutable(), "the tool is built into program/");

    // The tool runs in a copy, so its log and other files land in the temporary folder, not in the
    // build.
    testsupport::copyApplicationFolder(built, m_app->app());
    yvMenu_Tools popup;
    // This popup lives on the stack; deleting itself on close after the click would free memory it
    // does not own.
    popup.setAttribute(Qt::WA_DeleteOnClose, false);
    QPushButton *button = nullptr;
    for (const _sToolButtonInfo &tool : popup.toolButtons())
        if (tool.path == m_app->app() + "/program/" + name)
            button = tool.button;
    QVERIFY(button);
    QVERIFY(!button->text().isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(starts().size(), 1);
    const qint64 pid = starts().at(0).second;
    QVERIFY(pid > 0);
    // A tool's data folder is its own folder (program/) when that can be
    // written: look for its log anywhere in the copy.
    auto logFiles = [this] {
        QStringList found;
        QDirIterator it(m_app->app(), {"log_*.txt"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    };
    // The log file shows that the program itself got going, which a pid alone does not.
    QTRY_VERIFY(!logFiles().isEmpty());
    QVERIFY(running(pid));
    endProcess(pid);
    // Retried, because a process does not vanish at the very moment it is signalled.
    QTRY_VERIFY(!running(pid));
}

// The captions of the shipped sort.ini have Chinese and Russian texts in the
// translation files the build compiles.
void TestTools::shippedCaptionsTranslated()
{
    const QString built = testsupport::buildAppDir();
    const QVector<_sToolSortInfo> entries = func_parseConfigFile(built + "/program/sort.ini");
    QVERIFY(entries.size() >= 2);
    for (const char *language : {"ch", "ru"}) {
        QTranslator translator;
        QVERIFY(translator.load(built + "/translations/" + language + ".ts.qm"));
        for (const _sToolSortInfo &entry : entries) {
            // QTranslator::translate gives an empty text when it has no entry, where
            // QCoreApplication::translate would hand back the source text. The empty check
            // therefore finds a missing entry, and the comparison one that merely repeats the
            // caption.
            const QString text = translator.translate("Common", entry.caption.toLatin1().constData());
            QVERIFY2(!text.isEmpty() && text != entry.caption, qPrintable(language + (" " + entry.caption)));
        }
        QVERIFY(!translator.translate("Common", "Debug Tools").isEmpty());
    }
}

QTEST_MAIN(TestTools)
#include "test_tools.moc"

// The tool library: the fitting arithmetic, the message box and where it
// goes, the DPI tracking of a window, and the start-up helpers (config.ini
// path, the configuration a tool runs with, centring).
#include "core/logger.h"
#include "core/paths.h"
#include "core/translations.h"
#include "dialoganswerer.h"
#include "platform/folders.h"
#include "testsupport.h"
#include "tools/common/messagebox.h"
#include "tools/common/screenfit.h"
#include "tools/common/toolstartup.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QtTest>

// Checks the shared tool helpers: how a window is shrunk to a screen, where a message box is
// placed and what it returns, how a window's screen and DPI are followed, and where a tool's
// configuration is read. The arithmetic is tested as plain functions fed from tables, while the
// window, box and tracker cases use real widgets. Boxes are answered by a DialogAnswerer, which
// has to be set up before the call, and log lines are collected by a LogCapture created before the
// action under test. The path tests override the application folder and reset the base path before
// they ask for anything.
class TestToolCommon : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name: one ending in _data is not run as a test but fills the table
    // for the slot without the suffix, which then runs once per row.
    void fitting_data();
    void fitting();
    void adjustShrinksToThePrimaryScreen();
    void adjustKeepsAFittingWindowAtItsMinimum();
    void boxPosition_data();
    void boxPosition();
    void boxShownWhereComputed();
    void boxYesNo();
    void emptyTitleOrTextShowsNothing();
    void dpiNotificationConnectedOnce();
    void resetStopsNotifications();
    void moveWithinOneScreenChangesNothing();
    void takeDpiStoresChanges();
    void configPathFollowsTheDataFolder();
    void toolConfiguration();
    void centring_data();
    void centring();
};

// The expected sizes keep 16 pixels free in width, and 16 plus the title bar in height. One
// factor, the smaller of the two ratios but not below 0.3, scales both sides, so the proportions
// hold.
void TestToolCommon::fitting_data()
{
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("current");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<int>("titleBar");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<bool>("shrunk");
    QTest::newRow("fits") << QSize(800, 600) << QSize(800, 600) << QSize(1366, 728) << 31 << QSize(800, 600)
                          << false;
    // 600 - 31 - 16 leaves 553 pixels of height, so the factor is 553 / 600 and the width becomes
    // 800 x 0.9217 = 737.3, rounded to 737.
    QTest::newRow("height limits") << QSize(800, 600) << QSize(800, 600) << QSize(1024, 600) << 31
                                   << QSize(737, 553) << true;
    // 700 - 16 = 684 gives the factor 684 / 800 = 0.855, and 600 x 0.855 = 513.
    QTest::newRow("width limits") << QSize(800, 600) << QSize(800, 600) << QSize(700, 1000) << 31
                                  << QSize(684, 513) << true;
    // The width asks for 184 / 800 = 0.23, but the factor stops at 0.3, so the result is wider
    // than the 200 pixels available.
    QTest::newRow("floor of 0.3") << QSize(800, 600) << QSize(800, 600) << QSize(200, 200) << 31
                                  << QSize(240, 180) << true;
    // 301 x 0.5 = 150.5: halves go up.
    QTest::newRow("half rounds up") << QSize(400, 301) << QSize(400, 301) << QSize(216, 1000) << 31
                                    << QSize(200, 151) << true;
    // 816 - 16 = 800 and 647 - 31 - 16 = 600: a limit equal to the size still counts as fitting.
    QTest::newRow("exactly at the margin") << QSize(800, 600) << QSize(800, 600) << QSize(816, 647) << 31
                                           << QSize(800, 600) << false;
    // The factor is 799 / 800, and 600 x 0.99875 = 599.25 rounds down to 599.
    QTest::newRow("one pixel over") << QSize(800, 600) << QSize(800, 600) << QSize(815, 647) << 31
                                    << QSize(799, 599) << true;
    // Without a minimum the current size is fitted instead. The 0 here and the -1 in the next row
    // both count as no minimum.
    QTest::newRow("no minimum: the current size") << QSize(0, 0) << QSize(1000, 500) << QSize(1024, 768)
                                                  << 31 << QSize(1000, 500) << false;
    QTest::newRow("current size too large") << QSize(0, -1) << QSize(2016, 600) << QSize(1024, 768) << 31
                                            << QSize(1008, 300) << true;
    // 600 - 40 - 16 = 544 gives 544 / 600, and 800 x 0.9067 = 725.3: the title bar height is taken
    // off the room available.
    QTest::newRow("larger title bar") << QSize(800, 600) << QSize(800, 600) << QSize(1366, 600) << 40
                                      << QSize(725, 544) << true;
}

void TestToolCommon::fitting()
{
    QFETCH(QSize, minimum);
    QFETCH(QSize, current);
    QFETCH(QSize, available);
    QFETCH(int, titleBar);
    QFETCH(QSize, expected);
    QFETCH(bool, shrunk);
    const toolcommon::WindowFit fit = toolcommon::fitWindowToScreen(minimum, current, available, titleBar);
    QCOMPARE(fit.size, expected);
    QCOMPARE(fit.shrunk, shrunk);
}

void TestToolCommon::adjustShrinksToThePrimaryScreen()
{
    // The offscreen screen is smaller than 800 x 600 plus the margins.
    QScreen *primary = QGuiApplication::primaryScreen();
    QVERIFY(primary);
    QWidget window;
    window.setObjectName("Brantel");
    window.setMinimumSize(4000, 3000);
    const QSize available = primary->availableGeometry().size();
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    const toolcommon::WindowFit expected =
        toolcommon::fitWindowToScreen(QSize(4000, 3000), window.size(), available, titleBar);
    // Guards the test itself: on a screen with room for 4000 x 3000 nothing would shrink and the
    // checks below would prove nothing.
    QVERIFY(expected.shrunk);
    testsupport::LogCapture log;
    toolcommon::adjustWindowSizeByScreen(&window);
    // The minimum has to come down together with the size, since Qt does not let a window get
    // smaller than its minimum.
    QCOMPARE(window.minimumSize(), expected.size);
    QCOMPARE(window.size(), expected.size);
    const QString line = QString::fromUtf8("Brantel: 屏幕可用 %1x%2(预留标题栏%3) 放不下 4000x3000, 缩小至 %4x%5")
                             .arg(available.width())
                             .arg(available.height())
                             .arg(titleBar)
                             .arg(expected.size.width())
                             .arg(expected.size.height());
    QTRY_VERIFY2(log.contains(line), qPrintable(log.lines().join('\n')));
}

// A window that fits is still resized: 500 x 400 goes back to the minimum of 300 x 200, and
// nothing is logged.
void TestToolCommon::adjustKeepsAFittingWindowAtItsMinimum()
{
    QWidget window;
    window.setMinimumSize(300, 200);
    window.resize(500, 400);
    testsupport::LogCapture log;
    toolcommon::adjustWindowSizeByScreen(&window);
    QCOMPARE(window.minimumSize(), QSize(300, 200));
    QCOMPARE(window.size(), QSize(300, 200));
    // Gives a late log line time to arrive before its absence is checked.
    QTest::qWait(20);
    QVERIFY(!log.contains("adjustWindowSizeByScreen") && !log.contains(QString::fromUtf8("缩小至")));
}

// The expected corner is the parent's centre, less 5 pixels per character of the longest line and
// 45 more in x, and less 25 in y. Text of several lines takes off another 10 per line.
void TestToolCommon::boxPosition_data()
{
    QTest::addColumn<QPoint>("parentPos");
    QTest::addColumn<QSize>("parentSize");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("expected");
    // x is 100 + 400 - 30 x 5 - 45 = 305 and y is 100 + 300 - 25 - 2 x 10 = 355.
    QTest::newRow("two lines, 10 and 30") << QPoint(100, 100) << QSize(800, 600)
                                          << QString(10, 'a') + "\n" + QString(30, 'b') << QPoint(305, 355);
    QTest::newRow("one line") << QPoint(100, 100) << QSize(800, 600) << "HID device not selected!"
                              << QPoint(100 + 400 - 120 - 45, 100 + 300 - 25);
    // The empty part after the newline counts as a line, hence the extra 20 in y. Halving the odd
    // 801 and 601 drops the remainder.
    QTest::newRow("trailing newline is a second line")
        << QPoint(0, 0) << QSize(801, 601) << "abc\n" << QPoint(400 - 15 - 45, 300 - 25 - 20);
    QTest::newRow("three lines, longest in the middle")
        << QPoint(-50, 20) << QSize(640, 480) << "a\nabcdef\nab" << QPoint(-50 + 320 - 30 - 45, 20 + 240 - 25 - 30);
}

void TestToolCommon::boxPosition()
{
    QFETCH(QPoint, parentPos);
    QFETCH(QSize, parentSize);
    QFETCH(QString, text);
    QFETCH(QPoint, expected);
    QCOMPARE(toolcommon::messageBoxPosition(parentPos, parentSize, text), expected);
}

void TestToolCommon::boxShownWhereComputed()
{
    QWidget parent;
    parent.setGeometry(100, 100, 800, 600);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    testsupport::DialogAnswerer answerer;
    // The answer is arranged first, because showMessageBox returns only with the box's result.
    answerer.answerMessage();
    const QString text = QString(10, 'a') + "\n" + QString(30, 'b');
    QVERIFY(toolcommon::showMessageBox(&parent, "Brantel Tool", text, toolcommon::IconWarning, false));
    QCOMPARE(answerer.count(), 1);
    const testsupport::ShownDialog shown = answerer.last();
    QCOMPARE(shown.title, QString("Brantel Tool"));
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.buttons, QStringList{"OK"});
    QCOMPARE(shown.position, toolcommon::messageBoxPosition(parent.pos(), parent.size(), text));
}

void TestToolCommon::boxYesNo()
{
    QWidget parent;
    parent.setGeometry(0, 0, 400, 300);
    testsupport::DialogAnswerer answerer;
    answerer.answerMessage("No");
    QVERIFY(!toolcommon::showMessageBox(&parent, "t", "Sure?", toolcommon::IconQuestion, true));
    answerer.answerMessage("Yes");
    QVERIFY(toolcommon::showMessageBox(&parent, "t", "Sure?", toolcommon::IconQuestion, true));
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(answerer.last().buttons, (QStringList{"Yes", "No"}));
}

void TestToolCommon::emptyTitleOrTextShowsNothing()
{
    testsupport::DialogAnswerer answerer;
    answerer.setAnswerAllMessages(true);
    // The result is true, the same as for Yes, although a question was asked and no box appeared:
    // a caller with an empty text or title carries on as if confirmed.
    QVERIFY(toolcommon::showMessageBox(nullptr, "Brantel Tool", QString(), toolcommon::IconWarning, true));
    QVERIFY(toolcommon::showMessageBox(nullptr, QString(), "text", toolcommon::IconWarning, true));
    QTest::qWait(20);
    QCOMPARE(answerer.count(), 0);
}

void TestToolCommon::dpiNotificationConnectedOnce()
{
    QWidget window;
    window.setGeometry(10, 10, 300, 200);
    QList<double> seen;
    toolcommon::ScreenDpiTracker tracker(&window, [&seen](double dpi) { seen << dpi; });
    // Creating the tracker connects nothing; the index stays at -1 until trackScreenDpi is called.
    QCOMPARE(tracker.screenIndex(), -1);
    QVERIFY(!tracker.trackedScreen());
    tracker.trackScreenDpi();
    tracker.trackScreenDpi();
    QCOMPARE(tracker.trackedScreen(), QGuiApplication::primaryScreen());
    QCOMPARE(tracker.screenIndex(), 0);
    QVERIFY(tracker.isConnected());
    // The signal is emitted by hand, so the test needs no real DPI change. A second connection
    // from the repeated trackScreenDpi call would put 144.0 into the list twice.
    emit QGuiApplication::primaryScreen()->logicalDotsPerInchChanged(144.0);
    QCOMPARE(seen, QList<double>{144.0});
}

void TestToolCommon::resetStopsNotifications()
{
    QWidget window;
    window.setGeometry(10, 10, 300, 200);
    int calls = 0;
    toolcommon::ScreenDpiTracker tracker(&window, [&calls](double) { ++calls; });
    tracker.trackScreenDpi();
    tracker.resetScreenTracking();
    QCOMPARE(tracker.screenIndex(), -1);
    QVERIFY(!tracker.trackedScreen());
    QVERIFY(!tracker.isConnected());
    emit QGuiApplication::primaryScreen()->logicalDotsPerInchChanged(120.0);
    QCOMPARE(calls, 0);
    // A window off every screen tracks nothing until it comes back.
    window.setGeometry(-5000, -5000, 100, 100);
    tracker.trackScreenDpi();
    QVERIFY(!tracker.trackedScreen());
    QVERIFY(!tracker.isConnected());
    QVERIFY(!tracker.windowMoved());
    window.setGeometry(10, 10, 100, 100);
    // windowMoved picks up the screen by itself here, with no new call of trackScreenDpi, and
    // returns true because the tracked screen changed from none to the primary one.
    QVERIFY(tracker.windowMoved());
    QCOMPARE(tracker.screenIndex(), 0);
    emit QGuiApplication::primaryScreen()->logicalDotsPerInchChanged(120.0);
    QCOMPARE(calls, 1);
}

void TestToolCommon::moveWithinOneScreenChangesNothing()
{
    QWidget window;
    window.setGeometry(10, 10, 300, 200);
    toolcommon::ScreenDpiTracker tracker(&window, [](double) {});
    tracker.trackScreenDpi();
    testsupport::LogCapture log;
    window.move(50, 60);
    QVERIFY(!tracker.windowMoved());
    QCOMPARE(tracker.screenIndex(), 0);
    // Tracking a screen does not store its DPI or size: both keep their starting values of 0.0 and
    // (-1, -1) until something is taken over.
    QCOMPARE(tracker.storedDpi(), 0.0);
    QCOMPARE(tracker.storedScreenSize(), QSize(-1, -1));
    QTest::qWait(20);
    QVERIFY(!log.contains("move screen!"));
}

void TestToolCommon::takeDpiStoresChanges()
{
    QWidget window;
    toolcommon::ScreenDpiTracker tracker(&window, [](double) {});
    testsupport::LogCapture log;
    // The stored DPI starts at 0.0, so the first value counts as a change. Repeating 96.0 returns
    // false, which lets a caller skip its layout work.
    QVERIFY(tracker.takeDpi(96.0));
    QCOMPARE(tracker.storedDpi(), 96.0);
    QVERIFY(!tracker.takeDpi(96.0));
    QVERIFY(tracker.takeDpi(144.0));
    QTRY_VERIFY(log.contains("Tolvane DPI changed! New DPI:144.000000 Scale:"));
}

void TestToolCommon::configPathFollowsTheDataFolder()
{
    testsupport::TempAppFolder folder;
    // A writable program folder is the data folder: Tolvane's file is beside it.
    const QString program = folder.app() + "/program";
    QDir().mkpath(program);
    platform::setApplicationFolderOverride(program);
    yvSVC_resetBasePath();
    QCOMPARE(toolcommon::toolConfigPath(), QDir::cleanPath(folder.app() + "/config/config.ini"));
    // A program folder that cannot be written: the user's folder, which
    // Tolvane uses as its data folder too.
    platform::setApplicationFolderOverride(folder.root() + "/missing/program");
    // The reset follows the override so that the path is worked out again for the new folder.
    yvSVC_resetBasePath();
    QCOMPARE(toolcommon::toolConfigPath(), platform::userTempFolder() + "/config/config.ini");
    QVERIFY(toolcommon::toolConfigPath().startsWith(folder.cache()));
}

void TestToolCommon::toolConfiguration()
{
    testsupport::TempAppFolder folder;
    const QString program = folder.app() + "/program";
    QDir().mkpath(program);
    platform::setApplicationFolderOverride(program);
    yvSVC_resetBasePath();
    RunConfig config;
    // Without a file the call returns false but still fills in language 1 and log level 2. The two
    // checks on the disk make sure that reading does not create a file.
    QVERIFY(!toolcommon::readToolRunConfig(config));
    QCOMPARE(int(config.language), 1);
    QCOMPARE(int(config.logLevel), 2);
    QVERIFY(!QFile::exists(folder.app() + "/config/config.ini"));
    QVERIFY(!QFile::exists(program + "/config/config.ini"));

    folder.writeFile("config/config.ini", "[Language]:[ru]\n\n[LogLevel]:[3]\n");
    QVERIFY(toolcommon::readToolRunConfig(config));
    // The code "ru" in the file becomes the number 3.
    QCOMPARE(int(config.language), 3);
    QCOMPARE(int(config.logLevel), 3);

    // Language 0 (no key) follows the system in this copy; the file keeps it.
    folder.writeFile("config/config.ini", "[LogLevel]:[4]\n");
    QVERIFY(toolcommon::readToolRunConfig(config));
    QCOMPARE(int(config.language), yvSVC_systemLanguage());
    QFile file(folder.app() + "/config/config.ini");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The language found for this run must not be written back, so the file is compared byte for
    // byte.
    QCOMPARE(file.readAll(), QByteArray("[LogLevel]:[4]\n"));
}

// Half of the spare room is added to the area's own corner. For the odd sizes that is (1367 - 801)
// / 2 = 283 and (729 - 601) / 2 = 64.
void TestToolCommon::centring_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("fallback area") << toolcommon::fallbackToolScreenArea() << QSize(800, 600) << QPoint(10, -10);
    QTest::newRow("odd sizes") << QRect(0, 0, 1367, 729) << QSize(801, 601) << QPoint(283, 64);
    // An area that does not start at 0 shifts the result: 1024 + (1024 - 800) / 2 = 1136 and 30 +
    // (738 - 600) / 2 = 99.
    QTest::newRow("offset area") << QRect(1024, 30, 1024, 738) << QSize(800, 600) << QPoint(1136, 99);
}

void TestToolCommon::centring()
{
    QFETCH(QRect, area);
    QFETCH(QSize, window);
    QFETCH(QPoint, expected);
    QCOMPARE(toolcommon::centredTopLeft(area, window), expected);
}

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp file,
// where no header brings it in.
QTEST_MAIN(TestToolCommon)
#include "test_toolcommon.moc"

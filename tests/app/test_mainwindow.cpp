// The main window in one process: start-up effects, zoom and language
// broadcasts, the size timer and the close question.
#include "core/app/tolvane.h"
#include "core/database.h"
#include "core/logger.h"
#include "core/onscreen.h"
#include "core/paths.h"
#include "core/runconfig.h"
#include "navigation/yvwidget_main.h"
#include "navigation/yvwidget_menu.h"
#include "testsupport.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A top-level widget that counts language changes.
class LanguageWatcher : public QWidget
{
public:
    int changes = 0;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++changes;
        QWidget::changeEvent(event);
    }
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startEmptiedTheImageCache();
    void queuedTypesRegistered();
    void zoomBroadcastAndMinimumWidth();
    void languageChangeReachesTopLevelWidgets();
    void sizeTimerWritesAppSize();
    void restoreWaitsForTheRestoredSize();
    void closeQuestion();
    void cleanupTestCase();

private:
    testsupport::TempAppFolder *m_app = nullptr;
    Tolvane *m_window = nullptr;
};

void TestMainWindow::initTestCase()
{
    m_app = new testsupport::TempAppFolder;
    m_app->writeFile("tempImage/old.png", "x");
    m_app->writeFile("tempImage/.hidden", "x");
    m_app->writeFile("tempImage/keep/inner.png", "x");
    RunConfig config;
    yvSVC_defaultConfig(config);
    yvSVC_setLanguage(2);
    m_window = new Tolvane;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestMainWindow::startEmptiedTheImageCache()
{
    QVERIFY(!QFile::exists(m_app->app() + "/tempImage/old.png"));
    QVERIFY(!QFile::exists(m_app->app() + "/tempImage/.hidden"));
    QVERIFY(QFile::exists(m_app->app() + "/tempImage/keep/inner.png"));
    QCOMPARE(m_window->windowTitle(), QString("Tolvane"));
    // The four children sit in the scroll area's container in order.
    QVERIFY(m_window->menuBar());
    QVERIFY(m_window->pageArea());
}

void TestMainWindow::queuedTypesRegistered()
{
    const char *names[] = {"u32_t",
                           "u64_t",
                           "_simageInfo",
                           "_serialConfig",
                           "_commuPortInfo",
                           "_sdevicePortInfo",
                           "_serialInformation",
                           "_HIDDeviceInformation",
                           "QMap<QString,QString>",
                           "_sProductPortAndConfigInfo"};
    for (const char *name : names)
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    // A queued 64-bit value keeps all its bits.
    QCOMPARE(QMetaType::sizeOf(QMetaType::type("u64_t")), 8);
    QCOMPARE(QMetaType::sizeOf(QMetaType::type("u32_t")), 4);
}

void TestMainWindow::zoomBroadcastAndMinimumWidth()
{
    QSignalSpy spy(m_window, &Tolvane::signal_updateEvent);
    QSignalSpy menuSpy(m_window->menuBar(), &yvWidget_Menu::signal_updateEvent);
    m_window->slot_updateInterfaceZoom(150);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toInt(), 3);
    QCOMPARE(spy[0][1].toFloat(), 1.5f);
    // The broadcast travels down through the menu bar.
    QCOMPARE(menuSpy.count(), 1);
    QCOMPARE(m_window->menuBar()->zoom(), 1.5f);
    QCOMPARE(m_window->pageArea()->zoom(), 1.5f);
    // The rule's width at 150 % (English) where it fits the screen; but
    // the offscreen screen is 800 pixels wide, and a window wider than the
    // screen less its frame (the one it has, or the larger one a window
    // manager may draw) would stand partly off it.
    const int rule = int(m_window->dpi() / 96 * 1.5 * 700) + 50;
    const int frame = m_window->frameGeometry().width() - m_window->width();
    QCOMPARE(m_window->minimumWidth(), qMin(rule, onscreen::roomFor(m_window).width()));
    QVERIFY(m_window->minimumWidth() <= m_window->screen()->availableGeometry().width() - frame);
    m_window->slot_updateInterfaceZoom(100);
}

void TestMainWindow::languageChangeReachesTopLevelWidgets()
{
    LanguageWatcher watcher;
    watcher.show();
    // At 90 % the Russian width, too, fits the 800 pixel offscreen screen.
    m_window->slot_updateInterfaceZoom(90);
    yvSVC_setLanguage(1);
    m_window->slot_updateChilrenEvent(7); // other codes are ignored
    QCOMPARE(watcher.changes, 0);
    m_window->slot_updateChilrenEvent(2);
    QCOMPARE(watcher.changes, 1);
    const int chinese = m_window->minimumWidth();
    yvSVC_setLanguage(3);
    m_window->slot_updateChilrenEvent(2);
    QCOMPARE(watcher.changes, 2);
    QCOMPARE(m_window->minimumWidth(), chinese + 100);
    yvSVC_setLanguage(2);
    m_window->slot_updateInterfaceZoom(100);
}

void TestMainWindow::sizeTimerWritesAppSize()
{
    const QString ini = m_app->app() + "/config/config.ini";
    QFile::remove(ini);
    m_window->showNormal();
    // A size the 800 x 600 offscreen screen holds: a window left the
    // maximised state is kept inside the screen.
    m_window->resize(780, 560);
    QVERIFY(m_window->sizeTimer()->isActive());
    QTRY_VERIFY(readFile(ini).contains("[APPSIZE]:[780*560]"));
    QVERIFY(!m_window->sizeTimer()->isActive());
    m_window->showMaximized();
    QTRY_VERIFY(readFile(ini).contains("[APPSIZE]:[4294967295*4294967295]"));
    m_window->showNormal();
}

void TestMainWindow::restoreWaitsForTheRestoredSize()
{
    // The window manager's side of a restore, told to the window as it
    // comes: the state first (the window still has the maximised geometry,
    // which fills the screen), then a move by a pixel (a window manager may
    // shift the window by the borders it draws first) and a change of the
    // minimum (a zoom), and only then the restored geometry.
    auto drain = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    m_window->showNormal();
    drain();
    const QRect available = m_window->screen()->availableGeometry();
    const QRect maximised = available.marginsRemoved(onscreen::frameMargins(m_window));
    m_window->setGeometry(maximised);
    drain();
    QCOMPARE(m_window->geometry(), maximised);
    QWindowStateChangeEvent left(Qt::WindowMaximized);
    QCoreApplication::sendEvent(m_window, &left);
    m_window->move(m_window->pos() + QPoint(1, 1));
    m_window->slot_updateInterfaceZoom(110);
    drain();
    // Not fitted yet: cut to the screen now, the maximised size would be
    // asked of the window manager after its restore.
    QCOMPARE(m_window->geometry(), maximised.translated(1, 1));

    // The restored geometry, its right part off the screen: brought inside
    // at its size, with room for the frame a window manager draws.
    const QRect restored(available.right() - 500, available.top() + 60, 790, 400);
    m_window->setGeometry(restored);
    drain();
    QCOMPARE(m_window->size(), restored.size());
    const QMargins frame = onscreen::frameMargins(m_window);
    QVERIFY2(available.contains(m_window->geometry().marginsAdded(frame)),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(m_window->x())
                            .arg(m_window->y())
                            .arg(m_window->width())
                            .arg(m_window->height())));
    m_window->slot_updateInterfaceZoom(100);
}

void TestMainWindow::closeQuestion()
{
    int asked = 0;
    m_window->setCloseAnswerForTesting([&asked] {
        ++asked;
        return false;
    });
    m_window->close();
    QCOMPARE(asked, 1);
    QVERIFY(m_window->isVisible());
    m_window->setCloseAnswerForTesting([&asked] {
        ++asked;
        return true;
    });
    m_window->close();
    QCOMPARE(asked, 2);
    QVERIFY(!m_window->isVisible());
}

void TestMainWindow::cleanupTestCase()
{
    delete m_window; // queues the exit record and stops the workers
    const QString db = yvSVC_tempPath() + "/Tolvane.db";
    QByteArray out;
    QCOMPARE(
        testsupport::runProgram("sqlite3", {db, "SELECT status FROM userLoginTolvane ORDER BY id"}, &out), 0);
    QCOMPARE(out.trimmed(), QByteArray("1\n0"));
    delete m_app;
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"

// The menu bar and its popups: the wide and narrow arrangements, the relays,
// the shared popup mechanics (Escape, fade after a press outside, one popup
// of each kind) and the About popup, also inside the real main window.
#include "core/app/tolvane.h"
#include "core/runconfig.h"
#include "navigation/yvmenu_about.h"
#include "navigation/yvmenu_setting.h"
#include "navigation/yvmenu_tools.h"
#include "navigation/yvwidget_menu.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyle>
#include <QVBoxLayout>
#include <QtTest>

namespace {
QPushButton *button(yvWidget_Menu *bar, const char *name)
{
    return bar->findChild<QPushButton *>(QLatin1String(name));
}

QList<QPushButton *> menuButtons(yvWidget_Menu *bar)
{
    return {button(bar, "homeButton"), button(bar, "aboutButton"), button(bar, "settingButton"),
            button(bar, "toolsButton")};
}

// The bar inside a larger window, so that a popup centred on that window
// does not cover the bar's buttons.
struct Host
{
    QWidget window;
    yvWidget_Menu *bar;
    Host()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        bar = new yvWidget_Menu(&window);
        layout->addWidget(bar);
        layout->addStretch(1);
        window.setGeometry(40, 30, 1400, 900);
        window.show();
    }
};
} // namespace

class TestMenuBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aboutWithEmptyName();
    void narrowAtNeededWideOneAbove();
    void moreButtonAndNarrowUpdates();
    void narrownessJudgedOnWhatIsSeen();
    void relaysAndHome();
    void escapeClosesAtOnce();
    void pressOutsideFadesOut();
    void aboutClickedTwiceQuickly();
    void popupsFollowBroadcasts();
    void aboutInMainWindow();
    void cleanupTestCase();

private:
    testsupport::TempAppFolder *m_app = nullptr;
};

void TestMenuBar::initTestCase()
{
    m_app = new testsupport::TempAppFolder;
}

void TestMenuBar::cleanupTestCase()
{
    delete m_app;
}

// Runs first: nothing has published a configuration yet, so the software
// name is empty.
void TestMenuBar::aboutWithEmptyName()
{
    RunConfig config;
    yvSVC_getConfig(config);
    QVERIFY(config.softwareName.isEmpty());
    yvMenu_About about;
    QCOMPARE(about.windowTitle(), QString("About  "));
    auto *name = about.findChild<QLabel *>("nameLabel");
    QVERIFY(name->text().isEmpty());
    QVERIFY(name->height() > 10);
    QCOMPARE(name->minimumHeight(), QFontMetrics(about.findChild<QLabel *>("versionLabel")->font()).height() + 10);

    QCOMPARE(about.versionText(), QString("1.0.4"));
    QVERIFY2(QRegularExpression("^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}$").match(about.releaseText()).hasMatch(),
             qPrintable(about.releaseText()));
    QVERIFY(about.testAttribute(Qt::WA_DeleteOnClose));
    // Qt adds the title and the system menu that a close button needs.
    const Qt::WindowFlags asked = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
    QCOMPARE(about.windowFlags() & asked, asked);
    QVERIFY(!(about.windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::FramelessWindowHint)));
}

void TestMenuBar::narrowAtNeededWideOneAbove()
{
    RunConfig config;
    yvSVC_defaultConfig(config);
    yvSVC_setLanguage(2);
    yvWidget_Menu bar;
    bar.resize(1600, 200);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QVERIFY(!bar.isNarrow());

    // needed = logo width + 4 x (widest text + 40), each text measured in
    // the font its button draws with.
    int widest = 0;
    for (QPushButton *b : menuButtons(&bar))
        widest = qMax(widest, QFontMetrics(b->font()).horizontalAdvance(b->text()));
    QVERIFY(widest > 0);
    const int needed = 300 + 4 * (widest + 40);
    QCOMPARE(bar.neededWidth(), needed);

    bar.resize(needed + 1, 200);
    QCOMPARE(bar.width(), needed + 1);
    QVERIFY(!bar.isNarrow());
    for (QPushButton *b : menuButtons(&bar))
        QVERIFY(b->isVisible());
    QVERIFY(!button(&bar, "moreButton")->isVisible());

    bar.resize(needed, 200);
    QCOMPARE(bar.width(), needed);
    QVERIFY(bar.isNarrow());
    QVERIFY(!bar.isExpanded());
    QVERIFY(button(&bar, "moreButton")->isVisible());
    for (QPushButton *b : menuButtons(&bar))
        QVERIFY(!b->isVisible());

    bar.resize(needed + 1, 200);
    QVERIFY(!bar.isNarrow());
    for (QPushButton *b : menuButtons(&bar))
        QVERIFY(b->isVisible());
    QVERIFY(!button(&bar, "moreButton")->isVisible());
}

// As in the main window: the bar in a scroll area without horizontal
// scrolling, above content whose minimum is wider than the viewport. The bar
// then is wider than what is seen; it goes narrow on the visible width and
// keeps its more button in sight.
void TestMenuBar::narrownessJudgedOnWhatIsSeen()
{
    RunConfig config;
    yvSVC_defaultConfig(config);
    yvSVC_setLanguage(2);
    QWidget window;
    auto *outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *bar = new yvWidget_Menu(content);
    column->addWidget(bar);
    auto *page = new QWidget;
    page->setMinimumWidth(1400);
    column->addWidget(page);
    scroll->setWidget(content);
    window.resize(1600, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(!bar->isNarrow());
    QVERIFY(bar->neededWidth() < 1400);

    auto seen = [&](QWidget *w) {
        const QRect r(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        return w->isVisible() && scroll->viewport()->rect().contains(r);
    };
    window.resize(bar->neededWidth() - 100, 600);
    QTRY_VERIFY(bar->width() >= 1400); // wider than the viewport
    QTRY_VERIFY(bar->visibleWidth() < bar->neededWidth());
    QTRY_VERIFY(bar->isNarrow());
    QPushButton *more = button(bar, "moreButton");
    QTRY_VERIFY(seen(more));
    bar->slot_moreButtonClick();
    QTRY_VERIFY(seen(button(bar, "homeButton")));
    bar->slot_moreButtonClick();

    window.resize(1600, 600);
    QTRY_VERIFY(!bar->isNarrow());
    for (QPushButton *b : menuButtons(bar))
        QTRY_VERIFY(seen(b));
}

void TestMenuBar::moreButtonAndNarrowUpdates()
{
    yvWidget_Menu bar;
    bar.resize(500, 200);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QVERIFY(bar.isNarrow());
    QPushButton *more = button(&bar, "moreButton");
    const int base = bar.baseMinimumHeight();

    QTest::mouseClick(more, Qt::LeftButton);
    QVERIFY(bar.isExpanded());
    for (QPushButton *b : menuButtons(&bar))
        QVERIFY(b->isVisible());
    // The taller minimum grows the bar (whose resize then resets the minimum
    // by the layout rule).
    QVERIFY(bar.height() >= 3 * button(&bar, "homeButton")->height() + base);
    QTest::mouseClick(more, Qt::LeftButton);
    QVERIFY(!bar.isExpanded());
    QCOMPARE(bar.minimumHeight(), base);
    for (QPushButton *b : menuButtons(&bar))
        QVERIFY(!b->isVisible());
    QTest::mouseClick(more, Qt::LeftButton);
    QVERIFY(bar.isExpanded());

    // Widening keeps "expanded"; entering the narrow arrangement again
    // starts collapsed.
    bar.resize(2000, 200);
    QVERIFY(!bar.isNarrow());
    QVERIFY(bar.isExpanded());
    bar.resize(500, 400);
    QVERIFY(bar.isNarrow());
    QVERIFY(!bar.isExpanded());
    for (QPushButton *b : menuButtons(&bar))
        QVERIFY(!b->isVisible());

    // A zoom update while narrow stays narrow and resizes the icon and the
    // minimum height.
    bar.slot_updateEvent(3, 1.5f);
    QVERIFY(bar.isNarrow());
    QCOMPARE(more->iconSize(), QSize(45, 45));
    QCOMPARE(bar.minimumHeight(), int(1.5 * 20 + base));
    QCOMPARE(button(&bar, "homeButton")->font().pointSize(), 30);
    bar.slot_updateEvent(1, 192.0f);
    QCOMPARE(more->iconSize(), QSize(90, 90));
    QCOMPARE(bar.minimumHeight(), int(2 * 1.5 * 20 + base));
}

void TestMenuBar::relaysAndHome()
{
    yvWidget_Menu bar;
    QSignalSpy children(&bar, &yvWidget_Menu::signal_updateChilrenEvent);
    for (int event : {1, 2, 3})
        bar.slot_updateChilrenEvent(event);
    QCOMPARE(children.count(), 1);
    QCOMPARE(children[0][0].toInt(), 2);

    QSignalSpy zoom(&bar, &yvWidget_Menu::signal_updateInterfaceZoom);
    bar.slot_updateInterfaceZoom(130);
    QCOMPARE(zoom.count(), 1);
    QCOMPARE(zoom[0][0].toInt(), 130);

    QSignalSpy home(&bar, &yvWidget_Menu::signal_triggerHomePage);
    QSignalSpy down(&bar, &yvWidget_Menu::signal_updateEvent);
    bar.show();
    QTest::mouseClick(button(&bar, "homeButton"), Qt::LeftButton);
    QCOMPARE(home.count(), 1);
    QCOMPARE(down.count(), 0);
    QVERIFY(!bar.aboutPopup() && !bar.settingPopup() && !bar.toolsPopup());
}

void TestMenuBar::escapeClosesAtOnce()
{
    Host host;
    for (int kind = 0; kind < 3; ++kind) {
        QWidget *popup = nullptr;
        if (kind == 0) {
            host.bar->slot_helpSignal();
            popup = host.bar->aboutPopup();
        } else if (kind == 1) {
            host.bar->slot_setPageSignal();
            popup = host.bar->settingPopup();
        } else {
            host.bar->slot_toolSignal();
            popup = host.bar->toolsPopup();
        }
        QVERIFY(popup && popup->isVisible());
        QSignalSpy gone(popup, &QObject::destroyed);
        QPointer<QWidget> watched(popup);
        QTest::keyClick(popup, Qt::Key_Escape);
        // Closed by the key itself, without a fade (which would keep it
        // shown, fading, for half a second however fast the machine).
        QVERIFY(watched.isNull() || !watched->isVisible());
        QVERIFY(watched.isNull() || !watched->findChild<QPropertyAnimation *>());
        QVERIFY(gone.count() == 1 || gone.wait(60000));
        QVERIFY(!host.bar->aboutPopup() && !host.bar->settingPopup() && !host.bar->toolsPopup());
    }
}

void TestMenuBar::pressOutsideFadesOut()
{
    Host host;
    // A window inside the (800 x 600 offscreen) screen, so that a popup
    // centred on it stands inside the screen too.
    host.window.setGeometry(60, 60, 700, 480);
    host.bar->slot_toolSignal();
    yvMenu_Tools *popup = host.bar->toolsPopup();
    QVERIFY(popup);
    // Centred on the window the bar is in (to the pixel).
    const QPoint off = popup->geometry().center() - host.window.geometry().center();
    QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));

    // A press inside changes nothing; a press on its very border counts as
    // inside.
    QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!popup->isFading());
    const QPoint corner = host.window.mapFromGlobal(popup->geometry().bottomRight());
    QTest::mousePress(&host.window, Qt::LeftButton, {}, corner);
    QVERIFY(!popup->isFading());
    QTest::mouseRelease(&host.window, Qt::LeftButton, {}, corner);

    QSignalSpy gone(popup, &QObject::destroyed);
    QElapsedTimer clock;
    clock.start();
    QTest::mousePress(&host.window, Qt::LeftButton, {}, corner + QPoint(1, 1));
    QVERIFY(popup->isFading());
    auto *fade = popup->findChild<QPropertyAnimation *>();
    QVERIFY(fade);
    // More presses during the fade change nothing: it goes on from where it
    // was, not from the start.
    QTRY_VERIFY(gone.count() == 1 || fade->currentTime() > 0);
    if (gone.count() == 0) {
        const int at = fade->currentTime();
        QTest::mousePress(&host.window, Qt::LeftButton, {}, QPoint(3, 600));
        QVERIFY(gone.count() == 1 || (popup->isFading() && fade->currentTime() >= at));
    }
    QVERIFY(gone.count() == 1 || gone.wait(60000));
    QVERIFY2(clock.elapsed() >= yvMenu_Popup::kFadeMs - 50, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!host.bar->toolsPopup());
}

void TestMenuBar::aboutClickedTwiceQuickly()
{
    Host host;
    QPushButton *about = button(host.bar, "aboutButton");
    QTest::mouseClick(about, Qt::LeftButton);
    QPointer<yvMenu_About> first = host.bar->aboutPopup();
    QVERIFY(first);
    QVERIFY(!first->geometry().contains(about->mapToGlobal(about->rect().center())));

    // The second press is outside the popup and starts its fade; the click
    // opens nothing, since the popup is still there.
    QSignalSpy gone(first.data(), &QObject::destroyed);
    QTest::mouseClick(about, Qt::LeftButton);
    QCOMPARE(host.bar->aboutPopup(), first.data());
    QVERIFY(first->isFading());
    QCOMPARE(host.bar->findChildren<yvMenu_About *>().size(), 1);
    QVERIFY(gone.wait(60000));
    QVERIFY(!host.bar->aboutPopup());

    QTest::mouseClick(about, Qt::LeftButton);
    QVERIFY(host.bar->aboutPopup());
    QVERIFY(!host.bar->aboutPopup()->isFading());
}

void TestMenuBar::popupsFollowBroadcasts()
{
    Host host;
    host.bar->slot_updateEvent(1, 120.0f);
    host.bar->slot_updateEvent(3, 1.2f);
    host.bar->slot_helpSignal();
    host.bar->slot_setPageSignal();
    yvMenu_About *about = host.bar->aboutPopup();
    yvMenu_Setting *setting = host.bar->settingPopup();
    QCOMPARE(about->dpi(), 120.0f);
    QCOMPARE(about->zoom(), 1.2f);
    // The Settings popup is sent only the zoom.
    QCOMPARE(setting->dpi(), 96.0f);
    QCOMPARE(setting->zoom(), 1.2f);

    // The About size from the fonts its labels draw with.
    auto *version = about->findChild<QLabel *>("versionLabel");
    const int h = QFontMetrics(version->font()).height();
    int w = 0;
    for (QLabel *l : about->findChildren<QLabel *>())
        if (l->objectName() != "logoLabel" && l->objectName() != "nameLabel")
            w = qMax(w, QFontMetrics(l->font()).horizontalAdvance(l->text()));
    QCOMPARE(version->font().pointSize(), 14);
    QCOMPARE(version->size(), QSize(int(120.0 / 96 * w + 10), h + 10));
    QCOMPARE(about->size(), QSize(int((220 + 2 * w + 60) * 1.25), int(qMax(3 * h, 80) + 20 + 50 * 1.25)));
    const QSize before = about->size();
    host.bar->slot_updateEvent(3, 1.2f);
    QCOMPARE(about->size(), before);

    // Other events pass through the bar and are ignored by the popups.
    QSignalSpy down(host.bar, &yvWidget_Menu::signal_updateEvent);
    host.bar->slot_updateEvent(7, 3.0f);
    QCOMPARE(down.count(), 1);
    QCOMPARE(about->zoom(), 1.2f);
    QCOMPARE(about->size(), before);

    host.bar->slot_updateEvent(1, 96.0f);
    QCOMPARE(setting->dpi(), 96.0f);
    host.bar->slot_updateEvent(1, 144.0f);
    QCOMPARE(setting->dpi(), 144.0f);
    QCOMPARE(about->dpi(), 144.0f);
    about->close();
    setting->close();
}

// Inside the real main window: the version is the one the start log line
// prints, and the popup is centred on the main window.
void TestMenuBar::aboutInMainWindow()
{
    testsupport::LogCapture log;
    RunConfig config;
    yvSVC_defaultConfig(config);
    yvSVC_setLanguage(2);
    QVERIFY(yvSVC_writeConfig());
    // Log level 4, so that the start line is written.
    QFile ini(m_app->app() + "/config/config.ini");
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QByteArray text = ini.readAll().replace("[LogLevel]:[2]", "[LogLevel]:[4]");
    ini.close();
    m_app->writeFile("config/config.ini", text);
    QVERIFY(yvSVC_readConfig(config, QString()));
    Tolvane window;
    window.setCloseAnswerForTesting([] { return true; });
    window.setGeometry(60, 50, 1300, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QString started;
    for (const QString &line : log.lines())
        if (line.contains("Start!"))
            started = line;
    const QRegularExpressionMatch match =
        QRegularExpression(R"(Version\[(\d+\.\d+\.\d+)\] Build\[([^\]]*)\])").match(started);
    QVERIFY2(match.hasMatch(), qPrintable(started));

    yvWidget_Menu *bar = window.menuBar();
    QSize constructed;
    {
        yvMenu_About probe;
        constructed = probe.size();
    }
    bar->slot_helpSignal();
    yvMenu_About *about = bar->aboutPopup();
    QVERIFY(about);
    QCOMPARE(about->versionText(), match.captured(1));
    QCOMPARE(about->releaseText(), match.captured(2));
    QCOMPARE(about->windowTitle(), QString("About  Tolvane"));
    // Centred when it opened (to the pixel); the updates that follow keep
    // its top-left.
    const QPoint off = QRect(about->geometry().topLeft(), constructed).center() - window.geometry().center();
    QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    QCOMPARE(about->dpi(), bar->dpi());
    QSignalSpy gone(about, &QObject::destroyed);
    QTest::keyClick(about, Qt::Key_Escape);
    QVERIFY(gone.count() == 1 || gone.wait(60000));
}

QTEST_MAIN(TestMenuBar)
#include "test_menubar.moc"

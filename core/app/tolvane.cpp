#include "core/app/tolvane.h"

#include "core/app/focus_order.h"
#include "core/app/windowplacement.h"
#include "core/database.h"
#include "core/logger.h"
#include "core/model/analysis_json.h"
#include "core/onscreen.h"
#include "core/paths.h"
#include "core/startuptrace.h"
#include "core/translations.h"
#include "core/types.h"
#include "core/version.h"
#include "device/commu_types.h"
#include "device/image_info.h"
#include "device/monitor_types.h"
#include "pages/device_records.h"
#include "navigation/yvwidget_bottom.h"
#include "navigation/yvwidget_internal.h"
#include "navigation/yvwidget_main.h"
#include "navigation/yvwidget_menu.h"
#include "platform/clock.h"
#include "platform/folders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {
quint32 utcSeconds()
{
    return quint32(platform::now().toSecsSinceEpoch());
}
} // namespace

void yvSVC_registerQueuedTypes()
{
    qRegisterMetaType<u32_t>("u32_t");
    // The real 64-bit type: a 32-bit alias would cut queued 64-bit values.
    qRegisterMetaType<u64_t>("u64_t");
    qRegisterMetaType<_simageInfo>("_simageInfo");
    qRegisterMetaType<_serialConfig>("_serialConfig");
    qRegisterMetaType<_commuPortInfo>("_commuPortInfo");
    qRegisterMetaType<_sdevicePortInfo>("_sdevicePortInfo");
    qRegisterMetaType<_serialInformation>("_serialInformation");
    qRegisterMetaType<_HIDDeviceInformation>("_HIDDeviceInformation");
    qRegisterMetaType<QMap<QString, QString>>("QMap<QString,QString>");
    qRegisterMetaType<_sProductPortAndConfigInfo>("_sProductPortAndConfigInfo");
}

Tolvane::Tolvane(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tolvane"));
    resize(800, 600);
    yvSVC_registerQueuedTypes();
    yvSVC_getConfig(m_config);

    const QString base = yvSVC_basePath();
    Logger::instance()->init(base, m_config.softwareName);
    Logger::instance()->setConsoleMode(false);
    Logger::instance()->setLevel(m_config.logLevel);
    startuptrace::mark("logger started");

    DataBase::instance()->start(yvSVC_tempPath(), QStringLiteral("Tolvane"));
    m_country = QLocale::countryToString(QLocale::system().country());
    DataBase::instance()->addLoginInfo({utcSeconds(), 1, m_country});
    startuptrace::mark("usage database started");

    m_title = m_config.softwareName;
    setWindowTitle(m_title);

    // The catalogue model reads every catalogue file now.
    yvSVC_analysisJson::instance();
    startuptrace::mark("catalogue read");

    const ProgramVersion version = yvSVC_programVersion();
    YV_LOG(3, "Version[%d.%d.%d] Build[%s] Time[%s] Start!", version.major, version.minor,
           version.patch, yvSVC_buildDate(), yvSVC_buildTime());
    // Decided before the log file was open: say here why the usual private
    // folder was not taken.
    const QString refusal = platform::userTempFolderRefusal();
    if (!refusal.isEmpty())
        YV_LOG(2, "private folder: %s", refusal.toLocal8Bit().constData());

    _subBindScreen();
    if (m_screen) {
        m_dpi = m_screen->logicalDotsPerInch();
        m_screenSize = m_screen->size();
    }
    m_zoom = float(m_config.zoom / 100.0);

    m_sizeTimer = new QTimer(this);
    m_sizeTimer->setInterval(200);
    m_sizeTimer->setSingleShot(false);
    connect(m_sizeTimer, &QTimer::timeout, this, &Tolvane::slot_saveAppSize);

    _subInitWindowGeometry();
    startuptrace::mark("screen bound, window sized");

    m_innerLayout = new QVBoxLayout;
    m_menu = new yvWidget_Menu(this);
    connect(this, &Tolvane::signal_updateEvent, m_menu, &yvWidget_Menu::slot_updateEvent);
    connect(m_menu, &yvWidget_Menu::signal_updateChilrenEvent, this, &Tolvane::slot_updateChilrenEvent);
    connect(m_menu, &yvWidget_Menu::signal_updateInterfaceZoom, this, &Tolvane::slot_updateInterfaceZoom);

    startuptrace::mark("menu bar built");
    m_main = new yvWidget_Main(this);
    connect(this, &Tolvane::signal_updateEvent, m_main, &yvWidget_Main::slot_updateEvent);
    connect(m_main, &yvWidget_Main::signal_ScrolltoTop, this, &Tolvane::slot_ScrolltoTop);
    connect(m_menu, &yvWidget_Menu::signal_triggerHomePage, m_main, &yvWidget_Main::slot_triggerHomePage);

    startuptrace::mark("page area built");
    m_internal = new yvWidget_Internal(this);
    connect(this, &Tolvane::signal_updateEvent, m_internal, &yvWidget_Internal::slot_updateEvent);

    m_bottom = new yvWidget_Bottom(this);
    connect(this, &Tolvane::signal_updateEvent, m_bottom, &yvWidget_Bottom::slot_updateEvent);

    m_container = new QWidget(this);
    m_innerLayout->setContentsMargins(0, 0, 0, 0);
    m_innerLayout->setSpacing(0);
    m_innerLayout->addWidget(m_menu);
    m_innerLayout->addWidget(m_main);
    m_innerLayout->addWidget(m_internal);
    m_innerLayout->addWidget(m_bottom);
    m_container->setLayout(m_innerLayout);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    // The window's minimum covers what its content needs as far as the
    // screen allows; on a screen too small for that the content scrolls
    // sideways, and the bar shows that there is more.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidget(m_container);
    // The scroll area spans the whole window and shows nothing of its own:
    // no keyboard stop. Page Up and Page Down still scroll it from any
    // control that leaves those keys alone.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_container->installEventFilter(this);

    m_outerLayout = new QVBoxLayout;
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->setSpacing(0);
    m_outerLayout->addWidget(m_scrollArea);
    setLayout(m_outerLayout);

    startuptrace::mark("bottom bar built, layouts set");
    YV_LOG(4, "start DPI %f", m_dpi);
    emit signal_updateEvent(1, float(m_dpi));
    emit signal_updateEvent(3, m_zoom);
    slot_updateInterfaceZoom(m_config.zoom);
    startuptrace::mark("DPI and zoom broadcast");

    // Cached barcode images of the last run are stale.
    const QDir images(base + QStringLiteral("/tempImage"));
    if (images.exists()) {
        for (const QString &name :
             images.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted))
            QFile::remove(images.filePath(name));
    }
}

Tolvane::~Tolvane()
{
    DataBase::instance()->addLoginInfo({utcSeconds(), 0, m_country});
    YV_LOG(3, "exit app!");
    // The database worker first, to its end however long a loaded machine
    // makes it (the program waits for it at exit anyway), so that its
    // "exit database thread!" line is logged while the logger still takes
    // lines; then the logger, which has written everything queued and
    // closed its file when stop() returns.
    emit DataBase::instance()->finished();
    DataBase::instance()->waitStopped(-1);
    Logger::instance()->stop();
}

QScreen *Tolvane::_subScreenAtCentre() const
{
    return onscreen::screenAtCentre(this);
}

void Tolvane::_subBindScreen()
{
    if (!m_screen) {
        m_screen = _subScreenAtCentre();
        if (!m_screen)
            m_screen = QGuiApplication::primaryScreen();
        if (!m_screen)
            return;
    }
    if (m_dpiConnection)
        disconnect(m_dpiConnection);
    m_dpiConnection =
        connect(m_screen, &QScreen::logicalDotsPerInchChanged, this, &Tolvane::slot_onDpiChanged);
    m_screenIndex = m_screen->virtualSiblings().indexOf(m_screen);
}

void Tolvane::_subUnbindScreen()
{
    if (m_screen) {
        disconnect(m_dpiConnection);
        m_dpiConnection = QMetaObject::Connection();
        m_screenIndex = -1;
        m_screen = nullptr;
    }
}

void Tolvane::_subUpdateMinimumSize()
{
    RunConfig published;
    yvSVC_getConfig(published);
    m_ruleMinWidth = minimumWindowWidth(m_dpi, m_zoom, published.language);
    setMinimumHeight(100);
    _subApplyMinimumWidth();
}

void Tolvane::_subApplyMinimumWidth()
{
    int content = 0;
    if (m_container && m_scrollArea) {
        // The content's own minimum plus the frame and the vertical scroll
        // bar, which may appear at any time.
        content = m_container->minimumSizeHint().width() + 2 * m_scrollArea->frameWidth() +
                  m_scrollArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scrollArea);
    }
    // The room the screen gives: its available width less the window's
    // frame, the larger of the one it has and the one a window manager
    // usually draws. A window manager draws no side borders around a
    // maximised window and tells the restored frame only after the restored
    // geometry: a minimum taken from the frame of the moment could leave the
    // restored frame a border wider than the screen.
    const QRect available = onscreen::availableArea(this);
    const int room = available.isEmpty() ? 0 : qMax(1, onscreen::roomFor(this).width());
    const int minWidth = coveringMinimumWidth(m_ruleMinWidth, content, room);
    if (minWidth != minimumWidth())
        setMinimumWidth(minWidth);
    // A larger minimum grows the window to the right and may push it past
    // the screen's edge; bring it back after every change. While the
    // window waits for its restored geometry it still has the maximised
    // one: the restore brings it back once that has come.
    if (minimumSize() != m_placedMinimum) {
        m_placedMinimum = minimumSize();
        if (!m_restorePending)
            _subKeepOnScreen();
    }
}

void Tolvane::_subKeepOnScreen()
{
    onscreen::keepOnScreen(this);
}

void Tolvane::_subKeepOnScreenAfterRestore()
{
    if (!m_restorePending)
        return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
        m_restorePending = false;
        return;
    }
    // The state changes at once, the geometry when the window manager
    // answers: until then the window still has the state's size. It may be
    // moved meanwhile (a window manager may shift it by the borders it
    // draws first): fitted then, the maximised size would be cut to the
    // screen, and that size asked of the window manager after its restore.
    if (geometry().size() == m_stateGeometry.size())
        return;
    m_restorePending = false;
    // The room the screen gives the minimum depends on the frame, which the
    // window manager draws differently around a maximised window, and may
    // tell only after the restored geometry.
    _subApplyMinimumWidth();
    onscreen::keepOnScreenWithFrameToCome(this);
}

bool Tolvane::eventFilter(QObject *watched, QEvent *event)
{
    // A page opened, closed or re-laid out (zoom, language): its minimum
    // may have changed.
    if (watched == m_container && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &Tolvane::_subApplyMinimumWidth, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void Tolvane::_subInitWindowGeometry()
{
    const QRect available = m_screen ? m_screen->availableGeometry() : fallbackScreenArea();
    const InitialGeometry plan =
        planInitialGeometry(available, quint32(m_config.appWidth), quint32(m_config.appHeight));
    if (plan.maximizeFirst)
        setWindowState(windowState() | Qt::WindowMaximized);
    if (plan.resize)
        resize(plan.size);
    if (plan.maximize)
        setWindowState(windowState() | Qt::WindowMaximized);
    if (plan.updateMinimum)
        _subUpdateMinimumSize();
}

void Tolvane::slot_onDpiChanged(double dpi)
{
    if (dpi != m_dpi) {
        QScreen *current = screen();
        YV_LOG(4, "Tolvane DPI changed! New DPI:%f Scale:%f", dpi,
               current ? current->logicalDotsPerInch() : 0.0);
        emit signal_updateEvent(1, float(dpi));
        m_dpi = dpi;
        m_ruleMinWidth = int(dpi * 700 / 96 + 340 * m_zoom);
        _subApplyMinimumWidth();
    }
    if (QScreen *current = screen()) {
        if (current->size() != m_screenSize)
            m_screenSize = current->size();
    }
}

void Tolvane::moveEvent(QMoveEvent *event)
{
    QScreen *target = _subScreenAtCentre();
    if (target && target->virtualSiblings().indexOf(target) != m_screenIndex) {
        YV_LOG(4, "move screen!");
        if (target->logicalDotsPerInch() != m_dpi)
            emit signal_updateEvent(1, float(target->logicalDotsPerInch()));
        _subUnbindScreen();
        _subBindScreen();
        if (m_screen) {
            m_screenIndex = m_screen->virtualSiblings().indexOf(m_screen);
            m_dpi = m_screen->logicalDotsPerInch();
            m_screenSize = m_screen->size();
        }
    }
    if (m_restorePending)
        QMetaObject::invokeMethod(this, &Tolvane::_subKeepOnScreenAfterRestore, Qt::QueuedConnection);
    QWidget::moveEvent(event);
}

void Tolvane::resizeEvent(QResizeEvent *event)
{
    if (m_sizeTimer)
        m_sizeTimer->start();
    if (m_restorePending)
        QMetaObject::invokeMethod(this, &Tolvane::_subKeepOnScreenAfterRestore, Qt::QueuedConnection);
    QWidget::resizeEvent(event);
}

void Tolvane::slot_saveAppSize()
{
    m_sizeTimer->stop();
    if (isMaximized())
        yvSVC_setAppSize(-1, -1);
    else
        yvSVC_setAppSize(width(), height());
    yvSVC_writeConfig();
}

void Tolvane::slot_updateInterfaceZoom(int percent)
{
    m_zoom = float(percent / 100.0);
    _subUpdateMinimumSize();
    emit signal_updateEvent(3, m_zoom);
}

void Tolvane::slot_updateChilrenEvent(int event)
{
    if (event != 2)
        return;
    _subUpdateMinimumSize();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const char *name = widget->metaObject()->className();
        if (qstrcmp(name, "QComboBoxPrivateContainer") == 0 || qstrcmp(name, "Tolvane") == 0)
            continue;
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(widget, &change);
    }
}

void Tolvane::slot_ScrolltoTop()
{
    m_scrollArea->ensureVisible(0, 0, 50, 50);
}

bool Tolvane::focusNextPrevChild(bool next)
{
    // Qt's chain is the order of construction: a page, a tab or a recent
    // product made later would come after the bottom bar. The scroll area
    // the focus moved within scrolls the new stop into sight on return.
    QWidget *from = QApplication::focusWidget();
    if (!from || from->window() != this)
        from = focusWidget();
    QWidget *to = focusorder::nextStop(this, from, next);
    if (!to)
        return QWidget::focusNextPrevChild(next);
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void Tolvane::closeEvent(QCloseEvent *event)
{
    bool yes = false;
    if (m_closeAnswer) {
        yes = m_closeAnswer();
    } else {
        QMessageBox box(this);
        box.setWindowTitle(yvSVC_translate(QStringLiteral("Confirm Close")));
        box.setText(yvSVC_translate(QStringLiteral("Are you sure you want to close the window?")));
        QPushButton *yesButton = box.addButton(yvSVC_translate(QStringLiteral("Yes")), QMessageBox::YesRole);
        box.addButton(yvSVC_translate(QStringLiteral("No")), QMessageBox::NoRole);
        box.exec();
        yes = box.clickedButton() == yesButton;
    }
    if (yes)
        QWidget::closeEvent(event);
    else
        event->ignore();
}

void Tolvane::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // Leaving the maximised or full-screen state gives the window back
        // the normal geometry it had, while its minimum may have grown
        // meanwhile (a zoom, a language): the restored frame may reach past
        // the screen's edge.
        const Qt::WindowStates placed = Qt::WindowMaximized | Qt::WindowFullScreen;
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        if ((before & placed) && !(windowState() & (placed | Qt::WindowMinimized))) {
            m_restorePending = true;
            m_stateGeometry = geometry();
            QMetaObject::invokeMethod(this, &Tolvane::_subKeepOnScreenAfterRestore, Qt::QueuedConnection);
        }
    }
    QWidget::changeEvent(event);
}

void Tolvane::paintEvent(QPaintEvent *event)
{
    if (!m_painted) {
        m_painted = true;
        YV_LOG(4, "main window painted");
        startuptrace::mark("main window painted");
    }
    QWidget::paintEvent(event);
}

/*
 * Builds a bar of one logo and four buttons and keeps the buttons in one of two arrangements, a
 * row or a column opened by a further button. The constructor sets up the row; from then on
 * refreshMenuLayout compares the width needed with the width seen and moves the same button
 * objects between the two layouts. It runs directly on the bar's own resize and on a DPI, zoom or
 * language change, and through a queued call when an ancestor is resized or reparented. m_dpi and
 * m_zoom feed the fonts, sizes and tooltips here and are sent on to popups, which are held in
 * guarded pointers so that a second click opens no duplicate.
 */
#include "navigation/yvwidget_menu.h"

#include "core/logger.h"
#include "core/onscreen.h"
#include "core/translations.h"
#include "controls/scaling.h"
#include "navigation/menuresources.h"
#include "navigation/yvmenu_about.h"
#include "navigation/yvmenu_setting.h"
#include "navigation/yvmenu_tools.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>

namespace {
const char *const kFamily = "Microsoft YaHei";

// Deletes the spacer items and leaves the widgets in the layout. takeAt passes ownership to the
// caller, hence the delete; m_clipSpacer points at one of the row's spacers, so it must be set to
// null after a call on m_row.
void removeSpacers(QBoxLayout *layout)
{
    // Backwards, because takeAt moves the later items down by one: counting up would skip the item
    // after each one removed.
    for (int i = layout->count() - 1; i >= 0; --i) {
        if (layout->itemAt(i)->spacerItem())
            delete layout->takeAt(i);
    }
}
} // namespace

// Ends in the wide arrangement, matching the initial m_narrow. The buttons must exist before
// retranslateMenu, and m_row before _subFillRow, as both use them unchecked.
yvWidget_Menu::yvWidget_Menu(QWidget *parent) : QWidget(parent)
{
    initMenuResources();
    setObjectName(QStringLiteral("yvWidget_Menu"));
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, Qt::white);
    setPalette(pal);
    // A plain child widget does not paint its palette's Window colour by itself; without this the
    // white set above would not show.
    setAutoFillBackground(true);
    yvSVC_getConfig(m_config);

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("logoLabel"));
    m_logo->setFixedSize(300, 100);
    m_logo->setPixmap(QPixmap(m_config.logo));
    m_logo->setAlignment(Qt::AlignCenter);

    QFont font(QString::fromLatin1(kFamily));
    font.setPointSize(int(20 * m_zoom));
    const QString buttonStyle =
        QStringLiteral("QPushButton{border: none; font-family: \"%1\";color: #5A5B5E;font-weight: bold;"
                       "outline: none;}QToolTip{font-size: 14px;}")
            .arg(QLatin1String(kFamily));
    auto makeButton = [&](const char *name) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setStyleSheet(buttonStyle);
        button->setFont(font);
        // The size at zoom 1, kept apart from the font, whose point size already has the zoom in
        // it.
        button->setProperty("fontSize", 20);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    m_home = makeButton("homeButton");
    m_about = makeButton("aboutButton");
    m_settings = makeButton("settingButton");
    m_tools = makeButton("toolsButton");
    // m_more is still null here, which retranslateMenu allows for.
    retranslateMenu();
    connect(m_home, &QPushButton::clicked, this, &yvWidget_Menu::slot_homePageSignal);
    connect(m_about, &QPushButton::clicked, this, &yvWidget_Menu::slot_helpSignal);
    connect(m_settings, &QPushButton::clicked, this, &yvWidget_Menu::slot_setPageSignal);
    connect(m_tools, &QPushButton::clicked, this, &yvWidget_Menu::slot_toolSignal);

    m_more = new QPushButton(this);
    m_more->setObjectName(QStringLiteral("moreButton"));
    m_more->setFont(font);
    m_more->setProperty("fontSize", 20);
    m_more->setStyleSheet(QStringLiteral("QPushButton{border: 1px solid #808080; font-family: \"%1\";color: #5A5B5E;"
                                         "font-weight: bold;border-radius: 4px;outline: none;}")
                              .arg(QLatin1String(kFamily)));
    m_more->setCursor(Qt::PointingHandCursor);
    // A child that was not hidden explicitly would appear together with the bar; this one may show
    // only in the narrow arrangement.
    m_more->hide();
    connect(m_more, &QPushButton::clicked, this, &yvWidget_Menu::slot_moreButtonClick);
    // Called again now that m_more exists, to give it its accessible name.
    retranslateMenu();

    m_row = new QHBoxLayout;
    m_row->setSpacing(0);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->addWidget(m_logo);
    _subFillRow();
    m_column = new QVBoxLayout;
    m_column->setSpacing(0);
    m_column->setContentsMargins(0, 0, 0, 0);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_row);
    outer->addLayout(m_column);

    QScreen *screen = parent ? parent->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // A screen 2160 high takes 200, one of exactly 2000 keeps 100. The choice is made once: moving
    // the bar to another screen later does not change it.
    if (screen && screen->size().height() > 2000) {
        m_baseHeight = 200;
        YV_LOG(3, "yvWidget_Menu Detect high screen resolution, using a height of 200!");
    }
    setMinimumHeight(m_baseHeight);
    // The parent was set by the base constructor, before this class's event() could react to it,
    // so the first watch is started by hand.
    _subWatchAncestors();
}

yvMenu_About *yvWidget_Menu::aboutPopup() const
{
    return m_aboutPopup;
}

yvMenu_Setting *yvWidget_Menu::settingPopup() const
{
    return m_settingPopup;
}

yvMenu_Tools *yvWidget_Menu::toolsPopup() const
{
    return m_toolsPopup;
}

// Appends equal stretches before, between and after the buttons, then the clip spacer. The row
// must hold just the logo at this point, as everything goes in behind it.
void yvWidget_Menu::_subFillRow()
{
    m_row->addStretch(1);
    for (QPushButton *button : {m_home, m_about, m_settings, m_tools}) {
        m_row->addWidget(button);
        m_row->addStretch(1);
    }
    _subAddClipSpacer();
}

void yvWidget_Menu::_subAddClipSpacer()
{
    // With a bar 1200 wide of which 900 is seen, the spacer takes 300. The row owns the item;
    // m_clipSpacer only borrows it so that its size can be changed later.
    m_clipSpacer = new QSpacerItem(qMax(0, width() - visibleWidth()), 0, QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_row->addSpacerItem(m_clipSpacer);
}

QSize yvWidget_Menu::minimumSizeHint() const
{
    // The bar makes room for itself by moving the buttons under the more
    // button, so it asks only for the narrow arrangement's row: the logo,
    // the more button and the 40 pixels after it. Asking for the wide row
    // would keep the window from narrowing enough to let the bar go narrow.
    QSize size = QWidget::minimumSizeHint();
    // Takes the more button's size hint rather than its width, since the button is hidden and not
    // laid out while the bar is wide. The height remains the base class's.
    size.setWidth(m_logo->width() + m_more->sizeHint().width() + 40);
    return size;
}

// Carries the span [left, right) up the parent chain, cutting it at each parent's edges. For a bar
// 1200 wide in content scrolled to x = -100 inside a 900 wide viewport, the span becomes [-100,
// 1100) and is cut to [0, 900), giving 900. Without a parent it is the full width.
int yvWidget_Menu::visibleWidth() const
{
    // The bar's span, clipped horizontally by each ancestor up to the window.
    int left = 0;
    int right = width();
    const QWidget *child = this;
    // Stops once the child is a window, because a window's x() is a screen position and not an
    // offset in its parent.
    for (const QWidget *parent = parentWidget(); parent && !child->isWindow(); parent = parent->parentWidget()) {
        left += child->x();
        right += child->x();
        left = qMax(left, 0);
        right = qMin(right, parent->width());
        // Back into the parent's parent's coordinates on the next step.
        child = parent;
    }
    // A bar lying wholly outside an ancestor ends with right below left and counts as 0.
    return qMax(0, right - left);
}

// Rebuilds the watch list from the present parent chain. The old filters go first, so that former
// ancestors no longer trigger a layout; an ancestor destroyed meanwhile reads as null and is
// passed over. The window itself is included, since visibleWidth clips against it too.
void yvWidget_Menu::_subWatchAncestors()
{
    for (const QPointer<QWidget> &watched : m_watched)
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget()) {
        parent->installEventFilter(this);
        m_watched.append(parent);
        if (parent->isWindow())
            break;
    }
}

// Merges a burst of events into one pass: the first queues the call, and those arriving before it
// runs return early. With the bar as the context object, the call is dropped if the bar is
// destroyed first.
void yvWidget_Menu::_subScheduleLayout()
{
    // After the ancestors' layouts have settled the new sizes.
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so that a resize set off by the new layout can queue
            // another pass.
            m_layoutPending = false;
            // The chain is renewed before refreshMenuLayout measures; one rebuild covers all the
            // ancestor moves since the pass was queued.
            if (m_rewatch) {
                m_rewatch = false;
                _subWatchAncestors();
            }
            refreshMenuLayout();
        },
        Qt::QueuedConnection);
}

// Only observes: the base implementation returns false, so the ancestor still handles its event.
bool yvWidget_Menu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this && (event->type() == QEvent::Resize || event->type() == QEvent::ParentChange)) {
        // An ancestor moved to another parent (the main window's content
        // goes into its scroll area): the chain to watch has changed.
        if (event->type() == QEvent::ParentChange)
            m_rewatch = true;
        _subScheduleLayout();
    }
    return QWidget::eventFilter(watched, event);
}

bool yvWidget_Menu::event(QEvent *event)
{
    // Qt sends this after the parent has changed, so the new chain can be walked at once; only the
    // measuring waits for the queued pass.
    if (event->type() == QEvent::ParentChange) {
        _subWatchAncestors();
        _subScheduleLayout();
    }
    return QWidget::event(event);
}

// New texts can change the widest button, so a caller outside the constructor has to run
// refreshMenuLayout afterwards, as changeEvent does.
void yvWidget_Menu::retranslateMenu()
{
    m_home->setText(yvSVC_translate(QStringLiteral("Home")));
    m_about->setText(yvSVC_translate(QStringLiteral("About")));
    m_settings->setText(yvSVC_translate(QStringLiteral("Settings")));
    m_tools->setText(yvSVC_translate(QStringLiteral("Tools")));
    // The more button shows only an icon: named for assistive tools.
    if (m_more)
        m_more->setAccessibleName(yvSVC_translate(QStringLiteral("More")));
    _subSetToolTips();
}

// Each tooltip depends on both the language and the zoom, so this runs again after a change of
// either.
void yvWidget_Menu::_subSetToolTips()
{
    controlscale::setToolTipText(m_home, yvSVC_translate(QStringLiteral("Go to homepage")), m_zoom);
    controlscale::setToolTipText(m_about, yvSVC_translate(QStringLiteral("About")), m_zoom);
    controlscale::setToolTipText(m_settings, yvSVC_translate(QStringLiteral("Software configuration")), m_zoom);
    controlscale::setToolTipText(m_tools, yvSVC_translate(QStringLiteral("Debug Tools")), m_zoom);
}

void yvWidget_Menu::refreshMenuFont()
{
    // The popups are the bar's children, so their buttons follow too.
    for (QPushButton *button : findChildren<QPushButton *>())
        controlscale::applyZoom(button, m_zoom);
    _subSetToolTips();
}

// The four buttons share one width, taken from the longest text in its current font. After a zoom
// change the fonts must therefore be updated first.
int yvWidget_Menu::_subWidestText() const
{
    int w = 0;
    for (QPushButton *button : {m_home, m_about, m_settings, m_tools})
        w = qMax(w, QFontMetrics(button->font()).horizontalAdvance(button->text()));
    return w;
}

// The 40 is the same padding refreshMenuLayout puts into the buttons' minimum width. With the 300
// wide logo and a widest text of 80 this gives 300 + 4 * 120 = 780, so 780 visible pixels mean
// narrow and 781 wide.
int yvWidget_Menu::neededWidth() const
{
    return m_logo->width() + 4 * (_subWidestText() + 40);
}

// Can be called at any time after construction: sizes are refreshed on each call, while widgets
// move only when the threshold has been crossed since the last call.
void yvWidget_Menu::refreshMenuLayout()
{
    const int w = _subWidestText();
    const int h = QFontMetrics(m_settings->font()).height();
    for (QPushButton *button : {m_home, m_about, m_settings, m_tools})
        button->setMinimumSize(w + 40, h + 20);
    m_more->setIcon(resourceIcon(QStringLiteral(":/more")));
    // At 144 DPI and zoom 1 the icon is 45 pixels square.
    const int s = int(m_dpi / 96 * m_zoom * 30);
    m_more->setIconSize(QSize(s, s));

    const int needed = neededWidth();
    const int seen = visibleWidth();
    // The needed width comes from the logo and the texts, not from the current arrangement, so
    // switching does not alter the value that caused the switch. The m_narrow test keeps a
    // repeated call from adding the items twice.
    if (needed >= seen && !m_narrow) {
        removeSpacers(m_row);
        // removeSpacers has just deleted the item this pointed to; _subAddClipSpacer sets a new
        // one below.
        m_clipSpacer = nullptr;
        for (QPushButton *button : {m_home, m_about, m_settings, m_tools}) {
            // Hidden so that the column starts closed, in step with m_expanded being false.
            button->hide();
            m_row->removeWidget(button);
        }
        // The row becomes logo, stretch, more button, 40 pixels and clip spacer, the parts
        // minimumSizeHint counts with both stretchable items at zero.
        m_row->addStretch(1);
        m_row->addWidget(m_more);
        m_more->show();
        m_row->addSpacing(40);
        _subAddClipSpacer();
        for (QPushButton *button : {m_home, m_about, m_settings, m_tools})
            m_column->addWidget(button, 0, Qt::AlignHCenter);
        m_narrow = true;
        m_expanded = false;
    } else if (needed < seen && m_narrow) {
        removeSpacers(m_column);
        for (QPushButton *button : {m_home, m_about, m_settings, m_tools})
            m_column->removeWidget(button);
        // With the spacers and then the more button gone, only the logo is left for _subFillRow to
        // append to.
        removeSpacers(m_row);
        m_clipSpacer = nullptr;
        m_row->removeWidget(m_more);
        m_more->hide();
        _subFillRow();
        for (QPushButton *button : {m_home, m_about, m_settings, m_tools})
            button->show();
        m_narrow = false;
    }
    const int clipped = qMax(0, width() - seen);
    // A spacer built in a branch above already has this width; the test matters when the clipping
    // changes without a switch, and it avoids needless relayouts.
    if (m_clipSpacer && m_clipSpacer->sizeHint().width() != clipped) {
        m_clipSpacer->changeSize(clipped, 0, QSizePolicy::Preferred, QSizePolicy::Minimum);
        // changeSize alone does not make the layout recompute; it has to be invalidated.
        m_row->invalidate();
    }
    // The opened column is centred on what is seen of the bar, as the row
    // keeps its buttons there.
    if (m_column->contentsMargins().right() != clipped)
        m_column->setContentsMargins(0, 0, clipped, 0);
    // With a base of 100 this is 120 at 96 DPI and zoom 1, and 130 at 144 DPI.
    setMinimumHeight(int(m_dpi / 96 * m_zoom * 20 + m_baseHeight));
}

// Returns a complete sheet because setStyleSheet replaces the previous one; between open and
// closed only the border differs.
QString yvWidget_Menu::_subMoreStyle(bool expanded) const
{
    return QStringLiteral("QPushButton{border: %1; font-family: \"%2\";color: #5A5B5E;font-weight: bold;"
                          "border-radius: 4px;}")
        .arg(expanded ? QStringLiteral("2px solid #4A90E2") : QStringLiteral("1px solid #808080"),
             QLatin1String(kFamily));
}

// Toggles the column. The branches read the old state, and m_expanded flips only at the end.
void yvWidget_Menu::slot_moreButtonClick()
{
    if (m_expanded) {
        m_more->setStyleSheet(_subMoreStyle(false));
        setMinimumHeight(m_baseHeight);
        YV_LOG(4, "%d", height());
        for (QPushButton *button : {m_home, m_about, m_settings, m_tools})
            button->hide();
    } else {
        m_more->setStyleSheet(_subMoreStyle(true));
        // With a base of 100 and a home button 40 high, the minimum becomes 220.
        setMinimumHeight(3 * m_home->height() + m_baseHeight);
        YV_LOG(4, "%d", height());
        for (QPushButton *button : {m_home, m_about, m_settings, m_tools})
            button->show();
    }
    m_expanded = !m_expanded;
}

void yvWidget_Menu::slot_homePageSignal()
{
    emit signal_triggerHomePage();
}

// The popup is connected before the values are emitted, otherwise it would miss them. They travel
// over the shared broadcast signal, so popups already open receive them again; a settings popup
// gets its DPI this way when another popup is opened.
void yvWidget_Menu::_subShowPopup(yvMenu_Popup *popup, bool sendDpi)
{
    // Centred on the window the bar is in: the main window, or the bar
    // itself when it stands alone.
    onscreen::placeCentred(popup, window()->geometry());
    connect(this, &yvWidget_Menu::signal_updateEvent, popup, &yvMenu_Popup::slot_updateEvent);
    connect(popup, &yvMenu_Popup::signal_closeEvent, this, &yvWidget_Menu::slot_closeEvent);
    popup->show();
    emit signal_updateEvent(3, m_zoom);
    if (sendDpi)
        emit signal_updateEvent(1, m_dpi);
}

// A click while the popup is open does nothing. The pointer becomes null through slot_closeEvent
// or when the popup is destroyed, and the next click then creates a new one.
void yvWidget_Menu::slot_helpSignal()
{
    if (m_aboutPopup)
        return;
    m_aboutPopup = new yvMenu_About(this);
    _subShowPopup(m_aboutPopup, true);
}

void yvWidget_Menu::slot_setPageSignal()
{
    if (m_settingPopup)
        return;
    m_settingPopup = new yvMenu_Setting(this);
    // Connected before the popup is shown, so that nothing it signals from then on is lost.
    connect(m_settingPopup, &yvMenu_Setting::signal_updateChilrenEvent, this,
            &yvWidget_Menu::slot_updateChilrenEvent);
    connect(m_settingPopup, &yvMenu_Setting::signal_updateInterfaceZoom, this,
            &yvWidget_Menu::slot_updateInterfaceZoom);
    // Only the zoom: the popup keeps a DPI of 96 until the next DPI broadcast.
    _subShowPopup(m_settingPopup, false);
}

void yvWidget_Menu::slot_toolSignal()
{
    if (m_toolsPopup)
        return;
    m_toolsPopup = new yvMenu_Tools(this);
    _subShowPopup(m_toolsPopup, true);
}

void yvWidget_Menu::slot_updateChilrenEvent(int event)
{
    // Event 2 alone is passed upwards; other numbers stop here.
    if (event == 2)
        emit signal_updateChilrenEvent(event);
}

// Uses sender() to tell which popup closed, so it has to be invoked by a signal. It only forgets
// the popup, which makes the next click open a new one; it does not delete it.
void yvWidget_Menu::slot_closeEvent()
{
    QObject *from = sender();
    if (from == m_aboutPopup)
        m_aboutPopup = nullptr;
    else if (from == m_settingPopup)
        m_settingPopup = nullptr;
    else if (from == m_toolsPopup)
        m_toolsPopup = nullptr;
}

// Event 1 carries the DPI and 3 the zoom; other events are just forwarded. The value is stored
// first, then the fonts are updated and then the layout, which measures the texts in those fonts.
// The popups hear of it last.
void yvWidget_Menu::slot_updateEvent(int event, float value)
{
    if (event == 1 || event == 3) {
        if (event == 1)
            m_dpi = value;
        else
            m_zoom = value;
        refreshMenuFont();
        refreshMenuLayout();
    }
    emit signal_updateEvent(event, value);
}

// Only passes the request upwards: the bar's own zoom changes when event 3 comes back through
// slot_updateEvent.
void yvWidget_Menu::slot_updateInterfaceZoom(int percent)
{
    emit signal_updateInterfaceZoom(percent);
}

void yvWidget_Menu::resizeEvent(QResizeEvent *event)
{
    // Skips events that repeat the last size. The size is stored before the layout runs, so a
    // nested event of the same size does not start it again.
    if (size() != m_lastSize) {
        m_lastSize = size();
        refreshMenuLayout();
    }
    QWidget::resizeEvent(event);
}

void yvWidget_Menu::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Texts first, since the layout is measured from them.
        retranslateMenu();
        refreshMenuLayout();
    }
    QWidget::changeEvent(event);
}

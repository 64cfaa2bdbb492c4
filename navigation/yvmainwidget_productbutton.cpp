#include "navigation/yvmainwidget_productbutton.h"

#include "controls/accessible_controls.h"
#include "controls/fitted_text.h"
#include "controls/scaling.h"
#include "core/model/catalogue.h"
#include "core/translations.h"
#include "device/monitor_types.h"
#include "navigation/menuresources.h"
#include "navigation/page_area_rules.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const char *const kFamily = "Microsoft YaHei";
const int kCaptionFontSize = 16;
const char *const kNormalStyle = "QPushButton {    background-color: #E3E7EE;    border-radius: 10px;    "
                                 "font-weight: normal;    outline: none;}";
const char *const kSelectedStyle = "QPushButton {    background-color: #E3E7EE;    border-radius: 10px;    "
                                   "font-weight: bold;    outline: none;}";
const char *const kCloseStyle = "QToolButton {    background-color: #E3E7EE;    border-radius: %1px;    border: none;}";
const char *const kFrameStyle = "QWidget {    background-color: #E3E7EE;    border-radius: %1px;}";

// The font a caption is measured with: the selected tab's is bold, and a
// tab measured in the regular weight would cut its caption once selected.
QFont captionFont(QFont font)
{
    font.setBold(true);
    return font;
}
} // namespace

yvMainWidget_ProductButton::yvMainWidget_ProductButton(QWidget *parent) : QWidget(parent)
{
    initNavigationResources();
    setObjectName(QStringLiteral("yvMainWidget_ProductButton"));
    setFixedHeight(1);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setAlignment(Qt::AlignLeft);
    // The bar's width comes from the page area; the tabs wrap into it rather
    // than widening it.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    // Nor does a long caption: the bar takes the width the page area has
    // and asks for none, and a caption longer than that is cut.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_grid = new QGridLayout;
    m_layout->addLayout(m_grid);
}

yvMainWidget_ProductButton::~yvMainWidget_ProductButton()
{
    // The widgets go with the bar as its children.
    qDeleteAll(m_tabs);
}

QString yvMainWidget_ProductButton::portTypeText(u32_t portType, const QString &port)
{
    switch (portType) {
    case 1:
        return QStringLiteral("HIDDEV");
    case 2:
        return port;
    case 3:
        return QStringLiteral("HIDPOS");
    case kHistroyOfflinePortType:
        return yvSVC_translate(QStringLiteral("OFFLINE"));
    default:
        return yvSVC_translate(QStringLiteral("UNKNOW"));
    }
}

QString yvMainWidget_ProductButton::tabText(const QString &name, u32_t portType, const QString &port)
{
    return name + QLatin1Char('[') + portTypeText(portType, port) + QLatin1Char(']');
}

QString yvMainWidget_ProductButton::unitText(u32_t portType, const QString &port, const QString &serial)
{
    // A USB serial string is at most 126 characters; a history file may
    // hold anything.
    constexpr int kUnitTextMax = 128;
    if (yvSVC_hasSerialNumber(serial))
        return yvSVC_translate(QStringLiteral("Serial number: %1")).arg(serial.left(kUnitTextMax));
    if ((portType == 1 || portType == 3) && !port.isEmpty())
        return yvSVC_translate(QStringLiteral("Port: %1")).arg(port.left(kUnitTextMax));
    return QString();
}

void yvMainWidget_ProductButton::setUnit(const QString &id, const QString &serial)
{
    for (_sProductPageButtonInfo *tab : m_tabs) {
        if (tab->id == id) {
            tab->serial = serial;
            _subNameCloseButton(tab);
            return;
        }
    }
}

QString yvMainWidget_ProductButton::offlineTabId(const QString &name) const
{
    for (const _sProductPageButtonInfo *tab : m_tabs)
        if (tab->portType == pagearea::kOfflinePortType && tab->name == name)
            return tab->id;
    return QString();
}

QString yvMainWidget_ProductButton::activeId() const
{
    for (const _sProductPageButtonInfo *tab : m_tabs)
        if (tab->active)
            return tab->id;
    return QString();
}

void yvMainWidget_ProductButton::slot_OpenProductPage(QString id, QString name, u32_t portTyp, QString port)
{
    addProductPageButton(id, name, portTyp, port);
}

void yvMainWidget_ProductButton::addProductPageButton(const QString &id, const QString &name, u32_t portTyp,
                                                      const QString &port)
{
    for (_sProductPageButtonInfo *tab : m_tabs) {
        if (tab->id == id ||
            (portTyp == pagearea::kOfflinePortType && tab->portType == pagearea::kOfflinePortType &&
             tab->name == name)) {
            emit tab->button->clicked(false);
            return;
        }
    }
    auto *tab = new _sProductPageButtonInfo;
    tab->id = id;
    tab->name = name;
    tab->portType = portTyp;
    tab->openedPortType = portTyp;
    tab->port = port;

    tab->button = new QPushButton;
    _subShowCaption(tab, _subCaption(tab));
    tab->button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont font = tab->button->font();
    font.setFamily(QString::fromLatin1(kFamily));
    font.setPointSize(controlscale::scaledPointSize(kCaptionFontSize, m_zoom));
    tab->button->setFont(font);
    tab->button->setProperty(controlscale::kFontSizeProperty, kCaptionFontSize);
    tab->button->setStyleSheet(QString::fromLatin1(kNormalStyle));
    const QFontMetrics fm(captionFont(font), this);
    const int captionWidth = fm.horizontalAdvance(_subCaption(tab)) + 20;
    const int h = fm.height() + 20;
    tab->button->setFixedSize(captionWidth, h);
    tab->button->setCursor(Qt::PointingHandCursor);
    // Bold alone does not tell assistive tools which tab is open.
    controlaccess::makePageTab(tab->button);
    connect(tab->button, &QPushButton::clicked, this, &yvMainWidget_ProductButton::slot_productPageButtonShow);

    tab->closeButton = new QToolButton;
    tab->closeButton->setFixedSize(h - 10, h - 10);
    tab->closeButton->setStyleSheet(QString::fromLatin1(kCloseStyle).arg((h + 2) / 3));
    tab->closeButton->setCursor(Qt::PointingHandCursor);
    _subNameCloseButton(tab);
    tab->closeButton->setIcon(QIcon(QStringLiteral(":/close")));
    tab->closeButton->setIconSize(QSize(h, h));
    connect(tab->closeButton, &QToolButton::clicked, this, &yvMainWidget_ProductButton::slot_productPageButtonClose);

    tab->container = new QWidget;
    tab->container->setStyleSheet(QString::fromLatin1(kFrameStyle).arg((h + 5) / 6));
    tab->layout = new QHBoxLayout(tab->container);
    tab->layout->setSpacing(0);
    tab->layout->setContentsMargins(0, 0, 0, 0);
    tab->layout->addWidget(tab->button);
    tab->layout->addWidget(tab->closeButton);
    tab->container->setMaximumWidth(captionWidth + tab->closeButton->width());
    tab->container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_tabs.append(tab);
    refreshProductButtonLayout();
    emit tab->button->clicked(false);
    _subRefreshFonts();
    refreshProductButtonLayout();
}

void yvMainWidget_ProductButton::slot_productPageButtonShow()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    // The page area answers the signal at once; the tab list stays as it is
    // meanwhile (nothing it reaches closes a tab).
    for (_sProductPageButtonInfo *tab : m_tabs) {
        tab->active = button && tab->button == button;
        if (tab->active)
            emit signal_showProductPage(tab->id);
        _subShowSelected(tab);
    }
}

void yvMainWidget_ProductButton::slot_productPageButtonClose()
{
    auto *button = qobject_cast<QToolButton *>(sender());
    for (int i = 0; button && i < m_tabs.size(); ++i) {
        if (m_tabs[i]->closeButton != button)
            continue;
        emit signal_closeProductPage(m_tabs[i]->id);
        // The page area's answer may have changed the list: find it again.
        const int at = m_tabs.indexOf(m_tabs.value(i));
        _sProductPageButtonInfo *tab = m_tabs.value(at);
        if (tab && tab->closeButton == button) {
            m_grid->removeWidget(tab->container);
            m_tabs.removeAt(at);
            // The sender is one of the frame's buttons: delete after it
            // has returned from its click.
            tab->container->hide();
            tab->container->deleteLater();
            delete tab;
        }
        break;
    }
    refreshProductButtonLayout();
}

void yvMainWidget_ProductButton::slot_deviceOffline(QString id)
{
    for (_sProductPageButtonInfo *tab : m_tabs) {
        if (tab->id != id)
            continue;
        tab->portType = pagearea::kOfflinePortType;
        _subShowCaption(tab, _subCaption(tab));
        _subNameCloseButton(tab);
        if (tab->active)
            emit signal_showMainPage();
        break;
    }
    refreshProductButtonLayout();
}

void yvMainWidget_ProductButton::slot_switchHomePage()
{
    for (_sProductPageButtonInfo *tab : m_tabs) {
        if (tab->active) {
            tab->active = false;
            _subShowSelected(tab);
            break;
        }
    }
}

void yvMainWidget_ProductButton::slot_updateEvent(int event, float value)
{
    if (event == controlscale::kEventDpi)
        m_dpi = value;
    else if (event == controlscale::kEventZoom)
        m_zoom = value;
    else
        return;
    _subRefreshFonts();
    refreshProductButtonLayout();
}

void yvMainWidget_ProductButton::_subRefreshFonts()
{
    for (_sProductPageButtonInfo *tab : m_tabs) {
        if (controlscale::applyZoom(tab->button, m_zoom))
            _subNameCloseButton(tab);
    }
}

QString yvMainWidget_ProductButton::_subCaption(const _sProductPageButtonInfo *tab) const
{
    return tabText(tab->name, tab->portType, tab->port);
}

void yvMainWidget_ProductButton::_subShowCaption(_sProductPageButtonInfo *tab, const QString &shown)
{
    // A product name is text: "Heron A&B" shows its "&" and gives the tab
    // no Alt shortcut.
    tab->button->setText(fittedtext::buttonText(shown));
}

void yvMainWidget_ProductButton::_subNameCloseButton(_sProductPageButtonInfo *tab)
{
    const QString close = yvSVC_translate(QStringLiteral("Close"));
    controlscale::setToolTipText(tab->closeButton, close, m_zoom);
    // The tip says "Close" beside its tab; a screen reader that lists the
    // buttons needs to hear which page each one closes (its whole caption,
    // also where the tab shows it cut), also of two units of one product
    // whose captions read alike.
    const QString caption = _subCaption(tab);
    tab->button->setAccessibleName(caption);
    tab->closeButton->setAccessibleName(yvSVC_translate(QStringLiteral("Close %1")).arg(caption));
    // Described by the unit behind the tab, else by what its tip says in
    // plain words (an empty description would be taken from the tip, with
    // the markup that sizes it).
    const QString unit = unitText(tab->openedPortType, tab->port, tab->serial);
    const bool tipped = !tab->button->toolTip().isEmpty();
    tab->button->setAccessibleDescription(unit.isEmpty() && tipped ? caption : unit);
    tab->closeButton->setAccessibleDescription(unit.isEmpty() ? close : unit);
}

void yvMainWidget_ProductButton::_subShowSelected(_sProductPageButtonInfo *tab)
{
    tab->button->setStyleSheet(QString::fromLatin1(tab->active ? kSelectedStyle : kNormalStyle));
    controlaccess::setPageTabSelected(tab->button, tab->active);
}

void yvMainWidget_ProductButton::refreshProductButtonLayout()
{
    if (m_tabs.isEmpty()) {
        setFixedHeight(1);
        return;
    }
    int widest = -1;
    int narrowest = 0;
    int tabHeight = 0;
    for (const _sProductPageButtonInfo *tab : m_tabs) {
        const QFontMetrics fm(captionFont(tab->button->font()), this);
        const QString caption = _subCaption(tab);
        const int w = fm.horizontalAdvance(caption) + 20;
        if (w > widest) {
            widest = w;
            tabHeight = fm.height() + 20;
        }
        narrowest = std::max(narrowest, fittedtext::narrowest(fm, caption) + 20);
    }
    const pagearea::TabGrid grid = pagearea::tabGrid(width(), widest, tabHeight, m_tabs.size(), narrowest);
    m_tabWidth = grid.tabWidth;
    m_columns = grid.columns;

    for (const _sProductPageButtonInfo *tab : m_tabs)
        m_grid->removeWidget(tab->container);
    m_layout->removeItem(m_grid);
    delete m_grid;
    m_grid = new QGridLayout;
    m_layout->setSpacing(pagearea::kTabSpacing);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(pagearea::kTabSpacing);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_layout->addLayout(m_grid);
    setFixedHeight(grid.height);

    const int h = tabHeight;
    for (int k = 0; k < m_tabs.size(); ++k) {
        _sProductPageButtonInfo *tab = m_tabs[k];
        tab->button->setFixedSize(grid.tabWidth - h, h);
        _subFitCaption(tab, grid.tabWidth - h - 20);
        tab->closeButton->setFixedSize(h - 10, h - 10);
        tab->closeButton->setIcon(QIcon(QStringLiteral(":/close")));
        tab->closeButton->setIconSize(QSize(h, h));
        tab->container->setFixedWidth(grid.tabWidth);
        m_grid->addWidget(tab->container, k / grid.columns, k % grid.columns);
        tab->container->show();
    }
}

void yvMainWidget_ProductButton::_subFitCaption(_sProductPageButtonInfo *tab, int room)
{
    // Measured in the selected tab's bold, so that a caption shown whole
    // stays whole when its tab is selected.
    const QString caption = _subCaption(tab);
    const QString shown =
        fittedtext::shown(QFontMetrics(captionFont(tab->button->font()), this), caption, room);
    _subShowCaption(tab, shown);
    // The tip takes markup: the caption goes into it as text (a product
    // name comes from the device).
    tab->button->setToolTip(shown == caption ? QString()
                                             : controlscale::zoomedToolTip(caption.toHtmlEscaped(), m_zoom));
    _subNameCloseButton(tab);
}

void yvMainWidget_ProductButton::resizeEvent(QResizeEvent *event)
{
    if (event->size() != m_lastSize) {
        m_lastSize = event->size();
        refreshProductButtonLayout();
    }
    QWidget::resizeEvent(event);
}

void yvMainWidget_ProductButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        for (_sProductPageButtonInfo *tab : m_tabs) {
            _subShowCaption(tab, _subCaption(tab));
            _subNameCloseButton(tab);
        }
        refreshProductButtonLayout();
    }
    QWidget::changeEvent(event);
}

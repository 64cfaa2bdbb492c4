#include "navigation/yvhomepagewidget_offlinedevice.h"

#include "controls/accessible_controls.h"
#include "controls/scaling.h"

#include "core/logger.h"
#include "core/model/analysis_json.h"
#include "core/translations.h"
#include "device/monitor_types.h"
#include "navigation/menuresources.h"
#include "navigation/yvmainwidget_productbutton.h"
#include "platform/clock.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>

namespace {

const char *const kSecondaryLabelStyle =
    "QLabel {    color: #939496;    font-family: \"%1\";    font-weight: bold;    border: none;}";
const char *const kItemButtonStyle = "QPushButton {    background-color: transparent;    border: none;    "
                                     "outline: none;}";
const char *const kItemPictureStyle = "QLabel {    border-radius: %1px;    border: 2px solid #5A5B5E;    "
                                      "background-color: white;}";
const char *const kTileStyle = "QPushButton {    border: none;    outline: none;}";

const char *const kTitle = "OFFLINE CONFIGURATION";
const char *const kSubtitle = "Choose the category for the device you want to configure.";

// Space the history needs per item beyond the widest text line.
constexpr int kHistroyTextMargin = 60;
// What the panel keeps beside an item: its left margin and 30 to its right.
constexpr int kHistroyPanelMargin = 80;
// What the panel keeps beside its titles' text.
constexpr int kTitleMargin = 70;

QString pictureStyle(int radius)
{
    return QString::fromLatin1(kItemPictureStyle).arg(radius);
}

QString dateText(uint32_t openTime)
{
    return QDateTime::fromSecsSinceEpoch(qint64(openTime), Qt::UTC).toString(QStringLiteral("yyyy/MM/dd"));
}

// What tells two units of one product apart where the three lines of their
// items read the same: a HID unit's serial number, which its entry is kept
// by; else, for a HID unit without one, the device path it was opened on,
// which its entry is kept by instead (a COM port shows on the port line
// already, an offline page has no unit).
QString unitText(const HistroyItem &entry)
{
    return yvMainWidget_ProductButton::unitText(entry.portType, entry.portName, entry.deviceID);
}

// The three lines of an item as they read whole, each with its label.
QVector<QPair<QLabel *, QString>> histroyLines(const _sHistroyButtonInfo *item)
{
    return {{item->nameLabel, item->nameLabel->fullText()},
            {item->portLabel, item->portLabel->text()},
            {item->dateLabel, item->dateLabel->text()}};
}

// The widest line of the items, whole, and the least room their lines need:
// a name cut to its first character, port and date whole (both short).
struct HistroyTextWidths
{
    int widest = 0;
    int least = 0;
};

HistroyTextWidths histroyTextWidths(const QVector<_sHistroyButtonInfo *> &items)
{
    HistroyTextWidths widths;
    for (const _sHistroyButtonInfo *item : items) {
        for (const auto &line : histroyLines(item)) {
            const QFontMetrics metrics(line.first->font());
            widths.widest = std::max(widths.widest, metrics.horizontalAdvance(line.second));
            widths.least = std::max(widths.least, line.first == item->nameLabel
                                                      ? fittedtext::narrowest(metrics, line.second)
                                                      : metrics.horizontalAdvance(line.second));
        }
    }
    return widths;
}

} // namespace

yvHomePageWidget_OfflineDevice::yvHomePageWidget_OfflineDevice(QWidget *parent)
    : QWidget(parent), m_model(yvSVC_analysisJson::instance())
{
    initNavigationResources();
    setObjectName(QStringLiteral("yvHomePageWidget_OfflineDevice"));

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_mainLayout->setContentsMargins(50, 0, 0, 0);
    m_mainLayout->setSpacing(30);
    m_mainLayout->addSpacing(30);

    m_histroyLayout = new QVBoxLayout;
    m_histroyLayout->setContentsMargins(0, 0, 0, 0);
    m_histroyLayout->setAlignment(Qt::AlignLeft);
    m_mainLayout->addLayout(m_histroyLayout);

    auto *titleLayout = new QVBoxLayout;
    titleLayout->setSpacing(2);
    m_title = new QLabel(this);
    m_subtitle = new QLabel(this);
    for (QLabel *label : {m_title, m_subtitle}) {
        label->setStyleSheet(yvhome::styled(yvhome::kMainLabelStyle));
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    m_title->setProperty("fontSize", 22);
    m_subtitle->setProperty("fontSize", 12);
    titleLayout->addWidget(m_title, 0, Qt::AlignLeft | Qt::AlignBottom);
    titleLayout->addWidget(m_subtitle, 0, Qt::AlignLeft | Qt::AlignTop);
    m_mainLayout->addLayout(titleLayout);

    m_categoryLayout = new QVBoxLayout;
    m_categoryLayout->setSpacing(30);
    m_categoryLayout->setContentsMargins(0, 0, 0, 0);
    m_categoryLayout->setAlignment(Qt::AlignLeft);
    m_mainLayout->addLayout(m_categoryLayout);
    m_mainLayout->addStretch(1);

    _subLoadHistroyList();
    _subCreateProductListWidget();
    _subSetTexts();
    _subSetFonts();

    m_relayoutTimer = new QTimer(this);
    m_relayoutTimer->setSingleShot(true);
    m_relayoutTimer->setInterval(20);
    connect(m_relayoutTimer, &QTimer::timeout, this, &yvHomePageWidget_OfflineDevice::slot_updateInterface);
    refreshOfflineLayout();
}

yvHomePageWidget_OfflineDevice::~yvHomePageWidget_OfflineDevice()
{
    // The widgets are children of the panel; only the records are ours.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    qDeleteAll(m_histroy);
    m_histroy.clear();
}

void yvHomePageWidget_OfflineDevice::_subCreateProductListWidget()
{
    QVector<ProductButtonInfo *> buttons;
    m_model->getProductButtons(buttons);
    int maxWidth = 0;
    for (const ProductButtonInfo *button : buttons) {
        auto *tile = new _sProductTitleInfo;
        tile->imagePath = button->buttonImage;
        tile->buttonName = button->buttonName;
        tile->isSpecial = button->isSpecial != 0;
        tile->productType = button->productType;
        tile->productName = button->productName;
        yvhome::buildTile(*tile, this, this, yvSVC_translate(button->buttonName), yvhome::kCaptionRestStyle,
                          kTileStyle);
        tile->tile->setObjectName(QStringLiteral("category:") + button->buttonName);
        const int width = tile->caption->fontMetrics().horizontalAdvance(tile->caption->text()) + 20;
        tile->tile->setFixedWidth(width);
        maxWidth = std::max(maxWidth, width);
        connect(tile->tile, &QPushButton::clicked, this, &yvHomePageWidget_OfflineDevice::slot_ProductTitleHandle);
        m_tiles.append(tile);
    }
    if (maxWidth == 0) {
        YV_LOG(1, "button maxWidth is zero!");
        return;
    }
    QVector<QWidget *> widgets;
    for (_sProductTitleInfo *tile : m_tiles) {
        tile->tile->setFixedWidth(maxWidth);
        widgets.append(tile->tile);
    }
    m_categoryColumns = yvhome::columnsFor(width() - 80, maxWidth + 20);
    m_categoryGrid = yvhome::rebuildGrid(m_categoryGrid, m_categoryLayout, widgets, m_categoryColumns);
}

void yvHomePageWidget_OfflineDevice::_subLoadHistroyList()
{
    QVector<HistroyItem *> entries;
    m_model->getHistroyList(entries);
    for (const HistroyItem *entry : entries)
        m_histroy.append(_subCreateHistroyItemWidget(*entry));
    refreshNewHistroyLayout();
}

_sHistroyButtonInfo *yvHomePageWidget_OfflineDevice::_subCreateHistroyItemWidget(const HistroyItem &entry)
{
    auto *item = new _sHistroyButtonInfo;
    item->entry = entry;
    item->stored = entry;

    item->button = new QPushButton(this);
    item->button->setFixedHeight(80);
    item->button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    item->button->setCursor(Qt::PointingHandCursor);
    item->button->setStyleSheet(QString::fromLatin1(kItemButtonStyle));
    connect(item->button, &QPushButton::clicked, this, &yvHomePageWidget_OfflineDevice::slot_openHistroyItem);

    item->image = new QLabel(item->button);
    item->image->setFixedSize(60, 60);
    item->image->setAlignment(Qt::AlignCenter);
    item->image->setStyleSheet(pictureStyle(30));

    item->nameLabel = new yvCommon_FittedLabel(item->button);
    item->nameLabel->setToolTipZoom(m_zoom);
    item->nameLabel->setProperty("fontSize", 14);
    item->nameLabel->setStyleSheet(yvhome::styled(yvhome::kMainLabelStyle));
    item->nameLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    item->portLabel = new QLabel(item->button);
    item->portLabel->setProperty("fontSize", 10);
    item->portLabel->setStyleSheet(yvhome::styled(kSecondaryLabelStyle));
    item->dateLabel = new QLabel(item->button);
    item->dateLabel->setProperty("fontSize", 10);
    item->dateLabel->setStyleSheet(yvhome::styled(kSecondaryLabelStyle));

    item->textLayout = new QVBoxLayout;
    item->textLayout->setSpacing(5);
    for (QLabel *label : {static_cast<QLabel *>(item->nameLabel), item->portLabel, item->dateLabel}) {
        yvhome::applyScaledFont(label, m_zoom);
        item->textLayout->addWidget(label);
    }

    item->rowLayout = new QHBoxLayout(item->button);
    item->rowLayout->setAlignment(Qt::AlignLeft);
    item->rowLayout->setContentsMargins(10, 10, 10, 10);
    item->rowLayout->setSpacing(10);
    item->rowLayout->addWidget(item->image);
    item->rowLayout->addLayout(item->textLayout);

    item->deleteButton = new QPushButton(item->button);
    item->deleteButton->setObjectName(QStringLiteral("histroyClose"));
    item->deleteButton->setStyleSheet(QString::fromLatin1(kItemButtonStyle));
    item->deleteButton->setCursor(Qt::PointingHandCursor);
    item->deleteButton->setIcon(QIcon(QStringLiteral(":/close_icon")));
    item->deleteButton->setIconSize(QSize(20, 20));
    item->deleteButton->setFixedSize(40, 40);
    item->deleteButton->hide();
    connect(item->deleteButton, &QPushButton::clicked, this,
            &yvHomePageWidget_OfflineDevice::slot_deleteHistroyItem);
    // The close button shows only under the pointer: the focused item also
    // goes with the Delete key, and assistive tools offer the same as an
    // action of the item.
    controlaccess::addButtonAction(
        item->button, QStringLiteral("Delete from history"),
        [] { return yvSVC_translate(QStringLiteral("Delete from history")); },
        [this, button = QPointer<QPushButton>(item->button)] { _subDeleteHistroyItem(button.data()); },
        QKeySequence(Qt::Key_Delete));

    _subFillHistroyItem(item);
    item->button->installEventFilter(this);
    return item;
}

void yvHomePageWidget_OfflineDevice::_subFillHistroyItem(_sHistroyButtonInfo *item)
{
    // A wireless set shows the picture of the wireless configuration.
    const QString key = item->entry.productType == 4 ? QStringLiteral("Wireless") : item->entry.productName;
    ProductConfigInfo config;
    m_model->findProductConfig(key, item->entry.platform, config);
    item->imagePath = config.productImage;
    // The history layout scales the picture to the item's size.
    item->image->setPixmap(QPixmap(item->imagePath).scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    item->nameLabel->setFullText(item->entry.productName);
    item->portLabel->setText(
        yvMainWidget_ProductButton::portTypeText(item->entry.portType, item->entry.portName));
    item->dateLabel->setText(dateText(item->entry.openTime));
    _subNameHistroyItem(item);
    // Until the history is laid out for the panel's width.
    for (const auto &line : histroyLines(item)) {
        const QFontMetrics metrics(line.first->font());
        line.first->setFixedSize(metrics.horizontalAdvance(line.second) + 20, metrics.height() + 10);
    }
}

void yvHomePageWidget_OfflineDevice::_subNameHistroyItem(_sHistroyButtonInfo *item)
{
    // Assistive tools read the item as one button: what its three lines
    // show, and, as the tip does on screen, what tells it from another unit
    // of the product. Its close button is only an icon.
    const QString unit = unitText(item->entry);
    item->button->setToolTip(unit.isEmpty() ? QString()
                                            : controlscale::zoomedToolTip(unit.toHtmlEscaped(), m_zoom));
    item->button->setAccessibleDescription(unit);
    item->button->setAccessibleName(item->nameLabel->fullText() + QStringLiteral(", ") +
                                    item->portLabel->text() + QStringLiteral(", ") + item->dateLabel->text());
    item->deleteButton->setAccessibleName(yvSVC_translate(QStringLiteral("Delete from history")));
}

void yvHomePageWidget_OfflineDevice::_subRemoveHistroyItem(int index)
{
    _sHistroyButtonInfo *item = m_histroy.takeAt(index);
    if (m_histroyGrid)
        m_histroyGrid->removeWidget(item->button);
    item->button->removeEventFilter(this);
    item->button->hide();
    item->button->deleteLater();
    delete item;
}

void yvHomePageWidget_OfflineDevice::_subPassFocusOn(int index)
{
    const _sHistroyButtonInfo *leaving = m_histroy.at(index);
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || (focus != leaving->button && focus != leaving->deleteButton))
        return;
    // The next recent product, else the one before, else the first
    // category; a hidden focus widget would hand the focus to whatever
    // Qt's chain holds next.
    QWidget *next = nullptr;
    if (index + 1 < m_histroy.size())
        next = m_histroy.at(index + 1)->button;
    else if (index > 0)
        next = m_histroy.at(index - 1)->button;
    else if (!m_tiles.isEmpty())
        next = m_tiles.first()->tile;
    if (next)
        next->setFocus(Qt::OtherFocusReason);
}

void yvHomePageWidget_OfflineDevice::_subStoreHistroy(const HistroyItem &entry)
{
    if (!m_model->addHistroyItem(entry))
        YV_LOG(2, "Failed to write the history file[%s]!",
               yvSVC_analysisJson::historyFilePath().toUtf8().constData());
}

void yvHomePageWidget_OfflineDevice::slot_ProductTitleHandle()
{
    const QObject *from = sender();
    for (const _sProductTitleInfo *tile : qAsConst(m_tiles)) {
        if (tile->tile != from)
            continue;
        if (tile->isSpecial) {
            const QString product = tile->productName;
            const u32_t type = u32_t(tile->productType);
            emit signal_productClick(product, yvhome::newBracedId(), type);
        } else {
            const QString name = tile->buttonName;
            emit signal_openProductSeries(name);
        }
        return;
    }
}

void yvHomePageWidget_OfflineDevice::slot_createHistroyItem(QString productName, QString portName,
                                                            u32_t productType, u32_t compisteType,
                                                            QString platform, u32_t portType, u32_t portPID,
                                                            u32_t portVID, QString deviceID)
{
    HistroyItem entry;
    entry.productName = productName;
    entry.portName = portName;
    entry.portType = portType;
    entry.portPID = portPID;
    entry.portVID = portVID;
    entry.platform = platform;
    entry.deviceID = deviceID;
    entry.productType = productType;
    entry.compoistType = compisteType;
    if (entry.platform.isEmpty()) {
        ProductConfigInfo unused;
        m_model->findProductConfig(productName, entry.platform, unused);
    }
    entry.openTime = uint32_t(platform::now().toSecsSinceEpoch());
    {
        std::lock_guard<std::mutex> lock(m_histroyLock);
        // The model's own rule, so that the panel shows what the file holds.
        QVector<const HistroyItem *> entries;
        for (const _sHistroyButtonInfo *shown : qAsConst(m_histroy))
            entries.append(&shown->entry);
        const QVector<int> found = yvSVC_histroyMatches(entries, entry);
        _sHistroyButtonInfo *item = nullptr;
        if (!found.isEmpty()) {
            for (int k = found.size() - 1; k > 0; --k)
                _subRemoveHistroyItem(found[k]);
            item = m_histroy.takeAt(found[0]);
            item->entry = entry;
            _subFillHistroyItem(item);
        } else {
            while (m_histroy.size() > yvSVC_analysisJson::kMaxHistoryEntries - 1)
                _subRemoveHistroyItem(m_histroy.size() - 1);
            item = _subCreateHistroyItemWidget(entry);
        }
        m_histroy.prepend(item);
        // The entry as the item holds it (a platform found for its picture
        // included), so the file and the panel agree.
        _subStoreHistroy(item->entry);
        item->stored = item->entry;
    }
    refreshNewHistroyLayout();
}

void yvHomePageWidget_OfflineDevice::slot_deleteHistroyItem()
{
    _subDeleteHistroyItem(sender());
}

void yvHomePageWidget_OfflineDevice::_subDeleteHistroyItem(const QObject *from)
{
    bool removed = false;
    {
        std::lock_guard<std::mutex> lock(m_histroyLock);
        for (int i = 0; i < m_histroy.size(); ++i) {
            if (!from || (m_histroy[i]->deleteButton != from && m_histroy[i]->button != from))
                continue;
            // Exactly the entry this item holds, never another unit's entry
            // that the rule for opened products would also find.
            m_model->deleteHistroyItem(m_histroy[i]->stored);
            _subPassFocusOn(i);
            _subRemoveHistroyItem(i);
            removed = true;
            break;
        }
    }
    if (removed)
        refreshNewHistroyLayout();
}

void yvHomePageWidget_OfflineDevice::slot_openHistroyItem()
{
    const QObject *from = sender();
    for (const _sHistroyButtonInfo *item : qAsConst(m_histroy)) {
        if (item->button != from)
            continue;
        const HistroyItem entry = item->entry;
        if (entry.portType == kHistroyOfflinePortType) {
            emit signal_productClick(entry.productName, yvhome::newBracedId(), entry.productType);
            return;
        }
        // The page area finds the detected device by product name and port
        // and completes the request with its id and port.
        _sProductPortAndConfigInfo info;
        info.productName = entry.productName;
        info.platform = entry.platform;
        info.deviceID = entry.deviceID;
        info.PID = entry.portPID;
        info.VID = entry.portVID;
        info.online = 1;
        info.productType = entry.productType;
        info.compoistType = entry.compoistType;
        emit signal_openHistroyProductPage(info, entry.portName);
        return;
    }
}

void yvHomePageWidget_OfflineDevice::slot_updateInterface()
{
    m_relayoutTimer->stop();
    refreshOfflineLayout();
}

void yvHomePageWidget_OfflineDevice::slot_updateEvent(int event, float value)
{
    if (event == 1) {
        m_dpi = value;
        refreshOfflineLayout();
    } else if (event == 3) {
        m_zoom = value;
        _subSetFonts();
        refreshOfflineLayout();
    }
}

void yvHomePageWidget_OfflineDevice::refreshNewHistroyLayout()
{
    if (m_histroy.isEmpty())
        return;
    std::unique_lock<std::mutex> lock(m_histroyLock, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    for (const _sHistroyButtonInfo *item : qAsConst(m_histroy))
        for (const auto &line : histroyLines(item))
            line.first->setFixedHeight(QFontMetrics(line.first->font()).height() + 10);
    // Every item has the same fonts: the same height.
    int textH = 0;
    for (const auto &line : histroyLines(m_histroy.first()))
        textH += line.first->height();
    const HistroyTextWidths widths = histroyTextWidths(m_histroy);
    if (widths.widest == 0) {
        lock.unlock();
        YV_LOG(1, "button maxWidth is zero!");
        return;
    }
    // The lines are as wide as the widest asks, as far as the panel's width
    // leaves room beside the picture; a longer name shows its start.
    const int side = std::max(1, textH - 20);
    m_histroyLeastWidth = side + widths.least + kHistroyTextMargin;
    const int text = std::min(
        widths.widest, std::max(widths.least, width() - kHistroyPanelMargin - side - kHistroyTextMargin));
    const int textW = text + kHistroyTextMargin;
    QVector<QWidget *> buttons;
    for (_sHistroyButtonInfo *item : qAsConst(m_histroy)) {
        for (const auto &line : histroyLines(item))
            line.first->setFixedWidth(text + 20);
        item->button->setFixedSize(textW + side, textH);
        item->deleteButton->move(item->button->width() - item->deleteButton->width(), 1);
        item->image->setFixedSize(side, side);
        item->image->setStyleSheet(pictureStyle(side / 2));
        const int picture = std::max(1, int(side / 1.3));
        item->image->setPixmap(QPixmap(item->imagePath).scaled(picture, picture, Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation));
        buttons.append(item->button);
    }
    const int cell = textW + 10 + m_histroy.first()->image->width();
    m_histroyColumns = yvhome::columnsFor(width() - 40, cell + 10);
    m_histroyGrid = yvhome::rebuildGrid(m_histroyGrid, m_histroyLayout, buttons, m_histroyColumns);
    // Items made after the panel was shown appear now, not a turn later.
    for (QWidget *button : qAsConst(buttons))
        button->show();
    const int n = std::min(m_histroyColumns, int(m_histroy.size()));
    const int spacing = (width() - 60 - n * (cell + 30)) / n;
    m_histroyGrid->setHorizontalSpacing(std::max(0, spacing));
}

void yvHomePageWidget_OfflineDevice::refreshProductListLayout()
{
    if (m_tiles.isEmpty())
        return;
    const int d = yvhome::categoryTileWidth(m_dpi, m_zoom);
    const int captionH = 2 * QFontMetrics(m_tiles.first()->caption->font()).height() + 10;
    const int tileH = d - 50;
    QVector<QWidget *> widgets;
    for (_sProductTitleInfo *tile : qAsConst(m_tiles)) {
        tile->caption->setText(
            wrapTextToWidth(yvSVC_translate(tile->buttonName), tile->caption->font(), d - 10));
        tile->caption->setFixedSize(d, captionH);
        tile->tile->setFixedSize(d, tileH);
        yvhome::scaleTilePicture(*tile, d, tileH - captionH);
        widgets.append(tile->tile);
    }
    const int columns = yvhome::columnsFor(width() - 80, d + 20);
    if (columns == m_categoryColumns && m_categoryGrid)
        return;
    m_categoryGrid = yvhome::rebuildGrid(m_categoryGrid, m_categoryLayout, widgets, columns);
    m_categoryColumns = columns;
}

void yvHomePageWidget_OfflineDevice::refreshOfflineLayout()
{
    const int available = width() - kTitleMargin;
    const QRect title = yvhome::wrappedTextRect(m_title, available);
    m_title->setFixedSize(title.width() + 10, title.height() + 40);
    const QRect subtitle = yvhome::wrappedTextRect(m_subtitle, available);
    m_subtitle->setFixedSize(subtitle.width() + 10, subtitle.height() + 10);
    refreshNewHistroyLayout();
    refreshProductListLayout();

    // The grids are rebuilt for the width the panel gets, so it asks only
    // for one column: a narrower window then gets fewer columns instead of
    // a panel that cannot shrink. A recent product's long name is cut to the
    // room rather than hold the panel wide.
    int column = m_tiles.isEmpty() ? 0 : yvhome::categoryTileWidth(m_dpi, m_zoom);
    if (!m_histroy.isEmpty())
        column = std::max(column, m_histroyLeastWidth);
    setMinimumWidth(kHistroyPanelMargin + column);
    // The home page shares its width out again when the titles need
    // another width (a zoom, a language), also where the minimum stays.
    const int titles = titlesWidth();
    if (titles != m_titlesWidth) {
        m_titlesWidth = titles;
        updateGeometry();
    }
}

int yvHomePageWidget_OfflineDevice::titlesWidth() const
{
    // The longest word of each (where its lines cannot break) beside the
    // margins.
    return kTitleMargin + std::max(yvhome::wrappedTextRect(m_title, 1).width(),
                                   yvhome::wrappedTextRect(m_subtitle, 1).width());
}

void yvHomePageWidget_OfflineDevice::_subSetTexts()
{
    m_title->setText(yvSVC_translate(QLatin1String(kTitle)));
    m_subtitle->setText(yvSVC_translate(QLatin1String(kSubtitle)));
    for (_sHistroyButtonInfo *item : qAsConst(m_histroy))
        item->portLabel->setText(
            yvMainWidget_ProductButton::portTypeText(item->entry.portType, item->entry.portName));
    for (_sProductTitleInfo *tile : qAsConst(m_tiles)) {
        tile->caption->setText(yvSVC_translate(tile->buttonName));
        tile->tile->setAccessibleName(tile->caption->text());
    }
    for (_sHistroyButtonInfo *item : qAsConst(m_histroy))
        _subNameHistroyItem(item);
}

void yvHomePageWidget_OfflineDevice::_subSetFonts()
{
    QVector<QWidget *> scaled{m_title, m_subtitle};
    for (_sHistroyButtonInfo *item : qAsConst(m_histroy)) {
        scaled << item->nameLabel << item->portLabel << item->dateLabel;
        const int icon = int(20 * m_zoom);
        item->deleteButton->setIconSize(QSize(icon, icon));
        const int side = int(40 * m_zoom);
        item->deleteButton->setFixedSize(side, side);
        item->nameLabel->setToolTipZoom(m_zoom);
        _subNameHistroyItem(item); // the tip's size follows the zoom
    }
    for (_sProductTitleInfo *tile : qAsConst(m_tiles))
        scaled << tile->caption;
    for (QWidget *widget : scaled)
        yvhome::applyScaledFont(widget, m_zoom);
}

bool yvHomePageWidget_OfflineDevice::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Enter || type == QEvent::Leave) {
        for (const _sProductTitleInfo *tile : qAsConst(m_tiles))
            if (tile->tile == watched)
                yvhome::hoverCaption(*tile, event);
        for (const _sHistroyButtonInfo *item : qAsConst(m_histroy))
            if (item->button == watched)
                item->deleteButton->setVisible(type == QEvent::Enter);
    }
    return QWidget::eventFilter(watched, event);
}

void yvHomePageWidget_OfflineDevice::resizeEvent(QResizeEvent *event)
{
    if (size() != m_lastSize) {
        m_lastSize = size();
        m_relayoutTimer->start();
    }
    QWidget::resizeEvent(event);
}

void yvHomePageWidget_OfflineDevice::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        _subSetTexts();
        refreshOfflineLayout();
    }
    QWidget::changeEvent(event);
}

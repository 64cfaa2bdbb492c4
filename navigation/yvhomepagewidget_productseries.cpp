#include "navigation/yvhomepagewidget_productseries.h"

#include "controls/accessible_controls.h"
#include "controls/scaling.h"
#include "core/model/analysis_json.h"
#include "core/translations.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>

namespace {

const char *const kBackStyle = "QPushButton {    background-color: #EF8200;    color: white;    font-family: "
                               "\"%1\";    font-weight: bold;    border: none;    padding: 10px;    outline: "
                               "none;}QPushButton:hover {    background-color: #EF8200;}";
const char *const kFrameStyle = "#orangeWidget {    border: 2px solid #EF8200;}";
const char *const kDetailLabelStyle =
    "QLabel {    color: white;    background-color: #012B49;    font-family: \"%1\";    font-weight: bold;}";
// A chosen row keeps dark text: the style's own selection colours drew it
// white on a pale box, that is blank. kItemPadding is the rows' padding in
// this style sheet.
constexpr int kItemPadding = 10;
const char *const kListStyle =
    "QListWidget {    border: none;    background-color: white;}QListWidget::item {  "
    "  border-bottom: 1px solid #ccc;    padding: 10px;    font-family: \"%1\";    "
    "font-weight: bold;}QListWidget::item:hover {    background-color: #f0f0f0;}"
    "QListWidget::item:selected {    color: #5A5B5E;    background-color: #dcdcdc;}";
const char *const kTileStyle = "QPushButton {    border: none;}";
const char *const kCaptionStyle = "QLabel {    color: #5A5B5E;    background-color: white;    font-family: "
                                  "\"%1\";    font-weight: bold;    border: none;}";

// Measures a variant's row at the width its text is drawn in. The style
// sheet's padding narrows the text when the row is painted but not when the
// view asks for the row's height, so a name that fits the row's width but
// not the narrower text got one line and was painted cut off ("Larkspur …")
// instead of on two.
class VariantRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem text(option);
        if (text.rect.isValid())
            text.rect.setWidth(std::max(1, text.rect.width() - 2 * kItemPadding));
        QSize hint = QStyledItemDelegate::sizeHint(text, index);
        // A word that cannot wrap is drawn without its middle: the row is
        // never wider than the list shows (nor tells assistive tools so).
        if (const auto *view = qobject_cast<const QAbstractItemView *>(parent()))
            hint.setWidth(std::min(hint.width(), std::max(1, view->viewport()->width())));
        return hint;
    }
};

} // namespace

yvHomePageWidget_productSeries::yvHomePageWidget_productSeries(const QString &seriesName, QWidget *parent)
    : QWidget(parent), m_model(yvSVC_analysisJson::instance()), m_seriesName(seriesName)
{
    setObjectName(QStringLiteral("yvHomePageWidget_productSeries"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(50, 0, 0, 100);
    layout->setSpacing(0);

    m_title = new QLabel(this);
    m_title->setStyleSheet(yvhome::styled(yvhome::kMainLabelStyle));
    m_title->setProperty("fontSize", 22);
    m_title->setWordWrap(true);
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addWidget(m_title, 0, Qt::AlignLeft);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(0, 100, 0, 0);
    body->setSpacing(0);
    layout->addLayout(body);

    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("seriesBack"));
    m_back->setStyleSheet(yvhome::styled(kBackStyle));
    m_back->setProperty("fontSize", 12);
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QPushButton::clicked, this, &yvHomePageWidget_productSeries::slot_backClickHandle);
    body->addWidget(m_back, 0, Qt::AlignLeft);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("orangeWidget"));
    m_frame->setStyleSheet(QString::fromLatin1(kFrameStyle));
    m_frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    body->addWidget(m_frame);
    body->addStretch(1);

    auto *frameLayout = new QHBoxLayout(m_frame);
    frameLayout->setContentsMargins(10, 10, 10, 10);
    frameLayout->setSpacing(5);
    m_tileArea = new QWidget(m_frame);
    m_tileHolder = new QVBoxLayout(m_tileArea);
    m_tileHolder->setContentsMargins(0, 0, 0, 0);
    m_tileHolder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    frameLayout->addWidget(m_tileArea, 3);

    m_detail = new QWidget(m_frame);
    auto *detailLayout = new QVBoxLayout(m_detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    m_detailLabel = new QLabel(m_detail);
    m_detailLabel->setStyleSheet(yvhome::styled(kDetailLabelStyle));
    m_detailLabel->setProperty("fontSize", 12);
    // Variants of one product often differ only at the end of their names
    // ("Larkspur L100", "Larkspur L100 HD"): the label and the list wrap a
    // long name instead of cutting it off, and a word that no line can hold
    // loses its middle, not its end.
    m_detailLabel->setWordWrap(true);
    m_list = new QListWidget(m_detail);
    m_list->setStyleSheet(yvhome::styled(kListStyle));
    m_list->setProperty("fontSize", 12);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setItemDelegate(new VariantRowDelegate(m_list));
    connect(m_list, &QListWidget::itemClicked, this, &yvHomePageWidget_productSeries::slot_listWidgetClickHandle);
    // Assistive tools press a variant as a click does.
    controlaccess::attachRowList(m_list);
    detailLayout->addWidget(m_detailLabel);
    detailLayout->addWidget(m_list);
    frameLayout->addWidget(m_detail, 1);
    m_detail->hide();

    _subSetTexts();
    _subSetFonts();
    _subCreateSeriesProductWidget();
}

yvHomePageWidget_productSeries::~yvHomePageWidget_productSeries()
{
    qDeleteAll(m_products);
    m_products.clear();
}

void yvHomePageWidget_productSeries::_subCreateSeriesProductWidget()
{
    QVector<DetailButtonInfo *> details;
    m_model->getDetailButtons(m_seriesName, details);
    for (const DetailButtonInfo *detail : details) {
        auto *product = new _sSeriesProductInfo;
        QString platform;
        ProductConfigInfo config;
        m_model->findProductConfig(detail->innerButtonName, platform, config);
        product->imagePath = config.productImage;
        product->isSpecial = detail->isSpecial != 0;
        product->productType = detail->productType;
        product->items = detail->items;
        yvhome::buildTile(*product, m_tileArea, this, detail->innerButtonName, kCaptionStyle, kTileStyle);
        product->tile->setObjectName(QStringLiteral("product:") + detail->innerButtonName);
        product->tile->setFixedSize(220, 180);
        product->caption->setFixedSize(220, 30);
        // A long name widens its tile until the first layout gives every
        // tile the common width.
        const int advance = product->caption->fontMetrics().horizontalAdvance(product->caption->text());
        if (advance > 200)
            product->tile->setFixedWidth(advance + 20);
        product->createdSize = product->tile->size();
        connect(product->tile, &QPushButton::clicked, this, &yvHomePageWidget_productSeries::slot_productClickHandle);
        m_products.append(product);
    }
    refreshSeriesLayout();
}

void yvHomePageWidget_productSeries::slot_backClickHandle()
{
    emit signal_backClickedHandle();
}

void yvHomePageWidget_productSeries::slot_productClickHandle()
{
    const QObject *from = sender();
    for (const _sSeriesProductInfo *product : qAsConst(m_products)) {
        if (product->tile != from)
            continue;
        m_lastProductType = product->productType;
        const QString name = product->caption->text();
        if (product->isSpecial) {
            emit signal_productClick(name, yvhome::newBracedId(), u32_t(m_lastProductType));
            return;
        }
        m_detailOpened = true;
        m_detailName = name;
        m_detailLabel->setText(name);
        // The label above names the list for assistive tools.
        m_list->setAccessibleName(name);
        m_list->clear();
        m_list->addItems(product->items);
        refreshSeriesLayout();
        m_detail->show();
        return;
    }
}

void yvHomePageWidget_productSeries::slot_listWidgetClickHandle(QListWidgetItem *item)
{
    if (!item)
        return;
    emit signal_productClick(item->text(), yvhome::newBracedId(), u32_t(m_lastProductType));
}

void yvHomePageWidget_productSeries::slot_updateEvent(int event, float value)
{
    if (event == 1) {
        m_dpi = value;
        refreshSeriesLayout();
    } else if (event == 3) {
        m_zoom = value;
        _subSetFonts();
        refreshSeriesLayout();
    }
}

void yvHomePageWidget_productSeries::refreshSeriesLayout()
{
    const int pageWidth = width();
    const QRect title = yvhome::wrappedTextRect(m_title, pageWidth - 70);
    m_title->setFixedSize(title.width() + 10, title.height() + 40);
    const QFontMetrics backMetrics(m_back->font());
    m_back->setFixedSize(backMetrics.horizontalAdvance(m_back->text()) + 20, backMetrics.height() + 20);
    if (m_products.isEmpty())
        return;

    int captionH = 0;
    int widest = 0;
    for (const _sSeriesProductInfo *product : qAsConst(m_products)) {
        const QFontMetrics metrics(product->caption->font());
        captionH = metrics.height() + 10;
        product->caption->setFixedHeight(captionH);
        widest = std::max(widest, metrics.horizontalAdvance(product->caption->text()) + 20);
    }
    const int c = yvhome::seriesTileWidth(widest, m_dpi, m_zoom);
    // Heights follow the width from the first tile's size at creation, so
    // repeated zoom steps do not wear the tiles down by rounding.
    const double ratio = double(c) / std::max(1, m_products.first()->createdSize.width());
    QVector<QWidget *> tiles;
    for (_sSeriesProductInfo *product : qAsConst(m_products)) {
        const int h = int(product->createdSize.height() * ratio);
        product->tile->setFixedSize(c, h);
        product->caption->setFixedWidth(c);
        yvhome::scaleTilePicture(*product, c, h - captionH);
        tiles.append(product->tile);
    }

    const int cell = c + 20;
    int detailWidth = 0;
    if (m_detailOpened) {
        m_columns = yvhome::columnsFor(3 * pageWidth / 4 - 80, cell);
        detailWidth = pageWidth / 4;
    } else {
        m_columns = yvhome::columnsFor(pageWidth - 80, cell);
    }
    m_grid = yvhome::rebuildGrid(m_grid, m_tileHolder, tiles, m_columns);

    // The variant list takes what the tiles leave over.
    const int spare = pageWidth - 80 - m_columns * cell;
    if (spare > 50)
        detailWidth = std::max(detailWidth, spare);
    if (detailWidth > 0) {
        m_detailLabel->setFixedWidth(detailWidth);
        m_list->setFixedWidth(detailWidth);
    }
    if (m_detailOpened)
        _subFitDetailNames(detailWidth > 0 ? detailWidth : m_detailLabel->width());
    // The page asks only for one column: a narrower window gets fewer
    // columns instead of a page that cannot shrink.
    setMinimumWidth(80 + cell + (m_detailOpened ? 100 : 0));
}

void yvHomePageWidget_productSeries::_subFitDetailNames(int width)
{
    // The label: the product's name wrapped at its spaces when every word
    // fits a line, else on one line without its middle. A name that does not
    // stand on one line carries itself whole as tool tip; assistive tools
    // read it whole in any case.
    const QFontMetrics label(m_detailLabel->font());
    const int room = std::max(1, width);
    const bool wraps = controlscale::longestWordAdvance(label, m_detailName) <= room;
    const QString shown = wraps ? m_detailName : label.elidedText(m_detailName, Qt::ElideMiddle, room);
    m_detailLabel->setText(shown);
    const bool tipped = label.horizontalAdvance(m_detailName) > room;
    m_detailLabel->setToolTip(tipped ? controlscale::zoomedToolTip(m_detailName, m_zoom) : QString());
    m_detailLabel->setAccessibleName(m_detailName);
    // Described in plain words where it has a tip, which would otherwise be
    // read as its description with the markup that sizes it.
    m_detailLabel->setAccessibleDescription(tipped ? m_detailName : QString());
    const int textHeight =
        wraps ? controlscale::wrappedTextHeight(m_detailLabel->font(), shown, room) : label.height();
    m_detailLabel->setFixedHeight(textHeight + 20);

    // The list's rows: the view wraps and elides by itself; a row whose name
    // needs more than one line of what is left beside the item's padding,
    // the style's text margins and a scroll bar gets it whole as tool tip.
    QFont itemFont = m_list->font();
    itemFont.setBold(true);
    const QFontMetrics item(itemFont);
    const QStyle *style = m_list->style();
    const int itemRoom = width - 2 * kItemPadding -
                         2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1) -
                         style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *variant = m_list->item(row);
        variant->setToolTip(item.horizontalAdvance(variant->text()) > itemRoom
                                ? controlscale::zoomedToolTip(variant->text(), m_zoom)
                                : QString());
    }
}

void yvHomePageWidget_productSeries::_subSetTexts()
{
    m_title->setText(yvSVC_translate(QStringLiteral("OFFLINE CONFIGURATION")));
    m_back->setText(yvSVC_translate(QStringLiteral("BACK")));
}

void yvHomePageWidget_productSeries::_subSetFonts()
{
    QVector<QWidget *> scaled{m_title, m_back, m_list, m_detailLabel};
    for (const _sSeriesProductInfo *product : qAsConst(m_products))
        scaled << product->caption;
    for (QWidget *widget : scaled)
        yvhome::applyScaledFont(widget, m_zoom);
}

bool yvHomePageWidget_productSeries::eventFilter(QObject *watched, QEvent *event)
{
    for (const _sSeriesProductInfo *product : qAsConst(m_products))
        if (product->tile == watched)
            yvhome::hoverCaption(*product, event);
    return QWidget::eventFilter(watched, event);
}

void yvHomePageWidget_productSeries::resizeEvent(QResizeEvent *event)
{
    if (size() != m_lastSize) {
        m_lastSize = size();
        refreshSeriesLayout();
    }
    QWidget::resizeEvent(event);
}

void yvHomePageWidget_productSeries::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        _subSetTexts();
        refreshSeriesLayout();
    }
    QWidget::changeEvent(event);
}

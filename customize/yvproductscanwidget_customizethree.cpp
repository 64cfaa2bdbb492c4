/*
 * Shows the control characters as a read-only table under a translated title. The constructor
 * builds both widgets once, and only if the item's sub-items load; the cell texts come from
 * controlchars::table() and are not translated, while the title and headers are. The overridden
 * hooks for texts, layout and font can be called on a page that was not built, so each of them
 * first tests the title label, whose null value stands for an unbuilt page.
 */
#include "customize/yvproductscanwidget_customizethree.h"

#include "controls/scaling.h"
#include "core/translations.h"
#include "customize/control_char_table.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Sets a family but no size, so that the font size stays with the font given in _subInitTableUI
// and can follow the zoom.
const char kTableStyle[] =
    "QTableWidget { background-color: transparent; border: none; gridline-color: #E0E0E0; color: #333333; "
    "font-family: \"Microsoft YaHei\"; }"
    "QTableWidget::item { padding: 8px; border-bottom: 1px solid #F0F0F0; }"
    "QTableWidget::item:hover { background-color: rgba(0, 0, 0, 0.03); }"
    "QHeaderView::section { background-color: transparent; border: none; border-bottom: 2px solid #DCDCDC; "
    "padding: 10px; font-weight: bold; color: #555555; }";

} // namespace

yvProductScanWidget_CustomizeThree::yvProductScanWidget_CustomizeThree(const QString &platform,
                                                                       const QString &productName,
                                                                       const QString &itemName,
                                                                       const CharNameTable *charNames,
                                                                       QWidget *parent)
    : yvProductScanWidget_CustomizeFrame(platform, productName, parent), m_itemName(itemName),
      m_charNames(charNames)
{
    // When loading fails, both widget pointers stay null and the page remains empty; the loaded
    // sub-items only decide whether to build and give the table no content.
    if (loadSubItems(CUSTOM_CONTROL_TABLE, m_itemName))
        _subInitTableUI();
}

yvProductScanWidget_CustomizeThree::~yvProductScanWidget_CustomizeThree() = default;

void yvProductScanWidget_CustomizeThree::_subInitTableUI()
{
    setBuilt();
    QVBoxLayout *layout = createPageLayout();
    m_titleLabel = createTitleLabel();
    layout->addWidget(m_titleLabel);

    const QVector<QStringList> &cells = controlchars::table();
    m_charTableWidget = new QTableWidget(this);
    // Rows and columns must be set before the cells are filled: QTableWidget does not take an item
    // placed outside its current size.
    m_charTableWidget->setRowCount(cells.size());
    m_charTableWidget->setColumnCount(controlchars::kColumnCount);
    m_charTableWidget->setWordWrap(true);
    m_charTableWidget->setMinimumHeight(m_charTableWidget->horizontalHeader()->height() + 300);
    m_charTableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    m_charTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView *vertical = m_charTableWidget->verticalHeader();
    vertical->setVisible(false);
    vertical->setSectionResizeMode(QHeaderView::ResizeToContents);
    vertical->setDefaultSectionSize(40);
    QHeaderView *horizontal = m_charTableWidget->horizontalHeader();
    horizontal->setSectionResizeMode(QHeaderView::Stretch);
    horizontal->setSectionsClickable(false);
    horizontal->setSectionsMovable(false);
    m_charTableWidget->setShowGrid(true);
    m_charTableWidget->setFocusPolicy(Qt::NoFocus);
    m_charTableWidget->setStyleSheet(QString::fromLatin1(kTableStyle));
    m_charTableWidget->setFont(pageFont(kTableFontSize));
    m_charTableWidget->setProperty(controlscale::kFontSizeProperty, kTableFontSize);

    for (int r = 0; r < cells.size(); ++r) {
        // A short source row leaves its last cells empty, and a longer one is cut at kColumnCount.
        for (int c = 0; c < cells.at(r).size() && c < controlchars::kColumnCount; ++c) {
            auto *cell = new QTableWidgetItem(cells.at(r).at(c));
            cell->setData(Qt::TextAlignmentRole, int(Qt::AlignCenter));
            // Shown only: neither selectable nor editable.
            cell->setFlags(Qt::ItemIsEnabled);
            // The table widget owns the cell from here on.
            m_charTableWidget->setItem(r, c, cell);
        }
    }
    layout->addWidget(m_charTableWidget);
    // Comes last because it writes to the table's headers as well as the title, while testing only
    // the title for null.
    _subUpdateTexts();
}

void yvProductScanWidget_CustomizeThree::slot_createCustomCmd() {}

void yvProductScanWidget_CustomizeThree::_subUpdateTexts()
{
    if (!m_titleLabel)
        return;
    m_titleLabel->setText(yvSVC_translate(QStringLiteral("Control Character Table")));
    // The first column is ASCII and the others count from 0: with six columns they would be Tabel
    // 0 to Tabel 4. The number is put in before the lookup, so each header is a translation key of
    // its own.
    QStringList headers{yvSVC_translate(QStringLiteral("ASCII"))};
    for (int t = 0; t < controlchars::kColumnCount - 1; ++t)
        headers << yvSVC_translate(QStringLiteral("Tabel %1").arg(t));
    m_charTableWidget->setHorizontalHeaderLabels(headers);
}

void yvProductScanWidget_CustomizeThree::_subAdjustLayout()
{
    if (!m_titleLabel)
        return;
    m_titleLabel->setFixedHeight(QFontMetrics(m_titleLabel->font(), this).height() + 10);
    // Cell texts wrap, so the row heights have to be worked out again when the font or column
    // width has changed.
    m_charTableWidget->resizeRowsToContents();
}

void yvProductScanWidget_CustomizeThree::_subUpdatePageFont()
{
    if (!m_titleLabel)
        return;
    controlscale::applyZoom(m_titleLabel, zoom());
    controlscale::applyZoom(m_charTableWidget, zoom());
}

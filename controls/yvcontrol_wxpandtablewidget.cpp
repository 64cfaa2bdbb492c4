/*
 * Lists parameters collected from two item trees in a table and keeps the record behind each row
 * in m_rowItems, whose index equals the table row. A change notification just restarts a timer;
 * when it fires, the rows are rebuilt from scratch and the fonts applied again. The context menu
 * and the filtered keys find their record through itemAt() and end in signal_discardChange, which
 * leaves the dropping to the receiver. While the section is open, the table's fixed height comes
 * from fullHeight(), so it has to be set again after the rows or the header change.
 */
#include "controls/yvcontrol_wxpandtablewidget.h"

#include "controls/control_style.h"
#include "controls/scaling.h"
#include "core/translations.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kHeaderStyle[] = "QHeaderView::section { border-bottom: 1px solid gray; border-right: 1px solid gray; "
                            "border-top: none; background-color: rgb(255, 255, 255); }"
                            "QHeaderView::section:first { border-left: none; }"
                            "QHeaderView::section:last { border-right: none; }";
constexpr int kColumns = 5;

// Room a header section keeps beside its label's longest line: the style's
// header margin on both sides.
int headerPadding(const QHeaderView *header)
{
    return 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
}

QFont cellFont(float zoom)
{
    QFont font(QString::fromLatin1(controlstyle::kFontFamily));
    font.setPointSize(controlscale::scaledPointSize(yvControl_WxpandTableWidget::kCellFontSize, zoom));
    return font;
}

} // namespace

// An empty table takes 100 ms and 3 rows take 3 x 20 + 100 = 160 ms; from 20 rows on the sum
// reaches 500 and stays capped.
int yvControl_WxpandTableWidget::animationMs(int rows)
{
    return std::min(rows * kAnimationMsPerRow + kAnimationBaseMs, kAnimationMaxMs);
}

// The steps depend on each other: the title button must exist before it is laid out and named, the
// header items before fonts are written to them, and the rows are in place before the table is
// closed. This first fill runs directly, not through the timer.
yvControl_WxpandTableWidget::yvControl_WxpandTableWidget(const ConfigItemTree *first, const ConfigItemTree *second,
                                                         const QString &title, const QString &iconPath,
                                                         QWidget *parent)
    : yvControl_WxpandSection(title, iconPath, parent), m_sections{first, second},
      m_headerLabels{QStringLiteral("Parameter"), QStringLiteral("Current value"), QStringLiteral("Device Value"),
                     QStringLiteral("Default Value"), QStringLiteral("Command")},
      m_mode(tablerows::modeForTitle(title))
{
    setAttribute(Qt::WA_StyledBackground);

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);

    makeTitleButton(m_zoom);

    m_table = new QTableWidget(0, kColumns, this);
    QHeaderView *header = m_table->horizontalHeader();
    header->setStyleSheet(QString::fromLatin1(kHeaderStyle));
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    header->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves on to the next control; the arrow keys move between cells.
    m_table->setTabKeyNavigation(false);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    controlscale::setScaledFont(header, kCellFontSize, m_zoom);
    if (m_mode == tablerows::Modified) {
        // Every listed change can be dropped, by mouse or keyboard.
        m_table->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_table, &QWidget::customContextMenuRequested, this,
                &yvControl_WxpandTableWidget::_subShowRowMenu);
        m_table->installEventFilter(this);
    }

    m_layout->addWidget(m_titleButton);
    m_layout->addWidget(m_table);
    m_layout->addStretch(0);

    // Goes before _subApplyHeaderFont(): setting the labels creates the header items, and
    // setHeaderData() on a QTableWidget has no effect on a section without one.
    _subRetranslate();
    _subApplyHeaderFont();
    _subRefreshTable();
    sections::startClosed(m_table);

    m_refill = new QTimer(this);
    m_refill->setInterval(kRefillMs);
    connect(m_refill, &QTimer::timeout, this, &yvControl_WxpandTableWidget::slot_timeoutShow);
}

void yvControl_WxpandTableWidget::clickTitleButton()
{
    emit m_titleButton->clicked();
}

int yvControl_WxpandTableWidget::fullHeight() const
{
    // With a 30 pixel header and three rows of 24 this gives 1 + 30 + 72 = 103. The header must
    // have its final height first.
    int height = 1 + m_table->horizontalHeader()->height();
    for (int row = 0; row < m_table->rowCount(); ++row)
        height += m_table->rowHeight(row);
    return height;
}

void yvControl_WxpandTableWidget::setReadsDevice(bool readsDevice)
{
    if (readsDevice == m_readsDevice)
        return;
    m_readsDevice = readsDevice;
    _subRefreshTable();
}

const _sDeviceConfigItemInfo *yvControl_WxpandTableWidget::itemAt(int row) const
{
    // A current row of -1, a click below the last row and an empty table all end up as null here,
    // so callers need no range check of their own.
    return row >= 0 && row < m_rowItems.size() ? m_rowItems.at(row) : nullptr;
}

void yvControl_WxpandTableWidget::discardRow(int row)
{
    if (m_mode != tablerows::Modified)
        return;
    if (const _sDeviceConfigItemInfo *item = itemAt(row))
        emit signal_discardChange(item);
}

QMenu *yvControl_WxpandTableWidget::rowMenu(int row)
{
    auto *menu = new QMenu(m_table);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *discard = menu->addAction(yvSVC_translate(QStringLiteral("Discard change")));
    discard->setShortcut(QKeySequence(Qt::Key_Delete)); // shown; the table takes the key itself
    const _sDeviceConfigItemInfo *item = m_mode == tablerows::Modified ? itemAt(row) : nullptr;
    discard->setEnabled(item != nullptr);
    // The item the row listed when the menu opened, should the table be
    // refilled meanwhile; one no longer listed is left alone.
    connect(discard, &QAction::triggered, this, [this, item] {
        // Matched by address, not by row number, so the discard still reaches the right record if
        // a refill moved it to another row.
        if (item && m_rowItems.contains(item))
            emit signal_discardChange(item);
    });
    return menu;
}

void yvControl_WxpandTableWidget::_subShowRowMenu(const QPoint &viewportPos)
{
    const int row = m_table->rowAt(viewportPos.y());
    if (!itemAt(row))
        return;
    m_table->setCurrentCell(row, 0);
    rowMenu(row)->popup(m_table->viewport()->mapToGlobal(viewportPos));
}

bool yvControl_WxpandTableWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int row = m_table->currentRow();
        // The modifiers must match exactly: Shift+Delete, or Delete with no listed row current,
        // goes on to the base class's filter.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && itemAt(row)) {
            discardRow(row);
            return true;
        }
        const bool menuKey = key->key() == Qt::Key_Menu ||
                             (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        if (menuKey && itemAt(row)) {
            // visualRect() is in viewport coordinates, as _subShowRowMenu() expects; the middle of
            // the row's first cell leads rowAt() back to the same row.
            _subShowRowMenu(m_table->visualRect(m_table->model()->index(row, 0)).center());
            return true;
        }
    }
    return yvControl_WxpandSection::eventFilter(watched, event);
}

void yvControl_WxpandTableWidget::_subRefreshTable()
{
    setUpdatesEnabled(false);
    // The current row stays on its item where the item is still listed.
    const _sDeviceConfigItemInfo *current = itemAt(m_table->currentRow());
    // From here on the old current row and its item can no longer be looked up, which is why the
    // item was fetched first.
    m_table->setRowCount(0);
    m_rowItems.clear();
    const QVector<tablerows::Row> rows = tablerows::collect(m_sections, m_mode, m_readsDevice);
    for (const tablerows::Row &row : rows) {
        _subAddTableRow(row.name, row.current, row.device, row.defaults, row.command);
        m_rowItems.append(row.item);
    }
    const int again = m_rowItems.indexOf(current);
    if (current && again >= 0)
        m_table->setCurrentCell(again, 0);
    // A closed table keeps its closed height; an open one gets the new height at once, and
    // retargetOpening() is told of it too.
    if (m_open) {
        m_table->setFixedHeight(fullHeight());
        retargetOpening(fullHeight());
    }
    setUpdatesEnabled(true);
    ++m_refills;
}

void yvControl_WxpandTableWidget::_subAddTableRow(const QString &name, const QString &current,
                                                  const QString &device, const QString &defaults,
                                                  const QString &command)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    const QFont font = cellFont(m_zoom);
    // The command goes in as it is, while the other four texts pass through the translation.
    const QString texts[kColumns] = {yvSVC_translate(name), yvSVC_translate(current), yvSVC_translate(device),
                                     yvSVC_translate(defaults), command};
    for (int column = 0; column < kColumns; ++column) {
        auto *item = new QTableWidgetItem(texts[column]);
        // The font is stored per item, so a later zoom has to visit the cells one by one, as
        // _subRefont() does.
        item->setData(Qt::FontRole, font);
        m_table->setItem(row, column, item);
    }
}

// Order matters: the header's own font is zoomed first, then copied to its sections, then measured
// for the minimum width. Cells keep their family and take just the new point size.
void yvControl_WxpandTableWidget::_subRefont()
{
    controlscale::applyZoom(m_titleButton, m_zoom);
    controlscale::applyZoom(m_table->horizontalHeader(), m_zoom);
    _subApplyHeaderFont();
    _subFitHeader();
    const int size = controlscale::scaledPointSize(kCellFontSize, m_zoom);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        for (int column = 0; column < m_table->columnCount(); ++column) {
            QTableWidgetItem *item = m_table->item(row, column);
            if (!item)
                continue;
            QFont font = item->data(Qt::FontRole).value<QFont>();
            font.setPointSize(size);
            item->setData(Qt::FontRole, font);
        }
    }
}

void yvControl_WxpandTableWidget::_subApplyHeaderFont()
{
    // The header paints its sections on its viewport, which its style sheet
    // polishes with a font of its own; each section's font data is what the
    // painting (and the section sizing) takes, so the zoomed font goes
    // there too.
    QHeaderView *header = m_table->horizontalHeader();
    const QFont font = header->font();
    header->viewport()->setFont(font);
    for (int column = 0; column < m_table->columnCount(); ++column)
        m_table->model()->setHeaderData(column, Qt::Horizontal, font, Qt::FontRole);
}

void yvControl_WxpandTableWidget::_subRetranslate()
{
    m_titleButton->setFullText(yvSVC_translate(m_title));
    // The table is a keyboard stop of its own (an empty one shows no cell
    // to name it): it carries its section's title.
    m_table->setAccessibleName(m_titleButton->fullText());
    // m_headerLabels keeps the untranslated keys, so another language can be applied later; the
    // loop writes the translations over them. Line breaks set by _subWrapHeader() are lost here
    // and come back with the next _subLayout() of an open section.
    m_table->setHorizontalHeaderLabels(m_headerLabels);
    for (int column = 0; column < m_headerLabels.size() && column < m_table->columnCount(); ++column)
        m_table->model()->setHeaderData(column, Qt::Horizontal, yvSVC_translate(m_headerLabels.at(column)),
                                        Qt::EditRole);
    _subFitHeader();
}

void yvControl_WxpandTableWidget::_subFitHeader()
{
    // The stretched sections share the header evenly, and a label wraps
    // only between words: the table is never so narrow that a section
    // cannot hold the longest word of any label (the font has a floor, so
    // at a small zoom the words are wider than the zoomed design widths).
    const QHeaderView *header = m_table->horizontalHeader();
    const QFontMetrics metrics(header->font());
    int widest = 0;
    for (const QString &label : qAsConst(m_headerLabels))
        widest = std::max(widest, controlscale::longestWordAdvance(metrics, yvSVC_translate(label)));
    // With a longest word of 60 pixels, a padding of 8 and a frame of 1, the minimum is 5 x 68 + 2
    // = 342.
    m_table->setMinimumWidth(m_table->columnCount() * (widest + headerPadding(header)) + 2 * m_table->frameWidth());
}

void yvControl_WxpandTableWidget::_subWrapHeader()
{
    QHeaderView *header = m_table->horizontalHeader();
    const QFont font = header->font();
    const QFontMetrics metrics(font);
    int lines = 1;
    for (int column = 0; column < m_table->columnCount(); ++column) {
        // Starts from the unwrapped label each time, so breaks made for a narrower header don't
        // pile up.
        QString label = column < m_headerLabels.size() ? yvSVC_translate(m_headerLabels.at(column)) : QString();
        // In a very narrow header this can be zero or negative; the section's label is then left
        // as it is.
        const int w = header->sectionSize(column) - headerPadding(header);
        if (label.isEmpty() || w <= 0)
            continue;
        if (metrics.horizontalAdvance(label) > w)
            label = wrapTextToWidth(label, font, w);
        m_table->model()->setHeaderData(column, Qt::Horizontal, label, Qt::EditRole);
        lines = std::max(lines, int(label.count(QLatin1Char('\n'))) + 1);
    }
    // The sections share the height of the tallest label: two lines of 16 pixels make 2 x 16 + 10
    // = 42.
    header->setFixedHeight(metrics.height() * lines + 10);
}

void yvControl_WxpandTableWidget::_subLayout()
{
    m_titleButton->setFullText(yvSVC_translate(m_title));
    layoutTitleButton();
    if (m_open) {
        // Goes first, because it fixes the header height that fullHeight() adds in.
        _subWrapHeader();
        m_table->setFixedHeight(fullHeight());
        retargetOpening(fullHeight());
    }
}

void yvControl_WxpandTableWidget::slot_titleButtonClicked()
{
    // The height is handed over as a function, so it is worked out when toggle() asks for it; the
    // duration is fixed now from the present row count.
    toggle(
        m_table, [this] { return fullHeight(); }, animationMs(m_table->rowCount()));
}

void yvControl_WxpandTableWidget::slot_timeoutShow()
{
    // The timer repeats by default; left running, it would rebuild the table every 20 ms.
    m_refill->stop();
    _subRefreshTable();
    _subRefont();
}

void yvControl_WxpandTableWidget::slot_updateValue(bool)
{
    slot_updateValue();
}

void yvControl_WxpandTableWidget::slot_updateValue()
{
    // A burst ends in a single refill: notifications at 0, 10 and 25 ms lead to one at about 45
    // ms.
    m_refill->start(); // restarts a running timer
}

/*
 * Shows one collapsible group: a header button above a list of sub-groups that opens and closes
 * with an animation. A header click flips m_open, and opening makes the remembered row current, so
 * a sub-group is announced through the same path as a click or key press in the list. Settled
 * resizes, zoom broadcasts and language changes end in _subLayout, which fits the title and, while
 * the group is open, takes the list's height from listHeight. Fonts have to be set before anything
 * is measured, and row numbers count the top spacer as row 0.
 */
#include "controls/yvcontrol_questionbank.h"

#include "controls/accessible_controls.h"
#include "controls/composite_resources.h"
#include "controls/control_style.h"
#include "controls/fitted_text.h"
#include "controls/scaling.h"
#include "controls/section_helpers.h"
#include "core/translations.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kHeaderStyle[] = "QPushButton { background-color: #F7F7F7; color: #5A5B5E; font-weight: normal; "
                            "font-family: \"Microsoft YaHei\"; border-radius: 5px; border: 1px solid #D3D3D3; "
                            "text-align: center; outline: none; }";
const char kTitleStyle[] =
    "QLabel { color: #5A5B5E; font-weight: normal; font-family: \"Microsoft YaHei\"; qproperty-alignment: AlignCenter; }";
// Differs from kTitleStyle in weight alone; slot_expandButtonClick swaps the two, so an open group
// has a bold title.
const char kTitleStyleBold[] =
    "QLabel { color: #5A5B5E; font-weight: bold; font-family: \"Microsoft YaHei\"; qproperty-alignment: AlignCenter; }";
const char kIconClosed[] = ":/add";
const char kIconOpen[] = ":/sub";
// The tallest a row's text is measured in.
constexpr int kMeasureHeight = 1000;

} // namespace

// ---- NoHoverDelegate ----

void NoHoverDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.flags() & Qt::ItemIsEnabled)
        return;
    option->state &= ~(QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_MouseOver |
                       QStyle::State_Selected);
    // paint takes its pen from the palette's current group, so this is what gives a disabled row's
    // text the disabled colour.
    option->palette.setCurrentColorGroup(QPalette::Disabled);
}

// Splits the drawing in two: the style paints the row from an option whose text was taken out,
// then the text is drawn here, shifted by m_margin. With the text left in the copy it would be
// drawn twice.
void NoHoverDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    initStyleOption(&copy, index);
    const QString text = copy.text;
    copy.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &copy, painter, widget);
    if (text.isEmpty())
        return;
    painter->save();
    painter->setPen(copy.palette.brush(QPalette::Current, QPalette::Text).color());
    // Only the left edge moves: with a margin of 30, a row 260 wide leaves its text 230.
    // listHeight allows for the same 30, so its widths and kTextMargin have to change together.
    const QRectF rect(option.rect.left() + m_margin, option.rect.top(), option.rect.width() - m_margin,
                      option.rect.height());
    QTextOption textOption(copy.displayAlignment);
    textOption.setWrapMode(QTextOption::WordWrap);
    painter->drawText(rect, text, textOption);
    painter->restore();
}

// ---- yvControl_ListWidget ----

yvControl_ListWidget::yvControl_ListWidget(QWidget *parent) : QListWidget(parent)
{
    // Qt may have asked for the list's interface while its QListWidget base
    // was built, and been given its stock one.
    controlaccess::attachRowList(this);
}

void yvControl_ListWidget::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // QListView would announce the row by its place among all rows, the
    // spacers included.
    QAbstractItemView::currentChanged(current, previous);
    controlaccess::notifyCurrentRow(this, current);
}

void yvControl_ListWidget::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    // value(0) yields an invalid index when a side is empty, as when a selection is cleared or
    // made for the first time.
    controlaccess::notifySelection(this, selected.indexes().value(0), deselected.indexes().value(0));
}

// Lets Qt pick the target, then corrects it if it is a disabled row. With three sub-groups in rows
// 1 to 3, Home landing on row 0 is moved to row 1, and End landing on row 4 back to row 3.
QModelIndex yvControl_ListWidget::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // The list is as high as its rows, so a page is all of it.
    if (cursorAction == MovePageUp)
        cursorAction = MoveHome;
    else if (cursorAction == MovePageDown)
        cursorAction = MoveEnd;
    const QModelIndex target = QListWidget::moveCursor(cursorAction, modifiers);
    if (!target.isValid() || (target.flags() & Qt::ItemIsEnabled))
        return target;
    // A spacer: the nearest sub-group towards the rows, down from the top,
    // up from the bottom.
    const bool down = cursorAction == MoveHome || cursorAction == MoveUp || cursorAction == MovePrevious;
    for (int row = target.row(); row >= 0 && row < count(); row += down ? 1 : -1) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        if (index.flags() & Qt::ItemIsEnabled)
            return index;
    }
    // No enabled row lies that way, as in a group that has just its two spacers; returning the
    // current index leaves the cursor where it is.
    return currentIndex();
}

// A point with no row under it counts as not disabled, so it gets the hand cursor and the ordinary
// press handling.
bool yvControl_ListWidget::overDisabledRow(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() && !(index.flags() & Qt::ItemIsEnabled);
}

void yvControl_ListWidget::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(overDisabledRow(event->pos()) ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QListView::mouseMoveEvent(event);
}

void yvControl_ListWidget::mousePressEvent(QMouseEvent *event)
{
    // Returning before the base class sees the press keeps the current row and the selection;
    // accepting the event stops it from travelling on to the parent.
    if (overDisabledRow(event->pos())) {
        event->accept();
        return;
    }
    QAbstractItemView::mousePressEvent(event);
}

void yvControl_ListWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
}

// ---- yvControl_QuestionBank ----

yvControl_QuestionBank::yvControl_QuestionBank(const QString &title, const QVector<ConfigSubGroup *> &subGroups,
                                               QWidget *parent)
    : QWidget(parent), m_title(title), m_subGroups(subGroups), m_iconPath(QString::fromLatin1(kIconClosed))
{
    initCompositeResources();
    m_resize = new yvCommon_ResizeCoalescer(this);
    connect(m_resize, &yvCommon_ResizeCoalescer::settled, this, &yvControl_QuestionBank::slot_timeoutTimer);

    m_header = new QPushButton(this);
    m_header->setCursor(Qt::PointingHandCursor);
    m_header->setStyleSheet(QString::fromLatin1(kHeaderStyle));
    connect(m_header, &QPushButton::clicked, this, &yvControl_QuestionBank::slot_expandButtonClick);

    // Title and icon are labels inside the button. A plain QLabel ignores mouse presses, so they
    // pass on to the button and the whole header stays clickable.
    m_titleLabel = new QLabel(m_header);
    m_titleLabel->setStyleSheet(QString::fromLatin1(kTitleStyle));
    controlscale::setScaledFont(m_titleLabel, kTitleFontSize, m_zoom);
    m_titleLabel->setWordWrap(true);

    m_iconLabel = new QLabel(m_header);
    m_iconLabel->setPixmap(QPixmap(m_iconPath));
    // The pixmap is stretched to the label, so the square that _subLayout sets from the font
    // height also scales the icon with the zoom.
    m_iconLabel->setScaledContents(true);

    m_buttonLayout = new QHBoxLayout(m_header);
    m_buttonLayout->setContentsMargins(20, 0, 20, 0);
    m_buttonLayout->addWidget(m_titleLabel);
    m_buttonLayout->addStretch();
    m_buttonLayout->addWidget(m_iconLabel);

    m_list = new yvControl_ListWidget(this);
    sections::startClosed(m_list);
    m_list->setWordWrap(true);
    // setItemDelegate does not take ownership; the list as parent is what deletes the delegate.
    m_delegate = new NoHoverDelegate(m_list);
    m_delegate->setMargin(kTextMargin);
    m_list->setItemDelegate(m_delegate);
    // Without tracking, move events come only while a button is held, and the cursor would not
    // follow the rows.
    m_list->setMouseTracking(true);
    controlscale::setScaledFont(m_list, kListFontSize, m_zoom);
    // listHeight makes the open list as tall as its rows, so there is nothing to scroll to.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The top spacer takes row 0, so the first sub-group is row 1, which is also where
    // m_rememberedRow starts.
    _subAddSpacer();
    for (const ConfigSubGroup *sub : qAsConst(m_subGroups))
        m_list->addItem(yvSVC_translate(sub ? sub->name : QString()));
    _subAddSpacer();
    connect(m_list, &QListWidget::currentRowChanged, this, &yvControl_QuestionBank::slot_onListItemClicked);

    m_innerLayout = new QVBoxLayout;
    m_innerLayout->setContentsMargins(0, 0, 0, 0);
    m_innerLayout->setSpacing(0);
    m_innerLayout->addWidget(m_header);
    m_innerLayout->addWidget(m_list);
    m_innerLayout->addStretch(0);
    m_outerLayout = new QVBoxLayout(this);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->addLayout(m_innerLayout);

    installEventFilter(this);
    // The signal is wired to the group's own slot, so emitting it on the group rebuilds the list.
    connect(this, &yvControl_QuestionBank::signal_SearchShowUI, this, &yvControl_QuestionBank::slot_SearchShowUI);
    _subRetranslate();
}

yvControl_QuestionBank::~yvControl_QuestionBank()
{
    // A running animation belongs to no parent; it must not outlive the list.
    if (m_animation)
        m_animation->stop();
}

// NoItemFlags leaves the row neither enabled nor selectable; the delegate, the cursor keys and the
// mouse handlers recognise a spacer by the missing enabled flag. The list owns the item once it is
// added.
void yvControl_QuestionBank::_subAddSpacer()
{
    auto *spacer = new QListWidgetItem;
    spacer->setFlags(Qt::NoItemFlags);
    m_list->addItem(spacer);
}

void yvControl_QuestionBank::_subRetranslate()
{
    // Puts the whole title in the label. On a language change _subLayout runs next and shortens it
    // again if it does not fit.
    m_titleLabel->setText(yvSVC_translate(m_title));
    // The title is a label inside the header: the header and the list
    // carry it as their names for assistive tools.
    m_header->setAccessibleName(yvSVC_translate(m_title));
    m_list->setAccessibleName(yvSVC_translate(m_title));
    int row = 1;
    for (const ConfigSubGroup *sub : qAsConst(m_subGroups)) {
        if (!sub || !sub->shown)
            continue;
        // Stops short of the last row, the bottom spacer, whose text has to stay empty.
        if (row >= m_list->count() - 1)
            break;
        m_list->item(row)->setText(yvSVC_translate(sub->name));
        ++row;
    }
}

// Adds up the row heights and writes each row's size hint on the way, so the total and the rows
// agree. Four one-line rows in a font 20 high, with no spacing, give 10 + 4 * 22 = 98.
int yvControl_QuestionBank::listHeight()
{
    const QFontMetrics metrics(m_list->font());
    const int w = m_list->viewport()->width();
    int hintWidth = 1;
    int textWidth = 1;
    // The hint leaves 40 of the viewport free, and the text loses a further 30 for the left
    // margin: a viewport 300 wide gives a hint of 260 and text of 230. At 40 or less both widths
    // stay at 1, so no width turns zero or negative.
    if (w - 40 > 0) {
        hintWidth = w - 40;
        textWidth = std::max(w - 70, 1);
    }
    const int rows = m_list->count();
    int height = 10;
    for (int i = 0; i < rows; ++i) {
        QListWidgetItem *item = m_list->item(i);
        const QString text = item->text();
        // An empty text has no bounding height, so a spacer is given one line of the font.
        const int h = text.isEmpty()
                          ? metrics.height()
                          : metrics.boundingRect(QRect(0, 0, textWidth, kMeasureHeight), Qt::TextWordWrap, text).height();
        item->setData(Qt::SizeHintRole, QSize(hintWidth, h + 2));
        height += h + 2;
    }
    // Spacing lies between rows, hence one gap fewer than rows; the test keeps an empty list from
    // subtracting one.
    if (rows > 0)
        height += (rows - 1) * m_list->spacing();
    return height;
}

// Fits the header to the current width in one of three ways: the title on one line, wrapped
// between words, or cut with the whole title as tool tip. It measures with the label's font, so a
// zoom has to reach the fonts first.
void yvControl_QuestionBank::_subLayout()
{
    const QFontMetrics metrics(m_titleLabel->font());
    const QString text = yvSVC_translate(m_title);
    const int a = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    const int width = this->width();
    // What the header takes besides the title: its layout's real margins,
    // the spacing between title and icon, and the icon (h square).
    const QMargins margins = m_buttonLayout->contentsMargins();
    // With side margins of 20 each, a spacing of 6 and a font 20 high this is 66. A title 100 wide
    // then stays on one line from 100 + 20 + 66 = 186 upwards. A negative spacing counts as 0.
    const int around = margins.left() + margins.right() + std::max(0, m_buttonLayout->spacing()) + h;
    // No word of the title holds the group wide: a word wider than the room
    // shows its start, and the whole title is the header's tool tip.
    setMinimumWidth(fittedtext::narrowest(metrics, text) + 10 + around);
    QString toolTip;
    if (a + 20 + around <= width) {
        m_titleLabel->setText(text);
        m_titleLabel->setFixedSize(a + 20, h + 10);
        m_header->setFixedHeight(h + 60);
    } else if (controlscale::longestWordAdvance(metrics, text) + 10 + around <= width) {
        // Reached when the longest word still fits, so wrapping breaks only between words; the
        // label takes all the room left and the header grows with the wrapped height.
        const int labelWidth = std::max(width - around, 1);
        const QRect r =
            metrics.boundingRect(QRect(0, 0, labelWidth, kMeasureHeight), Qt::TextWordWrap, text);
        m_titleLabel->setText(text);
        m_titleLabel->setFixedSize(labelWidth, r.height() + 10);
        m_header->setFixedHeight(r.height() + 60);
    } else {
        const int labelWidth = std::max(width - around, 1);
        m_titleLabel->setText(fittedtext::shown(metrics, text, std::max(1, labelWidth - 10)));
        m_titleLabel->setFixedSize(labelWidth, h + 10);
        m_header->setFixedHeight(h + 60);
        toolTip = controlscale::zoomedToolTip(text, m_zoom);
    }
    m_header->setToolTip(toolTip);
    // A tip read as description would be read with its markup: a cut title
    // is described by the whole title in plain words.
    m_header->setAccessibleDescription(toolTip.isEmpty() ? QString() : text);
    m_iconLabel->setFixedSize(h, h);
    // A closed list is left alone; opening it measures the rows again through the function given
    // to openBody.
    if (m_open) {
        m_list->setFixedSize(width, listHeight());
        m_list->viewport()->update();
        m_list->updateGeometry();
    }
}

void yvControl_QuestionBank::_subRefont()
{
    controlscale::applyZoom(m_titleLabel, m_zoom);
    controlscale::applyZoom(m_list, m_zoom);
}

// Toggles the group. m_open changes before any signal goes out, so slots that ask isOpen() see the
// new state.
void yvControl_QuestionBank::slot_expandButtonClick()
{
    m_open = !m_open;
    if (m_open) {
        m_iconPath = QString::fromLatin1(kIconOpen);
        m_titleLabel->setStyleSheet(QString::fromLatin1(kTitleStyleBold));
        sections::openBody(
            m_animation, this, m_list, 0, [this] { return listHeight(); }, kOpenMs, QEasingCurve::InOutSine);
        // Making the row current fires currentRowChanged, so opening also announces the remembered
        // sub-group. The range test covers a list that has become shorter since the row was
        // stored.
        if (m_rememberedRow >= 0 && m_rememberedRow < m_list->count())
            m_list->setCurrentRow(m_rememberedRow);
        emit signal_otherItemExpand(m_title);
    } else {
        // Clearing the current row lets the next opening set the same row as a real change, which
        // announces it again. The -1 this sends is ignored by slot_onListItemClicked, so
        // m_rememberedRow survives.
        m_list->setCurrentRow(-1);
        m_iconPath = QString::fromLatin1(kIconClosed);
        m_titleLabel->setStyleSheet(QString::fromLatin1(kTitleStyle));
        sections::closeBody(m_animation, this, m_list, m_header, m_list->height(), kCloseMs,
                            QEasingCurve::InOutSine);
    }
    m_iconLabel->setPixmap(QPixmap(m_iconPath));
}

// Runs on each change of the current row, whether by mouse, keyboard or setCurrentRow, not just on
// clicks.
void yvControl_QuestionBank::slot_onListItemClicked(int row)
{
    // -1 means no current row and 0 is the top spacer; neither may replace the remembered row.
    if (row <= 0)
        return;
    m_rememberedRow = row;
    int counted = 0;
    for (const ConfigSubGroup *sub : qAsConst(m_subGroups)) {
        if (!sub || !sub->shown)
            continue;
        // Counts shown records from 1, in step with the rows built by slot_SearchShowUI. With A
        // shown, B hidden and C shown, row 2 is C. The bottom spacer's row is beyond the count, so
        // nothing is announced for it.
        if (++counted == row) {
            emit singal_itemClicked(m_title, sub->name);
            return;
        }
    }
}

void yvControl_QuestionBank::slot_timeoutTimer()
{
    m_resize->stop();
    _subLayout();
}

// Rebuilds the rows from the records' present shown flags, leaving hidden ones out.
void yvControl_QuestionBank::slot_SearchShowUI(const QString &text)
{
    // Old row numbers mean nothing in the rebuilt list, so the memory goes back to the first
    // sub-group.
    m_rememberedRow = 1;
    m_list->clear();
    _subAddSpacer();
    for (const ConfigSubGroup *sub : qAsConst(m_subGroups)) {
        if (sub && sub->shown)
            m_list->addItem(yvSVC_translate(sub->name));
    }
    _subAddSpacer();
    if (text == m_title && m_open)
        m_list->setFixedHeight(listHeight());
}

void yvControl_QuestionBank::slot_updateEvent(int code, float value)
{
    if (!controlscale::takeBroadcast(code, value, m_dpi, m_zoom))
        return;
    // Fonts first: _subLayout measures with the fonts this sets.
    _subRefont();
    _subLayout();
}

void yvControl_QuestionBank::slot_otherItemExpand(const QString &text)
{
    // The m_open test is essential, because the slot called here toggles and would open a closed
    // group. Closing does not emit signal_otherItemExpand, so the groups cannot set each other off
    // in a loop.
    if (text != m_title && m_open)
        slot_expandButtonClick();
}

void yvControl_QuestionBank::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        _subRetranslate();
        // The translated title has another width, so the header's fit has to be chosen again.
        _subLayout();
    }
    QWidget::changeEvent(event);
}

void yvControl_QuestionBank::resizeEvent(QResizeEvent *event)
{
    // No measuring happens here; _subLayout follows when m_resize reports the size as settled.
    m_resize->noteSize(event->size());
    QWidget::resizeEvent(event);
}

bool yvControl_QuestionBank::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
}

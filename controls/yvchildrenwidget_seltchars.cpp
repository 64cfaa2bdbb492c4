/*
 * Builds a dialog from two lists, where clicks on the left one append character codes to the
 * ordered selection shown on the right. m_selection holds the result and row i of the selection
 * list stands for its entry i, so every slot that alters one alters the other in the same step.
 * Construction creates the widgets, then fills in texts and rows, then measures and sizes; a
 * language change repeats the last two steps, and a zoom or DPI broadcast repeats the sizing after
 * the fonts. The selection leaves the window only through the signal sent on saving; the other
 * ways of closing send nothing.
 */
#include "controls/yvchildrenwidget_seltchars.h"

#include "controls/control_style.h"
#include "controls/field_input.h"
#include "controls/scaling.h"
#include "controls/validators.h"
#include "core/onscreen.h"
#include "core/translations.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEasingCurve>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace seltchars {

// A null table gives no codes. The order is that in which the table iterates.
QVector<int> codesWithPrefix(const CharNameTable *table, const QString &prefix)
{
    QVector<int> codes;
    if (!table)
        return codes;
    for (auto it = table->constBegin(); it != table->constEnd(); ++it) {
        // A selection entry is one char, so a key beyond one byte could not be stored and is not
        // offered.
        if (it.key() < 0 || it.key() > 255)
            continue;
        // The match is on decimal digits without leading zeros: "12" finds 12 and 120 to 129, as
        // far as the table has them, while "012" finds nothing.
        if (QString::number(it.key(), 10).startsWith(prefix, Qt::CaseSensitive))
            codes.append(it.key());
    }
    return codes;
}

QString rowText(const CharNameTable *table, int code)
{
    if (table && table->contains(code))
        return table->value(code);
    // Only the digits are upper-cased, because toUpper() binds to the second literal: code 10
    // gives "0x0A". The mask keeps the number to two digits.
    return QStringLiteral("0x") + QStringLiteral("%1").arg(code & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace seltchars

namespace {

// The styles containing %1 go through withFamily(), which puts the font family there; the list and
// small button styles have no such place and are used as they are.
const char kLabelStyle[] = "QLabel { font-family: %1;color: black; font-weight: bold; }";
const char kListStyle[] = "QListWidget {    border: 1px solid gray;}QScrollBar:vertical {    width: 18px;}";
const char kSmallButtonStyle[] = "QPushButton { border: none;outline: none;}";
const char kCloseStyle[] = "QPushButton { border: 2px solid orange; border-radius: 5px; padding: 10px 20px;  "
                           "font-family: %1;font-weight: bold; outline: none;}";
const char kSaveStyle[] = "QPushButton { background-color: orange; color: white; border-radius: 5px; padding: "
                          "10px 20px;  font-family: %1;font-weight: bold; outline: none;}";

QString withFamily(const char *style)
{
    return QString::fromLatin1(style).arg(QLatin1String(controlstyle::kFontFamily));
}

// A row is one line of the element list's font high. Its width is that of
// its text (a list row spans the list's width anyway; an invalid width
// would make Qt drop the whole hint).
void fitRow(QListWidgetItem *row, const QFont &font)
{
    const QFontMetrics metrics(font);
    row->setSizeHint(QSize(metrics.horizontalAdvance(row->text()) + 8, metrics.height()));
}

// The new row belongs to no list yet, so the caller has to insert it into one. The text is set
// before fitRow(), which measures it.
QListWidgetItem *codeRow(const CharNameTable *table, int code, const QFont &font)
{
    auto *row = new QListWidgetItem(seltchars::rowText(table, code));
    row->setData(seltchars::kCodeRole, code);
    fitRow(row, font);
    return row;
}

} // namespace

// The codes are copied, but the table is kept as a pointer and read at every refill, so it has to
// outlive the window. The title is stored untranslated so that a language change can translate it
// anew.
yvChildrenWidget_seltchars::yvChildrenWidget_seltchars(const QString &title, int maxCount,
                                                       const QVector<char> &codes, const CharNameTable *table,
                                                       QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint), m_table(table),
      m_selection(codes), m_title(title), m_maxCount(maxCount)
{
    controlstyle::initResources();
    setAttribute(Qt::WA_DeleteOnClose);
    // Installed on the application rather than on this widget, since a press outside the window is
    // never delivered to the window itself. Qt drops the filter when the window is destroyed.
    qApp->installEventFilter(this);
    // A provisional size: _subLayout(), reached through _subInitUI(), replaces it.
    setFixedSize(550, 480);
    _subInitUI();
}

yvChildrenWidget_seltchars::~yvChildrenWidget_seltchars() = default;

bool yvChildrenWidget_seltchars::isFading() const
{
    return m_fade && m_fade->state() == QAbstractAnimation::Running;
}

void yvChildrenWidget_seltchars::_subInitUI()
{
    m_elementLabel = new QLabel(this);
    controlscale::setScaledFont(m_elementLabel, 12, m_zoom);
    m_elementLabel->setWordWrap(true);
    m_elementLabel->setAlignment(Qt::AlignLeft);
    m_elementLabel->setStyleSheet(withFamily(kLabelStyle));

    m_searchEdit = new QLineEdit(this);
    controlscale::setScaledFont(m_searchEdit, 12, m_zoom);
    m_searchEdit->setValidator(yvCommon_newUnsignedDecimalValidator(m_searchEdit));
    // A code copied from a document or a table comes with a line end or
    // spaces: the search takes the code.
    yvCommon_filterPastedInput(m_searchEdit,
                               [](const yvCommon_InsertPlace &, const QString &text) { return yvCommon_pastedCode(text); });
    m_searchEdit->setStyleSheet(m_searchEdit->styleSheet() +
                                QStringLiteral(" border: 1px solid gray; border-radius: 10px;"));
    connect(m_searchEdit, &QLineEdit::textChanged, this, &yvChildrenWidget_seltchars::slot_textChanged);

    m_elementList = new QListWidget(this);
    controlscale::setScaledFont(m_elementList, 14, m_zoom);
    // The left list only takes clicks, so none of its rows is highlighted. The selection list
    // keeps the default mode, because the move and delete buttons act on its current row.
    m_elementList->setSelectionMode(QAbstractItemView::NoSelection);
    m_elementList->setCursor(Qt::PointingHandCursor);
    m_elementList->setStyleSheet(QString::fromLatin1(kListStyle));
    connect(m_elementList, &QListWidget::itemClicked, this, &yvChildrenWidget_seltchars::slot_onLeftItemClicked);

    m_selectionLabel = new QLabel(this);
    controlscale::setScaledFont(m_selectionLabel, 12, m_zoom);
    m_selectionLabel->setWordWrap(true);
    m_selectionLabel->setAlignment(Qt::AlignLeft);
    m_selectionLabel->setStyleSheet(withFamily(kLabelStyle));

    // Makes one icon button wired to the given slot. Icon and size are set in _subLayout(), since
    // they follow the height of the search font.
    auto smallButton = [this](void (yvChildrenWidget_seltchars::*slot)()) {
        auto *button = new QPushButton(this);
        button->setStyleSheet(QString::fromLatin1(kSmallButtonStyle));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, slot);
        return button;
    };
    m_moveUp = smallButton(&yvChildrenWidget_seltchars::slot_moveItemUp);
    controlscale::setScaledFont(m_moveUp, 12, m_zoom);
    m_moveDown = smallButton(&yvChildrenWidget_seltchars::slot_moveItemDown);
    m_delete = smallButton(&yvChildrenWidget_seltchars::slot_deleteSelectedItem);

    m_selectionList = new QListWidget(this);
    controlscale::setScaledFont(m_selectionList, 14, m_zoom);
    m_selectionList->setCursor(Qt::PointingHandCursor);
    m_selectionList->setStyleSheet(QString::fromLatin1(kListStyle));

    m_closeButton = new QPushButton(this);
    controlscale::setScaledFont(m_closeButton, 15, m_zoom);
    m_closeButton->setStyleSheet(withFamily(kCloseStyle));
    connect(m_closeButton, &QPushButton::clicked, this, &yvChildrenWidget_seltchars::slot_onCloseButtonClicked);

    m_saveButton = new QPushButton(this);
    controlscale::setScaledFont(m_saveButton, 15, m_zoom);
    m_saveButton->setStyleSheet(withFamily(kSaveStyle));
    connect(m_saveButton, &QPushButton::clicked, this, &yvChildrenWidget_seltchars::slot_onSaveButtonClicked);

    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(5);
    left->addWidget(m_elementLabel);
    left->addWidget(m_searchEdit);
    left->addWidget(m_elementList);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    buttons->addWidget(m_moveUp);
    buttons->addWidget(m_moveDown);
    buttons->addWidget(m_delete);
    buttons->addStretch();

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(5);
    right->addWidget(m_selectionLabel);
    right->addLayout(buttons);
    right->addWidget(m_selectionList);

    auto *content = new QHBoxLayout;
    content->setContentsMargins(20, 0, 20, 0);
    content->setSpacing(10);
    // Equal stretch gives both columns the same width, which _subLayout() relies on when it wraps
    // both labels to one width.
    content->addLayout(left, 1);
    content->addLayout(right, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(20, 0, 20, 0);
    bottom->setSpacing(5);
    bottom->addStretch();
    bottom->addWidget(m_closeButton);
    bottom->addWidget(m_saveButton);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 10, 5, 10);
    outer->setSpacing(5);
    outer->addLayout(content);
    outer->addLayout(bottom);

    // Texts come before the layout, which measures the labels and button captions.
    _subRetranslate();
    _subLayout();
}

void yvChildrenWidget_seltchars::_subRetranslate()
{
    setWindowTitle(yvSVC_translate(m_title));
    m_elementLabel->setText(yvSVC_translate(QStringLiteral("Elements to select")));
    m_searchEdit->setPlaceholderText(yvSVC_translate(QStringLiteral("Search")));
    // The count is filled in after translation, so a translated text needs its own %1. A maximum
    // of 2 reads "[min0-max2]" in the source text.
    m_selectionLabel->setText(yvSVC_translate(QStringLiteral("[min0-max%1]")).arg(m_maxCount));
    // The search field and the lists stand under labels that are not theirs
    // to a screen reader: each is named for what it holds, the selection
    // with how many it may hold.
    m_searchEdit->setAccessibleName(yvSVC_translate(QStringLiteral("Search")));
    m_elementList->setAccessibleName(m_elementLabel->text());
    m_selectionList->setAccessibleName(yvSVC_translate(QStringLiteral("Selected elements")));
    m_selectionList->setAccessibleDescription(m_selectionLabel->text());
    m_closeButton->setText(yvSVC_translate(QStringLiteral("CLOSE")));
    m_saveButton->setText(yvSVC_translate(QStringLiteral("SAVE CHANGES")));
    _subUpdateToolTips();
    _subFillElements(QString());
    _subFillSelection();
}

void yvChildrenWidget_seltchars::_subUpdateToolTips()
{
    controlscale::setToolTipText(m_moveUp, yvSVC_translate(QStringLiteral("Move up the selected item")), m_zoom);
    controlscale::setToolTipText(m_moveDown, yvSVC_translate(QStringLiteral("Move down the selected item")), m_zoom);
    controlscale::setToolTipText(m_delete, yvSVC_translate(QStringLiteral("Delete selected item")), m_zoom);
}

void yvChildrenWidget_seltchars::_subFillElements(const QString &prefix)
{
    m_elementList->clear();
    for (int code : seltchars::codesWithPrefix(m_table, prefix))
        m_elementList->addItem(codeRow(m_table, code, m_elementList->font()));
}

void yvChildrenWidget_seltchars::_subFillSelection()
{
    m_selectionList->clear();
    // char may be signed: a stored 0xE9 would be looked up as -23 without the cast, and is 233
    // with it.
    for (char code : qAsConst(m_selection))
        m_selectionList->addItem(codeRow(m_table, uint8_t(code), m_elementList->font()));
}

void yvChildrenWidget_seltchars::_subUpdateFont()
{
    // The casts give the braced list a single element type. The three icon buttons are left out
    // because their size comes from the search font in _subLayout().
    for (QWidget *widget : {static_cast<QWidget *>(m_elementLabel), static_cast<QWidget *>(m_selectionLabel),
                            static_cast<QWidget *>(m_searchEdit), static_cast<QWidget *>(m_elementList),
                            static_cast<QWidget *>(m_selectionList), static_cast<QWidget *>(m_closeButton),
                            static_cast<QWidget *>(m_saveButton)})
        controlscale::applyZoom(widget, m_zoom);
    _subUpdateToolTips();
}

void yvChildrenWidget_seltchars::_subLayout()
{
    // 600 x 480 at 96 DPI and 100 %, as far as the screen leaves room for
    // the window and its frame (the rule every window follows); sized first,
    // so that the labels wrap to the width the window has.
    const float scale = m_dpi / controlscale::kBaseDpi * m_zoom;
    // For example, a zoom of 1.5 at 96 DPI asks for 900 x 720 before the screen bound applies.
    setFixedSize(onscreen::boundedSize(this, QSize(int(600 * scale), int(480 * scale))));
    // Before the first show the position is left to the owner, which places the window once its
    // size is known.
    if (isVisible())
        onscreen::keepOnScreen(this);

    // Both labels get the height of the taller one, wrapped to half the width.
    const int half = (width() - 50) / 2;
    // The 50 taken off the width is the side margins of the outer and content layouts, 2 x (5 +
    // 20), so a 600 wide window wraps at 275. One common height lets the search field and the
    // button row start level.
    const int labelHeight =
        std::max(controlscale::wrappedTextHeight(m_elementLabel->font(), m_elementLabel->text(), half),
                 controlscale::wrappedTextHeight(m_selectionLabel->font(), m_selectionLabel->text(), half)) +
        10;
    m_elementLabel->setFixedHeight(labelHeight);
    m_selectionLabel->setFixedHeight(labelHeight);

    // The size of this font depends on the DPI as well as the zoom, so it is worked out here. Its
    // height h then sets the field and the icon buttons: h = 20 gives a field of 30 and buttons of
    // 28, 25 and 28.
    QFont searchFont = m_searchEdit->font();
    searchFont.setPointSize(
        controlscale::editPointSize(controlscale::baseFontSize(m_searchEdit), m_zoom, m_dpi));
    m_searchEdit->setFont(searchFont);
    const int h = QFontMetrics(searchFont).height();
    m_searchEdit->setFixedHeight(h + 10);

    m_moveUp->setFixedSize(h + 8, h + 8);
    m_moveUp->setIcon(QIcon(QStringLiteral(":/moveUp")));
    m_moveUp->setIconSize(QSize(h + 8, h + 8));
    m_moveDown->setFixedSize(h + 5, h + 5);
    m_moveDown->setIcon(QIcon(QStringLiteral(":/moveDown")));
    m_moveDown->setIconSize(QSize(h + 5, h + 5));
    m_delete->setFixedSize(h + 8, h + 8);
    m_delete->setIcon(QIcon(QStringLiteral(":/delete")));
    m_delete->setIconSize(QSize(h + 5, h + 5));

    const QFontMetrics buttonMetrics(m_closeButton->font());
    for (QPushButton *button : {m_closeButton, m_saveButton}) {
        button->setFixedWidth(buttonMetrics.horizontalAdvance(button->text()) + 60);
        button->setFixedHeight(buttonMetrics.height() + 20);
    }

    // Size hints were fixed when the rows were made, so they are measured again after a font
    // change. Both lists use the element list's font, which keeps their rows equally high.
    for (QListWidget *list : {m_elementList, m_selectionList})
        for (int i = 0; i < list->count(); ++i)
            fitRow(list->item(i), m_elementList->font());
    update();
}

void yvChildrenWidget_seltchars::slot_updateEvent(int code, float value)
{
    if (!controlscale::takeBroadcast(code, value, m_dpi, m_zoom))
        return;
    // Fonts first: the layout measures text with them.
    _subUpdateFont();
    _subLayout();
}

void yvChildrenWidget_seltchars::slot_textChanged(const QString &text)
{
    _subFillElements(text);
}

void yvChildrenWidget_seltchars::slot_onLeftItemClicked(QListWidgetItem *item)
{
    // A full selection ignores the click instead of replacing an entry, so with a maximum of 1 the
    // old character has to be deleted first. The same character may be picked twice.
    if (!item || m_selectionList->count() >= m_maxCount)
        return;
    bool ok = false;
    // The code comes from the row's data, not its position, which shifts as the search narrows the
    // list.
    const int code = item->data(seltchars::kCodeRole).toInt(&ok);
    if (!ok || code < 0 || code > 255)
        return;
    m_selection.append(char(code));
    m_selectionList->addItem(codeRow(m_table, code, m_elementList->font()));
}

void yvChildrenWidget_seltchars::slot_onRightItemClicked(QListWidgetItem *)
{
}

void yvChildrenWidget_seltchars::slot_moveItemUp()
{
    const int r = m_selectionList->currentRow();
    // No current row (-1) and the top row both end here.
    if (r <= 0 || r >= m_selection.size())
        return;
    // takeItem() hands the row over without deleting it and moves the current row, so the row is
    // inserted again and made current. That way repeated presses carry the same entry further up.
    QListWidgetItem *row = m_selectionList->takeItem(r);
    m_selectionList->insertItem(r - 1, row);
    m_selectionList->setCurrentRow(r - 1);
    // Keeps the codes in step with the rows: 65, 66 with r = 1 becomes 66, 65.
    std::swap(m_selection[r - 1], m_selection[r]);
}

void yvChildrenWidget_seltchars::slot_moveItemDown()
{
    const int r = m_selectionList->currentRow();
    // The last row has no neighbour below to change places with.
    if (r < 0 || r + 1 >= m_selectionList->count() || r + 1 >= m_selection.size())
        return;
    QListWidgetItem *row = m_selectionList->takeItem(r);
    m_selectionList->insertItem(r + 1, row);
    m_selectionList->setCurrentRow(r + 1);
    std::swap(m_selection[r], m_selection[r + 1]);
}

void yvChildrenWidget_seltchars::slot_deleteSelectedItem()
{
    const int r = m_selectionList->currentRow();
    if (r < 0 || r >= m_selection.size())
        return;
    m_selection.removeAt(r);
    // A row taken out of the list belongs to the caller, hence the delete.
    delete m_selectionList->takeItem(r);
}

void yvChildrenWidget_seltchars::slot_onSaveButtonClicked()
{
    const QVector<char> codes = m_selection;
    // Sent before close(), and also when the selection is empty or was not altered.
    emit signal_selectCharChange(codes);
    close();
}

void yvChildrenWidget_seltchars::slot_onCloseButtonClicked()
{
    close();
}

bool yvChildrenWidget_seltchars::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // For a top-level window geometry() is in screen coordinates, like the press position. The
        // press is not consumed, so the widget under the pointer still gets it.
        if (!geometry().contains(press->screenPos().toPoint()))
            _subStartFade();
    }
    return QWidget::eventFilter(watched, event);
}

void yvChildrenWidget_seltchars::_subStartFade()
{
    // A further press during the fade must not start it over.
    if (isFading())
        return;
    if (!m_fade) {
        m_fade = new QPropertyAnimation(this, "windowOpacity", this);
        m_fade->setStartValue(windowOpacity());
        m_fade->setEndValue(0.0);
        m_fade->setDuration(seltchars::kFadeMs);
        m_fade->setEasingCurve(QEasingCurve::OutCubic);
        // The end of the fade closes the window without the signal, so the selection is dropped.
        connect(m_fade, &QPropertyAnimation::finished, this, &QWidget::close);
    }
    raise();
    m_fade->start();
}

void yvChildrenWidget_seltchars::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // New texts may wrap differently or need wider buttons, so the layout follows.
        _subRetranslate();
        _subLayout();
    }
    QWidget::changeEvent(event);
}

void yvChildrenWidget_seltchars::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Deletion waits for the event loop, because close() may have been called from one of this
    // window's own slots, which still has to return.
    deleteLater();
}

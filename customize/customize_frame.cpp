/*
 * Provides the common base of the customize pages: it finds the description file of a product,
 * loads the sub-items, connects the rows and creates controls in one style. A scale broadcast
 * enters through slot_updateEvent, which refreshes the page's own fonts and layout and then sends
 * it on to the connected rows. Resizes go through a coalescer, whose settled signal leads to a
 * layout adjustment. The rows point into the sub-item list owned here, so they must be gone before
 * that list is freed.
 */
#include "customize/customize_frame.h"

#include "controls/control_style.h"
#include "controls/scaling.h"
#include "core/model/analysis_json.h"
#include "core/translations.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace customizepage {

// Kinds three and five share one position. The -1 for an unknown kind can go straight into
// customListEntry, which answers it with an empty text.
int customListPositionOfKind(int kind)
{
    switch (kind) {
    case CUSTOMONE:
        return CUSTOM_DATA_EDITING;
    case CUSTOMTWO:
        return CUSTOM_OCR;
    case CUSTOMTHREE:
    case CUSTOMFIVE:
        return CUSTOM_CONTROL_TABLE;
    case CUSTOMFOUR:
        return CUSTOM_KEYS;
    default:
        return -1;
    }
}

QString customListEntry(const QStringList &customList, int position)
{
    if (position < 0 || position >= customList.size())
        return QString();
    const QString &entry = customList.at(position);
    // The word "NULL" in the list marks a position without a file and is treated like a missing
    // entry.
    return entry == QLatin1String("NULL") ? QString() : entry;
}

} // namespace customizepage

yvProductScanWidget_CustomizeFrame::yvProductScanWidget_CustomizeFrame(const QString &platform,
                                                                       const QString &productName, QWidget *parent,
                                                                       bool readsDevice)
    : QWidget(parent), m_platform(platform), m_productName(productName), m_readsDevice(readsDevice)
{
    m_resize = new yvCommon_ResizeCoalescer(this);
    connect(m_resize, &yvCommon_ResizeCoalescer::settled, this, &yvProductScanWidget_CustomizeFrame::slot_timeoutTimer);
}

// QWidget's destructor would delete the children only after this body has run, when the sub-items
// are already freed; hence the deletion by hand.
yvProductScanWidget_CustomizeFrame::~yvProductScanWidget_CustomizeFrame()
{
    // The rows borrow the sub-items: they go first.
    deleteChildWidgets();
    yvSVC_analysisJson::freeConfigItemList(m_subItems);
}

void yvProductScanWidget_CustomizeFrame::deleteChildWidgets()
{
    // Direct children only: deeper widgets are deleted by their parents, and listing them as well
    // would delete them twice. The list is a snapshot, so the deletions do not disturb the loop.
    const QList<QWidget *> children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
}

bool yvProductScanWidget_CustomizeFrame::isLayoutPending() const
{
    return m_resize->isPending();
}

// True means only that the product names a description file at this position, not that sub-items
// were read from it. On false, m_descriptionFile is empty and m_subItems is left as it was.
bool yvProductScanWidget_CustomizeFrame::loadSubItems(int position, const QString &itemName)
{
    QString platform = m_platform;
    ProductConfigInfo config;
    yvSVC_analysisJson::instance()->findProductConfig(m_productName, platform, config);
    m_descriptionFile = customizepage::customListEntry(config.customList, position);
    if (m_descriptionFile.isEmpty())
        return false;
    yvSVC_analysisJson::yvSVC_analysisJsonGetCustomizeConfigList(m_descriptionFile, itemName, m_subItems);
    return true;
}

// The connections are matched by name at run time, because a row arrives as a plain QObject. A row
// class that lacks one of these slots or the signal still compiles; Qt then prints a warning and
// that connection is missing.
void yvProductScanWidget_CustomizeFrame::wireRow(QObject *row)
{
    connect(this, SIGNAL(signal_updateEvent(int, float)), row, SLOT(slot_updateEvent(int, float)));
    connect(this, SIGNAL(signal_resetValue()), row, SLOT(slot_updateValue()));
    connect(this, SIGNAL(signal_Restore()), row, SLOT(slot_Restore()));
    connect(row, SIGNAL(signal_changeConfig()), this, SLOT(slot_changeConfig()));
}

QVBoxLayout *yvProductScanWidget_CustomizeFrame::createPageLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(20);
    return layout;
}

void yvProductScanWidget_CustomizeFrame::setNotRead(const QStringList &names)
{
    m_notReadNames = names;
    // The note is created the first time there are names to show. Once it exists, an empty list
    // has to go on to the end, since that is what hides it.
    if (!m_notReadNote && names.isEmpty())
        return;
    // Without a vertical box layout on the page, the names are stored but no note is created, so
    // createPageLayout has to come before this call.
    auto *column = qobject_cast<QVBoxLayout *>(layout());
    if (!m_notReadNote && column) {
        m_notReadNote = new QLabel(this);
        m_notReadNote->setObjectName(QStringLiteral("notReadNote"));
        m_notReadNote->setWordWrap(true);
        m_notReadNote->setFont(pageFont(customizepage::kTextFontSize));
        // The unscaled size is stored beside the scaled font, so a later zoom has a fixed base to
        // start from.
        m_notReadNote->setProperty(controlscale::kFontSizeProperty, customizepage::kTextFontSize);
        m_notReadNote->setStyleSheet(QString::fromLatin1(customizepage::kNotReadNoteStyle));
        column->insertWidget(0, m_notReadNote);
    }
    _subShowNotReadNote();
}

void yvProductScanWidget_CustomizeFrame::_subShowNotReadNote()
{
    if (!m_notReadNote)
        return;
    QStringList names;
    // m_notReadNames keeps the untranslated names, so they can be translated afresh after each
    // language change.
    for (const QString &name : qAsConst(m_notReadNames))
        names << yvSVC_translate(name);
    m_notReadNote->setText(yvSVC_translate(QString::fromLatin1(customizepage::kNotReadNoteText))
                               .arg(names.join(QStringLiteral(", "))));
    m_notReadNote->setVisible(!m_notReadNames.isEmpty());
}

QFont yvProductScanWidget_CustomizeFrame::pageFont(int baseSize) const
{
    QFont font(QString::fromLatin1(controlstyle::kFontFamily));
    font.setPointSize(controlscale::scaledPointSize(baseSize, m_zoom));
    return font;
}

QFont yvProductScanWidget_CustomizeFrame::zoomedFont(const QWidget *widget) const
{
    // Starts from the widget's own font to keep its family and style. The size is computed from
    // the base size, not the current one, so repeated zooming does not add up.
    QFont font = widget->font();
    font.setPointSize(controlscale::scaledPointSize(controlscale::baseFontSize(widget), m_zoom));
    return font;
}

QLabel *yvProductScanWidget_CustomizeFrame::createTitleLabel()
{
    auto *label = new QLabel(this);
    label->setFont(pageFont(customizepage::kTextFontSize));
    label->setProperty(controlscale::kFontSizeProperty, customizepage::kTextFontSize);
    label->setStyleSheet(QString::fromLatin1(customizepage::kTitleStyle));
    return label;
}

// The slot must be given through the SLOT() macro and be declared in the class of this object, as
// the connection is made by name.
QPushButton *yvProductScanWidget_CustomizeFrame::createActionButton(const char *slot)
{
    static const char kStyle[] = "QPushButton {    border-radius: 5px;    border: 2px solid #EF8200;    outline: none;}"
                                 "QPushButton:hover {    background-color: #EF8200;}";
    auto *button = new QPushButton(this);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QString::fromLatin1(kStyle));
    button->setFont(pageFont(customizepage::kTextFontSize));
    button->setProperty(controlscale::kFontSizeProperty, customizepage::kTextFontSize);
    connect(button, SIGNAL(clicked()), this, slot);
    return button;
}

QTextEdit *yvProductScanWidget_CustomizeFrame::createTextView(int height)
{
    auto *view = new QTextEdit(this);
    view->setFixedHeight(height);
    view->setReadOnly(true);
    // Has to follow setReadOnly, which resets the interaction flags and would drop selection by
    // keyboard.
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setFont(pageFont(customizepage::kTextFontSize));
    view->setProperty(controlscale::kFontSizeProperty, customizepage::kTextFontSize);
    view->setFocusPolicy(Qt::StrongFocus);
    view->moveCursor(QTextCursor::End);
    return view;
}

void yvProductScanWidget_CustomizeFrame::slot_updateEvent(int code, float value)
{
    if (controlscale::takeBroadcast(code, value, m_dpi, m_zoom)) {
        if (m_notReadNote)
            m_notReadNote->setFont(zoomedFont(m_notReadNote));
        _subUpdatePageFont();
        _subAdjustLayout();
    }
    // Sent on even when the page did not take the broadcast itself, because the rows decide on
    // their own.
    emit signal_updateEvent(code, value);
}

void yvProductScanWidget_CustomizeFrame::slot_updateValue() {}

void yvProductScanWidget_CustomizeFrame::slot_changeConfig() {}

void yvProductScanWidget_CustomizeFrame::slot_Restore()
{
    emit signal_Restore();
}

void yvProductScanWidget_CustomizeFrame::slot_timeoutTimer()
{
    m_resize->stop();
    _subAdjustLayout();
}

void yvProductScanWidget_CustomizeFrame::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The note holds text already translated into the old language, so it is rebuilt along
        // with the page's other texts before the layout is adjusted.
        _subShowNotReadNote();
        _subUpdateTexts();
        _subAdjustLayout();
    }
    QWidget::changeEvent(event);
}

void yvProductScanWidget_CustomizeFrame::resizeEvent(QResizeEvent *event)
{
    // Only the size is noted here; the layout follows once the coalescer settles, so dragging a
    // window edge does not redo it at every step.
    m_resize->noteSize(event->size());
    QWidget::resizeEvent(event);
}

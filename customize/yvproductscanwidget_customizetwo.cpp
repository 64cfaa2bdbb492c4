/*
 * Turns ten item rows into an OCR template command and a stored template back into rows. The rows
 * have a fixed order: the switch, the OCR type, then four pairs of data type and length. An edit
 * arrives in slot_changeConfig, which moves it from newValue to defaultValue, the block all later
 * steps read; confirming rebuilds m_templateText from there, and slot_createCustomCmd confirms
 * first and then stores the bytes in the page's record with `changed` set. Clear and
 * slot_updateValue withdraw a command by resetting that flag. While m_switchNotRead is set, the
 * switch is left out of what is handed over.
 */
#include "customize/yvproductscanwidget_customizetwo.h"

#include "controls/scaling.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_switchbutton.h"
#include "core/logger.h"
#include "core/translations.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kTemplateViewHeight = 100;

// True for rows 3, 5, 7 and 9. Row 1 is odd too, but holds the OCR type, hence the lower bound.
bool isLengthRow(int index)
{
    return index >= 3 && index % 2 == 1;
}

} // namespace

// The position in this list is the row index used throughout the page: data row k has its type at
// 2 * k and its length at 2 * k + 1. Reordering the names means changing that arithmetic as well.
const QStringList &yvProductScanWidget_CustomizeTwo::itemNames()
{
    static const QStringList names{
        QStringLiteral("OCR Enable/Disable"),           QStringLiteral("OCR type"),
        QStringLiteral("Data type of the first row"),   QStringLiteral("Data Length of the first row"),
        QStringLiteral("Data type of the second row"),  QStringLiteral("Data Length of the second row"),
        QStringLiteral("Data type of the third row"),   QStringLiteral("Data Length of the third row"),
        QStringLiteral("Data type of the fourth row"),  QStringLiteral("Data Length of the fourth row"),
    };
    return names;
}

// An unread switch is kept as 0 plus a flag, so a 0 in m_ocrEnable means "off" only while
// m_switchNotRead is false. A null item leaves the page unbuilt.
yvProductScanWidget_CustomizeTwo::yvProductScanWidget_CustomizeTwo(const QString &platform,
                                                                   const QString &productName, int ocrEnable,
                                                                   _sDeviceConfigItemInfo *item,
                                                                   const CharNameTable *charNames, QWidget *parent,
                                                                   bool readsDevice)
    : yvProductScanWidget_CustomizeFrame(platform, productName, parent, readsDevice),
      m_ocrEnable(ocrEnable == kOcrEnableNotRead ? 0 : uint8_t(ocrEnable)),
      m_switchNotRead(ocrEnable == kOcrEnableNotRead), m_item(item), m_charNames(charNames)
{
    if (!m_item)
        return;
    // The result is not needed: the check of the names below refuses a list that is empty or
    // incomplete.
    loadSubItems(CUSTOM_OCR, m_item->name);
    if (m_item->rawReply)
        YV_LOG(3, "%s %s %d %s", platform.toLatin1().constData(), productName.toLatin1().constData(),
               int(m_item->rawReplyLength), m_item->rawReply);
    if (_subHasExpectedItems())
        _subInitOcrUI();
}

yvProductScanWidget_CustomizeTwo::~yvProductScanWidget_CustomizeTwo() = default;

// Count, order and exact names must all match, because the rows are addressed by index afterwards;
// a single difference leaves the page unbuilt.
bool yvProductScanWidget_CustomizeTwo::_subHasExpectedItems() const
{
    const ConfigItemList &items = subItems();
    if (items.size() != kItemCount)
        return false;
    for (int i = 0; i < kItemCount; ++i)
        if (items.at(i)->name != itemNames().at(i))
            return false;
    return true;
}

void yvProductScanWidget_CustomizeTwo::_subInitOcrUI()
{
    setBuilt();
    QVBoxLayout *layout = createPageLayout();

    // A command handed over and not yet written (the device refused it, or
    // took the switch and refused the template) lives only in the record:
    // the page opens on it, so that what it shows is what the next write
    // or COMPLETE sends. A switch it carries is one the user set.
    uint8_t pendingOn = 0;
    const bool pending =
        m_item->changed && ocrtemplate::commandSwitch(m_item->newValue.bytes, nullptr, &pendingOn);
    if (pending)
        m_switchNotRead = false;
    // The default blocks hold the working values from here on; the hints
    // name the defaults the description gave.
    QVector<ConfigItemValue> described;
    // Copied before the switch's default is overwritten just below; otherwise the hint of the
    // switch row would name the current state instead of the described default.
    for (int i = 0; i < kItemCount; ++i)
        described << _subItem(i)->defaultValue;
    _subItem(kEnableItem)->defaultValue.on = pending ? pendingOn : m_ocrEnable;
    for (int i = 0; i < kItemCount; ++i) {
        auto *row = new yvControl_ItemConfiguration(_subItem(i), m_charNames, this);
        row->setHintDefaults(described.at(i));
        wireRow(row);
        m_itemRows << row;
        layout->addWidget(row);
        // Puts the title beneath the switch, so that it heads the template rows only.
        if (i == kEnableItem) {
            m_titleLabel = createTitleLabel();
            layout->addWidget(m_titleLabel);
        }
    }

    m_clearButton = createActionButton(SLOT(slot_resetButtonClick()));
    m_confirmButton = createActionButton(SLOT(slot_confirmButtonClick()));
    m_templateView = createTextView(kTemplateViewHeight);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(20);
    buttons->addStretch();
    buttons->addWidget(m_clearButton);
    buttons->addWidget(m_confirmButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(m_templateView);

    emit signal_updateEvent(controlscale::kEventZoom, zoom());
    // Must come before the stored template is applied: done afterwards, it would hide data rows
    // that the template uses.
    _subInitRowVisibility();

    // A switch the device did not report shows neither on nor off until the
    // user sets it.
    if (yvControl_SwitchButton *ocrSwitch = m_itemRows.at(kEnableItem)->switchButton())
        ocrSwitch->setUnknown(m_switchNotRead);
    _subShowNotRead();
    const QByteArray pendingTemplate =
        m_item->changed ? ocrtemplate::commandTemplate(m_item->newValue.bytes) : QByteArray();
    // The template shown comes from the first source that has one: a handed-over command, then, if
    // the device's value is unknown, a bare head made from the type row, and last the device's
    // reply.
    if (!pendingTemplate.isEmpty()) {
        m_templateText = QString::fromUtf8(pendingTemplate);
        _subParseStoredTemplate();
    } else if (!deviceValueKnown(*m_item)) {
        _subUpdateOcrType(true);
    } else {
        m_templateText = m_item->rawReply ? QString::fromLatin1(m_item->rawReply, int(m_item->rawReplyLength))
                                          : QString();
        _subParseStoredTemplate();
    }
    _subShowTemplate();
    _subUpdateTexts();
}

// Builds the whole list anew on each call, so that calling it again after the user has set the
// switch drops that name from the note.
void yvProductScanWidget_CustomizeTwo::_subShowNotRead()
{
    QStringList names;
    if (m_switchNotRead)
        names << _subItem(kEnableItem)->name;
    // The device's template; one the user handed over is the user's.
    if (isNotRead(*m_item))
        names << m_item->name;
    setNotRead(names);
}

// Leaves only the first data row, rows 2 and 3, visible and hides rows 4 to 9. The switch and the
// type are not touched.
void yvProductScanWidget_CustomizeTwo::_subInitRowVisibility()
{
    for (int i = 2; i < kItemCount; ++i)
        m_itemRows.at(i)->setHidden(i > 3);
}

// Shows or hides the type and length that follow a length row: 3 acts on rows 4 and 5, while 9 has
// no successor and the bound makes the call do nothing.
void yvProductScanWidget_CustomizeTwo::_subShowDataRowAfter(int lengthRow, bool shown)
{
    for (int i = lengthRow + 1; i <= lengthRow + 2 && i < kItemCount; ++i)
        m_itemRows.at(i)->setHidden(!shown);
}

// Sets the working value and the edit field together, then hides the pair that follows. The row
// itself stays visible until the length before it is zeroed too.
void yvProductScanWidget_CustomizeTwo::_subZeroLength(int lengthRow)
{
    _subItem(lengthRow)->defaultValue.number = 0;
    m_itemRows.at(lengthRow)->setEditNumber(0);
    _subShowDataRowAfter(lengthRow, false);
}

// Rewrites the head of m_templateText, the tag plus a two-digit type code, and keeps the data rows
// behind it. Text shorter than a head is dropped.
void yvProductScanWidget_CustomizeTwo::_subUpdateOcrType(bool apply)
{
    if (!apply || !isBuilt())
        return;
    // Has to be saved before the next statement overwrites the text.
    const QString rest = m_templateText.size() >= ocrtemplate::kHeadLength
                             ? m_templateText.mid(ocrtemplate::kHeadLength)
                             : QString();
    m_templateText = QLatin1String(ocrtemplate::kTemplateTag);

    _sDeviceConfigItemInfo *type = _subItem(kTypeItem);
    int index = -1;
    m_itemRows.at(kTypeItem)->getComboBoxIndex(index);
    const QVector<_sDeviceConfigItemChildInfo> &entries = type->defaultValue.numberList;
    // The code is 1 when no entry is chosen or the index lies past the list, 0 when the list does
    // not hold numbers, and otherwise the value of the chosen entry, not its index.
    uint32_t code = 1;
    if (index >= 0) {
        if (type->defaultValue.valueType != SELT_VALUE_NUMBER)
            code = 0;
        else if (index < entries.size())
            code = entries.at(index).value;
    }
    m_templateText += ocrtemplate::twoDigits(code) + rest;

    if (type->changed && type->defaultValue.valueType == SELT_VALUE_NUMBER)
        type->defaultValue.selected = type->newValue.selected;
    m_itemRows.at(kTypeItem)->slot_updateValue();
    _subShowTemplate();
}

// The view leaves out the leading tag, which stays in m_templateText and goes out with the
// command.
void yvProductScanWidget_CustomizeTwo::_subShowTemplate()
{
    if (!m_templateView)
        return;
    m_templateView->clear();
    m_templateView->insertPlainText(m_templateText.mid(ocrtemplate::kTagLength));
    m_templateView->moveCursor(QTextCursor::End);
}

// Sets the rows from m_templateText. Without a type in the text, the rows keep what they show.
void yvProductScanWidget_CustomizeTwo::_subParseStoredTemplate()
{
    const ocrtemplate::Parsed parsed = ocrtemplate::parseTemplate(m_templateText);
    if (!parsed.hasType)
        return;
    // The template stores entry values while the combo box wants positions, hence the search. A
    // value that is not in the list leaves the row's choice as it was.
    auto apply = [this](int itemIndex, uint32_t value) {
        const QVector<_sDeviceConfigItemChildInfo> &entries = _subItem(itemIndex)->defaultValue.numberList;
        for (int e = 0; e < entries.size(); ++e) {
            if (entries.at(e).value == value) {
                m_itemRows.at(itemIndex)->applyComboBoxIndex(e);
                return;
            }
        }
    };
    apply(kTypeItem, parsed.ocrType);
    // Parsed row 1 goes to item rows 2 and 3, row 4 to 8 and 9. There is no room for a fifth, so
    // this relies on the parser returning at most four.
    for (int k = 1; k <= parsed.rows.size(); ++k) {
        apply(2 * k, parsed.rows.at(k - 1).type);
        m_itemRows.at(2 * k + 1)->setEditNumber(parsed.rows.at(k - 1).length);
    }
}

// ---------------------------------------------------------------------------
// Rows, buttons and the editor's requests

void yvProductScanWidget_CustomizeTwo::slot_changeConfig()
{
    if (!isBuilt())
        return;
    // The row is found through sender(), so this slot works only when a row's signal calls it; a
    // direct call finds no row and returns.
    auto *row = qobject_cast<yvControl_ItemConfiguration *>(sender());
    const int index = m_itemRows.indexOf(row);
    if (index < 0)
        return;
    _sDeviceConfigItemInfo *item = _subItem(index);

    if (index == kEnableItem) {
        if (item->kind == RADIO && item->changed)
            item->defaultValue.on = item->newValue.on;
        row->slot_updateValue();
        // The user has set the switch: it goes with the command from now on.
        if (m_switchNotRead) {
            m_switchNotRead = false;
            _subShowNotRead();
        }
        // Switching on stores the full command with the template. Switching off stores the switch
        // with an empty template, but the text and the rows on the page are kept for when it is
        // switched on again.
        if (item->defaultValue.on != 0) {
            slot_createCustomCmd();
        } else {
            m_item->newValue.bytes = ocrtemplate::storedCommand(item->cmd, 0, QString());
            m_item->changed = 1;
        }
        // The tables and the setting code show the command just stored.
        emit signal_custchangeConfig();
        return;
    }
    // Changes only the text on the page; the record gets the new type with the next
    // slot_createCustomCmd.
    if (index == kTypeItem) {
        _subUpdateOcrType(true);
        return;
    }

    // The edit becomes the working value before the row is updated, since confirming reads lengths
    // from defaultValue and would otherwise miss it.
    if (item->changed) {
        switch (item->kind) {
        case SELT:
            if (item->defaultValue.valueType == SELT_VALUE_NUMBER)
                item->defaultValue.selected = item->newValue.selected;
            break;
        case EDIT_NUM:
            item->defaultValue.number = item->newValue.number;
            break;
        case RADIO:
            item->defaultValue.on = item->newValue.on;
            break;
        default:
            break;
        }
        row->slot_updateValue();
    }
    // The last length row is excluded because no data row follows it.
    if (isLengthRow(index) && index < kItemCount - 1) {
        if (_subItem(index)->defaultValue.number != 0) {
            _subShowDataRowAfter(index, true);
        } else {
            _subShowDataRowAfter(index, false);
            // A zero length ends the template, so every later length is zeroed too, from the back.
            // With lengths in rows 3, 5 and 7, setting row 3 to 0 visits 9 (already 0), then 7,
            // which hides 8 and 9, then 5, which hides 6 and 7.
            for (int later = kItemCount - 1; later > index + 1; later -= 2)
                if (_subItem(later)->defaultValue.number != 0)
                    _subZeroLength(later);
        }
    }
}

void yvProductScanWidget_CustomizeTwo::slot_confirmButtonClick()
{
    if (!isBuilt())
        return;
    // OCR is switched on for a data row where it is known to be off; a
    // switch the device did not report is left for the user to set.
    _sDeviceConfigItemInfo *enable = _subItem(kEnableItem);
    // Testing the first length is enough: the later data rows are opened only by a non-zero length
    // before them.
    if (_subItem(3)->defaultValue.number != 0 && enable->kind == RADIO && enable->defaultValue.on == 0 &&
        !m_switchNotRead)
        m_itemRows.at(kEnableItem)->setSwitchStatus(true);

    // Emptied first so that _subUpdateOcrType finds no old data rows to keep and leaves just the
    // head; otherwise the new rows would be added behind the old ones.
    m_templateText.clear();
    _subUpdateOcrType(true);

    QVector<ocrtemplate::DataRow> rows;
    for (int k = 1; k <= ocrtemplate::kMaxDataRows; ++k) {
        const ConfigItemValue &type = _subItem(2 * k)->defaultValue;
        int index = -1;
        m_itemRows.at(2 * k)->getComboBoxIndex(index);
        ocrtemplate::DataRow row;
        // A row without a usable entry of a number list ends the template.
        if (index < 0 || type.valueType != SELT_VALUE_NUMBER || index >= type.numberList.size())
            row.type = ocrtemplate::kNoType;
        else
            row.type = type.numberList.at(index).value;
        // All four rows are passed on, those with length 0 included; dataRowsText makes the text
        // from them.
        row.length = _subItem(2 * k + 1)->defaultValue.number;
        rows << row;
    }
    m_templateText += ocrtemplate::dataRowsText(rows);
    _subShowTemplate();
}

// Confirms first, so that the command matches the rows even if the user never pressed Confirm. The
// switch must be read after that, because confirming may turn it on.
void yvProductScanWidget_CustomizeTwo::slot_createCustomCmd()
{
    if (!isBuilt())
        return;
    slot_confirmButtonClick();
    // A text no longer than its head has no data rows; returning here leaves an earlier hand-over
    // in the record as it was.
    if (m_switchNotRead) {
        // The switch is neither known nor set: what the user built is the
        // template alone, if it holds a data row.
        if (m_templateText.size() <= ocrtemplate::kHeadLength)
            return;
        m_item->newValue.bytes = m_templateText.toUtf8();
        m_item->changed = 1;
        return;
    }
    const _sDeviceConfigItemInfo *enable = _subItem(kEnableItem);
    m_item->newValue.bytes = ocrtemplate::storedCommand(enable->cmd, enable->defaultValue.on, m_templateText);
    m_item->changed = 1;
}

// Empties the data rows and withdraws the command, but keeps the switch and the chosen OCR type,
// so a bare head remains in the text.
void yvProductScanWidget_CustomizeTwo::slot_resetButtonClick()
{
    if (!isBuilt())
        return;
    m_templateText.clear();
    // Goes from row 9 back to row 3, each step hiding the pair behind it, until only the first
    // data row is left visible.
    for (int i = kItemCount - 1; i >= 3; i -= 2)
        if (_subItem(i)->defaultValue.number != 0)
            _subZeroLength(i);
    _subUpdateOcrType(true);
    _subShowTemplate();
    // Cleared before the signals, so that their receivers find the command already withdrawn. The
    // bytes stay, and this page reads them only while the flag is set.
    m_item->changed = 0;
    emit signal_changeConfig();
    emit signal_custchangeConfig();
}

// Drops the hand-over only; the rows and the template text stay, so the same command can be handed
// over again. The record may be null here.
void yvProductScanWidget_CustomizeTwo::slot_updateValue()
{
    if (m_item)
        m_item->changed = 0;
}

// ---------------------------------------------------------------------------
// Look

void yvProductScanWidget_CustomizeTwo::_subAdjustLayout()
{
    // The clear button is null until the page is built, so this one test covers the title and the
    // confirm button as well.
    if (!m_clearButton)
        return;
    const QFontMetrics metrics(m_clearButton->font());
    const int height = metrics.height() + 10;
    m_titleLabel->setFixedHeight(height);
    for (QPushButton *button : {m_clearButton, m_confirmButton}) {
        button->setFixedHeight(height);
        // The width follows the current caption, so a new language or font needs the layout to be
        // adjusted again.
        button->setFixedWidth(metrics.horizontalAdvance(button->text()) + 20);
    }
}

void yvProductScanWidget_CustomizeTwo::_subUpdatePageFont()
{
    if (!m_clearButton)
        return;
    // Both buttons and the title share one font, because _subAdjustLayout measures only the clear
    // button's font to set the height of all three.
    const QFont font = zoomedFont(m_clearButton);
    m_clearButton->setFont(font);
    m_confirmButton->setFont(font);
    m_titleLabel->setFont(font);
    controlscale::applyZoom(m_templateView, zoom());
}

void yvProductScanWidget_CustomizeTwo::_subUpdateTexts()
{
    if (!m_clearButton)
        return;
    m_confirmButton->setText(yvSVC_translate(QStringLiteral("Confirm")));
    m_clearButton->setText(yvSVC_translate(QStringLiteral("Clear")));
    m_titleLabel->setText(yvSVC_translate(QStringLiteral("OCR template")));
}

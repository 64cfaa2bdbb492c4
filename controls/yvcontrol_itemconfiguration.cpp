#include "controls/yvcontrol_itemconfiguration.h"

#include "controls/combo_hover.h"
#include "controls/control_style.h"
#include "controls/field_input.h"
#include "controls/item_rules.h"
#include "controls/scaling.h"
#include "controls/validators.h"
#include "controls/yvchildrenwidget_seltchars.h"
#include "controls/yvcontrol_switchbutton.h"
#include "core/logger.h"
#include "core/onscreen.h"
#include "core/translations.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace {
const char kTitleStyle[] = "QLabel { color: gray; font-weight: bold;}";
const char kHintStyle[] = "color:#5A5B5E;";
// Qt::AlignRight | Qt::AlignHCenter | Qt::AlignVCenter, as the title has always been aligned.
const Qt::Alignment kTitleAlignment(134);
const Qt::Alignment kHintAlignment = Qt::AlignLeft | Qt::AlignVCenter;
} // namespace

yvControl_ItemConfiguration::yvControl_ItemConfiguration(_sDeviceConfigItemInfo *item,
                                                         const CharNameTable *charNames, QWidget *parent)
    : QWidget(parent), m_item(item), m_charNames(charNames)
{
    controlstyle::initResources();
    m_resize = new yvCommon_ResizeCoalescer(this);
    connect(m_resize, &yvCommon_ResizeCoalescer::settled, this, &yvControl_ItemConfiguration::slot_timeoutTimer);
    m_editTimer = new QTimer(this);
    m_editTimer->setInterval(kEditPauseMs);
    connect(m_editTimer, &QTimer::timeout, this, &yvControl_ItemConfiguration::slot_EditTimer);
    _subInitItemUI();
}

yvControl_ItemConfiguration::~yvControl_ItemConfiguration()
{
    // The base class destroys the editors after this row is no longer whole,
    // and a line edit with focus reports the end of editing as it goes: cut
    // them off first. (A store here could not be reported safely either: the
    // receiver may be the parent being destroyed.)
    m_editTimer->stop();
    // The line edit checks its text once more when it loses focus on the
    // way out, and the validator asks this row, which is gone by then.
    if (m_lineEdit)
        m_lineEdit->setValidator(nullptr);
    for (QObject *editor : {static_cast<QObject *>(m_switch), static_cast<QObject *>(m_button),
                            static_cast<QObject *>(m_lineEdit), static_cast<QObject *>(m_combo)})
        if (editor)
            editor->disconnect(this);
}

int yvControl_ItemConfiguration::kind() const
{
    return m_item ? m_item->kind : -1;
}

bool yvControl_ItemConfiguration::isStorePending() const
{
    return m_editTimer->isActive();
}

QWidget *yvControl_ItemConfiguration::editor() const
{
    if (m_switch)
        return m_switch;
    if (m_button)
        return m_button;
    if (m_lineEdit)
        return m_lineEdit;
    if (m_combo)
        return m_combo;
    return m_readOnly;
}

// ---------------------------------------------------------------------------
// Construction and look

void yvControl_ItemConfiguration::_subInitItemUI()
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);

    m_title = new QLabel(this);
    m_title->setStyleSheet(QString::fromLatin1(kTitleStyle));
    controlscale::setScaledFont(m_title, kTitleFontSize, m_zoom);
    m_title->setAlignment(kTitleAlignment);
    m_title->setWordWrap(true);
    layout->addWidget(m_title, kTitleStretch);

    const QFont editorFont = m_title->font();
    auto giveTitleFont = [&](QWidget *widget) {
        widget->setFont(editorFont);
        widget->setProperty(controlscale::kFontSizeProperty, kTitleFontSize);
    };

    QWidget *editorWidget = nullptr;
    switch (kind()) {
    case RADIO:
        m_switchBox = new QWidget(this);
        m_switch = new yvControl_SwitchButton(m_switchBox);
        m_switch->move(0, 0);
        giveTitleFont(m_switch);
        m_switch->setCursor(Qt::PointingHandCursor);
        connect(m_switch, &yvControl_SwitchButton::sigstatusChanged, this,
                &yvControl_ItemConfiguration::slot_SwitchStatusChanged);
        editorWidget = m_switchBox;
        break;
    case SELT_TWO_CHAR:
    case SELT_ONE_CHAR:
        m_button = new QPushButton(this);
        giveTitleFont(m_button);
        m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_button->setStyleSheet(QString::fromLatin1(controlstyle::kPickerButtonInitial));
        m_button->setCursor(Qt::PointingHandCursor);
        connect(m_button, &QPushButton::clicked, this, &yvControl_ItemConfiguration::slot_pushButtonClicked);
        editorWidget = m_button;
        break;
    case EDIT_NUM:
    case EDIT_CHAR: {
        m_lineEdit = new QLineEdit(this);
        giveTitleFont(m_lineEdit);
        m_normalStyle = QString::fromLatin1(controlstyle::kLineEditBase);
        m_lineEdit->setStyleSheet(m_normalStyle);
        const ConfigItemValue &d = m_item->defaultValue;
        if (kind() == EDIT_NUM) {
            if (d.min != 0 || d.max != 0)
                m_validator = new yvCommon_CustomIntValidator(d.min, d.max != 0 ? d.max : UINT32_MAX, this);
            else
                m_validator = yvCommon_newNumberFieldValidator(this);
            m_lineEdit->setMaxLength(kNumberFieldLength);
            // A number pasted with a line end, a tab or a character that
            // cannot be seen is taken as the number shown.
            yvCommon_takeVisibleInput(m_lineEdit);
        } else {
            // The field's room follows its text (the byte budget plus what
            // escapes occupy). The line edit's own maximum length is left
            // alone: changing it sets the text anew, which empties the undo
            // history. A keystroke beyond the room is refused; a paste, or
            // text an input method commits at once, is taken as far as it
            // fits in the room of the text that stays.
            m_textLimit = itemrules::textFieldMaxLength(QString(), d);
            m_validator = yvCommon_newFittingTextValidator(
                [this](const QString &text) {
                    return itemrules::textFitsField(text, m_textLimit, m_item->defaultValue);
                },
                this);
            yvCommon_filterPastedInput(
                m_lineEdit,
                [this](const yvCommon_InsertPlace &place, const QString &pasted) {
                    return itemrules::fittingPaste(place.text, place.at, place.removed, pasted,
                                                   m_item->defaultValue);
                },
                true);
        }
        m_lineEdit->setValidator(m_validator);
        connect(m_lineEdit, &QLineEdit::editingFinished, this, &yvControl_ItemConfiguration::slot_editintFinished);
        connect(m_lineEdit, &QLineEdit::textChanged, this, &yvControl_ItemConfiguration::slot_textChanged);
        // Typing, pasting, cutting or undoing in the field: its text is the
        // user's until the row shows its record again, unless an undo took
        // every edit back to what the row showed.
        connect(m_lineEdit, &QLineEdit::textEdited, this, [this] {
            const bool modified = m_lineEdit->isModified();
            m_undone = m_textGiven && !modified && m_showsRecord;
            m_textGiven = modified;
        });
        editorWidget = m_lineEdit;
        break;
    }
    case SELT:
        m_combo = new QComboBox(this);
        m_combo->setCursor(Qt::PointingHandCursor);
        giveTitleFont(m_combo);
        m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_normalStyle = QString::fromLatin1(controlstyle::kComboBase);
        m_combo->setStyleSheet(m_normalStyle + QString::fromLatin1(controlstyle::kComboDropDownInitial));
        new yvCommon_ComboHover(m_combo);
        _subFillCombo();
        connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &yvControl_ItemConfiguration::slot_ComboBoxChange);
        editorWidget = m_combo;
        break;
    default:
        m_readOnly = new QLabel(this);
        editorWidget = m_readOnly;
        break;
    }
    layout->addWidget(editorWidget, kEditorStretch);
    // The row's title labels its editor, also for assistive tools.
    if (QWidget *field = editor())
        m_title->setBuddy(field);

    m_hint = new QLabel(this);
    m_hint->setStyleSheet(QString::fromLatin1(kHintStyle));
    controlscale::setScaledFont(m_hint, kHintFontSize, m_zoom);
    m_hint->setAlignment(kHintAlignment);
    m_hint->setWordWrap(true);
    m_hint->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_hint, kHintStretch);

    _subRefreshItemUI();
    if (m_item->changed) {
        if (m_switch) {
            m_switch->setBgColorOff(yvControl_SwitchButton::trackColorChanged());
        } else if (m_lineEdit) {
            m_normalStyle = QString::fromLatin1(controlstyle::kLineEditChanged);
            _subApplyLineStyle(m_normalStyle);
        } else if (m_combo) {
            m_normalStyle = QString::fromLatin1(controlstyle::kComboChanged);
            _subApplyComboStyle();
        } else if (m_button) {
            m_button->setStyleSheet(QString::fromLatin1(controlstyle::kPickerButtonChanged));
        }
    }
}

void yvControl_ItemConfiguration::_subApplyLineStyle(const QString &style)
{
    if (m_lineEdit)
        m_lineEdit->setStyleSheet(style);
}

void yvControl_ItemConfiguration::_subApplyComboStyle()
{
    if (m_combo)
        m_combo->setStyleSheet(m_normalStyle + controlstyle::comboDropDown(m_combo->height() - 5));
}

void yvControl_ItemConfiguration::_subApplyTrackColour()
{
    if (!m_switch)
        return;
    if (m_item->changed)
        m_switch->setBgColorOff(yvControl_SwitchButton::trackColorChanged());
    else
        m_switch->setBgColorOff(m_switch->isChecked() ? yvControl_SwitchButton::trackColorOn()
                                                      : yvControl_SwitchButton::trackColorOff());
}

void yvControl_ItemConfiguration::_subFillCombo()
{
    if (!m_combo)
        return;
    const ConfigItemValue &defaults = m_item->defaultValue;
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    for (const _sDeviceConfigItemChildInfo &entry : itemrules::listEntries(defaults))
        m_combo->addItem(yvSVC_translate(entry.name));
    const int index = itemrules::entryIndex(defaults, itemrules::valueInEffect(*m_item));
    m_combo->setCurrentIndex(index < 0 ? 0 : index);
}

void yvControl_ItemConfiguration::_subRefreshItemUI()
{
    // The hint is decided before the editor shows the value: a switch that
    // must move reports its new state, which re-decides `changed`.
    const QString hint = _subHintText();
    m_title->setText(yvSVC_translate(m_titleOverride.isEmpty() ? m_item->name : m_titleOverride));
    if (QWidget *field = editor())
        field->setAccessibleName(m_title->text());

    const ConfigItemValue &defaults = m_item->defaultValue;
    switch (kind()) {
    case RADIO: {
        const bool shown = itemrules::switchShown(itemrules::valueInEffect(*m_item), defaults);
        if (shown != m_switch->isChecked()) {
            m_switch->setAnimation(false);
            m_switch->slot_simulateMousePressEvent();
            m_switch->setAnimation(true);
        }
        break;
    }
    case SELT_TWO_CHAR:
    case SELT_ONE_CHAR:
        m_pickedCodes = itemrules::charCodes(kind(), itemrules::valueInEffect(*m_item).charCode);
        m_button->setText(itemrules::charButtonText(m_pickedCodes, m_charNames));
        // The button is named by the row; the picked codes it shows are
        // its description.
        m_button->setAccessibleDescription(m_button->text());
        break;
    case EDIT_NUM: {
        const QString text = QString::number(itemrules::valueInEffect(*m_item).number);
        _subShowRecordText(text);
        break;
    }
    case EDIT_CHAR: {
        _subShowRecordText(itemrules::textShown(itemrules::valueInEffect(*m_item)));
        slot_editintFinished();
        break;
    }
    case SELT:
        _subFillCombo();
        break;
    default:
        m_readOnly->setText(yvSVC_translate(QStringLiteral("UNKNOW")));
        break;
    }
    m_hint->setText(hint);
    _subTellNotWritable();
}

QString yvControl_ItemConfiguration::_subHintText() const
{
    if (!m_writable)
        return yvSVC_translate(QLatin1String(kNotWritableText));
    return m_hintDefaults ? itemrules::hintText(*m_item, *m_hintDefaults) : itemrules::hintText(*m_item);
}

void yvControl_ItemConfiguration::setHintDefaults(const ConfigItemValue &defaults)
{
    m_hintDefaults = defaults;
    m_hint->setText(_subHintText());
}

void yvControl_ItemConfiguration::_subTellNotWritable()
{
    // The editor says why it takes no edit, to assistive tools too (the
    // picker's description names its codes and stays).
    QWidget *field = editor();
    if (m_writable || !field || field == m_button)
        return;
    controlscale::setToolTipText(field, yvSVC_translate(QLatin1String(kNotWritableText)), m_zoom);
}

void yvControl_ItemConfiguration::_subShowRecordText(const QString &text)
{
    m_textGiven = false;
    m_undone = false;
    m_showsRecord = true;
    m_shownChanged = m_item->changed != 0;
    m_lineEdit->setText(text);
}

void yvControl_ItemConfiguration::_subUpdateItemFont()
{
    controlscale::applyZoom(m_title, m_zoom);
    if (QWidget *widget = editor())
        controlscale::applyZoom(widget, m_zoom);
    controlscale::applyZoom(m_hint, m_zoom);
}

void yvControl_ItemConfiguration::_subAdjustItemSize()
{
    const int w = width();
    m_title->setFixedHeight(
        controlscale::wrappedTextHeight(m_title->font(), m_title->text(), (w - 10) * kTitleStretch / 100) + 20);

    if (m_switch) {
        const int f = QFontMetrics(m_switch->font()).height();
        m_switchBox->setFixedHeight(f + 10);
        m_switch->setFixedHeight(f + 10);
        m_switch->setFixedWidth(int((f + 10) * 2.5));
        m_switchBox->updateGeometry();
        m_switch->updateGeometry();
    } else if (m_button) {
        const int f = QFontMetrics(m_button->font()).height();
        m_button->setFixedHeight(f + 10);
        m_button->updateGeometry();
    } else if (m_lineEdit) {
        QFont font = m_lineEdit->font();
        font.setPointSize(controlscale::editPointSize(controlscale::baseFontSize(m_lineEdit), m_zoom, m_dpi));
        m_lineEdit->setFont(font);
        m_lineEdit->setFixedHeight(QFontMetrics(font).height() + 10);
        m_lineEdit->updateGeometry();
    } else if (m_combo) {
        const QFontMetrics metrics(m_combo->font());
        const int f = metrics.height();
        m_combo->setFixedHeight(f + 10);
        _subApplyComboStyle();
        int widest = 0;
        for (int i = 0; i < m_combo->count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(m_combo->itemText(i)));
        m_combo->view()->setMinimumHeight(f + 5);
        m_combo->view()->setMinimumWidth(widest + 40);
        m_combo->updateGeometry();
    }

    m_hint->setFixedHeight(controlscale::wrappedTextHeight(m_hint->font(), m_hint->text(), (w - 10) / 4 - 10) + 10);
}

// ---------------------------------------------------------------------------
// Events

bool yvControl_ItemConfiguration::eventFilter(QObject *watched, QEvent *event)
{
    // The combo box's mouse behaviour lives in yvCommon_ComboHover.
    return QWidget::eventFilter(watched, event);
}

void yvControl_ItemConfiguration::resizeEvent(QResizeEvent *event)
{
    m_resize->noteSize(event->size());
    QWidget::resizeEvent(event);
}

void yvControl_ItemConfiguration::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        _subRefreshItemUI();
        _subAdjustItemSize();
    }
    QWidget::changeEvent(event);
}

void yvControl_ItemConfiguration::slot_timeoutTimer()
{
    m_resize->stop();
    _subAdjustItemSize();
}

void yvControl_ItemConfiguration::slot_updateEvent(int code, float value)
{
    if (controlscale::takeBroadcast(code, value, m_dpi, m_zoom)) {
        _subUpdateItemFont();
        _subAdjustItemSize();
        _subTellNotWritable();
    }
    emit signal_updateEvent(code, value);
}

// ---------------------------------------------------------------------------
// Switch

void yvControl_ItemConfiguration::slot_SwitchStatusChanged(bool checked)
{
    if (!m_switch || !m_writable)
        return;
    const uint8_t value = itemrules::switchValue(checked, m_item->defaultValue);
    if (!itemrules::takesChange(*m_item, itemrules::sameSwitch(value, itemrules::valueInEffect(*m_item)),
                                _subReferenceKnown() && itemrules::sameSwitch(value, m_item->reference()))) {
        m_item->changed = 0;
    } else {
        m_item->changed = 1;
        m_item->newValue.on = value;
    }
    _subApplyTrackColour();
    emit signal_changeConfig();
}

// ---------------------------------------------------------------------------
// Line edits

bool yvControl_ItemConfiguration::_subReferenceKnown() const
{
    return deviceValueShown(*m_item, m_readsDevice) != nullptr;
}

itemrules::Input yvControl_ItemConfiguration::_subInputVerdict(const QString &text) const
{
    return kind() == EDIT_CHAR ? itemrules::checkText(text, m_item->defaultValue, m_item->reference())
                               : itemrules::checkNumber(text, m_item->defaultValue);
}

QString yvControl_ItemConfiguration::_subOwnLineStyle(itemrules::Input verdict) const
{
    switch (verdict) {
    case itemrules::Input::Invalid:
        return QString::fromLatin1(controlstyle::kLineEditInvalid);
    case itemrules::Input::QuietEmpty:
        return QString::fromLatin1(controlstyle::kLineEditBase);
    case itemrules::Input::Accepted:
        break;
    }
    return m_normalStyle;
}

bool yvControl_ItemConfiguration::_subCheckInput(const QString &text)
{
    const itemrules::Input verdict = _subInputVerdict(text);
    if (verdict == itemrules::Input::Accepted)
        return true;
    _subApplyLineStyle(_subOwnLineStyle(verdict));
    return false;
}

void yvControl_ItemConfiguration::slot_textChanged(const QString &text)
{
    if (!m_lineEdit)
        return;
    m_editTimer->stop();
    // The field's limit follows the text: the byte budget plus what escapes
    // occupy (EDIT_CHAR, the room its validator keeps), a digit more than
    // any number (EDIT_NUM); never below the text shown.
    if (kind() == EDIT_CHAR) {
        m_textLimit = itemrules::textFieldMaxLength(text, m_item->defaultValue);
    } else {
        const int limit = std::max(kNumberFieldLength, text.size());
        if (limit != m_lineEdit->maxLength()) {
            const int cursor = m_lineEdit->cursorPosition();
            m_lineEdit->setMaxLength(limit);
            m_lineEdit->setCursorPosition(cursor);
        }
    }
    if (!_subCheckInput(text)) {
        _subDropUnsentValue();
        return;
    }
    _subApplyLineStyle(m_normalStyle);
    m_editPending = true;
    m_editTimer->start();
}

void yvControl_ItemConfiguration::_subDropUnsentValue()
{
    // While the field's text is no valid value, nothing of it goes to the
    // device: a value stored from an earlier part of it ("2" of "2.5", typed
    // with a pause) or before it ("30", then "4.5" typed over it) is
    // dropped, so the record holds the reference value again and neither the
    // tables, a write nor a setting code carry it. The field keeps showing
    // the text, red.
    if (!m_item->changed)
        return;
    m_item->changed = 0;
    m_normalStyle = QString::fromLatin1(controlstyle::kLineEditBase);
    emit signal_changeConfig();
}

void yvControl_ItemConfiguration::slot_EditTimer()
{
    m_editTimer->stop();
    if (m_lineEdit)
        _subSaveEditValue(m_lineEdit->text());
}

void yvControl_ItemConfiguration::slot_editintFinished()
{
    m_editTimer->stop();
    if (!m_lineEdit)
        return;
    const QString text = m_lineEdit->text();
    if (!_subCheckInput(text)) {
        _subDropUnsentValue();
        return;
    }
    _subSaveEditValue(text);
}

void yvControl_ItemConfiguration::_subSaveEditValue(const QString &text)
{
    if (m_saving) {
        // Called again by a receiver of the store's signal_changeConfig().
        m_saveAgain = true;
        m_saveAgainText = text;
        return;
    }
    m_saving = true;
    QString current = text;
    for (;;) {
        m_saveAgain = false;
        if (m_editPending)
            _subStoreText(current);
        if (!m_saveAgain)
            break;
        current = m_saveAgainText;
    }
    m_saving = false;
}

void yvControl_ItemConfiguration::_subStoreText(const QString &text)
{
    if (!m_writable) {
        m_editPending = false;
        return;
    }
    const ConfigItemValue &reference = m_item->reference();
    const bool known = _subReferenceKnown();
    // A text the user gave an item with no device value is a change, also
    // when it is the default the row showed in its place.
    const bool given = m_textGiven && !known;
    // The user's edits all undone: the field holds what the row showed of
    // its record, and the record is as it was then, whatever happened in
    // between (a red text drops a pending value): pending when it was (a
    // loaded value of an item not read, which may equal the default), not
    // pending when it was not (an item not read, showing its default).
    const bool undone = m_undone;
    bool same = undone && !m_shownChanged;
    const ConfigItemValue &inEffect = itemrules::valueInEffect(*m_item);
    if (kind() == EDIT_NUM) {
        const uint32_t value = yvCommon_unsignedOrZero(text);
        same = same || (!undone && !given &&
                        !itemrules::takesChange(*m_item, itemrules::sameNumber(value, inEffect),
                                                known && itemrules::sameNumber(value, reference)));
        if (!same)
            m_item->newValue.number = value;
    } else {
        const QByteArray bytes = itemrules::textBytes(text);
        same = same || (!undone && !given &&
                        !itemrules::takesChange(*m_item, itemrules::sameText(bytes, inEffect),
                                                known && itemrules::sameText(bytes, reference)));
        if (!same)
            m_item->newValue.setText(bytes, itemrules::textByteBudget(m_item->defaultValue));
    }
    m_item->changed = same ? 0 : 1;
    m_normalStyle = QString::fromLatin1(same ? controlstyle::kLineEditBase : controlstyle::kLineEditChanged);
    _subApplyLineStyle(m_normalStyle);
    m_editPending = false;
    emit signal_changeConfig();
}

// ---------------------------------------------------------------------------
// Combo box

void yvControl_ItemConfiguration::slot_ComboBoxChange(int index)
{
    if (!m_combo || !m_writable)
        return;
    ConfigItemValue chosen;
    itemrules::Choice choice = itemrules::choose(m_item->defaultValue, m_item->reference(), index, &chosen);
    // An item with no device value has no value of its own to go back to:
    // the default entry, chosen while another value is pending, is a
    // change. (Shown again for a record with nothing pending, it is none.)
    if (choice == itemrules::Choice::Reference && !_subReferenceKnown() && m_item->changed)
        choice = itemrules::Choice::Changed;
    switch (choice) {
    case itemrules::Choice::Ignored:
        return;
    case itemrules::Choice::NoValue:
    case itemrules::Choice::Reference:
        m_item->changed = 0;
        m_normalStyle = QString::fromLatin1(controlstyle::kComboBase);
        break;
    case itemrules::Choice::Changed:
        m_item->changed = 1;
        if (itemrules::isTextList(m_item->defaultValue))
            m_item->newValue.selectedText = chosen.selectedText;
        else
            m_item->newValue.selected = chosen.selected;
        m_normalStyle = QString::fromLatin1(controlstyle::kComboChanged);
        break;
    }
    _subApplyComboStyle();
    emit signal_changeConfig();
}

// ---------------------------------------------------------------------------
// Character picker

void yvControl_ItemConfiguration::slot_pushButtonClicked()
{
    if (!m_button)
        return;
    const QString title = m_titleOverride.isEmpty() ? m_item->name : m_titleOverride;
    const int maxCount = kind() == SELT_ONE_CHAR ? 1 : 2;
    const QVector<char> codes(m_pickedCodes.constBegin(), m_pickedCodes.constEnd());
    auto *picker = new yvChildrenWidget_seltchars(title, maxCount, codes, m_charNames, this);
    m_picker = picker;
    connect(picker, &yvChildrenWidget_seltchars::signal_selectCharChange, this,
            &yvControl_ItemConfiguration::slot_selectCharChange);
    connect(this, &yvControl_ItemConfiguration::signal_updateEvent, picker,
            &yvChildrenWidget_seltchars::slot_updateEvent);
    // The picker takes the row's DPI and zoom before it is placed, so it is
    // placed with the size it will have.
    emit signal_updateEvent(controlscale::kEventDpi, m_dpi);
    emit signal_updateEvent(controlscale::kEventZoom, m_zoom);

    // Centred over the row's window with its frame inside the screen, as
    // every window is placed.
    onscreen::placeCentred(picker, window()->geometry());
    picker->show();
}

void yvControl_ItemConfiguration::slot_selectCharChange(QVector<char> codes)
{
    _subTakeCharCodes(codes, true);
}

void yvControl_ItemConfiguration::_subTakeCharCodes(const QVector<char> &codes, bool given)
{
    if (!m_button || !m_writable)
        return;
    const uint16_t value = itemrules::charValue(codes);
    // Characters the user picked for an item with no device value are a
    // change, also when they are the default the row showed in its place.
    const bool known = _subReferenceKnown();
    if (!(given && !known) &&
        !itemrules::takesChange(*m_item, itemrules::sameCharCode(value, itemrules::valueInEffect(*m_item)),
                                known && itemrules::sameCharCode(value, m_item->reference()))) {
        m_item->changed = 0;
        m_button->setStyleSheet(QString::fromLatin1(controlstyle::kPickerButtonBase));
    } else {
        m_item->changed = 1;
        m_item->newValue.charCode = value;
        m_button->setStyleSheet(QString::fromLatin1(controlstyle::kPickerButtonChanged));
    }
    m_pickedCodes.clear();
    _subRefreshItemUI();
    emit signal_changeConfig();
}

// ---------------------------------------------------------------------------
// Drop, restore

void yvControl_ItemConfiguration::slot_updateValue()
{
    if (!m_item->changed)
        return;
    m_item->changed = 0;
    _subRefreshItemUI();
    switch (kind()) {
    case RADIO:
        m_item->newValue.on = 0;
        _subApplyTrackColour();
        break;
    case SELT_TWO_CHAR:
    case SELT_ONE_CHAR:
        m_item->newValue.charCode = 0;
        m_button->setStyleSheet(QString::fromLatin1(controlstyle::kPickerButtonBase));
        break;
    case EDIT_NUM:
    case EDIT_CHAR:
        m_item->newValue.number = 0;
        m_item->newValue.textLength = 0;
        m_normalStyle = QString::fromLatin1(controlstyle::kLineEditBase);
        _subApplyLineStyle(m_normalStyle);
        break;
    case SELT:
        m_item->newValue.selected = 0;
        m_item->newValue.selectedText.clear();
        m_normalStyle = QString::fromLatin1(controlstyle::kComboBase);
        _subApplyComboStyle();
        emit signal_changeConfig();
        break;
    default:
        break;
    }
}

void yvControl_ItemConfiguration::slot_Restore()
{
    _subRefreshItemUI();
    if (m_item->changed)
        return;
    // The editor's look follows the record again: nothing is changed now.
    if (m_combo) {
        m_normalStyle = QString::fromLatin1(controlstyle::kComboBase);
        _subApplyComboStyle();
    } else if (m_switch) {
        _subApplyTrackColour();
    } else if (m_button) {
        m_button->setStyleSheet(QString::fromLatin1(controlstyle::kPickerButtonBase));
    } else if (m_lineEdit && !m_editPending) {
        m_normalStyle = QString::fromLatin1(controlstyle::kLineEditBase);
        if (_subCheckInput(m_lineEdit->text()))
            _subApplyLineStyle(m_normalStyle);
    }
}

void yvControl_ItemConfiguration::showRecordAroundInput()
{
    if (!m_lineEdit || !m_textGiven) {
        slot_Restore();
        return;
    }
    m_hint->setText(_subHintText());
    // The record is no longer the one the field showed before the user's
    // text: an undo back to that text is an edit like any other, judged
    // against the record as it is now, not a return to it.
    m_showsRecord = false;
    // A text that is no valid value keeps its own look (red); one still
    // waiting for the typing pause gets its look when it is stored.
    if (!_subCheckInput(m_lineEdit->text()) || m_editPending)
        return;
    m_normalStyle =
        QString::fromLatin1(m_item->changed ? controlstyle::kLineEditChanged : controlstyle::kLineEditBase);
    _subApplyLineStyle(m_normalStyle);
}

// ---------------------------------------------------------------------------
// Operations of composite rows and custom pages

void yvControl_ItemConfiguration::setEditText(const QString &text)
{
    if (!m_lineEdit || !m_writable)
        return;
    // Make room first: the number field would otherwise cut a longer text
    // at its limit and store what the caller never gave. (A text field's
    // room is its validator's, which text set here does not meet.)
    if (kind() == EDIT_NUM && text.size() > m_lineEdit->maxLength())
        m_lineEdit->setMaxLength(text.size());
    m_textGiven = false;
    m_undone = false;
    m_showsRecord = false;
    m_lineEdit->setText(text);
    slot_editintFinished();
}

void yvControl_ItemConfiguration::setEditNumber(uint32_t number)
{
    setEditText(QString::number(number));
}

void yvControl_ItemConfiguration::setSwitchStatus(bool on)
{
    if (m_switch && m_writable && m_switch->isChecked() != on)
        m_switch->slot_simulateMousePressEvent();
}

void yvControl_ItemConfiguration::getEditText(QString &text) const
{
    if (m_lineEdit)
        text = m_lineEdit->text();
}

void yvControl_ItemConfiguration::getEditNumber(uint32_t &number) const
{
    if (m_lineEdit)
        number = yvCommon_unsignedOrZero(m_lineEdit->text());
}

void yvControl_ItemConfiguration::getSelectCharValue(uint16_t &value) const
{
    if (m_button && !m_pickedCodes.isEmpty())
        value = itemrules::charValue(m_pickedCodes);
}

void yvControl_ItemConfiguration::getComboBoxIndex(int &index) const
{
    if (m_combo)
        index = m_combo->currentIndex();
}

void yvControl_ItemConfiguration::getSwitchStatus(bool &on) const
{
    if (m_switch)
        on = m_switch->isChecked();
}

void yvControl_ItemConfiguration::setEditValidStyle(bool valid)
{
    if (!m_lineEdit)
        return;
    // A valid pair never clears the row's own verdict: text that is not a
    // number in range stays red, since nothing of it was stored.
    _subApplyLineStyle(valid ? _subOwnLineStyle(_subInputVerdict(m_lineEdit->text()))
                             : QString::fromLatin1(controlstyle::kLineEditInvalid));
}

bool yvControl_ItemConfiguration::isItemModified() const
{
    return m_item->changed != 0;
}

void yvControl_ItemConfiguration::applyComboBoxIndex(int index)
{
    if (m_combo && m_writable)
        slot_ComboBoxChange(index);
}

void yvControl_ItemConfiguration::setTitleText(const QString &title)
{
    m_titleOverride = title;
    _subRefreshItemUI();
}

void yvControl_ItemConfiguration::setSelectCharValue(int value)
{
    if (!m_button || !m_writable)
        return;
    const QByteArray codes = itemrules::charCodes(kind(), uint32_t(value));
    _subTakeCharCodes(QVector<char>(codes.constBegin(), codes.constEnd()), false);
}

void yvControl_ItemConfiguration::setNotWritable()
{
    if (!m_writable)
        return;
    m_writable = false;
    m_editTimer->stop();
    m_editPending = false;
    if (m_switchBox)
        m_switchBox->setEnabled(false);
    // A text field stays a keyboard stop that shows, selects and copies
    // its value but takes no input; the other editors have no such state
    // and are disabled. Either way it says why.
    if (m_lineEdit)
        m_lineEdit->setReadOnly(true);
    else if (QWidget *field = editor())
        field->setEnabled(false);
    _subRefreshItemUI();
    _subAdjustItemSize();
}

#include "controls/yvproductscanwidget_composites.h"

#include "controls/item_rules.h"
#include "controls/scaling.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "core/logger.h"

#include <QVBoxLayout>

// ---- shared ----

yvProductScanWidget_CompositeControl::yvProductScanWidget_CompositeControl(
    const QVector<_sDeviceConfigItemInfo *> &items, const CharNameTable *charNames, QWidget *parent)
    : QWidget(parent), m_items(items), m_charNames(charNames)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(kMarginLeft, 0, kMarginRight, 0);
    m_layout->setSpacing(kSpacing);
    for (_sDeviceConfigItemInfo *item : qAsConst(m_items)) {
        auto *row = new yvControl_ItemConfiguration(item, m_charNames, this);
        connect(this, &yvProductScanWidget_CompositeControl::signal_updateEvent, row,
                &yvControl_ItemConfiguration::slot_updateEvent);
        connect(this, &yvProductScanWidget_CompositeControl::signal_resetValue, row,
                &yvControl_ItemConfiguration::slot_updateValue);
        connect(this, &yvProductScanWidget_CompositeControl::signal_Restore, row,
                &yvControl_ItemConfiguration::slot_Restore);
        connect(row, &yvControl_ItemConfiguration::signal_changeConfig, this,
                &yvProductScanWidget_CompositeControl::slot_changeConfig);
        m_layout->addWidget(row);
        m_rows.append(row);
    }
    emit signal_updateEvent(controlscale::kEventZoom, m_zoom);
}

yvControl_ItemConfiguration *yvProductScanWidget_CompositeControl::rowAt(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : nullptr;
}

bool yvProductScanWidget_CompositeControl::hasRows(int count) const
{
    if (m_rows.size() != count || m_items.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!m_rows.at(i) || !m_items.at(i))
            return false;
    }
    return true;
}

void yvProductScanWidget_CompositeControl::slot_updateEvent(int code, float value)
{
    controlscale::takeBroadcast(code, value, m_dpi, m_zoom);
    emit signal_updateEvent(code, value);
}

void yvProductScanWidget_CompositeControl::slot_updateValue()
{
    emit signal_resetValue();
}

void yvProductScanWidget_CompositeControl::slot_Restore()
{
    // The rows show the records again; a selector that moves to show the
    // device's value reports it as a change, which must not reset what is
    // pending in the rows that depend on it.
    m_restoring = true;
    emit signal_Restore();
    _subRestored();
    m_restoring = false;
}

void yvProductScanWidget_CompositeControl::showRecordsOf(const QSet<const _sDeviceConfigItemInfo *> &items)
{
    // As in slot_Restore: a selector that moves reports a change that must
    // not reset the rows depending on it.
    bool shown = false;
    m_restoring = true;
    for (yvControl_ItemConfiguration *row : qAsConst(m_rows)) {
        if (row && items.contains(row->item())) {
            row->showRecordAroundInput();
            shown = true;
        }
    }
    if (shown)
        _subRestored();
    m_restoring = false;
}

void yvProductScanWidget_CompositeControl::_subRestored() {}

void yvProductScanWidget_CompositeControl::slot_changeConfig()
{
    emit signal_changeConfig();
}

// ---- minimum and maximum ----

yvProductScanWidget_MinMaxControl::yvProductScanWidget_MinMaxControl(const QVector<_sDeviceConfigItemInfo *> &items,
                                                                     const CharNameTable *charNames,
                                                                     QWidget *parent)
    : yvProductScanWidget_CompositeControl(items, charNames, parent)
{
    // A pair built from records that are already inverted (pending changes
    // kept while another sub-group was shown, or loaded from a file) shows
    // it at once: both rows are red until one of them makes it valid.
    _subShowPairVerdict();
}

void yvProductScanWidget_MinMaxControl::_subShowPairVerdict()
{
    if (!hasRows(2))
        return;
    const bool valid = _subPairValid();
    m_rows[0]->setEditValidStyle(valid);
    m_rows[1]->setEditValidStyle(valid);
}

void yvProductScanWidget_MinMaxControl::_subRestored()
{
    // The rows took the look of their records again, which knows nothing of
    // the pair: it is judged anew, as when the pair is built.
    _subShowPairVerdict();
}

bool yvProductScanWidget_MinMaxControl::_subPairValid() const
{
    // The pair is judged on what the records hold, the values a write or a
    // setting code would carry: a row's text that is not a valid value was
    // not stored and counts for nothing here (that row stays red by its own
    // verdict).
    return itemrules::valueInEffect(*m_items[1]).number >= itemrules::valueInEffect(*m_items[0]).number;
}

void yvProductScanWidget_MinMaxControl::slot_changeConfig()
{
    if (!hasRows(2))
        return;
    // The row the user did not touch shows whether the pair is valid; both
    // values are stored as they are.
    const bool valid = _subPairValid();
    if (sender() == m_rows[0])
        m_rows[1]->setEditValidStyle(valid);
    else if (sender() == m_rows[1])
        m_rows[0]->setEditValidStyle(valid);
    emit signal_changeConfig();
}

// ---- selector with two dependent rows ----

yvProductScanWidget_ThreeInterControl::yvProductScanWidget_ThreeInterControl(
    const QVector<_sDeviceConfigItemInfo *> &items, const CharNameTable *charNames,
    const QVector<UnionPossibility> *possibilities, QWidget *parent)
    : yvProductScanWidget_CompositeControl(items, charNames, parent), m_possibilities(possibilities)
{
    initInterface();
}

void yvProductScanWidget_ThreeInterControl::initInterface()
{
    if (m_rows.size() > 2 && m_items.size() > 2) {
        _subGetItemValue(1, m_savedSecond);
        _subGetItemValue(2, m_savedThird);
        int n = -1;
        _subGetItemIntValue(0, n);
        _subShowItemUI(n, true);
        return;
    }
    YV_LOG(2, "Three Inter item configs is not enough!");
    YV_LOG(3, "%s", "");
}

void yvProductScanWidget_ThreeInterControl::_subGetItemValue(int index, InterItemValue &value) const
{
    value = InterItemValue();
    yvControl_ItemConfiguration *row = rowAt(index);
    if (!row || index >= m_items.size() || !m_items.at(index))
        return;
    value.kind = m_items.at(index)->kind;
    switch (value.kind) {
    case RADIO: {
        bool on = false;
        row->getSwitchStatus(on);
        value.on = on ? 1 : 0;
        break;
    }
    case SELT_TWO_CHAR:
    case SELT_ONE_CHAR:
        row->getSelectCharValue(value.charValue);
        break;
    case EDIT_NUM:
        row->getEditNumber(value.number);
        // The text too: one that is no valid number, or none at all, reads
        // as 0 and must not come back as a 0 that would be stored.
        row->getEditText(value.text);
        value.shownText = true;
        break;
    case EDIT_CHAR:
        row->getEditText(value.text);
        break;
    case SELT:
        row->getComboBoxIndex(value.comboIndex);
        break;
    default:
        break;
    }
}

void yvProductScanWidget_ThreeInterControl::_subGetItemIntValue(int index, int &value) const
{
    value = -1;
    InterItemValue read;
    _subGetItemValue(index, read);
    switch (read.kind) {
    case RADIO:
        value = read.on;
        break;
    case SELT_TWO_CHAR:
    case SELT_ONE_CHAR:
        value = read.charValue;
        break;
    case EDIT_NUM:
        value = int(read.number);
        break;
    case EDIT_CHAR: {
        bool ok = false;
        const int number = read.text.toInt(&ok);
        value = ok ? number : -1;
        break;
    }
    case SELT:
        value = read.comboIndex;
        break;
    default:
        break;
    }
}

void yvProductScanWidget_ThreeInterControl::_subSetItemValue(int index, const InterItemValue &value)
{
    yvControl_ItemConfiguration *row = rowAt(index);
    if (!row || index >= m_items.size() || !m_items.at(index))
        return;
    if (value.kind != m_items.at(index)->kind) {
        YV_LOG(2, "Three Inter value type not match!");
        return;
    }
    switch (value.kind) {
    case RADIO:
        row->setSwitchStatus(value.on != 0);
        break;
    case SELT_TWO_CHAR:
    case SELT_ONE_CHAR:
        row->setSelectCharValue(value.charValue);
        break;
    case EDIT_NUM:
        // The text that was shown goes back as it was, an emptied field
        // empty: red again and not stored when it was no valid number.
        if (value.shownText)
            row->setEditText(value.text);
        else
            row->setEditNumber(value.number);
        break;
    case EDIT_CHAR:
        row->setEditText(value.text);
        break;
    case SELT:
        if (value.comboIndex >= 0)
            row->applyComboBoxIndex(value.comboIndex);
        break;
    default:
        break;
    }
}

void yvProductScanWidget_ThreeInterControl::_subShowItemUI(int n, bool initial)
{
    if (n < 0 || !hasRows(3))
        return;
    if (!m_possibilities || n >= m_possibilities->size()) {
        YV_LOG(2, "Three Intex Index exceed!");
        return;
    }
    _subGetItemValue(1, m_savedSecond);
    _subGetItemValue(2, m_savedThird);
    if (n == m_selectorValue)
        return;
    m_selectorValue = n;
    const UnionPossibility &p = m_possibilities->at(n);
    yvControl_ItemConfiguration *second = m_rows[1];
    yvControl_ItemConfiguration *third = m_rows[2];
    second->setVisible(p.showSecond != 0);
    second->setTitleText(p.secondText);
    third->setVisible(p.showThird != 0);
    third->setTitleText(p.thirdText);
    if (initial)
        return;
    switch (n) {
    case 0:
        second->slot_updateValue();
        third->slot_updateValue();
        break;
    case 1:
        second->setTitleText(p.secondText);
        third->slot_updateValue();
        break;
    case 2:
        second->slot_updateValue();
        _subSetItemValue(2, m_savedThird);
        break;
    case 3:
        _subSetItemValue(1, m_savedSecond);
        _subSetItemValue(2, m_savedThird);
        break;
    default:
        break;
    }
}

void yvProductScanWidget_ThreeInterControl::_subRestored()
{
    // A combo-box selector shows the record's entry without reporting it:
    // the dependent rows take the look of the value it now shows. Their
    // values are the records' own and stay.
    int n = -1;
    _subGetItemIntValue(0, n);
    _subShowItemUI(n, true);
}

void yvProductScanWidget_ThreeInterControl::slot_changeConfig()
{
    if (m_rows.size() > 2 && sender() == m_rows[0]) {
        int n = -1;
        _subGetItemIntValue(0, n);
        YV_LOG(3, "%d", n);
        _subShowItemUI(n, m_restoring);
    }
    emit signal_changeConfig();
}

// ---- switch with a dependent row ----

yvProductScanWidget_TwoInterControl::yvProductScanWidget_TwoInterControl(const QVector<_sDeviceConfigItemInfo *> &items,
                                                                         const CharNameTable *charNames,
                                                                         QWidget *parent)
    : yvProductScanWidget_CompositeControl(items, charNames, parent)
{
    if (yvControl_ItemConfiguration *first = rowAt(0))
        first->getSwitchStatus(m_switchOn);
    _subShowSecondRow();
}

void yvProductScanWidget_TwoInterControl::_subShowSecondRow()
{
    if (!hasRows(2))
        return;
    m_rows[1]->setVisible(m_switchOn);
}

void yvProductScanWidget_TwoInterControl::slot_changeConfig()
{
    yvControl_ItemConfiguration *first = rowAt(0);
    if (first && sender() == first) {
        first->getSwitchStatus(m_switchOn);
        yvControl_ItemConfiguration *second = rowAt(1);
        if (second && !m_restoring)
            second->slot_updateValue();
        _subShowSecondRow();
    }
    emit signal_changeConfig();
}

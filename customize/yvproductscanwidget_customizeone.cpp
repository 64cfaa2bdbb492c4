#include "customize/yvproductscanwidget_customizeone.h"

#include "controls/item_rules.h"
#include "controls/scaling.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "core/logger.h"
#include "core/model/analysis_json.h"
#include "core/translations.h"
#include "customize/dataedit_builders.h"
#include "customize/dataedit_explain.h"
#include "customize/dataedit_layout.h"
#include "customize/dataedit_opcodes.h"
#include "customize/dataedit_rule.h"
#include "customize/dataedit_translate.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace dataedit;

namespace {

constexpr int kCommandViewHeight = 100;
// Room the button rows need beside the buttons' texts.
constexpr int kButtonRowMargin = 160;

} // namespace

yvProductScanWidget_CustomizeOne::yvProductScanWidget_CustomizeOne(const QString &platform,
                                                                   const QString &productName,
                                                                   _sDeviceConfigItemInfo *item,
                                                                   const CharNameTable *charNames, QWidget *parent,
                                                                   bool readsDevice)
    : yvProductScanWidget_CustomizeFrame(platform, productName, parent, readsDevice), m_item(item),
      m_charNames(charNames)
{
    for (int k = 0; k < kRuleSlots; ++k) {
        m_ruleTexts << QString();
        m_ruleExplanations << QString();
        m_ruleParts << QVector<int>();
        m_unsent << false;
    }
    if (!m_item)
        return;
    _subLoadPageItems();
    if (m_item->rawReply) {
        const QByteArray stored = storedRulesText(*m_item);
        YV_LOG(3, "%s %s %d %s", platform.toLatin1().constData(), productName.toLatin1().constData(),
               int(stored.size()), stored.constData());
    }
    m_groupCount = m_newLayout && opTableEmpty() ? 0 : layoutGroups(m_newLayout).size();
    // The device answered more than the record keeps: what was read is not
    // the whole of its rules. Shown or edited, a part of them would claim
    // that the device holds no rules, or other ones; the page says so
    // instead and offers nothing to hand over.
    if (deviceValueKnown(*m_item) && m_item->rawReplyCut) {
        YV_LOG(2, "%s %s: the device's rules were longer than %d bytes and are not shown",
               platform.toLatin1().constData(), productName.toLatin1().constData(), kMaxStoredText);
        _subShowUnreadNote();
        return;
    }
    if (_subCanBuild())
        _subInitRuleUI();
}

void yvProductScanWidget_CustomizeOne::_subShowUnreadNote()
{
    QVBoxLayout *layout = createPageLayout();
    m_unreadNote = new QLabel(this);
    m_unreadNote->setWordWrap(true);
    m_unreadNote->setFont(pageFont(customizepage::kTextFontSize));
    m_unreadNote->setProperty(controlscale::kFontSizeProperty, customizepage::kTextFontSize);
    layout->addWidget(m_unreadNote);
    _subUpdateTexts();
}

yvProductScanWidget_CustomizeOne::~yvProductScanWidget_CustomizeOne()
{
    // The parts the page told each rule in are the parts a later page
    // tells it in.
    if (isBuilt() && m_newLayout)
        for (int k = 0; k < kRuleSlots; ++k)
            if (!m_ruleTexts.at(k).isEmpty())
                rememberParts(m_ruleTexts.at(k), m_ruleParts.at(k));
    // The rows borrow the page's records.
    deleteChildWidgets();
    yvSVC_analysisJson::freeConfigItemList(m_pageItems);
}

void yvProductScanWidget_CustomizeOne::_subLoadPageItems()
{
    QString platform = this->platform();
    ProductConfigInfo config;
    yvSVC_analysisJson::instance()->findProductConfig(productName(), platform, config);
    const QString path = customizepage::customListEntry(config.customList, CUSTOM_DATA_EDITING);
    if (path.isEmpty())
        return;
    const QString variant = newLayoutPath(path);
    m_newLayout = QFileInfo(variant).isFile();
    m_pageFile = m_newLayout ? variant : path;
    yvSVC_analysisJson::yvSVC_analysisJsonGetCustomizeConfigList(m_pageFile, m_item->name, m_pageItems);
}

QStringList yvProductScanWidget_CustomizeOne::_subItemNames() const
{
    QStringList names;
    for (const _sDeviceConfigItemInfo *item : m_pageItems)
        names << item->name;
    return names;
}

bool yvProductScanWidget_CustomizeOne::_subCanBuild() const
{
    if (m_groupCount == 0 || m_pageItems.size() != layoutRowCount(m_newLayout))
        return false;
    const QVector<QVector<int>> rows = fileRows(_subItemNames(), m_newLayout);
    if (rows.isEmpty())
        return false;
    // A head must stay 17 characters long: the rule slots, the stored text
    // and the hand-over all count on it.
    const QVector<int> &head = rows.at(formatGroupIndex(m_newLayout));
    const QString problem = headRowsProblem(*m_pageItems.at(head.at(kFormatIdRow)),
                                            *m_pageItems.at(head.at(kCodeIdRow)),
                                            *m_pageItems.at(head.at(kLengthRow)));
    if (!problem.isEmpty()) {
        YV_LOG(2, "%s: %s", m_pageFile.toLatin1().constData(), problem.toLatin1().constData());
        return false;
    }
    return true;
}

void yvProductScanWidget_CustomizeOne::_subInitRuleUI()
{
    setBuilt();
    m_pageLayout = createPageLayout();

    const QVector<QVector<int>> filed = fileRows(_subItemNames(), m_newLayout);
    // Rows appear in file order; each goes to its group at its name's place.
    QVector<yvControl_ItemConfiguration *> rows;
    for (_sDeviceConfigItemInfo *item : m_pageItems) {
        auto *row = new yvControl_ItemConfiguration(item, m_charNames, this);
        const QString title = rowTitle(item->name);
        if (title != item->name)
            row->setTitleText(title);
        m_pageLayout->addWidget(row);
        wireRow(row);
        rows << row;
    }
    for (const QVector<int> &group : filed) {
        QVector<yvControl_ItemConfiguration *> groupRows;
        for (int item : group)
            groupRows << rows.at(item);
        m_itemGroups << groupRows;
    }
    // The head rows' default blocks hold the head of the rule shown from
    // here on (see _subCommitHeadRows and _subSyncHeadRows); their hints
    // name the defaults the description gave, still in those blocks now.
    for (yvControl_ItemConfiguration *row : m_itemGroups.at(formatGroupIndex(m_newLayout)))
        row->setHintDefaults(row->item()->defaultValue);

    m_clearButton = createActionButton(SLOT(slot_resetButtonClick()));
    m_appendButton = createActionButton(SLOT(slot_appendButtonClick()));
    m_commandButton = createActionButton(SLOT(slot_commandButtonClick()));
    m_commandView = createTextView(kCommandViewHeight);

    m_firstButtonRow = new QHBoxLayout;
    m_firstButtonRow->setContentsMargins(0, 0, 0, 0);
    m_firstButtonRow->setSpacing(20);
    m_firstButtonRow->addStretch();
    m_firstButtonRow->addWidget(m_clearButton);
    m_firstButtonRow->addWidget(m_commandButton);
    m_firstButtonRow->addWidget(m_appendButton);
    m_firstButtonRow->addStretch();
    m_secondButtonRow = new QHBoxLayout;
    m_secondButtonRow->setContentsMargins(0, 0, 0, 0);
    m_secondButtonRow->setSpacing(20);
    m_pageLayout->addLayout(m_firstButtonRow);
    m_pageLayout->addLayout(m_secondButtonRow);
    m_pageLayout->addWidget(m_commandView);

    m_twoRowButtons = false;
    emit signal_updateEvent(controlscale::kEventZoom, zoom());
    _subShowAllGroupItems();
    // Rules the device did not report (not read, or an answer that is not
    // four rules) are not shown as "no rule": the page says they are not
    // read and starts every Format ID empty; what the user builds is all a
    // write sends.
    const bool parsed = deviceValueKnown(*m_item) && _subParseStoredRules();
    if (isNotRead(*m_item) || (deviceValueKnown(*m_item) && !parsed))
        setNotRead({m_item->name});
    _subShowHandedOverRule();
    _subUpdateTexts();

    // Every rule begins with a head, so Append never extends a rule without
    // one: a rule read back keeps its own head (the head rows show it), an
    // empty slot gets the head of the head rows.
    const int i = formatIndex();
    if (m_ruleTexts.at(i).size() >= kHeadLength) {
        _subSyncHeadRows();
        _subShowCommand();
    } else {
        m_headDirty = true;
        _subCreateFormatHead();
    }
}

// ---------------------------------------------------------------------------
// Rows

yvControl_ItemConfiguration *yvProductScanWidget_CustomizeOne::_subRow(int group, int row) const
{
    if (group < 0 || group >= m_itemGroups.size() || row < 0 || row >= m_itemGroups.at(group).size())
        return nullptr;
    return m_itemGroups.at(group).at(row);
}

int yvProductScanWidget_CustomizeOne::_subComboIndex(int group, int row) const
{
    int index = -1;
    if (yvControl_ItemConfiguration *r = _subRow(group, row))
        r->getComboBoxIndex(index);
    return index;
}

int yvProductScanWidget_CustomizeOne::formatIndex() const
{
    if (!isBuilt())
        return 0;
    return std::min(std::max(_subComboIndex(formatGroupIndex(m_newLayout), kFormatIdRow), 0), kRuleSlots - 1);
}

void yvProductScanWidget_CustomizeOne::_subShowAllGroupItems()
{
    for (int g = 0; g < formatGroupIndex(m_newLayout); ++g)
        _subShowGroupItems(g);
}

void yvProductScanWidget_CustomizeOne::_subShowGroupItems(int group)
{
    const QVector<yvControl_ItemConfiguration *> &rows = m_itemGroups.at(group);
    const int index = _subComboIndex(group, 0);
    const uint32_t value = listValue(rows.at(0)->item()->defaultValue, index);
    const QVector<int> shown = shownRows(m_newLayout, group, index, value);
    for (int r = 1; r < rows.size(); ++r)
        rows.at(r)->setHidden(!shown.contains(r));
    // With the prefix list open, the prefixes that hold values show too
    // (they are part of what Append writes).
    if (groupKind(m_newLayout, group) == GroupKind::Output && shown.contains(firstPrefixRow(m_newLayout)))
        _subShowPrefixItems();
}

void yvProductScanWidget_CustomizeOne::_subShowPrefixItems()
{
    // Dropping a value makes its row report, which comes back here; the
    // cascade worked out below already covers it.
    if (m_cascading)
        return;
    m_cascading = true;
    const int output = formatGroupIndex(m_newLayout) - 1;
    const int first = firstPrefixRow(m_newLayout);
    QVector<bool> modified;
    for (int k = 0; k < kPrefixRows; ++k) {
        yvControl_ItemConfiguration *row = _subRow(output, first + k);
        modified << (row && row->isItemModified());
    }
    const PrefixCascade cascade = prefixCascade(modified);
    for (int k = 0; k + 1 < kPrefixRows; ++k) {
        yvControl_ItemConfiguration *row = _subRow(output, first + 1 + k);
        if (!row)
            continue;
        if (cascade.drop.at(k))
            row->slot_updateValue();
        row->setHidden(!cascade.shown.at(k));
    }
    m_cascading = false;
}

void yvProductScanWidget_CustomizeOne::slot_changeConfig()
{
    if (!isBuilt())
        return;
    auto *row = qobject_cast<yvControl_ItemConfiguration *>(sender());
    int group = -1;
    int position = -1;
    for (int g = 0; g < m_itemGroups.size() && group < 0; ++g) {
        position = m_itemGroups.at(g).indexOf(row);
        if (position >= 0)
            group = g;
    }
    if (group < 0) {
        m_headDirty = true;
        _subCreateFormatHead();
        return;
    }
    if (group == formatGroupIndex(m_newLayout)) {
        // A head row reports again when its value is taken over or shown
        // anew; only a value the user chose changes the head.
        if (!row->isItemModified())
            return;
        if (position == kFormatIdRow) {
            _subCommitHeadRows();
            if (m_ruleTexts.at(formatIndex()).size() >= kHeadLength) {
                // The chosen rule keeps its head: the head rows show it.
                _subSyncHeadRows();
                _subShowCommand();
                return;
            }
        }
        // A Code ID or length the user chose changes the rule's head.
        const int i = formatIndex();
        const QString before = m_ruleTexts.at(i);
        m_headDirty = true;
        _subCreateFormatHead();
        if (position != kFormatIdRow && m_ruleTexts.at(i) != before)
            m_unsent[i] = true;
        return;
    }
    if (position == 0) {
        _subShowGroupItems(group);
        return;
    }
    if (groupKind(m_newLayout, group) == GroupKind::Output && position >= firstPrefixRow(m_newLayout))
        _subShowPrefixItems();
}

// ---------------------------------------------------------------------------
// The rule head

void yvProductScanWidget_CustomizeOne::_subCommitHeadRows()
{
    const int g = formatGroupIndex(m_newLayout);
    for (int r = kFormatIdRow; r <= kLengthRow; ++r) {
        yvControl_ItemConfiguration *row = _subRow(g, r);
        _sDeviceConfigItemInfo *item = row->item();
        if (!row->isItemModified())
            continue;
        if (item->kind == SELT && item->defaultValue.valueType == SELT_VALUE_NUMBER)
            item->defaultValue.selected = item->newValue.selected;
        else if (item->kind == EDIT_NUM)
            item->defaultValue.number = item->newValue.number;
        // The chosen value becomes the one the row shows from now on.
        row->slot_updateValue();
    }
}

void yvProductScanWidget_CustomizeOne::_subSyncHeadRows()
{
    const QString &rule = m_ruleTexts.at(formatIndex());
    const int g = formatGroupIndex(m_newLayout);
    yvControl_ItemConfiguration *code = _subRow(g, kCodeIdRow);
    yvControl_ItemConfiguration *length = _subRow(g, kLengthRow);
    const uint32_t codeId = fieldNumber(rule, kTagAndFormatLength, 2, 16);
    ConfigItemValue &codeDefaults = code->item()->defaultValue;
    for (const _sDeviceConfigItemChildInfo &entry : codeDefaults.numberList)
        if (entry.value == codeId)
            codeDefaults.selected = int32_t(codeId);
    length->item()->defaultValue.number = fieldNumber(rule, kTagAndFormatLength + 2, 4, 10);
    code->slot_Restore();
    length->slot_Restore();
}

void yvProductScanWidget_CustomizeOne::_subShowHandedOverRule()
{
    // Rules handed over and not yet written live only in the record: the
    // page shows each in its Format ID's slot, so that what the next write
    // or COMPLETE sends is what the page shows, and opens on the rule
    // confirmed last.
    if (!m_item->changed)
        return;
    int slot = -1;
    for (const QString &rule : handedOverRules(m_item->newValue.bytes)) {
        slot = ruleSlot(rule);
        m_ruleTexts[slot] = rule;
        _subExplainRule(slot);
    }
    if (slot < 0)
        return;
    m_lastFormatIndex = slot;
    yvControl_ItemConfiguration *format = _subRow(formatGroupIndex(m_newLayout), kFormatIdRow);
    ConfigItemValue &formats = format->item()->defaultValue;
    formats.selected = int32_t(listValue(formats, slot));
    format->slot_Restore();
}

void yvProductScanWidget_CustomizeOne::_subCreateFormatHead()
{
    if (!isBuilt())
        return;
    // Taking over the head rows' values makes them report again, which
    // comes back here: the run in progress finishes the work.
    if (m_buildingHead)
        return;
    m_buildingHead = true;
    const int g = formatGroupIndex(m_newLayout);
    while (m_headDirty) {
        m_headDirty = false;
        const int i = formatIndex();
        const QString rule = m_ruleTexts.at(i);
        const QString ops = ruleOperations(rule);
        // The length the record holds: a red text in the row (no valid
        // length) is not taken, nor read as 0.
        const uint32_t length = itemrules::valueInEffect(*_subRow(g, kLengthRow)->item()).number;
        // A rule keeps its own Code ID until the user picks one: a stored
        // Code ID the list does not hold has no entry the row could show.
        yvControl_ItemConfiguration *codeRow = _subRow(g, kCodeIdRow);
        const uint32_t codeId = rule.size() >= kHeadLength && !codeRow->isItemModified()
                                    ? fieldNumber(rule, kTagAndFormatLength, 2, 16)
                                    : listValue(codeRow->item()->defaultValue, _subComboIndex(g, kCodeIdRow));
        const QString head = ruleHead(listValue(_subRow(g, kFormatIdRow)->item()->defaultValue, i), codeId, length);
        _subCommitHeadRows();
        m_ruleTexts[i] = head + ops;
    }
    m_buildingHead = false;
    _subShowCommand();
}

// ---------------------------------------------------------------------------
// Append, Clear, the view button and the editor's requests

void yvProductScanWidget_CustomizeOne::slot_appendButtonClick()
{
    if (!isBuilt())
        return;
    // Behind an operation that the rule cuts short, whatever is appended
    // would be read as that operation's missing fields (a replacement's
    // pairs, a string's bytes): nothing is appended, and the groups keep
    // their values.
    if (endsInCutOperation(ruleOperations(m_ruleTexts.at(formatIndex())))) {
        QMessageBox::warning(this, yvSVC_translate(m_item->name),
                             yvSVC_translate(QString::fromLatin1(kCutRuleWarning)), QMessageBox::Ok,
                             QMessageBox::NoButton);
        return;
    }
    // In group order; a group whose mode row is at its default is off.
    using Builder = void (yvProductScanWidget_CustomizeOne::*)();
    const Builder builders[] = {
        &yvProductScanWidget_CustomizeOne::_subCreateMoveControlContent,
        &yvProductScanWidget_CustomizeOne::_subCreateSearchControlContent,
        &yvProductScanWidget_CustomizeOne::_subCreateInsertControlContent,
        &yvProductScanWidget_CustomizeOne::_subCreateDeleteControlContent,
        &yvProductScanWidget_CustomizeOne::_subCreateReplaceControlContent,
        &yvProductScanWidget_CustomizeOne::_subCreateSelectedControlContent,
    };
    for (Builder build : builders)
        (this->*build)();
    _subShowCommand();
}

void yvProductScanWidget_CustomizeOne::_subCreateMoveControlContent()
{
    _subBuildGroup(groupOfKind(m_newLayout, GroupKind::Move));
}

void yvProductScanWidget_CustomizeOne::_subCreateSearchControlContent()
{
    _subBuildGroup(groupOfKind(m_newLayout, GroupKind::Search));
}

void yvProductScanWidget_CustomizeOne::_subCreateInsertControlContent()
{
    _subBuildGroup(groupOfKind(m_newLayout, GroupKind::Insert));
}

void yvProductScanWidget_CustomizeOne::_subCreateDeleteControlContent()
{
    _subBuildGroup(groupOfKind(m_newLayout, GroupKind::Delete));
}

void yvProductScanWidget_CustomizeOne::_subCreateReplaceControlContent()
{
    _subBuildGroup(groupOfKind(m_newLayout, GroupKind::Replace));
}

void yvProductScanWidget_CustomizeOne::_subCreateSelectedControlContent()
{
    _subBuildGroup(groupOfKind(m_newLayout, GroupKind::Output));
}

void yvProductScanWidget_CustomizeOne::_subBuildGroup(int group)
{
    if (group < 0 || !_subRow(group, 0)->isItemModified())
        return;
    const QVector<yvControl_ItemConfiguration *> &rows = m_itemGroups.at(group);
    const _sDeviceConfigItemInfo *mode = rows.at(0)->item();
    GroupInput input;
    input.code = mode->cmd;
    input.position = _subComboIndex(group, 0);
    const ConfigItemValue &modeList = mode->defaultValue;
    input.hasValue = input.position >= 0 && modeList.valueType == SELT_VALUE_NUMBER &&
                     input.position < modeList.numberList.size();
    input.value = listValue(modeList, input.position);
    // Each row's value in effect: a pending change, else the reference.
    for (const yvControl_ItemConfiguration *row : rows) {
        const _sDeviceConfigItemInfo *item = row->item();
        const ConfigItemValue &value = itemrules::valueInEffect(*item);
        RowInput in;
        in.modified = item->changed != 0;
        in.number = value.number;
        in.bytes = item->kind == EDIT_CHAR ? value.textBytes() : QByteArray();
        input.rows << in;
    }
    // Where the rule so far leaves the cursor decides whether a group at a
    // position or a searched content returns to the front first.
    const bool atFront = !m_newLayout || cursorAtFrontAfter(ruleOperations(m_ruleTexts.at(formatIndex())));
    const BuildResult result = buildGroup(groupKind(m_newLayout, group), m_newLayout, input, atFront);
    if (result.outcome != BuildOutcome::Nothing)
        _subAppendCommand(group, result.codes, result.explanation);
}

void yvProductScanWidget_CustomizeOne::_subAppendCommand(int groupIndex, const QString &opCodes,
                                                         const QString &explanation)
{
    const int i = formatIndex();
    if (!fitsRule(m_ruleTexts.at(i).size(), opCodes.size())) {
        QMessageBox::warning(this, yvSVC_translate(m_item->name),
                             yvSVC_translate(QStringLiteral("The command only supports up to 96 bytes!")),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    if (m_appending)
        return;
    m_appending = true;
    // The group is a part of its own. The rule is told anew part by part
    // (in the language of the moment), and a builder's codes read, as a
    // part, as its explanation tells them: the words are not kept.
    Q_UNUSED(explanation);
    if (m_newLayout && !opCodes.isEmpty())
        m_ruleParts[i] << ruleOperations(m_ruleTexts.at(i)).size();
    m_ruleTexts[i] += opCodes;
    m_unsent[i] = true;
    _subTellRule(i);
    // The group is switched off: its rows return to their values.
    for (yvControl_ItemConfiguration *row : m_itemGroups.at(groupIndex))
        if (row->isItemModified())
            row->slot_updateValue();
    m_appending = false;
}

void yvProductScanWidget_CustomizeOne::slot_resetButtonClick()
{
    if (!isBuilt())
        return;
    const int i = formatIndex();
    const QString before = m_ruleTexts.at(i);
    // The rule becomes its head alone (rebuilt below from the head rows).
    m_ruleTexts[i] = m_ruleTexts.at(i).startsWith(QLatin1String(kRuleTag)) ? m_ruleTexts.at(i).left(kHeadLength)
                                                                           : QString();
    m_ruleExplanations[i].clear();
    m_ruleParts[i].clear();
    m_headDirty = true;
    _subCreateFormatHead();
    if (m_ruleTexts.at(i) != before)
        m_unsent[i] = true;
    // The rule this Format ID handed over is withdrawn; the rules other
    // Format IDs handed over still go with the next write.
    if (m_item->changed) {
        QStringList rules = handedOverRules(m_item->newValue.bytes);
        for (int k = rules.size() - 1; k >= 0; --k)
            if (ruleSlot(rules.at(k)) == i)
                rules.removeAt(k);
        // With none left the record keeps its bytes and is no longer changed.
        if (rules.isEmpty())
            m_item->changed = 0;
        else
            m_item->newValue.bytes = handOverValue(rules);
    }
    emit signal_changeConfig();
}

void yvProductScanWidget_CustomizeOne::slot_commandButtonClick()
{
    if (!isBuilt())
        return;
    m_rawView = !m_rawView;
    _subUpdateTexts();
    _subShowCommand();
}

void yvProductScanWidget_CustomizeOne::slot_createCustomCmd()
{
    if (!isBuilt())
        return;
    const int i = formatIndex();
    const QString rule = m_ruleTexts.at(i);
    if (!canHandOver(rule)) {
        if (rule.size() > kHeadLength)
            YV_LOG(2, "the rule of Format ID index %d does not begin with its head or holds the rule tag again: "
                      "not handed over",
                   i);
        return;
    }
    // The rules other Format IDs handed over before stay with it: the next
    // write sends each (a rule handed over again replaces its earlier one).
    const QStringList before = m_item->changed ? handedOverRules(m_item->newValue.bytes) : QStringList();
    m_item->newValue.bytes = handOverValue(handedOverRules(handOverValue(before) + rule.toLatin1()));
    m_item->changed = 1;
    m_lastFormatIndex = i;
    // The record holds it now.
    m_unsent[i] = false;
}

yvProductScanWidget_CustomizeOne::UnsentRules yvProductScanWidget_CustomizeOne::unsentRules() const
{
    UnsentRules rules;
    if (!isBuilt())
        return rules;
    for (int k = 0; k < kRuleSlots; ++k) {
        if (!m_unsent.at(k))
            continue;
        rules.indexes << k;
        rules.texts << m_ruleTexts.at(k);
        rules.parts << m_ruleParts.at(k);
    }
    rules.formatIndex = formatIndex();
    return rules;
}

bool yvProductScanWidget_CustomizeOne::keepUnsentRules(const UnsentRules &rules)
{
    if (rules.isEmpty())
        return true;
    if (!isBuilt())
        return false;
    for (int n = 0; n < rules.indexes.size(); ++n) {
        const int k = rules.indexes.at(n);
        if (k < 0 || k >= kRuleSlots)
            continue;
        m_ruleTexts[k] = rules.texts.value(n);
        m_ruleParts[k] = rules.parts.value(n);
        _subTellRule(k);
        m_unsent[k] = true;
    }
    // The page goes on at the rule the user was building.
    const int slot = rules.indexes.contains(rules.formatIndex) ? rules.formatIndex : formatIndex();
    yvControl_ItemConfiguration *format = _subRow(formatGroupIndex(m_newLayout), kFormatIdRow);
    ConfigItemValue &formats = format->item()->defaultValue;
    formats.selected = int32_t(listValue(formats, slot));
    format->slot_Restore();
    if (m_ruleTexts.at(formatIndex()).size() >= kHeadLength) {
        _subSyncHeadRows();
        _subShowCommand();
    } else {
        m_headDirty = true;
        _subCreateFormatHead();
    }
    return true;
}

void yvProductScanWidget_CustomizeOne::slot_updateValue()
{
    if (m_item)
        m_item->changed = 0;
}

void yvProductScanWidget_CustomizeOne::commitWrittenRule()
{
    dataedit::commitWrittenRule(m_item);
}

bool yvProductScanWidget_CustomizeOne::_subParseStoredRules()
{
    const QStringList rules = parseStoredRules(storedRulesText(*m_item));
    if (rules.size() != kRuleSlots)
        return false;
    for (int k = 0; k < kRuleSlots; ++k) {
        m_ruleTexts[k] = rules.at(k);
        _subExplainRule(k);
    }
    return true;
}

void yvProductScanWidget_CustomizeOne::_subExplainRule(int slot)
{
    // The parts the rule was last told in, else the rule as one part.
    if (!rememberedParts(m_ruleTexts.at(slot), &m_ruleParts[slot]))
        m_ruleParts[slot].clear();
    _subTellRule(slot);
}

void yvProductScanWidget_CustomizeOne::_subTellRule(int slot)
{
    // Only the New layout shows kept explanations. They are told anew from
    // the rule and its parts, in the language of the moment.
    m_ruleExplanations[slot].clear();
    if (!m_newLayout || m_ruleTexts.at(slot).isEmpty())
        return;
    const QString ops = ruleOperations(m_ruleTexts.at(slot));
    if (partStarts(ops, m_ruleParts.at(slot)).size() > 1)
        m_ruleExplanations[slot] = translateOperations(ops, m_ruleParts.at(slot));
    else
        _subCommandTranslate(ops, m_ruleExplanations[slot]);
}

void yvProductScanWidget_CustomizeOne::changeEvent(QEvent *event)
{
    // The rules' sentences follow the language, as the head's do.
    if (event->type() == QEvent::LanguageChange && isBuilt()) {
        for (int k = 0; k < kRuleSlots; ++k)
            _subTellRule(k);
        _subShowCommand();
    }
    yvProductScanWidget_CustomizeFrame::changeEvent(event);
}

void yvProductScanWidget_CustomizeOne::_subCommandTranslate(const QString &ops, QString &out) const
{
    out = translateOperations(ops);
}

void yvProductScanWidget_CustomizeOne::_subShowCommand()
{
    if (!m_commandView)
        return;
    const int i = formatIndex();
    const _sDeviceConfigItemInfo *codeIds = _subRow(formatGroupIndex(m_newLayout), kCodeIdRow)->item();
    m_commandView->clear();
    m_commandView->insertPlainText(commandViewText(m_ruleTexts.at(i), m_rawView, m_newLayout,
                                                   m_ruleExplanations.at(i), codeIds->defaultValue.numberList));
    m_commandView->moveCursor(QTextCursor::End);
}

// ---------------------------------------------------------------------------
// Look

void yvProductScanWidget_CustomizeOne::_subUpdateTexts()
{
    if (m_unreadNote)
        m_unreadNote->setText(yvSVC_translate(QStringLiteral(
            "The data-editing rules the device holds are too long to be read whole. They are not shown and "
            "cannot be changed here.")));
    if (!m_clearButton)
        return;
    m_clearButton->setText(yvSVC_translate(QStringLiteral("Clear")));
    m_appendButton->setText(yvSVC_translate(QStringLiteral("Append | Confirm")));
    // The button names the view a click switches to.
    m_commandButton->setText(yvSVC_translate(m_rawView ? QStringLiteral("Command explanation")
                                                       : QStringLiteral("Display command")));
}

void yvProductScanWidget_CustomizeOne::_subUpdatePageFont()
{
    if (m_unreadNote)
        m_unreadNote->setFont(zoomedFont(m_unreadNote));
    if (!m_clearButton)
        return;
    const QFont font = zoomedFont(m_clearButton);
    for (QPushButton *button : {m_clearButton, m_appendButton, m_commandButton})
        button->setFont(font);
    controlscale::applyZoom(m_commandView, zoom());
}

void yvProductScanWidget_CustomizeOne::_subAdjustLayout()
{
    _subAdjustButtonLayout();
}

void yvProductScanWidget_CustomizeOne::_subAdjustButtonLayout()
{
    if (!m_clearButton)
        return;
    const QFontMetrics metrics(m_clearButton->font());
    const int a = metrics.horizontalAdvance(m_appendButton->text());
    const int c = metrics.horizontalAdvance(m_commandButton->text());
    const bool narrow = 2 * a + c + kButtonRowMargin > width();
    if (narrow != m_twoRowButtons) {
        for (QHBoxLayout *row : {m_firstButtonRow, m_secondButtonRow})
            while (QLayoutItem *item = row->takeAt(0))
                delete item; // a stretch, or the item of a button (the button stays)
        m_firstButtonRow->addStretch();
        m_firstButtonRow->addWidget(m_clearButton);
        m_firstButtonRow->addWidget(m_commandButton);
        if (narrow) {
            m_firstButtonRow->addStretch();
            m_secondButtonRow->addStretch();
            m_secondButtonRow->addWidget(m_appendButton);
            m_secondButtonRow->addStretch();
        } else {
            m_firstButtonRow->addWidget(m_appendButton);
            m_firstButtonRow->addStretch();
        }
        m_twoRowButtons = narrow;
    }
    const int height = metrics.height() + 10;
    for (QPushButton *button : {m_clearButton, m_appendButton, m_commandButton})
        button->setFixedHeight(height);
    // Clear is as wide as Append.
    m_clearButton->setFixedWidth(a + 20);
    m_appendButton->setFixedWidth(a + 20);
    m_commandButton->setFixedWidth(c + 20);
}

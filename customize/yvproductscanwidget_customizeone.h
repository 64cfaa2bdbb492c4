// The page of the data-editing item (CUSTOMONE): the scanner's data-editing
// rules, one per Format ID 0 to 3, built from groups of item rows.
//
// The Format ID group (Format ID, Code ID, barcode length) makes the rule's
// head; each operation group (cursor movement, search, insert, delete,
// replace, selected output) is switched on by choosing a mode in its first
// row, and "Append | Confirm" adds the op codes of every switched-on group
// to the rule of the current Format ID, within 96 characters. Clear empties
// the rule to its head; the view button shows the rule raw or in sentences.
// The page reads its rows from the product's data-editing description file,
// or from its "New" variant beside it (base name + "New." + suffix), which
// selects the New layout.
//
// Hand-over and commit, the contract with the parameter editor:
// - the editor's "complete" (slot_createCustomCmd) hands the current rule
//   to the record: new block `bytes`, `changed` set; the write path and the
//   setting-code panel take it from there. Rules other Format IDs handed
//   over before and that are not written yet stay in the record beside it
//   (dataedit::handOverValue): each goes to the device as a command of its
//   own. Clear withdraws only its own Format ID's rule;
// - after a confirmed successful write of the record, the editor calls
//   dataedit::commitWrittenRule(record) (or this page's commitWrittenRule()
//   while it is shown): the record's stored answer then holds the written
//   rule and `changed` is cleared;
// - signal_resetValue() (slot_updateValue) only withdraws a handed-over rule
//   (clears `changed`); the editor sends it on its RESET button, never
//   before replacing the page, so that a handed-over rule stays queued;
// - a page opened on a record that still holds a handed-over rule shows it
//   in its Format ID's slot, with that Format ID chosen;
// - a page opened on a record whose read answer was longer than the record
//   keeps (`rawReplyCut`) shows only a note that the device's rules could
//   not be read whole: no rows, nothing to hand over;
// - a rule the user changed on the page (Append, Clear, its head) and did
//   not hand over since lives only in the page: the editor takes it from
//   the page it replaces after a re-read or a write (unsentRules) and gives
//   it to the page it builds in its place (keepUnsentRules), so that it
//   stays in its slot over what was read;
// - a rule that another page showed with the same text is told in the
//   parts that page told it in (dataedit::rememberedParts), also once the
//   device page was closed and opened again: read back from the device, a
//   rule the user appended to behind operations the translator reads
//   alone may fall into other groups, the same meaning in other words, and
//   a write or a re-read would change what the page says of a rule that
//   did not change. The sentences themselves are told anew, in the
//   language of the moment, also on the page shown when it changes;
// - on a page that reads its device, rules the device did not report (the
//   read got no answer of them, a write left them unknown, or an answer
//   that is not four rules) are named in the page's "Not read" note: every
//   Format ID starts empty, nothing of an earlier answer is shown as the
//   device's, and a write sends only the rules the user handed over.
//
// Append is refused, with a warning, behind an operation that the rule
// cuts short: the appended codes would be read as its missing fields.
#pragma once

#include "customize/customize_frame.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class yvControl_ItemConfiguration;

class yvProductScanWidget_CustomizeOne : public yvProductScanWidget_CustomizeFrame
{
    Q_OBJECT
public:
    yvProductScanWidget_CustomizeOne(const QString &platform, const QString &productName,
                                     _sDeviceConfigItemInfo *item, const CharNameTable *charNames,
                                     QWidget *parent = nullptr, bool readsDevice = false);
    ~yvProductScanWidget_CustomizeOne() override;

    _sDeviceConfigItemInfo *record() const { return m_item; }
    bool isNewLayout() const { return m_newLayout; }
    // The page's own records, read from its description file (owned).
    const ConfigItemList &pageItems() const { return m_pageItems; }
    // The file they were read from, empty when the product has none.
    QString pageDescriptionFile() const { return m_pageFile; }
    // Rows per group in row order; empty on a page that was not built.
    const QVector<QVector<yvControl_ItemConfiguration *>> &itemGroups() const { return m_itemGroups; }
    const QStringList &ruleTexts() const { return m_ruleTexts; }
    const QStringList &ruleExplanations() const { return m_ruleExplanations; }
    // The rule slot of the chosen Format ID (0 to 3).
    int formatIndex() const;
    // Format ID index of the last hand-over, -1 before the first.
    int lastFormatIndex() const { return m_lastFormatIndex; }
    bool isRawView() const { return m_rawView; }
    bool hasTwoRowButtons() const { return m_twoRowButtons; }
    QPushButton *clearButton() const { return m_clearButton; }
    QPushButton *appendButton() const { return m_appendButton; }
    QPushButton *commandButton() const { return m_commandButton; }
    QTextEdit *commandView() const { return m_commandView; }
    // The note a page shows in place of its rows when the device's rules
    // could not be read whole; null on every other page.
    QLabel *unreadNote() const { return m_unreadNote; }

    // The rules of the slots the user changed and did not hand over since,
    // with the parts they were told in, and the Format ID slot chosen.
    struct UnsentRules
    {
        QVector<int> indexes; // rule slots 0 to 3
        QStringList texts;
        QVector<QVector<int>> parts; // where each rule's told parts begin

        int formatIndex = 0;
        bool isEmpty() const { return indexes.isEmpty(); }
    };
    UnsentRules unsentRules() const;
    // Puts them in their slots of this page (still unsent) and chooses the
    // slot that was chosen when it is one of them. False when there was
    // something to keep and this page has no rules to keep it in (it was
    // not built).
    bool keepUnsentRules(const UnsentRules &rules);

public slots:
    // Withdraws a handed-over rule: clears the record's `changed` flag.
    void slot_updateValue() override;
    void slot_changeConfig() override;
    // Hands the current rule to the record when it holds op codes.
    void slot_createCustomCmd();
    void slot_resetButtonClick();
    void slot_appendButtonClick();
    void slot_commandButtonClick();
    // The record's rule was written: see dataedit::commitWrittenRule.
    void commitWrittenRule();

protected:
    void changeEvent(QEvent *event) override;
    void _subUpdatePageFont() override;
    void _subAdjustLayout() override;
    void _subUpdateTexts() override;

private:
    void _subLoadPageItems();
    QStringList _subItemNames() const;
    bool _subCanBuild() const;
    void _subInitRuleUI();
    // In place of the rows: the note that the device's rules could not be
    // read whole.
    void _subShowUnreadNote();
    void _subShowAllGroupItems();
    void _subShowGroupItems(int group);
    void _subShowPrefixItems();
    void _subCreateFormatHead();
    // The head rows' chosen values become their shown values.
    void _subCommitHeadRows();
    // The head rows show the Code ID and length of the current rule's head.
    void _subSyncHeadRows();
    void _subAppendCommand(int groupIndex, const QString &opCodes, const QString &explanation);
    // The group builders: each reads its group's rows and appends what the
    // group contributes (a layout without the group has nothing to build).
    void _subCreateMoveControlContent();
    void _subCreateSearchControlContent();
    void _subCreateInsertControlContent();
    void _subCreateDeleteControlContent();
    void _subCreateReplaceControlContent();
    void _subCreateSelectedControlContent();
    void _subBuildGroup(int group);
    // The explanation of a stored rule's operations.
    void _subCommandTranslate(const QString &ops, QString &out) const;
    // Reads the record's stored rules into the slots; false (the slots
    // left as they were) when the text is not four rules.
    bool _subParseStoredRules();
    // The explanation of the rule in a slot (New layout), told in the
    // parts it was last told in (dataedit::rememberedParts), else as one.
    void _subExplainRule(int slot);
    // Tells the rule in a slot anew from its parts (New layout).
    void _subTellRule(int slot);
    // Puts a handed-over rule that was not written yet in its slot and
    // chooses its Format ID.
    void _subShowHandedOverRule();
    void _subShowCommand();
    void _subAdjustButtonLayout();
    yvControl_ItemConfiguration *_subRow(int group, int row) const;
    _sDeviceConfigItemInfo *_subRecord(const yvControl_ItemConfiguration *row) const;
    int _subComboIndex(int group, int row) const;

    _sDeviceConfigItemInfo *m_item;
    const CharNameTable *m_charNames;
    ConfigItemList m_pageItems;
    QString m_pageFile;
    bool m_newLayout = false;
    int m_groupCount = 0;
    QVector<QVector<yvControl_ItemConfiguration *>> m_itemGroups;

    QStringList m_ruleTexts;
    QStringList m_ruleExplanations;
    // Per slot: where the parts the rule is told in begin, in its
    // operations (0 need not be given): what was read, then each group
    // appended.
    QVector<QVector<int>> m_ruleParts;
    // Per slot: changed by the user and not handed over since.
    QVector<bool> m_unsent;
    bool m_headDirty = true;
    bool m_buildingHead = false;
    int m_lastFormatIndex = -1;
    // Held while a rule and its explanation are extended.
    bool m_appending = false;
    bool m_cascading = false;

    QVBoxLayout *m_pageLayout = nullptr;
    QHBoxLayout *m_firstButtonRow = nullptr;
    QHBoxLayout *m_secondButtonRow = nullptr;
    QPushButton *m_clearButton = nullptr;
    QPushButton *m_appendButton = nullptr;
    QPushButton *m_commandButton = nullptr;
    QTextEdit *m_commandView = nullptr;
    QLabel *m_unreadNote = nullptr;
    bool m_rawView = true;
    bool m_twoRowButtons = false;
};

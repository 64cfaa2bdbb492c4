// The editing row of ONE configuration item: a title, an editor chosen by
// the item's value kind and a small hint, side by side (45/30/25).
//
//   kind 0 RADIO          switch (yvControl_SwitchButton)
//   kind 1 SELT_TWO_CHAR  button that opens the character picker for two codes
//   kind 2 SELT_ONE_CHAR  the same for one code
//   kind 3 EDIT_NUM       line edit for an unsigned decimal number
//   kind 4 EDIT_CHAR      line edit for escaped text ("\\" a backslash, "\0D" a byte)
//   kind 5 SELT           combo box over the item's list
//   kind 6 and above      read-only label (custom pages show such items)
//
// A row whose value the program cannot write (setNotWritable: its protocol
// has no command or setting code that carries it) shows the value it holds
// in a read-only text field or a disabled editor, says so in place of the
// hint and never changes the record: its editor takes no input and the
// setters below do nothing.
//
// The row owns no value: it shows the item record's value in effect and,
// when the user changes it, writes the new block, sets or clears `changed`
// by comparing with the reference value, colours its editor green while the
// item is changed and emits signal_changeConfig(). A line edit whose text is
// no valid value shows it red and drops the item's pending change: nothing
// of such a text is ever stored, listed, written or coded. The record and the
// character-name table are borrowed and must outlive the row.
//
// Wiring by a creator (the parameter editor, a composite row, a custom
// page): its signal_updateEvent(int, float) to slot_updateEvent, its
// signal_resetValue() to slot_updateValue(), its signal_Restore() to
// slot_Restore(), and the row's signal_changeConfig() to its
// slot_changeConfig().
#pragma once

#include "controls/item_rules.h"
#include "controls/yvchildrenwidget_seltchars.h"
#include "core/model/config_item.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QValidator;
class yvCommon_ResizeCoalescer;
class yvControl_SwitchButton;

class yvControl_ItemConfiguration : public QWidget
{
    Q_OBJECT
public:
    // Typing is stored this long after the last accepted keystroke.
    static constexpr int kEditPauseMs = 500;
    // Stretch factors of title, editor and hint.
    static constexpr int kTitleStretch = 45;
    static constexpr int kEditorStretch = 30;
    static constexpr int kHintStretch = 25;
    // Base point sizes.
    static constexpr int kTitleFontSize = 12;
    static constexpr int kHintFontSize = 8;

    yvControl_ItemConfiguration(_sDeviceConfigItemInfo *item, const CharNameTable *charNames,
                                QWidget *parent = nullptr);
    ~yvControl_ItemConfiguration() override;

    // --- Operations of composite rows and custom pages -------------------------
    // An operation that needs an editor the row does not have does nothing; a
    // getter then leaves its output untouched, so callers preset it.

    // Line-edit rows: shows the text and stores it at once when it is valid
    // (a text that is not drops a pending change); the text already shown
    // stores nothing unless a keystroke is pending.
    void setEditText(const QString &text);
    void setEditNumber(uint32_t number);
    // Switch rows: toggles the switch (animated) when it shows otherwise.
    void setSwitchStatus(bool on);
    void getEditText(QString &text) const;
    // The line edit's text as an unsigned number; 0 when it is not one.
    void getEditNumber(uint32_t &number) const;
    // Picker rows: one code, or first x 256 + second for two.
    void getSelectCharValue(uint16_t &value) const;
    void getComboBoxIndex(int &index) const;
    // The switch's shown state, not corrected for "reverse".
    void getSwitchStatus(bool &on) const;
    // Line-edit rows: false gives the red border; true the style of the
    // row's own verdict on its text (red while that is not a valid value,
    // else the base or changed style). The record is not touched.
    void setEditValidStyle(bool valid);
    bool isItemModified() const;
    // Combo-box rows: acts as if the user chose entry index; the box keeps
    // showing its entry.
    void applyComboBoxIndex(int index);
    // A title in place of the item's name (translated when shown); an empty
    // text gives the item's name back.
    void setTitleText(const QString &title);
    // Picker rows: one code (low byte) or two (high byte first) by kind.
    void setSelectCharValue(int value);
    // The program cannot write this item: a text field becomes read-only
    // (still a keyboard stop), another editor is disabled; the hint, the
    // editor's tool tip and its description say so (kNotWritableText), and
    // no edit reaches the record from now on. A pending change the record
    // holds is left to the caller.
    void setNotWritable();
    bool isWritable() const { return m_writable; }
    // The row belongs to a page that reads its device. An item whose
    // device value the page does not know (deviceValueShown gives none:
    // never reported, or not answered in the latest exchange about it)
    // then has no value of its own to go back to: the description's default only stands in for it, so any
    // value the user gives it (its default included) is a change.
    void setReadsDevice(bool readsDevice) { m_readsDevice = readsDevice; }
    bool readsDevice() const { return m_readsDevice; }
    // The (untranslated) hint of a row that cannot be written.
    static constexpr const char *kNotWritableText = "Read only: cannot be written to the device";
    // The default the hint names, for an owner that keeps the item's working
    // value in its default block (a custom page): the item's default as its
    // description gave it. The hint shows it at once.
    void setHintDefaults(const ConfigItemValue &defaults);

    // --- Read access ------------------------------------------------------------
    _sDeviceConfigItemInfo *item() const { return m_item; }
    int kind() const;
    QLabel *titleLabel() const { return m_title; }
    QLabel *hintLabel() const { return m_hint; }
    // The editor: the switch, the picker button, the line edit, the combo box
    // or the read-only label.
    QWidget *editor() const;
    yvControl_SwitchButton *switchButton() const { return m_switch; }
    QWidget *switchContainer() const { return m_switchBox; }
    QPushButton *pickerButton() const { return m_button; }
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QComboBox *comboBox() const { return m_combo; }
    // The open character picker, or null.
    yvChildrenWidget_seltchars *picker() const { return m_picker.data(); }
    // The style a line edit or combo box shows while its input is valid.
    QString normalStyle() const { return m_normalStyle; }
    QByteArray pickedCodes() const { return m_pickedCodes; }
    bool isEditPending() const { return m_editPending; }
    // True while typed text waits for the pause before it is stored.
    bool isStorePending() const;
    // The field's text is the user's (typed, pasted, cut, undone), not the
    // record's value shown again.
    bool isTextGiven() const { return m_textGiven; }
    float dpi() const { return m_dpi; }
    float zoom() const { return m_zoom; }

signals:
    void signal_changeConfig();
    void signal_updateEvent(int code, float value);

public slots:
    void slot_timeoutTimer();
    void slot_EditTimer();
    void slot_editintFinished();
    void slot_textChanged(const QString &text);
    void slot_SwitchStatusChanged(bool checked);
    void slot_ComboBoxChange(int index);
    void slot_pushButtonClicked();
    void slot_selectCharChange(QVector<char> codes);
    void slot_updateEvent(int code, float value);
    // Drops a pending change: the record shows its reference value again.
    void slot_updateValue();
    // Shows the record again (after the page wrote device answers into it).
    void slot_Restore();

public:
    // The record changed under the row while the user may be working in it
    // (an answer that came late told the device's value): the row shows it
    // again as slot_Restore does, except for text the user gave the line
    // edit, which stays as it is -- neither stored nor replaced, its cursor
    // and the keys still to come with it; the hint and the field's look
    // follow the record. An undo of that text, back to what the field
    // showed before, is then judged against the record as it is now.
    void showRecordAroundInput();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _subInitItemUI();
    // A row that cannot be written: its editor's tool tip and description
    // say so.
    void _subTellNotWritable();
    // The hint for the record (or why the row takes no edit).
    QString _subHintText() const;
    void _subRefreshItemUI();
    void _subUpdateItemFont();
    void _subAdjustItemSize();
    // Shows a line edit's text for the record's value in effect.
    void _subShowRecordText(const QString &text);
    void _subSaveEditValue(const QString &text);
    void _subStoreText(const QString &text);
    // The row's own verdict on a line edit's text, and the style it gives
    // (the valid style is the base or changed one of the record).
    itemrules::Input _subInputVerdict(const QString &text) const;
    QString _subOwnLineStyle(itemrules::Input verdict) const;
    bool _subCheckInput(const QString &text);
    // Whether the item's reference value is one the user's value can go
    // back to (not so for an item that holds no device value).
    bool _subReferenceKnown() const;
    // Takes picked characters: from the user's picker (given), or a value
    // a composite shows again.
    void _subTakeCharCodes(const QVector<char> &codes, bool given);
    // The text is no valid value: a pending change goes (the record shows
    // its reference value again), the text stays, red.
    void _subDropUnsentValue();
    void _subApplyLineStyle(const QString &style);
    void _subApplyComboStyle();
    void _subApplyTrackColour();
    void _subFillCombo();

    _sDeviceConfigItemInfo *m_item;
    const CharNameTable *m_charNames;
    QLabel *m_title = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_switchBox = nullptr;
    yvControl_SwitchButton *m_switch = nullptr;
    QPushButton *m_button = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QComboBox *m_combo = nullptr;
    QLabel *m_readOnly = nullptr;
    QValidator *m_validator = nullptr;
    QString m_normalStyle;
    bool m_editPending = false;
    bool m_writable = true;
    bool m_readsDevice = false;
    // The default the hint names where it is not the default block's.
    std::optional<ConfigItemValue> m_hintDefaults;
    // The field's text was typed (or pasted) by the user since the row last
    // showed its record, and not all of it undone.
    bool m_textGiven = false;
    // The field's text, unless edited since, is what the row last showed of
    // its record (not a text set by setEditText, nor one the record changed
    // under since: a late answer), and whether the record was changed then.
    bool m_showsRecord = false;
    bool m_shownChanged = false;
    // The user's last edit was an undo that took every edit back to what
    // the row showed of its record.
    bool m_undone = false;
    // EDIT_CHAR: the room of the field (itemrules::textFieldMaxLength of its
    // text), which its validator keeps.
    int m_textLimit = 0;
    // Re-entrancy of a store: a receiver of signal_changeConfig() that makes
    // this row store again gets its text stored right after the running
    // store, in order, instead of a deadlock or a lost value.
    bool m_saving = false;
    bool m_saveAgain = false;
    QString m_saveAgainText;
    QByteArray m_pickedCodes;
    QPointer<yvChildrenWidget_seltchars> m_picker;
    QTimer *m_editTimer = nullptr;
    yvCommon_ResizeCoalescer *m_resize = nullptr;
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    QString m_titleOverride;
};

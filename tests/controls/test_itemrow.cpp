// The item row's value model: one table of (record, action) -> changed flag,
// new value, editor look and number of signal_changeConfig(), then the
// behaviours around it (the store after construction, a changed record, the
// escaped-text round trip, re-entrant stores, the operations composites rely
// on, titles, hints and the character picker).
#include "controls/control_style.h"
#include "controls/yvchildrenwidget_seltchars.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_switchbutton.h"
#include "device/escape.h"
#include "itembuilders.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace testsupport;
using Row = yvControl_ItemConfiguration;

namespace {

// The look of the row's editor: "base", "changed", "invalid" or the raw
// style when it is none of them.
QString lookOf(const Row &row)
{
    // The first accessor that gives an editor decides which styles are compared. A row of a custom
    // kind has none of the four and falls through to "none".
    if (QLineEdit *edit = row.lineEdit()) {
        const QString s = edit->styleSheet();
        if (s == QLatin1String(controlstyle::kLineEditBase))
            return "base";
        if (s == QLatin1String(controlstyle::kLineEditChanged))
            return "changed";
        if (s == QLatin1String(controlstyle::kLineEditInvalid))
            return "invalid";
        return s;
    }
    if (QComboBox *combo = row.comboBox()) {
        const QString s = combo->styleSheet();
        // Only the beginning is compared, because the combo box's sheet may go on behind the known
        // part. The other editors are compared as a whole.
        if (s.startsWith(QLatin1String(controlstyle::kComboChanged)))
            return "changed";
        if (s.startsWith(QLatin1String(controlstyle::kComboBase)))
            return "base";
        return s;
    }
    if (QPushButton *button = row.pickerButton()) {
        const QString s = button->styleSheet();
        if (s == QLatin1String(controlstyle::kPickerButtonChanged))
            return "changed";
        if (s == QLatin1String(controlstyle::kPickerButtonBase) ||
            s == QLatin1String(controlstyle::kPickerButtonInitial))
            return "base";
        return s;
    }
    if (yvControl_SwitchButton *s = row.switchButton()) {
        const QColor track = s->getBgColorOff();
        if (track == yvControl_SwitchButton::trackColorChanged())
            return "changed";
        // A resting switch has two colours, one for on and one for off, so the position has to be
        // known before the track can be called "base". Any other colour is returned by name, which
        // makes a failed comparison readable.
        const QColor rest =
            s->isChecked() ? yvControl_SwitchButton::trackColorOn() : yvControl_SwitchButton::trackColorOff();
        return track == rest ? "base" : "track " + track.name();
    }
    return "none";
}

// Types into the line edit as a user would: select all, delete, keys.
void type(Row &row, const QString &text)
{
    // The keys go in one at a time, so the field's validator and length limit act on each step,
    // and the row passes through the intermediate texts. setEditText, in contrast, puts the whole
    // text in at once.
    row.lineEdit()->selectAll();
    QTest::keyClick(row.lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(row.lineEdit(), text);
}

// A row's own store of its first text (EDIT_NUM rows) done at once, so the
// action under test starts from a resting row.
void settle(Row &row)
{
    // Has to run before a signal spy is attached, or this first store would be counted with those
    // of the action. Rows without a waiting store are left alone.
    if (row.isStorePending())
        row.slot_EditTimer();
}

// The answer is written into the record before the row is built, so the row takes it as the
// reference from its first moment on. The default in the record stays as it was.
ItemPtr withDevice(ItemPtr item, const std::function<void(ConfigItemValue &)> &answer)
{
    answer(deviceAnswer(item.get()));
    return item;
}

using Check = std::function<QString(const _sDeviceConfigItemInfo &, Row &)>;
// Leaves the surrounding Check with the failed condition as its text. QVERIFY cannot be used there
// because it returns without a value, and a Check has to return a QString. It is an open if, so no
// else may follow it.
#define EXPECT(cond)                                                                                         \
    if (!(cond))                                                                                             \
    return QStringLiteral("failed: " #cond)

// One row of the table: how to build the record, what to do to the row, and what must hold
// afterwards. table() reads the expected values in a fixed order and calls check last.
struct Case
{
    const char *name;
    // A maker rather than a finished item: table() builds the list anew for each row and needs a
    // fresh record that no earlier action has touched.
    std::function<ItemPtr()> make;
    std::function<void(Row &)> act;
    int changed;
    const char *look;
    // Counted from after the row's own first store, so the action alone is measured. Clearing a
    // change also emits for most kinds, which is why many rows that end unchanged expect 2.
    int signalCount;
    // True means that the action must leave a store waiting and that the signals arrive once the
    // pause is over. False means that everything has happened by the time the action returns.
    bool afterPause;
    // Gives an empty string when satisfied, else the text of the failed condition. It may also act
    // on the row, since the counts have been compared by then.
    Check check;
};

QVector<Case> cases()
{
    auto num = [] { return items::number("Timeout", 50, 10, 100, "Range %1 to %2, default %3"); };
    // Here an entry's number equals its position for "One" and "Two", so the default of 1 is shown
    // at index 1. Entry 0 is the one that carries no value.
    auto numList = [] {
        return items::numberList("Volume", 1, {{"None", 2147483647u}, {"One", 1}, {"Two", 2}}, "Default: %1");
    };
    auto textList = [] { return items::textList("Mode", "a", {{"None", "FFFFFFFF"}, {"A", "a"}, {"B", "b"}}); };
    // Gives back a maker, not an item, so that one line in the table can state the reference
    // bytes, the byte budget and whether empty is allowed.
    auto chars = [](const QByteArray &bytes, uint32_t maxLength, bool allowEmpty) {
        return [=] { return items::text("Prefix", bytes, maxLength, allowEmpty, "Default: %1"); };
    };
    const Check none = [](const _sDeviceConfigItemInfo &, Row &) { return QString(); };

    // The columns read: name, maker, action, then the expected changed flag, look, number of
    // signals, whether the store waits for the pause, and the extra check.
    return {
        // EDIT_NUM
        {"num: 5 is below the range, red at once", num, [](Row &r) { type(r, "5"); }, 0, "invalid", 0, false, none},
        {"num: 50 equals the reference after the pause", num, [](Row &r) { type(r, "50"); }, 0, "base", 1, true,
         none},
        {"num: 60 is a change after the pause", num, [](Row &r) { type(r, "60"); }, 1, "changed", 1, true,
         [](const _sDeviceConfigItemInfo &i, Row &) {
             EXPECT(i.newValue.number == 60);
             return QString();
         }},
        {"num: one store per pause", num, [](Row &r) { type(r, "67"); }, 1, "changed", 1, true,
         [](const _sDeviceConfigItemInfo &i, Row &) {
             // On the way to "67" the field is empty and then holds "6", which is below 10. Both
             // are red and store nothing. Only the full number starts the pause, and it ends in
             // one signal.
             EXPECT(i.newValue.number == 67);
             return QString();
         }},
        {"num: end of editing stores at once",
         num,
         [](Row &r) {
             // The typed 60 has a store waiting when editingFinished arrives. The store is done at
             // once and the waiting one is given up, so there is one signal and not two.
             type(r, "60");
             emit r.lineEdit()->editingFinished();
         },
         1, "changed", 1, false, none},
        {"num: device value 70 is the reference, 50 a change",
         [=] { return withDevice(num(), [](ConfigItemValue &v) { v.number = 70; }); },
         [](Row &r) { type(r, "50"); }, 1, "changed", 1, true,
         [](const _sDeviceConfigItemInfo &i, Row &) {
             // 50 is the item's default, yet it counts as a change: once the device has answered,
             // its 70 is what new values are compared with.
             EXPECT(i.newValue.number == 50);
             return QString();
         }},
        {"num: device value 70 typed again is no change",
         [=] { return withDevice(num(), [](ConfigItemValue &v) { v.number = 70; }); },
         [](Row &r) { type(r, "70"); }, 0, "base", 1, true, none},
        {"num: no range takes 4294967295", [] { return items::number("n", 0); },
         [](Row &r) { type(r, "4294967295"); }, 1, "changed", 1, true,
         [](const _sDeviceConfigItemInfo &i, Row &) {
             // Without a range each of the ten digits gives a valid number on the way. Still one
             // store follows, holding the last and largest value that 32 bits can take.
             EXPECT(i.newValue.number == 4294967295u);
             return QString();
         }},
        {"num: 4294967296 is red and never stored", [] { return items::number("n", 0); },
         [](Row &r) { type(r, "4294967296"); }, 0, "invalid", 0, false, none},
        {"num: eleven digits are red, not cut", [] { return items::number("n", 0); },
         [](Row &r) { r.setEditText("00000000001"); }, 0, "invalid", 0, false,
         [](const _sDeviceConfigItemInfo &, Row &r) {
             // Only the number of digits is wrong, since the text spells 1. It has to stay whole:
             // cut to ten characters it would turn into a valid number that nobody entered.
             EXPECT(r.lineEdit()->text() == "00000000001");
             return QString();
         }},
        // Typing past the range shows what was typed, red, and stores
        // nothing, also on Return or when the field loses the focus.
        {"num: a digit past the maximum is shown red, nothing stored",
         [] { return items::number("Interval", 1000, 100, 60000); },
         [](Row &r) {
             // "600" and "6000" are valid on the way and leave a store waiting. The last digit
             // makes 60001, above 60000, and must cancel that store as well as turn the field red.
             type(r, "60001");
             QTest::keyClick(r.lineEdit(), Qt::Key_Return);
             // The event is sent straight to the line edit, so the test needs neither a shown
             // window nor real focus.
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(r.lineEdit(), &out);
         },
         0, "invalid", 0, false,
         [](const _sDeviceConfigItemInfo &, Row &r) {
             EXPECT(r.lineEdit()->text() == "60001");
             return QString();
         }},
        {"num: 0, 0, 7 without a range is shown red, nothing stored", [] { return items::number("n", 5); },
         [](Row &r) { type(r, "007"); }, 0, "invalid", 0, false,
         [](const _sDeviceConfigItemInfo &, Row &r) {
             // The first "0" is valid and starts the pause. The second one turns the field red and
             // has to take that store back, or a 0 would be written while the field shows "007".
             EXPECT(r.lineEdit()->text() == "007");
             return QString();
         }},
        {"num: a digit past 32 bits is shown red, not cut", [] { return items::number("n", 7, 5, 0); },
         [](Row &r) { type(r, "42949672950"); }, 0, "invalid", 0, false,
         [](const _sDeviceConfigItemInfo &, Row &r) {
             // The first ten digits are 4294967295, a valid value with a store waiting. The
             // eleventh is kept and turns the field red. Cutting it would leave a number that
             // looks accepted.
             EXPECT(r.lineEdit()->text() == "42949672950");
             return QString();
         }},
        {"num: a negative text is red", num, [](Row &r) { r.setEditText("-5"); }, 0, "invalid", 0, false, none},
        {"num: an empty field is red", num, [](Row &r) { type(r, ""); }, 0, "invalid", 0, false, none},
        {"num: max 0 and min 5, 0 is red", [] { return items::number("n", 7, 5, 0); },
         [](Row &r) { type(r, "0"); }, 0, "invalid", 0, false, none},
        {"num: max 0 and min 5, large numbers are editable", [] { return items::number("n", 7, 5, 0); },
         [](Row &r) { type(r, "4000000000"); }, 1, "changed", 1, true,
         [](const _sDeviceConfigItemInfo &i, Row &) {
             // 4000000000 does not fit into a signed int, so it must stay unsigned on its way from
             // the text to the record.
             EXPECT(i.newValue.number == 4000000000u);
             return QString();
         }},
        {"num: max above 2147483647 admits smaller numbers", [] { return items::number("n", 7, 5, 3000000000u); },
         [](Row &r) { type(r, "2999999999"); }, 1, "changed", 1, true,
         [](const _sDeviceConfigItemInfo &i, Row &r) {
             EXPECT(i.newValue.number == 2999999999u);
             EXPECT(r.lineEdit()->text() == "2999999999");
             return QString();
         }},
        {"num: setEditNumber of the shown number stores nothing", num, [](Row &r) { r.setEditNumber(50); }, 0,
         "base", 0, false, none},
        {"num: setEditNumber stores at once", num, [](Row &r) { r.setEditNumber(60); }, 1, "changed", 1, false,
         none},
        // Nothing of a red field is sent: a value stored before the text
        // turned invalid is dropped, the text stays.
        {"num: a stored 60 goes when the field turns red", num,
         [](Row &r) {
             // The first signal comes from storing 60. The dot makes "60." invalid, which drops
             // the change and gives the second one. The "5" leaves the field red and adds nothing.
             r.setEditNumber(60);
             QTest::keyClicks(r.lineEdit(), ".5");
         },
         0, "invalid", 2, false,
         [](const _sDeviceConfigItemInfo &, Row &r) {
             EXPECT(r.lineEdit()->text() == "60.5");
             EXPECT(!r.isStorePending());
             return QString();
         }},

        // EDIT_CHAR
        {"char: ab\\0D is accepted and widens the field", chars("xy", 4, true), [](Row &r) { type(r, "ab\\0D"); },
         1, "changed", 1, true,
         [](const _sDeviceConfigItemInfo &i, Row &r) {
             // Five characters, three bytes. One byte of the budget of 4 is left, which is what
             // the keys typed below run into. These keys start a new pause, which does no harm
             // because the counts are already compared.
             EXPECT(i.newValue.textBytes() == QByteArray("ab\r"));
             // It now admits up to 6 characters: one byte more.
             QTest::keyClicks(r.lineEdit(), "xyz");
             EXPECT(r.lineEdit()->text() == "ab\\0Dx");
             return QString();
         }},
        {"char: ab\\ is red", chars("xy", 4, true), [](Row &r) { type(r, "ab\\"); }, 0, "invalid", 0, false, none},
        {"char: a stored text goes when the field turns red", chars("xy", 4, true),
         [](Row &r) {
             // Storing "zz" gives one signal. The lone backslash begins an escape, so the text no
             // longer stands for any bytes, and dropping the stored value gives the second signal.
             r.setEditText("zz");
             QTest::keyClicks(r.lineEdit(), "\\");
         },
         0, "invalid", 2, false,
         [](const _sDeviceConfigItemInfo &, Row &r) {
             EXPECT(r.lineEdit()->text() == "zz\\");
             return QString();
         }},
        {"char: ab\\0 is red", chars("xy", 4, true), [](Row &r) { type(r, "ab\\0"); }, 0, "invalid", 0, false,
         none},
        {"char: ab\\\\ is a, b and a backslash", chars("xy", 4, true), [](Row &r) { type(r, "ab\\\\"); }, 1,
         "changed", 1, true,
         [](const _sDeviceConfigItemInfo &i, Row &) {
             // Four characters on the screen, three bytes in the record: the doubled backslash is
             // one byte.
             EXPECT(i.newValue.textBytes() == QByteArray("ab\\"));
             return QString();
         }},
        {"char: the field stops at the byte budget", chars("xy", 4, true), [](Row &r) { type(r, "abcdef"); }, 1,
         "changed", 1, true,
         [](const _sDeviceConfigItemInfo &i, Row &r) {
             // Each plain letter uses one byte, so the field is full after four. Keys e and f are
             // refused by the length limit, and the field stays valid instead of turning red.
             EXPECT(r.lineEdit()->text() == "abcd");
             EXPECT(i.newValue.textBytes() == QByteArray("abcd"));
             return QString();
         }},
        {"char: empty where not allowed is red", chars("xy", 4, false), [](Row &r) { type(r, ""); }, 0, "invalid",
         0, false, none},
        {"char: emptied again where the reference is empty stays grey",
         chars(QByteArray(), 4, false),
         [](Row &r) {
             // The "a" leaves a store waiting, and Backspace returns the field to its empty
             // reference. The end of editing then has nothing to store, and no waiting store may
             // be left over either.
             QTest::keyClicks(r.lineEdit(), "a");
             QTest::keyClick(r.lineEdit(), Qt::Key_Backspace);
             emit r.lineEdit()->editingFinished();
         },
         0, "base", 0, false, none},
        {"char: empty where allowed is stored", chars("xy", 4, true), [](Row &r) { r.setEditText(""); }, 1,
         "changed", 1, false,
         [](const _sDeviceConfigItemInfo &i, Row &) {
             // An empty text is a value of its own here: the flag is 1 with a length of 0, which
             // differs from having no change at all.
             EXPECT(i.newValue.textLength == 0);
             return QString();
         }},
        {"char: \\00A against \\00B is a change", chars(QByteArray("\x00" "A", 2), 4, true),
         [](Row &r) { r.setEditText("\\00B"); }, 1, "changed", 1, false,
         [](const _sDeviceConfigItemInfo &i, Row &) {
             // The comparison has to go past the zero byte to see a change. The literal is split
             // because "\x00B" would be read as a single hex escape.
             EXPECT(i.newValue.textBytes() == QByteArray("\x00" "B", 2));
             return QString();
         }},
        {"char: the reference text again is no change", chars("xy", 4, true),
         [](Row &r) {
             // Both calls store at once and both emit. The second finds the text equal to the
             // reference and clears the flag.
             r.setEditText("zz");
             r.setEditText("xy");
         },
         0, "base", 2, false, none},

        // SELT
        {"list: FFFFFFFF drops the change, new block kept", textList,
         [](Row &r) {
             r.applyComboBoxIndex(2);
             r.applyComboBoxIndex(0);
         },
         0, "base", 2, false,
         [](const _sDeviceConfigItemInfo &i, Row &) {
             // The new value still holds "b" although the flag is 0. Whoever reads newValue has to
             // look at changed first.
             EXPECT(i.newValue.selectedText == "b");
             return QString();
         }},
        {"list: 2147483647 drops the change, new block kept", numList,
         [](Row &r) {
             // Going through the combo box itself covers the path of a user's choice. The text
             // list case above calls applyComboBoxIndex directly.
             r.comboBox()->setCurrentIndex(2);
             r.comboBox()->setCurrentIndex(0);
         },
         0, "base", 2, false,
         [](const _sDeviceConfigItemInfo &i, Row &) {
             EXPECT(i.newValue.selected == 2);
             return QString();
         }},
        {"list: the reference entry clears the change", numList,
         [](Row &r) {
             r.comboBox()->setCurrentIndex(2);
             r.comboBox()->setCurrentIndex(1);
         },
         0, "base", 2, false, none},
        {"list: another entry is a change", numList, [](Row &r) { r.comboBox()->setCurrentIndex(2); }, 1,
         "changed", 1, false,
         [](const _sDeviceConfigItemInfo &i, Row &) {
             EXPECT(i.newValue.selected == 2);
             return QString();
         }},
        {"list: applyComboBoxIndex keeps the shown entry", numList, [](Row &r) { r.applyComboBoxIndex(2); }, 1,
         "changed", 1, false,
         [](const _sDeviceConfigItemInfo &, Row &r) {
             // Entry 2 is in the record while the box still shows entry 1. A caller that wants the
             // display to follow has to move the combo box itself.
             EXPECT(r.comboBox()->currentIndex() == 1);
             return QString();
         }},
        {"list: text entries match by text, not by number", [] { return items::textList("m", "b", {{"A", "a"}, {"B", "b"}}); },
         [](Row &) {}, 0, "base", 0, false,
         [](const _sDeviceConfigItemInfo &, Row &r) {
             // Text entries carry no numbers to match by. A search by number would show entry 0,
             // and the row would seem to hold "a".
             EXPECT(r.comboBox()->currentIndex() == 1);
             return QString();
         }},
        {"list: a device value outside the list shows entry 0",
         [=] { return withDevice(numList(), [](ConfigItemValue &v) { v.selected = 9; }); }, [](Row &) {}, 0, "base",
         0, false,
         [](const _sDeviceConfigItemInfo &, Row &r) {
             // The device reports 9, which is not in the list. Entry 0 is shown because the box
             // has to show something, but that is no choice: nothing is stored or emitted.
             EXPECT(r.comboBox()->currentIndex() == 0);
             return QString();
         }},

        // RADIO
        {"switch: reverse shows on; off is a change to on = 1", [] { return items::radio("Beep", false, true); },
         [](Row &r) { r.setSwitchStatus(false); }, 1, "changed", 1, false,
         [](const _sDeviceConfigItemInfo &i, Row &r) {
             // With the reversed item a record value of 0 shows as on. Turning the switch off
             // therefore writes 1, the opposite of what the switch shows.
             EXPECT(i.newValue.on == 1);
             EXPECT(!r.switchButton()->isChecked());
             return QString();
         }},
        {"switch: back to the reference clears", [] { return items::radio("Beep", true); },
         [](Row &r) {
             r.setSwitchStatus(false);
             r.setSwitchStatus(true);
         },
         0, "base", 2, false, none},
        {"switch: a device answer is the reference",
         [] { return withDevice(items::radio("Beep", true), [](ConfigItemValue &v) { v.on = 0; }); },
         [](Row &r) { QTest::mouseClick(r.switchButton(), Qt::LeftButton); }, 1, "changed", 1, false,
         [](const _sDeviceConfigItemInfo &i, Row &) {
             // The default is on, but the device answered 0, so the switch starts off. The click
             // turns it on, and 1 is a change although it equals the default.
             EXPECT(i.newValue.on == 1);
             return QString();
         }},

        // SELT_TWO_CHAR, SELT_ONE_CHAR
        {"two codes: setSelectCharValue 0x4142", [] { return items::twoChar("Suffix", 0x0D0A); },
         [](Row &r) { r.setSelectCharValue(0x4142); }, 1, "changed", 1, false,
         [](const _sDeviceConfigItemInfo &i, Row &r) {
             EXPECT(i.newValue.charCode == 0x4142);
             EXPECT(r.pickerButton()->text() == "[ A][B]");
             EXPECT(r.pickedCodes() == "AB");
             return QString();
         }},
        {"one code: setSelectCharValue keeps the low byte", [] { return items::oneChar("End", 0x0D); },
         [](Row &r) { r.setSelectCharValue(0x4142); }, 1, "changed", 1, false,
         [](const _sDeviceConfigItemInfo &i, Row &r) {
             // 0x4142 is cut to 0x42 before it is stored, so the record never holds more than the
             // one code that the button shows.
             EXPECT(i.newValue.charCode == 0x42);
             EXPECT(r.pickerButton()->text() == "[ B]");
             return QString();
         }},
        {"two codes: the reference value clears", [] { return items::twoChar("Suffix", 0x0D0A); },
         [](Row &r) {
             // The second call stores the reference value 0x0D0A again, which clears the flag and
             // still emits, as with the other kinds.
             r.setSelectCharValue(0x4142);
             r.setSelectCharValue(0x0D0A);
         },
         0, "base", 2, false,
         [](const _sDeviceConfigItemInfo &, Row &r) {
             EXPECT(r.pickerButton()->text() == "[ CR][LF]");
             return QString();
         }},

        // Dropping a change (slot_updateValue)
        {"drop: an unchanged row does nothing", numList, [](Row &r) { r.slot_updateValue(); }, 0, "base", 0, false,
         none},
        {"drop: a changed list emits once", numList,
         [](Row &r) {
             r.comboBox()->setCurrentIndex(2);
             r.slot_updateValue();
         },
         0, "base", 2, false,
         [](const _sDeviceConfigItemInfo &i, Row &r) {
             // Dropping a change wipes the new value, unlike choosing the entry without a value,
             // which keeps it. The box goes back to the reference entry, and that adds no further
             // signal.
             EXPECT(i.newValue.selected == 0);
             EXPECT(r.comboBox()->currentIndex() == 1);
             return QString();
         }},
        {"drop: a changed number emits after the pause", num,
         [](Row &r) {
             // The number goes back into the field as text, and its store waits for the pause like
             // a typed one. This is the one kind in the drop rows whose second signal comes late.
             r.setEditNumber(60);
             r.slot_updateValue();
         },
         0, "base", 2, true,
         [](const _sDeviceConfigItemInfo &i, Row &r) {
             EXPECT(i.newValue.number == 0);
             EXPECT(r.lineEdit()->text() == "50");
             return QString();
         }},
        {"drop: a changed text is shown and stored again", chars("xy", 4, true),
         [](Row &r) {
             r.setEditText("zz");
             r.slot_updateValue();
         },
         0, "base", 2, false,
         [](const _sDeviceConfigItemInfo &i, Row &r) {
             // A length of 0 here means a wiped value, not an empty text that was stored: the flag
             // is 0, and the field shows the reference again.
             EXPECT(i.newValue.textLength == 0);
             EXPECT(r.lineEdit()->text() == "xy");
             return QString();
         }},
        {"drop: a changed switch turns back", [] { return items::radio("Beep", true); },
         [](Row &r) {
             r.setSwitchStatus(false);
             r.slot_updateValue();
         },
         0, "base", 2, false,
         [](const _sDeviceConfigItemInfo &i, Row &r) {
             // The new value is wiped to 0 while the switch shows on, because the reference is on.
             // The two agree only as long as changed is read first.
             EXPECT(i.newValue.on == 0);
             EXPECT(r.switchButton()->isChecked());
             return QString();
         }},
        {"drop: a changed picker row is quiet", [] { return items::twoChar("Suffix", 0x0D0A); },
         [](Row &r) {
             r.setSelectCharValue(0x4142);
             r.slot_updateValue();
         },
         0, "base", 1, false,
         [](const _sDeviceConfigItemInfo &i, Row &r) {
             // The one signal is that of setSelectCharValue. Dropping wipes the code and restores
             // the button's text without reporting it, so a listener that counts on a signal for
             // each drop would miss this kind.
             EXPECT(i.newValue.charCode == 0);
             EXPECT(r.pickerButton()->text() == "[ CR][LF]");
             return QString();
         }},

        // Custom kinds
        {"custom kind: a read-only label, setters do nothing", [] { return items::custom("Rules", CUSTOMONE); },
         [](Row &r) {
             // Each setter must notice that its editor is missing. A custom row has only a label,
             // so the calls have to end without a store, a signal or a crash.
             r.setEditText("1");
             r.setSwitchStatus(true);
             r.applyComboBoxIndex(0);
             r.setSelectCharValue(65);
             r.slot_updateValue();
         },
         0, "none", 0, false,
         [](const _sDeviceConfigItemInfo &, Row &r) {
             EXPECT(qobject_cast<QLabel *>(r.editor())->text() == "UNKNOW");
             EXPECT(r.hintLabel()->text() == "UNKNOW");
             return QString();
         }},
    };
}

} // namespace

// The tests own the records and a row works on them through a plain pointer. For that reason the
// item is declared ahead of its row or window throughout, so that it is destroyed after them.
class TestItemRow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void table_data();
    void table();
    void numberRowStoresItsFirstTextAfterThePause();
    void changedRecordLooksChangedAtOnce_data();
    void changedRecordLooksChangedAtOnce();
    void escapedTextRoundTrip();
    void undoTakesBackAnEdit_data();
    void undoTakesBackAnEdit();
    void pasteTakesWholeCharactersAndEscapes_data();
    void pasteTakesWholeCharactersAndEscapes();
    void pasteJudgedOnTheTextThatStays_data();
    void pasteJudgedOnTheTextThatStays();
    void composedTextOverASelectionKeepsTheRoom_data();
    void composedTextOverASelectionKeepsTheRoom();
    void composedTextAtTheCursor_data();
    void composedTextAtTheCursor();
    void compositionOverASelectionTakingNothingChangesNothing_data();
    void compositionOverASelectionTakingNothingChangesNothing();
    void undoThroughRedTextBringsBackTheRecord_data();
    void undoThroughRedTextBringsBackTheRecord();
    void storeCalledAgainFromAReceiver();
    void operationsNeedTheirEditor();
    void titleOverride();
    void hintShowsTheDefaultAndLosesItsDot();
    void broadcastsAreRelayed();
    void pickerEditsTheRecord();
    void destroyedWhileEditing();
};

void TestItemRow::initTestCase()
{
    // Registration at run time is what lets a queued connection or a signal spy carry this type by
    // name.
    qRegisterMetaType<QVector<char>>();
}

// The column holds only an index, because Case is not a declared metatype. table() calls cases()
// again and picks by that index, so the list has to come out in the same order on both calls.
void TestItemRow::table_data()
{
    QTest::addColumn<int>("index");
    const QVector<Case> all = cases();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

void TestItemRow::table()
{
    QFETCH(int, index);
    const Case c = cases().at(index);
    ItemPtr item = c.make();
    Row row(item.get(), &sharedAsciiCharNames());
    // The order counts: settle first, then the spy, then the action. A number row stores its first
    // text by itself, and that signal would otherwise be added to the expected count.
    settle(row);
    QSignalSpy spy(&row, &Row::signal_changeConfig);
    c.act(row);
    if (c.afterPause) {
        // Without this check a row that stored at once would pass too, since the wait below ends
        // as soon as the count is right.
        QVERIFY(row.isStorePending());
        QTRY_COMPARE(spy.count(), c.signalCount);
    }
    QCOMPARE(spy.count(), c.signalCount);
    // A store still waiting would change the record after the test has looked at it, so the count
    // just compared would not be final.
    QVERIFY2(!row.isStorePending(), "a store is still to come");
    QCOMPARE(int(item->changed), c.changed);
    QCOMPARE(row.isItemModified(), c.changed != 0);
    QCOMPARE(lookOf(row), QString(c.look));
    // Last on purpose: some checks type into the field and start a new pause.
    const QString problem = c.check(*item, row);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestItemRow::numberRowStoresItsFirstTextAfterThePause()
{
    ItemPtr item = items::number("n", 50, 10, 100);
    Row row(item.get(), &sharedAsciiCharNames());
    QSignalSpy spy(&row, &Row::signal_changeConfig);
    // Building a number row puts its text into the field, and this alone starts the pause. The
    // store that follows emits once although 50 equals the reference and the flag stays 0.
    QVERIFY(row.isStorePending());
    QTRY_COMPARE(spy.count(), 1);
    QVERIFY(!row.isStorePending());
    QCOMPARE(int(item->changed), 0);

    // A value outside the range is shown red and not stored.
    ItemPtr outside = items::number("n", 500, 10, 100);
    Row red(outside.get(), &sharedAsciiCharNames());
    // 500 lies outside 10 to 100. Red text is not stored, so there is nothing to wait for and the
    // record keeps its value.
    QVERIFY(!red.isStorePending());
    QCOMPARE(lookOf(red), QString("invalid"));
}

void TestItemRow::changedRecordLooksChangedAtOnce_data()
{
    QTest::addColumn<int>("kind");
    // Relies on the kinds from RADIO to SELT having consecutive numbers. A new kind placed between
    // them is picked up here and then needs a matching entry in items::ofKind and in the switch
    // below.
    for (int kind = RADIO; kind <= SELT; ++kind)
        QTest::newRow(qPrintable(configValueKindName(kind))) << kind;
}

void TestItemRow::changedRecordLooksChangedAtOnce()
{
    QFETCH(int, kind);
    ItemPtr item = items::ofKind(kind);
    // Set before the row is built, since the test is about what a row makes of a record that
    // already holds a change. The values below are filled for each kind at once; the row must pick
    // the one that belongs to its own.
    item->changed = 1;
    item->newValue.on = 0;
    item->newValue.charCode = 0x4142;
    item->newValue.number = 60;
    item->newValue.setText("zz");
    item->newValue.selected = 2;
    Row row(item.get(), &sharedAsciiCharNames());
    // For the number row this stores the text it shows, 60. If it showed the reference instead,
    // this store would clear the flag, and the checks below would fail.
    settle(row);
    QCOMPARE(lookOf(row), QString("changed"));
    QCOMPARE(int(item->changed), 1);
    // Each kind has to show its new value, not its reference. The one-code row shows only "B", the
    // low byte of 0x4142.
    switch (kind) {
    case RADIO:
        QVERIFY(!row.switchButton()->isChecked());
        break;
    case SELT_TWO_CHAR:
        QCOMPARE(row.pickerButton()->text(), QString("[ A][B]"));
        break;
    case SELT_ONE_CHAR:
        QCOMPARE(row.pickerButton()->text(), QString("[ B]"));
        break;
    case EDIT_NUM:
        QCOMPARE(row.lineEdit()->text(), QString("60"));
        break;
    case EDIT_CHAR:
        QCOMPARE(row.lineEdit()->text(), QString("zz"));
        break;
    case SELT:
        QCOMPARE(row.comboBox()->currentIndex(), 2);
        break;
    }
}

void TestItemRow::escapedTextRoundTrip()
{
    // Any bytes within the item's length, given as escaped text, are stored
    // exactly; the shown text is never cut.
    QRandomGenerator random(16);
    // The generator has a fixed seed, so a failing round comes back with the same bytes on the
    // next run. The budgets range from a single byte to 32.
    for (uint32_t maxLength : {1u, 4u, 10u, 32u}) {
        ItemPtr item = items::text("t", QByteArray("ref"), maxLength, true);
        Row row(item.get(), &sharedAsciiCharNames());
        for (int round = 0; round < 150; ++round) {
            // bounded() excludes its argument, so the + 1 makes the full length possible, and 0
            // gives the empty text. The bytes start uninitialized because the loop below writes
            // each of them.
            QByteArray bytes(int(random.bounded(maxLength + 1)), Qt::Uninitialized);
            for (char &b : bytes)
                b = char(random.bounded(256));
            const QString escaped = QString::fromLatin1(yvCmd_escape(bytes));
            row.setEditText(escaped);
            // An escape takes three characters for one byte, so 32 bytes can need 96 characters.
            // The field's limit has to grow before the text is set, or the line edit would cut it.
            QCOMPARE(row.lineEdit()->text(), escaped);
            QVERIFY(!row.isStorePending());
            // Random bytes may happen to equal "ref", and then the flag has to be 0. In that case
            // the new value is not compared, because it may still hold the bytes of an earlier
            // round.
            const bool same = bytes == item->reference().textBytes();
            QCOMPARE(int(item->changed), same ? 0 : 1);
            if (!same)
                QCOMPARE(item->newValue.textBytes(), bytes);
        }
    }
}

void TestItemRow::undoTakesBackAnEdit_data()
{
    QTest::addColumn<int>("maxLength"); // the text item's byte budget; reference "xy"
    QTest::addColumn<QString>("how");   // "typed" over the selected text, or "pasted" at its end
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("stored");
    // Typing replaces the selected "xy". \0D becomes the carriage return, so the record gets three
    // bytes for five characters.
    QTest::newRow("escape typed") << 8 << "typed" << "ab\\0D" << "ab\\0D" << QByteArray("ab\r");
    QTest::newRow("escape pasted") << 8 << "pasted" << "\\0D" << "xy\\0D" << QByteArray("xy\r");
    QTest::newRow("escaped backslash typed") << 8 << "typed" << "a\\\\b" << "a\\\\b" << QByteArray("a\\b");
    QTest::newRow("plain text typed") << 8 << "typed" << "abc" << "abc" << QByteArray("abc");
    // A paste longer than the field takes is cut where the field is full,
    // escapes counted as the bytes they stand for.
    QTest::newRow("long paste cut at the budget") << 4 << "pasted" << "abcdefgh" << "xyab" << QByteArray("xyab");
    // Two bytes are free beside "xy". The two escapes fill them with six characters, and the
    // letters behind them are left out.
    QTest::newRow("escapes pasted up to the budget")
        << 4 << "pasted" << "\\0D\\0Aab" << "xy\\0D\\0A" << QByteArray("xy\r\n");
}

void TestItemRow::undoTakesBackAnEdit()
{
    // Text typed or pasted into a text field, escapes and all, is stored;
    // Ctrl+Z then gives back the text the field showed before, and the
    // record is as it was.
    QFETCH(int, maxLength);
    QFETCH(QString, how);
    QFETCH(QString, given);
    QFETCH(QString, shown);
    QFETCH(QByteArray, stored);
    ItemPtr item = items::text("Prefix", QByteArray("xy"), uint32_t(maxLength), true);
    Row row(item.get(), &sharedAsciiCharNames());
    QLineEdit *field = row.lineEdit();
    QCOMPARE(field->text(), QString("xy"));
    field->setFocus();
    if (how == "typed") {
        type(row, given);
    } else {
        QGuiApplication::clipboard()->setText(given);
        // Moves the cursor to the end without marking, so the paste is added to "xy" instead of
        // replacing it.
        field->end(false);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(field->text(), shown);
    // The slot that the pause would call is called directly, which stores the text now and saves
    // the test the wait.
    row.slot_EditTimer();
    QCOMPARE(int(item->changed), 1);
    QCOMPARE(item->newValue.textBytes(), stored);

    QVERIFY(field->isUndoAvailable());
    // One Ctrl+Z has to take back the whole edit: for typed text the deletion and the keys, for a
    // paste the inserted part. If the row set the field's text itself in between, the undo history
    // would be lost.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), QString("xy"));
    row.slot_EditTimer();
    // The text is back at the reference, so storing it clears the flag. The record must not keep
    // the undone bytes as a change.
    QCOMPARE(int(item->changed), 0);
    QCOMPARE(lookOf(row), QString("base"));
}

void TestItemRow::pasteTakesWholeCharactersAndEscapes_data()
{
    // A Prefix Text of 10 bytes holding text, a paste with Ctrl+V at `at`:
    // what the field shows then.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    // A paste cut where the field is full ends where one of its own
    // characters or escapes ends: "\\0D\\" taken before "AB" would make
    // CR and the byte 0xAB of them, "\\0D\\0" before "1" CR and SOH.
    QTest::newRow("at the start, a full field takes nothing") << "AB12345678" << 0 << "\\0D\\0A" << "AB12345678";
    // Nine of ten bytes are used. The first escape fills the last one, and the second is left out
    // whole.
    QTest::newRow("at the start, room for one escape") << "123456789" << 0 << "\\0D\\0A" << "\\0D123456789";
    // The paste is four backslashes, that is two escapes of one byte each. One byte is free, so
    // two backslashes go in; taking three would leave one open in front of "A".
    QTest::newRow("at the start, an escaped backslash stays whole")
        << "AB3456789" << 0 << "\\\\\\\\" << "\\\\AB3456789";
    QTest::newRow("in the middle, a full field takes nothing") << "12AB345678" << 2 << "\\0D" << "12AB345678";
    // Eight bytes are used, so two of the three escapes fit. They go in at the cursor, between
    // "12" and "AB".
    QTest::newRow("in the middle, room for two escapes")
        << "12AB3456" << 2 << "\\0D\\0A\\0D" << "12\\0D\\0AAB3456";
    QTest::newRow("at the end, room for two escapes") << "12345678" << 8 << "\\0D\\0A\\0D" << "12345678\\0D\\0A";
    QTest::newRow("at the end, a full field takes nothing") << "1234567890" << 10 << "x" << "1234567890";
    // What cannot be seen goes, the rest is taken as far as the field
    // holds it.
    QTest::newRow("line ends left out") << "ab" << 2 << "cd\r\n" << "abcd";
    // Control characters are skipped and the reading goes on behind them: "1", "2" and "3" are all
    // taken.
    QTest::newRow("a tab and a line end inside left out") << "ab" << 0 << "1\t2\n3" << "123ab";
    QTest::newRow("a zero-width space left out") << "ab" << 1 << QString::fromUtf8("1\u200B2") << "a12b";
    // A visible character that the field cannot hold ends the paste, unlike the invisible ones
    // above. The "s" behind it is not taken although there is room, so no letter goes missing from
    // the middle of a word.
    QTest::newRow("cut before a character the field cannot hold")
        << "ab" << 2 << QString::fromUtf8("Caf\u00E9s") << "abCaf";
    QTest::newRow("a long line cut at the room") << "" << 0 << "0123456789abc\r\n" << "0123456789";
}

void TestItemRow::pasteTakesWholeCharactersAndEscapes()
{
    // The paste is one step of the field's undo history; the record stores
    // the bytes of what the field shows.
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    // The starting text is also the reference. The expected flag and look therefore follow from
    // whether the field shows something else afterwards.
    ItemPtr item = items::text("Prefix", text.toLatin1(), 10, true);
    Row row(item.get(), &sharedAsciiCharNames());
    QLineEdit *field = row.lineEdit();
    QCOMPARE(field->text(), text);
    field->setFocus();
    field->setCursorPosition(at);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), shown);
    row.slot_EditTimer();
    const QByteArray bytes = yvCmd_unescape(shown.toLatin1());
    // The budget counts bytes. "12345678\0D\0A" has 14 characters but stands for exactly 10 bytes.
    QVERIFY(bytes.size() <= 10);
    QCOMPARE(int(item->changed), shown == text ? 0 : 1);
    QCOMPARE(lookOf(row), QString(shown == text ? "base" : "changed"));
    // Where nothing was taken there is no new value to compare and no undo step to take back.
    if (shown == text)
        return;
    QCOMPARE(item->newValue.textBytes(), bytes);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), text);
}

void TestItemRow::pasteJudgedOnTheTextThatStays_data()
{
    // A text item holding bytes (of maxLength at most), the field's
    // selection (from `from`, `count` characters; Ctrl+A where it is the
    // whole text) or its cursor (count 0), a paste with Ctrl+V: what the
    // field shows then, and what stays selected.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("maxLength");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("selected");
    // The selection goes: its escapes give the paste no room (typing over
    // it stops at ABCD too).
    QTest::newRow("Terminator CR LF, all selected")
        << QByteArray("\r\n") << 4u << 0 << 6 << "ABCDEFGH" << "ABCD" << "";
    // The field shows "\02AB\03", and the first five characters are selected. "\03" stays and uses
    // one byte, so nine of the ten digits fit. The literal is split because "\x02AB" would be read
    // as one hex escape.
    QTest::newRow("Suffix, an escape and letters selected")
        << QByteArray("\x02" "AB\x03") << 10u << 0 << 5 << "0123456789" << "012345678\\03" << "";
    // A paste ending in part of an escape leaves it out; the characters
    // behind the cursor do not complete it.
    QTest::newRow("a backslash at Home of a full field") << QByteArray("AB12345678") << 10u << 0 << 0 << "\\"
                                                         << "AB12345678" << "";
    QTest::newRow("a backslash and a digit before AB")
        << QByteArray("AB") << 10u << 0 << 0 << "\\0" << "AB" << "";
    // Taken whole, the backslash would join the "12" behind it to the escape \12, and two of the
    // field's characters would turn into one byte.
    QTest::newRow("a letter and a backslash") << QByteArray("12") << 10u << 0 << 0 << "X\\" << "X12" << "";
    QTest::newRow("two escape beginnings before AB")
        << QByteArray("AB") << 10u << 0 << 0 << "\\0\\" << "AB" << "";
    QTest::newRow("a letter escape begun and a backslash before AB")
        << QByteArray("AB") << 10u << 0 << 0 << "\\A\\" << "AB" << "";
    // Never put inside one of the field's escapes.
    QTest::newRow("inside an escape") << QByteArray("\r") << 10u << 2 << 0 << "A" << "\\0D" << "";
    // Nothing taken: nothing changes, the selection stays.
    QTest::newRow("letters the field cannot hold over a selection")
        << QByteArray("XY") << 10u << 0 << 2 << QString::fromUtf8("Привет") << "XY" << "XY";
    // No-break spaces around a copied text go as line ends do.
    QTest::newRow("no-break spaces around")
        << QByteArray("x") << 10u << 1 << 0 << QString::fromUtf8("\u00A0AB\u00A0") << "xAB" << "";
}

void TestItemRow::pasteJudgedOnTheTextThatStays()
{
    QFETCH(QByteArray, bytes);
    QFETCH(uint, maxLength);
    QFETCH(int, from);
    QFETCH(int, count);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(QString, selected);
    ItemPtr item = items::text("Suffix", bytes, maxLength, true);
    Row row(item.get(), &sharedAsciiCharNames());
    QLineEdit *field = row.lineEdit();
    // Read from the field rather than built from the bytes, because the field shows them escaped:
    // two bytes of CR LF are six characters.
    const QString before = field->text();
    field->setFocus();
    // A selection of the whole text is made with Ctrl+A as a user would do it, a partial one
    // through setSelection. With a count of 0 only the cursor is placed.
    if (count > 0 && from == 0 && count == before.size())
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    else if (count > 0)
        field->setSelection(from, count);
    else
        field->setCursorPosition(from);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), shown);
    // Where something was taken, the selection is gone. Where nothing was, it must still be there,
    // because a refused paste may not touch the field at all.
    QCOMPARE(field->selectedText(), selected);
    // What the field shows is a value the item holds: never red, stored
    // after the pause.
    QVERIFY(lookOf(row) != QLatin1String("invalid"));
    row.slot_EditTimer();
    // A paste that took nothing must leave no trace: no flag and no changed look, even after the
    // store that would follow the pause.
    if (shown == before) {
        QCOMPARE(int(item->changed), 0);
        QCOMPARE(lookOf(row), QString("base"));
        return;
    }
    QCOMPARE(int(item->changed), 1);
    QCOMPARE(lookOf(row), QString("changed"));
    QCOMPARE(item->newValue.textBytes(), yvCmd_unescape(shown.toLatin1()));
}

void TestItemRow::composedTextOverASelectionKeepsTheRoom_data()
{
    // Text an input method commits at once (an on-screen keyboard, a
    // Chinese input method's Latin mode) in place of the whole text, as
    // Ctrl+A and a paste, or in place of the characters before the cursor
    // that the commit itself names (a keyboard's word correction): the room
    // is that of the text that stays.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("maxLength");
    QTest::addColumn<int>("replaced"); // 0: all selected; else the commit's range before the cursor at the end
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Terminator CR LF, all selected") << QByteArray("\r\n") << 4u << 0 << "ABCDEFGH" << "ABCD";
    QTest::newRow("Suffix with escapes, all selected")
        << QByteArray("\x02" "AB\x03") << 10u << 0 << "0123456789XYZ" << "0123456789";
    QTest::newRow("Terminator CR LF, its six characters the commit's range")
        << QByteArray("\r\n") << 4u << 6 << "ABCDEFGH" << "ABCD";
    // The commit names the last three characters, which are the second escape. The first stays
    // with its one byte, so three letters follow it.
    QTest::newRow("Terminator CR LF, its second escape the commit's range")
        << QByteArray("\r\n") << 4u << 3 << "ABCDEFGH" << "\\0DABC";
    // A range that would split one of the field's escapes takes nothing:
    // the escape stays whole, as it does for a paste.
    QTest::newRow("Terminator CR LF, a range ending inside its second escape")
        << QByteArray("\r\n") << 4u << 2 << "ABCDEFGH" << "\\0D\\0A";
}

void TestItemRow::composedTextOverASelectionKeepsTheRoom()
{
    QFETCH(QByteArray, bytes);
    QFETCH(uint, maxLength);
    QFETCH(int, replaced);
    QFETCH(QString, committed);
    QFETCH(QString, shown);
    ItemPtr item = items::text("Suffix", bytes, maxLength, true);
    Row row(item.get(), &sharedAsciiCharNames());
    QLineEdit *field = row.lineEdit();
    field->setFocus();
    // The events are built by hand and sent to the line edit, so no input method has to be
    // installed or running.
    QInputMethodEvent commit;
    if (replaced == 0) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        commit.setCommitString(committed);
    } else {
        field->end(false);
        // The cursor goes from 6 to 5, so a range of two characters covers positions 3 and 4, the
        // "\0" of the second escape. Its "A" would stay behind as a letter if the commit were
        // taken.
        if (replaced == 2)
            field->cursorBackward(false); // the range ends inside the last escape
        // The start of the range counts from the cursor, so it is negative for text in front of
        // it. The line edit removes that range as part of the commit, not as a selection made
        // beforehand.
        commit.setCommitString(committed, -replaced, replaced);
    }
    QApplication::sendEvent(field, &commit);
    // Never more than the item's bytes, never red.
    QCOMPARE(field->text(), shown);
    const QByteArray held = yvCmd_unescape(field->text().toLatin1());
    QVERIFY2(uint(held.size()) <= maxLength, qPrintable(field->text()));
    QVERIFY2(lookOf(row) != QLatin1String("invalid"), qPrintable(field->text()));
    row.slot_EditTimer();
    // Compared with the starting bytes because the last row takes nothing: there the flag has to
    // stay 0.
    QCOMPARE(int(item->changed), held != bytes ? 1 : 0);
    if (item->changed)
        QCOMPARE(item->newValue.textBytes(), held);
}

void TestItemRow::composedTextAtTheCursor_data()
{
    // A text item holding bytes, the cursor at `at`, texts an input method
    // commits one after the other: what the field shows then.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("maxLength");
    QTest::addColumn<int>("at");
    QTest::addColumn<QStringList>("commits");
    QTest::addColumn<QString>("shown");
    // Taken as far as it fits, as a paste of it is.
    QTest::newRow("a word with room for two of its letters")
        << QByteArray("AB") << 4u << 2 << QStringList{"CDEF"} << "ABCD";
    // The open "\0" is dropped. In front of "12" it would take the "1" as its second digit and
    // make the byte 0x01.
    QTest::newRow("a word ending in half an escape")
        << QByteArray("12") << 10u << 0 << QStringList{"X\\0"} << "X12";
    // One character at a time (an on-screen keyboard) goes in as keys do:
    // an escape is written a character after the other.
    QTest::newRow("an escape a key at a time")
        << QByteArray("A") << 4u << 1 << QStringList{"\\", "0", "D"} << "A\\0D";
}

void TestItemRow::composedTextAtTheCursor()
{
    QFETCH(QByteArray, bytes);
    QFETCH(uint, maxLength);
    QFETCH(int, at);
    QFETCH(QStringList, commits);
    QFETCH(QString, shown);
    ItemPtr item = items::text("Suffix", bytes, maxLength, true);
    Row row(item.get(), &sharedAsciiCharNames());
    QLineEdit *field = row.lineEdit();
    field->setFocus();
    field->setCursorPosition(at);
    // Each text arrives as an event of its own. The row sees "A\" and "A\0" on the way and must
    // let them stand, as they are the beginning of an escape written character by character.
    for (const QString &committed : commits) {
        QInputMethodEvent commit;
        commit.setCommitString(committed);
        QApplication::sendEvent(field, &commit);
    }
    QCOMPARE(field->text(), shown);
    // Only the final text is judged. While the escape is still open, the field may well be red.
    QVERIFY(lookOf(row) != QLatin1String("invalid"));
    row.slot_EditTimer();
    QCOMPARE(item->newValue.textBytes(), yvCmd_unescape(shown.toLatin1()));
}

void TestItemRow::compositionOverASelectionTakingNothingChangesNothing_data()
{
    // A text field holding "XY", all selected; an input method composes
    // (the line edit takes the selection away while the composition shows)
    // and ends with a commit: what the field shows then, what stays
    // selected.
    QTest::addColumn<QString>("composed");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("selected");
    // Nothing of the commit taken: the selection is back, nothing stored.
    QTest::newRow("letters the field cannot hold")
        << QString::fromUtf8("при") << QString::fromUtf8("Привет") << "XY" << "XY";
    // A commit of a single character goes in as a key does, so it takes a different way than the
    // word above and must bring the selection back as well.
    QTest::newRow("one letter the field cannot hold") << "e" << QString::fromUtf8("\u00E9") << "XY" << "XY";
    // An empty commit ends the composition without any text. The selected "XY" was taken away when
    // it began and has to come back.
    QTest::newRow("the composition given up") << "ni" << "" << "XY" << "XY";
    // What is taken replaces the selection.
    QTest::newRow("a word taken") << "a" << "ab" << "ab" << "";
    // The word is taken up to the letter that the field cannot hold. As something was taken, the
    // selection is replaced and does not return.
    QTest::newRow("a word taken as far as it can be")
        << "a" << QString::fromUtf8("ab\u00E9") << "ab" << "";
}

void TestItemRow::compositionOverASelectionTakingNothingChangesNothing()
{
    QFETCH(QString, composed);
    QFETCH(QString, committed);
    QFETCH(QString, shown);
    QFETCH(QString, selected);
    ItemPtr item = items::text("Suffix", "XY", 10, true);
    Row row(item.get(), &sharedAsciiCharNames());
    QLineEdit *field = row.lineEdit();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // The first event carries only the composed text, still shown as provisional. It does not
    // belong to the field's text() yet.
    QInputMethodEvent composing(composed, {});
    QApplication::sendEvent(field, &composing);
    // The line edit has removed the selected text at this point, so the row has to have kept it
    // and the selection to be able to restore them after the commit.
    QCOMPARE(field->text(), QString());
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QApplication::sendEvent(field, &commit);
    QCOMPARE(field->text(), shown);
    QCOMPARE(field->selectedText(), selected);
    QVERIFY(lookOf(row) != QLatin1String("invalid"));
    // Stored once the typing pause is over: the value shown.
    row.slot_EditTimer();
    // Starting the composition emptied the field, and an empty text is allowed here. If that
    // moment were stored, the flag would be set although the field shows "XY" again.
    QCOMPARE(int(item->changed), shown == "XY" ? 0 : 1);
    QCOMPARE(lookOf(row), QString(shown == "XY" ? "base" : "changed"));
    // Where nothing was taken, the new value has never been written, so it is still empty.
    QCOMPARE(item->newValue.textBytes(), shown == "XY" ? QByteArray() : shown.toLatin1());
}

void TestItemRow::undoThroughRedTextBringsBackTheRecord_data()
{
    // An item the page has not read, whose record holds a loaded value
    // equal to its default (pending: the device's own value is unknown), or
    // nothing pending. Typing turns the field red, which drops the pending
    // value; Ctrl+Z gives back the text and the record as it was.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("typed");
    QTest::newRow("text, loaded value pending") << int(EDIT_CHAR) << true << "\\";
    QTest::newRow("text, nothing pending") << int(EDIT_CHAR) << false << "\\";
    // ".5" makes "50.5" of the shown number. Both keys leave the field red, and a single undo has
    // to take both back.
    QTest::newRow("number, loaded value pending") << int(EDIT_NUM) << true << ".5";
    QTest::newRow("number, nothing pending") << int(EDIT_NUM) << false << ".5";
}

void TestItemRow::undoThroughRedTextBringsBackTheRecord()
{
    QFETCH(int, kind);
    QFETCH(bool, pending);
    QFETCH(QString, typed);
    ItemPtr item = kind == EDIT_CHAR ? items::text("Prefix", QByteArray("xy"), 8, true)
                                     : items::number("Timeout", 50, 10, 100);
    // A pending value equal to the default is unusual: the flag says changed although the numbers
    // agree. Both fields are filled, so the same lines serve the text and the number item.
    if (pending) {
        item->changed = 1;
        item->newValue.setText("xy");
        item->newValue.number = 50;
    }
    Row row(item.get(), &sharedAsciiCharNames());
    // Elsewhere in these tests, storing a value equal to the default clears the flag. Here the row
    // knows that the device's value is still to be read, so the pending value has to survive the
    // store in settle().
    row.setReadsDevice(true);
    settle(row);
    QLineEdit *field = row.lineEdit();
    const QString shown = field->text();
    QCOMPARE(shown, QString(kind == EDIT_CHAR ? "xy" : "50"));
    QCOMPARE(int(item->changed), pending ? 1 : 0);
    field->setFocus();
    field->end(false);
    QTest::keyClicks(field, typed);
    QCOMPARE(lookOf(row), QString("invalid"));
    // The flag goes down as soon as the field is red, so that nothing of it can be sent. The row
    // must remember that a value was pending, since the text alone no longer tells.
    QCOMPARE(int(item->changed), 0);

    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), shown);
    row.slot_EditTimer();
    // The same text "50" ends in two different states. With a loaded value pending the flag comes
    // back, without one it stays 0, so comparing with the default is not enough to decide.
    QCOMPARE(int(item->changed), pending ? 1 : 0);
    QCOMPARE(lookOf(row), QString(pending ? "changed" : "base"));
    if (pending) {
        QCOMPARE(item->newValue.textBytes(), QByteArray("xy"));
        QCOMPARE(item->newValue.number, 50u);
    }
}

void TestItemRow::storeCalledAgainFromAReceiver()
{
    // A receiver that sets another value while the row reports a store:
    // the second value is stored right after the first, nothing hangs.
    ItemPtr item = items::number("n", 50, 10, 100);
    Row row(item.get(), &sharedAsciiCharNames());
    settle(row);
    QVector<uint32_t> seen;
    // The slot runs inside the row's own store, because the connection is direct. It sets a second
    // value only on the first call, or the two would go on calling each other.
    connect(&row, &Row::signal_changeConfig, &row, [&] {
        seen << (item->changed ? item->newValue.number : item->reference().number);
        if (seen.size() == 1)
            row.setEditNumber(70);
    });
    row.setEditNumber(60);
    // The order shows that the store of 60 is reported in full before 70 is. The record and the
    // field then agree on the last value, and no store is left waiting.
    QCOMPARE(seen, (QVector<uint32_t>{60, 70}));
    QCOMPARE(item->newValue.number, 70u);
    QCOMPARE(row.lineEdit()->text(), QString("70"));
    QVERIFY(!row.isStorePending());
}

void TestItemRow::operationsNeedTheirEditor()
{
    // Getters of other kinds leave the caller's preset alone.
    for (int kind = RADIO; kind <= CUSTOMFIVE; ++kind) {
        ItemPtr item = items::ofKind(kind);
        Row row(item.get(), &sharedAsciiCharNames());
        settle(row);
        // Presets that none of the records contains, so that an untouched variable can be told
        // from one that was written. For the switch it is false, because a RADIO item starts out
        // on.
        QString text = "preset";
        uint32_t number = 77;
        uint16_t code = 77;
        int index = 77;
        bool on = false;
        row.getEditText(text);
        row.getEditNumber(number);
        row.getSelectCharValue(code);
        row.getComboBoxIndex(index);
        row.getSwitchStatus(on);
        QCOMPARE(text, kind == EDIT_NUM ? QString("50") : kind == EDIT_CHAR ? QString("ab") : QString("preset"));
        // The text row has a line edit too, so the getter does write: "ab" is no number and gives
        // 0. The other kinds leave the 77 in place.
        QCOMPARE(number, kind == EDIT_NUM ? 50u : kind == EDIT_CHAR ? 0u : 77u);
        QCOMPARE(code, kind == SELT_TWO_CHAR ? uint16_t(0x0D0A) : kind == SELT_ONE_CHAR ? uint16_t(0x0D) : uint16_t(77));
        QCOMPARE(index, kind == SELT ? 1 : 77);
        QCOMPARE(on, kind == RADIO);
    }

    // setEditValidStyle shows red without forgetting the valid look.
    ItemPtr item = items::number("n", 50, 10, 100);
    Row row(item.get(), &sharedAsciiCharNames());
    // Stored at once without settle(): setting a number also takes the place of the row's waiting
    // first store.
    row.setEditNumber(60);
    row.setEditValidStyle(false);
    QCOMPARE(lookOf(row), QString("invalid"));
    // Only the look has changed. The record keeps its 60, so a caller that marks a field red this
    // way does not stop the value from being sent.
    QCOMPARE(int(item->changed), 1);
    row.setEditValidStyle(true);
    QCOMPARE(lookOf(row), QString("changed"));
}

void TestItemRow::titleOverride()
{
    ItemPtr item = items::ofKind(SELT_TWO_CHAR, "Suffix");
    Row row(item.get(), &sharedAsciiCharNames());
    QCOMPARE(row.titleLabel()->text(), QString("Suffix"));
    row.setTitleText("Terminator");
    QCOMPARE(row.titleLabel()->text(), QString("Terminator"));
    // The restore, the store and the change of language below are occasions on which a row may
    // write its labels again. The title set from outside must outlast each of them.
    row.slot_Restore();
    row.setSelectCharValue(0x4142);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&row, &change);
    QCOMPARE(row.titleLabel()->text(), QString("Terminator"));
    // An empty title gives the label back to the item's own name.
    row.setTitleText(QString());
    QCOMPARE(row.titleLabel()->text(), QString("Suffix"));
}

void TestItemRow::hintShowsTheDefaultAndLosesItsDot()
{
    ItemPtr item = items::number("Timeout", 50, 10, 100, "Range %1 to %2, default %3");
    Row row(item.get(), &sharedAsciiCharNames());
    settle(row);
    // The dot stands while the device's value is unknown. The row's own first store, done by
    // settle(), does not remove it, because 50 is no change.
    QCOMPARE(row.hintLabel()->text(), QString(".Range 10 to 100, default 50"));
    // The page stores the device's answer, then restores the row.
    deviceAnswer(item.get()).number = 70;
    // Writing the answer into the record does not reach the row by itself. slot_Restore reads the
    // record again and refreshes both the field and the hint.
    row.slot_Restore();
    QCOMPARE(row.lineEdit()->text(), QString("70"));
    QCOMPARE(row.hintLabel()->text(), QString("Range 10 to 100, default 50"));
    // Restoring a number puts text into the field, which can start the pause again. After it the
    // 70 equals the new reference, so the flag stays 0.
    QTRY_VERIFY(!row.isStorePending());
    QCOMPARE(int(item->changed), 0);
}

void TestItemRow::broadcastsAreRelayed()
{
    ItemPtr item = items::ofKind(RADIO);
    Row row(item.get(), &sharedAsciiCharNames());
    QSignalSpy spy(&row, &Row::signal_updateEvent);
    const int before = row.titleLabel()->font().pointSize();
    // Event 7 means nothing to the row itself, so the font stays as it is, but it is passed on for
    // others to use. Event 3 sets the zoom and event 1 the dpi.
    row.slot_updateEvent(7, 2.0f);
    QCOMPARE(row.titleLabel()->font().pointSize(), before);
    row.slot_updateEvent(3, 2.0f);
    QCOMPARE(row.zoom(), 2.0f);
    QCOMPARE(row.titleLabel()->font().pointSize(), 24);
    row.slot_updateEvent(1, 144.0f);
    QCOMPARE(row.dpi(), 144.0f);
    // All three broadcasts are passed on, the ones that the row used itself as well as the unknown
    // one.
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0).at(0).toInt(), 7);
    QCOMPARE(spy.at(0).at(1).toFloat(), 2.0f);
}

void TestItemRow::pickerEditsTheRecord()
{
    ItemPtr item = items::twoChar("Suffix", 0x0D0A);
    QWidget window;
    window.resize(700, 500);
    // The window owns the row and deletes it. The item is declared before the window, so the
    // record is still there when the row goes.
    auto *row = new Row(item.get(), &sharedAsciiCharNames(), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy spy(row, &Row::signal_changeConfig);

    QTest::mouseClick(row->pickerButton(), Qt::LeftButton);
    // The picker deletes itself after saving. A QPointer turns null at that moment, where a plain
    // pointer would be left dangling.
    QPointer<yvChildrenWidget_seltchars> picker = row->picker();
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->windowTitle(), QString("Suffix"));
    QCOMPARE(picker->maxCount(), 2);
    QCOMPARE(picker->selection(), (QVector<char>{'\r', '\n'}));
    // Opening the picker only copies the codes into it. Nothing is stored before the save button
    // is clicked.
    QCOMPARE(spy.count(), 0);

    // Replace the second code by "A" and save.
    picker->selectionList()->setCurrentRow(1);
    picker->slot_deleteSelectedItem();
    const QList<QListWidgetItem *> found = picker->elementList()->findItems("A", Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // Removing the second entry leaves CR, and the click adds "A" behind it. Saving joins the two
    // as 0x0D41, the first code in the high byte.
    picker->slot_onLeftItemClicked(found.first());
    QTest::mouseClick(picker->saveButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(item->newValue.charCode, uint16_t(0x0D41));
    QCOMPARE(row->pickerButton()->text(), QString("[ CR][A]"));
    QCOMPARE(lookOf(*row), QString("changed"));
    // The picker goes only once the event loop has run, so this waits for it instead of checking
    // at once.
    QTRY_VERIFY(picker.isNull());
}

void TestItemRow::destroyedWhileEditing()
{
    // A focused line edit reports the end of editing when it loses focus,
    // also while widgets are taken down.
    for (bool deleteRowItself : {true, false}) {
        ItemPtr item = items::number("n", 50, 10, 100);
        auto *window = new QWidget;
        auto *row = new Row(item.get(), &sharedAsciiCharNames(), window);
        int heard = 0;
        // Connected without a context object, so the slot stays connected until the row is
        // destroyed. A signal sent while the row is being taken down would be counted too.
        connect(row, &Row::signal_changeConfig, [&heard] { ++heard; });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        row->lineEdit()->setFocus();
        // Real focus is needed here, because it is losing the focus that makes the line edit
        // report the end of editing. Without it both halves of the test would pass or fail for the
        // wrong reason.
        QTRY_VERIFY(row->lineEdit()->hasFocus());
        settle(*row);
        // The row's first store, whether done by the pause or by settle(), has been counted by
        // now, so the count starts again from 0.
        heard = 0;
        type(*row, "60");
        // The edit must still be waiting at this point. If it were already stored, the two ways of
        // deleting could not be told apart.
        QVERIFY(row->isStorePending());
        if (deleteRowItself) {
            // The row is no longer whole when its line edit goes: it must
            // not hear it (the sanitizer build checks the call).
            delete row;
            // Deleting the row gives up the waiting edit: no signal is sent and the record stays
            // as it was.
            QCOMPARE(heard, 0);
            QCOMPARE(int(item->changed), 0);
        } else {
            // The window hides first: focus leaves a whole row, which stores.
            delete window;
            window = nullptr;
            // The edit is stored exactly once, by the loss of focus, and the 60 outlives the row
            // because the record belongs to the test.
            QCOMPARE(heard, 1);
            QCOMPARE(item->newValue.number, 60u);
        }
        // In the first round the row has left its parent by being deleted, so the window does not
        // delete it again. In the second round the pointer is null and this does nothing.
        delete window;
    }
}

// Sets up a full QApplication, which the widgets, the clipboard and the focus handling in these
// tests need.
QTEST_MAIN(TestItemRow)
#include "test_itemrow.moc"

// Composite rows: the minimum/maximum pair, the selector with two dependent
// rows and the switch with one, on real item rows; the possibilities of a
// union file read by the model; the log lines of their failures.
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvproductscanwidget_composites.h"
#include "core/model/analysis_json.h"
#include "itembuilders.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QtTest>

using namespace testsupport;

namespace {

// Looked for with contains(), so the rest of the style sheet may vary. Where a mark must be gone
// completely, the tests compare with normalStyle() instead, which also catches leftovers that this
// text would miss.
const QString kInvalidBorder = QStringLiteral("border: 1px solid red");

// Whether a captured log line of that level says exactly the message.
bool logged(const LogCapture &log, const char *level, const QString &message)
{
    // Compares the end of the line from the level's closing bracket on, so whatever stands before
    // it does not matter. With level INFO and message "2" the line has to end in "][INFO]:2" and a
    // newline; "][INFO]:12" does not match. An empty message matches just a line with nothing
    // after the colon.
    for (const QString &line : log.lines())
        if (line.endsWith(QStringLiteral("][%1]:%2\n").arg(QLatin1String(level), message)))
            return true;
    return false;
}

// Both titles are set even for a row the possibility hides, because the tests expect the title on
// the hidden row as well ("zero third" under entry 0).
UnionPossibility possibility(bool showSecond, const QString &second, bool showThird, const QString &third)
{
    UnionPossibility p;
    p.showSecond = showSecond ? 1 : 0;
    p.secondText = second;
    p.showThird = showThird ? 1 : 0;
    p.thirdText = third;
    return p;
}

// A selector over four entries (indexes 0 to 3) and two number rows.
struct ThreeRig
{
    // The control gets pointers to these records and to the possibilities below, so the rig has to
    // outlive it. The tests declare the rig first, which makes it the one destroyed last.
    ItemSet items;
    QVector<UnionPossibility> possibilities;

    explicit ThreeRig(int possibilityCount, const QString &emptyTitleAt = QString())
    {
        // The entries' values are 10 to 13 while their indexes are 0 to 3, so a control that
        // reported the value instead of the index would fail: value 12 has to come out as selector
        // value 2.
        items.add(items::numberList("Mode", 10, {{"Off", 10}, {"Low", 11}, {"High", 12}, {"Auto", 13}}));
        items.add(items::number("Level", 3, 0, 100));
        items.add(items::number("Time", 4, 0, 100));
        const char *names[] = {"zero", "one", "two", "three"};
        // Entry 0 shows row 1 only, entry 1 shows row 2 only, entries 2 and 3 show both. With a
        // count of 3, entry 3 of the selector has no possibility. The count may not exceed 4, the
        // size of names. The default emptyTitleAt equals none of the names, so no title is left
        // empty.
        for (int i = 0; i < possibilityCount; ++i)
            possibilities.append(possibility(i != 1, emptyTitleAt == names[i] ? QString() : QString("%1 second").arg(names[i]),
                                             i != 0, QString("%1 third").arg(names[i])));
    }
};

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the one it is named after. Every test builds its own records and control, so none
// depends on what another left behind.
class TestComposites : public QObject
{
    Q_OBJECT
private slots:
    void minMaxMarksTheOtherRow();
    void minMaxBuiltOnAnInvertedPair();
    void minMaxNeedsTwoRows();
    void threeInterAppliesPossibilities();
    void threeInterSameValueOnlyRefreshesSaved();
    void threeInterWritesBackTextThatIsNoNumber_data();
    void threeInterWritesBackTextThatIsNoNumber();
    void threeInterBuiltKeepsPendingChanges_data();
    void threeInterBuiltKeepsPendingChanges();
    void threeInterIndexBeyondPossibilities();
    void threeInterEmptyTitleGivesItemName();
    void threeInterNeedsThreeRows();
    void threeInterValueKindMustMatch();
    void threeInterFromUnionFile();
    void twoInterShowsDependentWhileOn();
    void relaysLikeARow();
};

// The mark goes to the row that was not edited, since the value just typed is taken as meant. The
// pair runs through (10, 5), (10, 10), (11, 10) and (10, 10), which marks and clears the minimum
// first and the maximum after it.
void TestComposites::minMaxMarksTheOtherRow()
{
    ItemSet items;
    items.add(items::number("Minimum", 10, 0, 1000));
    items.add(items::number("Maximum", 20, 0, 1000));
    yvProductScanWidget_MinMaxControl control(items.list(), &sharedAsciiCharNames());
    QSignalSpy relayed(&control, &yvProductScanWidget_CompositeControl::signal_changeConfig);
    yvControl_ItemConfiguration *min = control.rows()[0];
    yvControl_ItemConfiguration *max = control.rows()[1];

    max->setEditNumber(5);
    QVERIFY(min->lineEdit()->styleSheet().contains(kInvalidBorder));
    QVERIFY(!max->lineEdit()->styleSheet().contains(kInvalidBorder));
    QCOMPARE(items.at(1)->newValue.number, 5u); // stored all the same
    QCOMPARE(items.at(1)->changed, uint8_t(1));
    max->setEditNumber(10); // equal values are valid
    QVERIFY(!min->lineEdit()->styleSheet().contains(kInvalidBorder));
    QCOMPARE(min->lineEdit()->styleSheet(), min->normalStyle());

    min->setEditNumber(11);
    QVERIFY(max->lineEdit()->styleSheet().contains(kInvalidBorder));
    min->setEditNumber(10);
    QCOMPARE(max->lineEdit()->styleSheet(), max->normalStyle());
    // One relay for each of the four edits: those that break the pair are passed on like the valid
    // ones, and setting or clearing a mark adds none.
    QCOMPARE(relayed.count(), 4);
}

void TestComposites::minMaxBuiltOnAnInvertedPair()
{
    // Built from records whose pending values are inverted (the page shows
    // the pair again), both rows show it at once; a valid maximum clears
    // both marks.
    ItemSet items;
    items.add(items::number("Minimum", 10, 0, 1000));
    items.add(items::number("Maximum", 20, 0, 1000));
    // The inversion lies only in the pending values, 45 over 40; the references 10 and 20 are in
    // order. A control that compared the references would show no mark here.
    items.at(0)->newValue.number = 45;
    items.at(0)->changed = 1;
    items.at(1)->newValue.number = 40;
    items.at(1)->changed = 1;
    yvProductScanWidget_MinMaxControl control(items.list(), &sharedAsciiCharNames());
    yvControl_ItemConfiguration *min = control.rows()[0];
    yvControl_ItemConfiguration *max = control.rows()[1];
    QVERIFY(min->lineEdit()->styleSheet().contains(kInvalidBorder));
    QVERIFY(max->lineEdit()->styleSheet().contains(kInvalidBorder));
    max->setEditNumber(50);
    QCOMPARE(min->lineEdit()->styleSheet(), min->normalStyle());
    QCOMPARE(max->lineEdit()->styleSheet(), max->normalStyle());

    // A valid pair is built with the rows' own looks.
    yvProductScanWidget_MinMaxControl valid(items.list(), &sharedAsciiCharNames());
    // The same records serve the second control: the minimum is still pending at 45, and the edit
    // above has stored 50 as the maximum, so the pair is now in order.
    QCOMPARE(valid.rows()[0]->lineEdit()->styleSheet(), valid.rows()[0]->normalStyle());
    QCOMPARE(valid.rows()[1]->lineEdit()->styleSheet(), valid.rows()[1]->normalStyle());
}

// With a single record the control still builds its row, and the row stores the edit as usual, but
// the control relays nothing. The selector control differs here: it still relays when it has too
// few rows.
void TestComposites::minMaxNeedsTwoRows()
{
    ItemSet items;
    items.add(items::number("Only", 1));
    yvProductScanWidget_MinMaxControl control(items.list(), &sharedAsciiCharNames());
    QSignalSpy relayed(&control, &yvProductScanWidget_CompositeControl::signal_changeConfig);
    control.rows()[0]->setEditNumber(7);
    QCOMPARE(relayed.count(), 0);
    QCOMPARE(items.at(0)->newValue.number, 7u);
}

// Which changes are dropped depends on the entry chosen, not on what it shows. Entry 0 drops both
// rows' changes, entry 1 drops row 2's, entry 2 drops row 1's and entry 3 none. So entry 0 shows
// row 1 and still drops its change, while entry 1 hides row 1 and keeps it.
void TestComposites::threeInterAppliesPossibilities()
{
    LogCapture log;
    ThreeRig rig(4);
    yvProductScanWidget_ThreeInterControl control(rig.items.list(), &sharedAsciiCharNames(), &rig.possibilities);
    QSignalSpy relayed(&control, &yvProductScanWidget_CompositeControl::signal_changeConfig);
    yvControl_ItemConfiguration *selector = control.rows()[0];
    yvControl_ItemConfiguration *second = control.rows()[1];
    yvControl_ItemConfiguration *third = control.rows()[2];

    // Built with the selector's value: entry 0 applies the first possibility.
    QCOMPARE(control.selectorValue(), 0);
    // Asks isHidden() and not isVisible(): the control itself is never shown, so isVisible() would
    // be false for both rows whatever the possibility says.
    QVERIFY(!second->isHidden());
    QVERIFY(third->isHidden());
    QCOMPARE(second->titleLabel()->text(), QString("zero second"));
    QCOMPARE(third->titleLabel()->text(), QString("zero third"));

    // Both dependents hold changes; the user chooses entry 2: row 1's change
    // is dropped, row 2's value is written back and stays.
    second->setEditNumber(7);
    third->setEditNumber(9);
    // Forgets the relays of the two edits above, so the count further down belongs to the
    // selector's change. That check asks for one or more, leaving open whether dropping and
    // writing back relay too.
    relayed.clear();
    selector->comboBox()->setCurrentIndex(2);
    QCOMPARE(control.selectorValue(), 2);
    QCOMPARE(rig.items.at(1)->changed, uint8_t(0));
    QCOMPARE(second->lineEdit()->text(), QString("3"));
    QCOMPARE(rig.items.at(2)->changed, uint8_t(1));
    QCOMPARE(rig.items.at(2)->newValue.number, 9u);
    // The saved value is 7 although the field is back at its reference 3. The control therefore
    // has to read the rows before it applies the possibility; reading them afterwards would save
    // the 3.
    QCOMPARE(control.savedSecond().number, 7u);
    QCOMPARE(control.savedThird().number, 9u);
    QCOMPARE(second->titleLabel()->text(), QString("two second"));
    QVERIFY(!third->isHidden());
    QVERIFY(relayed.count() >= 1);
    QVERIFY(logged(log, "INFO", "2")); // the selector value

    // Entry 3 writes both saved values back.
    second->setEditNumber(8);
    selector->comboBox()->setCurrentIndex(3);
    QCOMPARE(rig.items.at(1)->newValue.number, 8u);
    QCOMPARE(rig.items.at(1)->changed, uint8_t(1));
    QCOMPARE(rig.items.at(2)->newValue.number, 9u);

    // Entry 1 hides row 1 but keeps its value; row 2's change is dropped.
    selector->comboBox()->setCurrentIndex(1);
    QVERIFY(second->isHidden());
    QCOMPARE(rig.items.at(1)->changed, uint8_t(1));
    QCOMPARE(rig.items.at(2)->changed, uint8_t(0));

    // Entry 0 drops both.
    second->setEditNumber(6);
    selector->comboBox()->setCurrentIndex(0);
    QCOMPARE(rig.items.at(1)->changed, uint8_t(0));
    QCOMPARE(rig.items.at(2)->changed, uint8_t(0));
}

// Entry 2 suits this test because choosing it drops row 1's change. If the control applied the
// possibility again for an unchanged selector, the 11 would fall back to 3 and the checks below
// would fail.
void TestComposites::threeInterSameValueOnlyRefreshesSaved()
{
    ThreeRig rig(4);
    yvProductScanWidget_ThreeInterControl control(rig.items.list(), &sharedAsciiCharNames(), &rig.possibilities);
    yvControl_ItemConfiguration *selector = control.rows()[0];
    yvControl_ItemConfiguration *second = control.rows()[1];
    selector->comboBox()->setCurrentIndex(2);
    second->setEditNumber(11);
    // Editing a dependent row does not touch the saved value. It stays at the 3 read when entry 2
    // was chosen, until the selector reports again.
    QCOMPARE(control.savedSecond().number, 3u);
    // Emitted by hand because setting the combo box to the index it already has would send no
    // signal.
    emit selector->signal_changeConfig(); // same selector value
    QCOMPARE(control.savedSecond().number, 11u);
    QCOMPARE(rig.items.at(1)->changed, uint8_t(1)); // not dropped
    QCOMPARE(second->lineEdit()->text(), QString("11"));
    QCOMPARE(control.selectorValue(), 2);
}

void TestComposites::threeInterWritesBackTextThatIsNoNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("a sign") << "-5";
    QTest::newRow("emptied") << "";
}

void TestComposites::threeInterWritesBackTextThatIsNoNumber()
{
    // Row 2 (range 0-100, reference 4) shows what the user left in it, red
    // and not stored; the selector's entry 2 writes it back as it was, not
    // as a 0 that the row would take and store.
    QFETCH(QString, typed);
    ThreeRig rig(4);
    yvProductScanWidget_ThreeInterControl control(rig.items.list(), &sharedAsciiCharNames(), &rig.possibilities);
    yvControl_ItemConfiguration *third = control.rows()[2];
    // clear() empties the field without a key press, and keyClicks then types as a user would. For
    // the "emptied" row no key follows, so the red border has to come from clear() alone.
    third->lineEdit()->clear();
    QTest::keyClicks(third->lineEdit(), typed);
    QVERIFY(third->lineEdit()->styleSheet().contains(kInvalidBorder));
    control.rows()[0]->comboBox()->setCurrentIndex(2);
    QCOMPARE(third->lineEdit()->text(), typed);
    QVERIFY(third->lineEdit()->styleSheet().contains(kInvalidBorder));
    QVERIFY(!third->isStorePending());
    QCOMPARE(rig.items.at(2)->changed, uint8_t(0));
    QCOMPARE(third->lineEdit()->text(), typed);
}

// Entry 3 is left out on purpose: choosing it drops nothing, so it could not tell a control that
// merely builds from one that acts as if the user had chosen the entry.
void TestComposites::threeInterBuiltKeepsPendingChanges_data()
{
    QTest::addColumn<int>("selector"); // the entry the selector's record holds
    QTest::newRow("entry 0 (drops both when chosen)") << 0;
    QTest::newRow("entry 1 (drops row 2 when chosen)") << 1;
    QTest::newRow("entry 2 (drops row 1 when chosen)") << 2;
}

void TestComposites::threeInterBuiltKeepsPendingChanges()
{
    // The editor builds the control again after a write (or a load) from
    // the records: changes the device did not take are still pending in
    // both dependent rows. Building applies the possibility's look only;
    // the rows show and keep the pending values.
    QFETCH(int, selector);
    ThreeRig rig(4);
    // Entry 0 is the selector's reference, so its record needs no pending change. For the others
    // the pending value is 10 plus the index: entry 2 gives 12, "High", and the control has to
    // report 2 again.
    if (selector != 0) {
        rig.items.at(0)->newValue.selected = 10 + selector;
        rig.items.at(0)->changed = 1;
    }
    rig.items.at(1)->newValue.number = 7;
    rig.items.at(1)->changed = 1;
    rig.items.at(2)->newValue.number = 9;
    rig.items.at(2)->changed = 1;
    yvProductScanWidget_ThreeInterControl control(rig.items.list(), &sharedAsciiCharNames(), &rig.possibilities);
    QCOMPARE(control.selectorValue(), selector);
    // Follows the flags set in ThreeRig: row 1 is hidden under entry 1 only, row 2 under entry 0
    // only.
    QCOMPARE(control.rows()[1]->isHidden(), selector == 1);
    QCOMPARE(control.rows()[2]->isHidden(), selector == 0);
    QCOMPARE(rig.items.at(1)->changed, uint8_t(1));
    QCOMPARE(rig.items.at(1)->newValue.number, 7u);
    QCOMPARE(control.rows()[1]->lineEdit()->text(), QString("7"));
    QCOMPARE(rig.items.at(2)->changed, uint8_t(1));
    QCOMPARE(rig.items.at(2)->newValue.number, 9u);
    QCOMPARE(control.rows()[2]->lineEdit()->text(), QString("9"));
}

// The selector has four entries but there are three possibilities, so index 3 has none. The
// control has to warn and leave everything as entry 2 set it: visibility, titles, the pending
// change and the selector value it reports.
void TestComposites::threeInterIndexBeyondPossibilities()
{
    LogCapture log;
    ThreeRig rig(3);
    yvProductScanWidget_ThreeInterControl control(rig.items.list(), &sharedAsciiCharNames(), &rig.possibilities);
    control.rows()[0]->comboBox()->setCurrentIndex(2);
    const bool secondHidden = control.rows()[1]->isHidden();
    const QString thirdTitle = control.rows()[2]->titleLabel()->text();
    // Gives row 2 a pending change, so the test would notice if the refused index dropped or
    // rewrote it.
    control.rows()[2]->setEditNumber(50);
    // Emptied right before the step under test, so the warning found below can only come from
    // index 3.
    log.clear();
    control.rows()[0]->comboBox()->setCurrentIndex(3);
    QVERIFY(logged(log, "WARNING", "Three Intex Index exceed!"));
    QCOMPARE(control.selectorValue(), 2);
    QCOMPARE(control.rows()[1]->isHidden(), secondHidden);
    QCOMPARE(control.rows()[2]->titleLabel()->text(), thirdTitle);
    QCOMPARE(rig.items.at(2)->newValue.number, 50u);
    QCOMPARE(rig.items.at(2)->changed, uint8_t(1));
}

void TestComposites::threeInterEmptyTitleGivesItemName()
{
    // Possibility "two" gets an empty title for row 1, which then has to show its item's own name,
    // "Level". Entry 3 afterwards checks that this name gives way as soon as a possibility brings
    // a title again.
    ThreeRig rig(4, "two");
    yvProductScanWidget_ThreeInterControl control(rig.items.list(), &sharedAsciiCharNames(), &rig.possibilities);
    control.rows()[0]->comboBox()->setCurrentIndex(2);
    QCOMPARE(control.rows()[1]->titleLabel()->text(), QString("Level"));
    control.rows()[0]->comboBox()->setCurrentIndex(3);
    QCOMPARE(control.rows()[1]->titleLabel()->text(), QString("three second"));
}

void TestComposites::threeInterNeedsThreeRows()
{
    LogCapture log;
    ThreeRig rig(4);
    // Copies the first two pointers, not the records: selector and row 1 exist, row 2 is missing.
    QVector<_sDeviceConfigItemInfo *> two = rig.items.list().mid(0, 2);
    yvProductScanWidget_ThreeInterControl control(two, &sharedAsciiCharNames(), &rig.possibilities);
    QVERIFY(logged(log, "WARNING", "Three Inter item configs is not enough!"));
    QVERIFY(logged(log, "INFO", ""));
    // -1 means that no possibility has been applied. It stays -1 after the selector moves to entry
    // 2, since without the third row the control does not act on the selector, although it passes
    // the change on.
    QCOMPARE(control.selectorValue(), -1);
    QSignalSpy relayed(&control, &yvProductScanWidget_CompositeControl::signal_changeConfig);
    control.rows()[0]->comboBox()->setCurrentIndex(2);
    QCOMPARE(control.selectorValue(), -1);
    QCOMPARE(relayed.count(), 1); // still relayed
}

void TestComposites::threeInterValueKindMustMatch()
{
    LogCapture log;
    ThreeRig rig(4);
    yvProductScanWidget_ThreeInterControl control(rig.items.list(), &sharedAsciiCharNames(), &rig.possibilities);
    // The text "42" could be read as a number, yet it is refused: the kind of the value has to be
    // that of the row, whatever the content. The same 42 with kind EDIT_NUM is stored.
    InterItemValue text;
    text.kind = EDIT_CHAR;
    text.text = "42";
    control._subSetItemValue(1, text);
    QVERIFY(logged(log, "WARNING", "Three Inter value type not match!"));
    QCOMPARE(rig.items.at(1)->changed, uint8_t(0));
    InterItemValue number;
    number.kind = EDIT_NUM;
    number.number = 42;
    control._subSetItemValue(1, number);
    QCOMPARE(rig.items.at(1)->newValue.number, 42u);
    control._subSetItemValue(7, number); // no such row: nothing

    // Reading: the empty value for a row that does not exist; numbers by kind.
    InterItemValue read;
    control._subGetItemValue(5, read);
    QCOMPARE(read.kind, int(SELT));
    // No entry has the index -1, so a missing row cannot be taken for one whose first entry, index
    // 0, is selected.
    QCOMPARE(read.comboIndex, -1);
    int n = 0;
    control._subGetItemIntValue(1, n);
    QCOMPARE(n, 42);
    // n still holds the 42 read from row 1, so the 0 shows that the call overwrites it for a row
    // that is no number instead of leaving it alone.
    control._subGetItemIntValue(0, n);
    QCOMPARE(n, 0);
}

void TestComposites::threeInterFromUnionFile()
{
    UnionConfigList unions;
    QVERIFY(yvSVC_analysisJson::yvSVC_analysisJsonUnionConfigs(sourceDir() + "/tests/controls/fixtures/unions.json",
                                                               unions));
    QCOMPARE(unions.size(), 1);
    const UnionConfigInfo *entry = unions[0]->subgroups[0]->entries[0];
    QCOMPARE(entry->type, int(THREEINTER));
    QCOMPARE(entry->possibilities.size(), 3);

    ItemSet items;
    // The codes name the rows in the order selector, row 1, row 2. Here the selector's values
    // equal its indexes, unlike in ThreeRig, and row 2 is a text row, so a dependent row need not
    // hold a number.
    items.add(items::numberList(entry->threeInterCodes[0], 0, {{"Zero", 0}, {"One", 1}, {"Two", 2}}));
    items.add(items::number(entry->threeInterCodes[1], 5));
    items.add(items::text(entry->threeInterCodes[2], "ab"));
    yvProductScanWidget_ThreeInterControl control(items.list(), &sharedAsciiCharNames(), &entry->possibilities);
    // Selector value 0 applies "possibility0".
    QCOMPARE(control.selectorValue(), 0);
    QCOMPARE(control.rows()[1]->titleLabel()->text(), QString("Delay before reading"));
    QVERIFY(control.rows()[2]->isHidden());
    control.rows()[0]->comboBox()->setCurrentIndex(1);
    QCOMPARE(control.rows()[1]->titleLabel()->text(), QString("Interval"));
    QCOMPARE(control.rows()[2]->titleLabel()->text(), QString("Prefix"));
    QVERIFY(!control.rows()[2]->isHidden());
    // The control got a pointer to possibilities inside this list, so the list may go only after
    // the last change of the selector.
    yvSVC_analysisJson::freeUnionConfigList(unions);
}

// Switching off hides the dependent row and drops its change for good. Switching on again shows
// the reference 20, not the 70 typed before, whereas the selector control saves such values and
// can write them back.
void TestComposites::twoInterShowsDependentWhileOn()
{
    ItemSet items;
    items.add(items::radio("Beep", true));
    items.add(items::number("Volume", 20, 0, 100));
    yvProductScanWidget_TwoInterControl control(items.list(), &sharedAsciiCharNames());
    QSignalSpy relayed(&control, &yvProductScanWidget_CompositeControl::signal_changeConfig);
    yvControl_ItemConfiguration *beep = control.rows()[0];
    yvControl_ItemConfiguration *volume = control.rows()[1];
    QVERIFY(control.switchOn());
    QVERIFY(!volume->isHidden());

    volume->setEditNumber(70);
    QCOMPARE(items.at(1)->changed, uint8_t(1));
    beep->setSwitchStatus(false);
    // Keeps the event loop running until the control has seen the switch, because the new state
    // need not have arrived when setSwitchStatus returns. The checks on the dependent row have to
    // come after this wait.
    QTRY_VERIFY(!control.switchOn());
    QVERIFY(volume->isHidden());
    QCOMPARE(items.at(1)->changed, uint8_t(0)); // the pending change is dropped
    QCOMPARE(items.at(0)->changed, uint8_t(1));

    beep->setSwitchStatus(true);
    QTRY_VERIFY(control.switchOn());
    QVERIFY(!volume->isHidden());
    QCOMPARE(volume->lineEdit()->text(), QString("20")); // the reference value
    // At least one relay each for the edit of the volume, switching off and switching on.
    QVERIFY(relayed.count() >= 3);
}

void TestComposites::relaysLikeARow()
{
    ItemSet items;
    items.add(items::radio("Beep", true));
    items.add(items::number("Volume", 20, 0, 100));
    yvProductScanWidget_TwoInterControl control(items.list(), &sharedAsciiCharNames());
    QCOMPARE(control.layout()->spacing(), 30);
    QCOMPARE(control.layout()->contentsMargins(), QMargins(1, 0, 1, 0));
    QCOMPARE(control.rows()[1]->parentWidget(), &control);

    // As the checks below show, event 3 carries the zoom and event 1 the dpi. The control keeps
    // both for itself and hands the zoom on to its rows.
    control.slot_updateEvent(3, 1.5f);
    control.slot_updateEvent(1, 120.0f);
    QCOMPARE(control.zoom(), 1.5f);
    QCOMPARE(control.dpi(), 120.0f);
    for (yvControl_ItemConfiguration *row : control.rows())
        QCOMPARE(row->zoom(), 1.5f);

    // "Drop pending changes" reaches every row.
    control.rows()[1]->setEditNumber(30);
    control.slot_updateValue();
    QCOMPARE(items.at(1)->changed, uint8_t(0));
    QCOMPARE(control.rows()[1]->lineEdit()->text(), QString("20"));

    // "Show the records again" after the page stored device answers.
    deviceAnswer(items.at(1)).number = 44;
    control.slot_Restore();
    QCOMPARE(control.rows()[1]->lineEdit()->text(), QString("44"));
}

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// after it because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestComposites)
#include "test_composites.moc"

// Every answer a scanner may give is understood, and each answer goes to the
// command it answers, on the real device page opened through the main
// window's page area against the simulator:
//   - a Heron in each of its answer forms (entered into programming mode at
//     the first or only at the second command, RBB commands answered bare
//     or repeated, writes answered bare, with the code or with the whole
//     command), a Larkspur in both text forms and a dongle are read, written
//     and restored to their factory configuration alike;
//   - a write answered only after the page gave up, followed by a write of
//     the same item (or a read answered late, followed by a write): the late
//     answer settles its own command, never the next one, in every form;
//   - an answer that comes late while the page is idle shows what it told
//     (the settled item's row, the tables) and leaves what the user is
//     doing in the editor as it is: a text not yet valid, the keyboard
//     focus and an open character picker; an undo of the user's text back
//     to what the field showed before the answer is an edit judged against
//     the value the answer told, which WRITE then sends;
//   - a query acknowledged without a value character tells no value, from a
//     Heron and from a dongle;
//   - the heart-beat's battery query answered slowly, in each form a unit
//     may use (refused with its code or bare, acknowledged without a value),
//     is the query's answer, never that of the write or restore the user
//     starts meanwhile, also through a dongle's remote; a unit that never
//     answers it is read, written and restored all the same;
//   - an answer that comes long after its write (40 s on the engine's
//     clock), or behind many writes given up, or after the next write went
//     out, settles its own write;
//   - a special set without a clear answer says so and leaves every value
//     unknown until the read it offers.
// The simulator's store says what the device holds.
#include "controls/yvchildrenwidget_seltchars.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "devicepage_rig.h"
#include "dialoganswerer.h"
#include "pages/read_plan.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pagetest.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace testsupport;
using pagetest::Rig;
using pagetest::tableRows;

namespace {

const QString kNotRead = "Not read";
const QString kWrittenStx =
    "The device configuration has been successfully written. Closing the software or the device page will take "
    "effect.";
const QString kWritten = "Successfully written device configuration.";
const QString kWriteTimeout = "Writing device configuration timeout.";
const QString kSentUnanswered = "These parameters were sent without an answer; what the device holds for them is "
                                "not known until it is read again:";
const QString kRefused = "The device refused this parameter and the write stopped:";
const QString kNotWritten = "These parameters were not written to the device and remain modified:";
const QString kTakeEffect = "The written parameters take effect after closing the software or the device page.";
const QString kReadAgain = "Read the device configuration again?";
const QString kRestoreTitle = "RESTORE FACTORY CONFIGURATION";
const QString kRestoredStx = "Factory configuration restoration has been successfully written! The effect will "
                             "take effect either by disconnecting the configuration page or by disconnecting the "
                             "device connection!";
const QString kRestored = "Factory configuration restoration has been successfully written! Reload device "
                          "configuration!";

// The engine's reply time-outs and the page's watch timers run this many
// times as long as in the product: only a device that does not answer
// meets them.
constexpr int kSlow = 4;

// The items a row changes: three plain values of each product.
QStringList changedCodes(const QString &product)
{
    if (product == "Heron H50")
        return {"30B2A", "30C2A", "40B2A"};
    if (product == "Wireless")
        return {"APOT", "RFCH"};
    return {"SCNDUR", "SCNGRO", "PWRSLP"};
}

} // namespace

class TestDevicePageForms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readWrittenRestoredInEveryForm_data();
    void readWrittenRestoredInEveryForm();
    void lateAnswerSettlesItsOwnCommand_data();
    void lateAnswerSettlesItsOwnCommand();
    void lateAnswerLeavesTheEditorAsItIs_data();
    void lateAnswerLeavesTheEditorAsItIs();
    void undoAfterALateAnswerIsAnEdit_data();
    void undoAfterALateAnswerIsAnEdit();
    void answerAfterTheEngineWaitGoesOn_data();
    void answerAfterTheEngineWaitGoesOn();
    void queryAcknowledgedWithoutValue_data();
    void queryAcknowledgedWithoutValue();
    void specialSetWithoutClearAnswer_data();
    void specialSetWithoutClearAnswer();
    void heartBeatAnsweredLate_data();
    void heartBeatAnsweredLate();
    void writeWhoseCommandWasPostedOutOfTheWriteMode();
    void unitThatNeverAnswersItsBatteryQuery_data();
    void unitThatNeverAnswersItsBatteryQuery();
    void stepQueryAnsweredWithoutItsName_data();
    void stepQueryAnsweredWithoutItsName();
    void lateAnswerKeptAsLongAsItTakes_data();
    void lateAnswerKeptAsLongAsItTakes();
    void writeAnsweredAfterTheNextWentOut_data();
    void writeAnsweredAfterTheNextWentOut();

private:
    // Opens the product's page on a new simulated unit with these options;
    // true once its read is done and the page is idle (the heart-beat is
    // stopped: no query of its own comes between the case's commands).
    bool open(Rig &rig, const QString &id, const QString &product, const QJsonObject &options);
    // Stops the heart-beat and waits for the one running to end.
    bool quiet(Rig &rig);
    // Gives the items new values as the editor does and lists them.
    void change(Rig &rig, const QMap<QString, ConfigItemValue> &values);
    // Writes the item's new value; the box.
    QString writeValue(Rig &rig, const QString &code, uint32_t value, const QString &answer = "No");
    // Clicks WRITE and answers its box; the box's text once the write has
    // ended (empty when it did not).
    QString clickWrite(Rig &rig, const QString &answer);
    // Saves the configuration with the editor's save button; what the file
    // holds (pagetest::savedValues).
    QJsonObject save(Rig &rig, const QString &id);
    // The item's pending value written to a unit that takes it but holds
    // its answer: the write times out (No to the read it offers), the unit
    // holds the value and the page knows none of the item; then (the
    // engine's clock standing still from here, if asked) RESET drops the
    // change.
    void writeAnsweredLateThenReset(Rig &rig, const QString &id, _sDeviceConfigItemInfo *item, bool standing,
                                    std::unique_ptr<pagetest::StandStill> &still);
    // Checks that the page holds what the unit holds for the item: its
    // device value, the tables and Save.
    void holdsWhatTheUnitHolds(Rig &rig, const QString &id, const QString &code, bool remote = false);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    ScannerSim m_sim;
    int m_count = 0;
};

void TestDevicePageForms::initTestCase()
{
    m_folder.reset(new TempAppFolder);
    const QString failed = pagetest::startPageArea(*m_folder, m_sim);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    m_slow.reset(new pagetest::SlowDevice(kSlow));
    QVERIFY(pagetest::linkZint(*m_folder));
}

void TestDevicePageForms::cleanupTestCase()
{
    m_slow.reset();
}

bool TestDevicePageForms::open(Rig &rig, const QString &id, const QString &product, const QJsonObject &options)
{
    if (product == "Wireless") {
        // A VID the device list does not watch, so only the page talks to it.
        QJsonObject o = options;
        o.insert("vid", 0x1A2B);
        const QString path = m_sim.addHid(id, "dongle", "pos", o);
        if (path.isEmpty())
            return false;
        rig.open(pagetest::dongleRequest(path));
        if (!rig.waitIdle())
            return false;
    } else if (!pagetest::openShipped(rig, m_sim, id, product, options)) {
        return false;
    }
    return quiet(rig);
}

bool TestDevicePageForms::quiet(Rig &rig)
{
    // The heart-beat that runs at the end of the read may still be on the
    // line: it is let finish, so that no query of its own comes between
    // the case's commands.
    if (QTimer *heartBeat = rig.page()->heartBeatTimer())
        heartBeat->stop();
    return pagetest::waitFor([&] { return rig.engine()->runMode() == eRunMode_Terminal; });
}

void TestDevicePageForms::change(Rig &rig, const QMap<QString, ConfigItemValue> &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        pagetest::setNewValue(pagetest::itemOf(rig.page()->mainTree(), it.key()), it.value());
    emit rig.page()->editorPane()->signal_updateValue(true, QString());
}

void TestDevicePageForms::readWrittenRestoredInEveryForm_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QJsonObject>("options");
    for (const QString entry : {"first", "second"})
        for (const QString rbb : {"repeat", "bare"})
            for (const QString write : {"whole", "code", "bare"})
                QTest::addRow("Heron, entered at the %s command, RBB commands %s, writes %s", qPrintable(entry),
                              qPrintable(rbb), qPrintable(write))
                    << "Heron H50"
                    << QJsonObject{{"programming", entry}, {"rbb_answer", rbb}, {"write_answer", write}};
    // Refusals bare as well: the unit's first "72243?" is refused so.
    QTest::newRow("Heron, entered at the second command, everything bare")
        << "Heron H50"
        << QJsonObject{{"programming", "second"}, {"rbb_answer", "bare"}, {"write_answer", "bare"},
                       {"query_refusal", "bare"}};
    QTest::newRow("Larkspur, \"!{A|\" form") << "Larkspur L100" << QJsonObject{{"reply_form", "answer"}};
    QTest::newRow("Larkspur, \"{YV:\" form") << "Larkspur L100" << QJsonObject{{"reply_form", "yv"}};
    QTest::newRow("dongle") << "Wireless" << QJsonObject();
}

void TestDevicePageForms::readWrittenRestoredInEveryForm()
{
    // The page reads the unit whole (programming mode entered, as the
    // unit's own state says), writes three values, and restores the
    // factory configuration: each box says what the unit did, and the
    // page holds what the unit holds after each step.
    QFETCH(QString, product);
    QFETCH(QJsonObject, options);
    const bool heron = product == "Heron H50";
    const QString id = QString("form%1").arg(++m_count);
    Rig rig;
    QVERIFY(open(rig, id, product, options));
    const ConfigItemTree &tree = rig.page()->mainTree();
    QCOMPARE(pagetest::unknownItems(tree), QStringList());
    QStringList diff = pagetest::differencesFromStore(tree, pagetest::deviceStore(m_sim, id), false);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
    if (options.value("programming") == "second")
        QVERIFY(m_sim.request({{"cmd", "state"}, {"id", id}}).value("state").toObject().value("programming").toBool());

    QMap<QString, ConfigItemValue> values;
    for (const QString &code : changedCodes(product))
        values.insert(code, pagetest::otherValue(*pagetest::itemOf(tree, code), 1));
    change(rig, values);
    QCOMPARE(rig.write(), heron ? kWrittenStx : kWritten);
    QJsonObject store = pagetest::deviceStore(m_sim, id);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const _sDeviceConfigItemInfo *item = pagetest::itemOf(tree, it.key());
        const QString held = pagetest::blockDifference(*item, it.value(), store.value(it.key()).toObject());
        QVERIFY2(held.isEmpty(), qPrintable(it.key() + ": " + held));
        QVERIFY(deviceValueKnown(*item) && !item->changed);
    }
    diff = pagetest::differencesFromStore(tree, store, false);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));

    // Restored: the box says so and the page reads the unit again.
    DialogAnswerer answerer;
    answerer.answerMessage("Yes");
    answerer.answerMessage("OK");
    rig.page()->changesPane()->restoreFactoryButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 2 && rig.restores->count() == 1; }));
    QVERIFY(rig.waitIdle());
    QCOMPARE(answerer.last().title, kRestoreTitle);
    QCOMPARE(answerer.last().text, heron ? kRestoredStx : kRestored);
    store = pagetest::deviceStore(m_sim, id);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const _sDeviceConfigItemInfo *item = pagetest::itemOf(tree, it.key());
        QVERIFY2(pagetest::blockDifference(*item, item->defaultValue, store.value(it.key()).toObject()).isEmpty(),
                 qPrintable(it.key() + " was not restored"));
    }
    QCOMPARE(pagetest::unknownItems(tree), QStringList());
    diff = pagetest::differencesFromStore(tree, store, false);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageForms::lateAnswerSettlesItsOwnCommand_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("first");      // the value written first, answered late; -1: a read answered late
    QTest::addColumn<int>("second");     // the value written next
    QTest::addColumn<bool>("refused");   // the unit refuses the second
    // What the second write's box says: "written", "refused" (the write
    // stops at it), "not written" (a text answer refuses the item) or
    // "unknown" (a "{YV:" unit refuses a command whole: its empty answer
    // says nothing of the item).
    QTest::addColumn<QString>("outcome");
    const QJsonObject none;
    for (const QString form : {"answer", "yv"}) {
        const QJsonObject text{{"reply_form", form}};
        const char *name = form == "yv" ? "{YV:" : "!{A|";
        QTest::addRow("Larkspur, \"%s\" form, the second taken", name)
            << "Larkspur L100" << text << "PWRSLP" << 1000 << 1200 << false << "written";
        QTest::addRow("Larkspur, \"%s\" form, the second refused", name)
            << "Larkspur L100" << text << "PWRSLP" << 1000 << 1200 << true
            << (form == "yv" ? "unknown" : "not written");
        QTest::addRow("Larkspur, \"%s\" form, a read answered late, then a write", name)
            << "Larkspur L100" << text << "SCNDUR" << -1 << 5000 << false << "written";
    }
    for (const QString write : {"whole", "code", "bare"}) {
        QTest::addRow("Heron, writes answered %s, the second refused", qPrintable(write))
            << "Heron H50" << QJsonObject{{"write_answer", write}} << "30C2A" << 1500 << 1700 << true << "refused";
        QTest::addRow("Heron, writes answered %s, the second taken", qPrintable(write))
            << "Heron H50" << QJsonObject{{"write_answer", write}} << "30C2A" << 1500 << 1700 << false
            << "written";
    }
    QTest::newRow("dongle, the second refused") << "Wireless" << none << "APOT" << 3 << 4 << true << "refused";
    QTest::newRow("dongle, the second taken") << "Wireless" << none << "APOT" << 3 << 4 << false << "written";
}

void TestDevicePageForms::lateAnswerSettlesItsOwnCommand()
{
    // The unit takes (or the read gets) a first exchange but answers only
    // after the page gave up on it: its box offers a read, the user says
    // No. The user then writes the item again. The unit's late answer comes
    // ahead of the second write's: it settles the first exchange, and the
    // second write's box, the tables and Save tell what the second answer
    // said. The unit's store holds the truth.
    QFETCH(QString, product);
    QFETCH(QJsonObject, options);
    QFETCH(QString, code);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, refused);
    QFETCH(QString, outcome);
    const bool heron = product == "Heron H50";
    const QString id = QString("late%1").arg(++m_count);
    Rig rig;
    QVERIFY(open(rig, id, product, options));
    const ConfigItemTree &tree = rig.page()->mainTree();
    _sDeviceConfigItemInfo *item = pagetest::itemOf(tree, code);
    QVERIFY(item && deviceValueKnown(*item));
    yvProductWidget_ProductScanDevice *page = rig.page();
    yvProductScanWidget_DeviceRightTable *pane = page->changesPane();
    const QString phase = product == "Wireless" ? "bin:*" : heron ? "stx:*" : "text:*";
    DialogAnswerer answerer;
    answerer.answerMessage("No");
    if (first >= 0) {
        ConfigItemValue v = item->newValue;
        v.number = uint32_t(first);
        change(rig, {{code, v}});
        QVERIFY(m_sim.fault(id, {{"kind", "late"}, {"phase", phase}}));
        pane->writeButton()->click();
        QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
        QVERIFY2(answerer.last().text.startsWith(kWriteTimeout), qPrintable(answerer.last().text));
        QVERIFY(!deviceValueKnown(*item));
        QCOMPARE(pagetest::storedNumber(pagetest::deviceStore(m_sim, id), code), first);
    } else {
        // Read again (power off and on): the first batch's answer comes
        // only after the read gave up on it.
        page->powerButton()->click();
        QVERIFY(pagetest::waitFor([&] { return !page->engine()->isOpen(); }));
        QVERIFY(m_sim.fault(id, {{"kind", "late"}, {"phase", "text:" + pagetest::allItems(tree).first()->cmd + "*"}}));
        page->powerButton()->click();
        QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1; }));
        QVERIFY(rig.waitIdle());
        if (QTimer *heartBeat = page->heartBeatTimer())
            heartBeat->stop();
        QVERIFY(!deviceValueKnown(*item));
    }

    // From here the engine's clock stands still: the first exchange stays
    // owed its answer however long the machine takes, and the second's
    // answer comes right behind it.
    pagetest::StandStill still(*m_slow);
    ConfigItemValue v = item->newValue;
    v.number = uint32_t(second);
    change(rig, {{code, v}});
    // The refusal is the write's own: the query that puts the owed answer
    // in order before it is answered.
    const QString writePhase = product == "Wireless" ? "bin:02:" + code : phase.left(phase.size() - 1) + code + "*";
    if (refused)
        QVERIFY(m_sim.fault(id, {{"kind", "nak"}, {"phase", writePhase}}));
    answerer.answerMessage("OK");
    const int boxes = answerer.count();
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == boxes + 1 && !pane->isBusy(); }));
    still.end();
    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    const int held = pagetest::storedNumber(store, code);
    QCOMPARE(held, refused ? first : second);
    const QString box = answerer.last().text;
    if (outcome == "written")
        QCOMPARE(box, heron ? kWrittenStx : kWritten);
    else if (outcome == "refused")
        QVERIFY2(box.startsWith(kRefused + "\n" + item->name + "\n\n"), qPrintable(box));
    else if (outcome == "not written")
        QVERIFY2(box.startsWith(kNotWritten + "\n" + item->name), qPrintable(box));
    else
        QVERIFY2(box.startsWith(kSentUnanswered + "\n" + item->name), qPrintable(box));
    QCOMPARE(bool(item->changed), refused);
    // The device value is what the unit holds: the first write's late
    // answer told it took that value, which a refused second left.
    const QString shown = outcome == "unknown" ? kNotRead : QString::number(held);
    QCOMPARE(deviceValueKnown(*item), outcome != "unknown");
    if (outcome != "unknown")
        QCOMPARE(item->deviceValue.number, uint32_t(held));
    QTRY_VERIFY(!pane->notDefaultTable()->refillTimer()->isActive() &&
                !pane->modifiedTable()->refillTimer()->isActive());
    QCOMPARE(tableRows(pane->notDefaultTable()).value(code).value(1), shown);
    if (refused)
        QCOMPARE(tableRows(pane->modifiedTable()).value(code), QStringList({QString::number(second), shown}));

    // Saved: the value the unit holds, or nothing for it.
    const QString saved = m_folder->home() + QString("/%1_config.json").arg(id);
    answerer.setAnswerAllMessages(true);
    answerer.answerFile(saved);
    page->editorPane()->saveButton()->click();
    QVERIFY(pagetest::waitFor([&] { return QFileInfo::exists(saved); }));
    const QJsonObject file = pagetest::savedValues(saved);
    QVERIFY2(!file.contains("error"), qPrintable(file.value("error").toString()));
    QCOMPARE(file.value(code).toInt(-1), outcome == "unknown" ? -1 : held);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageForms::lateAnswerLeavesTheEditorAsItIs_data()
{
    QTest::addColumn<QString>("subgroup"); // of the "Data Formatting" or "Scan Mode" group
    QTest::addColumn<QString>("code");     // the item whose write is answered late
    QTest::addColumn<QString>("sent");     // the value written, as its row shows it
    QTest::addColumn<QString>("before");   // what its row shows once RESET dropped the change
    QTest::addColumn<QString>("shown");    // the unit's value as the tables show it
    // The field the user types in ("picker": Terminator's character
    // picker is open instead), what they type before the answer and after.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("more");
    QTest::addColumn<bool>("standing"); // the engine's clock stands still from the time-out on
    for (const bool standing : {false, true}) {
        const char *clock = standing ? "a standing clock" : "the product's clock";
        QTest::addRow("Terminator Enable answered, typing in another field, %s", clock)
            << "Terminator" << "TRMENA" << "off" << "on" << "Disable" << "TRMTXT" << "AB\\0" << "D"
            << standing;
        QTest::addRow("Terminator Enable answered, a character picker open, %s", clock)
            << "Terminator" << "TRMENA" << "off" << "on" << "Disable" << "picker" << QString() << QString()
            << standing;
    }
    QTest::newRow("Custom Terminator answered, typing in its own field, the product's clock")
        << "Terminator" << "TRMTXT" << "XY" << "\\0D\\0A" << "XY" << "TRMTXT" << "AB\\0" << "D" << false;
    QTest::newRow("Same Code Delay Time answered in its pair, typing in another pair, the product's clock")
        << "Trigger Mode" << "SCNSCT" << "800" << "500" << "800" << "SCNDUR" << "5" << "000" << false;
}

void TestDevicePageForms::lateAnswerLeavesTheEditorAsItIs()
{
    // A Larkspur takes a value (Terminator Enable off, Custom Terminator
    // "XY", Same Code Delay Time 800) but answers only once the write has
    // timed out (No to the read it offers). RESET drops the change; the
    // row shows the default in place of the value not known. Then the user
    // types a text that is not yet a value ("AB\0", an escape half typed;
    // "5", below the least Scan Duration) or opens Terminator's character
    // picker, and the answer comes. The page shows what it told -- the
    // item's row (unless the user is typing in it), the tables -- and the
    // user goes on where they were: the same field with its text, its
    // cursor and the focus, the keys that complete it stored; the picker
    // still open and its choice taken.
    QFETCH(QString, subgroup);
    QFETCH(QString, code);
    QFETCH(QString, sent);
    QFETCH(QString, before);
    QFETCH(QString, shown);
    QFETCH(QString, user);
    QFETCH(QString, typed);
    QFETCH(QString, more);
    QFETCH(bool, standing);
    const QString id = QString("keep%1").arg(++m_count);
    std::unique_ptr<pagetest::AtFactor> productClock;
    Rig rig;
    QVERIFY(open(rig, id, "Larkspur L100", QJsonObject()));
    yvProductWidget_ProductScanDevice *page = rig.page();
    yvProductScanWidget_DeviceMidConfigs *editor = page->editorPane();
    yvProductScanWidget_DeviceRightTable *pane = page->changesPane();
    _sDeviceConfigItemInfo *item = pagetest::itemOf(page->mainTree(), code);
    QVERIFY(item && deviceValueKnown(*item));
    // The page opened on the slow clock; from here the product's own
    // clock and watch timers run, or the slow one, which stands still
    // while the answer is owed.
    if (!standing)
        productClock.reset(new pagetest::AtFactor(*m_slow, 1));
    editor->slot_itemClicked(subgroup == "Terminator" ? "Data Formatting" : "Scan Mode", subgroup);
    // What a row shows: a switch "on" or "off", or its field's text.
    const auto rowShows = [](yvControl_ItemConfiguration *row) {
        bool on = false;
        row->getSwitchStatus(on);
        return row->lineEdit() ? row->lineEdit()->text() : QString(on ? "on" : "off");
    };

    ConfigItemValue value = item->newValue;
    if (item->kind == RADIO)
        value.on = sent == "on";
    else if (item->kind == EDIT_NUM)
        value.number = sent.toUInt();
    else
        value.setText(sent.toLatin1());
    QVERIFY(!pagetest::sameValue(*item, value, item->deviceValue));
    change(rig, {{code, value}});
    std::unique_ptr<pagetest::StandStill> still;
    writeAnsweredLateThenReset(rig, id, item, standing, still);
    if (QTest::currentTestFailed())
        return;
    QPointer<yvControl_ItemConfiguration> row = pagetest::rowOf(editor, code);
    QVERIFY(row);
    QCOMPARE(rowShows(row), before);

    QApplication::setActiveWindow(rig.main.get());
    QPointer<yvControl_ItemConfiguration> userRow =
        pagetest::rowOf(editor, user == "picker" ? "TRMCHR" : user);
    QVERIFY(userRow);
    QPointer<QLineEdit> field = userRow->lineEdit();
    QPointer<yvChildrenWidget_seltchars> picker;
    if (field) {
        pagetest::typeInto(userRow, typed);
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->styleSheet(), pagetest::kInvalidStyle);
    } else {
        userRow->pickerButton()->click();
        picker = userRow->picker();
        QVERIFY(picker && picker->isVisible());
        // The picker's window takes the focus once it is active.
        QTRY_VERIFY(QApplication::activeWindow() == picker &&
                    picker->isAncestorOf(QApplication::focusWidget()));
    }
    const QPointer<QWidget> focus = QApplication::focusWidget();

    QCOMPARE(m_sim.release(id), 1);
    QVERIFY(pagetest::waitFor([&] { return deviceValueKnown(*item); }));
    still.reset();
    QVERIFY(pagetest::sameValue(*item, item->deviceValue, value));
    QVERIFY(!item->changed);
    QTRY_VERIFY(!pane->notDefaultTable()->refillTimer()->isActive() &&
                !pane->modifiedTable()->refillTimer()->isActive());
    // Shown: the unit's value in the tables and in the item's row (the
    // user's text where they are typing in it); nothing built again.
    QVERIFY(row && userRow);
    QCOMPARE(tableRows(pane->notDefaultTable()).value(code).value(1), shown);
    QVERIFY(!pagetest::modifiedCodes(page).contains(code));
    QCOMPARE(rowShows(row), row == userRow ? typed : sent);
    QCOMPARE(QApplication::focusWidget(), focus.data());

    _sDeviceConfigItemInfo *given = userRow->item();
    if (field) {
        // The text, the cursor and the focus are where they were; the
        // text was not stored, and the next keys complete it.
        QVERIFY(field && field->hasFocus());
        QCOMPARE(field->text(), typed);
        QCOMPARE(field->cursorPosition(), typed.size());
        QCOMPARE(field->styleSheet(), pagetest::kInvalidStyle);
        QVERIFY(!given->changed);
        pagetest::keys(field, more);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(given->changed);
        QTRY_COMPARE(pagetest::modifiedCodes(page), QStringList({given->cmd}));
        QCOMPARE(tableRows(pane->modifiedTable()).value(given->cmd).value(0), typed + more);
    } else {
        // The picker is open as it was and its choice is taken.
        QVERIFY(picker && picker->isVisible());
        while (picker->selectionList()->count() > 0) {
            picker->selectionList()->setCurrentRow(0);
            picker->deleteButton()->click();
        }
        for (const int c : {'A', 'B'}) {
            QListWidget *list = picker->elementList();
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(seltchars::kCodeRole).toInt() == c)
                    picker->slot_onLeftItemClicked(list->item(i));
        }
        picker->saveButton()->click();
        QTRY_VERIFY(picker.isNull());
        QCOMPARE(given->newValue.charCode, uint16_t(0x4142));
        QVERIFY(given->changed);
        QTRY_COMPARE(pagetest::modifiedCodes(page), QStringList({given->cmd}));
    }
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageForms::undoAfterALateAnswerIsAnEdit_data()
{
    QTest::addColumn<bool>("standing"); // the engine's clock stands still from the time-out to the answer
    QTest::newRow("the product's clock") << false;
    QTest::newRow("a standing clock") << true;
}

void TestDevicePageForms::undoAfterALateAnswerIsAnEdit()
{
    // A Larkspur holds the Suffix Text "OLD". The user types "NEW" and
    // writes; the unit takes it but answers only once the write has timed
    // out (No to the read it offers). RESET shows the default (empty) in
    // place of the value not known; the user types "Z", the answer comes
    // (the unit holds "NEW") and the user takes "Z" back with Ctrl+Z. The
    // empty text is then a value other than the unit's: the field, the
    // MODIFIED table, WRITE and Save all go by it, and the unit ends up
    // holding it.
    QFETCH(bool, standing);
    const QString id = QString("undo%1").arg(++m_count);
    const QString code = "SUFTXT";
    Rig rig;
    QVERIFY(open(rig, id, "Larkspur L100", QJsonObject{{"values", QJsonObject{{code, "OLD"}}}}));
    std::unique_ptr<pagetest::AtFactor> productClock;
    if (!standing)
        productClock.reset(new pagetest::AtFactor(*m_slow, 1));
    yvProductWidget_ProductScanDevice *page = rig.page();
    yvProductScanWidget_DeviceMidConfigs *editor = page->editorPane();
    yvProductScanWidget_DeviceRightTable *pane = page->changesPane();
    _sDeviceConfigItemInfo *item = pagetest::itemOf(page->mainTree(), code);
    QVERIFY(item && deviceValueKnown(*item));
    QCOMPARE(item->deviceValue.textBytes(), QByteArray("OLD"));
    editor->slot_itemClicked("Data Formatting", "Prefix and Suffix");
    QApplication::setActiveWindow(rig.main.get());
    QPointer<yvControl_ItemConfiguration> row = pagetest::rowOf(editor, code);
    QVERIFY(row);
    QPointer<QLineEdit> field = row->lineEdit();
    QCOMPARE(field->text(), QString("OLD"));
    pagetest::typeInto(row, "NEW");
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(item->changed);
    std::unique_ptr<pagetest::StandStill> still;
    writeAnsweredLateThenReset(rig, id, item, standing, still);
    if (QTest::currentTestFailed())
        return;
    // The editor was built again once the write ended.
    row = pagetest::rowOf(editor, code);
    QVERIFY(row);
    field = row->lineEdit();
    QCOMPARE(field->text(), QString());

    // "Z" typed and stored after the typing pause, before the answer.
    pagetest::typeInto(row, "Z");
    QTRY_VERIFY(!row->isStorePending());
    QVERIFY(item->changed);
    QCOMPARE(m_sim.release(id), 1);
    QVERIFY(pagetest::waitFor([&] { return deviceValueKnown(*item); }));
    still.reset();
    QCOMPARE(item->deviceValue.textBytes(), QByteArray("NEW"));
    QVERIFY(row && field);
    QCOMPARE(field->text(), QString("Z"));

    // Ctrl+Z: the field is empty again, and that is a change of the unit's
    // "NEW".
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), QString());
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(item->changed);
    QCOMPARE(item->newValue.textBytes(), QByteArray());
    QCOMPARE(field->styleSheet(), QString::fromLatin1(controlstyle::kLineEditChanged));
    QTRY_VERIFY(!pane->modifiedTable()->refillTimer()->isActive());
    QCOMPARE(pagetest::modifiedCodes(page), QStringList({code}));
    QCOMPARE(tableRows(pane->modifiedTable()).value(code).value(0), QString());

    QCOMPARE(clickWrite(rig, "OK"), kWritten);
    const QJsonObject held = pagetest::deviceStore(m_sim, id).value(code).toObject();
    QCOMPARE(held.value("value").toString(), QString());
    QVERIFY(deviceValueKnown(*item) && !item->changed);
    QCOMPARE(item->deviceValue.textBytes(), QByteArray());
    row = pagetest::rowOf(editor, code);
    QVERIFY(row);
    QCOMPARE(row->lineEdit()->text(), QString());
    QCOMPARE(row->lineEdit()->styleSheet(), QString::fromLatin1(controlstyle::kLineEditBase));
    QTRY_VERIFY(!pane->modifiedTable()->refillTimer()->isActive());
    QVERIFY(pagetest::modifiedCodes(page).isEmpty());

    const QJsonObject file = save(rig, id);
    QVERIFY2(!file.contains("error"), qPrintable(file.value("error").toString()));
    QVERIFY(file.contains(code));
    QCOMPARE(file.value(code).toString("unread"), QString());
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageForms::answerAfterTheEngineWaitGoesOn_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QJsonObject>("options");
    QTest::newRow("Heron, writes answered bare") << "Heron H50" << QJsonObject{{"write_answer", "bare"}};
    QTest::newRow("Larkspur, \"{YV:\" form") << "Larkspur L100" << QJsonObject{{"reply_form", "yv"}};
    QTest::newRow("dongle") << "Wireless" << QJsonObject();
}

void TestDevicePageForms::answerAfterTheEngineWaitGoesOn()
{
    // The unit answers the first of two commands after the engine's wait
    // for it ran out, while the page still waits (its watchdog here
    // outlasts the test): the answer is that command's, and the write goes
    // on to its end as if it had come in time.
    QFETCH(QString, product);
    QFETCH(QJsonObject, options);
    const QString id = QString("slow%1").arg(++m_count);
    Rig rig;
    QVERIFY(open(rig, id, product, options));
    const ConfigItemTree &tree = rig.page()->mainTree();
    QMap<QString, ConfigItemValue> values;
    for (const QString &code : changedCodes(product).mid(0, 2))
        values.insert(code, pagetest::otherValue(*pagetest::itemOf(tree, code), 2));
    change(rig, values);
    pagetest::ScopedIntervals intervals(pagetiming::kReadCloseMs * kSlow, 600000);
    const QString phase = product == "Wireless" ? "bin:*" : product == "Heron H50" ? "stx:*" : "text:*";
    QVERIFY(m_sim.fault(id, {{"kind", "hold"}, {"phase", phase}}));
    QSignalSpy results(rig.engine(), &yvSVC_protocolParser::signal_noityReadORWirteResult);
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    pane->writeButton()->click();
    // The engine gave up on the first command; the page waits.
    QVERIFY(pagetest::waitFor([&] { return results.count() == 1; }));
    QVERIFY(pane->isBusy());
    QCOMPARE(answerer.count(), 0);
    QCOMPARE(m_sim.release(id), 1);
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text, product == "Heron H50" ? kWrittenStx : kWritten);
    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const _sDeviceConfigItemInfo *item = pagetest::itemOf(tree, it.key());
        QVERIFY(deviceValueKnown(*item) && !item->changed);
        const QString held = pagetest::blockDifference(*item, item->deviceValue, store.value(it.key()).toObject());
        QVERIFY2(held.isEmpty(), qPrintable(it.key() + ": " + held));
    }
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageForms::queryAcknowledgedWithoutValue_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("code");  // the item acknowledged without a value
    QTest::addColumn<int>("held");      // what the unit holds for it
    QTest::addColumn<QString>("form");  // the simulator's "no_value" form
    QTest::addColumn<QString>("other"); // an item read as usual
    // Sleep Delay: range 10 to 3600.
    QTest::newRow("Heron, bare acknowledgement") << "Heron H50"
                                                 << "40B2A" << 900 << "bare"
                                                 << "30B2A";
    QTest::newRow("Heron, its code alone acknowledged") << "Heron H50"
                                                        << "40B2A" << 900 << "code"
                                                        << "30B2A";
    // Power Off Time: range 1 to 240.
    QTest::newRow("dongle, its code alone acknowledged") << "Wireless"
                                                         << "APOT" << 120 << "code"
                                                         << "RFCH";
}

void TestDevicePageForms::queryAcknowledgedWithoutValue()
{
    // The unit acknowledges its query of one item without a value. The
    // read names it as not read; both tables say "Not read", Save leaves it
    // out, and the unit still holds its value.
    QFETCH(QString, product);
    QFETCH(QString, code);
    QFETCH(int, held);
    QFETCH(QString, form);
    QFETCH(QString, other);
    const QString id = QString("novalue%1").arg(++m_count);
    Rig rig;
    DialogAnswerer answerer;
    answerer.answerMessage("No");
    QVERIFY(open(rig, id, product,
                 {{"values", QJsonObject{{code, held}}}, {"no_value", QJsonObject{{code, form}}}}));
    _sDeviceConfigItemInfo *item = pagetest::itemOf(rig.page()->mainTree(), code);
    QVERIFY(item);
    // (The read's box comes once its window has closed.)
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1; }));
    QVERIFY2(answerer.last().text.split('\n').contains(item->name), qPrintable(answerer.last().text));
    QVERIFY2(!deviceValueKnown(*item), qPrintable(QString::number(item->deviceValue.number)));
    QCOMPARE(pagetest::unknownItems(rig.page()->mainTree()), QStringList{code});
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    QTRY_COMPARE(tableRows(pane->notDefaultTable()).value(code), QStringList({kNotRead, kNotRead}));

    const QString saved = m_folder->home() + QString("/%1_config.json").arg(id);
    answerer.setAnswerAllMessages(true);
    answerer.answerFile(saved);
    rig.page()->editorPane()->saveButton()->click();
    QVERIFY(pagetest::waitFor([&] { return QFileInfo::exists(saved); }));
    const QJsonObject file = pagetest::savedValues(saved);
    QVERIFY2(!file.contains("error"), qPrintable(file.value("error").toString()));
    QVERIFY2(!file.contains(code), qPrintable(QString::number(file.value(code).toInt())));
    QVERIFY(file.contains(other));
    QCOMPARE(pagetest::storedNumber(pagetest::deviceStore(m_sim, id), code), held);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageForms::specialSetWithoutClearAnswer_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<QString>("phase");      // of the special set, which the unit never answers
    QTest::addColumn<bool>("readAgain");     // the user takes the read the box offers
    QTest::newRow("Heron, RBB commands repeated") << "Heron H50" << QJsonObject() << "stx:RBBBBBA" << false;
    QTest::newRow("Heron, RBB commands bare, read again")
        << "Heron H50" << QJsonObject{{"rbb_answer", "bare"}} << "stx:RBBBBBA" << true;
    QTest::newRow("Larkspur, \"!{A|\" form") << "Larkspur L100" << QJsonObject{{"reply_form", "answer"}}
                                              << "text:MNUFDL" << false;
    QTest::newRow("Larkspur, \"{YV:\" form, read again")
        << "Larkspur L100" << QJsonObject{{"reply_form", "yv"}} << "text:MNUFDL" << true;
    QTest::newRow("dongle") << "Wireless" << QJsonObject() << "bin:02:FTDF" << false;
}

void TestDevicePageForms::specialSetWithoutClearAnswer()
{
    // The unit restores its factory configuration but its answer never
    // comes. The box says it is not known whether the unit restored, and
    // offers a read; the page holds no value of the unit as its own: every
    // item is "Not read" and Save saves nothing. Taken, the read shows what
    // the unit holds.
    QFETCH(QString, product);
    QFETCH(QJsonObject, options);
    QFETCH(QString, phase);
    QFETCH(bool, readAgain);
    const QString id = QString("unclear%1").arg(++m_count);
    const pagetest::ProductTrees trees =
        pagetest::productTrees(product == "Heron H50" ? "heron" : product == "Wireless" ? "wireless" : "larkspur");
    QJsonObject seeded = options;
    seeded.insert("values", pagetest::otherDeviceValues(trees.main->groups, 1));
    Rig rig;
    QVERIFY(open(rig, id, product, seeded));
    const ConfigItemTree &tree = rig.page()->mainTree();
    QCOMPARE(pagetest::unknownItems(tree), QStringList());
    QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", phase}}));

    DialogAnswerer answerer;
    answerer.answerMessage("Yes");
    answerer.answerMessage(readAgain ? "Yes" : "No");
    rig.page()->changesPane()->restoreFactoryButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 2; }));
    QCOMPARE(answerer.last().title, kRestoreTitle);
    QCOMPARE(answerer.last().text,
             "It is not known whether the device restored its factory configuration: no clear answer came. What it "
             "holds is not known until it is read again.\n\n" + kReadAgain);
    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    if (readAgain) {
        QVERIFY(pagetest::waitFor([&] { return rig.restores->count() == 1; }));
        QVERIFY(rig.waitIdle());
        QCOMPARE(pagetest::unknownItems(tree), QStringList());
        const QStringList diff = pagetest::differencesFromStore(tree, store, false);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
        rig.main.reset();
        QVERIFY(m_sim.remove(id));
        return;
    }
    QVERIFY(rig.waitIdle());
    QCOMPARE(rig.restores->count(), 0);
    QStringList read;
    for (const _sDeviceConfigItemInfo *item : pagetest::allItems(tree))
        if (item->read && item->kind <= SELT && !item->cmd.isEmpty())
            read << item->cmd;
    QCOMPARE(pagetest::unknownItems(tree), read);
    const QString code = changedCodes(product).first();
    QTRY_COMPARE(tableRows(rig.page()->changesPane()->notDefaultTable()).value(code),
                 QStringList({kNotRead, kNotRead}));
    // Saved: none of the values the page held before.
    const QString saved = m_folder->home() + QString("/%1_config.json").arg(id);
    answerer.setAnswerAllMessages(true);
    answerer.answerFile(saved);
    rig.page()->editorPane()->saveButton()->click();
    if (QFileInfo::exists(saved)) {
        const QJsonObject file = pagetest::savedValues(saved);
        QVERIFY2(!file.contains("error"), qPrintable(file.value("error").toString()));
        for (const QString &c : read)
            QVERIFY2(!file.contains(c), qPrintable(c));
    } else {
        QCOMPARE(answerer.last().text, QString("The device has reported none of its values, so no file was saved. "
                                               "Read the device configuration first."));
    }
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

QString TestDevicePageForms::writeValue(Rig &rig, const QString &code, uint32_t value, const QString &answer)
{
    _sDeviceConfigItemInfo *item = pagetest::itemOf(rig.page()->mainTree(), code);
    if (!item)
        return QString();
    ConfigItemValue v = item->newValue;
    v.number = value;
    change(rig, {{code, v}});
    return clickWrite(rig, answer);
}

void TestDevicePageForms::writeAnsweredLateThenReset(Rig &rig, const QString &id, _sDeviceConfigItemInfo *item,
                                                     bool standing, std::unique_ptr<pagetest::StandStill> &still)
{
    const ConfigItemValue value = item->newValue;
    QVERIFY(item->changed);
    QVERIFY(m_sim.fault(id, {{"kind", "hold"}, {"phase", "text:" + item->cmd + "*"}}));
    const QString box = clickWrite(rig, "No");
    QVERIFY2(box.startsWith(kWriteTimeout), qPrintable(box));
    const QString held =
        pagetest::blockDifference(*item, value, pagetest::deviceStore(m_sim, id).value(item->cmd).toObject());
    QVERIFY2(held.isEmpty(), qPrintable(held));
    QVERIFY(!deviceValueKnown(*item));
    if (standing)
        still.reset(new pagetest::StandStill(*m_slow));
    rig.page()->editorPane()->resetButton()->click();
    QVERIFY(!item->changed);
}

QString TestDevicePageForms::clickWrite(Rig &rig, const QString &answer)
{
    DialogAnswerer answerer;
    answerer.answerMessage(answer);
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    pane->writeButton()->click();
    if (!pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }))
        return QString();
    return answerer.last().text;
}

QJsonObject TestDevicePageForms::save(Rig &rig, const QString &id)
{
    const QString saved = m_folder->home() + QString("/%1_%2_config.json").arg(id).arg(++m_count);
    DialogAnswerer answerer;
    answerer.setAnswerAllMessages(true);
    answerer.answerFile(saved);
    rig.page()->editorPane()->saveButton()->click();
    if (!pagetest::waitFor([&] { return QFileInfo::exists(saved); }))
        return QJsonObject{{"error", "nothing saved to " + saved}};
    return pagetest::savedValues(saved);
}

void TestDevicePageForms::holdsWhatTheUnitHolds(Rig &rig, const QString &id, const QString &code, bool remote)
{
    const ConfigItemTree &tree = remote ? rig.page()->remoteTree() : rig.page()->mainTree();
    const _sDeviceConfigItemInfo *item = pagetest::itemOf(tree, code);
    QVERIFY(item);
    const int held = pagetest::storedNumber(pagetest::deviceStore(m_sim, id, remote), code);
    QVERIFY2(deviceValueKnown(*item), qPrintable(code + " is not known"));
    QCOMPARE(int(item->deviceValue.number), held);
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    QTRY_VERIFY(!pane->notDefaultTable()->refillTimer()->isActive() &&
                !pane->modifiedTable()->refillTimer()->isActive());
    const QStringList row = tableRows(pane->notDefaultTable()).value(code);
    if (!row.isEmpty())
        QCOMPARE(row.value(1), QString::number(held));
    if (remote)
        return;
    const QJsonObject file = save(rig, id);
    QVERIFY2(!file.contains("error"), qPrintable(file.value("error").toString()));
    QCOMPARE(file.value(code).toInt(-1), held);
}

void TestDevicePageForms::heartBeatAnsweredLate_data()
{
    QTest::addColumn<bool>("remote");     // a dongle with a Heron behind it, else a Heron on a serial port
    QTest::addColumn<QString>("form");    // how the unit answers its battery query
    QTest::addColumn<int>("delayMs");     // how late; -1: only ahead of the next command's answer
    QTest::addColumn<QString>("action");  // "write", "write refused" or "restore"
    QTest::addColumn<int>("factor");      // the engine's clock: 1 the product's, more a slower one
    const QStringList forms{"refused with its code", "refused bare", "acknowledged with its code alone",
                            "acknowledged bare"};
    // The unit: it answers 380 ms after the query, and the user
    // clicks while the heart-beat waits.
    for (const QString &form : forms)
        for (const QString action : {"write", "write refused", "restore"})
            QTest::addRow("380 ms, %s, %s, the product's clock", qPrintable(form), qPrintable(action))
                << false << form << 380 << action << 1;
    // Later than the heart-beat waits: the answer comes just ahead of the
    // next command's, at any clock.
    for (const QString &form : forms)
        QTest::addRow("ahead of the next answer, %s, write, a slow clock", qPrintable(form))
            << false << form << -1 << "write" << kSlow;
    QTest::newRow("ahead of the next answer, refused bare, restore, the product's clock")
        << false << "refused bare" << -1 << "restore" << 1;
    // Through a dongle the remote's answer comes 1.5 s after the query.
    for (const QString form : {"refused with its code", "refused bare", "acknowledged bare"})
        QTest::addRow("a dongle's remote, 1.5 s, %s, restore, the product's clock", qPrintable(form))
            << true << form << 1500 << "restore" << 1;
    QTest::newRow("a dongle's remote, 1.5 s, refused bare, write, the product's clock")
        << true << "refused bare" << 1500 << "write" << 1;
}

void TestDevicePageForms::heartBeatAnsweredLate()
{
    // The heart-beat's battery query is answered slowly, in one of the
    // forms a unit may use; the user acts while it is on the line. Its
    // answer is the query's, never the write's or the restore's: each box
    // tells what the unit did with the user's command, and the page holds
    // what the unit holds.
    QFETCH(bool, remote);
    QFETCH(QString, form);
    QFETCH(int, delayMs);
    QFETCH(QString, action);
    QFETCH(int, factor);
    pagetest::AtFactor clock(*m_slow, factor);
    const QString id = QString("beat%1").arg(++m_count);
    QJsonObject forms;
    if (form.endsWith("bare"))
        forms.insert(form.startsWith("refused") ? "query_refusal" : "no_value",
                     form.startsWith("refused") ? QJsonValue("bare") : QJsonValue(QJsonObject{{"7522A", "bare"}}));
    else if (form.startsWith("acknowledged"))
        forms.insert("no_value", QJsonObject{{"7522A", "code"}});
    Rig rig;
    // Sleep Delay (10 to 3600 s); a remote behind a dongle keeps Same Code
    // Interval (0 to 10000 ms), the dongle its power settings.
    const QString code = remote ? "30C2A" : "40B2A";
    const QJsonObject values{{code, 1000}};
    if (remote) {
        QJsonObject remoteOptions = forms;
        remoteOptions.insert("values", values);
        const QString path = m_sim.addHid(id, "dongle", "dev", {{"vid", 0x1A2B}, {"remote", "stx"},
                                                                 {"remote_options", remoteOptions}});
        QVERIFY(!path.isEmpty());
        rig.open(pagetest::dongleRequest(path, "Heron H60", kPortHidDev));
        QVERIFY(rig.waitIdle());
        QVERIFY(quiet(rig));
    } else {
        QJsonObject options = forms;
        options.insert("values", values);
        QVERIFY(open(rig, id, "Heron H50", options));
    }
    const ConfigItemTree &tree = remote ? rig.page()->remoteTree() : rig.page()->mainTree();
    QVERIFY(pagetest::itemOf(tree, code));
    QCOMPARE(pagetest::unknownItems(tree), QStringList());
    const QString battery = QString(remote ? "remote:" : "") + "stx:7522A?";
    QJsonObject fault{{"kind", form.startsWith("refused") ? "nak" : "delay"}, {"phase", battery}};
    if (delayMs >= 0)
        fault.insert("delay_ms", delayMs);
    else
        fault.insert("late", true);
    QVERIFY(m_sim.fault(id, fault));
    const bool refused = action == "write refused";
    if (refused)
        QVERIFY(m_sim.fault(id, {{"kind", "nak"}, {"phase", QString(remote ? "remote:" : "") + "stx:" + code + "*"}}));

    // The heart-beat, and the user's click right after its query went out.
    m_sim.clearLog(id);
    rig.page()->slot_heartActiveTimeout();
    QVERIFY(pagetest::waitFor([&] { return m_sim.phases(id).contains(battery); }, 60000));
    DialogAnswerer answerer;
    answerer.answerMessage(action == "restore" ? "Yes" : "OK");
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    if (action == "restore") {
        answerer.answerMessage("OK");
        pane->restoreFactoryButton()->click();
        QVERIFY(pagetest::waitFor([&] { return answerer.count() == 2 && !pane->isBusy(); }));
        QCOMPARE(answerer.last().text, kRestoredStx);
        QVERIFY(pagetest::waitFor([&] { return rig.restores->count() == 1; }));
        QVERIFY(rig.waitIdle());
        QVERIFY(quiet(rig));
        QCOMPARE(pagetest::unknownItems(tree), QStringList());
        const QStringList diff = pagetest::differencesFromStore(tree, pagetest::deviceStore(m_sim, id, remote), false);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
    } else {
        _sDeviceConfigItemInfo *item = pagetest::itemOf(tree, code);
        ConfigItemValue v = item->newValue;
        v.number = 1700;
        pagetest::setNewValue(item, v);
        emit rig.page()->editorPane()->signal_updateValue(true, QString());
        pane->writeButton()->click();
        QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
        const QString box = answerer.last().text;
        QCOMPARE(pagetest::storedNumber(pagetest::deviceStore(m_sim, id, remote), code),
                 refused ? 1000 : 1700);
        if (refused)
            QVERIFY2(box.startsWith(kRefused + "\n" + item->name + "\n\n"), qPrintable(box));
        else
            QCOMPARE(box, kWrittenStx);
        QCOMPARE(bool(item->changed), refused);
        holdsWhatTheUnitHolds(rig, id, code, remote);
    }
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageForms::unitThatNeverAnswersItsBatteryQuery_data()
{
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<int>("factor");
    const QJsonObject bare{{"rbb_answer", "bare"}, {"write_answer", "bare"}, {"query_refusal", "bare"},
                           {"programming", "second"}};
    QTest::newRow("everything bare, the product's clock") << bare << 1;
    QTest::newRow("everything bare, a slow clock") << bare << kSlow;
    QTest::newRow("writes answered with the code, the product's clock") << QJsonObject{{"write_answer", "code"}} << 1;
}

void TestDevicePageForms::writeWhoseCommandWasPostedOutOfTheWriteMode()
{
    // The write's command waits behind the heart-beat's query, and before
    // it goes out another requester posts the engine's idle mode: the
    // command stays queued with no end known. The write's watch does not
    // wait for it for ever: the write ends, and the page does not report
    // the value written unless the unit holds it.
    const QString id = QString("moved%1").arg(++m_count);
    Rig rig;
    const QString code = "40B2A";
    QVERIFY(open(rig, id, "Heron H50", {{"values", QJsonObject{{code, 1000}}}}));
    QVERIFY(m_sim.fault(id, {{"kind", "delay"}, {"phase", "stx:7522A?"}, {"late", true}}));
    m_sim.clearLog(id);
    rig.page()->slot_heartActiveTimeout();
    QVERIFY(pagetest::waitFor([&] { return m_sim.phases(id).contains("stx:7522A?"); }));
    DialogAnswerer answerer;
    answerer.answerMessage("No");
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    _sDeviceConfigItemInfo *item = pagetest::itemOf(rig.page()->mainTree(), code);
    ConfigItemValue v = item->newValue;
    v.number = 1700;
    pagetest::setNewValue(item, v);
    emit rig.page()->editorPane()->signal_updateValue(true, QString());
    pane->writeButton()->click();
    RunModeRequest idle;
    rig.engine()->setRunMode(eRunMode_Terminal, &idle);
    QVERIFY(pagetest::waitFor([&] { return answerer.count() >= 1 && !pane->isBusy(); }));
    // (A machine that stalls for the whole heart-beat's wait lets the
    // command go out before the posting: then it is written and said so.)
    const int held = pagetest::storedNumber(pagetest::deviceStore(m_sim, id), code);
    if (answerer.last().text.contains(kWrittenStx))
        QCOMPARE(held, 1700);
    QVERIFY(!deviceValueKnown(*item) || int(item->deviceValue.number) == held);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageForms::unitThatNeverAnswersItsBatteryQuery()
{
    // A Heron that never answers "7522A?", each heart-beat's query owed for
    // good: it is read again, written (taken and refused) and restored, and
    // every answer is its own command's. Before each command whose answer
    // may name nothing, a query whose answer names it goes out. The unit
    // answers that query and every command: the header says "ONLINE" at
    // every look, heart-beat after heart-beat.
    QFETCH(QJsonObject, options);
    QFETCH(int, factor);
    pagetest::AtFactor clock(*m_slow, factor);
    const QString id = QString("mute%1").arg(++m_count);
    QJsonObject seeded = options;
    seeded.insert("values", QJsonObject{{"40B2A", 1000}, {"30C2A", 1500}});
    Rig rig;
    QVERIFY(open(rig, id, "Heron H50", seeded));
    QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "stx:7522A?"}, {"times", 0}}));
    const QLabel *header = rig.page()->statusLabel();
    QCOMPARE(header->text(), QString("ONLINE"));
    auto beat = [&] {
        const int before = m_sim.phases(id).count("stx:7522A?");
        return pagetest::heartBeat(rig) &&
               pagetest::waitFor([&] { return m_sim.phases(id).count("stx:7522A?") > before; });
    };
    QVERIFY(beat());
    QCOMPARE(header->text(), QString("ONLINE"));
    QCOMPARE(writeValue(rig, "40B2A", 1700, "OK"), kWrittenStx);
    holdsWhatTheUnitHolds(rig, id, "40B2A");
    for (int i = 0; i < 2; ++i) {
        QVERIFY(beat());
        QCOMPARE(header->text(), QString("ONLINE"));
    }
    QVERIFY(m_sim.fault(id, {{"kind", "nak"}, {"phase", "stx:30C2A*"}}));
    const QString refused = writeValue(rig, "30C2A", 1700, "OK");
    QVERIFY2(refused.startsWith(kRefused + "\n"), qPrintable(refused));
    holdsWhatTheUnitHolds(rig, id, "30C2A");
    QVERIFY(beat());
    QCOMPARE(header->text(), QString("ONLINE"));
    QCOMPARE(writeValue(rig, "30C2A", 1900, "OK"), kWrittenStx);
    holdsWhatTheUnitHolds(rig, id, "30C2A");
    QVERIFY(m_sim.phases(id).contains("stx:RBBBB26"));
    QCOMPARE(header->text(), QString("ONLINE"));

    // Restored with a heart-beat owed, and read again.
    QVERIFY(beat());
    QCOMPARE(header->text(), QString("ONLINE"));
    DialogAnswerer answerer;
    answerer.answerMessage("Yes");
    answerer.answerMessage("OK");
    rig.page()->changesPane()->restoreFactoryButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 2 && rig.restores->count() == 1; }));
    QCOMPARE(answerer.last().text, kRestoredStx);
    QVERIFY(rig.waitIdle());
    QVERIFY(quiet(rig));
    const ConfigItemTree &tree = rig.page()->mainTree();
    QCOMPARE(pagetest::unknownItems(tree), QStringList());
    const QStringList diff = pagetest::differencesFromStore(tree, pagetest::deviceStore(m_sim, id), false);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageForms::stepQueryAnsweredWithoutItsName_data()
{
    QTest::addColumn<QString>("info");    // how the unit answers RBBBB26: "silent", "ACK" or "NAK" bare
    QTest::addColumn<QString>("battery"); // its battery query: "bare" or "code" late, or "never"
    QTest::addColumn<int>("factor");      // the engine's clock: 1 the product's, more a slower one
    // The battery query's answer comes just ahead of the next request's.
    QTest::newRow("RBBBB26 silent, the battery query acknowledged bare late, the product's clock")
        << "silent" << "bare" << 1;
    QTest::newRow("RBBBB26 silent, the battery query's code alone late, a slow clock") << "silent" << "code" << kSlow;
    QTest::newRow("RBBBB26 acknowledged bare, the battery query never answered, the product's clock")
        << "ACK" << "never" << 1;
    QTest::newRow("RBBBB26 refused bare, the battery query never answered, a slow clock") << "NAK" << "never" << kSlow;
}

void TestDevicePageForms::stepQueryAnsweredWithoutItsName()
{
    // A Heron whose RBBBB26 answer names nothing, and whose heart-beat's
    // battery query is answered late or never: at each write, answered
    // bare, a query of the heart-beat is owed, and the default step query
    // cannot put its answer in order. Once it went so, a query the unit
    // answered with its code goes in its place (at the first write right
    // after it): each write after a heart-beat is taken and said so, and
    // RBBBB26 is asked no more.
    QFETCH(QString, info);
    QFETCH(QString, battery);
    QFETCH(int, factor);
    pagetest::AtFactor clock(*m_slow, factor);
    const QString id = QString("unnamed%1").arg(++m_count);
    // Writes answered bare: only their place in order tells whose.
    QJsonObject options{{"values", QJsonObject{{"40B2A", 1000}}}, {"write_answer", "bare"}};
    if (battery != "never")
        options.insert("no_value", QJsonObject{{"7522A", battery}});
    Rig rig;
    QVERIFY(open(rig, id, "Heron H50", options));
    if (info == "silent")
        QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "stx:RBBBB26"}, {"times", 0}}));
    else
        QVERIFY(m_sim.fault(id, {{"kind", "reply"},
                                 {"phase", "stx:RBBBB26"},
                                 {"data", info == "ACK" ? "020603" : "021503"},
                                 {"times", 0}}));
    if (battery == "never")
        QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "stx:7522A?"}, {"times", 0}}));
    else
        QVERIFY(m_sim.fault(id, {{"kind", "late"}, {"phase", "stx:7522A?"}, {"times", 0}}));
    m_sim.clearLog(id);
    for (const uint32_t value : {1700u, 1900u}) {
        const int before = m_sim.phases(id).count("stx:7522A?");
        QVERIFY(pagetest::heartBeat(rig));
        QVERIFY(pagetest::waitFor([&] { return m_sim.phases(id).count("stx:7522A?") > before; }));
        const QString box = writeValue(rig, "40B2A", value, "No");
        QVERIFY2(box == kWrittenStx, qPrintable(QString("%1: %2").arg(value).arg(box)));
        QCOMPARE(pagetest::storedNumber(pagetest::deviceStore(m_sim, id), "40B2A"), int(value));
        holdsWhatTheUnitHolds(rig, id, "40B2A");
    }
    // The unit heard RBBBB26 once; right before each write, a query of an
    // item it answered with its code.
    const QStringList phases = m_sim.phases(id);
    QVERIFY2(phases.count("stx:RBBBB26") == 1, qPrintable(phases.join(' ')));
    for (const QString write : {"stx:40B2A1700", "stx:40B2A1900"}) {
        const int at = phases.indexOf(write);
        QVERIFY2(at > 0 && phases.lastIndexOf(write) == at, qPrintable(phases.join(' ')));
        const QString before = phases[at - 1];
        QVERIFY2(before.endsWith('?') && before != "stx:7522A?", qPrintable(phases.join(' ')));
    }
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageForms::lateAnswerKeptAsLongAsItTakes_data()
{
    QTest::addColumn<QString>("form");   // the text form
    QTest::addColumn<int>("writes");     // writes given up before the answers come
    QTest::addColumn<uint32_t>("afterMs"); // the engine's clock moves on this much before the next write
    QTest::addColumn<bool>("refused");   // the unit refuses the next write
    for (const QString form : {"answer", "yv"}) {
        const char *name = form == "yv" ? "{YV:" : "!{A|";
        QTest::addRow("\"%s\" form, answered 40 s later, the next taken", name) << form << 1 << 40000u << false;
        QTest::addRow("\"%s\" form, answered 40 s later, the next refused", name) << form << 1 << 40000u << true;
        QTest::addRow("\"%s\" form, seventeen held", name) << form << 17 << 0u << false;
    }
}

void TestDevicePageForms::lateAnswerKeptAsLongAsItTakes()
{
    // A Larkspur (no heart-beat collects its answers sooner) takes writes
    // of Sleep Delay but keeps their answers; the page gives up on each.
    // However long the answers take, and however many there are, each is
    // its own write's: the page holds what the unit holds, never the value
    // of the write before.
    QFETCH(QString, form);
    QFETCH(int, writes);
    QFETCH(uint32_t, afterMs);
    QFETCH(bool, refused);
    // Many writes given up run at the product's times, so that the test
    // does not wait four times as long for each.
    pagetest::AtFactor clock(*m_slow, writes > 1 ? 1 : kSlow);
    const QString id = QString("owed%1").arg(++m_count);
    const QString code = "PWRSLP";
    Rig rig;
    QVERIFY(open(rig, id, "Larkspur L100", {{"reply_form", form}, {"values", QJsonObject{{code, 900}}}}));
    // One write's answer comes with the unit's next request; many are held
    // until they are let go, and the answers after them wait behind them,
    // as a unit answers in order.
    if (writes == 1)
        QVERIFY(m_sim.fault(id, {{"kind", "late"}, {"phase", "text:" + code + "*"}}));
    else
        QVERIFY(m_sim.fault(id, {{"kind", "hold"}, {"behind", true}, {"phase", "text:" + code + "*"},
                                 {"times", writes}}));
    for (int i = 0; i < writes; ++i) {
        const QString box = writeValue(rig, code, uint32_t(1000 + i));
        QVERIFY2(box.startsWith(kWriteTimeout), qPrintable(box));
        QVERIFY(!deviceValueKnown(*pagetest::itemOf(rig.page()->mainTree(), code)));
    }
    const int last = 1000 + writes - 1;
    QCOMPARE(pagetest::storedNumber(pagetest::deviceStore(m_sim, id), code), last);
    if (writes > 1) {
        // Let go at once: each answer settles its own write.
        QCOMPARE(m_sim.release(id), writes + 1); // the writes and the query that put them in order
        QTRY_VERIFY(deviceValueKnown(*pagetest::itemOf(rig.page()->mainTree(), code)));
        holdsWhatTheUnitHolds(rig, id, code);
        QCOMPARE(int(pagetest::itemOf(rig.page()->mainTree(), code)->deviceValue.number), last);
        rig.main.reset();
        QVERIFY(m_sim.remove(id));
        return;
    }
    // Long after, the next write of the item: the first's answer comes
    // ahead of its answer.
    m_slow->advance(afterMs);
    if (refused)
        QVERIFY(m_sim.fault(id, {{"kind", "nak"}, {"phase", "text:" + code + "*"}}));
    const QString box = writeValue(rig, code, 1200, "OK");
    if (!refused)
        QCOMPARE(box, kWritten);
    else if (form == "yv")
        QVERIFY2(box.startsWith(kSentUnanswered + "\n"), qPrintable(box));
    else
        QVERIFY2(box.startsWith(kNotWritten + "\n"), qPrintable(box));
    QCOMPARE(pagetest::storedNumber(pagetest::deviceStore(m_sim, id), code), refused ? last : 1200);
    const _sDeviceConfigItemInfo *item = pagetest::itemOf(rig.page()->mainTree(), code);
    if (refused && form == "yv")
        QVERIFY(!deviceValueKnown(*item) || int(item->deviceValue.number) == last);
    else
        holdsWhatTheUnitHolds(rig, id, code);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageForms::writeAnsweredAfterTheNextWentOut_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("thirdRefused");
    QTest::addColumn<int>("factor");
    for (const int factor : {1, kSlow}) {
        const char *clock = factor == 1 ? "the product's clock" : "a slow clock";
        QTest::addRow("Larkspur, \"{YV:\" form, %s", clock)
            << "Larkspur L100" << QJsonObject{{"reply_form", "yv"}} << "PWRSLP" << false << factor;
        QTest::addRow("Larkspur, \"!{A|\" form, the third refused, %s", clock)
            << "Larkspur L100" << QJsonObject{{"reply_form", "answer"}} << "PWRSLP" << true << factor;
        for (const QString write : {"bare", "code"})
            QTest::addRow("Heron, writes answered %s, the third refused, %s", qPrintable(write), clock)
                << "Heron H50" << QJsonObject{{"write_answer", write}} << "30C2A" << true << factor;
    }
}

void TestDevicePageForms::writeAnsweredAfterTheNextWentOut()
{
    // Three writes of one item, each given up by the page (the box's read
    // declined each time). The unit answers the first only when its next
    // request comes, and holds the second's answer, and every answer after
    // it, until long after the third went out. Whatever the page could not
    // tell when each box came, every answer settles its own write: the page
    // never holds a value the unit does not hold, also as each late answer
    // comes.
    QFETCH(QString, product);
    QFETCH(QJsonObject, options);
    QFETCH(QString, code);
    QFETCH(bool, thirdRefused);
    QFETCH(int, factor);
    pagetest::AtFactor clock(*m_slow, factor);
    const bool heron = product == "Heron H50";
    const QString id = QString("behind%1").arg(++m_count);
    QJsonObject seeded = options;
    seeded.insert("values", QJsonObject{{code, 900}});
    Rig rig;
    QVERIFY(open(rig, id, product, seeded));
    const QString phase = (heron ? "stx:" : "text:") + code + "*";
    const _sDeviceConfigItemInfo *item = pagetest::itemOf(rig.page()->mainTree(), code);
    QVERIFY(item);
    // What the page holds as the unit's value is what the unit holds, or
    // nothing.
    auto truthful = [&] {
        const int held = pagetest::storedNumber(pagetest::deviceStore(m_sim, id), code);
        return !deviceValueKnown(*item) || int(item->deviceValue.number) == held;
    };
    // Checked each time the page has taken a late answer in once the unit
    // lets its answers go (connected after the page, so run after it; the
    // first write's late answer comes while the second goes out).
    QStringList untrue;
    int told = 0;
    bool released = false;
    connect(rig.engine(), &yvSVC_protocolParser::signal_lateAnswer, this,
            [&](quint64, bool, const QByteArray &frame) {
                ++told;
                if (released && !truthful())
                    untrue << QString::number(item->deviceValue.number) + " after " + QString::fromLatin1(frame);
            },
            Qt::QueuedConnection);
    QVERIFY(m_sim.fault(id, {{"kind", "late"}, {"phase", phase}}));
    QString box = writeValue(rig, code, 1000);
    QVERIFY2(box.startsWith(kWriteTimeout), qPrintable(box));
    QVERIFY(truthful());
    QVERIFY(m_sim.fault(id, {{"kind", "hold"}, {"behind", true}, {"phase", phase}}));
    writeValue(rig, code, 1200);
    QVERIFY(truthful());
    if (thirdRefused)
        QVERIFY(m_sim.fault(id, {{"kind", "nak"}, {"phase", phase}}));
    box = writeValue(rig, code, 1400);
    QVERIFY2(box.startsWith(kWriteTimeout), qPrintable(box));
    QVERIFY(truthful());
    const int held = thirdRefused ? 1200 : 1400;
    QCOMPARE(pagetest::storedNumber(pagetest::deviceStore(m_sim, id), code), held);
    // The answers the unit kept come in the order of their requests.
    const int before = told;
    released = true;
    QVERIFY(m_sim.release(id) >= 2);
    pagetest::waitFor([&] { return told >= before + 2 || !untrue.isEmpty(); });
    QVERIFY2(untrue.isEmpty(), qPrintable(untrue.join("; ")));
    QVERIFY(told >= before + 2);
    QVERIFY(truthful());
    // The last answer told what the unit holds.
    if (!thirdRefused)
        holdsWhatTheUnitHolds(rig, id, code);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

QTEST_MAIN(TestDevicePageForms)
#include "test_devicepage_forms.moc"

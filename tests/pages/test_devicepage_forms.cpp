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
//     focus and an open character picker;
//   - a query acknowledged without a value character tells no value;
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

// Items the page holds no device value for, among those it reads.
QStringList unknownItems(const ConfigItemTree &tree)
{
    QStringList out;
    for (const _sDeviceConfigItemInfo *item : pagetest::allItems(tree))
        if (item->read && item->kind <= SELT && !item->cmd.isEmpty() && !deviceValueKnown(*item))
            out << item->cmd;
    return out;
}

int stored(const QJsonObject &store, const QString &code)
{
    return store.value(code).toObject().value("value").toInt(-1);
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
    void answerAfterTheEngineWaitGoesOn_data();
    void answerAfterTheEngineWaitGoesOn();
    void queryAcknowledgedWithoutValue_data();
    void queryAcknowledgedWithoutValue();
    void specialSetWithoutClearAnswer_data();
    void specialSetWithoutClearAnswer();

private:
    // Opens the product's page on a new simulated unit with these options;
    // true once its read is done and the page is idle (the heart-beat is
    // stopped: no query of its own comes between the case's commands).
    bool open(Rig &rig, const QString &id, const QString &product, const QJsonObject &options);
    // Gives the items new values as the editor does and lists them.
    void change(Rig &rig, const QMap<QString, ConfigItemValue> &values);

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
    if (QTimer *heartBeat = rig.page()->heartBeatTimer())
        heartBeat->stop();
    return true;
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
    QCOMPARE(unknownItems(tree), QStringList());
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
    QCOMPARE(unknownItems(tree), QStringList());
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
        QCOMPARE(stored(pagetest::deviceStore(m_sim, id), code), first);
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
    if (refused)
        QVERIFY(m_sim.fault(id, {{"kind", "nak"}, {"phase", phase}}));
    answerer.answerMessage("OK");
    const int boxes = answerer.count();
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == boxes + 1 && !pane->isBusy(); }));
    still.end();
    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    const int held = stored(store, code);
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
    pagetest::ProductClock productClock(m_slow, kSlow);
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
        productClock.go();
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
    QVERIFY(m_sim.fault(id, {{"kind", "hold"}, {"phase", "text:" + code + "*"}}));
    DialogAnswerer answerer;
    answerer.answerMessage("No");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    QVERIFY2(answerer.last().text.startsWith(kWriteTimeout), qPrintable(answerer.last().text));
    const QString held =
        pagetest::blockDifference(*item, value, pagetest::deviceStore(m_sim, id).value(code).toObject());
    QVERIFY2(held.isEmpty(), qPrintable(held));
    QVERIFY(!deviceValueKnown(*item));
    std::unique_ptr<pagetest::StandStill> still;
    if (standing)
        still.reset(new pagetest::StandStill(*m_slow));
    editor->resetButton()->click();
    QVERIFY(!item->changed);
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
    QTest::addColumn<QString>("form");
    QTest::newRow("bare acknowledgement") << "bare";
    QTest::newRow("its code alone acknowledged") << "code";
}

void TestDevicePageForms::queryAcknowledgedWithoutValue()
{
    // The unit acknowledges its Sleep Delay query without a value (it holds
    // 900; the item's range is 10 to 3600). The read names it as not read;
    // both tables say "Not read", Save leaves it out, and a value typed for
    // it is a change that WRITE sends.
    QFETCH(QString, form);
    const QString id = QString("novalue%1").arg(++m_count);
    Rig rig;
    DialogAnswerer answerer;
    answerer.answerMessage("No");
    QVERIFY(open(rig, id, "Heron H50",
                 {{"values", QJsonObject{{"40B2A", 900}}}, {"no_value", QJsonObject{{"40B2A", form}}}}));
    _sDeviceConfigItemInfo *sleep = pagetest::itemOf(rig.page()->mainTree(), "40B2A");
    QVERIFY(sleep);
    // (The read's box comes once its window has closed.)
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1; }));
    QVERIFY2(answerer.last().text.split('\n').contains(sleep->name), qPrintable(answerer.last().text));
    QVERIFY(!deviceValueKnown(*sleep));
    QCOMPARE(unknownItems(rig.page()->mainTree()), QStringList{"40B2A"});
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    QTRY_COMPARE(tableRows(pane->notDefaultTable()).value("40B2A"), QStringList({kNotRead, kNotRead}));

    const QString saved = m_folder->home() + QString("/%1_config.json").arg(id);
    answerer.setAnswerAllMessages(true);
    answerer.answerFile(saved);
    rig.page()->editorPane()->saveButton()->click();
    QVERIFY(pagetest::waitFor([&] { return QFileInfo::exists(saved); }));
    const QJsonObject file = pagetest::savedValues(saved);
    QVERIFY2(!file.contains("error"), qPrintable(file.value("error").toString()));
    QVERIFY2(!file.contains("40B2A"), qPrintable(QString::number(file.value("40B2A").toInt())));
    QVERIFY(file.contains("30B2A"));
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
    QCOMPARE(unknownItems(tree), QStringList());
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
        QCOMPARE(unknownItems(tree), QStringList());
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
    QCOMPARE(unknownItems(tree), read);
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

QTEST_MAIN(TestDevicePageForms)
#include "test_devicepage_forms.moc"

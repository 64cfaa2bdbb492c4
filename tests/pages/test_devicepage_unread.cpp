// What a device never reported is never taken as known, on the real device
// page opened through the main window's page area against the simulator: a
// text scanner that leaves an item out of its answer or answers it with a
// value not of its kind, an STX/ETX scanner that does not enter programming
// mode (no answer, an answer after the read gave up, a unit left in its
// text mode). The read ends with a box that names what it did not read and
// offers to read again; the tables say "Not read"; Save leaves such items
// out and says how many, once beside the changes not in the file (a page
// that got no value at all saves nothing); a loaded file's value for one is
// pending even when it equals the description's default, and WRITE makes
// the scanner keep it. A value the user gives an item not read is pending even when it is
// the description's default. An offline page still shows and saves the
// defaults.
#include "controls/item_rules.h"
#include "controls/yvchildrenwidget_seltchars.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_switchbutton.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "devicepage_rig.h"
#include "dialoganswerer.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pages/yvproductscanwidget_readconfigs.h"
#include "pagetest.h"
#include "testsupport.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace testsupport;
using pagetest::Rig;
using pagetest::savedValues;
using pagetest::tableRows;

namespace {

// The engine's reply time-outs and the page's watch timers run this many
// times as long as in the product (pagetest::SlowDevice).
constexpr int kSlow = 4;

const QString kReadTitle = "Read device configuration";
const QString kEntryFailed = "The device did not enter programming mode, so its configuration was not read.";
const QString kReadAgain = "Read the device configuration again?";
const QString kNotRead = "%1 parameters were not read and hold no device value:";
const QString kUnreadNotSaved =
    "The file holds the device's values. Parameters the device did not report are not in it: %1";
const QString kPendingAndUnreadNotSaved =
    "The file holds the device's values. Changed values not yet written to the device are not in it: %1\n"
    "Parameters the device did not report are not in it: %2";
const QString kNothingSaved =
    "The device has reported none of its values, so no file was saved. Read the device configuration first.";
const QString kWritten = "Successfully written device configuration.";
const QString kNotWritten = "These parameters were not written to the device and remain modified:";
const QString kSentUnanswered = "These parameters were sent without an answer; what the device holds for them is "
                                "not known until it is read again:";
const QString kWrittenReopen =
    "The device configuration has been successfully written. Closing the software or "
    "the device page will take effect.";

// A configuration file of another unit of the fleet, as a user keeps one:
// group -> subgroup -> [{item name: {"cmd", "type", "value"}}].
struct FleetEntry
{
    QString group;
    QString subgroup;
    QString cmd;
    QJsonValue value;
};

bool writeFleetFile(const QString &path, const ConfigItemTree &tree, const QVector<FleetEntry> &entries)
{
    QJsonObject top;
    for (const FleetEntry &entry : entries) {
        const _sDeviceConfigItemInfo *item = pagetest::itemOf(tree, entry.cmd);
        if (!item)
            return false;
        QJsonObject group = top.value(entry.group).toObject();
        QJsonArray subgroup = group.value(entry.subgroup).toArray();
        subgroup.append(QJsonObject{{item->name, QJsonObject{{"cmd", entry.cmd},
                                                             {"type", configValueKindName(item->kind)},
                                                             {"value", entry.value}}}});
        group.insert(entry.subgroup, subgroup);
        top.insert(entry.group, group);
    }
    return testsupport::writeFile(path, QJsonDocument(top).toJson());
}

// The items of the tables' kinds that the NOT DEFAULT table lists when
// visible.
int visibleListedItems(const ConfigItemTree &tree)
{
    int n = 0;
    for (const _sDeviceConfigItemInfo *item : pagetest::allItems(tree))
        n += item->visible && (item->kind <= SELT && item->kind != SELT_ONE_CHAR) ? 1 : 0;
    return n;
}

// The parameters the STX/ETX window asks for, the special editors' items
// (rules, OCR template) among them.
int readableItems(const ConfigItemTree &tree)
{
    int n = 0;
    for (const _sDeviceConfigItemInfo *item : pagetest::allItems(tree))
        n += item->read && !item->cmd.isEmpty() ? 1 : 0;
    return n;
}

QString itemsStillRead(const ConfigItemTree &tree)
{
    QStringList read;
    for (const _sDeviceConfigItemInfo *item : pagetest::allItems(tree))
        if (!item->deviceValueUnknown)
            read << item->cmd;
    return read.join(' ');
}

// Whether the write that was started has ended with its box.
bool writeEnded(DialogAnswerer &answerer, yvProductScanWidget_DeviceRightTable *pane, int boxes)
{
    return pagetest::waitFor([&] { return answerer.count() >= boxes && !pane->isBusy(); });
}

// Gives a row the value through its control as a user does: types it and
// presses Return, switches, chooses the entry, or picks the characters and
// saves them. Empty when the row then shows it.
QString giveThroughControl(yvControl_ItemConfiguration *row, const ConfigItemValue &value)
{
    const _sDeviceConfigItemInfo &item = *row->item();
    switch (item.kind) {
    case EDIT_NUM:
    case EDIT_CHAR: {
        const QString text = item.kind == EDIT_NUM ? QString::number(value.number) : itemrules::textShown(value);
        pagetest::typeInto(row, text);
        QTest::keyClick(row->lineEdit(), Qt::Key_Return);
        return row->lineEdit()->text() == text ? QString() : "the field shows " + row->lineEdit()->text();
    }
    case RADIO: {
        const bool wanted = itemrules::switchShown(value, item.defaultValue);
        bool on = false;
        row->getSwitchStatus(on);
        if (on != wanted) {
            row->switchButton()->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(row->switchButton(), Qt::Key_Space);
        }
        row->getSwitchStatus(on);
        return on == wanted ? QString() : "the switch did not turn";
    }
    case SELT: {
        const int index = itemrules::entryIndex(item.defaultValue, value);
        row->comboBox()->setFocus(Qt::MouseFocusReason);
        row->comboBox()->setCurrentIndex(index);
        return row->comboBox()->currentIndex() == index && index >= 0 ? QString() : "no such entry";
    }
    case SELT_TWO_CHAR: {
        row->pickerButton()->click();
        QPointer<yvChildrenWidget_seltchars> picker = row->picker();
        if (!picker)
            return "the character picker did not open";
        while (picker->selectionList()->count() > 0) {
            picker->selectionList()->setCurrentRow(0);
            picker->deleteButton()->click();
        }
        for (const char code : itemrules::charCodes(item.kind, value.charCode)) {
            QListWidget *elements = picker->elementList();
            for (int r = 0; r < elements->count(); ++r)
                if (elements->item(r)->data(seltchars::kCodeRole).toInt() == int(uchar(code)))
                    picker->slot_onLeftItemClicked(elements->item(r));
        }
        picker->saveButton()->click();
        return pagetest::waitFor([&] { return picker.isNull(); }) ? QString() : "the picker did not close";
    }
    default:
        return "no control for this kind";
    }
}

} // namespace

class TestDevicePageUnread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void textAnswerWithoutAValue_data();
    void textAnswerWithoutAValue();
    void heronNotInProgrammingMode_data();
    void heronNotInProgrammingMode();
    void slowEntryLeavesTheReadItsWait();
    void fleetFileOntoAnUnreadHeron();
    void defaultGivenToAnUnreadItem_data();
    void defaultGivenToAnUnreadItem();
    void undoBackToWhatTheRowShowed();
    void offlinePageKeepsTheDefaults();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    ScannerSim m_sim;
    int m_count = 0;
};

void TestDevicePageUnread::initTestCase()
{
    m_folder.reset(new TempAppFolder);
    const QString failed = pagetest::startPageArea(*m_folder, m_sim);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    m_slow.reset(new pagetest::SlowDevice(kSlow));
}

void TestDevicePageUnread::cleanupTestCase()
{
    m_slow.reset();
}

void TestDevicePageUnread::textAnswerWithoutAValue_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QJsonObject>("fault");
    const QJsonObject leftOut{{"leave_out", QJsonArray{"PWRSLP"}}};
    const QJsonObject letters{{"raw_answers", QJsonObject{{"PWRSLP", "abc"}}}};
    const QJsonObject noValue{{"raw_answers", QJsonObject{{"PWRSLP", "="}}}};
    QTest::newRow("\"{YV:\" answer leaves it out") << "yv" << leftOut;
    QTest::newRow("\"!{A|\" answer leaves it out") << "answer" << leftOut;
    QTest::newRow("\"{YV:\" PWRSLPabc") << "yv" << letters;
    QTest::newRow("\"!{A|\" PWRSLPabc") << "answer" << letters;
    QTest::newRow("\"{YV:\" PWRSLP=") << "yv" << noValue;
    QTest::newRow("\"!{A|\" PWRSLP=;") << "answer" << noValue;
}

void TestDevicePageUnread::textAnswerWithoutAValue()
{
    // A Larkspur keeps 900 as its auto sleep time (default 600) but its
    // answer to the page's read carries no value for it. The read ends
    // with a box naming it; the tables show it as not read; Save leaves it
    // out; a fleet file's 600 for it is pending, stays so while the scanner
    // refuses it, and WRITE makes the scanner keep 600.
    QFETCH(QString, form);
    QFETCH(QJsonObject, fault);
    const QString id = QString("text%1").arg(++m_count);
    QJsonObject options = fault;
    options.insert("reply_form", form);
    options.insert("values", QJsonObject{{"SCNGRO", 700}, {"PWRSLP", 900}});
    const QString path = m_sim.addSerial(id, "text", options);
    QVERIFY(!path.isEmpty());

    DialogAnswerer answerer;
    answerer.answerMessage("No");
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Larkspur L100", "LKA1", 1));
    QVERIFY(rig.waitIdle(60000));
    QVERIFY(pagetest::waitFor([&] { return !answerer.pending(); }));
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().title, kReadTitle);
    QCOMPARE(answerer.last().text, kNotRead.arg(1) + "\nAuto Sleep Time (s)\n\n" + kReadAgain);

    const ConfigItemTree &tree = rig.page()->mainTree();
    _sDeviceConfigItemInfo *sleep = pagetest::itemOf(tree, "PWRSLP");
    QVERIFY(sleep);
    QCOMPARE(sleep->deviceValueUnknown, uint8_t(1));
    QCOMPARE(sleep->changed, uint8_t(0));
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    QTRY_COMPARE(tableRows(pane->notDefaultTable()).value("SCNGRO"), QStringList({"700", "700"}));
    QCOMPARE(tableRows(pane->notDefaultTable()).value("PWRSLP"), QStringList({"Not read", "Not read"}));

    // Saved: what was read, not the default in place of what was not.
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    const QString saved = m_folder->home() + QString("/%1_config.json").arg(id);
    answerer.answerFile(saved);
    answerer.answerMessage("OK");
    editor->saveButton()->click();
    QCOMPARE(answerer.count(), 3);
    QCOMPARE(answerer.last().text, kUnreadNotSaved.arg(1));
    const QJsonObject file = savedValues(saved);
    QVERIFY2(!file.contains("error"), qPrintable(file.value("error").toString()));
    QCOMPARE(file.value("SCNGRO").toInt(-1), 700);
    QVERIFY2(!file.contains("PWRSLP"), qPrintable(QString::number(file.value("PWRSLP").toInt())));

    // Saved again with a change pending: the box says what the file holds
    // once, then what is not in it.
    _sDeviceConfigItemInfo *goodReadOff = pagetest::itemOf(tree, "SCNGRO");
    pagetest::setNewValue(goodReadOff, pagetest::otherValue(*goodReadOff, 1));
    const QString savedAgain = m_folder->home() + QString("/%1_again.json").arg(id);
    answerer.answerFile(savedAgain);
    answerer.answerMessage("OK");
    editor->saveButton()->click();
    QCOMPARE(answerer.count(), 5);
    QCOMPARE(answerer.last().text, kPendingAndUnreadNotSaved.arg(1).arg(1));
    QCOMPARE(savedValues(savedAgain).value("SCNGRO").toInt(-1), 700);
    dropPendingChange(*goodReadOff);

    // Another unit's file holds the default: pending all the same.
    const QString fleet = m_folder->home() + QString("/%1_fleet.json").arg(id);
    QVERIFY(writeFleetFile(fleet, tree, {{"Scan Mode", "Scan Timing", "PWRSLP", 600}}));
    answerer.answerFile(fleet);
    QVERIFY(pagetest::clickLoad(editor));
    QCOMPARE(answerer.count(), 6);
    QCOMPARE(sleep->changed, uint8_t(1));
    QCOMPARE(sleep->newValue.number, 600u);
    QTRY_COMPARE(tableRows(pane->modifiedTable()),
                 (QMap<QString, QStringList>{{"PWRSLP", {"600", "Not read"}}}));

    // The scanner refuses it once: it stays pending, as the box says. The
    // "{YV:" form leaves a refused item out of its answer, which then does
    // not say what the scanner holds.
    QVERIFY(m_sim.fault(id, {{"kind", "nak"}, {"phase", "text:PWRSLP"}}));
    const bool leftOut = form == "yv";
    answerer.answerMessage(leftOut ? "No" : "OK");
    pane->writeButton()->click();
    QVERIFY(writeEnded(answerer, pane, 7));
    QCOMPARE(answerer.last().text, leftOut ? kSentUnanswered + "\nAuto Sleep Time (s)\n\n" + kReadAgain
                                           : kNotWritten + "\nAuto Sleep Time (s)");
    QCOMPARE(sleep->changed, uint8_t(1));
    QTRY_COMPARE(tableRows(pane->modifiedTable()),
                 (QMap<QString, QStringList>{{"PWRSLP", {"600", "Not read"}}}));

    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(writeEnded(answerer, pane, 8));
    QCOMPARE(answerer.last().text, kWritten);
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("PWRSLP").toObject().value("value").toInt(-1), 600);
    QCOMPARE(sleep->deviceValueUnknown, uint8_t(0));
    QCOMPARE(sleep->deviceValue.number, 600u);
    QTRY_VERIFY(!tableRows(pane->notDefaultTable()).contains("PWRSLP"));
    QVERIFY(tableRows(pane->modifiedTable()).isEmpty());
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageUnread::heronNotInProgrammingMode_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the query unanswered; read again") << "unanswered";
    QTest::newRow("the query answered after the read gave up") << "late";
    QTest::newRow("a unit left in its text mode, page reopened") << "text mode";
}

void TestDevicePageUnread::heronNotInProgrammingMode()
{
    // The page of a Heron enters programming mode before it reads; the
    // unit does not answer "72243?", answers it after the read gave up, or
    // was left in its text mode by an earlier page. Not
    // one item is read: the page says so, offers a new read, and shows no
    // default as the device's. A late answer starts nothing.
    QFETCH(QString, how);
    const QString id = QString("heron%1").arg(++m_count);
    const QString path = m_sim.addSerial(id, "stx", {{"values", QJsonObject{{"40B2A", 900}}}});
    QVERIFY(!path.isEmpty());
    const _sProductPortAndConfigInfo request = pagetest::ptyRequest(path, "Heron H50", "HRN2", 2);
    if (how == "text mode") {
        Rig first;
        first.open(request);
        QVERIFY(first.waitIdle(60000));
        QVERIFY(first.page()->engine());
        enginetest::post(*first.page()->engine(), eRunMode_WriteConfig, kProtocolStx, QByteArray("\x13"), 0);
        QVERIFY(pagetest::waitFor([&] { return m_sim.phases(id).contains("textmode:enter"); }));
    } else if (how == "unanswered") {
        QVERIFY(pagetest::silenceProgrammingEntry(m_sim, id));
    } else {
        // Held until the read has given up, and let go while the engine
        // still waits for it (a fixed delay between the two waits races
        // them on a busy machine).
        QVERIFY(m_sim.fault(id, {{"kind", "hold"}, {"phase", "stx:72243?"}}));
    }
    m_sim.clearLog(id);

    LogCapture log;
    DialogAnswerer answerer;
    answerer.answerMessage(how == "unanswered" ? "Yes" : "No");
    // The engine's wait for the held answer stands still until it is let
    // go: only the read window's wait runs, so the engine neither gives up
    // on the query nor goes on to "RBBBBBB" first, however slow the
    // machine.
    std::unique_ptr<pagetest::StandStill> still;
    if (how == "late")
        still.reset(new pagetest::StandStill(*m_slow));
    Rig rig;
    rig.open(request);
    QVERIFY(pagetest::waitFor([&] { return !answerer.pending(); }));
    QVERIFY(rig.waitIdle(60000));
    const ConfigItemTree &tree = rig.page()->mainTree();
    const QString box = answerer.shown().first().text;
    QCOMPARE(answerer.shown().first().title, kReadTitle);
    QVERIFY2(box.startsWith(kEntryFailed + "\n\n" + kNotRead.arg(readableItems(tree)) + "\n"),
             qPrintable(box));
    QVERIFY2(box.endsWith("\n\n" + kReadAgain), qPrintable(box));
    QVERIFY(log.contains("Entry program failed"));

    if (how == "unanswered") {
        // The new read the box offered reads the unit, and tells nothing.
        QVERIFY(pagetest::waitFor(
            [&] { return rig.page()->readWindow() != nullptr || !itemsStillRead(tree).isEmpty(); }));
        QVERIFY(rig.waitIdle(60000));
        QCoreApplication::processEvents();
        QCOMPARE(answerer.count(), 1);
        const QStringList diff =
            pagetest::differencesFromStore(tree, pagetest::deviceStore(m_sim, id), false);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
        QCOMPARE(pagetest::itemOf(tree, "40B2A")->deviceValue.number, 900u);
        rig.main.reset();
        QVERIFY(m_sim.remove(id));
        return;
    }

    if (how == "late") {
        // The answer comes after the read gave up: nothing follows from it.
        const QByteArray late = enginetest::stx("722431\x06");
        QCOMPARE(m_sim.release(id), 1);
        QVERIFY(pagetest::waitFor([&] {
            return QByteArray::fromHex(
                       m_sim.request({{"cmd", "log"}, {"id", id}}).value("tx").toString().toLatin1())
                .contains(late);
        }));
        still.reset();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVERIFY(!rig.page()->readWindow());
        QCOMPARE(answerer.count(), 1);
    }
    QVERIFY2(!m_sim.received(id).contains(enginetest::stx("30A2A?")), m_sim.received(id).constData());
    QCOMPARE(itemsStillRead(tree), QString());
    // Every parameter the page shows is listed as not read.
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    QTRY_COMPARE(pane->notDefaultTable()->table()->rowCount(), visibleListedItems(tree));
    const QMap<QString, QStringList> rows = tableRows(pane->notDefaultTable());
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        QCOMPARE(it.value(), QStringList({"Not read", "Not read"}));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

// A Heron that takes a good part of the read window's wait to answer
// "72243?" is in programming mode all the same: the first query after it
// gets the whole wait, as every later one does, and the read reads
// everything.
void TestDevicePageUnread::slowEntryLeavesTheReadItsWait()
{
    const QString id = QString("heron%1").arg(++m_count);
    const QString path = m_sim.addSerial(id, "stx", {{"values", QJsonObject{{"40B2A", 900}}}});
    QVERIFY(!path.isEmpty());
    QVERIFY(m_sim.fault(id, {{"kind", "hold"}, {"phase", "stx:72243?"}}));
    DialogAnswerer answerer;
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Heron H50", "HRN2", 2));
    QVERIFY(pagetest::waitFor([&] {
        return rig.page() && rig.page()->readWindow() && m_sim.received(id).contains(enginetest::stx("72243?"));
    }));
    QPointer<yvProductScanWidget_ReadWindow> window =
        qobject_cast<yvProductScanWidget_ReadWindow *>(rig.page()->readWindow());
    QVERIFY(window);
    const int wait = window->closeTimer()->interval();
    // The engine's own wait for the answer stands still while it is held:
    // only the window's wait runs.
    pagetest::StandStill still(*m_slow);
    // What is left of the window's wait once it has taken the entry (this
    // connection is served after the window's own).
    int left = -1;
    QObject::connect(
        rig.page()->engine(), &yvSVC_protocolParser::signal_EntryProgram, window,
        [&](bool ok) {
            if (ok && window->closeTimer()->isActive())
                left = window->closeTimer()->remainingTime();
        },
        Qt::QueuedConnection);
    // A quarter of the window's wait passes before the unit answers (by
    // the window's own timer: the rest leaves a busy machine room to pass
    // the answer on).
    QVERIFY(pagetest::waitFor([&] {
        return !window || !window->closeTimer()->isActive() || window->closeTimer()->remainingTime() <= wait * 3 / 4;
    }));
    still.end();
    QCOMPARE(m_sim.release(id), 1);
    QVERIFY2(pagetest::waitFor([&] { return left >= 0 || !window; }), "the window closed before the answer");
    QVERIFY2(left > wait * 7 / 8, qPrintable(QString("%1 of %2 ms left").arg(left).arg(wait)));
    QVERIFY(rig.waitIdle(60000));
    QCOMPARE(answerer.count(), 0);
    const ConfigItemTree &tree = rig.page()->mainTree();
    const QStringList diff = pagetest::differencesFromStore(tree, pagetest::deviceStore(m_sim, id), false);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
    QCOMPARE(pagetest::itemOf(tree, "40B2A")->deviceValue.number, 900u);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageUnread::fleetFileOntoAnUnreadHeron()
{
    // A Heron did not answer the programming-mode query; the user declines
    // a new read and loads the fleet's file, which holds the description's
    // defaults where this unit keeps other values. Each of them is pending
    // (the shown rows built again keep them), MODIFIED lists them against
    // "Not read", and WRITE makes the unit keep the file's values.
    const QString id = QString("fleet%1").arg(++m_count);
    const QString path =
        m_sim.addSerial(id, "stx", {{"values", QJsonObject{{"40A2A", 0}, {"40B2A", 900}, {"31A2A", 0}}}});
    QVERIFY(!path.isEmpty());
    QVERIFY(pagetest::silenceProgrammingEntry(m_sim, id));
    DialogAnswerer answerer;
    answerer.answerMessage("No");
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Heron H50", "HRN2", 2));
    QVERIFY(pagetest::waitFor([&] { return !answerer.pending(); }));
    QVERIFY(rig.waitIdle(60000));
    const ConfigItemTree &tree = rig.page()->mainTree();
    QCOMPARE(itemsStillRead(tree), QString());

    // Nothing was read, so nothing is saved: no file holds the defaults (or
    // the hidden items' only) as this unit's.
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    answerer.answerMessage("OK");
    editor->saveButton()->click();
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(answerer.last().title, QString("Save configuration to local"));
    QCOMPARE(answerer.last().text, kNothingSaved);

    // The sleep switch and its delay are shown while the file is loaded.
    editor->slot_itemClicked("System Settings", "Power");
    QVERIFY(pagetest::rowOf(editor, "40A2A") && pagetest::rowOf(editor, "40B2A"));
    const QString fleet = m_folder->home() + QString("/%1_fleet.json").arg(id);
    QVERIFY(writeFleetFile(fleet, tree,
                           {{"System Settings", "Power", "40A2A", 1},
                            {"System Settings", "Power", "40B2A", 300},
                            {"Sound and Light", "Beeper", "31A2A", 1}}));
    answerer.answerFile(fleet);
    QVERIFY(pagetest::clickLoad(editor));
    QCOMPARE(answerer.count(), 3);
    yvControl_ItemConfiguration *delay = pagetest::rowOf(editor, "40B2A");
    QVERIFY(delay);
    QTRY_VERIFY(!delay->isStorePending());
    for (const char *cmd : {"40A2A", "40B2A", "31A2A"})
        QVERIFY2(pagetest::itemOf(tree, cmd)->changed, cmd);
    QTRY_COMPARE(tableRows(rig.page()->changesPane()->modifiedTable()),
                 (QMap<QString, QStringList>{{"40A2A", {"Enable", "Not read"}},
                                             {"40B2A", {"300", "Not read"}},
                                             {"31A2A", {"Enable", "Not read"}}}));

    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(writeEnded(answerer, pane, 4));
    QVERIFY2(answerer.last().text == kWritten || answerer.last().text == kWrittenReopen,
             qPrintable(answerer.last().text));
    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    QCOMPARE(store.value("40A2A").toObject().value("value").toInt(-1), 1);
    QCOMPARE(store.value("40B2A").toObject().value("value").toInt(-1), 300);
    QCOMPARE(store.value("31A2A").toObject().value("value").toInt(-1), 1);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageUnread::defaultGivenToAnUnreadItem_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("subgroup");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<bool>("reported");
    QTest::newRow("number field, not read") << "Scan Mode" << "Scan Timing" << "PWRSLP" << false;
    QTest::newRow("switch, not read") << "Beeper and Indicator" << "Beeper" << "BEPPWR" << false;
    QTest::newRow("list, not read") << "Scan Mode" << "Scan Timing" << "ILLLVL" << false;
    QTest::newRow("text field, not read") << "Data Formatting" << "Terminator" << "TRMTXT" << false;
    QTest::newRow("character picker, not read") << "Data Formatting" << "Terminator" << "TRMCHR" << false;
    // What the device reported is its own value: going back to it is no
    // change.
    QTest::newRow("number field, read") << "Scan Mode" << "Scan Timing" << "SCNGRO" << true;
    QTest::newRow("switch, read") << "Beeper and Indicator" << "Beeper" << "BEPPWR" << true;
}

void TestDevicePageUnread::defaultGivenToAnUnreadItem()
{
    // A Larkspur keeps its own value for the item; its answer to the read
    // leaves the item out (or not). The user gives the row another value,
    // then the description's default through the same control. For an item
    // not read the default is only a stand-in for a value nobody knows: it
    // stays pending, MODIFIED lists it against "Not read", and WRITE makes
    // the scanner keep it. For an item read, the default is the device's
    // own value here, and going back to it drops the change.
    QFETCH(QString, group);
    QFETCH(QString, subgroup);
    QFETCH(QString, cmd);
    QFETCH(bool, reported);
    const QString id = QString("given%1").arg(++m_count);
    const pagetest::ProductTrees trees = pagetest::productTrees("larkspur");
    const _sDeviceConfigItemInfo *described = pagetest::itemOf(trees.main->groups, cmd);
    QVERIFY(described);
    const ConfigItemValue defaults = described->defaultValue;
    QJsonObject kept;
    pagetest::addStoreSeed(kept, *described, pagetest::otherValue(*described, 3));
    QJsonObject options{{"values", kept}};
    if (!reported)
        options.insert("leave_out", QJsonArray{cmd});
    const QString path = m_sim.addSerial(id, "text", options);
    QVERIFY(!path.isEmpty());

    DialogAnswerer answerer;
    if (!reported)
        answerer.answerMessage("No"); // no new read
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Larkspur L100", "LKA1", 1));
    QVERIFY(rig.waitIdle(60000));
    QVERIFY(pagetest::waitFor([&] { return !answerer.pending(); }));
    QCOMPARE(answerer.count(), reported ? 0 : 1);
    _sDeviceConfigItemInfo *item = pagetest::itemOf(rig.page()->mainTree(), cmd);
    QCOMPARE(item->deviceValueUnknown, uint8_t(reported ? 0 : 1));

    // Away from what the row shows, then back: to the device's own value
    // when read, to the default that stands for it when not.
    ConfigItemValue away = reported ? defaults : pagetest::otherValue(*item, 1);
    if (item->kind == EDIT_CHAR && !reported)
        away.setText("Tq", item->defaultValue.maxLength);
    const ConfigItemValue back = reported ? item->deviceValue : defaults;
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked(group, subgroup);
    yvControl_ItemConfiguration *row = pagetest::rowOf(editor, cmd);
    QVERIFY(row);
    QString failed = giveThroughControl(row, away);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(item->changed, uint8_t(1));
    failed = giveThroughControl(row, back);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    if (reported) {
        QCOMPARE(item->changed, uint8_t(0));
        QVERIFY(!row->isItemModified());
        QTRY_VERIFY(!pane->modifiedTable()->refillTimer()->isActive());
        QVERIFY(tableRows(pane->modifiedTable()).isEmpty());
        rig.main.reset();
        QVERIFY(m_sim.remove(id));
        return;
    }
    QCOMPARE(item->changed, uint8_t(1));
    QVERIFY2(pagetest::sameValue(*item, item->newValue, defaults), qPrintable(cmd));
    QVERIFY(row->isItemModified());
    QTRY_COMPARE(tableRows(pane->modifiedTable()).keys(), QStringList{cmd});
    QCOMPARE(tableRows(pane->modifiedTable()).value(cmd).value(1), QString("Not read"));

    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(writeEnded(answerer, pane, 2));
    QCOMPARE(answerer.last().text, kWritten);
    const QString held = pagetest::blockDifference(*item, defaults, pagetest::deviceStore(m_sim, id).value(cmd).toObject());
    QVERIFY2(held.isEmpty(), qPrintable(held));
    QCOMPARE(item->deviceValueUnknown, uint8_t(0));
    QCOMPARE(item->changed, uint8_t(0));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageUnread::undoBackToWhatTheRowShowed()
{
    // A Larkspur leaves its auto sleep time and its custom terminator out
    // of its answer: both rows show the description's default in place of
    // a value nobody knows. The user pastes or types another value, which
    // is pending, then takes it back with Ctrl+Z: the row shows the
    // default again and the item is as it was, not read and not pending.
    // Nothing is listed as modified and WRITE has nothing to send.
    struct Case
    {
        const char *cmd;
        const char *how; // "pasted" over the selected text, or "typed"
        QString given;
    };
    const Case cases[] = {
        {"PWRSLP", "pasted", "900"},
        {"PWRSLP", "typed", "900"},
        {"TRMTXT", "pasted", "\\09"},
        {"TRMTXT", "typed", "ab"},
    };
    const QString id = QString("undo%1").arg(++m_count);
    const QString path = m_sim.addSerial(
        id, "text", {{"values", QJsonObject{{"PWRSLP", 300}}}, {"leave_out", QJsonArray{"PWRSLP", "TRMTXT"}}});
    QVERIFY(!path.isEmpty());
    DialogAnswerer answerer;
    answerer.answerMessage("No"); // no new read
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Larkspur L100", "LKA1", 1));
    QVERIFY(rig.waitIdle(60000));
    QVERIFY(pagetest::waitFor([&] { return !answerer.pending(); }));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    for (const Case &c : cases) {
        const QString what = QString("%1 %2 \"%3\"").arg(c.cmd, c.how, c.given);
        if (QString(c.cmd) == "PWRSLP")
            editor->slot_itemClicked("Scan Mode", "Scan Timing");
        else
            editor->slot_itemClicked("Data Formatting", "Terminator");
        yvControl_ItemConfiguration *row = pagetest::rowOf(editor, c.cmd);
        QVERIFY2(row, qPrintable(what));
        _sDeviceConfigItemInfo *item = row->item();
        QCOMPARE(item->deviceValueUnknown, uint8_t(1));
        QCOMPARE(item->changed, uint8_t(0));
        QLineEdit *field = row->lineEdit();
        const QString shown = field->text();
        QCOMPARE(shown, item->kind == EDIT_NUM ? QString::number(item->defaultValue.number)
                                               : itemrules::textShown(item->defaultValue));
        if (QString(c.how) == "pasted") {
            QGuiApplication::clipboard()->setText(c.given);
            field->setFocus();
            field->selectAll();
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            pagetest::typeInto(row, c.given);
        }
        QVERIFY2(field->text() == c.given, qPrintable(what + ": " + field->text()));
        row->slot_EditTimer(); // the typing pause is over
        QVERIFY2(item->changed, qPrintable(what));
        QTRY_COMPARE(tableRows(pane->modifiedTable()).keys(), QStringList{c.cmd});

        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(field->text() == shown, qPrintable(what + ": Ctrl+Z gives " + field->text()));
        row->slot_EditTimer();
        QVERIFY2(!item->changed, qPrintable(what + ": still pending after Ctrl+Z"));
        QCOMPARE(item->deviceValueUnknown, uint8_t(1));
        QVERIFY2(field->styleSheet() == row->normalStyle() && !row->isItemModified(), qPrintable(what));
        QTRY_VERIFY(!pane->modifiedTable()->refillTimer()->isActive());
        QVERIFY2(tableRows(pane->modifiedTable()).isEmpty(), qPrintable(what));
        QCOMPARE(tableRows(pane->notDefaultTable()).value(c.cmd), QStringList({"Not read", "Not read"}));
    }
    const QByteArray before = m_sim.received(id);
    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(answerer.last().text,
             QString("Parameter settings have not been modified, no write operation is required."));
    QCOMPARE(m_sim.received(id), before);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageUnread::offlinePageKeepsTheDefaults()
{
    // Without a device the page stands for the product's defaults: no
    // parameter is "Not read", Save writes every default without a word,
    // and a file's value equal to the default is no change.
    DialogAnswerer answerer;
    Rig rig;
    rig.open(pagetest::offlineRequest(QString("{offline%1}").arg(++m_count), "Larkspur L100", "LKA1", 1));
    QVERIFY(rig.page());
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    QCOMPARE(pane->notDefaultTable()->table()->rowCount(), 0);

    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    const QString saved = m_folder->home() + QString("/offline%1_config.json").arg(m_count);
    answerer.answerFile(saved);
    editor->saveButton()->click();
    QCOMPARE(answerer.count(), 1);
    const QJsonObject file = savedValues(saved);
    QCOMPARE(file.value("PWRSLP").toInt(-1), 600);
    QCOMPARE(file.value("SCNGRO").toInt(-1), 100);
    QCOMPARE(file.value("ILLLVL").toInt(-1), 128);

    const ConfigItemTree &tree = rig.page()->mainTree();
    const QString fleet = m_folder->home() + QString("/offline%1_fleet.json").arg(m_count);
    QVERIFY(writeFleetFile(
        fleet, tree,
        {{"Scan Mode", "Scan Timing", "PWRSLP", 600}, {"Scan Mode", "Scan Timing", "SCNGRO", 250}}));
    answerer.answerFile(fleet);
    QVERIFY(pagetest::clickLoad(editor));
    QCOMPARE(pagetest::itemOf(tree, "PWRSLP")->changed, uint8_t(0));
    QCOMPARE(pagetest::itemOf(tree, "SCNGRO")->changed, uint8_t(1));
    QTRY_COMPARE(tableRows(pane->modifiedTable()), (QMap<QString, QStringList>{{"SCNGRO", {"250", "100"}}}));
    rig.main.reset();
}

QTEST_MAIN(TestDevicePageUnread)
#include "test_devicepage_unread.moc"

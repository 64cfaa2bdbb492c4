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
//   - a query acknowledged without a value character tells no value, from a
//     Heron and from a dongle;
//   - a special set without a clear answer says so and leaves every value
//     unknown until the read it offers.
// The simulator's store says what the device holds.
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "devicepage_rig.h"
#include "dialoganswerer.h"
#include "pages/read_plan.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pagetest.h"
#include "testsupport.h"

#include <QDir>
#include <QJsonArray>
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
    QCOMPARE(unknownItems(rig.page()->mainTree()), QStringList{code});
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
    QCOMPARE(stored(pagetest::deviceStore(m_sim, id), code), held);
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

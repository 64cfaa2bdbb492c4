// What the page sends goes out only while the user still wants it, and each
// answer goes to the command it answers, on the real device page opened
// through the main window's page area against the simulator:
//   - a command sent from the terminal is owed its own answer: after a
//     write whose answer was lost, the terminal's write of the same item is
//     answered, and that answer is not taken for the lost write's, in both
//     text forms; the item stays "Not read" and the next WRITE is its own;
//   - the firmware and image buttons wait while a write runs (its command
//     waits behind the heart-beat's slow battery query): nothing leaves the
//     write mode, and the write ends written;
//   - a write whose command still waits to go out when the port is closed
//     never sends it: not at the read of the reopened port, nor before a
//     later write; the box names the item as not sent.
// The simulator's store says what the unit holds, its log what it got.
#include "controls/yvcontrol_wxpandterminalwidget.h"
#include "devicepage_rig.h"
#include "dialoganswerer.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pagetest.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using namespace testsupport;
using pagetest::Rig;
using pagetest::tableRows;

namespace {

const QString kWriteTitle = "Write device configuration";
const QString kWritten = "Successfully written device configuration.";
const QString kWrittenStx = "The device configuration has been successfully written. Closing the software or "
                            "the device page will take "
                            "effect.";
const QString kWriteTimeout = "Writing device configuration timeout.";
const QString kSentUnanswered =
    "These parameters were sent without an answer; what the device holds for them is "
    "not known until it is read again:";
const QString kNotSent = "These parameters were not sent:";
const QString kNotRead = "Not read";

// The engine's reply time-outs and the page's watch timers run this many
// times as long as in the product, unless a case sets its own clock.
constexpr int kSlow = 4;

// The box of the write among those shown (a window's box may come too).
QString writeBox(const DialogAnswerer &answerer)
{
    for (const ShownDialog &shown : answerer.shown())
        if (shown.title == kWriteTitle)
            return shown.text;
    return QString();
}

} // namespace

class TestDevicePageQueue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void terminalWriteAfterALostWrite_data();
    void terminalWriteAfterALostWrite();
    void windowButtonsWaitForAWrite_data();
    void windowButtonsWaitForAWrite();
    void portClosedWhileAWriteWaits_data();
    void portClosedWhileAWriteWaits();

private:
    // Opens the shipped product's page on a new simulated unit; true once
    // it is idle, its heart-beat stopped and the one running ended.
    bool open(Rig &rig, const QString &id, const QString &product, const QJsonObject &options);
    // Gives the item a new number as the editor does.
    static void change(Rig &rig, _sDeviceConfigItemInfo *item, uint32_t value);
    // The heart-beat, once the unit has got its battery query.
    bool beat(Rig &rig, const QString &id);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    ScannerSim m_sim;
    int m_count = 0;
};

void TestDevicePageQueue::initTestCase()
{
    m_folder.reset(new TempAppFolder);
    const QString failed = pagetest::startPageArea(*m_folder, m_sim);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    m_slow.reset(new pagetest::SlowDevice(kSlow));
    QVERIFY(pagetest::linkZint(*m_folder));
}

void TestDevicePageQueue::cleanupTestCase()
{
    m_slow.reset();
}

bool TestDevicePageQueue::open(Rig &rig, const QString &id, const QString &product,
                               const QJsonObject &options)
{
    if (!pagetest::openShipped(rig, m_sim, id, product, options))
        return false;
    if (QTimer *heartBeat = rig.page()->heartBeatTimer())
        heartBeat->stop();
    return pagetest::waitFor([&] { return rig.engine()->runMode() == eRunMode_Terminal; });
}

void TestDevicePageQueue::change(Rig &rig, _sDeviceConfigItemInfo *item, uint32_t value)
{
    ConfigItemValue v = item->newValue;
    v.number = value;
    pagetest::setNewValue(item, v);
    emit rig.page()->editorPane()->signal_updateValue(true, QString());
}

bool TestDevicePageQueue::beat(Rig &rig, const QString &id)
{
    m_sim.clearLog(id);
    rig.page()->slot_heartActiveTimeout();
    return pagetest::waitFor([&] { return m_sim.phases(id).contains("stx:7522A?"); });
}

void TestDevicePageQueue::terminalWriteAfterALostWrite_data()
{
    QTest::addColumn<QString>("form");   // the unit's text answer form
    QTest::addColumn<QString>("answer"); // its answer to the terminal's write
    QTest::newRow("\"!{A|\" form") << "answer"
                                   << "!{A|PWRSLP!;}";
    QTest::newRow("\"{YV:\" form") << "yv"
                                   << "{YV:PWRSLP1500}";
}

void TestDevicePageQueue::terminalWriteAfterALostWrite()
{
    // A Larkspur holding Auto Sleep Time 900 takes the page's write of 1000
    // but never answers it: the write ends with the time-out box (No to
    // the read it offers), the item "Not read". In the terminal the user
    // sends a write of 1500, which the unit takes and answers. That answer
    // is the terminal's command's: the page's write still has none, so the
    // item stays "Not read" and changed, and Save saves nothing for it.
    // The next WRITE of 1000 is answered as its own.
    QFETCH(QString, form);
    QFETCH(QString, answer);
    const QString id = QString("term%1").arg(++m_count);
    const QString code = "PWRSLP";
    Rig rig;
    QVERIFY(open(rig, id, "Larkspur L100", {{"reply_form", form}, {"values", QJsonObject{{code, 900}}}}));
    yvProductWidget_ProductScanDevice *page = rig.page();
    yvProductScanWidget_DeviceRightTable *pane = page->changesPane();
    _sDeviceConfigItemInfo *item = pagetest::itemOf(page->mainTree(), code);
    QVERIFY(item && deviceValueKnown(*item));
    QCOMPARE(item->deviceValue.number, 900u);

    QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "text:" + code + "*"}}));
    change(rig, item, 1000);
    DialogAnswerer answerer;
    answerer.answerMessage("No");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    const QString lost = answerer.last().text;
    QVERIFY2(lost.startsWith(kWriteTimeout) && lost.contains(kSentUnanswered + "\n" + item->name),
             qPrintable(lost));
    QVERIFY(!deviceValueKnown(*item));
    QCOMPARE(pagetest::storedNumber(pagetest::deviceStore(m_sim, id), code), 1000);

    // The terminal's write, typed and sent as the user does.
    yvControl_WxpandTerminalWidget *terminal = pane->terminal();
    QVERIFY(terminal && terminal->isVisibleTo(pane));
    if (!terminal->isOpen())
        terminal->slot_titleButtonClicked();
    m_sim.clearLog(id);
    const QString command = "{YV:" + code + "1500}";
    QTest::keyClicks(terminal->lineEdit(), command);
    QCOMPARE(terminal->lineEdit()->text(), command);
    terminal->sendButton()->click();
    QVERIFY(pagetest::waitFor([&] { return terminal->textView()->toPlainText().contains(answer); }));
    QCOMPARE(m_sim.received(id), command.toLatin1());
    QCOMPARE(pagetest::storedNumber(pagetest::deviceStore(m_sim, id), code), 1500);

    // The answer came to the page's engine before the terminal showed it:
    // it is not the lost write's.
    QVERIFY2(!deviceValueKnown(*item), qPrintable(QString::number(item->deviceValue.number)));
    QVERIFY(item->changed);
    QCOMPARE(item->newValue.number, 1000u);
    QTRY_VERIFY(!pane->notDefaultTable()->refillTimer()->isActive() &&
                !pane->modifiedTable()->refillTimer()->isActive());
    QCOMPARE(tableRows(pane->modifiedTable()).value(code), QStringList({"1000", kNotRead}));
    const QString saved = m_folder->home() + QString("/%1_config.json").arg(id);
    {
        DialogAnswerer save;
        save.setAnswerAllMessages(true);
        save.answerFile(saved);
        page->editorPane()->saveButton()->click();
        QVERIFY(pagetest::waitFor([&] { return QFileInfo::exists(saved); }));
    }
    const QJsonObject file = pagetest::savedValues(saved);
    QVERIFY2(!file.contains("error"), qPrintable(file.value("error").toString()));
    QCOMPARE(file.value(code).toInt(-1), -1);

    // WRITE again: its answer is its own, the unit holds what it says.
    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 2 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text, kWritten);
    QCOMPARE(pagetest::storedNumber(pagetest::deviceStore(m_sim, id), code), 1000);
    QVERIFY(deviceValueKnown(*item));
    QCOMPARE(item->deviceValue.number, 1000u);
    QVERIFY(!item->changed);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageQueue::windowButtonsWaitForAWrite_data()
{
    QTest::addColumn<bool>("image"); // the image button, else the firmware upgrade button
    QTest::newRow("image button") << true;
    QTest::newRow("upgrade button") << false;
}

void TestDevicePageQueue::windowButtonsWaitForAWrite()
{
    // A Heron answers its battery query 450 ms late. The heart-beat runs;
    // the user writes Sleep Delay 1700, whose command waits behind the
    // query, and presses the image (or upgrade) button. The button waits
    // for the write: the page asks for no window and does not take the
    // engine out of the write mode, the command goes out once the query is
    // answered and the write ends written. Then the button works again.
    QFETCH(bool, image);
    pagetest::AtFactor productClock(*m_slow, 1);
    const QString id = QString("window%1").arg(++m_count);
    const QString code = "40B2A";
    Rig rig;
    QVERIFY(open(rig, id, "Heron H50", {{"values", QJsonObject{{code, 1000}}}}));
    yvProductWidget_ProductScanDevice *page = rig.page();
    yvProductScanWidget_DeviceRightTable *pane = page->changesPane();
    QPushButton *button = image ? page->imageButton() : page->upgradeButton();
    QVERIFY(button && button->isEnabled());
    QSignalSpy windows(page, image ? SIGNAL(signal_viewImage(QString, _sImageWindowsMode))
                                   : SIGNAL(signal_firmewareUpgrade(QString)));
    _sDeviceConfigItemInfo *item = pagetest::itemOf(page->mainTree(), code);
    QVERIFY(item);

    QVERIFY(m_sim.fault(id, {{"kind", "delay"}, {"phase", "stx:7522A?"}, {"delay_ms", 450}}));
    QVERIFY(beat(rig, id));
    change(rig, item, 1700);
    DialogAnswerer answerer;
    answerer.setAnswerAllMessages(true);
    pane->writeButton()->click();
    const bool waits = !button->isEnabled();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(pagetest::waitFor([&] { return !writeBox(answerer).isEmpty() && !pane->isBusy(); }));

    QCOMPARE(windows.count(), 0);
    QCOMPARE(writeBox(answerer), kWrittenStx);
    QCOMPARE(pagetest::storedNumber(pagetest::deviceStore(m_sim, id), code), 1700);
    QVERIFY(deviceValueKnown(*item));
    QCOMPARE(item->deviceValue.number, 1700u);
    QVERIFY(!item->changed);
    // The unit got the battery query and the write, and nothing that
    // leaves programming mode.
    const QByteArray heard = m_sim.received(id);
    QCOMPARE(heard.count("40B2A1700"), 1);
    QVERIFY2(!heard.contains("72243?") && !heard.contains("RBBBBBB"), heard.toHex(' '));
    QVERIFY(waits);
    QTRY_VERIFY(button->isEnabled());
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageQueue::portClosedWhileAWriteWaits_data()
{
    QTest::addColumn<int>("factor"); // the engine's clock and the page's timers: 1 the product's
    QTest::newRow("a slow clock") << kSlow;
    QTest::newRow("the product's clock") << 1;
}

void TestDevicePageQueue::portClosedWhileAWriteWaits()
{
    // A Heron keeps its answer to the heart-beat's battery query. The user
    // writes Sleep Delay 1700, whose command waits behind the query, and
    // closes the port. The write ends; its command never goes out: the box
    // names Sleep Delay as not sent, the port opened again is read without
    // it, and the unit keeps 1000. The user drops the change and writes
    // another item: only that one goes out.
    QFETCH(int, factor);
    pagetest::AtFactor clock(*m_slow, factor);
    const QString id = QString("closed%1").arg(++m_count);
    const QString code = "40B2A";
    const QString other = "30C2A";
    Rig rig;
    QVERIFY(open(rig, id, "Heron H50", {{"values", QJsonObject{{code, 1000}, {other, 1500}}}}));
    yvProductWidget_ProductScanDevice *page = rig.page();
    yvProductScanWidget_DeviceRightTable *pane = page->changesPane();
    _sDeviceConfigItemInfo *item = pagetest::itemOf(page->mainTree(), code);
    _sDeviceConfigItemInfo *otherItem = pagetest::itemOf(page->mainTree(), other);
    QVERIFY(item && otherItem);

    // The query's answer is kept: the engine waits its whole battery wait,
    // and then the port's leave exchange comes first.
    QVERIFY(m_sim.fault(id, {{"kind", "hold"}, {"phase", "stx:7522A?"}}));
    QVERIFY(beat(rig, id));
    change(rig, item, 1700);
    DialogAnswerer answerer;
    answerer.answerMessage("No");
    pane->writeButton()->click();
    page->powerButton()->click();
    QVERIFY(!rig.engine()->isOpen());
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    const QString box = answerer.last().text;
    // A machine that stalls for the whole battery wait between the two
    // clicks lets the command go out first: then the box says it went
    // without an answer, and the unit got it before the port closed.
    const bool wentOut = box.contains(kSentUnanswered);
    if (wentOut) {
        QVERIFY(pagetest::waitFor([&] { return m_sim.received(id).contains("40B2A1700"); }));
    } else {
        QVERIFY2(box.startsWith(kWriteTimeout) && box.contains(kNotSent + "\n" + item->name) &&
                     !box.contains(kSentUnanswered),
                 qPrintable(box));
        QVERIFY(deviceValueKnown(*item));
        QCOMPARE(item->deviceValue.number, 1000u);
    }
    QVERIFY(item->changed);

    // The port opened again: the page reads the unit, which still holds
    // its own value unless the command went out before the close.
    page->powerButton()->click();
    QVERIFY(rig.waitIdle());
    if (QTimer *heartBeat = page->heartBeatTimer())
        heartBeat->stop();
    QVERIFY(pagetest::waitFor([&] { return rig.engine()->runMode() == eRunMode_Terminal; }));
    QCOMPARE(pagetest::unknownItems(page->mainTree()), QStringList());
    const int held = wentOut ? 1700 : 1000;
    QCOMPARE(pagetest::storedNumber(pagetest::deviceStore(m_sim, id), code), held);
    QCOMPARE(item->deviceValue.number, uint32_t(held));

    // The change dropped, another item written: only its command goes.
    item->newValue = item->deviceValue;
    item->changed = 0;
    change(rig, otherItem, 1700);
    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 2 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text, kWrittenStx);
    const QByteArray heard = m_sim.received(id);
    QCOMPARE(heard.count("40B2A1700"), wentOut ? 1 : 0);
    QCOMPARE(heard.count("30C2A1700"), 1);
    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    QCOMPARE(pagetest::storedNumber(store, code), held);
    QCOMPARE(pagetest::storedNumber(store, other), 1700);
    const QStringList diff = pagetest::differencesFromStore(page->mainTree(), store, false);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

QTEST_MAIN(TestDevicePageQueue)
#include "test_devicepage_queue.moc"

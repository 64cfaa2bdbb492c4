// A page whose device stops answering while its port stays open says so:
// the page is opened through the page area on a simulated device, which
// then falls silent or is left in its text mode. After a run of unanswered
// heart-beats (STX/ETX scanners and dongles), or for a text-command scanner,
// which has no heart-beat, of unanswered write commands, the header says
// "NOT RESPONDING" instead of "ONLINE" and a warning is logged; one missed
// answer is not enough. Once the device answers again the header says
// "ONLINE". The heart-beat is driven by hand, one at a time (its timer is
// stopped), so that each one's answer is known before the next.
//
// An answer that comes out of turn answers nothing else: during an STX/ETX
// or a dongle's write, a stale acknowledgement (or a dongle's refusal) of
// another code or a heart-beat answered after the page gave up on it is not
// taken for a write's answer, so the page records, names and saves what the
// unit took and refused; during a dongle's read a stale answer for another
// item is not taken for the item asked for, nor stored in the other one. A
// heart-beat answered a little late is still an answer, and a resume after
// the image or firmware window that goes unanswered counts as unanswered.
// After a special set that no read follows (SAVE DEFAULT, a restore refused
// or without a clear answer whose read the user declines) the heart-beat
// goes on, so a device that then falls silent is found so.
#include "../device/upgradetest.h"
#include "devicepage_rig.h"
#include "dialoganswerer.h"
#include "navigation/yvwidget_main.h"
#include "pages/devicepage_rules.h"
#include "pagetest.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace testsupport;
using pagetest::Rig;

namespace {

const QString kOnline("ONLINE");
const QString kNotResponding("NOT RESPONDING");
// What the warning says when the device is found silent.
const QString kWarning("[WARNING]:the device does not answer");

// For a test that sets a tick clock of its own in place of the engine's
// slow clock (m_slow) while it exists: the page's timers stay four times
// longer (and the product's intervals come back afterwards, with the slow
// clock). Made before the test's own clock, so that it goes after it.
class OwnClock
{
public:
    explicit OwnClock(std::unique_ptr<pagetest::SlowDevice> &slow) : m_slow(slow)
    {
        m_slow.reset();
        m_pageTimers.reset(new pagetest::SlowDevice(4));
    }
    ~OwnClock()
    {
        m_pageTimers.reset();
        m_slow.reset(new pagetest::SlowDevice(4));
    }
    OwnClock(const OwnClock &) = delete;
    OwnClock &operator=(const OwnClock &) = delete;

private:
    std::unique_ptr<pagetest::SlowDevice> &m_slow;
    std::unique_ptr<pagetest::SlowDevice> m_pageTimers;
};

} // namespace

class TestDevicePageAnswers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void heartBeatGoesUnanswered_data();
    void heartBeatGoesUnanswered();
    void silentAfterASpecialSet_data();
    void silentAfterASpecialSet();
    void remoteAloneSilentKeepsOnline();
    void lateHeartBeatAnswersKeepOnline();
    void batteryNeverAnsweredKeepsOnline_data();
    void batteryNeverAnsweredKeepsOnline();
    void batteryAlwaysAnsweredLateKeepsOnline_data();
    void batteryAlwaysAnsweredLateKeepsOnline();
    void resumeGoesUnanswered();
    void textScannerWritesGoUnanswered();
    void stxWriteAnswersOutOfTurn_data();
    void stxWriteAnswersOutOfTurn();
    void frameWriteAnswersOutOfTurn_data();
    void frameWriteAnswersOutOfTurn();
    void frameReadAnswerOutOfTurn();

private:
    // A write of three items whose first answer comes out of turn.
    struct OutOfTurnWrite
    {
        QString id;
        bool dongle = false; // a dongle on HID POS, else a Heron on a pty
        QStringList codes;   // a choice and two numbers, in write order
        QList<int> kept;     // what the unit keeps before
        QList<int> written;  // what the user writes
        QStringList phases;  // each write's request, as the simulator names it
        QString beatPhase;   // the heart-beat's query
        QString firstShown;  // the first value written, as the tables show it
    };
    void writeAnswersOutOfTurn(const OutOfTurnWrite &w, const QString &how, const QByteArray &staleFrame);
    // One heart-beat as the timer runs it (pagetest::heartBeat).
    static bool beat(Rig &rig);
    // Opens a page on a new simulated unit ("stx": a Heron H50 on a pty;
    // "dongle": a dongle on HID POS) and waits until it is idle, its
    // heart-beat timer stopped; true when the header then says "ONLINE".
    bool openIdle(Rig &rig, const QString &id, const QString &persona);
    // Opens a page on a dongle with an STX/ETX scanner behind it, as the
    // device list finds and opens it (the page's remote read included).
    bool openDongleWithRemote(Rig &rig, const QString &id);
    // The device answers again as it did before its faults.
    bool clearFaults(const QString &id)
    {
        return m_sim.request({{"cmd", "clear_faults"}, {"id", id}}).value("ok").toBool();
    }

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    ScannerSim m_sim;
};

void TestDevicePageAnswers::initTestCase()
{
    qRegisterMetaType<_sdevicePortInfo>("_sdevicePortInfo");
    qRegisterMetaType<_HIDDeviceInformation>("_HIDDeviceInformation");
    qRegisterMetaType<_serialInformation>("_serialInformation");
    m_folder.reset(new TempAppFolder);
    const QString failed = pagetest::startPageArea(*m_folder, m_sim);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The engine's answer waits (200 ms for a battery query) run four times
    // as long, so that a busy machine's simulator never misses one.
    m_slow.reset(new pagetest::SlowDevice(4));
}

void TestDevicePageAnswers::cleanupTestCase()
{
    m_slow.reset();
}

bool TestDevicePageAnswers::beat(Rig &rig)
{
    return pagetest::heartBeat(rig);
}

bool TestDevicePageAnswers::openIdle(Rig &rig, const QString &id, const QString &persona)
{
    if (persona == "stx") {
        const QString path = m_sim.addSerial(id, "stx");
        if (path.isEmpty())
            return false;
        rig.open(pagetest::ptyRequest(path, "Heron H50", "HRN2", 2));
    } else {
        // A VID the device list does not watch, so only the page talks to it.
        const QString path = m_sim.addHid(id, "dongle", "pos", {{"vid", 0x1A2B}});
        if (path.isEmpty())
            return false;
        rig.open(pagetest::dongleRequest(path));
    }
    if (!rig.page() || !rig.waitIdle())
        return false;
    rig.page()->heartBeatTimer()->stop();
    return pagetest::waitFor([&] { return rig.engine()->runMode() == eRunMode_Terminal; }) &&
           rig.page()->statusLabel()->text() == kOnline;
}

bool TestDevicePageAnswers::openDongleWithRemote(Rig &rig, const QString &id)
{
    // The remote reports itself as a Heron H50, whose parameters it keeps.
    QJsonArray info;
    for (const char *field : {"\r\nSN:S5000001", "HW:V1.1", "BOOT:V1.0", "Firmware: V1.4.2\r\n", "Heron H50",
                              "\r\nKLORMAV>"})
        info.append(field);
    const QString path =
        m_sim.addHid(id, "dongle", "dev", {{"remote", "stx"}, {"remote_options", QJsonObject{{"info_fields", info}}}});
    if (path.isEmpty())
        return false;
    QSignalSpy added(rig.list(), &yvHomePageWidget_deviceList::signal_addDevicePort);
    if (!pagetest::waitFor([&] { return added.count() == 1; }))
        return false;
    const _sdevicePortInfo device = added[0][0].value<_sdevicePortInfo>();
    if (device.compoistType != 2)
        return false;
    rig.list()->tileOf(device.id)->click();
    rig.watch();
    return rig.page() && rig.waitIdle(60000);
}

void TestDevicePageAnswers::heartBeatGoesUnanswered_data()
{
    QTest::addColumn<QString>("persona"); // "stx" on a pty, "dongle" on HID POS
    QTest::addColumn<QString>("quiet");   // "silence" or "text mode"
    QTest::newRow("STX/ETX scanner falls silent") << "stx" << "silence";
    QTest::newRow("STX/ETX scanner left in its text mode") << "stx" << "text mode";
    QTest::newRow("dongle falls silent") << "dongle" << "silence";
}

void TestDevicePageAnswers::heartBeatGoesUnanswered()
{
    QFETCH(QString, persona);
    QFETCH(QString, quiet);
    const QString id = persona + "-" + quiet.left(4);
    Rig rig;
    QVERIFY(openIdle(rig, id, persona));
    yvProductWidget_ProductScanDevice *page = rig.page();

    LogCapture log;
    if (quiet == "silence")
        QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "*"}, {"times", 0}}));
    else
        QVERIFY(m_sim.setOptions(id, {{"text_mode", true}}));
    // One heart-beat without an answer is not enough.
    QVERIFY(beat(rig));
    QCOMPARE(page->statusLabel()->text(), kOnline);
    QVERIFY(!log.contains(kWarning));
    // The second in a row is: the header says so, and the log.
    QVERIFY(beat(rig));
    QCOMPARE(page->statusLabel()->text(), kNotResponding);
    QVERIFY(log.contains(kWarning));
    // Its width fits the longer text.
    QVERIFY(page->statusLabel()->width() >=
            page->statusLabel()->fontMetrics().horizontalAdvance(kNotResponding));
    // A language change keeps what the header says.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page, &change);
    QCOMPARE(page->statusLabel()->text(), kNotResponding);

    // The device answers again (switched off and on, for the one in its
    // text mode): the next heart-beat brings "ONLINE" back.
    if (quiet == "silence")
        QVERIFY(clearFaults(id));
    else
        QVERIFY(m_sim.setOptions(id, {{"text_mode", false}}));
    QVERIFY(beat(rig));
    QCOMPARE(page->statusLabel()->text(), kOnline);
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageAnswers::silentAfterASpecialSet_data()
{
    QTest::addColumn<QString>("persona"); // "stx" on a pty, "dongle" on HID POS
    QTest::addColumn<QString>("set");     // "save", "restore factory" or "restore default"
    QTest::addColumn<QJsonObject>("fault"); // how the unit answers the set (none: it takes it)
    // The box's text begins so; empty: at the product's clock, where a busy
    // machine may make any answer come too late, only its title is known.
    QTest::addColumn<QString>("box");
    const QString saved = "User default configuration has been saved and written successfully!";
    QTest::newRow("STX/ETX scanner, SAVE DEFAULT") << "stx" << "save" << QJsonObject() << saved;
    QTest::newRow("STX/ETX scanner, SAVE DEFAULT, the product's clock")
        << "stx" << "save" << QJsonObject() << QString();
    QTest::newRow("STX/ETX scanner, RESTORE FACTORY refused")
        << "stx" << "restore factory" << QJsonObject{{"kind", "nak"}, {"phase", "stx:RBBBBBA"}}
        << "Failed to write restory factory configuration!";
    QTest::newRow("STX/ETX scanner, RESTORE DEFAULT without a clear answer, no read")
        << "stx" << "restore default" << QJsonObject{{"kind", "silence"}, {"phase", "stx:RBBB236"}}
        << "It is not known whether the device restored its user default configuration";
    QTest::newRow("dongle, SAVE DEFAULT") << "dongle" << "save" << QJsonObject() << saved;
    QTest::newRow("dongle, SAVE DEFAULT, the product's clock")
        << "dongle" << "save" << QJsonObject() << QString();
}

void TestDevicePageAnswers::silentAfterASpecialSet()
{
    // The user saves the configuration as the unit's default (or restores
    // one, which the unit refuses or answers unclearly, and declines the
    // read the box offers); then the unit falls silent. The page's
    // heart-beat still asks it, so after the usual run of unanswered
    // heart-beats the header says "NOT RESPONDING".
    QFETCH(QString, persona);
    QFETCH(QString, set);
    QFETCH(QJsonObject, fault);
    QFETCH(QString, box);
    static int cases = 0;
    const QString id = QString("special%1").arg(++cases);
    std::unique_ptr<pagetest::AtFactor> productClock;
    Rig rig;
    QVERIFY(openIdle(rig, id, persona));
    yvProductWidget_ProductScanDevice *page = rig.page();
    yvProductScanWidget_DeviceRightTable *pane = page->changesPane();
    // Opened on the slow clock; from here the product's own clock runs.
    if (box.isEmpty())
        productClock.reset(new pagetest::AtFactor(*m_slow, 1));

    if (!fault.isEmpty())
        QVERIFY(m_sim.fault(id, fault));
    DialogAnswerer answerer;
    answerer.answerMessage("Yes");
    answerer.answerMessage(set == "restore default" ? "No" : "OK"); // no read
    QPushButton *button = set == "save"              ? pane->saveDefaultButton()
                          : set == "restore factory" ? pane->restoreFactoryButton()
                                                     : pane->restoreDefaultButton();
    button->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 2 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().title, set == "save"              ? QString("SAVE DEFAULT CONFIGURATION")
                                    : set == "restore factory" ? QString("RESTORE FACTORY CONFIGURATION")
                                                               : QString("RESTORE DEFAULT CONFIGURATION"));
    QVERIFY2(answerer.last().text.startsWith(box), qPrintable(answerer.last().text));
    QVERIFY(!page->readWindow());
    QCOMPARE(rig.restores->count(), 0);
    // The engine is idle again, where it takes the heart-beat's queries.
    QTRY_COMPARE(rig.engine()->runMode(), uint32_t(eRunMode_Terminal));

    QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "*"}, {"times", 0}}));
    m_sim.clearLog(id);
    QVERIFY(beat(rig));
    QCOMPARE(page->statusLabel()->text(), kOnline);
    QVERIFY(beat(rig));
    QCOMPARE(page->statusLabel()->text(), kNotResponding);
    // The unit heard both heart-beats' queries.
    QCOMPARE(m_sim.received(id).count(persona == "stx" ? "7522A?" : "BALE?"), 2);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

// A wireless set asks the dongle and the scanner behind it at each
// heart-beat. A scanner asleep or out of reach while its dongle answers
// leaves the page "ONLINE"; the dongle falling silent too does not.
void TestDevicePageAnswers::remoteAloneSilentKeepsOnline()
{
    Rig rig;
    QVERIFY(openDongleWithRemote(rig, "set"));
    yvProductWidget_ProductScanDevice *page = rig.page();
    QCOMPARE(page->request().compoistType, u32_t(2));
    page->heartBeatTimer()->stop();
    QVERIFY(pagetest::waitFor([&] { return rig.engine()->runMode() == eRunMode_Terminal; }));

    QVERIFY(m_sim.fault("set", {{"kind", "silence"}, {"phase", "remote:*"}, {"times", 0}}));
    for (int i = 0; i < 3; ++i)
        QVERIFY(beat(rig));
    QCOMPARE(page->statusLabel()->text(), kOnline);

    QVERIFY(m_sim.fault("set", {{"kind", "silence"}, {"phase", "*"}, {"times", 0}}));
    QVERIFY(beat(rig));
    QCOMPARE(page->statusLabel()->text(), kOnline);
    QVERIFY(beat(rig));
    QCOMPARE(page->statusLabel()->text(), kNotResponding);
    QVERIFY(clearFaults("set"));
    QVERIFY(beat(rig));
    QCOMPARE(page->statusLabel()->text(), kOnline);
    QVERIFY(m_sim.remove("set"));
}

// A scanner that answers every battery query, some a little after the
// engine's 200 ms: 230, 230 and 170 ms, twice over. A late answer is an
// answer: the header stays "ONLINE" and nothing is logged. The scanner's
// time to answer and its bytes, which leave one at a time as from a UART,
// go on the test's clock (the simulator's wire clock, real time four times
// slower on it), so a busy machine changes nothing.
void TestDevicePageAnswers::lateHeartBeatAnswersKeepOnline()
{
    // The wire clock stands in for the engine's slow clock.
    const OwnClock own(m_slow);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    upgradetest::WireClock clock(dir.filePath("late.clock"), 4);
    QVERIFY(clock.isValid());

    const QString id = "late";
    const QString path = m_sim.addSerial(
        id, "stx", {{"wire_clock", clock.option(115200)}, {"trickle", QJsonObject{{"jitter_ms", 0}}}});
    QVERIFY(!path.isEmpty());
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Heron H50", "HRN2", 2));
    QVERIFY(rig.page());
    QVERIFY(rig.waitIdle());
    yvProductWidget_ProductScanDevice *page = rig.page();
    page->heartBeatTimer()->stop();
    QVERIFY(pagetest::waitFor([&] { return rig.engine()->runMode() == eRunMode_Terminal; }));
    m_sim.clearLog(id);

    LogCapture log;
    const QString battery = "stx:7522A?";
    for (int round = 0; round < 2; ++round) {
        QVERIFY(m_sim.fault(id, {{"kind", "delay"}, {"phase", battery}, {"delay_ms", 230}, {"times", 2}}));
        QVERIFY(m_sim.fault(id, {{"kind", "delay"}, {"phase", battery}, {"delay_ms", 170}}));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(beat(rig));
            QCOMPARE(page->statusLabel()->text(), kOnline);
        }
    }
    QVERIFY2(!log.contains(kWarning), qPrintable(log.lines().join('\n')));
    // Each query reached the scanner, which answered every one.
    QCOMPARE(m_sim.phases(id).count(battery), 6);
    QCOMPARE(m_sim.request({{"cmd", "log"}, {"id", id}}).value("faults").toInt(), 0);
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageAnswers::batteryNeverAnsweredKeepsOnline_data()
{
    QTest::addColumn<QString>("persona"); // "stx" on a pty, "dongle" on HID POS
    QTest::addColumn<int>("factor");      // the engine's clock: 1 the product's, more a slower one
    QTest::newRow("STX/ETX scanner, the product's clock") << "stx" << 1;
    QTest::newRow("STX/ETX scanner, a slow clock") << "stx" << 4;
    QTest::newRow("dongle, the product's clock") << "dongle" << 1;
}

// A unit that answers everything but its heart-beat's battery query: a
// wired scanner without a battery, or a dongle that answers neither the
// heart-beat's programming frame nor its query. Each query stays owed, so
// the next heart-beat asks a query whose answer names it first; the unit
// answers that one, and the write between the heart-beats. Through three
// heart-beats, a write and two more the header says "ONLINE" at every
// look, and nothing is logged.
void TestDevicePageAnswers::batteryNeverAnsweredKeepsOnline()
{
    QFETCH(QString, persona);
    QFETCH(int, factor);
    pagetest::AtFactor clock(*m_slow, factor);
    const QString id = QString("nobattery-%1-%2").arg(persona).arg(factor);
    Rig rig;
    QVERIFY(openIdle(rig, id, persona));
    yvProductWidget_ProductScanDevice *page = rig.page();
    const bool stx = persona == "stx";
    const QStringList beatPhases = stx ? QStringList{"stx:7522A?"} : QStringList{"bin:04", "bin:01:BALE"};
    for (const QString &phase : beatPhases)
        QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", phase}, {"times", 0}}));
    m_sim.clearLog(id);
    LogCapture log;
    auto beats = [&](int count) {
        for (int i = 0; i < count; ++i) {
            if (!beat(rig))
                return false;
            if (page->statusLabel()->text() != kOnline) {
                qWarning("after %d heart-beat(s): %s", i + 1, qPrintable(page->statusLabel()->text()));
                return false;
            }
        }
        return true;
    };
    QVERIFY(beats(3));

    // A write between the heart-beats is taken.
    const QString code = stx ? "40B2A" : "APOT";
    _sDeviceConfigItemInfo *item = pagetest::itemOf(page->mainTree(), code);
    QVERIFY(item);
    const ConfigItemValue written = pagetest::otherValue(*item, 1);
    pagetest::setNewValue(item, written);
    emit page->editorPane()->signal_updateValue(true, QString());
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    yvProductScanWidget_DeviceRightTable *pane = page->changesPane();
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    const QString held =
        pagetest::blockDifference(*item, written, pagetest::deviceStore(m_sim, id).value(code).toObject());
    QVERIFY2(held.isEmpty(), qPrintable(held));
    QVERIFY(deviceValueKnown(*item) && !item->changed);
    QCOMPARE(page->statusLabel()->text(), kOnline);
    QVERIFY(beats(2));
    QVERIFY2(!log.contains(kWarning), qPrintable(log.lines().join('\n')));

    // The unit heard every heart-beat's query, and the query that names
    // its answer before them.
    const QStringList phases = m_sim.phases(id);
    QCOMPARE(phases.count(beatPhases.last()), 5);
    QVERIFY2(phases.contains(stx ? "stx:RBBBB26" : "bin:50"), qPrintable(phases.join(' ')));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageAnswers::batteryAlwaysAnsweredLateKeepsOnline_data()
{
    QTest::addColumn<QString>("persona"); // "stx" on a pty, "dongle" on HID POS
    QTest::addColumn<int>("factor");      // the engine's clock: 1 the product's, more a slower one
    QTest::newRow("STX/ETX scanner, the product's clock") << "stx" << 1;
    QTest::newRow("STX/ETX scanner, a slow clock") << "stx" << 4;
    QTest::newRow("dongle, the product's clock") << "dongle" << 1;
}

// A unit that answers every heart-beat's battery query, but each only after
// the engine's wait for it has ended: the answer comes while the engine is
// between heart-beats and settles the query there, so the next heart-beat
// owes nothing and asks no query before its own, which again goes
// unanswered within its wait. The unit still answers: through four
// heart-beats, each answer placed before the next, the header says
// "ONLINE" at every look.
void TestDevicePageAnswers::batteryAlwaysAnsweredLateKeepsOnline()
{
    QFETCH(QString, persona);
    QFETCH(int, factor);
    pagetest::AtFactor clock(*m_slow, factor);
    const QString id = QString("latebattery-%1-%2").arg(persona).arg(factor);
    Rig rig;
    QVERIFY(openIdle(rig, id, persona));
    yvProductWidget_ProductScanDevice *page = rig.page();
    const bool stx = persona == "stx";
    const QString battery = stx ? "stx:7522A?" : "bin:01:BALE";
    // Past the engine's 500 ms wait for the query at the product's clock
    // (the simulator's time is real time).
    const int lateMs = int(yvSVC_protocolParser::kBatteryLateWaitMs) * factor + 300;
    QVERIFY(m_sim.fault(id, {{"kind", "delay"}, {"phase", battery}, {"delay_ms", lateMs}, {"times", 0}}));
    m_sim.clearLog(id);
    LogCapture log;
    const QString placed = "late answer of an earlier command";
    for (int i = 0; i < 4; ++i) {
        QVERIFY(beat(rig));
        QVERIFY2(page->statusLabel()->text() == kOnline,
                 qPrintable(QString("after %1 heart-beat(s): %2").arg(i + 1).arg(page->statusLabel()->text())));
        // The answer comes after the heart-beat and is placed as its query's.
        QVERIFY(pagetest::waitFor([&] { return log.lines().filter(placed).size() >= i + 1; }));
    }
    QCOMPARE(m_sim.phases(id).count(battery), 4);
    QVERIFY2(!log.contains(kWarning), qPrintable(log.lines().join('\n')));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

// The image window and then the firmware window, opened from an STX/ETX
// scanner's page and closed while the scanner has stopped answering: the
// page's resume (programming mode again, then the heart-beat) goes
// unanswered. The missed entry counts as one unanswered exchange and the
// heart-beat goes on (its period made short), so the header says "NOT
// RESPONDING" after the usual count, and "ONLINE" once the scanner answers
// again. The engine's clock runs four times slower than real time, as for
// the other tests here, and is moved on by hand past the waits of the
// silent scanner.
void TestDevicePageAnswers::resumeGoesUnanswered()
{
    const OwnClock own(m_slow);
    pagetiming::Intervals intervals = pagetiming::intervals();
    intervals.heartBeatMs = 1500;
    pagetiming::setIntervals(intervals);
    enginetest::JumpClock clock(4);

    // A Heron H50 on HID, found and listed by the device list, so that the
    // page area opens both windows for it.
    const QString id = "resume";
    QJsonArray info;
    for (const char *field :
         {"\r\nSN:H5000001", "HW:V1.1", "BOOT:V1.0", "Firmware: V1.4.2\r\n", "Heron H50", "\r\nKLORMAV>"})
        info.append(field);
    Rig rig;
    QSignalSpy added(rig.list(), &yvHomePageWidget_deviceList::signal_addDevicePort);
    QVERIFY(!m_sim.addHid(id, "stx", "pos", {{"checksum", "mixed"}, {"info_fields", info}}).isEmpty());
    QVERIFY(pagetest::waitFor([&] { return added.count() == 1; }));
    const _sdevicePortInfo device = added[0][0].value<_sdevicePortInfo>();
    QCOMPARE(device.productType, u32_t(2));
    rig.list()->tileOf(device.id)->click();
    rig.watch();
    QVERIFY(rig.page() && rig.waitIdle(60000));
    yvProductWidget_ProductScanDevice *page = rig.page();
    QVERIFY(page->heartBeatTimer()->isActive());
    QCOMPARE(page->statusLabel()->text(), kOnline);

    for (const bool firmware : {false, true}) {
        const QByteArray which = firmware ? "firmware window" : "image window";
        // Opened: the page leaves programming mode and its heart-beat stops.
        m_sim.clearLog(id);
        QTest::mouseClick(firmware ? page->upgradeButton() : page->imageButton(), Qt::LeftButton);
        QPointer<QWidget> window = firmware ? rig.main->firmwareWindow() : rig.main->imageWindow();
        QVERIFY2(window, which);
        QVERIFY(!page->heartBeatTimer()->isActive());
        QVERIFY(pagetest::waitFor([&] { return m_sim.received(id).contains("RBBBBBB"); }));

        // The scanner stops answering; the window closes.
        LogCapture log;
        QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "*"}, {"times", 0}}));
        m_sim.clearLog(id);
        QVERIFY(window->close());
        QTRY_VERIFY(window.isNull());
        QVERIFY(page->heartBeatTimer()->isActive());
        // The entry's two commands wait 3 s each, the battery query half a
        // second: passed by hand.
        QVERIFY2(pagetest::waitFor([&] {
                     clock.jump(50);
                     return page->statusLabel()->text() == kNotResponding;
                 }),
                 which + ": " + page->statusLabel()->text().toUtf8());
        QVERIFY2(log.contains(kWarning), which);
        // The scanner heard the entry and then the heart-beat's battery
        // queries.
        const QByteArray heard = m_sim.received(id);
        QVERIFY2(bytesInOrder(heard, {"72243?", "RBBBBBB", "7522A?"}), which + ": " + heard.toHex(' '));

        // It answers again: the next heart-beat says so.
        QVERIFY(clearFaults(id));
        QVERIFY2(pagetest::waitFor([&] { return page->statusLabel()->text() == kOnline; }), which);
        QTRY_COMPARE(rig.engine()->runMode(), uint32_t(eRunMode_Terminal));
    }
    QVERIFY(m_sim.remove(id));
}

// A text-command scanner has no heart-beat: its page goes by the commands
// of its writes. Each write that the silent scanner leaves unanswered ends
// with the time-out box; the second in a row also makes the header say
// "NOT RESPONDING". The write after the scanner answers again brings
// "ONLINE" back.
void TestDevicePageAnswers::textScannerWritesGoUnanswered()
{
    Rig rig;
    QVERIFY(pagetest::openShipped(rig, m_sim, "text", "Larkspur L100"));
    yvProductWidget_ProductScanDevice *page = rig.page();
    QVERIFY(!page->heartBeatTimer());
    QCOMPARE(page->statusLabel()->text(), kOnline);
    _sDeviceConfigItemInfo *item = pagetest::itemOf(page->mainTree(), "SCNDUR");
    QVERIFY(item);
    const auto write = [&](uint32_t value) {
        ConfigItemValue v = item->deviceValue;
        v.number = value;
        pagetest::setNewValue(item, v);
        emit page->editorPane()->signal_updateValue(true, QString());
        DialogAnswerer boxes;
        boxes.answerMessage(value == 43 ? "OK" : "No"); // no new read after a time-out
        page->changesPane()->writeButton()->click();
        return pagetest::waitFor([&] { return boxes.count() == 1; }) ? boxes.last().text : QString("no box");
    };

    LogCapture log;
    QVERIFY(m_sim.fault("text", {{"kind", "silence"}, {"phase", "*"}, {"times", 0}}));
    const QString timeout("Writing device configuration timeout.");
    QVERIFY(write(41).startsWith(timeout));
    QCOMPARE(page->statusLabel()->text(), kOnline);
    QVERIFY(!log.contains(kWarning));
    QVERIFY(write(42).startsWith(timeout));
    QTRY_COMPARE(page->statusLabel()->text(), kNotResponding);
    QVERIFY(log.contains(kWarning));

    QVERIFY(clearFaults("text"));
    write(43);
    QTRY_COMPARE(page->statusLabel()->text(), kOnline);
    QTRY_COMPARE(pagetest::deviceStore(m_sim, "text").value("SCNDUR").toObject().value("value").toInt(), 43);
    QVERIFY(m_sim.remove("text"));
}

void TestDevicePageAnswers::writeAnswersOutOfTurn(const OutOfTurnWrite &w, const QString &how,
                                                  const QByteArray &staleFrame)
{
    // The unit keeps three values: a choice and two numbers. The user writes
    // three others; the unit refuses the second. Before its answer to the
    // first write comes a frame that answers another request, stale ("how"
    // names which) or the late answer of a heart-beat the page gave up on.
    // It answers no write: the unit took the first value and refused the
    // second, and the write stopped there. The box blames the second item,
    // and the rows, both tables and Save hold what the unit holds, not a
    // value it refused or never got.
    const QString id = w.id + "-" + how.section(' ', -1);
    QJsonObject kept;
    for (int i = 0; i < 3; ++i)
        kept.insert(w.codes[i], w.kept[i]);
    Rig rig;
    if (w.dongle) {
        // A vendor the device list does not watch: only the page talks to it.
        const QString path = m_sim.addHid(id, "dongle", "pos", {{"vid", 0x1A2B}, {"values", kept}});
        QVERIFY(!path.isEmpty());
        rig.open(pagetest::dongleRequest(path));
    } else {
        const QString path = m_sim.addSerial(id, "stx", {{"values", kept}});
        QVERIFY(!path.isEmpty());
        rig.open(pagetest::ptyRequest(path, "Heron H50", "HRN2", 2));
    }
    QVERIFY(rig.waitIdle(60000));
    yvProductWidget_ProductScanDevice *page = rig.page();
    page->heartBeatTimer()->stop();
    QVERIFY(pagetest::waitFor([&] { return rig.engine()->runMode() == eRunMode_Terminal; }));
    const ConfigItemTree &tree = page->mainTree();
    QVector<_sDeviceConfigItemInfo *> items;
    for (int i = 0; i < 3; ++i) {
        _sDeviceConfigItemInfo *item = pagetest::itemOf(tree, w.codes[i]);
        QVERIFY(item);
        ConfigItemValue v = item->deviceValue;
        if (item->kind == SELT)
            v.selected = w.written[i];
        else
            v.number = uint32_t(w.written[i]);
        pagetest::setNewValue(item, v);
        items << item;
    }
    QCOMPARE(items[1]->deviceValue.number, uint32_t(w.kept[1]));
    emit page->editorPane()->signal_updateValue(true, QString());

    // The unit thinks a while before it refuses: its refusal comes on its
    // own, not with an answer it sent before.
    QVERIFY(m_sim.fault(id, {{"kind", "nak"}, {"phase", w.phases[1]}, {"delay_ms", 300}}));
    // How often the unit has sent that frame so far.
    const auto sentStale = [&] {
        return m_sim.request({{"cmd", "log"}, {"id", id}}).value("tx").toString().count(QString(staleFrame.toHex()));
    };
    const int staleBefore = sentStale();
    if (how == "heart-beat") {
        QVERIFY(m_sim.fault(id, {{"kind", "late"}, {"phase", w.beatPhase}, {"pause_ms", 200}}));
        QVERIFY(beat(rig));
        QCOMPARE(sentStale(), staleBefore); // kept until the next request
    } else {
        // The answer to the first write follows the other frame after a
        // silence of the line, long enough for a page that took that frame
        // for the answer to have sent the next write.
        QVERIFY(m_sim.fault(id, {{"kind", "garbage"},
                                 {"phase", w.phases[0]},
                                 {"garbage", QString(staleFrame.toHex())},
                                 {"garbage_pause_ms", 200}}));
    }
    LogCapture log;
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    yvProductScanWidget_DeviceRightTable *pane = page->changesPane();
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));

    // What the unit took, refused and never got.
    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    const int held[] = {w.written[0], w.kept[1], w.kept[2]};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(store.value(w.codes[i]).toObject().value("value").toInt(-1), held[i]);
    const QStringList phases = m_sim.phases(id);
    QVERIFY(phases.contains(w.phases[0]) && phases.contains(w.phases[1]));
    QVERIFY2(!phases.contains(w.phases[2]), qPrintable(phases.join(' ')));
    QCOMPARE(sentStale(), staleBefore + 1);
    // The heart-beat's query is still owed its answer, which is told as
    // its; a frame of no owed command goes.
    QVERIFY2(log.contains(how == "heart-beat" ? "late answer of an earlier command" : "answer of another command dropped"),
             qPrintable(log.lines().join('\n')));

    // The box blames the parameter the unit refused.
    const QStringList box = answerer.last().text.split('\n');
    QVERIFY2(box.size() >= 2 && box[0] == "The device refused this parameter and the write stopped:" &&
                 box[1] == items[1]->name,
             qPrintable(answerer.last().text));

    // The page holds as the device's only what the unit holds.
    const QStringList diff = pagetest::differencesFromStore(tree, store, false);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
    QCOMPARE(items[0]->changed, uint8_t(0));
    QCOMPARE(items[1]->changed, uint8_t(1));
    QCOMPARE(items[2]->changed, uint8_t(1));
    QMap<QString, QStringList> modified;
    for (int i = 1; i < 3; ++i)
        modified.insert(w.codes[i], {QString::number(w.written[i]), QString::number(w.kept[i])});
    QTRY_COMPARE(pagetest::tableRows(pane->modifiedTable()), modified);
    QCOMPARE(pagetest::tableRows(pane->notDefaultTable()).value(w.codes[0]),
             QStringList({w.firstShown, w.firstShown}));

    const QString saved = m_folder->home() + QString("/%1_config.json").arg(id);
    answerer.answerFile(saved);
    answerer.answerMessage("OK");
    page->editorPane()->saveButton()->click();
    QTRY_VERIFY(answerer.count() >= 2);
    const QJsonObject file = pagetest::savedValues(saved);
    QVERIFY2(!file.contains("error"), qPrintable(file.value("error").toString()));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(file.value(w.codes[i]).toInt(-1), held[i]);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageAnswers::stxWriteAnswersOutOfTurn_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a stale acknowledgement of another code") << "stale";
    QTest::newRow("a heart-beat answered late") << "heart-beat";
}

void TestDevicePageAnswers::stxWriteAnswersOutOfTurn()
{
    // A Heron keeps Scan Mode Manual, Read Timeout 5 and Same Code Interval
    // 1000; the user writes Continuous, 30 and 3000. The frame out of turn
    // is "7522A85" ACK: stale, or a heart-beat's answer.
    QFETCH(QString, how);
    OutOfTurnWrite w;
    w.id = "order";
    w.dongle = false;
    w.codes = QStringList{"30A2A", "30B2A", "30C2A"};
    w.kept = {0, 5, 1000};
    w.written = {1, 30, 3000};
    w.phases = QStringList{"stx:30A2A1", "stx:30B2A30", "stx:30C2A3000"};
    w.beatPhase = "stx:7522A?";
    w.firstShown = "Continuous";
    writeAnswersOutOfTurn(w, how,
                          QByteArray("\x02"
                                     "7522A85\x06\x03"));
}

void TestDevicePageAnswers::frameWriteAnswersOutOfTurn_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a stale acknowledgement of another code") << "stale acknowledgement";
    QTest::newRow("a stale refusal of another code") << "stale refusal";
    QTest::newRow("a heart-beat answered late") << "heart-beat";
}

void TestDevicePageAnswers::frameWriteAnswersOutOfTurn()
{
    // A dongle keeps Radio Channel Automatic, Upload Delay 0 and Power Off
    // Time 30; the user writes Channel 2, 250 and 60. The frame out of turn
    // acknowledges or refuses Low Battery Alert (stale), or is the battery
    // level of a heart-beat.
    QFETCH(QString, how);
    OutOfTurnWrite w;
    w.id = "frame";
    w.dongle = true;
    w.codes = QStringList{"RFCH", "UPDL", "APOT"};
    w.kept = {0, 0, 30};
    w.written = {2, 250, 60};
    w.phases = QStringList{"bin:02:RFCH", "bin:02:UPDL", "bin:02:APOT"};
    w.beatPhase = "bin:01:BALE";
    w.firstShown = "Channel 2";
    // The frame: its type, the status byte, the code and value.
    writeAnswersOutOfTurn(w, how,
                          how == "stale acknowledgement" ? enginetest::frame(0x82, QByteArray(1, 0) + "LBAT")
                          : how == "stale refusal"       ? enginetest::frame(0x82, QByteArray(1, 1) + "LBAT")
                                                   : enginetest::frame(0x81, QByteArray(1, 0) + "BALE87"));
}

void TestDevicePageAnswers::frameReadAnswerOutOfTurn()
{
    // A dongle keeps Radio Channel 3 and Transmit Power Low. While the page
    // reads it, the answer to the query of Transmit Power follows a stale
    // answer for Radio Channel with 1, which the dongle held before. That
    // frame answers nothing asked: the page reads every item, and shows
    // and saves as the device's what the dongle holds.
    const QString id = "frame-read";
    const QByteArray staleFrame = enginetest::frame(0x81, QByteArray(1, 0) + "RFCH1");
    const QString path = m_sim.addHid(id, "dongle", "pos",
                                      {{"vid", 0x1A2B}, {"values", QJsonObject{{"RFCH", 3}, {"RFTP", 0}}}});
    QVERIFY(!path.isEmpty());
    QVERIFY(m_sim.fault(id, {{"kind", "garbage"},
                             {"phase", "bin:01:RFTP"},
                             {"garbage", QString(staleFrame.toHex())},
                             {"garbage_pause_ms", 200}}));
    LogCapture log;
    Rig rig;
    rig.open(pagetest::dongleRequest(path));
    QVERIFY(rig.waitIdle(60000));
    yvProductWidget_ProductScanDevice *page = rig.page();
    page->heartBeatTimer()->stop();
    // The dongle sent the stale frame, and the page passed over it.
    QVERIFY(m_sim.request({{"cmd", "log"}, {"id", id}})
                .value("tx")
                .toString()
                .contains(QString(staleFrame.toHex())));
    QVERIFY2(log.contains("answer of another command dropped"), qPrintable(log.lines().join('\n')));
    QVERIFY2(!log.contains("not read (no value from the device)"), qPrintable(log.lines().join('\n')));

    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    const QStringList diff = pagetest::differencesFromStore(page->mainTree(), store, false);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
    const _sDeviceConfigItemInfo *channel = pagetest::itemOf(page->mainTree(), "RFCH");
    QVERIFY(channel);
    QCOMPARE(channel->deviceValue.selected, 3);
    QCOMPARE(channel->deviceValueUnknown, uint8_t(0));

    DialogAnswerer answerer;
    const QString saved = m_folder->home() + QString("/%1_config.json").arg(id);
    answerer.answerFile(saved);
    answerer.setAnswerAllMessages(true);
    page->editorPane()->saveButton()->click();
    QTRY_VERIFY(answerer.count() >= 1);
    const QJsonObject file = pagetest::savedValues(saved);
    QVERIFY2(!file.contains("error"), qPrintable(file.value("error").toString()));
    QCOMPARE(file.value("RFCH").toInt(-1), 3);
    QCOMPARE(file.value("RFTP").toInt(-1), 0);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

QTEST_MAIN(TestDevicePageAnswers)
#include "test_devicepage_answers.moc"

// Run mode 3, the text-mode firmware upgrade of STX/ETX devices, end to end:
// with lrzsz's rx as the XMODEM-1K receiver behind the simulator's bridge,
// and against the STX/ETX scanner's own loader (its XMODEM-1K receiver on a
// COM port and through a dongle, 60-byte chunks on a wired HID port).
// Also mode 4 with family 3, the same exchange through a dongle.
//
// Every upgrade ends with the second the engine leaves the command mode, so
// independent cases run side by side, each on a device of its own; the 3,
// 12 and 60 s waits are jumped over on the tick clock.
#include "device/protocol_parser.h"
#include "upgradetest.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using namespace enginetest;
using namespace upgradetest;

namespace {

// One upgrade of a case table: its device, the image and what is expected.
struct Run
{
    QString name;
    QByteArray image;
    QString text;        // of the result; empty for success
    bool prompt = true;  // the restart prompt came
    QString out;         // rx's file
    EngineRig rig;
    int result = -1;
};

} // namespace

class TestUpgradeTextMode : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rxReceivesTheImage();
    void exchange();
    void longWaits_data();
    void longWaits();
    void blockRefusedTooOften();
    void slowVerdict_data();
    void slowVerdict();
    void unplugged_data();
    void unplugged();
    void hidAndDongle();
    void chunkTransferCut_data();
    void chunkTransferCut();
    void commandModeLeftAfterAFailedEntry_data();
    void commandModeLeftAfterAFailedEntry();
    void unusableFile();
    void slowLine_data();
    void slowLine();

private:
    QString file(const QByteArray &bytes) { return m_fx.file(bytes); }
    // Opens a device with an engine and posts the upgrade of the run.
    bool start(Run &run, const QString &port, const QString &persona, const QJsonObject &options,
               const QList<QJsonObject> &faults = {}, uint32_t baud = 115200,
               uint32_t mode = eRunMode_UpgradeText, uint32_t family = 0);
    // Waits for every run's result.
    static void finish(std::vector<Run> &runs, int ms = 60000);
    // Codes below the result: transfer progress up to 5000, then the waits'.
    static QString checkProgress(const QList<int> &codes, bool prompt);

    Fixture m_fx;
    testsupport::ScannerSim &m_sim = m_fx.sim;
};

void TestUpgradeTextMode::initTestCase()
{
    QVERIFY2(m_fx.start(), qPrintable(m_fx.error()));
}

bool TestUpgradeTextMode::start(Run &run, const QString &port, const QString &persona, const QJsonObject &options,
                                const QList<QJsonObject> &faults, uint32_t baud, uint32_t mode, uint32_t family)
{
    run.rig = m_fx.open(port, persona, options, baud);
    if (!run.rig.engine)
        return false;
    for (const QJsonObject &f : faults)
        if (!m_sim.fault(run.rig.id, f))
            return false;
    postUpgrade(*run.rig.engine, mode, file(run.image), 1, family);
    return true;
}

void TestUpgradeTextMode::finish(std::vector<Run> &runs, int ms)
{
    for (Run &run : runs)
        run.result = upgradeResult(*run.rig.rec, ms);
}

QString TestUpgradeTextMode::checkProgress(const QList<int> &codes, bool prompt)
{
    const int transferEnd = codes.indexOf(5000);
    if (transferEnd < 0)
        return "the transfer did not reach 5000";
    for (int i = 1; i <= transferEnd; ++i)
        if (codes[i] <= codes[i - 1])
            return "the transfer progress does not grow";
    // The result wait counts up from 5100 in steps of 100 and falls back to
    // 8000 when the device accepts; the restart prompt brings 10000.
    const int accepted = codes.lastIndexOf(8000);
    if (accepted <= transferEnd)
        return "no 8000 after the transfer";
    for (int i = transferEnd + 1; i < accepted; ++i)
        if (codes[i] != 5000 + 100 * (i - transferEnd))
            return QString("%1 while waiting for the result").arg(codes[i]);
    for (int c : codes.mid(0, codes.size() - 1))
        if (c < 0 || c > 10000)
            return QString("progress %1").arg(c);
    if ((codes.at(codes.size() - 2) == 10000) != prompt)
        return "10000 before the result is not as expected";
    return QString();
}

void TestUpgradeTextMode::rxReceivesTheImage()
{
    // rx keeps whole blocks: it must hold the image, then zeros. The largest
    // image makes the block number wrap (block 256 is number 0). The last
    // case: rx corrupts blocks on purpose and answers each with a NAK about
    // a second later; at 9600 baud a block may take 2071 ms, so each NAK is
    // in time and the block goes again.
    struct Case
    {
        const char *name;
        int size;
        int cDelayMs;
        int errors;
        uint32_t baud;
    };
    const Case cases[] = {
        {"1 byte", 1, 20, 0, 115200},
        {"1024 bytes, 'C' late", 1024, 400, 0, 115200},
        {"1025 bytes", 1025, 20, 0, 115200},
        {"262,145 bytes", 262145, 20, 0, 115200},
        {"8 KiB, NAKs at 9600 baud", 8192, 20, 3687, 9600},
    };
    // Every case ends in success: the engine's waits run eight times as
    // long, so that the late 'C' (400 ms after the echo, against a 500 ms
    // wait) and the NAKs stay in time however busy the machine.
    SlowClock slow(8);
    std::vector<Run> runs(std::size(cases));
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case &c = cases[i];
        Run &run = runs[i];
        run.name = c.name;
        run.image = pattern(c.size, int(i));
        run.out = m_fx.dir.filePath(QString("rx%1.bin").arg(i));
        QJsonObject options{{"out", run.out}, {"c_delay_ms", c.cDelayMs}};
        if (c.errors)
            options.insert("errors", c.errors);
        QVERIFY(start(run, "pty", "rx_bridge", options, {}, c.baud));
    }
    finish(runs);
    for (size_t i = 0; i < runs.size(); ++i) {
        Run &run = runs[i];
        const char *name = cases[i].name;
        QVERIFY2(run.result == 20000, qPrintable(QString("%1: %2 %3").arg(name).arg(run.result)
                                                     .arg(upgradeText(*run.rig.rec))));
        const QString progress = checkProgress(upgradeCodes(*run.rig.rec), true);
        QVERIFY2(progress.isEmpty(), qPrintable(QString("%1: %2").arg(name, progress)));
        const int size = run.image.size();
        const int blocks = (size + 1023) / 1024;
        QVERIFY2(testsupport::readFile(run.out) == run.image + QByteArray(blocks * 1024 - size, '\0'), name);
        const QJsonObject state = m_sim.state(run.rig.id);
        QCOMPARE(state.value("rx_exit").toInt(), 0);
        QCOMPARE(state.value("blocks").toInt(), blocks);
        QCOMPARE(state.value("eots").toInt(), 1);
        // The engine waits for the answer to leaving the command mode only a
        // second: a busy machine's simulator may read that byte later.
        QTRY_VERIFY(m_sim.received(run.rig.id).endsWith("\x04\x12"));
        const QByteArray sent = m_sim.received(run.rig.id);
        QVERIFY(sent.startsWith("\x13newapp pelmo.tar.gz " + QByteArray::number(size) + "\n\x02\x01\xFE"));
        const int once = 1 + 21 + QByteArray::number(size).size() + blocks * 1029 + 2;
        if (cases[i].errors) // refused blocks went out again
            QVERIFY2(sent.size() >= once + 2 * 1029, name);
        else
            QCOMPARE(sent.size(), once);
    }
}

void TestUpgradeTextMode::exchange()
{
    // The scanner's own loader, each case on a device of its own.
    struct Case
    {
        const char *name;
        QJsonObject fault;
        const char *text;
        bool prompt;
        uint32_t baud;
    };
    const QJsonObject none;
    const Case cases[] = {
        {"accepted", none, "", true, 115200},
        {"transfer error 12", variant("byte:12", "loader:result"), "xmodem transmission error!", false, 115200},
        {"write failed 14", variant("byte:14", "loader:result"), "Upgrade failed:Write failed!", false, 115200},
        {"version refused 15", variant("byte:15", "loader:result"),
         "Upgrade failed:Abnormal firmware version number!", false, 115200},
        {"other result byte", variant("byte:41", "loader:result"), "The waiting for the result timed out!", false,
         115200},
        {"restart prompt behind other bytes", fault("garbage", "loader:prompt"), "", true, 115200},
        {"result behind the EOT's ACK", variant("with_result", "xmodem:eot"), "", true, 115200},
        {"'C' behind the echo", variant("joined", "textmode:newapp"), "", true, 115200},
        {"echo without its end byte", variant("bare", "textmode:newapp"), "Failed to send firmware data!", false,
         115200},
        {"echo without the size", variant("partial", "textmode:newapp"), "Failed to send file name information!",
         false, 115200},
        {"no echo", fault("silence", "textmode:newapp"), "Failed to send file name information!", false, 115200},
        {"first byte not 'C'", variant("byte:58", "xmodem:start"), "Failed to send firmware data!", false, 115200},
        {"a NAK sends the block again", fault("nak", "xmodem:block:2"), "", true, 115200},
        {"last ACK 1.5 s late at 9600 baud",
         QJsonObject{{"kind", "delay"}, {"phase", "xmodem:block:3"}, {"delay_ms", 1500}}, "", true, 9600},
    };
    std::vector<Run> runs(std::size(cases));
    for (size_t i = 0; i < runs.size(); ++i) {
        Run &run = runs[i];
        run.name = cases[i].name;
        run.image = pattern(2500, int(i)); // three blocks
        run.text = QString::fromUtf8(cases[i].text);
        run.prompt = cases[i].prompt;
        QList<QJsonObject> faults;
        if (!cases[i].fault.isEmpty())
            faults << cases[i].fault;
        QVERIFY(start(run, "pty", "stx", {}, faults, cases[i].baud));
    }
    finish(runs);
    for (Run &run : runs) {
        const QByteArray name = run.name.toUtf8();
        QVERIFY2(run.result == (run.text.isEmpty() ? 20000 : 20001), name);
        if (!run.text.isEmpty()) {
            QVERIFY2(upgradeText(*run.rig.rec) == run.text, name + ": " + upgradeText(*run.rig.rec).toUtf8());
        } else {
            const QString progress = checkProgress(upgradeCodes(*run.rig.rec), run.prompt);
            QVERIFY2(progress.isEmpty(), name + ": " + progress.toUtf8());
            const QJsonObject state = m_sim.state(run.rig.id);
            QVERIFY2(QByteArray::fromHex(state.value("image").toString().toLatin1()) == run.image, name);
        }
        // Every path after the prompt leaves the command mode (the engine
        // waits only a second for the answer to that).
        QTRY_VERIFY2(m_sim.phases(run.rig.id).last() == "textmode:leave", name);
    }
}

void TestUpgradeTextMode::longWaits_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("inWait"); // the first code of the wait (0: the device's phase tells)
    QTest::addColumn<int>("jumpMs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lastPhase");
    QTest::newRow("no result in 60 s") << fault("silence", "loader:*", 0) << 5100 << 60000
                                       << "The waiting for the result timed out!"
                                       << "textmode:leave";
    QTest::newRow("no restart prompt in 12 s: still done")
        << fault("silence", "loader:prompt") << 8100 << 12000 << "" << "textmode:leave";
    // The device may have taken DC3 all the same: it is told to leave.
    QTest::newRow("prompt behind other bytes: no command mode")
        << fault("garbage", "textmode:enter") << 0 << 3000 << "Upgrade failed:Unknown error!"
        << "textmode:leave";
}

void TestUpgradeTextMode::longWaits()
{
    QFETCH(QJsonObject, fault);
    QFETCH(int, inWait);
    QFETCH(int, jumpMs);
    QFETCH(QString, text);
    QFETCH(QString, lastPhase);
    JumpClock clock;
    Run run;
    run.image = pattern(2500, 5);
    QVERIFY(start(run, "pty", "stx", {}, {fault}));
    // Once the engine is inside the wait, the clock jumps over it.
    if (inWait)
        QVERIFY(waitUntil([&] { return upgradeCodes(*run.rig.rec).contains(inWait); }));
    else
        QVERIFY(waitUntil([&] { return m_sim.phases(run.rig.id).contains("textmode:enter"); }));
    clock.jump(uint32_t(jumpMs));
    // And over the second after leaving the command mode.
    if (lastPhase == "textmode:leave") {
        QVERIFY(waitUntil([&] { return m_sim.phases(run.rig.id).contains(lastPhase); }));
        clock.jump(1000);
    }
    QCOMPARE(upgradeResult(*run.rig.rec), text.isEmpty() ? 20000 : 20001);
    const QList<int> codes = upgradeCodes(*run.rig.rec);
    if (text.isEmpty()) {
        // The restart prompt did not come: the bar stops short of 10000.
        QVERIFY(codes.at(codes.size() - 2) >= 8100);
        QVERIFY(!codes.contains(10000));
    } else {
        QCOMPARE(upgradeText(*run.rig.rec), text);
    }
    QTRY_COMPARE(m_sim.phases(run.rig.id).last(), lastPhase);
}

void TestUpgradeTextMode::blockRefusedTooOften()
{
    // Ten sends of one block, all refused: the transfer fails.
    Run run;
    run.image = pattern(5000, 4);
    QVERIFY(start(run, "pty", "stx", {}, {fault("nak", "xmodem:block:2"), fault("nak", "xmodem:repeat", 0)}));
    QCOMPARE(upgradeResult(*run.rig.rec), 20001);
    QCOMPARE(upgradeText(*run.rig.rec), QString("Failed to send firmware data!"));
    QCOMPARE(m_sim.phases(run.rig.id).count("xmodem:repeat"), 9);
}

void TestUpgradeTextMode::slowVerdict_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("dongle");
    QTest::newRow("COM port, mode 3") << "pty" << false;
    QTest::newRow("remote behind a dongle, mode 4") << "dev" << true;
}

void TestUpgradeTextMode::slowVerdict()
{
    // The device takes 50 s over its verdict (the engine waits up to 60 s).
    // The bar stops growing 15.5 s into the wait; from then on the engine
    // must still send a code every few seconds, or the firmware window
    // (20 s without a code) would give the upgrade up while the device
    // writes its flash. The clock moves on a second at a time, each step
    // seen by the engine's wait.
    QFETCH(QString, port);
    QFETCH(bool, dongle);
    JumpClock clock;
    EngineRig rig = dongle ? m_fx.open(port, "dongle", QJsonObject{{"remote", "stx"}}) : m_fx.open(port, "stx");
    QVERIFY(rig.engine);
    QVERIFY(m_sim.fault(rig.id, fault("silence", "*loader:*", 0)));
    NewsLog news(rig.engine.get());
    postUpgrade(*rig.engine, dongle ? eRunMode_UpgradeWireless : eRunMode_UpgradeText,
                file(pattern(2500, 9)), 1, dongle ? 3 : 0);
    QVERIFY(waitUntil([&] { return upgradeCodes(*rig.rec).contains(5100); }, 20000));
    QVERIFY(clock.stepThrough(50000, 1000, news.thread()));
    // The wait's own progress ended at 8100 (8000 came once, on the way).
    QCOMPARE(news.count(8100), 1);
    QCOMPARE(news.count(8000), 1);
    // The verdict (8000 again), then the restarted device's prompt.
    QVERIFY(m_sim.send(rig.id, QByteArray(1, '\x06')));
    QVERIFY(waitUntil([&] { return news.count(8000) == 2; }));
    QVERIFY(m_sim.send(rig.id, yvSVC_protocolParser::kCommandPrompt));
    QVERIFY(waitUntil([&] { return upgradeCodes(*rig.rec).contains(10000); }));
    QVERIFY(waitUntil([&] { return m_sim.phases(rig.id).last().endsWith("textmode:leave"); }));
    clock.jump(1000);
    QCOMPARE(upgradeResult(*rig.rec), 20000);
    QVERIFY2(news.longestSilence() < 10000, qPrintable(QString("%1 ms without a code").arg(news.longestSilence())));
    QVERIFY(news.count(kUpgradeKeepAlive) >= 10);
}

void TestUpgradeTextMode::unplugged_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("phase");
    QTest::newRow("COM port, during the blocks") << "pty" << "xmodem:block:2";
    QTest::newRow("HID, during the chunks") << "dev" << "hid:chunk:5";
    QTest::newRow("COM port, at the end of the transfer") << "pty" << "xmodem:eot";
}

void TestUpgradeTextMode::unplugged()
{
    // The device goes away in the middle: the result names the
    // disconnection, whichever wait noticed it.
    QFETCH(QString, port);
    QFETCH(QString, phase);
    Run run;
    run.image = pattern(2500, 11);
    QVERIFY(start(run, port, "stx", {}, {fault("hangup", phase)}));
    QCOMPARE(upgradeResult(*run.rig.rec), 20001);
    QCOMPARE(upgradeText(*run.rig.rec), QString("Upgrade failed:The device was disconnected!"));
}

void TestUpgradeTextMode::hidAndDongle()
{
    // Wired HID devices take plain 60-byte chunks and end the transfer with
    // their own EOT (POS in the byte-sum layout, which mode 3 writes); a
    // dongle passes XMODEM-1K blocks to its scanner on every port type
    // (mode 4, family 3). hidapi may refuse a report now and then (DEV
    // only): the write goes on from that report, so the device still gets
    // every byte once, in order.
    struct Case
    {
        const char *name;
        const char *port;
        int size;
        bool dongle;
        int refusedReport; // 1-based; 0: none
    };
    const Case cases[] = {
        {"dev, 1000 bytes", "dev", 1000, false, 0},
        {"dev, 60 bytes", "dev", 60, false, 0},
        {"pos, 1200 bytes", "pos", 1200, false, 0},
        {"pos, 7 bytes", "pos", 7, false, 0},
        {"dongle on COM", "pty", 3000, true, 0},
        {"dongle on DEV", "dev", 3000, true, 0},
        {"dongle on POS", "pos", 3000, true, 0},
        {"dev, a chunk's report refused", "dev", 1000, false, 5},
        {"dongle on DEV, a report inside a block refused", "dev", 3000, true, 4},
    };
    std::vector<Run> runs(std::size(cases));
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case &c = cases[i];
        Run &run = runs[i];
        run.name = c.name;
        run.image = pattern(c.size, int(i) + 40);
        QList<QJsonObject> faults;
        for (int r = 1; r <= c.refusedReport; ++r)
            faults << QJsonObject{{"kind", "write_result"}, {"phase", "report"}, {"value", r < c.refusedReport ? 65 : -1}};
        if (c.dongle)
            QVERIFY(start(run, c.port, "dongle", QJsonObject{{"remote", "stx"}}, faults, 115200,
                          eRunMode_UpgradeWireless, 3));
        else
            QVERIFY(start(run, c.port, "stx", QJsonObject{{"checksum", QString(c.port) == "pos"}}, faults));
    }
    finish(runs);
    for (size_t i = 0; i < runs.size(); ++i) {
        Run &run = runs[i];
        const QByteArray name = run.name.toUtf8();
        QVERIFY2(run.result == 20000, name + ": " + upgradeText(*run.rig.rec).toUtf8());
        const QString progress = checkProgress(upgradeCodes(*run.rig.rec), true);
        QVERIFY2(progress.isEmpty(), name + ": " + progress.toUtf8());
        QJsonObject state = m_sim.state(run.rig.id);
        const QStringList phases = m_sim.phases(run.rig.id);
        if (cases[i].dongle) {
            state = state.value("remote").toObject();
            QCOMPARE(state.value("blocks").toInt(), 3);
            QCOMPARE(phases.last(), QString("remote:textmode:leave"));
        } else {
            QCOMPARE(state.value("chunks").toInt(), (cases[i].size + 59) / 60);
            QCOMPARE(phases.count("hid:eot"), 1);
        }
        QVERIFY2(QByteArray::fromHex(state.value("image").toString().toLatin1()) == run.image, name);
    }
}

void TestUpgradeTextMode::chunkTransferCut_data()
{
    QTest::addColumn<bool>("stop"); // the engine stops; else the window posts mode 1
    QTest::newRow("mode 1 posted") << false;
    QTest::newRow("engine stopped") << true;
}

// A wired HID device takes every byte as image data until it has them all:
// when the chunk transfer is cut short (the mode changes, or the engine
// stops as the program ends), DC2 would be one more byte of the image, not
// the command. The device gets whole chunks of the image and nothing else;
// a HID report is taken before hid_write returns, so what the device got is
// known once the engine is done.
void TestUpgradeTextMode::chunkTransferCut()
{
    QFETCH(bool, stop);
    Run run;
    run.image = pattern(6000, 21);
    QVERIFY(
        start(run, "dev", "stx", {},
              {QJsonObject{{"kind", "delay"}, {"phase", "hid:chunk:*"}, {"delay_ms", 20}, {"times", 0}}}));
    QVERIFY(waitUntil([&] { return m_sim.phases(run.rig.id).contains("hid:chunk:3"); }));
    if (stop) {
        run.rig.engine->stopThread();
    } else {
        postMode(*run.rig.engine, eRunMode_Terminal);
        QCOMPARE(upgradeResult(*run.rig.rec), 20001);
        QCOMPARE(upgradeText(*run.rig.rec), QString("Failed to send firmware data!"));
    }
    const QJsonObject state = m_sim.state(run.rig.id);
    const int chunks = state.value("chunks").toInt();
    QVERIFY(chunks >= 3 && chunks < 100);
    QVERIFY(!state.value("ended").toBool());
    const QByteArray announced = "\x13newapp pelmo.tar.gz 6000\n";
    QCOMPARE(m_sim.received(run.rig.id), announced + run.image.left(60 * chunks));
    QVERIFY(!m_sim.phases(run.rig.id).contains("textmode:leave"));
}

void TestUpgradeTextMode::commandModeLeftAfterAFailedEntry_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("dongle"); // mode 4 (family 3) through a dongle; else mode 3
    QTest::addColumn<QString>("end");
    QTest::newRow("COM, no prompt") << "pty" << false << "no prompt";
    QTest::newRow("DEV, no prompt") << "dev" << false << "no prompt";
    QTest::newRow("dongle on DEV, no prompt") << "dev" << true << "no prompt";
    QTest::newRow("COM, entry cut by idle") << "pty" << false << "cut";
    QTest::newRow("DEV, entry cut by idle") << "dev" << false << "cut";
    QTest::newRow("COM, engine stops in the entry") << "pty" << false << "stop";
}

// However the command-mode entry of an upgrade fails -- no prompt within
// its 3 s, or cut short while the device takes its time with the prompt,
// by the window's mode 1 or the engine's stop -- the device may have taken
// DC3: DC2 follows it, and the scanner is out of its text mode. Nothing of
// the upgrade is sent.
void TestUpgradeTextMode::commandModeLeftAfterAFailedEntry()
{
    QFETCH(QString, port);
    QFETCH(bool, dongle);
    QFETCH(QString, end);
    const bool noPrompt = end == "no prompt";
    const QString scanner = dongle ? "remote:" : "";
    // The 3 s entry is jumped over; where the test cuts it, the engine's
    // waits run slower, so that a loaded machine still acts inside it.
    std::unique_ptr<JumpClock> jump;
    std::unique_ptr<SlowClock> slow;
    if (noPrompt)
        jump.reset(new JumpClock);
    else
        slow.reset(new SlowClock(4));
    const QJsonObject entry =
        noPrompt ? fault("silence", scanner + "textmode:enter")
                 : QJsonObject{{"kind", "delay"}, {"phase", "textmode:enter"}, {"delay_ms", 2500}};
    Run run;
    run.image = pattern(2500, 31);
    if (dongle)
        QVERIFY(start(run, port, "dongle", QJsonObject{{"remote", "stx"}}, {entry}, 115200,
                      eRunMode_UpgradeWireless, 3));
    else
        QVERIFY(start(run, port, "stx", {}, {entry}));
    QVERIFY(m_sim.waitReceived(run.rig.id, 1)); // DC3 is with the device
    if (noPrompt) {
        QVERIFY(waitUntil([&] { return m_sim.phases(run.rig.id).contains(scanner + "textmode:enter"); }));
        jump->jump(3000);
        QVERIFY(waitUntil([&] { return m_sim.phases(run.rig.id).contains(scanner + "textmode:leave"); }));
        jump->jump(1000); // the pause after DC2
    } else if (end == "cut") {
        postMode(*run.rig.engine, eRunMode_Terminal);
    } else {
        run.rig.engine->stopThread();
    }
    if (end != "stop") {
        QCOMPARE(upgradeResult(*run.rig.rec), 20001);
        QCOMPARE(upgradeText(*run.rig.rec), QString("Upgrade failed:Unknown error!"));
    }
    QTRY_VERIFY(m_sim.received(run.rig.id).endsWith('\x12'));
    QCOMPARE(m_sim.received(run.rig.id), QByteArray("\x13\x12"));
    QJsonObject state = m_sim.state(run.rig.id);
    if (dongle)
        state = state.value("remote").toObject();
    QCOMPARE(state.value("text_mode").toBool(), false);
}

void TestUpgradeTextMode::unusableFile()
{
    // A file of 0 bytes or none: nothing is sent, the engine is back in
    // mode 1.
    EngineRig rig = m_fx.open("pty", "stx");
    QVERIFY(rig.engine);
    for (const QString &path : {file(QByteArray()), m_fx.dir.filePath("missing.bin")}) {
        rig.rec->restart();
        postUpgrade(*rig.engine, eRunMode_UpgradeText, path);
        QCOMPARE(upgradeResult(*rig.rec), 20001);
        QCOMPARE(upgradeText(*rig.rec), QString("Firmware file exception!"));
        QTRY_COMPARE(rig.engine->runMode(), uint32_t(eRunMode_Terminal));
    }
    QCOMPARE(m_sim.receivedCount(rig.id), 0);
}

// At the slowest rates of the list the announcement and its echo take
// longer on the line than the echo's wait of 600 ms (1.7 s at 300 baud):
// every wait of the exchange follows the line. The line's time goes on a
// wire clock, on which real time runs four times slower, so blocks of half
// a minute's line time take little real time.
void TestUpgradeTextMode::slowLine_data()
{
    QTest::addColumn<int>("baud");
    QTest::newRow("300 baud") << 300;
    QTest::newRow("600 baud") << 600;
}

void TestUpgradeTextMode::slowLine()
{
    QFETCH(int, baud);
    WireClock clock(m_fx.dir.filePath(QString("slow%1.clock").arg(baud)), 4);
    QVERIFY(clock.isValid());
    Run run;
    run.image = pattern(1500, baud); // two blocks
    // The device's bytes take their time on the clock one by one, as from
    // a UART, so that the program sees the line's time pass while it waits;
    // a block from the program goes on the clock in a fraction of a second
    // of real time, which the clock adds to the line's time.
    const QJsonObject options{{"wire_clock", clock.option(baud, 64)}, {"trickle", QJsonObject{{"jitter_ms", 0}}}};
    QVERIFY(start(run, "pty", "stx", options, {}, uint32_t(baud)));
    run.result = upgradeResult(*run.rig.rec);
    QVERIFY2(run.result == 20000, qPrintable(upgradeText(*run.rig.rec)));
    const QString progress = checkProgress(upgradeCodes(*run.rig.rec), true);
    QVERIFY2(progress.isEmpty(), qPrintable(progress));
    QVERIFY(QByteArray::fromHex(m_sim.state(run.rig.id).value("image").toString().toLatin1()) == run.image);
    QTRY_VERIFY(m_sim.phases(run.rig.id).last() == "textmode:leave");
}

QTEST_GUILESS_MAIN(TestUpgradeTextMode)
#include "test_upgrade_textmode.moc"

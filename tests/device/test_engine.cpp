// The protocol engine end to end against the scanner simulator, over a
// pseudo-terminal and over the fake hidapi library: the configuration queue
// (modes 7 and 8), special settings (9), programming mode (10, 11), the
// battery query (12), the terminal (1), the refused mode (6), stopping
// (13) and hang-ups at each mode. Requests are checked byte for byte in the
// simulator's log; replies through the engine's signals and kept records.
#include "device/command_codes.h"
#include "device/protocol_kind.h"
#include "device/protocol_parser.h"
#include "device/stx_reply.h"
#include "enginetest.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

using namespace enginetest;

namespace {

// A one-line picture of the kept record of a kind, to compare in tables:
// text lists "CODE=value,..." (numbers in decimal, other values as text),
// STX/ETX "code:ok:number", 0x7E "code:ok:number" or "code:ok:=text";
// "null" when there is none.
QString keptRecord(yvSVC_protocolParser &engine, int kind)
{
    if (kind == kProtocolText) {
        const yvList *list = engine.getReplyList();
        if (!list)
            return "null";
        QStringList items;
        for (const yvListNode *n = list->head; n; n = n->next) {
            const auto *node = static_cast<const CommandNode *>(n);
            QString item = QString::fromLatin1(node->code);
            if (node->status == kCmdReplyAck)
                item += node->ackFlag ? "!" : "?";
            else if (node->valueKind == kCmdValueDecimal)
                item += "=" + QString::number(node->number());
            else
                item += "=" + QString::fromLatin1(reinterpret_cast<const char *>(node->value),
                                                  int(node->valueLength));
            items << item;
        }
        return items.join(',');
    }
    if (kind == kProtocolStx) {
        const StxReply *r = engine.getStxReply();
        if (!r)
            return "null";
        return QString("%1:%2:%3").arg(QString::fromLatin1(r->code)).arg(r->ok).arg(r->number());
    }
    const BinaryReply *r = engine.getBinaryReply();
    if (!r)
        return "null";
    const QByteArray bytes(reinterpret_cast<const char *>(r->value), int(r->length));
    const QString value = r->valueKind == 3   ? "=" + QString::fromLatin1(bytes)
                          : r->valueKind == 2 ? "x" + QString::fromLatin1(bytes.toHex())
                                              : QString::number(r->number());
    return QString("%1:%2:%3").arg(QString::fromLatin1(r->codeText())).arg(r->ok).arg(value);
}

QJsonObject fault(const QString &kind, const QString &phase, int times = 1)
{
    return {{"kind", kind}, {"phase", phase}, {"times", times}};
}

} // namespace

class TestEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void closedEngine();
    void reopenKeepsWorking();

    void configExchange_data();
    void configExchange();
    void sendOnlyCommandPausesWithoutSignal();
    void textReplyWithOtherCodesWaitsForTimeout();
    void stxReplyInPieces();
    void failedWritesDropTheCommand();
    void failedReportIsOneTry_data();
    void failedReportIsOneTry();
    void partWrittenCommandsContinue_data();
    void partWrittenCommandsContinue();
    void silentCommandLeavesNoReply_data();
    void silentCommandLeavesNoReply();
    void modeChangeEndsTheWait();
    void unknownKindTimesOut();

    void specialSet_data();
    void specialSet();
    void stxAcknowledgements_data();
    void stxAcknowledgements();
    void frameAnswers_data();
    void frameAnswers();
    void answersInTheOrderOfTheCommands_data();
    void answersInTheOrderOfTheCommands();

    void programming_data();
    void programming();
    void programmingEntriesKeepTheirMode();
    void staleLeaveDoesNotAnswerAnEnter();

    void battery_data();
    void battery();
    void batteryOnlyWhileIdle();

    void terminal_data();
    void terminal();
    void terminalTextDroppedAfterThreeFailures();
    void terminalTextSentOnceAroundABatteryQuery();
    void terminalCommandOwesItsOwnAnswer_data();
    void terminalCommandOwesItsOwnAnswer();
    void withdrawnCommandNeverGoesOut_data();
    void withdrawnCommandNeverGoesOut();
    void commandBehindAStepQueryWaitsForItsMode();

    void stopSendsTheQueuedLeaveCommandOnce();
    void stopLetsALeaveExchangeRunAtMostASecond();
    void nothingIsSentAfterStop();

    void hangUp_data();
    void hangUp();

private:
    using Rig = EngineRig;
    // A simulated device on port "pty", "dev" or "pos" with an open engine.
    Rig open(const QString &port, const QString &persona, const QJsonObject &options = {});

    // One row of a table of answers that follow frames answering other
    // commands (stxAcknowledgements_data, frameAnswers_data) on a device of
    // that protocol kind.
    void answeredAfterOthers(int kind);

    testsupport::ScannerSim m_sim;
    int m_count = 0;
};

TestEngine::Rig TestEngine::open(const QString &port, const QString &persona, const QJsonObject &options)
{
    return openEngine(m_sim, QString("dev%1").arg(++m_count), port, persona, options);
}

void TestEngine::initTestCase()
{
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded(),
             "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
}

void TestEngine::closedEngine()
{
    // Never opened: requests are ignored, stopping returns at once (twice).
    _commuPortInfo nowhere = hidPort(kPortHidDev, "/dev/hidraw9999");
    testsupport::LogCapture log;
    yvSVC_protocolParser engine(nowhere);
    QVERIFY(!engine.isOpen());
    QCOMPARE(engine.yvSVC_openDevice(), 0);
    QVERIFY(log.contains("open port failed!"));
    QVERIFY(!engine.isOpen());
    post(engine, eRunMode_ReadConfig, kProtocolText, "{YV:BEPENA?}", 200);
    QCOMPARE(engine.runMode(), uint32_t(eRunMode_Terminal));
    QElapsedTimer t;
    t.start();
    engine.stopThread();
    engine.stopThread();
    QCOMPARE(engine.closeDevice(), 1);
    // Nothing to wait for: far below the thread's one-second stop wait.
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    char buffer[4];
    QCOMPARE(engine.readData(buffer, 4), 0);
    QCOMPARE(engine.readData(nullptr, 4), 0);
}

void TestEngine::reopenKeepsWorking()
{
    Rig rig = open("pty", "text");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    // Answered commands get time-outs far above a busy machine's delays.
    post(e, eRunMode_ReadConfig, kProtocolText, "{YV:BEPENA?}", 20000);
    QVERIFY(rig.rec->wait("result"));
    QCOMPARE(e.closeDevice(), 1);
    QVERIFY(!e.isOpen());
    post(e, eRunMode_ReadConfig, kProtocolText, "{YV:SCNMOD?}", 20000); // closed: ignored
    QCOMPARE(e.yvSVC_openDevice(), 1);
    QVERIFY(e.isOpen());
    QCOMPARE(e.runMode(), uint32_t(eRunMode_Exit)); // idle until a mode is posted
    post(e, eRunMode_ReadConfig, kProtocolText, "{YV:SCNSEN?}", 20000);
    QVERIFY(rig.rec->wait("result", 2));
    QCOMPARE(keptRecord(e, kProtocolText), QString("SCNSEN=1"));
    QCOMPARE(m_sim.received(rig.id), QByteArray("{YV:BEPENA?}{YV:SCNSEN?}"));
}

void TestEngine::configExchange_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("persona");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("record");

    const QByteArray textRead("{YV:SCNMOD?,BEPENA?}");
    const QString textRecord("SCNMOD=0,BEPENA=1");
    const QByteArray textWrite("{YV:BEPENA0,SCNMOD2,}");
    const QString textAcks("BEPENA!,SCNMOD!");
    for (const QString port : {"pty", "dev", "pos"}) {
        QTest::addRow("text read %s", qPrintable(port))
            << port << "text" << QJsonObject() << 1 << textRead << textRecord;
        QTest::addRow("text write %s", qPrintable(port))
            << port << "text" << QJsonObject() << 1 << textWrite << textAcks;
        QTest::addRow("dongle read %s", qPrintable(port))
            << port << "dongle" << QJsonObject() << 4 << readFrame("RFCH") << "RFCH:1:0";
        QTest::addRow("dongle write %s", qPrintable(port))
            << port << "dongle" << QJsonObject() << 4 << writeFrame("APOT", "45") << "APOT:1:0";
    }
    // An STX/ETX scanner on a POS port reports in the byte-sum layout and
    // takes reports with or without it ("mixed").
    const QJsonObject mixed{{"checksum", "mixed"}};
    QTest::addRow("stx read pos") << "pos"
                                  << "stx" << mixed << 2 << stx("31A2A?") << "31A2A:1:1";
    QTest::addRow("stx write pos") << "pos"
                                   << "stx" << mixed << 2 << stx("30C2A250") << "30C2A:1:0";
    for (const QString port : {"pty", "dev"}) {
        QTest::addRow("stx read %s", qPrintable(port))
            << port << "stx" << QJsonObject() << 2 << stx("31A2A?") << "31A2A:1:1";
        QTest::addRow("stx write %s", qPrintable(port))
            << port << "stx" << QJsonObject() << 2 << stx("30C2A250") << "30C2A:1:0";
        QTest::addRow("dongle, stx remote %s", qPrintable(port))
            << port << "dongle" << QJsonObject{{"remote", "stx"}} << 2 << stx("30A2A?") << "30A2A:1:2";
        QTest::addRow("dongle, text remote %s", qPrintable(port))
            << port << "dongle" << QJsonObject{{"remote", "text"}} << 1 << QByteArray("{YV:SCNSEN?}")
            << "SCNSEN=1";
    }
    QTest::addRow("unknown text code")
        << "pty"
        << "text" << QJsonObject() << 1 << QByteArray("{YV:ZZZZZZ?}") << "ZZZZZZ?";
    QTest::addRow("refused stx query") << "pty"
                                       << "stx" << QJsonObject() << 2 << stx("ZZZZZ?") << ":0:0";
    QTest::addRow("refused frame") << "pty"
                                   << "dongle" << QJsonObject() << 4 << readFrame("ZZZZ") << ":0:0";
}

void TestEngine::configExchange()
{
    QFETCH(QString, port);
    QFETCH(QString, persona);
    QFETCH(QJsonObject, options);
    QFETCH(int, kind);
    QFETCH(QByteArray, command);
    QFETCH(QString, record);

    Rig rig = open(port, persona, options);
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    e.clearReplies();
    // Answered: the signal comes with the reply, long before the time-out
    // (20 s, so that a busy machine's slow answer is still far from it).
    post(e, eRunMode_ReadConfig, kind, command, 20000);
    QVERIFY(rig.rec->wait("result", 1, 30000));
    QVERIFY2(rig.rec->at("result").ms < 10000, qPrintable(QString::number(rig.rec->at("result").ms)));
    QCOMPARE(keptRecord(e, kind), record);
    QCOMPARE(m_sim.received(rig.id), command);
    if (kind == kProtocolText) {
        const yvList *sent = e.getSentList();
        QVERIFY(sent && sent->count >= 1);
    }
    // The mode stays until the GUI ends it; one signal per command, and
    // one news that the device answered (a refusal is an answer too).
    rig.rec->settle(50);
    QCOMPARE(rig.rec->count("result"), 1);
    QCOMPARE(rig.rec->texts("answer"), QStringList{QString("k%1 m7 answered").arg(kind)});
    QCOMPARE(e.runMode(), uint32_t(eRunMode_ReadConfig));
    postMode(e, eRunMode_Terminal);
    QCOMPARE(e.runMode(), uint32_t(eRunMode_Terminal));
}

void TestEngine::sendOnlyCommandPausesWithoutSignal()
{
    Rig rig = open("pty", "text");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    rig.rec->restart();
    post(e, eRunMode_WriteConfig, kProtocolText, "SETENTER", 0);
    post(e, eRunMode_ReadConfig, kProtocolText, "{YV:BEPENA?}", 20000);
    QVERIFY(rig.rec->wait("result"));
    rig.rec->settle(100);
    QCOMPARE(rig.rec->count("result"), 1); // none for the send-only command
    QCOMPARE(rig.rec->texts("answer"), QStringList{"k1 m7 answered"});
    // The read goes out only after the 50 ms pause that follows it (the
    // engine's clock counts whole milliseconds).
    QVERIFY2(rig.rec->at("result").ms >= 45, qPrintable(QString::number(rig.rec->at("result").ms)));
    QCOMPARE(m_sim.received(rig.id), QByteArray("SETENTER{YV:BEPENA?}"));
    QCOMPARE(keptRecord(e, kProtocolText), QString("BEPENA=1"));
}

void TestEngine::textReplyWithOtherCodesWaitsForTimeout()
{
    Rig rig = open("pty", "text");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    m_sim.fault(rig.id, fault("silence", "text:BEPENA"));
    rig.rec->restart();
    post(e, eRunMode_ReadConfig, kProtocolText, "{YV:BEPENA?}", 400);
    QVERIFY(m_sim.waitReceived(rig.id, 12));
    QVERIFY(m_sim.send(rig.id, "!{A|SCNMOD0;}"));
    QVERIFY(rig.rec->wait("result"));
    const qint64 ms = rig.rec->at("result").ms; // whole engine milliseconds: a little slack below
    QVERIFY2(ms >= 390 && ms < 5400, qPrintable(QString::number(ms)));
    // The reply that did not answer is what the record holds; still, the
    // device is not silent.
    QCOMPARE(keptRecord(e, kProtocolText), QString("SCNMOD=0"));
    QCOMPARE(rig.rec->texts("answer"), QStringList{"k1 m7 answered"});
}

void TestEngine::stxReplyInPieces()
{
    Rig rig = open("pty", "stx");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    // STX "31A2A1" ACK ETX in pieces of 3 bytes, 80 ms apart.
    m_sim.fault(rig.id,
                QJsonObject{{"kind", "split"}, {"phase", "stx:31A2A?"}, {"chunk", 3}, {"pause_ms", 80}});
    rig.rec->restart();
    // A time-out far above a busy machine's delays: the reply ends the wait.
    post(e, eRunMode_ReadConfig, kProtocolStx, stx("31A2A?"), 30000);
    QVERIFY(rig.rec->wait("result", 1, 40000));
    const qint64 ms = rig.rec->at("result").ms;
    QVERIFY2(ms >= 150 && ms < 15000, qPrintable(QString::number(ms)));
    QCOMPARE(keptRecord(e, kProtocolStx), QString("31A2A:1:1"));
}

void TestEngine::failedWritesDropTheCommand()
{
    Rig rig = open("dev", "text");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    testsupport::LogCapture log;
    // hid_write reports 0 bytes for the next three reports: three failed
    // tries of the first command, which is dropped with one signal.
    m_sim.fault(rig.id,
                QJsonObject{{"kind", "write_result"}, {"phase", "report"}, {"value", 0}, {"times", 3}});
    rig.rec->restart();
    post(e, eRunMode_ReadConfig, kProtocolText, "{YV:BEPENA?}", 20000);
    post(e, eRunMode_ReadConfig, kProtocolText, "{YV:SCNMOD?}", 20000);
    QVERIFY(rig.rec->wait("result", 2));
    rig.rec->settle(50);
    QCOMPARE(rig.rec->count("result"), 2);
    QCOMPARE(m_sim.received(rig.id), QByteArray("{YV:SCNMOD?}"));
    QCOMPARE(m_sim.reports(rig.id).size(), 4);
    QCOMPARE(keptRecord(e, kProtocolText), QString("SCNMOD=0"));
    QVERIFY(log.contains("command dropped after 3 failed writes"));

    // A write that delivers fewer bytes than the command is not done: the
    // second report of a two-report command is written short, and the next
    // try sends that report again, never the first one a second time.
    const QByteArray longCommand("{YV:BEPENA?,SCNMOD?,SCNSEN?,SCNDUR?,SCNSCT?,BEPVOL?,BEPTON?,ILLLVL?}");
    QVERIFY(longCommand.size() > 63);
    m_sim.fault(rig.id, QJsonObject{{"kind", "write_result"}, {"phase", "report"}, {"value", 65}});
    m_sim.fault(rig.id, QJsonObject{{"kind", "write_result"}, {"phase", "report"}, {"value", 10}});
    log.clear();
    post(e, eRunMode_ReadConfig, kProtocolText, longCommand, 20000);
    QVERIFY(rig.rec->wait("result", 3));
    QVERIFY(log.contains(QString("write failed: 63 of %1 bytes").arg(longCommand.size())));
    QCOMPARE(m_sim.reports(rig.id).size(), 4 + 3);
    QCOMPARE(m_sim.received(rig.id), "{YV:SCNMOD?}" + longCommand);
    QVERIFY(keptRecord(e, kProtocolText).startsWith("BEPENA=1,SCNMOD=0"));
}

void TestEngine::failedReportIsOneTry_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("dev") << "dev";
    QTest::newRow("pos") << "pos";
}

void TestEngine::failedReportIsOneTry()
{
    // hidapi refuses one report: that is one failed try of that command,
    // not a lost device. The retry and the next command reach the device.
    QFETCH(QString, port);
    Rig rig = open(port, "text");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    m_sim.fault(rig.id, QJsonObject{{"kind", "write_result"}, {"phase", "report"}, {"value", -1}});
    rig.rec->restart();
    post(e, eRunMode_ReadConfig, kProtocolText, "{YV:BEPENA?}", 20000);
    post(e, eRunMode_ReadConfig, kProtocolText, "{YV:SCNMOD?}", 20000);
    QVERIFY(rig.rec->wait("result", 2));
    QCOMPARE(m_sim.received(rig.id), QByteArray("{YV:BEPENA?}{YV:SCNMOD?}"));
    QCOMPARE(m_sim.reports(rig.id).size(), 3);
    QCOMPARE(keptRecord(e, kProtocolText), QString("SCNMOD=0"));
    rig.rec->settle(50);
    QCOMPARE(rig.rec->count("link"), 0);
}

void TestEngine::partWrittenCommandsContinue_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("persona");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("signal");
    const QByteArray writes("{YV:BEPENA1,SCNMOD2,SCNSEN1,SCNDUR3,SCNSCT2,BEPVOL1,BEPTON2,ILLLVL1}");
    QTest::newRow("special set") << int(eRunMode_SpecialSet) << "text" << writes << "special";
    QTest::newRow("terminal") << int(eRunMode_Terminal) << "echo" << QByteArray(130, 't') << "data";
}

void TestEngine::partWrittenCommandsContinue()
{
    // The second of a command's reports is refused: what follows it goes
    // out with the next try; the device gets every byte once.
    QFETCH(int, mode);
    QFETCH(QString, persona);
    QFETCH(QByteArray, command);
    QFETCH(QString, signal);
    Rig rig = open("dev", persona);
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    QVERIFY(command.size() > 63);
    m_sim.fault(rig.id, QJsonObject{{"kind", "write_result"}, {"phase", "report"}, {"value", 65}});
    m_sim.fault(rig.id, QJsonObject{{"kind", "write_result"}, {"phase", "report"}, {"value", -1}});
    rig.rec->restart();
    if (mode == eRunMode_Terminal)
        postMode(e, eRunMode_Terminal, 0, QString::fromLatin1(command));
    else
        post(e, uint32_t(mode), kProtocolText, command);
    QVERIFY(rig.rec->wait(signal));
    if (signal == "special")
        QCOMPARE(rig.rec->at("special").value.toBool(), true);
    QVERIFY(m_sim.waitReceived(rig.id, command.size()));
    rig.rec->settle(100);
    QCOMPARE(m_sim.received(rig.id), command);
    // The whole first report, the refused second, then the rest.
    QCOMPARE(m_sim.reports(rig.id).size(), 2 + (command.size() - 63 + 62) / 63);
}

void TestEngine::silentCommandLeavesNoReply_data()
{
    QTest::addColumn<QString>("persona");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("answered");
    QTest::addColumn<QByteArray>("silent");
    QTest::addColumn<QString>("phase");
    QTest::newRow("text") << "text" << 1 << QByteArray("{YV:BEPENA?}") << QByteArray("{YV:SCNMOD?}")
                          << "text:SCNMOD";
    QTest::newRow("stx") << "stx" << 2 << stx("31A2A?") << stx("30A2A?") << "stx:30A2A?";
    QTest::newRow("frame") << "dongle" << 4 << readFrame("RFCH") << readFrame("APOT") << "bin:01:APOT";
}

void TestEngine::silentCommandLeavesNoReply()
{
    // A command that gets no byte back must not show the reply of the one
    // before it: the kept record of its kind is reset when it starts.
    QFETCH(QString, persona);
    QFETCH(int, kind);
    QFETCH(QByteArray, answered);
    QFETCH(QByteArray, silent);
    QFETCH(QString, phase);
    Rig rig = open("pty", persona);
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    post(e, eRunMode_ReadConfig, kind, answered, 20000);
    QVERIFY(rig.rec->wait("result"));
    QVERIFY(keptRecord(e, kind) != "null");
    m_sim.fault(rig.id, fault("silence", phase));
    post(e, eRunMode_ReadConfig, kind, silent, 200);
    QVERIFY(rig.rec->wait("result", 2));
    QCOMPARE(keptRecord(e, kind), QString("null"));
    const QString k = QString("k%1 m7 ").arg(kind);
    QCOMPARE(rig.rec->texts("answer"), (QStringList{k + "answered", k + "silent"}));

    // clearReplies frees every kind's record, the 0x7E one included.
    post(e, eRunMode_ReadConfig, kind, answered, 20000);
    QVERIFY(rig.rec->wait("result", 3));
    QVERIFY(keptRecord(e, kind) != "null");
    e.clearReplies();
    QCOMPARE(keptRecord(e, kind), QString("null"));
    QVERIFY(!e.getSentList());
}

void TestEngine::modeChangeEndsTheWait()
{
    Rig rig = open("dev", "stx");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    m_sim.fault(rig.id, fault("silence", "stx:*"));
    rig.rec->restart();
    post(e, eRunMode_ReadConfig, kProtocolStx, stx("31A2A?"), 60000);
    QVERIFY(m_sim.waitReceived(rig.id, 8));
    postMode(e, eRunMode_Terminal);
    QVERIFY(rig.rec->wait("result", 1, 60000));
    QVERIFY2(rig.rec->at("result").ms < 30000, qPrintable(QString::number(rig.rec->at("result").ms)));
    QCOMPARE(keptRecord(e, kProtocolStx), QString("null"));
    // A wait cut short before any byte came tells nothing of the device.
    rig.rec->settle(50);
    QCOMPARE(rig.rec->count("answer"), 0);
}

void TestEngine::unknownKindTimesOut()
{
    Rig rig = open("pty", "text");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    testsupport::LogCapture log;
    rig.rec->restart();
    post(e, eRunMode_ReadConfig, 3, "{YV:BEPENA?}", 300);
    QVERIFY(rig.rec->wait("result"));
    QVERIFY(rig.rec->at("result").ms >= 290);
    QVERIFY(log.contains("Set Or Read device Type unkonw!"));
}

void TestEngine::specialSet_data()
{
    QTest::addColumn<QString>("persona");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("atLeastMs"); // engine time before the signal
    QTest::addColumn<QString>("record");

    const QJsonObject none;
    QTest::newRow("stx acknowledged") << "stx" << 2 << stx("99907") << none << true << 0 << "99907:1:0";
    QTest::newRow("stx refused") << "stx" << 2 << stx("99907") << fault("nak", "stx:*") << false << 1000
                                 << ":0:0";
    QTest::newRow("stx after a stray byte")
        << "stx" << 2 << stx("99907")
        << QJsonObject{{"kind", "garbage"}, {"phase", "stx:*"}, {"garbage", "a5"}} << true << 50
        << "99907:1:0";
    QTest::newRow("frame acknowledged")
        << "dongle" << 4 << frame(0x06, QByteArray()) << none << true << 0 << ":1:0";
    QTest::newRow("frame refused (ok 0)")
        << "dongle" << 4 << writeFrame("ZZZZ", "1") << none << false << 1000 << ":0:0";
    QTest::newRow("frame silent") << "dongle" << 4 << writeFrame("RFBF", "1") << fault("silence", "bin:*")
                                  << false << 1000 << "null";
    QTest::newRow("text acknowledged")
        << "text" << 1 << QByteArray("{YV:MNUCDS}") << none << true << 0 << "MNUCDS!";
    QTest::newRow("text silent") << "text" << 1 << QByteArray("{YV:MNUCDS}") << fault("silence", "text:*")
                                 << false << 1000 << "null";
}

void TestEngine::specialSet()
{
    QFETCH(QString, persona);
    QFETCH(int, kind);
    QFETCH(QByteArray, command);
    QFETCH(QJsonObject, fault);
    QFETCH(bool, ok);
    QFETCH(int, atLeastMs);
    QFETCH(QString, record);

    // Where the device stays silent, the 1000 ms wait takes 100 ms; where it
    // answers (a refusal too), the engine keeps real time, so that a busy
    // machine's slow simulator still answers within the wait.
    const bool silent = fault.value("kind").toString() == "silence";
    FastClock clock(silent ? 10 : 1);
    Rig rig = open("pty", persona);
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    if (!fault.isEmpty())
        m_sim.fault(rig.id, fault);
    rig.rec->restart();
    post(e, eRunMode_SpecialSet, kind, command);
    QVERIFY(rig.rec->wait("special"));
    QCOMPARE(rig.rec->at("special").value.toBool(), ok);
    const qint64 ms = rig.rec->at("special").ms;
    // The fast clock counts whole milliseconds: a few of slack below.
    QVERIFY2(ms >= clock.real(atLeastMs) - 5 && ms < clock.real(atLeastMs) + 1500,
             qPrintable(QString::number(ms)));
    // A silent device answered nothing: the engine's time-out says nothing
    // of whether the simulator has read the command yet.
    QTRY_COMPARE(m_sim.received(rig.id), command);
    QCOMPARE(keptRecord(e, kind), record);
    rig.rec->settle(50);
    QCOMPARE(rig.rec->count("special"), 1);
}

void TestEngine::stxAcknowledgements_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("command"); // empty: the engine's own
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QByteArray>("before"); // frames sent first, on their own
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("record"); // the kept STX/ETX reply
    QTest::addColumn<bool>("fast");      // answered long before the mode's time-out

    const QByteArray ack("\x06");
    const QByteArray none;
    // A write or special set is answered by a frame with its code, or by
    // one that names no command (a bare ACK or NAK, "SAVED"). Frames that
    // answer another command (a heart-beat answered late), arriving on
    // their own before it, are dropped and the answer after them is taken;
    // only such frames leave the command unanswered.
    const QByteArray lateBeat = stx("7522A85" + ack);
    const QByteArray nak("\x15");
    QTest::newRow("special set answered SAVED")
        << int(eRunMode_SpecialSet) << stx("99907") << "stx:99907" << none << stx("SAVED" + ack) << "special"
        << true << "99907:1:0" << true;
    QTest::newRow("special set, bare acknowledgement")
        << int(eRunMode_SpecialSet) << stx("RBBBBBA") << "stx:RBBBBBA" << none << stx(ack) << "special" << true
        << ":1:0" << true;
    QTest::newRow("special set, bare acknowledgement after a late heart-beat answer")
        << int(eRunMode_SpecialSet) << stx("RBBBBBA") << "stx:RBBBBBA" << lateBeat << stx(ack) << "special"
        << true << ":1:0" << true;
    QTest::newRow("special set answered after a late heart-beat answer")
        << int(eRunMode_SpecialSet) << stx("RBBBBBA") << "stx:RBBBBBA" << lateBeat << stx("RBBBBBA" + ack)
        << "special" << true << ":1:0" << true;
    QTest::newRow("write answered after a late heart-beat answer")
        << int(eRunMode_WriteConfig) << stx("30C2A250") << "stx:30C2A250" << lateBeat << stx("30C2A250" + ack)
        << "result" << true << "30C2A:1:0" << true;
    QTest::newRow("write refused after a late heart-beat answer")
        << int(eRunMode_WriteConfig) << stx("30C2A250") << "stx:30C2A250" << lateBeat << stx("30C2A250\x15")
        << "result" << true << ":0:0" << true;
    QTest::newRow("write answered SAVED") << int(eRunMode_WriteConfig) << stx("30C2A250") << "stx:30C2A250"
                                          << none << stx("SAVED" + ack) << "result" << true << "30C2A:1:0" << true;
    QTest::newRow("write, bare acknowledgement") << int(eRunMode_WriteConfig) << stx("30C2A250") << "stx:30C2A250"
                                                 << none << stx(ack) << "result" << true << "30C2A:1:0" << true;
    QTest::newRow("write, bare refusal") << int(eRunMode_WriteConfig) << stx("30C2A250") << "stx:30C2A250"
                                         << none << stx(nak) << "result" << true << ":0:0" << true;
    QTest::newRow("write, its code alone after a late heart-beat answer")
        << int(eRunMode_WriteConfig) << stx("30C2A250") << "stx:30C2A250" << lateBeat << stx("30C2A" + ack)
        << "result" << true << "30C2A:1:0" << true;
    QTest::newRow("write answered only with its code and another value")
        << int(eRunMode_WriteConfig) << stx("30C2A250") << "stx:30C2A250" << none << stx("30C2A260" + ack)
        << "result" << true << "null" << false;
    QTest::newRow("write answered only with another code's value")
        << int(eRunMode_WriteConfig) << stx("30C2A250") << "stx:30C2A250" << none << lateBeat << "result" << true
        << "null" << false;
    QTest::newRow("programming query, bare acknowledgement")
        << int(eRunMode_EnterProgram) << QByteArray() << "stx:72243?" << none << stx(ack) << "program" << true
        << "" << true;
    // A value that belongs to another code answers nothing asked here.
    QTest::newRow("query answered for another code")
        << int(eRunMode_ReadConfig) << stx("31A2A?") << "stx:31A2A?" << none << stx("7522A87" + ack) << "result"
        << true << "null" << false;
}

void TestEngine::stxAcknowledgements()
{
    answeredAfterOthers(kProtocolStx);
}

void TestEngine::answeredAfterOthers(int kind)
{
    QFETCH(int, mode);
    QFETCH(QByteArray, command);
    QFETCH(QString, phase);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, reply);
    QFETCH(QString, signal);
    QFETCH(bool, ok);
    QFETCH(QString, record);
    QFETCH(bool, fast);

    Rig rig = open("pty", kind == kProtocolBinary ? "dongle" : "stx");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    QJsonObject fault{{"kind", "reply"}, {"phase", phase}, {"data", QString(reply.toHex())}};
    if (!before.isEmpty()) {
        // The frames before, a silence of the line, the answer.
        fault.insert("garbage", QString(before.toHex()));
        fault.insert("garbage_pause_ms", 200);
    }
    m_sim.fault(rig.id, fault);
    testsupport::LogCapture log;
    // The engine's clock runs ten times slower: an answer taken ends the
    // wait seconds before the 400 ms time-out (4 s real), however slow the
    // machine, and a time-out still shows as one.
    constexpr int kSlowDown = 10;
    SlowClock clock(kSlowDown);
    rig.rec->restart();
    if (command.isEmpty())
        postMode(e, uint32_t(mode), kind);
    else
        post(e, uint32_t(mode), kind, command, 400);
    QVERIFY(rig.rec->wait(signal, 1, 60000));
    if (signal != "result")
        QCOMPARE(rig.rec->at(signal).value.toBool(), ok);
    const qint64 ms = rig.rec->at(signal).ms;
    QVERIFY2(fast ? ms < 390 * kSlowDown : ms >= 390 * kSlowDown, qPrintable(QString::number(ms)));
    if (!record.isEmpty())
        QCOMPARE(keptRecord(e, kind), record);
    if (command.isEmpty())
        QCOMPARE(m_sim.received(rig.id), stx("72243?"));
    else
        QCOMPARE(m_sim.received(rig.id), command);
    // What was passed over is in the log.
    if (!before.isEmpty())
        QVERIFY2(log.contains("answer of another command dropped:"), qPrintable(log.lines().join('\n')));
}

void TestEngine::frameAnswers_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QByteArray>("before"); // frames sent first, on their own
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("record"); // the kept 0x7E reply
    QTest::addColumn<bool>("fast");      // answered long before the mode's time-out

    // A read or write of a dongle is answered by a frame of its type that
    // names its parameter, or by the device's refusal (the status byte
    // alone). Frames that answer another request (a heart-beat answered
    // late, an earlier write's acknowledgement or refusal), arriving on
    // their own before it, are dropped and the answer after them is taken;
    // only such frames leave the request unanswered. An answer below: its
    // frame type, the status byte and the rest of the payload.
    auto answer = [](uint8_t type, char status, const QByteArray &rest) {
        return frame(type, QByteArray(1, status) + rest);
    };
    const QByteArray write = writeFrame("APOT", "45");
    const QByteArray taken = answer(0x82, 0, "APOT");
    const QByteArray refused = answer(0x82, 1, QByteArray());
    const QByteArray otherTaken = answer(0x82, 0, "RFCH");
    const QByteArray otherRefused = answer(0x82, 1, "RFCH");
    const QByteArray lateBeat = answer(0x81, 0, "BALE87");
    const QByteArray none;
    const int w = int(eRunMode_WriteConfig);
    const QString result("result");
    QTest::newRow("write answered after another write's acknowledgement")
        << w << write << "bin:02:APOT" << otherTaken << taken << result << true << "APOT:1:0" << true;
    QTest::newRow("write refused after another write's acknowledgement")
        << w << write << "bin:02:APOT" << otherTaken << refused << result << true << ":0:0" << true;
    QTest::newRow("write answered after another write's refusal")
        << w << write << "bin:02:APOT" << otherRefused << taken << result << true << "APOT:1:0" << true;
    QTest::newRow("write answered after a late heart-beat answer")
        << w << write << "bin:02:APOT" << lateBeat << taken << result << true << "APOT:1:0" << true;
    QTest::newRow("write answered only with another write's acknowledgement")
        << w << write << "bin:02:APOT" << none << otherTaken << result << true << "null" << false;
    QTest::newRow("write answered only with another write's refusal")
        << w << write << "bin:02:APOT" << none << otherRefused << result << true << "null" << false;
    const int r = int(eRunMode_ReadConfig);
    const QByteArray otherValue = answer(0x81, 0, "APOT30");
    QTest::newRow("read answered after another parameter's value")
        << r << readFrame("RFCH") << "bin:01:RFCH" << otherValue << answer(0x81, 0, "RFCH2") << result << true
        << "RFCH:1:2" << true;
    QTest::newRow("read answered only with another parameter's value")
        << r << readFrame("RFCH") << "bin:01:RFCH" << none << otherValue << result << true << "null" << false;
    // A special set taken is not told by another one's acknowledgement.
    QTest::newRow("special set answered after another special set's acknowledgement")
        << int(eRunMode_SpecialSet) << frame(0x02, "FTDF") << "bin:02:FTDF" << answer(0x82, 0, "USSF")
        << answer(0x82, 0, "FTDF") << "special" << true << "FTDF:1:0" << true;
}

void TestEngine::frameAnswers()
{
    answeredAfterOthers(kProtocolBinary);
}

void TestEngine::answersInTheOrderOfTheCommands_data()
{
    QTest::addColumn<QString>("persona");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("first");      // its wait runs out
    QTest::addColumn<QString>("firstFault");    // "late" (answered with the next) or "silence" (never)
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("secondFault");   // empty or "nak"
    // What is told late of the first: its answer (a pattern of its hex),
    // "untold" (it had none: a later command's came), or empty: nothing.
    QTest::addColumn<QString>("late");
    QTest::addColumn<QString>("record");        // the second's kept reply

    const QByteArray ack("\x06");
    const QByteArray nak("\x15");
    auto hex = [](const QByteArray &b) { return QString::fromLatin1(b.toHex()); };
    const QJsonObject whole;
    const QJsonObject code{{"write_answer", "code"}};
    const QJsonObject bare{{"write_answer", "bare"}};
    const QByteArray w1500 = stx("30C2A1500"), w1700 = stx("30C2A1700");
    // The answers of a unit come in the order of the commands: the first's
    // late answer comes ahead of the second's and is the first's, whatever
    // form the unit answers in.
    QTest::newRow("stx, whole command: a late acknowledgement, then a refusal")
        << "stx" << whole << 2 << w1500 << "late" << w1700 << "nak" << hex(stx("30C2A1500" + ack)) << ":0:0";
    QTest::newRow("stx, the code alone: a late acknowledgement, then a refusal")
        << "stx" << code << 2 << w1500 << "late" << w1700 << "nak" << hex(stx("30C2A" + ack)) << ":0:0";
    QTest::newRow("stx, bare: a late acknowledgement, then a refusal")
        << "stx" << bare << 2 << w1500 << "late" << w1700 << "nak" << hex(stx(ack)) << ":0:0";
    QTest::newRow("stx, bare: a late refusal, then an acknowledgement")
        << "stx" << bare << 2 << w1500 << "late nak" << w1700 << QString() << hex(stx(nak)) << "30C2A:1:0";
    QTest::newRow("stx, a query's late answer, then a bare acknowledgement")
        << "stx" << bare << 2 << stx("30C2A?") << "late" << w1700 << QString() << hex(stx("30C2A1000" + ack))
        << "30C2A:1:0";
    // Where the first never answers, the step query's answer tells that it
    // had none, in every form: the second's answer is its own.
    QTest::newRow("stx, whole command: the first's answer lost")
        << "stx" << whole << 2 << w1500 << "silence" << w1700 << QString() << "untold" << "30C2A:1:0";
    QTest::newRow("stx, bare: the first's answer lost, then a refusal")
        << "stx" << bare << 2 << w1500 << "silence" << w1700 << "nak" << "untold" << ":0:0";
    QTest::newRow("stx, the code alone: the first's answer lost")
        << "stx" << code << 2 << w1500 << "silence" << w1700 << QString() << "untold" << "30C2A:1:0";

    auto answer = [](uint8_t type, char status, const QByteArray &rest) {
        return frame(type, QByteArray(1, status) + rest);
    };
    const QByteArray apot3 = writeFrame("APOT", "3"), apot4 = writeFrame("APOT", "4");
    QTest::newRow("dongle: a late acknowledgement, then a refusal")
        << "dongle" << whole << 4 << apot3 << "late" << apot4 << "nak" << hex(answer(0x82, 0, "APOT")) << ":0:0";
    QTest::newRow("dongle: a read's late answer, then a write's")
        << "dongle" << whole << 4 << readFrame("RFCH") << "late" << writeFrame("RFCH", "1") << QString()
        << hex(answer(0x81, 0, "RFCH0")) << "RFCH:1:0";
    QTest::newRow("dongle: the first's answer lost, then a refusal")
        << "dongle" << whole << 4 << apot3 << "silence" << apot4 << "nak" << "untold" << ":0:0";

    const QJsonObject yv{{"reply_form", "yv"}};
    const QJsonObject answerForm{{"reply_form", "answer"}};
    QTest::newRow("text, {YV: form: a late answer, then the next")
        << "text" << yv << 1 << QByteArray("{YV:PWRSLP1000}") << "late" << QByteArray("{YV:PWRSLP1200}")
        << QString() << hex("{YV:PWRSLP1000}") << "PWRSLP=1200";
    QTest::newRow("text, !{A| form: a late acknowledgement, then a refusal")
        << "text" << answerForm << 1 << QByteArray("{YV:PWRSLP1000}") << "late" << QByteArray("{YV:PWRSLP1200}")
        << "nak" << hex("!{A|PWRSLP!;}") << "PWRSLP?";
    QTest::newRow("text: a read's late answer, then a write's")
        << "text" << answerForm << 1 << QByteArray("{YV:SCNDUR?,PWRSLP?}") << "late"
        << QByteArray("{YV:SCNDUR5000}") << QString() << hex("!{A|SCNDUR") + "[0-9a-f]+" << "SCNDUR!";
    // The refusal of the whole says nothing of the item: nothing is read.
    QTest::newRow("text, {YV: form: the first's answer lost, then a refusal of the whole")
        << "text" << yv << 1 << QByteArray("{YV:PWRSLP1000}") << "silence" << QByteArray("{YV:PWRSLP1200}")
        << "nak" << "untold" << "";
}

void TestEngine::answersInTheOrderOfTheCommands()
{
    QFETCH(QString, persona);
    QFETCH(QJsonObject, options);
    QFETCH(int, kind);
    QFETCH(QByteArray, first);
    QFETCH(QString, firstFault);
    QFETCH(QByteArray, second);
    QFETCH(QString, secondFault);
    QFETCH(QString, late);
    QFETCH(QString, record);

    // The engine's clock runs four times slower: a unit's answer comes long
    // before the 400 ms wait, and the first command's runs out only on a
    // unit that holds its answer back.
    SlowClock clock(4);
    Rig rig = open("pty", persona, options);
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    // The faults are the commands' own: the query that puts the owed answer
    // in order between them is answered as the unit answers it.
    auto phaseOf = [kind](const QByteArray &command) {
        if (kind == kProtocolText)
            return QString("text:") + QString::fromLatin1(command.mid(4, 6)) + "*";
        if (kind == kProtocolStx)
            return QString("stx:") + QString::fromLatin1(command.mid(1, 5)) + "*";
        return QString("bin:%1:%2").arg(uint8_t(command[1]), 2, 16, QChar('0')).arg(QString::fromLatin1(command.mid(4, 4)));
    };
    QJsonObject held{{"kind", firstFault.split(' ').last()}, {"phase", phaseOf(first)}};
    if (firstFault.startsWith("late"))
        held.insert("late", true);
    QVERIFY(m_sim.fault(rig.id, held));
    rig.rec->restart();
    post(e, eRunMode_WriteConfig, kind, first, 400, 7);
    QVERIFY(rig.rec->wait("result"));
    QCOMPARE(keptRecord(e, kind), QString("null"));
    if (!secondFault.isEmpty())
        QVERIFY(m_sim.fault(rig.id, fault(secondFault, phaseOf(second))));
    post(e, eRunMode_WriteConfig, kind, second, 400, 8);
    QVERIFY(rig.rec->wait("result", 2));
    rig.rec->settle(50);
    if (late.isEmpty()) {
        QCOMPARE(rig.rec->count("late"), 0);
    } else {
        QCOMPARE(rig.rec->count("late"), 1);
        const Recorder::Event told = rig.rec->at("late");
        QCOMPARE(told.value.toULongLong(), 7ull);
        QVERIFY2(QRegularExpression("^" + late + "$").match(told.text).hasMatch(), qPrintable(told.text));
        // Told before the result of the command in whose wait it came.
        int lateAt = -1, resultAt = -1;
        for (int i = 0; i < rig.rec->events.size(); ++i) {
            if (rig.rec->events[i].name == "late")
                lateAt = i;
            if (rig.rec->events[i].name == "result")
                resultAt = i;
        }
        QVERIFY2(lateAt < resultAt, qPrintable(QString("%1 %2").arg(lateAt).arg(resultAt)));
    }
    QCOMPARE(keptRecord(e, kind), record);
    QVERIFY(!e.answerUnclear(kind));
    // The first command, the query that puts its owed answer in order, the
    // second.
    QCOMPARE(m_sim.received(rig.id), first + AnswerBook::stepQuery(uint32_t(kind)) + second);
}

void TestEngine::programming_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("persona");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("signal"); // -1 none, 1 true
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("modeAfter");
    // Whether the device answered an entry (news of the exchange); empty:
    // no news (a leave, or nothing sent).
    QTest::addColumn<QString>("news");

    const QJsonObject none;
    const QByteArray query = stx("72243?");
    const QByteArray toggle = stx("RBBBBBB");
    const int enter = eRunMode_EnterProgram, leave = eRunMode_LeaveProgram, idle = eRunMode_Terminal;
    for (const QString port : {"pty", "dev"}) {
        QTest::addRow("stx enter, first acknowledged %s", qPrintable(port))
            << port << "stx" << none << enter << 2 << none << 1 << query << idle << "k2 m10 answered";
        QTest::addRow("stx enter, first refused %s", qPrintable(port))
            << port << "stx" << none << enter << 2 << fault("nak", "stx:72243?") << 1 << query + toggle
            << idle << "k2 m10 answered";
        QTest::addRow("frame enter %s", qPrintable(port)) << port << "dongle" << none << enter << 4 << none
                                                          << 1 << enterFrame() << idle << "k4 m10 answered";
        // Replies to 0x05 always count as acknowledged: leaving is tried
        // once, reports nothing, and the mode stays.
        QTest::addRow("frame leave %s", qPrintable(port))
            << port << "dongle" << none << leave << 4 << none << -1 << leaveFrame() << leave << "";
    }
    QTest::addRow("stx enter, both refused") << "pty"
                                             << "stx" << none << enter << 2 << fault("nak", "stx:*", 0) << -1
                                             << query + toggle << enter << "k2 m10 answered";
    QTest::addRow("stx enter, silent") << "pty"
                                       << "stx" << none << enter << 2 << fault("silence", "stx:*", 0) << -1
                                       << query + AnswerBook::stepQuery(kProtocolStx) + toggle << enter
                                       << "k2 m10 silent";
    QTest::addRow("stx leave, first refused")
        << "pty"
        << "stx" << none << leave << 2 << fault("nak", "stx:72243?") << 1 << query << idle << "";
    QTest::addRow("stx leave, both acknowledged")
        << "pty"
        << "stx" << none << leave << 2 << none << -1 << query + toggle << leave << "";
    QTest::addRow("stx enter after a stray byte")
        << "pty"
        << "stx" << none << enter << 2 << QJsonObject{{"kind", "garbage"}, {"phase", "stx:72243?"}} << 1
        << query << idle << "k2 m10 answered";
    QTest::addRow("stx behind a dongle") << "pty"
                                         << "dongle" << QJsonObject{{"remote", "stx"}} << enter << 2 << none
                                         << 1 << query << idle << "k2 m10 answered";
    QTest::addRow("stx enter pos") << "pos"
                                   << "stx" << QJsonObject{{"checksum", "mixed"}} << enter << 2
                                   << fault("nak", "stx:72243?") << 1 << query + toggle << idle
                                   << "k2 m10 answered";
    QTest::addRow("other kinds send nothing")
        << "pty"
        << "text" << none << enter << 1 << none << -1 << QByteArray() << enter << "";
}

void TestEngine::programming()
{
    QFETCH(QString, port);
    QFETCH(QString, persona);
    QFETCH(QJsonObject, options);
    QFETCH(int, mode);
    QFETCH(int, kind);
    QFETCH(QJsonObject, fault);
    QFETCH(int, signal);
    QFETCH(QByteArray, sent);
    QFETCH(int, modeAfter);
    QFETCH(QString, news);

    // Where the device stays silent, the 3000 ms waits take 150 ms; where it
    // answers (a refusal too), the engine keeps real time (a busy machine's
    // simulator may be slow to answer, never too slow).
    const bool silent = fault.value("kind").toString() == "silence";
    FastClock clock(silent ? 20 : 1);
    Rig rig = open(port, persona, options);
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    if (!fault.isEmpty())
        m_sim.fault(rig.id, fault);
    RunModeRequest r;
    r.protocolKind = kind;
    r.flag = 1;
    e.setRunMode(uint32_t(mode), &r);
    if (signal > 0) {
        QVERIFY(rig.rec->wait("program"));
        QCOMPARE(rig.rec->at("program").value.toBool(), true);
    } else {
        // Every command of the list has had its wait.
        QVERIFY(m_sim.waitReceived(rig.id, sent.size()));
        rig.rec->settle(clock.real(3000) + 200);
    }
    rig.rec->settle(30);
    QCOMPARE(rig.rec->count("program"), signal > 0 ? 1 : 0);
    QCOMPARE(m_sim.received(rig.id), sent);
    QCOMPARE(int(e.runMode()), modeAfter);
    QCOMPARE(rig.rec->texts("answer"), news.isEmpty() ? QStringList() : QStringList{news});
    // A mode 11 that has nothing left to do does not hold up stopping (one
    // still waiting would hold it for its 3000 ms).
    QElapsedTimer t;
    t.start();
    e.stopThread();
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
}

void TestEngine::programmingEntriesKeepTheirMode()
{
    // Two enters: each is served and answered.
    Rig rig = open("pty", "stx");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    postMode(e, eRunMode_EnterProgram, kProtocolStx);
    postMode(e, eRunMode_EnterProgram, kProtocolStx);
    QVERIFY(rig.rec->wait("program", 2));
    rig.rec->settle(50);
    QCOMPARE(m_sim.received(rig.id), stx("72243?") + stx("72243?"));
    QCOMPARE(e.runMode(), uint32_t(eRunMode_Terminal));

    // Enter, then leave while the enter exchange waits: the enter is out of
    // date and reports nothing; the leave is served as a leave (the
    // simulated scanner acknowledges both of its commands: no success).
    m_sim.clearLog(rig.id);
    rig.rec->restart();
    m_sim.fault(rig.id, QJsonObject{{"kind", "delay"}, {"phase", "stx:72243?"}, {"delay_ms", 150}});
    postMode(e, eRunMode_EnterProgram, kProtocolStx);
    QVERIFY(m_sim.waitReceived(rig.id, 8));
    postMode(e, eRunMode_LeaveProgram, kProtocolStx);
    // The enter's query is still owed its answer when the leave asks the
    // same: the step query goes between them.
    const QByteArray step = AnswerBook::stepQuery(kProtocolStx);
    QVERIFY(m_sim.waitReceived(rig.id, 8 + step.size() + 8 + 9));
    rig.rec->settle(300);
    QCOMPARE(rig.rec->count("program"), 0);
    QCOMPARE(m_sim.received(rig.id), stx("72243?") + step + stx("72243?") + stx("RBBBBBB"));
    QCOMPARE(e.runMode(), uint32_t(eRunMode_LeaveProgram));
}

void TestEngine::staleLeaveDoesNotAnswerAnEnter()
{
    // The page leaves programming mode and, before the device has answered,
    // enters it again. The late answer that would have ended the leave
    // successfully must not be reported as the enter: the one
    // signal_EntryProgram(true) comes from the enter's own exchange.
    Rig rig = open("pty", "stx");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    m_sim.fault(rig.id, QJsonObject{{"kind", "nak"}, {"phase", "stx:72243?"}, {"delay_ms", 150}});
    postMode(e, eRunMode_LeaveProgram, kProtocolStx);
    QVERIFY(m_sim.waitReceived(rig.id, 8));
    rig.rec->restart();
    postMode(e, eRunMode_EnterProgram, kProtocolStx);
    QElapsedTimer t;
    t.start();
    while (e.runMode() != eRunMode_Terminal && t.elapsed() < 60000)
        rig.rec->settle(5);
    QCOMPARE(e.runMode(), uint32_t(eRunMode_Terminal));
    rig.rec->settle(300);
    QCOMPARE(rig.rec->count("program"), 1);
    QCOMPARE(rig.rec->at("program").value.toBool(), true);
    // The leave's query, the step query (the leave's is still owed its
    // answer when the enter asks the same), then the enter's own.
    QVERIFY(m_sim.received(rig.id).startsWith(stx("72243?") + AnswerBook::stepQuery(kProtocolStx) + stx("72243?")));
}

void TestEngine::battery_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("persona");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("level"); // -1: no signal
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("news"); // whether the device answered; empty: no news

    const QJsonObject none;
    for (const QString port : {"pty", "dev", "pos"})
        QTest::addRow("frame %s", qPrintable(port))
            << port << "dongle" << none << 4 << none << 87 << enterFrame() + batteryFrame() << "k4 m12 answered";
    QTest::addRow("frame, programming frame ignored")
        << "pty"
        << "dongle" << none << 4 << fault("silence", "bin:04") << 87 << enterFrame() + batteryFrame()
        << "k4 m12 answered";
    // The level is the value's first four bytes whatever form it came in.
    QTest::addRow("frame, level as hex pairs")
        << "pty"
        << "dongle" << none << 4
        << QJsonObject{{"kind", "reply"},
                       {"phase", "bin:01:BALE"},
                       {"frame", QJsonObject{{"type", 0x81}, {"payload", QString(QByteArray("\0BALEX57", 8).toHex())}}}}
        << 0x57 << enterFrame() + batteryFrame() << "k4 m12 answered";
    QTest::addRow("frame, level as text")
        << "pty"
        << "dongle" << none << 4
        << QJsonObject{{"kind", "reply"},
                       {"phase", "bin:01:BALE"},
                       {"frame", QJsonObject{{"type", 0x81}, {"payload", QString(QByteArray("\0BALE=W", 7).toHex())}}}}
        << int('W') << enterFrame() + batteryFrame() << "k4 m12 answered";
    // Another parameter's value (a read's answer come late) is no level,
    // on its own or ahead of the query's answer.
    const QString lateRead = QString(frame(0x81, QByteArray(1, 0) + "RFCH2").toHex());
    QTest::addRow("frame, level after another parameter's value")
        << "pty"
        << "dongle" << none << 4
        << QJsonObject{{"kind", "reply"},
                       {"phase", "bin:01:BALE"},
                       {"garbage", lateRead},
                       {"frame", QJsonObject{{"type", 0x81},
                                             {"payload", QString((QByteArray(1, 0) + "BALE64").toHex())}}}}
        << 64 << enterFrame() + batteryFrame() << "k4 m12 answered";
    QTest::addRow("frame, query answered with another parameter's value")
        << "pty"
        << "dongle" << none << 4
        << QJsonObject{{"kind", "reply"}, {"phase", "bin:01:BALE"}, {"data", lateRead}} << -1
        << enterFrame() + batteryFrame() << "k4 m12 answered";
    QTest::addRow("frame, query refused")
        << "pty"
        << "dongle" << none << 4 << fault("nak", "bin:01:BALE") << -1 << enterFrame() + batteryFrame()
        << "k4 m12 answered";
    // Acknowledged without a value (the code alone, a mark with nothing
    // after it): no level, not 0.
    QTest::addRow("frame, query acknowledged with its code alone")
        << "pty"
        << "dongle" << QJsonObject{{"no_value", QJsonObject{{"BALE", "code"}}}} << 4 << none << -1
        << enterFrame() + batteryFrame() << "k4 m12 answered";
    QTest::addRow("frame, query acknowledged with an empty text")
        << "pty"
        << "dongle" << none << 4
        << QJsonObject{{"kind", "reply"},
                       {"phase", "bin:01:BALE"},
                       {"frame",
                        QJsonObject{{"type", 0x81}, {"payload", QString(QByteArray("\0BALE=", 6).toHex())}}}}
        << -1 << enterFrame() + batteryFrame() << "k4 m12 answered";
    QTest::addRow("frame, query silent")
        << "pty"
        << "dongle" << none << 4 << fault("silence", "bin:01:BALE") << -1 << enterFrame() + batteryFrame()
        << "k4 m12 answered";
    QTest::addRow("frame, device silent")
        << "pty"
        << "dongle" << none << 4 << fault("silence", "bin:*", 0) << -1 << enterFrame() + batteryFrame()
        << "k4 m12 silent";
    QTest::addRow("stx") << "pty"
                         << "stx" << none << 2 << none << -1 << stx("7522A?") << "k2 m12 answered";
    QTest::addRow("stx pos") << "pos"
                             << "stx" << QJsonObject{{"checksum", "mixed"}} << 2 << none << -1
                             << stx("7522A?") << "k2 m12 answered";
    QTest::addRow("stx, query refused")
        << "pty"
        << "stx" << none << 2 << fault("nak", "stx:7522A?") << -1 << stx("7522A?") << "k2 m12 answered";
    QTest::addRow("stx, silent") << "pty"
                                 << "stx" << none << 2 << fault("silence", "stx:7522A?") << -1 << stx("7522A?")
                                 << "k2 m12 silent";
    QTest::addRow("stx left in its text mode")
        << "pty"
        << "stx" << QJsonObject{{"text_mode", true}} << 2 << none << -1 << stx("7522A?") << "k2 m12 silent";
    QTest::addRow("stx behind a dongle")
        << "dev"
        << "dongle" << QJsonObject{{"remote", "stx"}} << 2 << none << -1 << stx("7522A?") << "k2 m12 answered";
    QTest::addRow("other kinds send nothing") << "pty"
                                              << "text" << none << 1 << none << -1 << QByteArray() << "";
}

void TestEngine::battery()
{
    QFETCH(QString, port);
    QFETCH(QString, persona);
    QFETCH(QJsonObject, options);
    QFETCH(int, kind);
    QFETCH(QJsonObject, fault);
    QFETCH(int, level);
    QFETCH(QByteArray, sent);
    QFETCH(QString, news);

    Rig rig = open(port, persona, options);
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    if (!fault.isEmpty())
        m_sim.fault(rig.id, fault);
    postMode(e, eRunMode_Battery, kind);
    // The queue is served and the engine goes back to mode 1 by itself.
    QElapsedTimer t;
    t.start();
    while (e.runMode() != eRunMode_Terminal && t.elapsed() < 60000)
        rig.rec->settle(5);
    QCOMPARE(e.runMode(), uint32_t(eRunMode_Terminal));
    rig.rec->settle(50);
    if (level >= 0) {
        QCOMPARE(rig.rec->count("battery"), 1);
        QCOMPARE(rig.rec->at("battery").value.toInt(), level);
    } else {
        QCOMPARE(rig.rec->count("battery"), 0);
    }
    QCOMPARE(rig.rec->texts("answer"), news.isEmpty() ? QStringList() : QStringList{news});
    // A query left silent or unanswered ends on the engine's time-out.
    QTRY_COMPARE(m_sim.received(rig.id), sent);
}

void TestEngine::batteryOnlyWhileIdle()
{
    Rig rig = open("pty", "dongle");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    // In mode 7 a battery query is not queued and the mode stays.
    post(e, eRunMode_ReadConfig, kProtocolBinary, readFrame("RFCH"), 20000);
    QVERIFY(rig.rec->wait("result"));
    postMode(e, eRunMode_Battery, kProtocolBinary);
    QCOMPARE(e.runMode(), uint32_t(eRunMode_ReadConfig));
    rig.rec->settle(300);
    QCOMPARE(m_sim.received(rig.id), readFrame("RFCH"));

    // From mode 1 it is; a mode posted while it runs is kept afterwards.
    // The engine's clock runs 25 times slower: the query's 200 ms wait (5 s
    // real) outlasts the answer's delay however busy the machine.
    SlowClock clock(25);
    postMode(e, eRunMode_Terminal);
    m_sim.fault(rig.id, QJsonObject{{"kind", "delay"}, {"phase", "bin:01:BALE"}, {"delay_ms", 80}});
    postMode(e, eRunMode_Battery, kProtocolBinary);
    QCOMPARE(e.runMode(), uint32_t(eRunMode_Battery));
    QVERIFY(m_sim.waitReceived(rig.id, readFrame("RFCH").size() + 7));
    post(e, eRunMode_ReadConfig, kProtocolBinary, readFrame("APOT"), 20000);
    QVERIFY(rig.rec->wait("battery"));
    QVERIFY(rig.rec->wait("result", 2));
    QCOMPARE(e.runMode(), uint32_t(eRunMode_ReadConfig));
    QCOMPARE(keptRecord(e, kProtocolBinary), QString("APOT:1:30"));
}

void TestEngine::terminal_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("pty") << "pty";
    QTest::newRow("dev") << "dev";
    QTest::newRow("pos") << "pos";
}

void TestEngine::terminal()
{
    QFETCH(QString, port);
    Rig rig = open(port, "echo");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    const QString text = QString::fromLatin1("hello \x01\xe9 world");
    postMode(e, eRunMode_Terminal, 0, text);
    QVERIFY(rig.rec->wait("data"));
    QByteArray got;
    QElapsedTimer t;
    t.start();
    char piece[4];
    while (got.size() < text.size() && t.elapsed() < 60000) {
        const int n = e.readData(piece, sizeof piece); // small pieces, in order
        QVERIFY(n >= 0 && n <= 4);
        got.append(piece, n);
        if (n == 0)
            rig.rec->settle(5);
    }
    QCOMPARE(got, text.toLatin1());
    QCOMPARE(m_sim.received(rig.id), text.toLatin1());
    // An empty text sends nothing; the terminal keeps collecting.
    postMode(e, eRunMode_Terminal);
    QVERIFY(m_sim.send(rig.id, "abc"));
    t.restart();
    got.clear();
    char buffer[64];
    while (got.size() < 3 && t.elapsed() < 60000) {
        rig.rec->settle(5);
        got.append(buffer, e.readData(buffer, sizeof buffer));
    }
    QCOMPARE(got, QByteArray("abc"));
    QCOMPARE(m_sim.received(rig.id), text.toLatin1());
}

void TestEngine::terminalTextDroppedAfterThreeFailures()
{
    Rig rig = open("dev", "echo");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    testsupport::LogCapture log;
    m_sim.fault(rig.id,
                QJsonObject{{"kind", "write_result"}, {"phase", "report"}, {"value", 0}, {"times", 3}});
    postMode(e, eRunMode_Terminal, 0, "lost");
    QElapsedTimer t;
    t.start();
    while (m_sim.reports(rig.id).size() < 3 && t.elapsed() < 60000)
        rig.rec->settle(10);
    rig.rec->settle(100);
    QCOMPARE(m_sim.reports(rig.id).size(), 3); // tried three times, then dropped
    QVERIFY(log.contains("terminal text dropped"));
    QCOMPARE(rig.rec->count("data"), 0); // nothing was read
    postMode(e, eRunMode_Terminal, 0, "kept");
    QVERIFY(rig.rec->wait("data"));
    QCOMPARE(m_sim.received(rig.id), QByteArray("kept"));
}

void TestEngine::terminalTextSentOnceAroundABatteryQuery()
{
    // The battery heart-beat may post while a long terminal text is being
    // written; the engine serves it and returns to the terminal by itself.
    // The text that went out must not go out a second time.
    Rig rig = open("dev", "echo");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    const QString text(40000, QLatin1Char('t'));
    postMode(e, eRunMode_Terminal, 0, text);
    QVERIFY(m_sim.waitReceived(rig.id, 1));
    postMode(e, eRunMode_Battery, 0); // no query bytes for this kind
    QVERIFY2(m_sim.receivedCount(rig.id) < text.size(), "the text was written before the posting");
    QVERIFY(m_sim.waitReceived(rig.id, text.size()));
    QElapsedTimer t;
    t.start();
    while (e.runMode() != eRunMode_Terminal && t.elapsed() < 60000)
        rig.rec->settle(5);
    QCOMPARE(e.runMode(), uint32_t(eRunMode_Terminal));
    rig.rec->settle(300);
    QCOMPARE(m_sim.receivedCount(rig.id), text.size());
}

void TestEngine::terminalCommandOwesItsOwnAnswer_data()
{
    QTest::addColumn<QString>("persona");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("lost");     // a write whose answer never comes
    QTest::addColumn<QByteArray>("terminal"); // the terminal's write of the same item
    QTest::addColumn<QByteArray>("answer");   // the unit's answer to it
    QTest::addColumn<QByteArray>("next");     // a later write
    QTest::addColumn<QString>("record");      // its kept reply

    const QByteArray ack("\x06");
    QTest::newRow("text, !{A| form") << "text" << QJsonObject{{"reply_form", "answer"}} << 1
                                     << QByteArray("{YV:PWRSLP1000}") << QByteArray("{YV:PWRSLP1500}")
                                     << QByteArray("!{A|PWRSLP!;}") << QByteArray("{YV:PWRSLP1200}")
                                     << "PWRSLP!";
    QTest::newRow("text, {YV: form") << "text" << QJsonObject{{"reply_form", "yv"}} << 1
                                     << QByteArray("{YV:PWRSLP1000}") << QByteArray("{YV:PWRSLP1500}")
                                     << QByteArray("{YV:PWRSLP1500}") << QByteArray("{YV:PWRSLP1200}")
                                     << "PWRSLP=1200";
    QTest::newRow("stx, writes answered with the code")
        << "stx" << QJsonObject{{"write_answer", "code"}} << 2 << stx("30C2A1500") << stx("30C2A1700")
        << stx("30C2A" + ack) << stx("30C2A1900") << "30C2A:1:0";
    QTest::newRow("stx, writes answered bare")
        << "stx" << QJsonObject{{"write_answer", "bare"}} << 2 << stx("30C2A1500") << stx("30C2A1700")
        << stx(ack) << stx("30C2A1900") << "30C2A:1:0";
    QTest::newRow("dongle") << "dongle" << QJsonObject() << 4 << writeFrame("APOT", "3")
                            << writeFrame("APOT", "4") << frame(0x82, QByteArray(1, '\0') + "APOT")
                            << writeFrame("APOT", "5") << "APOT:1:0";
}

void TestEngine::terminalCommandOwesItsOwnAnswer()
{
    // A write's wait runs out without its answer (the unit never sends
    // one). The terminal then sends a write of the same item as text; the
    // unit answers it. That answer may be the terminal's command's as well
    // as the lost write's: it is not told as the write's. The next write
    // first puts the owed answers in order; the lost write is told to have
    // no answer that can be told, and the next write's answer is its own.
    QFETCH(QString, persona);
    QFETCH(QJsonObject, options);
    QFETCH(int, kind);
    QFETCH(QByteArray, lost);
    QFETCH(QByteArray, terminal);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, next);
    QFETCH(QString, record);
    SlowClock clock(4);
    Rig rig = open("pty", persona, options);
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    const QString phase = kind == kProtocolText  ? "text:PWRSLP*"
                          : kind == kProtocolStx ? "stx:30C2A*"
                                                 : "bin:02:APOT";
    QVERIFY(m_sim.fault(rig.id, fault("silence", phase)));
    rig.rec->restart();
    post(e, eRunMode_WriteConfig, kind, lost, 400, 7);
    QVERIFY(rig.rec->wait("result"));

    postMode(e, eRunMode_Terminal, 0, QString::fromLatin1(terminal.constData(), terminal.size()));
    QByteArray shown;
    char buffer[256];
    QElapsedTimer t;
    t.start();
    while (!shown.contains(answer) && t.elapsed() < 60000) {
        rig.rec->settle(5);
        shown.append(buffer, e.readData(buffer, sizeof buffer));
    }
    QCOMPARE(shown, answer);
    QCOMPARE(rig.rec->count("late"), 0);

    post(e, eRunMode_WriteConfig, kind, next, 400, 8);
    QVERIFY(rig.rec->wait("result", 2));
    QCOMPARE(rig.rec->texts("late"), QStringList({"untold"}));
    QCOMPARE(rig.rec->at("late").value.toULongLong(), 7ull);
    QCOMPARE(keptRecord(e, kind), record);
    QCOMPARE(m_sim.received(rig.id), lost + terminal + AnswerBook::stepQuery(uint32_t(kind)) + next);
}

void TestEngine::withdrawnCommandNeverGoesOut_data()
{
    QTest::addColumn<QString>("persona");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("first"); // in flight, never answered
    QTest::addColumn<QByteArray>("taken"); // queued behind it, taken back
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<QString>("phase"); // the first's
    QTest::newRow("text") << "text" << 1 << QByteArray("{YV:SCNDUR5000}") << QByteArray("{YV:PWRSLP1700}")
                          << QByteArray("{YV:SCNGRO250}") << "text:SCNDUR*";
    QTest::newRow("stx") << "stx" << 2 << stx("30B2A9") << stx("40B2A1700") << stx("30C2A1200")
                         << "stx:30B2A*";
    QTest::newRow("dongle") << "dongle" << 4 << writeFrame("APOT", "3") << writeFrame("RFCH", "2")
                            << writeFrame("APOT", "4") << "bin:02:APOT";
}

void TestEngine::withdrawnCommandNeverGoesOut()
{
    // A command queued behind one in flight; the engine is then taken out
    // of the write mode before it went. It stays queued, and its requester
    // takes it back: it never goes out, also when the write mode is posted
    // again. A command in flight or done with cannot be taken back.
    QFETCH(QString, persona);
    QFETCH(int, kind);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, taken);
    QFETCH(QByteArray, last);
    QFETCH(QString, phase);
    Rig rig = open("pty", persona);
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    QVERIFY(m_sim.fault(rig.id, fault("silence", phase)));
    rig.rec->restart();
    post(e, eRunMode_WriteConfig, kind, first, 60000, 1);
    QVERIFY(m_sim.waitReceived(rig.id, first.size()));
    post(e, eRunMode_WriteConfig, kind, taken, 20000, 2);
    QVERIFY(!e.withdrawCommand(1));
    postMode(e, eRunMode_Terminal);
    QVERIFY(rig.rec->wait("result"));
    QVERIFY(e.withdrawCommand(2));
    QVERIFY(!e.withdrawCommand(2));
    QVERIFY(!e.withdrawCommand(1));
    QVERIFY(!e.withdrawCommand(0));

    post(e, eRunMode_WriteConfig, kind, last, 20000, 3);
    QVERIFY(rig.rec->wait("result", 2));
    QCOMPARE(m_sim.received(rig.id), first + AnswerBook::stepQuery(uint32_t(kind)) + last);
}

void TestEngine::commandBehindAStepQueryWaitsForItsMode()
{
    // A write owed its answer puts the next one behind a step query. While
    // the query's answer is awaited, the terminal's mode is posted: the
    // write does not go out in it, stays queued until the write mode is
    // posted again, and can be taken back until then.
    SlowClock clock(4);
    Rig rig = open("pty", "text");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    const QByteArray first("{YV:SCNDUR5000}"), second("{YV:PWRSLP1700}"), third("{YV:SCNGRO250}");
    const QByteArray step = AnswerBook::stepQuery(kProtocolText);
    QVERIFY(m_sim.fault(rig.id, fault("silence", "text:SCNDUR*")));
    QVERIFY(m_sim.fault(rig.id, fault("hold", "text:INF_HW*")));
    rig.rec->restart();
    post(e, eRunMode_WriteConfig, kProtocolText, first, 400, 1);
    QVERIFY(rig.rec->wait("result"));
    post(e, eRunMode_WriteConfig, kProtocolText, second, 400, 2);
    QVERIFY(m_sim.waitReceived(rig.id, first.size() + step.size()));
    // The terminal's text goes out once the engine is in the terminal's
    // mode, after it has decided about the write.
    const QByteArray hello("{H}");
    postMode(e, eRunMode_Terminal, 0, QString::fromLatin1(hello));
    QCOMPARE(m_sim.release(rig.id), 1);
    QVERIFY(m_sim.waitReceived(rig.id, first.size() + step.size() + hello.size()));
    QCOMPARE(m_sim.received(rig.id), first + step + hello);
    QVERIFY(e.withdrawCommand(2));
    post(e, eRunMode_WriteConfig, kProtocolText, third, 400, 3);
    QVERIFY(rig.rec->wait("result", 2));
    QCOMPARE(m_sim.received(rig.id), first + step + hello + third);
}

void TestEngine::stopSendsTheQueuedLeaveCommandOnce()
{
    Rig rig = open("pty", "text");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    // The engine is busy in a special-set wait (a silent device) when the
    // page posts its leave command and the tab closes.
    m_sim.fault(rig.id, fault("silence", "text:*"));
    post(e, eRunMode_SpecialSet, kProtocolText, "{YV:MNUCDS}");
    QVERIFY(m_sim.waitReceived(rig.id, 11));
    post(e, eRunMode_WriteConfig, kProtocolText, "SETEXIT0", 0);
    QElapsedTimer t;
    t.start();
    e.stopThread();
    QVERIFY2(t.elapsed() < 2500, qPrintable(QString::number(t.elapsed())));
    QVERIFY(m_sim.waitReceived(rig.id, 11 + 8));
    QCOMPARE(m_sim.received(rig.id), QByteArray("{YV:MNUCDS}SETEXIT0"));
    // It was delivered: a reopened engine does not send it again.
    QCOMPARE(e.yvSVC_openDevice(), 1);
    post(e, eRunMode_ReadConfig, kProtocolText, "{YV:BEPENA?}", 300);
    QVERIFY(rig.rec->wait("result"));
    // The device is still silent: the result is the time-out's.
    QTRY_COMPARE(m_sim.received(rig.id), QByteArray("{YV:MNUCDS}SETEXIT0{YV:BEPENA?}"));
}

void TestEngine::stopLetsALeaveExchangeRunAtMostASecond()
{
    FastClock clock(10); // the second takes 100 ms
    Rig rig = open("pty", "stx");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    m_sim.fault(rig.id, fault("silence", "stx:*", 0));
    postMode(e, eRunMode_LeaveProgram, kProtocolStx);
    QVERIFY(m_sim.waitReceived(rig.id, 8));
    QElapsedTimer t;
    t.start();
    e.stopThread();
    // It waited for the exchange (bounded), then ended it.
    QVERIFY2(t.elapsed() >= clock.real(1000) - 5 && t.elapsed() < clock.real(1000) + 1000,
             qPrintable(QString::number(t.elapsed())));
    QCOMPARE(m_sim.received(rig.id), stx("72243?"));
    QCOMPARE(rig.rec->count("program"), 0);
}

void TestEngine::nothingIsSentAfterStop()
{
    Rig rig = open("pty", "stx");
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    m_sim.fault(rig.id, QJsonObject{{"kind", "delay"}, {"phase", "stx:*"}, {"delay_ms", 100}, {"times", 0}});
    for (int i = 0; i < 20; ++i)
        post(e, eRunMode_ReadConfig, kProtocolStx, stx("31A2A?"), 500);
    QVERIFY(m_sim.waitReceived(rig.id, 8));
    QElapsedTimer t;
    t.start();
    e.stopThread();
    QVERIFY2(t.elapsed() < 2500, qPrintable(QString::number(t.elapsed())));
    // Requests of their own after the stop: the queued ones the engine wrote
    // before it stopped may still be on their way to the simulator.
    post(e, eRunMode_ReadConfig, kProtocolStx, stx("30A2A?"), 500);
    postMode(e, eRunMode_Battery, kProtocolStx);
    rig.rec->settle(300);
    const QByteArray received = m_sim.received(rig.id);
    QVERIFY(received.size() < 20 * 8);
    QVERIFY(!received.contains(stx("30A2A?")));
    QVERIFY(!received.contains(stx("7522A?")));
}

void TestEngine::hangUp_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("persona");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QString>("signal"); // the mode's own failure signal, or ""
    QTest::addColumn<bool>("ok");

    for (const QString port : {"pty", "dev", "pos"}) {
        QTest::addRow("read %s", qPrintable(port))
            << port << "text" << 7 << 1 << QByteArray("{YV:BEPENA?}") << "text:BEPENA"
            << "result" << false;
        QTest::addRow("write %s", qPrintable(port))
            << port << "stx" << 8 << 2 << stx("31A2A0") << "stx:31A2A0"
            << "result" << false;
        QTest::addRow("enter programming %s", qPrintable(port))
            << port << "stx" << 10 << 2 << QByteArray() << "stx:72243?"
            << "program" << false;
        QTest::addRow("special set %s", qPrintable(port))
            << port << "dongle" << 9 << 4 << writeFrame("RFBF", "0") << "bin:02:RFBF"
            << "special" << false;
        QTest::addRow("leave programming %s", qPrintable(port))
            << port << "dongle" << 11 << 4 << QByteArray() << "bin:05"
            << "program" << false;
        QTest::addRow("battery %s", qPrintable(port))
            << port << "dongle" << 12 << 4 << QByteArray() << "bin:04"
            << "" << false;
    }
}

void TestEngine::hangUp()
{
    QFETCH(QString, port);
    QFETCH(QString, persona);
    QFETCH(int, mode);
    QFETCH(int, kind);
    QFETCH(QByteArray, command);
    QFETCH(QString, phase);
    QFETCH(QString, signal);
    QFETCH(bool, ok);

    // An STX/ETX scanner on a POS port uses the mixed byte-sum layout.
    const bool mixed = port == "pos" && persona == "stx";
    Rig rig = open(port, persona, mixed ? QJsonObject{{"checksum", "mixed"}} : QJsonObject());
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    testsupport::LogCapture log;
    m_sim.fault(rig.id, fault("hangup", phase));
    rig.rec->restart();
    if (mode == eRunMode_ReadConfig || mode == eRunMode_WriteConfig || mode == eRunMode_SpecialSet)
        post(e, uint32_t(mode), kind, command, 10000);
    else
        postMode(e, uint32_t(mode), kind);
    // The device went away at the request: the engine says so within a
    // bounded time, far below the mode's own time-outs.
    QVERIFY(rig.rec->wait("link", 1, 30000));
    if (!signal.isEmpty()) {
        QVERIFY(rig.rec->wait(signal, 1, 30000));
        if (signal != "result")
            QCOMPARE(rig.rec->at(signal).value.toBool(), ok);
        QVERIFY2(rig.rec->at(signal).ms < 2000, qPrintable(QString::number(rig.rec->at(signal).ms)));
    }
    QVERIFY(rig.rec->at("link").value.toInt() < 0);
    QVERIFY(log.contains("the device link failed"));
    if (mode <= int(eRunMode_WriteConfig))
        QCOMPARE(keptRecord(e, kind), QString("null"));
    // Later requests are answered at once as failed; stopping is bounded.
    if (mode == eRunMode_ReadConfig || mode == eRunMode_WriteConfig) {
        post(e, uint32_t(mode), kind, command, 60000);
        QVERIFY(rig.rec->wait("result", 2, 30000));
    }
    QElapsedTimer t;
    t.start();
    e.stopThread();
    QVERIFY2(t.elapsed() < 3500, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!e.isOpen());
    QCOMPARE(rig.rec->count("link"), 1);
}

QTEST_GUILESS_MAIN(TestEngine)
#include "test_engine.moc"

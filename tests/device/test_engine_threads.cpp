// The engine thread against the GUI thread: the test's thread posts
// requests of every mode as the pages do (one read after another, bursts of
// writes, terminal texts, battery heart-beats, special settings), reads the
// kept replies and the terminal bytes between the signals, clears replies,
// and stops engines with work still queued. Run under ThreadSanitizer (label
// tsan) and the address sanitizer; it checks that every command is answered
// once and that nothing is left running.
#include "device/command_codes.h"
#include "device/protocol_kind.h"
#include "device/protocol_parser.h"
#include "device/stx_reply.h"
#include "enginetest.h"

#include <QtTest>

#include <memory>

using namespace enginetest;

class TestEngineThreads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void guiPostsWhileTheEngineWorks_data();
    void guiPostsWhileTheEngineWorks();
    void stopWithWorkQueued();

private:
    testsupport::ScannerSim m_sim;
    int m_count = 0;
};

void TestEngineThreads::initTestCase()
{
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded(),
             "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
}

void TestEngineThreads::guiPostsWhileTheEngineWorks_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("persona");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("write");
    QTest::newRow("text pty") << "pty"
                              << "text" << 1 << QByteArray("{YV:BEPENA?,SCNMOD?}")
                              << QByteArray("{YV:SCNMOD1,}");
    QTest::newRow("stx dev") << "dev"
                             << "stx" << 2 << stx("31A2A?") << stx("30A2A1");
    QTest::newRow("frame pos") << "pos"
                               << "dongle" << 4 << readFrame("RFCH") << writeFrame("RFCH", "1");
}

void TestEngineThreads::guiPostsWhileTheEngineWorks()
{
    QFETCH(QString, port);
    QFETCH(QString, persona);
    QFETCH(int, kind);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, write);

    const QString id = QString("th%1").arg(++m_count);
    _commuPortInfo info;
    if (port == "pty")
        info = serialPort(m_sim.addSerial(id, persona));
    else
        info = hidPort(port == "dev" ? kPortHidDev : kPortHidPos, m_sim.addHid(id, persona, port));
    yvSVC_protocolParser engine(info);
    Recorder rec(&engine);
    QCOMPARE(engine.yvSVC_openDevice(), 1);

    int posted = 0;
    int answered = 0;
    char terminal[256];
    for (int round = 0; round < 40; ++round) {
        // One read at a time, its reply read after the signal (the device
        // answers; the time-out is far above a busy machine's delays).
        engine.clearReplies();
        post(engine, eRunMode_ReadConfig, kind, read, 20000);
        ++posted;
        QVERIFY(rec.wait("result", posted));
        if (kind == kProtocolText) {
            const yvList *list = engine.getReplyList();
            QVERIFY(list && list->count == 2);
            QCOMPARE(QByteArray(yvCmd_node(list->head)->code), QByteArray("BEPENA"));
        } else if (kind == kProtocolStx) {
            QVERIFY(engine.getStxReply() && engine.getStxReply()->ok == 1);
        } else {
            QVERIFY(engine.getBinaryReply() && engine.getBinaryReply()->ok == 1);
        }
        // A burst of writes posted at once; the records are read while the
        // engine is still replacing them.
        for (int i = 0; i < 3; ++i) {
            post(engine, eRunMode_WriteConfig, kind, write, 20000);
            ++posted;
            engine.getReplyList();
            engine.getStxReply();
            engine.getBinaryReply();
        }
        QVERIFY(rec.wait("result", posted));
        // The terminal, a heart-beat and a special setting in between.
        postMode(engine, eRunMode_Terminal, 0, round % 2 ? "ping" : QString());
        engine.readData(terminal, sizeof terminal);
        if (kind != kProtocolText)
            postMode(engine, eRunMode_Battery, kind);
        if (round % 8 == 0) {
            post(engine, eRunMode_SpecialSet, kind, write);
            QVERIFY(rec.wait("special", round / 8 + 1));
        }
        engine.readData(terminal, sizeof terminal);
    }
    answered = rec.count("result");
    QCOMPARE(answered, posted);
    engine.stopThread();
    QVERIFY(!engine.isRunning());
    rec.settle(20);
    QCOMPARE(rec.count("result"), posted); // nothing after the stop
}

void TestEngineThreads::stopWithWorkQueued()
{
    // Engines stopped (and deleted) with commands of every queue waiting.
    for (int i = 0; i < 3; ++i) {
        const QString id = QString("th%1").arg(++m_count);
        auto engine = std::make_unique<yvSVC_protocolParser>(serialPort(m_sim.addSerial(id, "stx")));
        QCOMPARE(engine->yvSVC_openDevice(), 1);
        for (int k = 0; k < 10; ++k) {
            post(*engine, eRunMode_ReadConfig, kProtocolStx, stx("31A2A?"), 500);
            post(*engine, eRunMode_SpecialSet, kProtocolStx, stx("99907"));
            postMode(*engine, eRunMode_EnterProgram, kProtocolStx);
            postMode(*engine, k % 2 ? eRunMode_LeaveProgram : eRunMode_Terminal, kProtocolStx, "x");
        }
        QThread::msleep(uint(5 * i));
        QElapsedTimer t;
        t.start();
        engine.reset();
        QVERIFY2(t.elapsed() < 3500, qPrintable(QString::number(t.elapsed())));
    }
}

QTEST_GUILESS_MAIN(TestEngineThreads)
#include "test_engine_threads.moc"

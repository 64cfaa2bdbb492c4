// The finder on simulated serial ports (pseudo-terminals; the program's
// line settings reach the simulator through the ioctl reporter): each
// protocol, a device that answers only at one baud rate and frame format, a
// silent port within its time budget, a port that does not open, the order
// of tries, the preferred set, and stop requests.
#include "enginetest.h"
#include "findertest.h"
#include "platform/clock.h"
#include "upgradetest.h"
#include "platform/serial.h"
#include "scannersim.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace findertest;

namespace {

const QStringList kFormats{"8_1_N", "7_1_E"};
const QVector<int> kBauds{19200, 9600};

// The combinations of the short lists, as the simulator reports lines.
QStringList combinations(const QVector<int> &bauds, const QStringList &formats)
{
    QStringList out;
    for (int b : bauds)
        for (const QString &f : formats)
            out << QStringLiteral("%1 %2").arg(b).arg(f);
    return out;
}

// The settings of the given lists that the program applied, in order (the
// transport's own open settings left out).
QStringList applied(testsupport::ScannerSim &sim, const QString &id, const QStringList &of)
{
    QStringList out;
    for (const QString &line : sim.lineSettings(id))
        if (of.contains(line))
            out << line;
    return out;
}

_serialConfig set(uint32_t baud, uint8_t data, uint8_t stop, uint8_t parity)
{
    _serialConfig s;
    s.baudRate = baud;
    s.dataBits = data;
    s.stopCode = stop;
    s.parity = parity;
    return s;
}

bool sameSet(const _serialConfig &a, const _serialConfig &b)
{
    return a.packed() == b.packed();
}

} // namespace

class TestFinderSerial : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void protocols();
    void strayBytesAtLineSpeed();
    void slowLines_data();
    void slowLines();
    void preferredSetFirst();
    void preferredSetReordersLists_data();
    void preferredSetReordersLists();
    void fullDefaultOrder();
    void stopRequests();

private:
    QString addSerial(const QString &id, const QString &persona, const QJsonObject &options = {});
    testsupport::ScannerSim m_sim;
};

void TestFinderSerial::initTestCase()
{
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
}

QString TestFinderSerial::addSerial(const QString &id, const QString &persona, const QJsonObject &options)
{
    const QString path = m_sim.addSerial(id, persona, options);
    return platform::serialNameForDevice(path);
}

void TestFinderSerial::protocols()
{
    const RunConfig lists = serialLists(kBauds, kFormats);
    const QJsonObject only9600e{
        {"line", QJsonObject{{"baud", 9600}, {"data_bits", 7}, {"parity", "E"}, {"stop", 0}}}};

    struct Row
    {
        const char *id;
        const char *persona;
        QJsonObject options;
        RunConfig config;
        u32_t code;
        _serialConfig set;
        QString productName;
    };
    const Row rows[] = {
        {"text", "text", {}, lists, 1, set(19200, 8, 0, 0), "NX-5800"},
        {"stx at 9600 7_1_E", "stx", only9600e, lists, 2, set(9600, 7, 0, 1), "NX-2300"},
        {"dongle with stx", "dongle", QJsonObject{{"remote", "stx"}}, lists, 6, set(19200, 8, 0, 0),
         "Wireless NX-2300"},
        {"dongle with text", "dongle", QJsonObject{{"remote", "text"}}, lists, 5, set(19200, 8, 0, 0),
         "Wireless NX-5800"},
        // Refuses its first "72243?", enters programming mode at RBBBBBB and
        // acknowledges it with a bare STX ACK ETX: named all the same.
        {"stx answering bare", "stx",
         QJsonObject{{"programming", "second"}, {"rbb_answer", "bare"}, {"query_refusal", "bare"}}, lists, 2,
         set(19200, 8, 0, 0), "NX-2300"},
        {"silent", "text", {}, serialLists({9600}, kFormats), 0, _serialConfig(), QString()},
    };
    const int n = int(sizeof rows / sizeof rows[0]);

    std::vector<std::unique_ptr<Probe>> probes;
    for (const Row &r : rows) {
        const QString name = addSerial(r.id, r.persona, r.options);
        QVERIFY2(!name.isEmpty(), qPrintable(m_sim.error()));
        probes.emplace_back(new Probe(kPortSerial, name, r.config));
    }
    QVERIFY(m_sim.fault("silent", {{"kind", "silence"}, {"times", 0}}));
    Probe missing(kPortSerial, QStringLiteral("pts/9999"), lists);

    testsupport::LogCapture log;
    for (auto &p : probes)
        p->start();
    missing.start();
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(probes.begin(), probes.end(), [](const auto &p) { return p->results > 0; }), 30000);
    QTRY_COMPARE(missing.results, 1);

    for (int i = 0; i < n; ++i) {
        const Row &r = rows[i];
        const Probe &p = *probes[size_t(i)];
        const QByteArray row = r.id;
        QVERIFY2(p.results == 1, row);
        QVERIFY2(p.code == r.code, row + ": code " + QByteArray::number(p.code));
        // A serial result carries the set that answered; nothing found, none.
        QVERIFY2(p.withSet == (r.code != 0), row);
        if (r.code != 0) {
            QVERIFY2(sameSet(p.set, r.set),
                     row + ": set " + QByteArray::number(qulonglong(p.set.packed()), 16));
            QVERIFY2(p.info.value("productName") == r.productName,
                     row + ": " + p.info.value("productName").toUtf8());
        }
    }
    // The frame-format device was tried in list order up to the set it knows.
    QCOMPARE(applied(m_sim, "stx at 9600 7_1_E", combinations(kBauds, kFormats)),
             combinations(kBauds, kFormats));

    // The silent port: every combination gets one pass over the three
    // protocols, and then the finder gives up, within the waits of those
    // passes.
    // Nothing answered the last pass's bytes: the simulator may still be reading them.
    QTRY_COMPARE(m_sim.received("silent"), kSilentPass + kSilentPass);
    const int budget = kStartPauseMs + 2 * kSilentPassMs;
    QVERIFY2(probes[5]->resultMs >= budget - 20, QByteArray::number(probes[5]->resultMs));
    // The upper bound only proves the finder gives up rather than holding the
    // port: a loaded machine or a sanitizer build stretches every pass.
    QVERIFY2(probes[5]->resultMs <= 2 * budget + 5000, QByteArray::number(probes[5]->resultMs));

    QCOMPARE(missing.code, u32_t(0));
    QVERIFY(!missing.withSet);
    QVERIFY(log.contains("open pts/9999 serial failed!"));
}

void TestFinderSerial::strayBytesAtLineSpeed()
{
    // Devices whose bytes take their time on a 115,200 baud line: stray
    // text with an "x" and a silence before an STX/ETX scanner's info
    // answer, and more noise than the finder's 1,024-byte buffer holds
    // before a text scanner's greeting. Each is found within its limits.
    const QJsonObject paced{{"pace_baud", 115200}};
    struct Row
    {
        const char *id;
        const char *persona;
        QJsonObject fault;
        u32_t code;
        QString productName;
    };
    const Row rows[] = {
        {"stray x, pause, info",
         "stx",
         {{"kind", "garbage"},
          {"phase", "textmode:info"},
          {"garbage", QString(QByteArray("box 12").toHex())},
          {"garbage_pause_ms", kStrayPauseMs}},
         2,
         "NX-2300"},
        {"1022 noise", "text", {{"kind", "garbage"}, {"phase", "hello"}, {"garbage", QString(noise(1022).toHex())}}, 1,
         "NX-5800"},
        // More than two buffers of noise: 217 ms of the line, leaving a
        // loaded machine most of the 600 ms limit to work through it.
        {"2500 noise", "text", {{"kind", "garbage"}, {"phase", "hello"}, {"garbage", QString(noise(2500).toHex())}}, 1,
         "NX-5800"},
    };
    std::vector<std::unique_ptr<Probe>> probes;
    for (const Row &r : rows) {
        const QString name = addSerial(r.id, r.persona, paced);
        QVERIFY2(!name.isEmpty(), qPrintable(m_sim.error()));
        QVERIFY(m_sim.fault(r.id, r.fault));
        probes.emplace_back(new Probe(kPortSerial, name, serialLists({115200}, {"8_1_N"})));
    }
    for (auto &p : probes)
        p->start();
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(probes.begin(), probes.end(), [](const auto &p) { return p->results > 0; }), 30000);
    for (size_t i = 0; i < probes.size(); ++i) {
        const Row &r = rows[i];
        const Probe &p = *probes[i];
        const QByteArray row = r.id;
        QVERIFY2(p.code == r.code, row + ": code " + QByteArray::number(p.code));
        QVERIFY2(p.withSet, row);
        QVERIFY2(sameSet(p.set, set(115200, 8, 0, 0)), row);
        QVERIFY2(p.info.value("productName") == r.productName, row + ": " + p.info.value("productName").toUtf8());
    }
    // The stray bytes left the info fields as they are.
    QCOMPARE(probes[0]->info.value("productsfv1"), QString("V1.4.2"));
    QCOMPARE(probes[0]->info.value("serialID"), QString("00000000"));
    // The greeting was answered once: the search did not go on to another
    // protocol or line setting.
    for (size_t i : {size_t(1), size_t(2)})
        QVERIFY2(m_sim.received(rows[i].id).endsWith(kTextProbes), rows[i].id);
}

// An STX/ETX scanner on a slow line: its info answer alone takes longer on
// the line than the 300 ms reply wait (about 290 ms at 2,400 baud after the
// 21 ms of "info\n", 580 ms at 1,200). The scanner's bytes leave one at a
// time as from a UART, and the line's time goes on the test's clock (real
// time four times slower on it), so the verdict is the line's, not the
// machine's.
void TestFinderSerial::slowLines_data()
{
    QTest::addColumn<int>("baud");
    QTest::newRow("2400 baud") << 2400;
    QTest::newRow("1200 baud") << 1200;
}

void TestFinderSerial::slowLines()
{
    QFETCH(int, baud);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    upgradetest::WireClock clock(dir.filePath("line.clock"), 4);
    QVERIFY(clock.isValid());
    const QString id = QStringLiteral("slow%1").arg(baud);
    const QString name =
        addSerial(id, "stx", {{"wire_clock", clock.option(baud)}, {"trickle", QJsonObject{{"jitter_ms", 0}}}});
    QVERIFY2(!name.isEmpty(), qPrintable(m_sim.error()));
    Probe p(kPortSerial, name, serialLists({baud}, {"8_1_N"}));
    p.start();
    QTRY_COMPARE_WITH_TIMEOUT(p.results, 1, 120000);
    QCOMPARE(p.code, u32_t(2));
    QVERIFY(p.withSet);
    QVERIFY(sameSet(p.set, set(uint32_t(baud), 8, 0, 0)));
    QCOMPARE(p.info.value("productName"), QString("NX-2300"));
    QCOMPARE(p.info.value("productsfv1"), QString("V1.4.2"));
    // The scanner heard the whole STX/ETX group once, text mode left.
    QTRY_VERIFY(m_sim.received(id).endsWith(kStxProbes));
    QCOMPARE(m_sim.state(id).value("text_mode").toBool(), false);
    QVERIFY(m_sim.remove(id));
}

void TestFinderSerial::preferredSetFirst()
{
    const QString name = addSerial(
        "preferred", "stx",
        QJsonObject{{"line", QJsonObject{{"baud", 9600}, {"data_bits", 7}, {"parity", "E"}, {"stop", 0}}}});
    Probe p(kPortSerial, name, serialLists(kBauds, kFormats));
    p.finder->setPriotityParameters(set(9600, 7, 0, 1));
    p.start();
    QTRY_COMPARE(p.results, 1);
    QCOMPARE(p.code, u32_t(2));
    QVERIFY(sameSet(p.set, set(9600, 7, 0, 1)));
    QCOMPARE(applied(m_sim, "preferred", combinations(kBauds, kFormats)), QStringList{"9600 7_1_E"});
}

void TestFinderSerial::preferredSetReordersLists_data()
{
    QTest::addColumn<quint64>("preferred");
    QTest::addColumn<QVector<int>>("bauds");
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QString>("message");
    const QVector<int> bauds{9600, 115200, 57600};
    const QStringList formats{"8_1_N", "8_1_E", "7_1_E"};
    QTest::newRow("both present") << quint64(set(57600, 7, 0, 1).packed())
                                  << QVector<int>{57600, 9600, 115200}
                                  << QStringList{"7_1_E", "8_1_N", "8_1_E"} << QString();
    QTest::newRow("baud rate missing")
        << quint64(set(4800, 8, 0, 1).packed()) << bauds << QStringList{"8_1_E", "8_1_N", "7_1_E"}
        << "The baud rate configuration in the configuration file has been modified!";
    QTest::newRow("format missing")
        << quint64(set(115200, 7, 2, 2).packed()) << QVector<int>{115200, 9600, 57600} << formats
        << "The serial configuration in the configuration file has been modified!";
}

void TestFinderSerial::preferredSetReordersLists()
{
    QFETCH(quint64, preferred);
    QFETCH(QVector<int>, bauds);
    QFETCH(QStringList, formats);
    QFETCH(QString, message);
    testsupport::LogCapture log;
    yvSVC_findDevice finder(kPortSerial, "S0",
                            serialLists({9600, 115200, 57600}, {"8_1_N", "8_1_E", "7_1_E"}));
    finder.setPriotityParameters(_serialConfig::fromPacked(preferred));
    QCOMPARE(finder.baudRates(), bauds);
    QStringList names;
    for (const SerialDataFormat &f : finder.dataFormats())
        names << f.name;
    QCOMPARE(names, formats);
    if (!message.isEmpty())
        QTRY_VERIFY(log.contains(message));
}

void TestFinderSerial::fullDefaultOrder()
{
    // Every configured baud rate with every frame format, without waiting:
    // the tick clock jumps a second at every look, so each wait ends at its
    // first check.
    const QString name = addSerial("order", "text");
    QVERIFY(m_sim.fault("order", {{"kind", "silence"}, {"times", 0}}));
    RunConfig defaults;
    defaults.baudrates = BaudRateTable();
    defaults.dataFormats = SerialFormatTable();
    QStringList expected;
    for (int b : BaudRateTable())
        for (const SerialDataFormat &f : SerialFormatTable())
            expected << QStringLiteral("%1 %2").arg(b).arg(f.name);
    QCOMPARE(expected.size(), 22 * 15);

    auto ticks = std::make_shared<std::atomic<uint32_t>>(0);
    platform::setTickClock([ticks] { return ticks->fetch_add(1000) + 1000; });
    Probe p(kPortSerial, name, defaults);
    p.start();
    QTRY_COMPARE_WITH_TIMEOUT(p.results, 1, 60000);
    platform::setTickClock(nullptr);
    QCOMPARE(p.code, u32_t(0));
    const QStringList lines = m_sim.lineSettings("order");
    QVERIFY(lines.size() >= expected.size());
    QCOMPARE(lines.mid(lines.size() - expected.size()), expected);
}

void TestFinderSerial::stopRequests()
{
    // Asked to stop before its thread ran: it never probes and reports nothing.
    const QString early = addSerial("early", "text");
    Probe before(kPortSerial, early, serialLists({9600}, kFormats));
    before.finder->stop();
    before.start();
    QVERIFY(before.finder->wait(60000));
    QCOMPARE(m_sim.received("early"), QByteArray());

    // Stopped while it waits for a reply: the wait ends at once, no result.
    // The finder's clock runs ten times slower, so that the 800 ms reply
    // wait lasts 8 s: far from "at once" however busy the machine.
    enginetest::SlowClock slow(10);
    const QString quiet = addSerial("quiet", "text");
    QVERIFY(m_sim.fault("quiet", {{"kind", "silence"}, {"times", 0}}));
    Probe during(kPortSerial, quiet, serialLists({9600}, kFormats));
    during.start();
    QVERIFY(m_sim.waitReceived("quiet", kIdentify.size()));
    QElapsedTimer timer;
    timer.start();
    during.finder->stop();
    QVERIFY(during.finder->wait(60000));
    QVERIFY2(timer.elapsed() < 4000, QByteArray::number(timer.elapsed()));
    QTest::qWait(50);
    QCOMPARE(before.results, 0);
    QCOMPARE(during.results, 0);
}

QTEST_GUILESS_MAIN(TestFinderSerial)
#include "test_finder_serial.moc"

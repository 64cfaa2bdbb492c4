// The finder on simulated HID devices (fake hidapi library): every protocol
// in both report layouts, dongles alone and with a scanner behind them,
// answers it must not accept, and a silent device. The cases run side by
// side, one finder each, as the monitor runs them.
#include "findertest.h"
#include "scannersim.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

using namespace findertest;

namespace {

struct Case
{
    const char *name;
    const char *persona;
    const char *layout;
    QJsonObject options;
    QJsonObject fault;
    u32_t code;
    QMap<QString, QString> info; // entries that must be in the map (all of them when exact)
    bool exact;
    QByteArray received; // what the device must have received, when not empty
};

const QMap<QString, QString> kTextInfo{
    {"productName", "NX-5800"}, {"platform", "P3"}, {"serialID", "A5800001"}};
const QMap<QString, QString> kStxInfo{
    {"productName", "NX-2300"}, {"platform", ""}, {"serialID", "00000000"}, {"productsfv1", "V1.4.2"}};

// The identity of device_contract.DONGLE_IDENTITY, in decimal; a scanner
// found behind the dongle writes its own entries over platform and serialID.
QMap<QString, QString> dongleInfo(const QString &name, const QString &type, const QString &platform = "",
                                  const QString &serialID = "00000000")
{
    return {{"productName", name}, {"platform", platform},  {"serialID", serialID},
            {"productType", type}, {"productSection", "2"}, {"productsfv", "66562"},
            {"producthwv", "257"}, {"product_id", "8961"},  {"serianNumber", "D23010000001"}};
}

} // namespace

class TestFinderHid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void protocols();
    void strayBytesBeforeTheAnswer();
    void unknownPortType();

private:
    void runSideBySide(const Case *cases, int n, const QString &prefix);

    testsupport::ScannerSim m_sim;
};

void TestFinderHid::initTestCase()
{
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded(),
             "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
}

void TestFinderHid::protocols()
{
    const QJsonObject mixed{{"checksum", "mixed"}};
    const QJsonObject none;
    const QByteArray behindDongleStx = kIdentify + kEnterProgramming + kStxProbes + kLeaveProgramming;
    const QByteArray behindDongleText = kIdentify + kEnterProgramming + stx("72243?") + "\x13" + "info\n" +
                                        "\x12" + kLeaveProgramming + kEnterProgramming + kTextProbes +
                                        kLeaveProgramming;
    QMap<QString, QString> fieldsOnly = kStxInfo;
    fieldsOnly.remove("productsfv1");

    const Case cases[] = {
        {"text DEV",
         "text",
         "dev",
         none,
         {},
         1,
         kTextInfo,
         true,
         kSilentPass.left(kSilentPass.size() - 3) + kTextProbes},
        {"text POS", "text", "pos", mixed, {}, 1, kTextInfo, true, {}},
        {"text, noise before an answer",
         "text",
         "dev",
         none,
         {{"kind", "garbage"}, {"phase", "text:INF_HW"}},
         1,
         kTextInfo,
         true,
         {}},
        {"text, answer in pieces",
         "text",
         "pos",
         mixed,
         {{"kind", "split"}, {"phase", "text:INFPLT"}, {"chunk", 3}, {"pause_ms", 30}},
         1,
         kTextInfo,
         true,
         {}},
        // Pauses longer than the silence after which stray bytes are looked
        // past: the part of the answer already in is kept.
        {"text, answer with long pauses",
         "text",
         "dev",
         none,
         {{"kind", "split"}, {"phase", "text:INFPLT"}, {"chunk", 6}, {"pause_ms", 100}},
         1,
         kTextInfo,
         true,
         {}},
        // More noise than the 1,024-byte reply buffer holds before the
        // greeting's answer: the backlog is worked through within the limit.
        {"text, 1,022 bytes of noise before an answer",
         "text",
         "dev",
         none,
         {{"kind", "garbage"}, {"phase", "hello"}, {"garbage", QString(noise(1022).toHex())}},
         1,
         kTextInfo,
         true,
         {}},
        {"text, 4,000 bytes of noise before an answer",
         "text",
         "pos",
         mixed,
         {{"kind", "garbage"}, {"phase", "hello"}, {"garbage", QString(noise(4000).toHex())}},
         1,
         kTextInfo,
         true,
         {}},
        {"text without serial number",
         "text",
         "dev",
         none,
         {{"kind", "silence"}, {"phase", "text:INF_SN"}, {"times", 0}},
         0,
         {},
         true,
         {}},
        {"stx POS", "stx", "pos", mixed, {}, 2, kStxInfo, true, kIdentify + kStxProbes},
        {"stx DEV", "stx", "dev", none, {}, 2, kStxInfo, true, {}},
        {"stx, info of five fields",
         "stx",
         "dev",
         QJsonObject{{"info_fields", QJsonArray{"a", "b", "c", "Firmware: V1\r\n", "\r\nKLORMAV>"}}},
         {},
         0,
         {},
         true,
         {}},
        {"dongle with stx scanner",
         "dongle",
         "pos",
         QJsonObject{{"checksum", "mixed"}, {"remote", "stx"}},
         {},
         6,
         dongleInfo("Wireless NX-2300", "2"),
         false,
         behindDongleStx},
        {"dongle with text scanner",
         "dongle",
         "dev",
         QJsonObject{{"remote", "text"}},
         {},
         5,
         dongleInfo("Wireless NX-5800", "2", "P3", "A5800001"),
         false,
         behindDongleText},
        {"dongle alone", "dongle", "dev", none, {}, 4, dongleInfo("Wireless Dongle", "2"), true, {}},
        {"dongle alone, product type 1",
         "dongle",
         "pos",
         QJsonObject{{"checksum", "mixed"}, {"identity", QJsonObject{{"product_type", 1}}}},
         {},
         4,
         dongleInfo("Wireless", "1"),
         true,
         {}},
        {"identity of another section",
         "dongle",
         "dev",
         QJsonObject{{"identity", QJsonObject{{"section", 3}}}},
         {},
         0,
         {},
         true,
         kSilentPass},
        {"silent", "text", "dev", none, {{"kind", "silence"}, {"times", 0}}, 0, {}, true, kSilentPass},
    };
    testsupport::LogCapture log;
    runSideBySide(cases, int(sizeof cases / sizeof cases[0]), "h");
    if (QTest::currentTestFailed())
        return;
    QVERIFY(log.contains("Device get info data error!"));
}

// Stray text with an "x" (a scanned label), a silence of the line, then the
// info answer: the stray bytes are no field of it. The silence is kept on
// the test's clock, where it lies between the arrivals of the stray bytes
// and of the answer however late the finder's thread gets to them, so that
// a thread held up on a busy machine, which then finds both at once, is
// covered too. One case at a time: a silence moves the clock of every
// finder on.
void TestFinderHid::strayBytesBeforeTheAnswer()
{
    const QJsonObject onClock{{"silence_on_clock", true}};
    QJsonObject posOnClock = onClock;
    posOnClock.insert("checksum", "mixed");
    QJsonObject sevenFields = onClock;
    sevenFields.insert("info_fields", QJsonArray{"a", "b", "c", "Firmware: V1.4.2\r\n", "NX-2300", "f",
                                                 "\r\nKLORMAV>"});
    // Twice the 50 ms after which stray bytes are looked past; it counts
    // towards the answer's 300 ms limit on the clock.
    constexpr int kSilenceMs = 100;
    const QJsonObject strayBeforeInfo{{"kind", "garbage"},
                                      {"phase", "textmode:info"},
                                      {"garbage", QString(QByteArray("box 12").toHex())},
                                      {"garbage_pause_ms", kSilenceMs}};
    const Case cases[] = {
        {"stx", "stx", "dev", onClock, strayBeforeInfo, 2, kStxInfo, true, {}},
        {"stx POS", "stx", "pos", posOnClock, strayBeforeInfo, 2, kStxInfo, true, {}},
        // The same stray bytes before an answer that is wrong in itself.
        {"stx, an info of seven fields", "stx", "dev", sevenFields, strayBeforeInfo, 0, {}, true, {}},
    };
    HidSilenceClock clock;
    QVERIFY(clock.isValid());
    for (int i = 0; i < int(sizeof cases / sizeof cases[0]); ++i) {
        runSideBySide(&cases[i], 1, QStringLiteral("stray%1_").arg(i));
        if (QTest::currentTestFailed())
            return;
        // The case got as far as the info probe, whose answer carried the
        // stray bytes (the silences handed out are counted below).
        QVERIFY2(m_sim.received(QStringLiteral("stray%1_0").arg(i)).contains("info\n"), cases[i].name);
    }
    QCOMPARE(clock.silenceMs(), 3 * uint64_t(kSilenceMs));
}

// Starts a finder for each case at once, as the monitor does, and checks
// what each reports.
void TestFinderHid::runSideBySide(const Case *cases, int n, const QString &prefix)
{
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < n; ++i) {
        const Case &c = cases[i];
        const QString id = prefix + QString::number(i);
        const QString path = m_sim.addHid(id, c.persona, c.layout, c.options);
        QVERIFY2(!path.isEmpty(), qPrintable(m_sim.error()));
        if (!c.fault.isEmpty())
            QVERIFY(m_sim.fault(id, c.fault));
        const int32_t type = QByteArray(c.layout) == "pos" ? kPortHidPos : kPortHidDev;
        probes.emplace_back(new Probe(type, path, RunConfig()));
    }
    for (auto &p : probes)
        p->start();
    // The longest case, a dongle alone, takes nine unanswered attempts behind it.
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(probes.begin(), probes.end(), [](const auto &p) { return p->results > 0; }), 30000);
    QTest::qWait(100); // nothing more may come

    for (int i = 0; i < n; ++i) {
        const Case &c = cases[i];
        const Probe &p = *probes[size_t(i)];
        const QByteArray row = c.name;
        QVERIFY2(p.results == 1, row);
        QVERIFY2(!p.withSet, row);
        QVERIFY2(p.code == c.code, row + ": code " + QByteArray::number(p.code));
        if (c.exact && c.code != 0)
            QVERIFY2(p.info == c.info, row + ": " + QStringList(p.info.values()).join('|').toUtf8());
        for (auto it = c.info.begin(); it != c.info.end(); ++it)
            QVERIFY2(p.info.value(it.key()) == it.value(),
                     row + ": " + it.key().toUtf8() + " = " + p.info.value(it.key()).toUtf8());
        if (!c.received.isEmpty())
            QVERIFY2(m_sim.received(prefix + QString::number(i)) == c.received,
                     row + ": " + m_sim.received(prefix + QString::number(i)).toHex());
    }
}

void TestFinderHid::unknownPortType()
{
    Probe p(0, QStringLiteral("/dev/hidraw0"), RunConfig());
    p.start();
    QTRY_COMPARE(p.results, 1);
    QCOMPARE(p.code, u32_t(0));
    QVERIFY(p.info.isEmpty());
    QVERIFY(p.finder->wait(60000)); // no idle wait for this one (that one lasts until a stop)
}

QTEST_GUILESS_MAIN(TestFinderHid)
#include "test_finder_hid.moc"

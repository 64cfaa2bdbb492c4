// The end of the session while a firmware upgrade runs, in one process: a
// real SIGTERM to this process reaches the shutdown filter through its
// signal pipe, as at log-off. The upgrade is a text-mode upgrade of an
// STX/ETX scanner on the fake hidapi library or a COM port, or an IAP
// upgrade, started in the firmware window as the user starts it.
// (tests/app/test_app_process.cpp runs the same against the program itself.)
#include "core/app/shutdowneventfilter.h"
#include "core/logger.h"
#include "dialoganswerer.h"
#include "pages/yvchildrenwidget_firmewareupdate.h"
#include "upgradetest.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace enginetest;
using namespace upgradetest;

namespace {

using Window = yvChildrenWidget_FirmewareUpdate;

const char kSuccess[] = "Upgrade completed:Update successful!";
const char kDeferred[] = "session end during a firmware upgrade";
const char kInterrupted[] = "the end of the session interrupts the firmware upgrade";
const char kLeftAlone[] = "it is sent nothing";
const char kAnnounced[] = "\x13newapp pelmo.tar.gz ";

// What the program looked like when it was told to quit.
struct Quit
{
    bool upgrading = false;
    QString status;
};

} // namespace

class TestSessionEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void quitsAtOnceWithoutAnUpgrade();
    void waitsForTheUpgradesResult();
    void interruptsTheUpgradeWhenTheGraceIsUp();
    void leavesTheDeviceAloneWhereItCannotBeStopped_data();
    void leavesTheDeviceAloneWhereItCannotBeStopped();

private:
    // A device of this kind in a firmware window of the list form with the
    // file chosen and the upgrade started; the window is in m_window.
    // "chunks": an STX/ETX scanner on the fake hidapi library that takes
    // stepMs for every 60-byte chunk of its text-mode upgrade; "blocks": the
    // same on a COM port, stepMs for every XMODEM-1K block; "iap": an IAP
    // loader on the fake hidapi library that reports its writing and
    // verifying progress stepMs apart.
    bool startUpgrade(const QString &id, const QString &kind, const QByteArray &image, int stepMs);

    Fixture m_fx;
    testsupport::ScannerSim &m_sim = m_fx.sim;
    std::unique_ptr<testsupport::TempAppFolder> m_app;
    // One filter for the whole program: the signal pipe is installed once
    // per process.
    std::unique_ptr<ShutdownEventFilter> m_filter;
    QList<Quit> m_quits;
    QPointer<Window> m_window;
};

void TestSessionEnd::initTestCase()
{
    QVERIFY2(m_fx.start(), qPrintable(m_fx.error()));
    m_filter.reset(new ShutdownEventFilter(nullptr, [this] {
        m_quits << Quit{m_window && m_window->isUpgrading(),
                        m_window ? m_window->statusLabel()->text() : QString()};
    }));
}

void TestSessionEnd::init()
{
    m_app.reset(new testsupport::TempAppFolder);
    m_quits.clear();
    ShutdownEventFilter::setTimings(ShutdownEventFilter::Timings());
}

void TestSessionEnd::cleanup()
{
    delete m_window.data();
    m_app.reset();
}

bool TestSessionEnd::startUpgrade(const QString &id, const QString &kind, const QByteArray &image, int stepMs)
{
    _sdevicePortInfo device;
    device.id = id;
    device.productType = 2;
    if (kind == "blocks") {
        device.portInfo = serialPort(m_sim.addSerial(id, "stx"));
        m_sim.fault(id, {{"kind", "delay"}, {"phase", "xmodem:block:*"}, {"delay_ms", stepMs}, {"times", 0}});
    } else if (kind == "iap") {
        device.portInfo =
            hidPort(kPortHidDev, m_sim.addHid(id, "iap", "dev", {{"progress_pause_ms", stepMs}}));
        device.productType = 1;
    } else {
        device.portInfo = hidPort(kPortHidDev, m_sim.addHid(id, "stx", "dev"));
        m_sim.fault(id, {{"kind", "delay"}, {"phase", "hid:chunk:*"}, {"delay_ms", stepMs}, {"times", 0}});
    }
    device.deviceInfo.insert("productName", "Scanner");
    m_window = new Window(QVector<_sdevicePortInfo>{device});
    m_window->show();
    testsupport::DialogAnswerer answer;
    const QString file = m_fx.file(image);
    answer.answerFile(file);
    m_window->loadButton()->click();
    if (m_window->pathBox()->text() != file)
        return false;
    m_window->upgradeButton()->click();
    return m_window->isUpgrading();
}

void TestSessionEnd::quitsAtOnceWithoutAnUpgrade()
{
    testsupport::LogCapture log;
    QCOMPARE(::kill(::getpid(), SIGTERM), 0);
    QTRY_COMPARE(m_quits.size(), 1);
    QVERIFY(!m_filter->isWaiting());
    QVERIFY(log.contains("session end requested"));
    QVERIFY(!log.contains(kDeferred));
}

// The upgrade ends well before the grace is up: the program quits after
// the result, the scanner has the whole image and has left its text mode.
void TestSessionEnd::waitsForTheUpgradesResult()
{
    testsupport::LogCapture log;
    const QByteArray image = pattern(30000, 11);
    QVERIFY(startUpgrade("session-wait", "chunks", image, 5));
    QTRY_VERIFY(m_window->progressBar()->value() > 0);
    QCOMPARE(::kill(::getpid(), SIGTERM), 0);
    QTRY_VERIFY(m_filter->isWaiting());
    QVERIFY(log.contains(kDeferred));
    QVERIFY(m_quits.isEmpty());
    // A second request while the program waits changes nothing.
    QCOMPARE(::kill(::getpid(), SIGTERM), 0);
    QTRY_COMPARE(m_quits.size(), 1);
    QVERIFY(!m_quits[0].upgrading);
    QCOMPARE(m_quits[0].status, QString(kSuccess));
    QCOMPARE(QByteArray::fromHex(m_sim.state("session-wait").value("image").toString().toLatin1()), image);
    QTRY_VERIFY(m_sim.phases("session-wait").contains("textmode:leave"));
    QVERIFY(!log.contains(kInterrupted));
}

// The upgrade would outlast the grace: it is interrupted, the scanner on
// its COM port leaves its text mode (between two XMODEM-1K blocks DC2 is
// its command), the log says so, and the program quits once the engine has
// reported.
void TestSessionEnd::interruptsTheUpgradeWhenTheGraceIsUp()
{
    ShutdownEventFilter::Timings t;
    t.upgradeGraceMs = 300;
    ShutdownEventFilter::setTimings(t);
    testsupport::LogCapture log;
    const QByteArray image = pattern(60000, 12);
    QVERIFY(startUpgrade("session-cut", "blocks", image, 100));
    QTRY_VERIFY(m_window->progressBar()->value() > 0);
    QCOMPARE(::kill(::getpid(), SIGTERM), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_quits.size(), 1, 30000);
    QVERIFY(!m_quits[0].upgrading);
    // The engine's failure: the transfer of the blocks was cut.
    QCOMPARE(m_quits[0].status, QString("Failed to send firmware data!"));
    QVERIFY(log.contains(kDeferred));
    QVERIFY(log.contains(kInterrupted));
    // The scanner's loader saw the transfer left, and the scanner its text
    // mode; it did not get the whole image.
    QTRY_VERIFY(m_sim.phases("session-cut").contains("textmode:leave"));
    const QJsonObject state = m_sim.state("session-cut");
    QVERIFY(state.value("events").toArray().contains("left before the end"));
    QVERIFY(QByteArray::fromHex(state.value("image").toString().toLatin1()).size() < image.size());
}

void TestSessionEnd::leavesTheDeviceAloneWhereItCannotBeStopped_data()
{
    QTest::addColumn<QString>("kind");
    // The loader has all data and writes its flash (the window's
    // no-cancel phase): the abort would cut the writing.
    QTest::newRow("IAP loader writing its flash") << "iap";
    // Until the scanner has every byte of its image it takes any byte as
    // image data: DC2 cannot reach it as the command.
    QTest::newRow("text-mode image in plain chunks on HID") << "chunks";
}

// The grace is up where the device must not be told to stop: it is sent
// nothing, the log says why, and the program quits at once with the
// upgrade still running, without waiting for an engine's report. The
// window goes as it does when the program ends, and with it the engine,
// whose stop sends the device nothing either (a HID report is taken before
// hid_write returns: what the device got is known then).
void TestSessionEnd::leavesTheDeviceAloneWhereItCannotBeStopped()
{
    QFETCH(QString, kind);
    ShutdownEventFilter::Timings t;
    t.upgradeGraceMs = 300;
    t.interruptMs = 120000; // an interrupted upgrade would be waited for
    ShutdownEventFilter::setTimings(t);
    testsupport::LogCapture log;
    const QString id = "session-alone-" + kind;
    const bool iap = kind == "iap";
    const QByteArray image = iap ? iapImage(3000) : pattern(60000, 13);
    QVERIFY(startUpgrade(id, kind, image, iap ? 1000 : 40));
    if (iap)
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isNoCancelPhase(), 30000);
    else
        QTRY_VERIFY(m_window->progressBar()->value() > 0);
    QCOMPARE(::kill(::getpid(), SIGTERM), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_quits.size(), 1, 30000);
    QVERIFY(m_quits[0].upgrading);
    QVERIFY(log.contains(kDeferred));
    QVERIFY(log.contains(kLeftAlone));
    QVERIFY(!log.contains(kInterrupted));
    delete m_window.data();

    const QJsonObject state = m_sim.state(id);
    const QStringList phases = m_sim.phases(id);
    if (iap) {
        QVERIFY2(!phases.contains("iap:abort"), qPrintable(phases.join(", ")));
        QVERIFY(phases.contains("iap:end"));
        QCOMPARE(state.value("verdict").toString(), QString("ok"));
        return;
    }
    const int chunks = state.value("chunks").toInt();
    QVERIFY(chunks > 0 && chunks * 60 < image.size());
    QVERIFY(!state.value("ended").toBool());
    QCOMPARE(m_sim.received(id),
             kAnnounced + QByteArray::number(image.size()) + '\n' + image.left(60 * chunks));
    QVERIFY(!phases.contains("textmode:leave"));
}

QTEST_MAIN(TestSessionEnd)
#include "test_session_end.moc"

// The end of the session while a firmware upgrade runs, in one process: a
// real SIGTERM to this process reaches the shutdown filter through its
// signal pipe, as at log-off. The upgrade is a text-mode upgrade of an
// STX/ETX scanner on the fake hidapi library, started in the firmware
// window as the user starts it. (tests/app/test_app_process.cpp runs the
// same against the program itself.)
#include "core/app/shutdowneventfilter.h"
#include "core/logger.h"
#include "dialoganswerer.h"
#include "pages/yvchildrenwidget_firmewareupdate.h"
#include "upgradetest.h"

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

private:
    // A text-mode scanner on the fake hidapi library that takes chunkMs for
    // every 60-byte chunk, in a firmware window of the list form with the
    // file chosen and the upgrade started; the window is in m_window.
    bool startUpgrade(const QString &id, const QByteArray &image, int chunkMs);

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

bool TestSessionEnd::startUpgrade(const QString &id, const QByteArray &image, int chunkMs)
{
    const QString path = m_sim.addHid(id, "stx", "dev");
    m_sim.fault(id, {{"kind", "delay"}, {"phase", "hid:chunk:*"}, {"delay_ms", chunkMs}, {"times", 0}});
    _sdevicePortInfo device;
    device.id = id;
    device.portInfo = hidPort(kPortHidDev, path);
    device.productType = 2;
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
    QVERIFY(startUpgrade("session-wait", image, 5));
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

// The upgrade would outlast the grace: it is interrupted, the scanner is
// told to leave its text mode, the log says so, and the program quits once
// the engine has reported.
void TestSessionEnd::interruptsTheUpgradeWhenTheGraceIsUp()
{
    ShutdownEventFilter::Timings t;
    t.upgradeGraceMs = 300;
    ShutdownEventFilter::setTimings(t);
    testsupport::LogCapture log;
    const QByteArray image = pattern(60000, 12);
    QVERIFY(startUpgrade("session-cut", image, 40));
    QTRY_VERIFY(m_window->progressBar()->value() > 0);
    QCOMPARE(::kill(::getpid(), SIGTERM), 0);
    QTRY_COMPARE(m_quits.size(), 1);
    QVERIFY(!m_quits[0].upgrading);
    // The engine's failure: the transfer of the chunks was cut.
    QCOMPARE(m_quits[0].status, QString("Failed to send firmware data!"));
    QVERIFY(log.contains(kDeferred));
    QVERIFY(log.contains(kInterrupted));
    // The last byte the scanner got is the one that leaves the text mode;
    // it did not get the whole image.
    QTRY_VERIFY(m_sim.received("session-cut").endsWith('\x12'));
    QVERIFY(QByteArray::fromHex(m_sim.state("session-cut").value("image").toString().toLatin1()).size() <
            image.size());
}

QTEST_MAIN(TestSessionEnd)
#include "test_session_end.moc"

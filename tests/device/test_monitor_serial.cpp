// The serial monitor end to end: simulated serial devices appear as links to
// their pseudo-terminals in the test's own folder of serial links, are
// identified at the baud rate and frame format they
// answer and announced with them; a refresh probes a port with its answering
// set first; a dongle with a text scanner is not announced; removing the
// link and closing the pty reports each identified port lost once.
#include "device/serialmonitorthread.h"
#include "findertest.h"
#include "monitortest.h"
#include "platform/serial.h"
#include "scannersim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest>


using monitortest::knownRecord;
using monitortest::Seen;
using SerialSeen = Seen<_serialInformation>;

namespace {

_serialConfig set(uint32_t baud, uint8_t data, uint8_t stop, uint8_t parity)
{
    _serialConfig s;
    s.baudRate = baud;
    s.dataBits = data;
    s.stopCode = stop;
    s.parity = parity;
    return s;
}

} // namespace

class TestMonitorSerial : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void announcedRefreshedAndLost();

private:
    // A simulated serial device and its by-id link; the port's short name.
    QString plugIn(const QString &id, const char *persona, const QJsonObject &options = {});
    void unplug(const QString &id);
    QString linkPrefix() const;

    testsupport::TempAppFolder m_folder;
    testsupport::ScannerSim m_sim;
    QStringList m_links;
};

void TestMonitorSerial::initTestCase()
{
    qRegisterMetaType<_serialInformation>("_serialInformation");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
    QVERIFY(findertest::writeConfig(m_folder, "[Baudrate]:[19200,9600]\n[D_S_C]:[8_1_N,7_1_E]\n"));
}

void TestMonitorSerial::cleanupTestCase()
{
    for (const QString &link : qAsConst(m_links))
        QFile::remove(link);
}

QString TestMonitorSerial::linkPrefix() const
{
    return m_folder.serialLinks() + QStringLiteral("/sim-");
}

QString TestMonitorSerial::plugIn(const QString &id, const char *persona, const QJsonObject &options)
{
    const QString pty = m_sim.addSerial(id, persona, options);
    const QString link = m_folder.linkSerial(QStringLiteral("sim-") + id, pty);
    if (link.isEmpty())
        return QString();
    m_links << link;
    return platform::serialNameForDevice(pty);
}

void TestMonitorSerial::unplug(const QString &id)
{
    QFile::remove(linkPrefix() + id);
    m_sim.remove(id);
}

void TestMonitorSerial::announcedRefreshedAndLost()
{
    const QString text = plugIn("text", "text");
    const QString stx =
        plugIn("stx", "stx",
               {{"line", QJsonObject{{"baud", 9600}, {"data_bits", 7}, {"parity", "E"}, {"stop", 0}}}});
    const QString dongle = plugIn("dongle", "dongle", {{"remote", "stx"}});
    const QString textDongle = plugIn("textDongle", "dongle", {{"remote", "text"}});
    QVERIFY(!text.isEmpty() && !stx.isEmpty() && !dongle.isEmpty() && !textDongle.isEmpty());

    SerialSeen seen;
    auto *monitor = new SerialMonitorThread();
    // Ended also when a check fails half-way (its signals reach locals).
    struct End
    {
        SerialMonitorThread *&m;
        QObject *context;
        ~End()
        {
            if (m) {
                m->stop();
                m->wait(5000);
                delete m;
            }
            QCoreApplication::removePostedEvents(context, QEvent::MetaCall);
        }
    } end{monitor, this};
    const QString prefix = linkPrefix();
    monitor->setPortFilter(
        [prefix](const platform::SerialPortEntry &port) { return port.byIdLink.startsWith(prefix); });
    connect(monitor, &SerialMonitorThread::signal_findNewSerialDevice, this,
            [&seen](_serialInformation r) { seen.announced.append(r); });
    connect(monitor, &SerialMonitorThread::signal_serialDeviceLoss, this,
            [&seen](QString name) { seen.lost.append(name); });
    monitor->start(QThread::InheritPriority);

    // The stx device answers only at the last combination of the lists.
    QTRY_COMPARE_WITH_TIMEOUT(seen.announced.size(), 3, 60000);
    struct Expect
    {
        QString name;
        u32_t productType, compoistType;
        _serialConfig set;
        QString productName;
    };
    const Expect expected[] = {
        {text, 1, 0, set(19200, 8, 0, 0), "NX-5800"},
        {stx, 2, 0, set(9600, 7, 0, 1), "NX-2300"},
        {dongle, 4, 2, set(19200, 8, 0, 0), "Wireless NX-2300"},
    };
    for (const Expect &e : expected) {
        const QByteArray row = e.name.toUtf8();
        QVERIFY2(seen.announcedCount(e.name) == 1, row);
        const _serialInformation r = seen.last(e.name);
        QVERIFY2(r.productType == e.productType && r.compoistType == e.compoistType, row);
        QVERIFY2(r.serialConfig.packed() == e.set.packed(), row);
        QVERIFY2(r.deviceInfo.value("productName") == e.productName, row);
        QVERIFY2(!r.deviceInfo.contains("serianNumber") || e.productType == 4, row); // no HID serial added
        QVERIFY2(r.VID == 0 && r.PID == 0, row); // a pty has no USB adapter
        QVERIFY2(!r.findPending && r.resultTime >= r.discoverTime, row);
    }
    // The dongle with a text scanner (5) stays unidentified.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            _serialInformation r;
            return knownRecord(monitor->knownDevices(), textDongle, &r) && !r.findPending;
        }(),
        60000);
    _serialInformation unknown;
    QVERIFY(knownRecord(monitor->knownDevices(), textDongle, &unknown));
    QCOMPARE(unknown.productType, u32_t(0));
    QCOMPARE(seen.announced.size(), 3);

    // A refresh that keeps nothing: every port is probed again, and the stx
    // device's answering set is tried first.
    const int linesBefore = m_sim.lineSettings("stx").size();
    monitor->slot_refreshPort({});
    QTRY_VERIFY(seen.announcedCount(stx) == 2 && seen.announcedCount(text) == 2);
    // After the port is opened (the line it had, then 115200 8_1_N), the
    // first and only set applied is the one that answered before.
    const QStringList lines = m_sim.lineSettings("stx").mid(linesBefore);
    const int opened = lines.indexOf("115200 8_1_N");
    QVERIFY2(opened >= 0, qPrintable(lines.join(", ")));
    QCOMPARE(lines.mid(opened + 1), QStringList{"9600 7_1_E"});
    QCOMPARE(seen.last(stx).serialConfig.packed(), set(9600, 7, 0, 1).packed());

    // Unplugged: each identified port is lost once, the unidentified one silently.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const auto known = monitor->knownDevices();
            return std::none_of(known.begin(), known.end(),
                                [](const _serialInformation &r) { return r.findPending; });
        }(),
        60000);
    for (const char *id : {"text", "stx", "dongle", "textDongle"})
        unplug(id);
    QTRY_COMPARE_WITH_TIMEOUT(seen.lost.size(), 3, 30000);
    QTest::qWait(1200);
    QStringList lost = seen.lost;
    lost.sort();
    QStringList identified{text, stx, dongle};
    identified.sort();
    QCOMPARE(lost, identified);
    QVERIFY(monitor->knownDevices().isEmpty());

    QElapsedTimer timer;
    timer.start();
    monitor->stop();
    QVERIFY(monitor->wait(60000));
    delete monitor;
    monitor = nullptr;
    QVERIFY2(timer.elapsed() < 1000, QByteArray::number(timer.elapsed()));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestMonitorSerial test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_monitor_serial.moc"

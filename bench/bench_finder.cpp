// How long a plugged-in device takes to be announced, against the waits the
// probe sequence itself imposes on its path (pauses and reply deadlines of
// the protocols that stay silent before the one that answers). Three paths:
// a text-command scanner on a serial port (a link to a simulated pty in the
// run's own serial-link folder), an STX/ETX scanner on HID (POS layout) and a dongle with an
// STX/ETX scanner behind it on HID. HID devices are simulated behind the
// fake hidapi library; the program restarts itself with it when needed.
//
//   bench_finder [runs]        (default 5 runs per path)
#include "core/runconfig.h"
#include "device/hiddevicemonitorthread.h"
#include "device/serialmonitorthread.h"
#include "platform/serial.h"
#include "scannersim.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// The waits of the probe sequence before the answering protocol, by path:
// the 200 ms start pause; a binary identification request nobody answers
// (800 ms); the STX/ETX group on a text device (first query, text mode,
// "info", leaving text mode: 4 x 300 ms); the 2000 ms settling pause after
// the second STX/ETX query on HID and 100 ms after leaving text mode.
constexpr int kTextSerialWaits = 200 + 800 + 4 * 300;
constexpr int kStxHidWaits = 200 + 800 + 2000 + 100;
constexpr int kDongleHidWaits = 200 + 2000 + 100;

struct Sample
{
    qint64 total = -1;      // appearing -> announcement
    qint64 discovered = -1; // appearing -> recorded by the monitor
};

struct Path
{
    const char *name;
    int waits;
    std::vector<Sample> samples;
};

// Runs the event loop until done() or timeoutMs; polls every ms.
bool spin(const std::function<bool()> &done, int timeoutMs, const std::function<void()> &each = {})
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (each)
            each();
        QThread::usleep(500);
    }
    return true;
}

void print(const Path &p)
{
    if (p.samples.empty()) {
        std::printf("%-34s %s\n", p.name, "skipped");
        return;
    }
    qint64 sum = 0, lo = 1 << 30, hi = 0, finder = 0;
    for (const Sample &s : p.samples) {
        sum += s.total;
        lo = std::min(lo, s.total);
        hi = std::max(hi, s.total);
        finder += s.total - s.discovered;
    }
    const double mean = double(sum) / double(p.samples.size());
    const double meanFinder = double(finder) / double(p.samples.size());
    std::printf("%-34s %4zu %7.0f %6lld %6lld %8d %7.2f %10.0f %7.2f\n", p.name, p.samples.size(), mean,
                static_cast<long long>(lo), static_cast<long long>(hi), p.waits, mean / p.waits, meanFinder,
                meanFinder / p.waits);
}

} // namespace

int main(int argc, char **argv)
{
    if (!testsupport::ScannerSim::fakeHidLoaded()) {
        // Again, with the fake hidapi library in front of the real one.
        if (qEnvironmentVariableIsSet("TOLVANE_BENCH_RESTARTED")) {
            std::fprintf(stderr, "the fake hidapi library does not load from %s\n",
                         TOLVANE_BENCH_FAKEHID_DIR);
            return 1;
        }
        QByteArray path = TOLVANE_BENCH_FAKEHID_DIR;
        const QByteArray old = qgetenv("LD_LIBRARY_PATH");
        if (!old.isEmpty())
            path += ":" + old;
        qputenv("LD_LIBRARY_PATH", path);
        qputenv("TOLVANE_BENCH_RESTARTED", "1");
        execv("/proc/self/exe", argv);
        std::perror("execv");
        return 1;
    }
    if (!qEnvironmentVariableIsSet("TOLVANE_SOURCE_DIR"))
        qputenv("TOLVANE_SOURCE_DIR", TOLVANE_BENCH_SOURCE_DIR);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    testsupport::TempAppFolder folder;
    folder.writeFile("config/config.ini", "[HIDVID]:[0x34EB]\n[Baudrate]:[115200]\n[D_S_C]:[8_1_N]\n");
    RunConfig config;
    yvSVC_readConfig(config);
    testsupport::ScannerSim sim;
    if (!sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.error()));
        return 1;
    }

    // The serial scan lists only this run's own links.
    const QString prefix = folder.serialLinks() + QStringLiteral("/bench-");

    HIDDeviceMonitorThread hid;
    SerialMonitorThread serial;
    serial.setPortFilter(
        [prefix](const platform::SerialPortEntry &p) { return p.byIdLink.startsWith(prefix); });
    QStringList announced, lost;
    QObject::connect(&hid, &HIDDeviceMonitorThread::signal_findNewHIDDevice,
                     [&](_HIDDeviceInformation r) { announced << r.path; });
    QObject::connect(&hid, &HIDDeviceMonitorThread::signal_hidDeviceDeviceLoss,
                     [&](QString p) { lost << p; });
    QObject::connect(&serial, &SerialMonitorThread::signal_findNewSerialDevice,
                     [&](_serialInformation r) { announced << r.serialName; });
    QObject::connect(&serial, &SerialMonitorThread::signal_serialDeviceLoss, [&](QString n) { lost << n; });
    hid.start();
    serial.start();

    Path paths[] = {
        {"text-command scanner, serial", kTextSerialWaits, {}},
        {"STX/ETX scanner, HID (POS)", kStxHidWaits, {}},
        {"dongle + STX/ETX scanner, HID", kDongleHidWaits, {}},
    };
    int n = 0;
    for (int run = 0; run < runs; ++run) {
        for (int k = 0; k < 3; ++k) {
            const QString id = QStringLiteral("d%1").arg(n++);
            // Names come back (pty numbers are reused): only this device counts.
            announced.clear();
            lost.clear();
            // Let the device appear at a different point of the monitors'
            // 500 ms cycle each time.
            QThread::msleep(unsigned(97 * run % 500));
            QElapsedTimer timer;
            QString name;
            if (k == 0) {
                const QString pty = sim.addSerial(id, "text");
                name = platform::serialNameForDevice(pty);
                timer.start();
                QFile::link(pty, prefix + id);
            } else {
                QJsonObject options{{"checksum", "mixed"}};
                if (k == 2)
                    options.insert("remote", "stx");
                timer.start();
                name = sim.addHid(id, k == 1 ? "stx" : "dongle", "pos", options);
            }
            Sample s;
            const bool ok =
                spin([&] { return announced.contains(name); }, 20000,
                     [&] {
                         if (s.discovered >= 0)
                             return;
                         bool known = false;
                         if (k == 0) {
                             const auto list = serial.knownDevices();
                             known = std::any_of(list.begin(), list.end(), [&](const _serialInformation &r) {
                                 return r.serialName == name;
                             });
                         } else {
                             const auto list = hid.knownDevices();
                             known =
                                 std::any_of(list.begin(), list.end(),
                                             [&](const _HIDDeviceInformation &r) { return r.path == name; });
                         }
                         if (known)
                             s.discovered = timer.elapsed();
                     });
            s.total = timer.elapsed();
            if (!ok) {
                std::fprintf(stderr, "%s: no announcement within 20 s\n", paths[k].name);
                return 1;
            }
            if (s.discovered < 0)
                s.discovered = s.total;
            paths[k].samples.push_back(s);
            // Unplug and wait until the monitor has noticed.
            if (k == 0)
                QFile::remove(prefix + id);
            sim.remove(id);
            spin([&] { return lost.contains(name); }, 5000);
        }
    }

    std::printf("Device appearing -> announced by its monitor, %d run(s) per path (ms)\n", runs);
    std::printf("%-34s %4s %7s %6s %6s %8s %7s %10s %7s\n", "path", "runs", "mean", "min", "max", "waits",
                "ratio", "finder", "ratio");
    for (const Path &p : paths)
        print(p);
    std::printf("waits: the pauses and reply deadlines the probe sequence imposes on the path;\n"
                "finder: from the monitor recording the device to the announcement (the first\n"
                "columns also hold the wait for the monitor's next scan, up to 500 ms).\n");

    hid.stop();
    serial.stop();
    hid.wait(5000);
    serial.wait(5000);
    return 0;
}

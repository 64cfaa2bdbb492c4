// Reading 300 parameters through the protocol engine from a simulated device
// over a pseudo-terminal: text commands in batches (as the text read window
// builds them) and STX/ETX queries one by one.
//
// Two runs. First the device a user feels: it receives and sends its bytes
// at 115200 baud (10 bits a byte) and answers 1 ms after a request; the
// engine's time is set against the floor the line and the device impose,
// the sum of (request + reply bytes) x 10 / 115200 plus 1 ms per request.
// Then a device that answers at once: beside the engine's figure the same
// requests sent and collected directly on the pty (the round trip the engine
// cannot avoid) and the ratio of the two; for comparison also the requests
// on a bare transport taking bytes as they come and in its normal read mode.
#include "device/commu_types.h"
#include "device/protocol_kind.h"
#include "device/protocol_parser.h"
#include "device/yvcommuclass.h"
#include "platform/serial.h"
#include "scannersim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kItems = 300;
constexpr int kRuns = 5;
constexpr int kLineBaud = 115200;
constexpr int kReplyDelayMs = 1;

struct Workload
{
    const char *name;
    QString persona;
    int kind;
    QJsonObject values;          // the device's parameters
    QList<QByteArray> requests;  // as the read window posts them
    QList<QByteArray> replyEnds; // how each reply ends (for the direct loop)
    uint32_t timeoutMs;
};

Workload textBatches()
{
    Workload w{"text, batches of 6", "text", kProtocolText, {}, {}, {}, 200};
    QByteArray batch = "{YV:";
    int inBatch = 0;
    for (int i = 1; i <= kItems; ++i) {
        const QString code = QString("BM%1").arg(i, 4, 10, QChar('0'));
        w.values.insert(code, i % 2);
        batch += code.toLatin1() + "?,";
        // The read window's estimate: 5 + 8 per switch item, at most 55.
        if (++inBatch == 6 || i == kItems) {
            batch.chop(1);
            w.requests << batch + "}";
            w.replyEnds << ";}";
            batch = "{YV:";
            inBatch = 0;
        }
    }
    return w;
}

Workload stxOneByOne()
{
    Workload w{"STX/ETX one by one", "stx", kProtocolStx, {}, {}, {}, 500};
    for (int i = 1; i <= kItems; ++i) {
        const QString code = QString("B%1").arg(i, 4, 10, QChar('0'));
        w.values.insert(code, i);
        w.requests << QByteArray(1, '\x02') + code.toLatin1() + "?" + QByteArray(1, '\x03');
        w.replyEnds << QByteArray(1, '\x03');
    }
    return w;
}

_commuPortInfo portOf(const QString &pty)
{
    _commuPortInfo port;
    commuSetSerialPort(port, platform::serialNameForDevice(pty).toLatin1(), 115200, 8, 0, 0);
    return port;
}

// The requests written to and read from the pty itself, without any of the
// program's layers: the round trips of the line and the simulator.
double ptyMs(const QString &pty, const Workload &w)
{
    const int fd = ::open(pty.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    termios tio;
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    QElapsedTimer timer;
    timer.start();
    char buffer[4096];
    for (int i = 0; i < w.requests.size(); ++i) {
        const QByteArray &r = w.requests[i];
        if (::write(fd, r.constData(), size_t(r.size())) != r.size()) {
            ::close(fd);
            return -1;
        }
        QByteArray reply;
        while (!reply.endsWith(w.replyEnds[i])) {
            pollfd p = {fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0)
                break;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                reply.append(buffer, int(n));
        }
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    ::close(fd);
    return ms;
}

// The requests sent and collected directly on a transport: ms in all.
double directMs(const _commuPortInfo &port, const Workload &w, bool fast = false)
{
    yvCommuClass t(port);
    if (!t.yvCommuClass_Open())
        return -1;
    if (fast)
        t.setFastRead();
    QElapsedTimer timer;
    timer.start();
    uint8_t buffer[4096];
    for (int i = 0; i < w.requests.size(); ++i) {
        const QByteArray &r = w.requests[i];
        t.clearReceive();
        t.write(reinterpret_cast<const uint8_t *>(r.constData()), uint32_t(r.size()));
        QByteArray reply;
        QElapsedTimer limit;
        limit.start();
        while (!reply.endsWith(w.replyEnds[i]) && limit.elapsed() < 2000) {
            if (t.waitData() > 0)
                reply.append(reinterpret_cast<char *>(buffer), t.read(buffer, sizeof buffer));
        }
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    t.close();
    t.wait(3000);
    return ms;
}

// The same requests through the engine, each posted from the GUI thread
// when the signal of the one before it arrived: ms in all, -1 on a failure.
double engineMs(const _commuPortInfo &port, const Workload &w)
{
    yvSVC_protocolParser engine(port);
    if (!engine.yvSVC_openDevice())
        return -1;
    int next = 0;
    int answered = 0;
    QEventLoop loop;
    auto postNext = [&] {
        engine.clearReplies();
        RunModeRequest r;
        r.protocolKind = w.kind;
        r.command = w.requests[next++];
        r.timeoutMs = w.timeoutMs;
        engine.setRunMode(eRunMode_ReadConfig, &r);
    };
    QObject receiver;
    QObject::connect(
        &engine, &yvSVC_protocolParser::signal_noityReadORWirteResult, &receiver,
        [&] {
            const bool ok =
                w.kind == kProtocolText ? engine.getReplyList() != nullptr : engine.getStxReply() != nullptr;
            answered += ok;
            if (next < w.requests.size())
                postNext();
            else
                loop.quit();
        },
        Qt::QueuedConnection);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    postNext();
    loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    engine.stopThread();
    return answered == w.requests.size() ? ms : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("TOLVANE_SOURCE_DIR"))
        qputenv("TOLVANE_SOURCE_DIR", TOLVANE_SOURCE);
    testsupport::ScannerSim sim;
    if (!sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.error()));
        return 1;
    }
    int id = 0;
    std::printf("Reading %d parameters from a simulated device at %d baud (10 bits a byte) that answers\n"
                "%d ms after each request, over a pty (best of %d runs each)\n",
                kItems, kLineBaud, kReplyDelayMs, kRuns);
    std::printf("  engine: requests posted one after another from the GUI thread, each on the signal of the "
                "last\n");
    std::printf("  floor:  sum of (request + reply bytes) x 10 / %d + requests x %d ms\n", kLineBaud,
                kReplyDelayMs);
    std::printf("  pty:    the same requests written to and read from the pty directly\n\n");
    std::printf("%-20s %8s %8s %10s %9s %7s %8s %7s\n", "workload", "requests", "bytes", "engine ms", "floor ms",
                "ratio", "pty ms", "pty/fl");
    for (const Workload &w : {textBatches(), stxOneByOne()}) {
        const QString dev = QString("paced%1").arg(++id);
        const QString pty = sim.addSerial(dev, w.persona,
                                          {{"values", w.values},
                                           {"family", ""},
                                           {"pace_baud", kLineBaud},
                                           {"reply_delay_ms", kReplyDelayMs}});
        const _commuPortInfo port = portOf(pty);
        double bestRatio = 1e30, bestEngine = 0, bestFloor = 0, bestPty = 1e30;
        qint64 bytes = 0;
        for (int run = 0; run < kRuns; ++run) {
            bestPty = std::min(bestPty, ptyMs(pty, w));
            sim.clearLog(dev);
            const double e = engineMs(port, w);
            const QJsonObject counts = sim.request({{"cmd", "counts"}, {"id", dev}});
            bytes = counts.value("rx").toInt() + counts.value("tx").toInt();
            if (e < 0 || bytes <= 0) {
                std::fprintf(stderr, "%s: a paced run failed\n", w.name);
                return 1;
            }
            const double floor = bytes * 10.0 * 1000.0 / kLineBaud + double(w.requests.size()) * kReplyDelayMs;
            if (e / floor < bestRatio) {
                bestRatio = e / floor;
                bestEngine = e;
                bestFloor = floor;
            }
        }
        std::printf("%-20s %8d %8lld %10.1f %9.1f %7.3f %8.1f %7.3f\n", w.name, int(w.requests.size()),
                    static_cast<long long>(bytes), bestEngine, bestFloor, bestRatio, bestPty, bestPty / bestFloor);
    }
    std::printf("\nratio = engine time / floor; target <= 1.1 (pty/fl: what the simulated line itself takes "
                "over the floor)\n\n");

    std::printf("Reading %d parameters from a simulated device without reply delay, over a pty\n", kItems);
    std::printf("(best of %d runs each)\n", kRuns);
    std::printf("  engine:     requests posted one after another from the GUI thread, each on the signal of "
                "the last\n");
    std::printf("  pty:        the same requests written to and read from the pty directly (requests x round "
                "trip)\n");
    std::printf("  transport:  the same requests on a bare transport, taking bytes as they come (as the "
                "engine does)\n");
    std::printf(
        "              and in its normal read mode (a reply is held until the line was quiet for 1 ms)\n\n");
    std::printf("%-20s %8s %10s %8s %11s %7s %16s\n", "workload", "requests", "engine ms", "pty ms",
                "round trip", "ratio", "transport ms");
    for (const Workload &w : {textBatches(), stxOneByOne()}) {
        const QString dev = QString("bench%1").arg(++id);
        const QString pty = sim.addSerial(dev, w.persona, {{"values", w.values}, {"family", ""}});
        const _commuPortInfo port = portOf(pty);
        double bestEngine = 1e30, bestPty = 1e30, bestFast = 1e30, bestNormal = 1e30;
        for (int run = 0; run < kRuns; ++run) {
            const double p = ptyMs(pty, w);
            const double f = directMs(port, w, true);
            const double d = directMs(port, w, false);
            const double e = engineMs(port, w);
            if (p < 0 || f < 0 || d < 0 || e < 0) {
                std::fprintf(stderr, "%s: a run failed\n", w.name);
                return 1;
            }
            bestPty = std::min(bestPty, p);
            bestFast = std::min(bestFast, f);
            bestNormal = std::min(bestNormal, d);
            bestEngine = std::min(bestEngine, e);
        }
        const int n = w.requests.size();
        std::printf("%-20s %8d %10.1f %8.1f %8.3f ms %7.2f %7.1f / %6.1f\n", w.name, n, bestEngine, bestPty,
                    bestPty / n, bestEngine / bestPty, bestFast, bestNormal);
    }
    std::printf("\nratio = engine time / (requests x pty round trip); target <= 2.0\n");
    return 0;
}

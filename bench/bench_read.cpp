// Reading the whole configuration of the shipped product with the most items
// of each protocol kind (Larkspur L100: text commands, Heron H50: STX/ETX,
// Wireless: 0x7E frames) from a simulated device over a pty: the read window
// started as the device page starts it, from its start signal to its
// closing, against the same requests posted on the engine alone (each on the
// signal of the one before, as bench_engine does), in the same run, and the
// ratio of the two.
//
// Two tables. First the line a user has: the device takes and sends its
// bytes at 115200 baud and answers 1 ms after each request, as in
// bench_engine's paced run; the ratio there is what the window costs a user.
// Then, for information, a device that answers at once, where a whole read
// lasts a few milliseconds and the window's own fixed time weighs more.
//
//   bench_read [--runs N] [--paced-runs N]   (paced runs: 5, or N if --runs N is fewer)
#include "catalogue_tree.h"
#include "device/commu_types.h"
#include "device/protocol_kind.h"
#include "device/protocol_parser.h"
#include "pages/yvproductscanwidget_readconfigs.h"
#include "platform/serial.h"
#include "scannersim.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The line a user has: bytes at 115200 baud both ways, the answer 1 ms after
// the request (as bench_engine's paced run).
constexpr int kLineBaud = 115200;
constexpr int kReplyDelayMs = 1;

struct Product
{
    const char *name;
    const char *family;
    const char *persona;
    int kind;
};

const Product kProducts[] = {
    {"Larkspur L100", "larkspur", "text", kProtocolText},
    {"Heron H50", "heron", "stx", kProtocolStx},
    {"Wireless", "wireless", "dongle", kProtocolBinary},
};

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// What the page posts before a text-command device's read: "SETENTER", send
// only. The engine pauses after a command it sends without waiting for an
// answer; the pause is over before the clock starts.
void enterTextMode(yvSVC_protocolParser &engine, int kind)
{
    if (kind != kProtocolText)
        return;
    RunModeRequest enter;
    enter.protocolKind = kProtocolText;
    enter.command = "SETENTER";
    engine.setRunMode(eRunMode_WriteConfig, &enter);
    settle(100);
}

// The page's part: a text-command device gets "SETENTER" first (send only;
// the engine pauses after it, so it is given time before the clock starts),
// then the window is made, its closing connected, shown and started. Ms from
// the start to the closing; -1 when it did not close. paintFirst lets the
// window paint itself before it starts (the page starts it at once, so its
// first paint falls into the read).
double windowMs(yvSVC_protocolParser &engine, ConfigItemTree *tree, int kind, int *items, bool paintFirst)
{
    enterTextMode(engine, kind);
    QWidget page;
    yvProductScanWidget_ReadWindow *window = nullptr;
    if (kind == kProtocolText)
        window = new yvProductScanWidget_ReadConfigsWidget(tree, &engine, &page);
    else if (kind == kProtocolStx)
        window = new yvProductScanWidget_ReadJXConfigsWidget(tree, &engine, &page);
    else
        window = new yvProductScanWidget_ReadWLConfigsWidget(tree, &engine, &page);
    *items = window->total();
    QEventLoop loop;
    QElapsedTimer timer;
    double ms = -1;
    QObject::connect(window, &yvProductScanWidget_ReadWindow::signal_closeWidget, [&] {
        ms = timer.nsecsElapsed() / 1e6;
        loop.quit();
    });
    window->show();
    if (paintFirst)
        settle(20);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    timer.start();
    window->slot_readConfigStart();
    if (ms < 0)
        loop.exec();
    settle(5); // the window deletes itself
    return ms;
}

// The requests a read sent, from the device's log: the bytes split into
// commands; the programming-mode commands left out (posted as run mode 10).
QList<QByteArray> requestsOf(const QByteArray &log, int kind)
{
    QList<QByteArray> out;
    int i = 0;
    while (i < log.size()) {
        int end = -1;
        if (kind == kProtocolText) {
            end = log.indexOf('}', i);
        } else if (kind == kProtocolStx) {
            end = log.indexOf('\x03', i);
        } else if (uint8_t(log[i]) == 0x7E && i + 3 < log.size()) {
            const int n = uint8_t(log[i + 2]) | uint8_t(log[i + 3]) << 8;
            end = i + n + 6;
            if (end >= log.size())
                end = log.size() - 1;
        } else {
            end = log.size() - 1; // the closing 7E 7F
        }
        if (end < 0)
            break;
        QByteArray command = log.mid(i, end - i + 1);
        i = end + 1;
        if (kind == kProtocolText && command.startsWith("SETENTER"))
            command = command.mid(8);
        const bool programming = (kind == kProtocolStx && (command.contains("72243?") || command.contains("RBBBBBB"))) ||
                                 (kind == kProtocolBinary && command.size() > 1 && uint8_t(command[1]) == 0x04);
        if (!programming && !command.isEmpty())
            out << command;
    }
    return out;
}

// The same requests on the engine alone: programming mode first for STX/ETX
// and frames, then each request on the signal of the one before. Ms.
double engineMs(yvSVC_protocolParser &engine, int kind, const QList<QByteArray> &requests)
{
    const uint32_t timeout = kind == kProtocolText ? 200 : 500;
    int next = 0;
    QEventLoop loop;
    auto postNext = [&] {
        engine.clearReplies();
        RunModeRequest r;
        r.protocolKind = kind;
        r.command = requests[next++];
        r.timeoutMs = timeout;
        engine.setRunMode(eRunMode_ReadConfig, &r);
    };
    QObject receiver;
    QObject::connect(
        &engine, &yvSVC_protocolParser::signal_noityReadORWirteResult, &receiver,
        [&] {
            if (next < requests.size())
                postNext();
            else
                loop.quit();
        },
        Qt::QueuedConnection);
    QObject::connect(
        &engine, &yvSVC_protocolParser::signal_EntryProgram, &receiver, [&](bool) { postNext(); },
        Qt::QueuedConnection);
    enterTextMode(engine, kind); // as before the window's read
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    if (kind == kProtocolText) {
        postNext();
    } else {
        RunModeRequest enter;
        enter.protocolKind = kind;
        engine.setRunMode(eRunMode_EnterProgram, &enter);
    }
    loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    return next == requests.size() ? ms : -1;
}

struct Result
{
    int items = 0;
    int requests = 0;
    double window = 1e30;
    double engine = 1e30;
    double painted = 1e30;
};

// Best of runs: the window, the engine alone on the requests the first
// window read sent, and (when asked) the window let paint first. False when
// the device did not open or a run failed.
bool measure(testsupport::ScannerSim &sim, const Product &p, const QString &dev, const QJsonObject &options,
             int runs, bool withPainted, Result *result)
{
    testsupport::CatalogueTree tree(QString::fromLatin1(p.family));
    const QString pty = sim.addSerial(dev, QString::fromLatin1(p.persona), options);
    _commuPortInfo port;
    commuSetSerialPort(port, platform::serialNameForDevice(pty).toLatin1(), 115200, 8, 0, 0);
    yvSVC_protocolParser engine(port);
    if (pty.isEmpty() || !engine.yvSVC_openDevice()) {
        std::fprintf(stderr, "%s: the device did not open\n", p.name);
        return false;
    }
    QList<QByteArray> requests;
    bool ok = true;
    for (int run = 0; run < runs && ok; ++run) {
        sim.clearLog(dev);
        const double w = windowMs(engine, &tree.groups, p.kind, &result->items, false);
        if (run == 0)
            requests = requestsOf(sim.received(dev), p.kind);
        settle(10);
        const double e = engineMs(engine, p.kind, requests);
        settle(10);
        double wp = 0;
        if (withPainted) {
            wp = windowMs(engine, &tree.groups, p.kind, &result->items, true);
            settle(10);
        }
        if (w < 0 || e < 0 || wp < 0) {
            std::fprintf(stderr, "%s: a run failed (window %.1f, engine %.1f)\n", p.name, w, e);
            ok = false;
            break;
        }
        result->window = std::min(result->window, w);
        result->engine = std::min(result->engine, e);
        if (withPainted)
            result->painted = std::min(result->painted, wp);
    }
    result->requests = int(requests.size());
    engine.stopThread();
    sim.remove(dev);
    return ok;
}

const char *protocolName(int kind)
{
    return kind == kProtocolText ? "text" : kind == kProtocolStx ? "STX/ETX" : "0x7E";
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TOLVANE_SOURCE_DIR"))
        qputenv("TOLVANE_SOURCE_DIR", TOLVANE_SOURCE);
    QApplication app(argc, argv);
    int runs = 15;
    int pacedRuns = -1; // a paced read lasts ~100 ms: 5 runs, or fewer when fewer are asked for
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--paced-runs") == 0)
            pacedRuns = std::max(1, std::atoi(argv[i + 1]));
    }
    if (pacedRuns < 0)
        pacedRuns = std::min(5, runs);

    testsupport::ScannerSim sim;
    if (!sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.error()));
        return 1;
    }
    int id = 0;
    bool failed = false;

    std::printf("Reading a shipped product's whole configuration from a simulated device at %d baud\n"
                "(10 bits a byte) that answers %d ms after each request, over a pty (best of %d runs each):\n"
                "the line a user has\n",
                kLineBaud, kReplyDelayMs, pacedRuns);
    std::printf("  window: the read window from its start signal to its closing\n");
    std::printf("  engine: the same requests posted on the engine alone, each on the signal of the last,\n"
                "          on the same paced line\n\n");
    std::printf("%-14s %-9s %6s %9s %10s %10s %7s\n", "product", "protocol", "items", "requests", "window ms",
                "engine ms", "ratio");
    for (const Product &p : kProducts) {
        Result r;
        const QJsonObject paced{{"pace_baud", kLineBaud}, {"reply_delay_ms", kReplyDelayMs}};
        if (!measure(sim, p, QString("paced%1").arg(++id), paced, pacedRuns, false, &r)) {
            failed = true;
            continue;
        }
        std::printf("%-14s %-9s %6d %9d %10.2f %10.2f %7.3f\n", p.name, protocolName(p.kind), r.items,
                    r.requests, r.window, r.engine, r.window / r.engine);
    }
    std::printf("\nratio = window / engine alone on the paced line; target <= 1.02\n\n");

    std::printf("The same from a simulated device without reply delay, over a pty (best of %d runs each),\n"
                "for information: a whole read lasts a few ms here, so the window's own fixed time weighs\n"
                "more than a user ever sees\n", runs);
    std::printf("  painted: the window let paint itself once before it starts (for comparison)\n\n");
    std::printf("%-14s %-9s %6s %9s %10s %10s %7s %10s %7s\n", "product", "protocol", "items", "requests",
                "window ms", "engine ms", "ratio", "painted ms", "ratio");
    for (const Product &p : kProducts) {
        Result r;
        if (!measure(sim, p, QString("read%1").arg(++id), QJsonObject(), runs, true, &r)) {
            failed = true;
            continue;
        }
        std::printf("%-14s %-9s %6d %9d %10.2f %10.2f %7.2f %10.2f %7.2f\n", p.name, protocolName(p.kind),
                    r.items, r.requests, r.window, r.engine, r.window / r.engine, r.painted,
                    r.painted / r.engine);
    }
    return failed ? 1 : 0;
}

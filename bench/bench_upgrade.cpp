// A 1 MiB image to lrzsz's rx by the text-mode upgrade (run mode 3) over a
// pseudo-terminal, against lrzsz's own sender (sx -k -X) to the same rx
// through the same bridge of the scanner simulator. The bridge times each
// data phase, from the first byte of the first block to the moment the last
// block's acknowledgement reaches the sender, and the sender's turnaround
// (from an acknowledgement passed to it to its next block; the median).
// Prints the best of three of each and the ratio program / sx (at most 1.0
// is the aim).
#include "device/protocol_parser.h"
#include "enginetest.h"
#include "scannersim.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

struct Phase
{
    double dataMs = -1;
    double turnaroundMs = -1;
};

Phase phaseOf(testsupport::ScannerSim &sim, const QString &id)
{
    const QJsonObject state = sim.state(id);
    return Phase{state.value("data_ms").toDouble(-1), state.value("turnaround_ms").toDouble(-1)};
}

constexpr int kImageSize = 1048576;
constexpr int kRuns = 3;
constexpr int kTimeoutMs = 120000;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True when rx's file is the image; otherwise says how it differs.
bool sameFile(const char *who, const QString &id, const QString &path, const QByteArray &expected)
{
    const QByteArray got = readAll(path);
    if (got == expected)
        return true;
    int at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    std::fprintf(stderr, "%s run %s: rx's file differs (%d bytes, %d expected; first difference at %d)\n", who,
                 qPrintable(id), int(got.size()), int(expected.size()), at);
    return false;
}

// The program: the engine on the bridge's pty, mode 3. The data phase in
// milliseconds, or a negative value on failure.
Phase programRun(testsupport::ScannerSim &sim, const QString &id, const QString &image, const QString &out,
                  const QByteArray &expected)
{
    enginetest::EngineRig rig = enginetest::openEngine(sim, id, "pty", "rx_bridge", QJsonObject{{"out", out}});
    if (!rig.engine)
        return Phase();
    enginetest::postUpgrade(*rig.engine, eRunMode_UpgradeText, image);
    const int result = enginetest::upgradeResult(*rig.rec, kTimeoutMs);
    rig.engine->stopThread();
    if (result != 20000) {
        std::fprintf(stderr, "program run %s: result %d\n", qPrintable(id), result);
        return Phase();
    }
    if (!sameFile("program", id, out, expected))
        return Phase();
    return phaseOf(sim, id);
}

// sx as the sender, started and joined to rx by the bridge.
Phase sxRun(testsupport::ScannerSim &sim, const QString &id, const QString &image, const QString &out,
             const QByteArray &expected)
{
    const QJsonObject options{{"out", out},
                              {"size", kImageSize},
                              {"sender", QJsonArray{"sx", "-k", "-X", image}}};
    if (sim.addSerial(id, "rx_bridge", options).isEmpty())
        return Phase();
    if (!enginetest::waitUntil([&] { return sim.state(id).value("phase").toString() == "done"; }, kTimeoutMs)) {
        std::fprintf(stderr, "sx run %s did not end\n", qPrintable(id));
        return Phase();
    }
    if (!sameFile("sx", id, out, expected))
        return Phase();
    return phaseOf(sim, id);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testsupport::ScannerSim sim;
    if (!sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.error()));
        return 1;
    }
    QTemporaryDir dir;
    QByteArray image(kImageSize, '\0');
    std::mt19937 random(20261214);
    for (char &c : image)
        c = char(random());
    const QString imagePath = dir.filePath("image.bin");
    {
        QFile f(imagePath);
        if (!f.open(QIODevice::WriteOnly) || f.write(image) != image.size())
            return 1;
    }

    double program = 1e300, sx = 1e300, programTurn = 1e300, sxTurn = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        const Phase p = programRun(sim, QString("program%1").arg(run), imagePath,
                                   dir.filePath(QString("program%1.bin").arg(run)), image);
        const Phase s =
            sxRun(sim, QString("sx%1").arg(run), imagePath, dir.filePath(QString("sx%1.bin").arg(run)), image);
        if (p.dataMs < 0 || s.dataMs < 0)
            return 1;
        std::printf("run %d: program %.1f ms (turnaround %.3f ms), sx %.1f ms (turnaround %.3f ms)\n", run + 1,
                    p.dataMs, p.turnaroundMs, s.dataMs, s.turnaroundMs);
        program = std::min(program, p.dataMs);
        sx = std::min(sx, s.dataMs);
        programTurn = std::min(programTurn, p.turnaroundMs);
        sxTurn = std::min(sxTurn, s.turnaroundMs);
    }
    const int blocks = kImageSize / 1024;
    std::printf("1 MiB to rx (%d XMODEM-1K blocks), data phase, best of %d:\n", blocks, kRuns);
    std::printf("  program (run mode 3): %.1f ms, %.3f ms a block, turnaround %.3f ms\n", program, program / blocks,
                programTurn);
    std::printf("  sx -k -X:             %.1f ms, %.3f ms a block, turnaround %.3f ms\n", sx, sx / blocks, sxTurn);
    std::printf("  ratio program / sx:   %.2f (aim: at most 1.0)\n", program / sx);
    return 0;
}

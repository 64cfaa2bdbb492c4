// Time from a parameter edit to the new setting-code picture shown by the
// panel, against one bare run of bin/zint with the same arguments and data
// (QProcess, standard output read to the end), measured alternately in the
// same process. Also the longest stall of the GUI thread during the edits,
// seen by a 1 ms timer.
//
//   bench_setcode [--runs N]     (default 40; --runs 3 is the CTest smoke)
#include "controls/setcode_image.h"
#include "core/model/analysis_json.h"
#include "device/generator/setcode_text.h"
#include "platform/folders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool loadTree(const QString &family, ConfigItemTree &tree)
{
    const QString base = platform::applicationFolder() + "/json/scan/" + family + "/";
    QFile items(base + "ItemData.json"), description(base + "ui_descript.json");
    return items.open(QIODevice::ReadOnly) && description.open(QIODevice::ReadOnly) &&
           yvSVC_analysisJson::itemListFromBytes(items.readAll(), items.fileName(), tree) &&
           yvSVC_analysisJson::configListFromBytes(description.readAll(), description.fileName(), tree);
}

_sDeviceConfigItemInfo *findItem(const ConfigItemTree &tree, const QString &cmd)
{
    for (ConfigGroup *g : tree)
        for (ConfigSubGroup *s : g->subgroups)
            for (_sDeviceConfigItemInfo *i : s->items)
                if (i->cmd == cmd)
                    return i;
    return nullptr;
}

// Milliseconds of one bare zint run, or -1.
double bareRun(const QString &program, const QStringList &args)
{
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start(program, args, QIODevice::ReadWrite);
    if (!process.waitForStarted(3000))
        return -1;
    process.closeWriteChannel();
    if (!process.waitForFinished(10000))
        return -1;
    const QByteArray png = process.readAllStandardOutput();
    return png.isEmpty() ? -1 : clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 40;
    const QStringList args = app.arguments();
    const int at = args.indexOf("--runs");
    if (at > 0 && at + 1 < args.size())
        runs = std::max(1, args.at(at + 1).toInt());

    // The build's application folder: its bin/zint link and catalogue.
    platform::setApplicationFolderOverride(QStringLiteral(TOLVANE_APP_FOLDER));
    ConfigItemTree tree;
    if (!loadTree("wireless", tree)) {
        std::fprintf(stderr, "cannot read the wireless product's descriptions\n");
        return 1;
    }
    _sDeviceConfigItemInfo *item = findItem(tree, "UPDL"); // Upload Delay (ms), a number
    if (!item || item->kind != EDIT_NUM) {
        std::fprintf(stderr, "no number item UPDL\n");
        return 1;
    }

    yvControl_SetCodeImage panel(4, &tree, 0, nullptr);
    panel.resize(400, 440);
    panel.show();

    // The GUI thread's longest pause, seen by a 1 ms timer while the panel
    // works (the bare runs block on purpose and are left out).
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = -1, longestStall = 0;
    bool watching = false;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (watching && lastTick >= 0)
            longestStall = std::max(longestStall, now - lastTick);
        lastTick = now;
    });
    ticker.start();

    bool shown = false, failed = false;
    QEventLoop loop;
    QObject::connect(&panel, &yvControl_SetCodeImage::signal_pictureShown, [&] {
        shown = true;
        loop.quit();
    });
    QObject::connect(&panel, &yvControl_SetCodeImage::signal_drawFailed, [&](const QString &error) {
        std::fprintf(stderr, "drawing failed: %s\n", qPrintable(error));
        failed = true;
        loop.quit();
    });
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec(); // let the window settle

    // One edit: the item gets a new value and the panel is told; the time
    // until the picture is shown, or -1.
    auto edit = [&](uint32_t value) -> double {
        item->newValue.number = value;
        item->changed = 1;
        shown = false;
        // The edit's own work on the GUI thread counts as a stall too.
        lastTick = clock.nsecsElapsed();
        watching = true;
        QElapsedTimer timer;
        timer.start();
        panel.slot_updateValue();
        if (!shown)
            loop.exec();
        const double ms = timer.nsecsElapsed() / 1e6;
        watching = false;
        return shown ? ms : -1;
    };
    auto warmUp = [&](int count) {
        const qint64 stallBefore = longestStall;
        for (int k = 0; k < count; ++k)
            edit(item->reference().number + 1000 + uint32_t(k));
        longestStall = stallBefore;
    };

    QString symbology;
    QStringList extra;
    setCodeSymbology(4, &symbology, &extra);
    std::vector<double> edits, bare;
    const uint32_t base = item->reference().number;
    const int block = 10;
    for (int done = 0; done < runs && !failed;) {
        const int count = std::min(block, runs - done);
        // Bare runs with the arguments and data of the coming edits.
        for (int k = 0; k < count; ++k) {
            item->newValue.number = base + 1 + uint32_t(done + k);
            const double b = bareRun(zintProgramPath(), zintArguments(generateSetCodeText({item}, 4), symbology, extra));
            if (b > 0)
                bare.push_back(b);
        }
        // QProcess forks: afterwards every page this process writes faults
        // once (copy-on-write marks), which would be charged to the next
        // edits. Two edits that are not measured take those faults.
        warmUp(2);
        for (int k = 0; k < count && !failed; ++k) {
            const double ms = edit(base + 1 + uint32_t(done + k));
            if (ms < 0)
                break;
            edits.push_back(ms);
        }
        done += count;
    }
    yvSVC_analysisJson::freeConfigItemTree(tree);
    if (failed || edits.size() != size_t(runs) || bare.empty()) {
        std::fprintf(stderr, "the benchmark did not complete\n");
        return 1;
    }
    const double e = median(edits), b = median(bare);
    std::printf("edit to picture shown: median %.2f ms over %d edits\n", e, runs);
    std::printf("bare zint run:         median %.2f ms over %zu runs\n", b, bare.size());
    std::printf("ratio: %.2f (target <= 1.5)\n", e / b);
    std::printf("longest GUI-thread stall during the edits: %.2f ms (target <= 16)\n", longestStall / 1e6);
    return 0;
}

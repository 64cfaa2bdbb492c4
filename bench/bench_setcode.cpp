// Time from an edit in an item row to the new setting-code picture shown by
// the panel under the rows (the controls demo, wired as a device page is),
// against one bare run of bin/zint with the same arguments and data
// (QProcess, standard output read to the end), measured in blocks in the
// same process. Also the longest stall of the GUI thread during the edits,
// seen by a 1 ms timer.
//
//   bench_setcode [--runs N]     (default 40; --runs 3 is the CTest smoke)
#include "controls/setcode_image.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "demo_window.h"
#include "device/generator/setcode_text.h"
#include "platform/folders.h"
#include "testsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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

// The row of the item with this command code, showing its subgroup.
yvControl_ItemConfiguration *findRow(ControlsDemoWindow &window, const QString &cmd)
{
    for (int s = 0; window.showSubgroup(s); ++s)
        for (auto *row : window.panelWidget()->findChildren<yvControl_ItemConfiguration *>())
            if (row->item()->cmd == cmd)
                return row;
    return nullptr;
}

// Times every event the GUI thread handles while `watching` is set, to tell
// work done by the program from time the thread was not given a processor.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool watching = false;
    qint64 longestEvent = 0;
    QString longestWhat;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!watching)
            return QApplication::notify(receiver, event);
        const int type = int(event->type()); // the event may be gone afterwards
        const char *className = receiver->metaObject()->className();
        QElapsedTimer timer;
        timer.start();
        const bool result = QApplication::notify(receiver, event);
        const qint64 ns = timer.nsecsElapsed();
        if (ns > longestEvent) {
            longestEvent = ns;
            longestWhat = QStringLiteral("event %1 to %2").arg(type).arg(QLatin1String(className));
        }
        return result;
    }
};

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
    TimedApplication app(argc, argv);
    int runs = 40;
    const QStringList args = app.arguments();
    const int at = args.indexOf("--runs");
    if (at > 0 && at + 1 < args.size())
        runs = std::max(1, args.at(at + 1).toInt());

    // A copy of the build's application folder (catalogue, bin/zint), so
    // that nothing the demo writes lands in the build tree.
    testsupport::TempAppFolder folder;
    testsupport::copyApplicationFolder(QStringLiteral(TOLVANE_APP_FOLDER), folder.app());
    ControlsDemoWindow window;
    if (!window.openProduct("Wireless")) {
        std::fprintf(stderr, "%s\n", qPrintable(window.statusText()));
        return 1;
    }
    yvControl_ItemConfiguration *row = findRow(window, "UPDL"); // Upload Delay (ms), a number
    if (!row) {
        std::fprintf(stderr, "no row for UPDL\n");
        return 1;
    }
    _sDeviceConfigItemInfo *item = row->item();
    yvControl_SetCodeImage &panel = *window.codeImage();
    window.show();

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
        shown = false;
        // The edit's own work on the GUI thread counts as a stall too.
        lastTick = clock.nsecsElapsed();
        watching = true;
        app.watching = true;
        QElapsedTimer timer;
        timer.start();
        QElapsedTimer call;
        call.start();
        row->setEditNumber(value); // stores, and the panel starts zint
        if (call.nsecsElapsed() > app.longestEvent) {
            app.longestEvent = call.nsecsElapsed();
            app.longestWhat = QStringLiteral("the edit call itself");
        }
        if (!shown)
            loop.exec();
        const double ms = timer.nsecsElapsed() / 1e6;
        watching = false;
        app.watching = false;
        return shown ? ms : -1;
    };
    auto warmUp = [&](int count) {
        const qint64 stallBefore = longestStall, eventBefore = app.longestEvent;
        const QString whatBefore = app.longestWhat;
        for (int k = 0; k < count; ++k)
            edit(item->reference().number + 500 + uint32_t(k));
        longestStall = stallBefore;
        app.longestEvent = eventBefore;
        app.longestWhat = whatBefore;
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
    if (failed || edits.size() != size_t(runs) || bare.empty()) {
        std::fprintf(stderr, "the benchmark did not complete\n");
        return 1;
    }
    const double e = median(edits), b = median(bare);
    std::printf("edit to picture shown: median %.2f ms over %d edits\n", e, runs);
    std::printf("bare zint run:         median %.2f ms over %zu runs\n", b, bare.size());
    std::printf("ratio: %.2f (target <= 1.5)\n", e / b);
    std::printf("longest GUI-thread stall during the edits: %.2f ms (target <= 16)\n", longestStall / 1e6);
    std::printf("  longest single event handled meanwhile: %.2f ms (%s); the rest of a stall is time the\n"
                "  thread waited for a processor\n",
                app.longestEvent / 1e6, qPrintable(app.longestWhat));
    return 0;
}

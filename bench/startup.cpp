// Time from process start to the first paint of the main window, one
// process per run: Tolvane (with the shipped catalogue, in a fresh copy of the
// application folder) against a bare Qt Widgets window. Prints medians and
// the ratio, then where Tolvane's start spends its time: a few more runs with
// the start-up trace on (TOLVANE_STARTUP_TRACE), each mark's median time
// from the process start and from the mark before.
//
//   bench_startup [runs]
#include "testsupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {
QString g_platform;

QProcessEnvironment environment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    // A runtime folder of its own: the single-instance socket of a Tolvane
    // the user runs meanwhile is not this one's.
    env.insert("XDG_RUNTIME_DIR", home + "/run");
    env.insert("LANG", "en_US.UTF-8");
    env.insert("QT_QPA_PLATFORM", g_platform);
    return env;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds from start to the bare window's first paint, or -1.
double runBare(const QString &home)
{
    QProcess p;
    p.setProcessEnvironment(environment(home));
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    p.start(BARE_BINARY, QStringList());
    if (!p.waitForFinished(30000))
        return -1;
    const qint64 painted = p.readAllStandardOutput().trimmed().toLongLong();
    return painted > 0 ? double(painted - start) : -1;
}

// One mark of the start-up trace: what, and ms from the process start.
struct Mark
{
    QString what;
    double ms;
};

// The trace lines "startup-trace <microseconds since 1970> <what>" of a run
// started at start (ms since 1970).
QVector<Mark> traceOf(const QByteArray &err, qint64 start)
{
    QVector<Mark> marks;
    for (const QByteArray &line : err.split('\n')) {
        if (!line.startsWith("startup-trace "))
            continue;
        const int space = line.indexOf(' ', 14);
        if (space < 0)
            continue;
        const qint64 us = line.mid(14, space - 14).toLongLong();
        marks.push_back({QString::fromUtf8(line.mid(space + 1)), us / 1000.0 - double(start)});
    }
    return marks;
}

// Milliseconds from start to the "main window painted" line of Tolvane's log.
// With trace, the run has the start-up trace on and its marks go there.
double runTolvane(const QString &app, const QString &home, QVector<Mark> *trace = nullptr)
{
    QDir(app + "/logs").removeRecursively();
    QProcess p;
    QProcessEnvironment env = environment(home);
    if (trace)
        env.insert("TOLVANE_STARTUP_TRACE", "1");
    p.setProcessEnvironment(env);
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    p.start(app + "/Tolvane", QStringList());
    double result = -1;
    for (int i = 0; i < 30000 && result < 0; ++i) {
        QDirIterator it(app + "/logs", {"log_*.txt"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &line : f.readAll().split('\n')) {
                if (!line.contains("main window painted"))
                    continue;
                // "[yyyy-MM-dd hh:mm:ss.zzz][DEBUG]:main window painted"
                const QDateTime at =
                    QDateTime::fromString(QString::fromLatin1(line.mid(1, 23)), "yyyy-MM-dd hh:mm:ss.zzz");
                result = double(at.toMSecsSinceEpoch() - start);
            }
        }
        if (result < 0)
            QThread::msleep(1);
    }
    p.terminate();
    p.waitForFinished(10000);
    if (trace)
        *trace = traceOf(p.readAllStandardError(), start);
    return result;
}

// Where the start goes: the median of each mark over traced runs, in the
// order of the first run's marks.
void breakdown(const QString &platform, int runs, const QString &appFolder, const QString &home)
{
    g_platform = platform;
    QVector<QString> order;
    QMap<QString, std::vector<double>> at;
    std::vector<double> painted;
    for (int i = 0; i < runs; ++i) {
        QVector<Mark> trace;
        painted.push_back(runTolvane(appFolder, home, &trace));
        for (const Mark &m : trace) {
            if (!order.contains(m.what))
                order.push_back(m.what);
            at[m.what].push_back(m.ms);
        }
    }
    std::printf("where Tolvane's start goes on %s (%d traced runs, medians; ms from the process start and\n"
                "from the mark before):\n", qPrintable(platform), runs);
    double before = 0;
    for (const QString &what : order) {
        const double t = median(at[what]);
        std::printf("  %8.1f  %+7.1f  %s\n", t, t - before, qPrintable(what));
        before = t;
    }
    std::printf("  %8.1f            first paint in the log (as measured above)\n", median(painted));
}
// Medians of both programs on one platform; prints them and the ratio.
void measure(const QString &platform, int runs, const QString &appFolder, const QString &home)
{
    g_platform = platform;
    std::vector<double> bare, tolvane;
    runBare(home); // warm the caches once
    runTolvane(appFolder, home);
    for (int i = 0; i < runs; ++i) {
        bare.push_back(runBare(home));
        tolvane.push_back(runTolvane(appFolder, home));
    }
    const double b = median(bare), t = median(tolvane);
    std::printf("platform %s, %d runs each (median, process start to first paint)\n", qPrintable(platform),
                runs);
    std::printf("  bare Qt Widgets window : %7.1f ms\n", b);
    std::printf("  Tolvane main window    : %7.1f ms\n", t);
    std::printf("  ratio Tolvane / bare   : %7.2f\n", b > 0 ? t / b : 0.0);
}
} // namespace

int main(int argc, char **argv)
{
    // A desktop start is measured on a real X server: without a display the
    // benchmark runs itself again under xvfb-run.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("TOLVANE_BENCH_NO_XVFB")) {
        std::vector<char *> args{const_cast<char *>("xvfb-run"), const_cast<char *>("-a"),
                                 const_cast<char *>("-s"), const_cast<char *>("-screen 0 1920x1080x24")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        qputenv("TOLVANE_BENCH_NO_XVFB", "1");
        execvp("xvfb-run", args.data());
        std::printf("xvfb-run not found; measuring without a display only\n");
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QTemporaryDir dir;
    const QString appFolder = dir.path() + "/app";
    const QString home = dir.path() + "/home";
    QDir().mkpath(home + "/run");
    QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    testsupport::copyApplicationFolder(QFileInfo(TOLVANE_BINARY).path(), appFolder);
    // Debug lines on, so the first paint is logged.
    QDir().mkpath(appFolder + "/config");
    QFile ini(appFolder + "/config/config.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write("[Language]:[en]\n\n[LogLevel]:[4]\n\n");
    ini.close();

    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        measure("xcb", runs, appFolder, home);
        breakdown("xcb", std::max(3, runs / 2), appFolder, home);
    }
    // Without a display the fixed costs of a start weigh more: shown for
    // information.
    measure("offscreen", runs, appFolder, home);
    std::printf("target: ratio <= 1.3 on a display (xcb)\n");
    return 0;
}

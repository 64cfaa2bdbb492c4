// Brantel on two screens: an Xvfb server with two screens joined by
// Xinerama; the window dragged within the first screen logs nothing, dragged
// onto the second it logs "move screen!" once. Exits with 77 (skipped) when
// Xvfb or xdotool is missing or Qt sees only one screen there.
#include "brantel_testing.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kSkip = 77;
using brantel_testing::readLogs;

int fail(const char *what)
{
    std::fprintf(stderr, "FAIL: %s\n", what);
    return 1;
}

template <typename Condition>
bool waitFor(Condition condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

QByteArray run(const QString &program, const QStringList &args, const QProcessEnvironment &env,
               int *exitCode = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
    }
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

// Starts Xvfb with two screens and Xinerama on a free display, whose number
// Xvfb writes to its standard output (-displayfd 1). Returns -1 on failure.
// Xvfb puts every screen at the origin, so the second screen is made wider
// and taller than the first: a window whose centre lies beyond the first is
// on the second alone. Without RandR, Qt takes the screens from Xinerama.
int startXvfb(QProcess &xvfb)
{
    xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "800x600x24", "-screen", "1", "2048x768x24",
                        "+xinerama", "-extension", "RANDR", "-nolisten", "tcp"});
    if (!xvfb.waitForStarted(60000))
        return -1;
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    while (!number.contains('\n') && timer.elapsed() < 60000 && xvfb.state() == QProcess::Running) {
        xvfb.waitForReadyRead(200);
        number += xvfb.readAllStandardOutput();
    }
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    return ok ? display : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--count-screens") == 0) {
        QGuiApplication app(argc, argv);
        std::printf("%d\n", int(QGuiApplication::screens().size()));
        return 0;
    }
    QCoreApplication application(argc, argv);
    const QString brantel = QString::fromLocal8Bit(qgetenv("BRANTEL_PROGRAM"));
    if (!QFile::exists(brantel))
        return fail("BRANTEL_PROGRAM missing");
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
        std::fprintf(stderr, "SKIP: Xvfb or xdotool not installed\n");
        return kSkip;
    }

    QProcess xvfb;
    const int display = startXvfb(xvfb);
    if (display < 0)
        return fail("Xvfb did not start");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString(":%1").arg(display));
    env.insert("QT_QPA_PLATFORM", "xcb");
    // No OpenGL: the window needs none, and the machine's GL drivers must
    // not decide the verdict.
    env.insert("QT_XCB_GL_INTEGRATION", "none");
    env.remove("TOLVANE_FAKEHID_SOCKET");

    int result = 0;
    {
        const int screens = run(QCoreApplication::applicationFilePath(), {"--count-screens"}, env)
                                .trimmed()
                                .toInt();
        if (screens < 2) {
            std::fprintf(stderr, "SKIP: Qt sees %d screen(s) on the Xinerama server\n", screens);
            result = kSkip;
        }
    }

    testsupport::TempAppFolder folder;
    const QString app = folder.root() + "/tolvane";
    if (result == 0) {
        testsupport::copyApplicationFolder(QFileInfo(brantel).absolutePath(), app + "/program");
        QDir().mkpath(app + "/config");
        QFile config(app + "/config/config.ini");
        if (!config.open(QIODevice::WriteOnly))
            result = fail("config.ini not written");
        config.write("[Language]:[en]\n\n[LogLevel]:[4]\n");
        config.close();
        env.insert("HOME", folder.home());
        env.insert("XDG_CACHE_HOME", folder.cache());
    }

    QProcess program;
    const QString logs = app + "/program/logs/Brantel Tool";
    if (result == 0) {
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(app + "/program/Brantel", QStringList());
        QByteArray window;
        if (!program.waitForStarted(60000))
            result = fail("Brantel did not start");
        else if (!waitFor(
                     [&] {
                         window = run("xdotool", {"search", "--name", "^Brantel Tool$"}, env).trimmed();
                         return !window.isEmpty();
                     },
                     60000))
            result = fail("Brantel's window did not appear");
        else if (!waitFor([&] { return readLogs(logs).contains("appRunConfigs.language = 2"); }, 60000))
            result = fail("Brantel's log did not start");
        const QString id = QString::fromLatin1(window.split('\n').first());
        auto move = [&](int x, int y) {
            int code = -1;
            run("xdotool", {"windowmove", "--sync", id, QString::number(x), QString::number(y)}, env, &code);
            return code == 0;
        };
        auto moves = [&] { return readLogs(logs).count("move screen!"); };
        if (result == 0) {
            // Within the first screen: nothing.
            if (!move(10, 10) || !move(40, 30))
                result = fail("xdotool could not move the window");
            QThread::msleep(300);
            if (result == 0 && moves() != 0)
                result = fail("a move within the first screen was logged");
        }
        if (result == 0) {
            // Onto the second screen, then within it.
            if (!move(1100, 50))
                result = fail("xdotool could not move the window");
            else if (!waitFor([&] { return moves() >= 1; }, 60000))
                result = fail("the move onto the second screen was not logged");
            else if (!move(1200, 80))
                result = fail("xdotool could not move the window");
        }
        program.terminate();
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished();
            if (result == 0)
                result = fail("Brantel did not end on SIGTERM");
        } else if (result == 0 && (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)) {
            result = fail("Brantel did not end cleanly");
        }
        if (result == 0 && moves() != 1) {
            std::fprintf(stderr, "%s\n", qPrintable(readLogs(logs)));
            result = fail("\"move screen!\" was not logged exactly once");
        }
    }

    xvfb.terminate();
    if (!xvfb.waitForFinished(5000)) {
        xvfb.kill();
        xvfb.waitForFinished();
    }
    if (result == 0)
        std::printf("PASS: one \"move screen!\" for the move onto the second screen\n");
    return result;
}

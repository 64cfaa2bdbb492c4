// Barcode images drawn by the zint program. The program runs as a separate
// process that writes a PNG image to its standard output; the caller gets a
// pixmap or an error text, through a signal, and never waits for the process
// on its own thread.
//
// Three parts, each usable on its own:
//   zintArguments()        the argument list for one symbol (pure)
//   yvControl_ZintRun      one asynchronous run: start, time limits, kill
//   zintResultFromOutput() what a finished run gave (pure)
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QTimer;
namespace platform {
class ChildProcess;
}

// Time limits of one run, in milliseconds.
struct ZintLimits
{
    int startMs = 3000;    // from start() until the program runs
    int finishMs = 10000;  // from then until it ends
    int killWaitMs = 1000; // after the kill of a run that took too long
};

// <application folder>/bin/zint: the build and the install put a link to the
// system's zint there.
QString zintProgramPath();

// The arguments for one symbol: "--direct" "--filetype=PNG" "-b" symbology,
// the extra arguments, "-d" and the data. The data are the bytes up to the
// first NUL. Printable ASCII data (0x20-0x7E) is passed as it is; data with
// any other byte gets "--binary" "--esc" in front of "-d" and is passed
// escaped (a backslash doubled, every other byte outside 0x20-0x7E as \xNN),
// so the symbol holds exactly those bytes.
QStringList zintArguments(const QByteArray &data, const QString &symbology, const QStringList &extra);

// Why a run gave no image.
enum class ZintFailure
{
    None,
    NotStarted, // the program could not be executed: "无法启动 <program>"
    TimedOut,   // it did not start, or did not end, within its limit: "zint.exe 执行超时"
    NoOutput,   // standard error, else "zint.exe 无输出(退出码 N)"
    BadImage,   // standard error, else "条码数据解码失败"
};

// What a run left behind.
struct ZintOutput
{
    bool started = false;
    bool timedOut = false; // not started, or not ended, within its limit
    int exitCode = 0;
    QByteArray standardOutput;
    QByteArray standardError;
    bool outputTooLarge = false; // more standard output than any symbol image needs; the run was stopped
};

struct ZintResult
{
    QPixmap pixmap; // null on failure
    QString error;  // empty on success
    ZintFailure failure = ZintFailure::None;
    bool ok() const { return failure == ZintFailure::None; }
};

// Largest standard output taken from zint, and largest image side decoded;
// a setting-code image is a few kilobytes and a few hundred pixels wide.
constexpr int kZintMaxOutputBytes = 8 * 1024 * 1024;
constexpr int kZintMaxImageSide = 16384;
// Standard error beyond this is dropped (it only becomes an error text).
constexpr int kZintMaxErrorBytes = 64 * 1024;

// Maps a run's output to its result. The image is the PNG of standard output
// (the exit code is not looked at when it decodes); the error texts follow the
// failure kinds above, the standard-error text read as local 8-bit text up to
// its first NUL and trimmed. A program that was still being started when its
// start limit ran out is a time-out, not a program that cannot be started: on
// a busy machine the start itself may take that long, and the next drawing
// may well succeed. Needs a QGuiApplication (the pixmap).
ZintResult zintResultFromOutput(const ZintOutput &output, const QString &program);

// One run of zint. Create it, connect signal_finished and call start(); the
// signal comes exactly once, from the event loop, unless cancel() or the
// destructor comes first. A cancelled or destroyed run kills its process,
// which is reaped in the background without blocking. The process is started
// through platform::ChildProcess, which never copies this program's memory,
// so a run does not stall the window however large the program has grown.
class yvControl_ZintRun : public QObject
{
    Q_OBJECT
public:
    explicit yvControl_ZintRun(QObject *parent = nullptr);
    ~yvControl_ZintRun() override;

    void setProgram(const QString &program) { m_program = program; }
    QString program() const { return m_program; }
    void setLimits(const ZintLimits &limits) { m_limits = limits; }

    // Starts the program with the arguments. Only once per object.
    void start(const QStringList &arguments);
    // Kills the process; no signal follows.
    void cancel();
    bool running() const { return m_process != nullptr; }

signals:
    void signal_finished(const ZintResult &result);

private:
    void onStarted();
    void onFinished();
    void onReadOutput();
    void onReadError();
    void onStartTimeout();
    void onFinishTimeout();
    void report();
    void releaseProcess();

    QString m_program;
    ZintLimits m_limits;
    platform::ChildProcess *m_process = nullptr;
    QTimer *m_timer = nullptr;
    ZintOutput m_output;
    bool m_done = false;
    bool m_cancelled = false;
};

Q_DECLARE_METATYPE(ZintResult)

// Other programs: started detached to live on after this one, or run as a
// child whose output this program reads.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QSocketNotifier;
class QTimer;

namespace platform {

// Starts program (a path, never looked up through PATH or a shell) with the
// argument list in workingFolder, as a process of its own that this process
// neither waits for nor ends. True when the program was executed; *pid (when
// given) then holds its process id. False when it could not be executed
// (missing file, no execute right, a "#!" interpreter that does not exist).
bool startDetached(const QString &program, const QStringList &args, const QString &workingFolder,
                   qint64 *pid = nullptr);

// Test support: told of every start with the program and the process id
// (0 when the start failed). An empty function removes the observer.
void setDetachedStartObserver(std::function<void(const QString &program, qint64 pid)> observer);

// A child program run asynchronously from the event loop of the thread that
// starts it: standard input empty, standard output and standard error read
// through pipes as they arrive, the end reported by a signal.
//
// The program is started with posix_spawn (a vfork-style start on Linux):
// the parent's memory is never copied, so starting costs the calling thread
// well under a millisecond however large the program is. A fork-based start
// (QProcess) makes every page the GUI thread writes until the child's exec a
// copy-on-write fault, which stalls a busy window for tens of milliseconds.
// Arguments are passed as a list, never through a shell.
class ChildProcess : public QObject
{
    Q_OBJECT
public:
    explicit ChildProcess(QObject *parent = nullptr);
    // A child still running is killed and reaped in the background.
    ~ChildProcess() override;
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts the program (a path) once. False, with the system's reason in
    // *error, when it cannot be started (missing, not executable, ...).
    bool start(const QString &program, const QStringList &arguments, QString *error = nullptr);
    // True from a successful start until finished().
    bool running() const { return m_pid > 0 && !m_ended; }
    // Sends SIGKILL; finished() follows once the child has ended.
    void kill();

    // Takes the bytes received so far.
    QByteArray readStandardOutput();
    QByteArray readStandardError();

    // After finished(): the exit status, or the signal that ended it.
    int exitCode() const { return m_exitCode; }
    bool crashed() const { return m_crashed; }

signals:
    void readyReadStandardOutput();
    void readyReadStandardError();
    // The child has ended; what it wrote before is readable.
    void finished();

private:
    void onOutput();
    void onError();
    void onExit();
    bool reap(bool block);
    void closeAll();

    long m_pid = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    int m_exitFd = -1; // pidfd; -1 where the kernel has none (then a timer polls)
    QSocketNotifier *m_outNotifier = nullptr;
    QSocketNotifier *m_errNotifier = nullptr;
    QSocketNotifier *m_exitNotifier = nullptr;
    QTimer *m_exitPoll = nullptr;
    QByteArray m_out;
    QByteArray m_err;
    int m_exitCode = 0;
    bool m_crashed = false;
    bool m_ended = false;
};

} // namespace platform

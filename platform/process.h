// Other programs: started detached to live on after this one, or run as a
// child whose output this program reads.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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
// through pipes as they arrive, the start and the end reported by signals.
//
// The program is started with posix_spawn (a vfork-style start on Linux) on
// a helper thread. The parent's memory is never copied: a fork-based start
// (QProcess) makes every page the GUI thread writes until the child's exec a
// copy-on-write fault, which stalls a busy window for tens of milliseconds.
// And the helper thread, not the caller, waits while the child is scheduled
// and reaches its exec, which on a loaded machine takes milliseconds too.
// Arguments are passed as a list, never through a shell.
struct SpawnJob;

class ChildProcess : public QObject
{
    Q_OBJECT
public:
    explicit ChildProcess(QObject *parent = nullptr);
    // A child still running, or still being started, is killed and reaped
    // in the background; nothing waits for it.
    ~ChildProcess() override;
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts the program (a path) once; started() or failedToStart() follows.
    // False, with the reason in *error, only when not even the pipes could be
    // made (or when called twice).
    bool start(const QString &program, const QStringList &arguments, QString *error = nullptr);
    // True from start() until finished() or failedToStart().
    bool running() const { return m_starting || (m_pid > 0 && !m_ended); }
    // Sends SIGKILL (once the child exists); finished() follows once it has
    // ended.
    void kill();

    // Takes the bytes received so far.
    QByteArray readStandardOutput();
    QByteArray readStandardError();

    // After finished(): the exit status, or the signal that ended it.
    int exitCode() const { return m_exitCode; }
    bool crashed() const { return m_crashed; }

    // Test support: runs on the helper thread before every spawn (for
    // example a delay); an empty function removes it.
    static void setSpawnHook(std::function<void()> hook);

signals:
    void started();
    // The program could not be executed (missing, not executable, ...).
    void failedToStart(const QString &error);
    void readyReadStandardOutput();
    void readyReadStandardError();
    // The child has ended; what it wrote before is readable.
    void finished();

private:
    void onSpawned(long pid, int error);
    void onOutput();
    void onError();
    void onExit();
    bool reap(bool block);
    void closeAll();

    std::shared_ptr<SpawnJob> m_job;
    bool m_starting = false;
    bool m_killRequested = false;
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

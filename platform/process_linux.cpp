#include "platform/process.h"

#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace platform {

namespace {
std::mutex g_mutex;
std::function<void(const QString &, qint64)> g_observer;
} // namespace

bool startDetached(const QString &program, const QStringList &args, const QString &workingFolder,
                   qint64 *pid)
{
    // QProcess forks twice and reports an exec failure of the grandchild
    // through a pipe, so a program that cannot run is a failed start here.
    qint64 started = 0;
    const bool ok = QProcess::startDetached(program, args, workingFolder, &started);
    if (!ok)
        started = 0;
    if (pid)
        *pid = started;
    std::function<void(const QString &, qint64)> observer;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        observer = g_observer;
    }
    if (observer)
        observer(program, started);
    return ok;
}

void setDetachedStartObserver(std::function<void(const QString &, qint64)> observer)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_observer = std::move(observer);
}

namespace {

// How often the end of a child is polled where the kernel offers no pidfd.
const int kExitPollMs = 10;
// Bytes taken from one pipe per wake-up, so that an endless writer cannot
// hold the event loop.
const int kReadChunk = 64 * 1024;
const int kChunksPerWakeUp = 4;

int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
        return int(fd);
    }
#else
    (void)pid;
#endif
    return -1;
}

// Disables a notifier and deletes it later (it may be the sender of the
// signal being handled).
void dropNotifier(QSocketNotifier *&notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Reads what a pipe holds, at most `chunks` chunks. Returns false at the
// end of the pipe (EOF or an error).
bool readPipe(int fd, QByteArray &into, int chunks)
{
    if (fd < 0)
        return false;
    char buffer[kReadChunk];
    for (int n = 0; n < chunks; ++n) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, int(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

// Waits for a killed child that its owner no longer wants, without
// blocking, and deletes itself once the child is reaped.
class Reaper : public QObject
{
public:
    Reaper(pid_t pid, int pidFd) : m_pid(pid), m_fd(pidFd)
    {
        if (m_fd >= 0) {
            m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
            connect(m_notifier, &QSocketNotifier::activated, this, &Reaper::check);
        } else {
            auto *timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, &Reaper::check);
            timer->start(kExitPollMs);
        }
    }
    ~Reaper() override
    {
        dropNotifier(m_notifier);
        closeFd(m_fd);
    }

private:
    void check()
    {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(m_pid, &status, WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == m_pid || (r < 0 && errno == ECHILD)) {
            dropNotifier(m_notifier);
            closeFd(m_fd);
            deleteLater();
        }
    }
    pid_t m_pid;
    int m_fd;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace

ChildProcess::ChildProcess(QObject *parent) : QObject(parent) {}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_ended && !reap(false)) {
        ::kill(pid_t(m_pid), SIGKILL);
        if (!reap(false)) {
            dropNotifier(m_exitNotifier); // the reaper watches the pidfd now
            new Reaper(pid_t(m_pid), m_exitFd);
            m_exitFd = -1;
        }
    }
    closeAll();
}

bool ChildProcess::start(const QString &program, const QStringList &arguments, QString *error)
{
    if (m_pid > 0) {
        if (error)
            *error = QStringLiteral("already started");
        return false;
    }
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        const int code = errno;
        closeFd(out[0]);
        closeFd(out[1]);
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(code));
        return false;
    }

    std::vector<QByteArray> encoded;
    encoded.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        encoded.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : encoded)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child starts with default signal handling and nothing blocked,
    // whatever this process ignores or masks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    const int code = posix_spawn(&pid, encoded.front().constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    closeFd(out[1]);
    closeFd(err[1]);
    if (code != 0) {
        closeFd(out[0]);
        closeFd(err[0]);
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(code));
        return false;
    }

    m_pid = pid;
    m_outFd = out[0];
    m_errFd = err[0];
    ::fcntl(m_outFd, F_SETFL, ::fcntl(m_outFd, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_errFd, F_SETFL, ::fcntl(m_errFd, F_GETFL) | O_NONBLOCK);
    m_outNotifier = new QSocketNotifier(m_outFd, QSocketNotifier::Read, this);
    connect(m_outNotifier, &QSocketNotifier::activated, this, &ChildProcess::onOutput);
    m_errNotifier = new QSocketNotifier(m_errFd, QSocketNotifier::Read, this);
    connect(m_errNotifier, &QSocketNotifier::activated, this, &ChildProcess::onError);
    m_exitFd = openPidFd(pid);
    if (m_exitFd >= 0) {
        m_exitNotifier = new QSocketNotifier(m_exitFd, QSocketNotifier::Read, this);
        connect(m_exitNotifier, &QSocketNotifier::activated, this, &ChildProcess::onExit);
    } else {
        m_exitPoll = new QTimer(this);
        connect(m_exitPoll, &QTimer::timeout, this, &ChildProcess::onExit);
        m_exitPoll->start(kExitPollMs);
    }
    return true;
}

void ChildProcess::kill()
{
    if (running())
        ::kill(pid_t(m_pid), SIGKILL);
}

QByteArray ChildProcess::readStandardOutput()
{
    QByteArray bytes;
    bytes.swap(m_out);
    return bytes;
}

QByteArray ChildProcess::readStandardError()
{
    QByteArray bytes;
    bytes.swap(m_err);
    return bytes;
}

void ChildProcess::onOutput()
{
    const int before = m_out.size();
    if (!readPipe(m_outFd, m_out, kChunksPerWakeUp)) {
        dropNotifier(m_outNotifier);
        closeFd(m_outFd);
    }
    if (m_out.size() > before)
        emit readyReadStandardOutput();
}

void ChildProcess::onError()
{
    const int before = m_err.size();
    if (!readPipe(m_errFd, m_err, kChunksPerWakeUp)) {
        dropNotifier(m_errNotifier);
        closeFd(m_errFd);
    }
    if (m_err.size() > before)
        emit readyReadStandardError();
}

void ChildProcess::onExit()
{
    if (m_ended || !reap(false))
        return;
    // Everything the child wrote is in the pipes now; a descendant that
    // still holds them open is not waited for.
    const int outBefore = m_out.size(), errBefore = m_err.size();
    readPipe(m_outFd, m_out, 64);
    readPipe(m_errFd, m_err, 64);
    closeAll();
    if (m_out.size() > outBefore)
        emit readyReadStandardOutput();
    if (m_err.size() > errBefore)
        emit readyReadStandardError();
    emit finished();
}

bool ChildProcess::reap(bool block)
{
    if (m_ended)
        return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_t(m_pid), &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
        return false;
    m_ended = true;
    if (r == pid_t(m_pid)) {
        if (WIFEXITED(status)) {
            m_exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            m_crashed = true;
            m_exitCode = WTERMSIG(status);
        }
    } else {
        m_crashed = true; // reaped elsewhere (ECHILD): nothing more to learn
        m_exitCode = -1;
    }
    return true;
}

void ChildProcess::closeAll()
{
    dropNotifier(m_outNotifier);
    dropNotifier(m_errNotifier);
    dropNotifier(m_exitNotifier);
    if (m_exitPoll) {
        m_exitPoll->stop();
        m_exitPoll->deleteLater();
        m_exitPoll = nullptr;
    }
    closeFd(m_outFd);
    closeFd(m_errFd);
    closeFd(m_exitFd);
}

} // namespace platform

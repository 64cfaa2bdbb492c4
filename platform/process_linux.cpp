#include "platform/process.h"

#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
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

// Takes what one of a child's pipes holds into its buffer; at the end of the
// pipe its notifier and descriptor go. True when bytes arrived.
bool readChannel(int &fd, QSocketNotifier *&notifier, QByteArray &into)
{
    const int before = into.size();
    if (!readPipe(fd, into, kChunksPerWakeUp)) {
        dropNotifier(notifier);
        closeFd(fd);
    }
    return into.size() > before;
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

// One start, shared by the owner (GUI thread) and the helper thread.
struct SpawnJob
{
    std::mutex mutex;
    bool abandoned = false; // the owner is gone: the helper cleans up
    pid_t pid = -1;         // set by the helper once spawned
    QByteArray program;
    std::vector<QByteArray> arguments;
    int outWrite = -1;
    int errWrite = -1;
};

namespace {

std::mutex g_hookMutex;
std::function<void()> g_spawnHook;

// Spawns on a helper thread a handful of starts at a time; a start that is
// slow (a loaded machine, a slow file system) never holds the caller.
QThreadPool &spawnPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(4);
        return p;
    }();
    return *pool;
}

// posix_spawn with standard input from /dev/null and the pipes as standard
// output and error; 0 or the error number.
int spawn(SpawnJob &job, pid_t *pid)
{
    std::vector<char *> argv;
    argv.push_back(job.program.data());
    for (QByteArray &a : job.arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, job.outWrite, 1);
    posix_spawn_file_actions_adddup2(&actions, job.errWrite, 2);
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
    const int code = posix_spawn(pid, job.program.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return code;
}

} // namespace

void ChildProcess::setSpawnHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_spawnHook = std::move(hook);
}

ChildProcess::ChildProcess(QObject *parent) : QObject(parent) {}

ChildProcess::~ChildProcess()
{
    if (m_job) {
        std::lock_guard<std::mutex> lock(m_job->mutex);
        m_job->abandoned = true;
        // Spawned, but the news has not arrived (and now never will).
        if (m_pid <= 0 && m_job->pid > 0)
            m_pid = m_job->pid;
    }
    if (m_pid > 0 && !m_ended && !reap(false)) {
        ::kill(pid_t(m_pid), SIGKILL);
        if (!reap(false)) {
            dropNotifier(m_exitNotifier); // the reaper watches the pidfd now
            if (m_exitFd < 0)
                m_exitFd = openPidFd(pid_t(m_pid));
            new Reaper(pid_t(m_pid), m_exitFd);
            m_exitFd = -1;
        }
    }
    closeAll();
}

bool ChildProcess::start(const QString &program, const QStringList &arguments, QString *error)
{
    if (m_job) {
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
    auto job = std::make_shared<SpawnJob>();
    job->program = QFile::encodeName(program);
    for (const QString &argument : arguments)
        job->arguments.push_back(argument.toLocal8Bit());
    job->outWrite = out[1];
    job->errWrite = err[1];
    m_job = job;
    m_starting = true;

    // The read ends are watched from now on; the write ends belong to the
    // helper, which closes them after the spawn.
    m_outFd = out[0];
    m_errFd = err[0];
    ::fcntl(m_outFd, F_SETFL, ::fcntl(m_outFd, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_errFd, F_SETFL, ::fcntl(m_errFd, F_GETFL) | O_NONBLOCK);
    m_outNotifier = new QSocketNotifier(m_outFd, QSocketNotifier::Read, this);
    connect(m_outNotifier, &QSocketNotifier::activated, this, &ChildProcess::onOutput);
    m_errNotifier = new QSocketNotifier(m_errFd, QSocketNotifier::Read, this);
    connect(m_errNotifier, &QSocketNotifier::activated, this, &ChildProcess::onError);

    ChildProcess *owner = this;
    spawnPool().start([job, owner] {
        {
            std::function<void()> hook;
            {
                std::lock_guard<std::mutex> lock(g_hookMutex);
                hook = g_spawnHook;
            }
            if (hook)
                hook();
        }
        pid_t pid = -1;
        const int code = spawn(*job, &pid);
        closeFd(job->outWrite);
        closeFd(job->errWrite);
        std::lock_guard<std::mutex> lock(job->mutex);
        if (job->abandoned) {
            // The owner is gone: end what was started, here.
            if (code == 0) {
                ::kill(pid, SIGKILL);
                while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
                }
            }
            return;
        }
        if (code == 0)
            job->pid = pid;
        // Under the lock: the owner cannot be destroyed before the news is
        // posted, and a posted event dies with it.
        QMetaObject::invokeMethod(
            owner, [owner, pid, code] { owner->onSpawned(long(pid), code); }, Qt::QueuedConnection);
    });
    return true;
}

void ChildProcess::onSpawned(long pid, int error)
{
    m_starting = false;
    if (error != 0) {
        closeAll();
        emit failedToStart(QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    m_pid = pid;
    m_exitFd = openPidFd(pid_t(pid));
    if (m_exitFd >= 0) {
        m_exitNotifier = new QSocketNotifier(m_exitFd, QSocketNotifier::Read, this);
        connect(m_exitNotifier, &QSocketNotifier::activated, this, &ChildProcess::onExit);
    } else {
        m_exitPoll = new QTimer(this);
        connect(m_exitPoll, &QTimer::timeout, this, &ChildProcess::onExit);
        m_exitPoll->start(kExitPollMs);
    }
    emit started();
    if (m_killRequested)
        kill();
}

void ChildProcess::kill()
{
    if (m_starting)
        m_killRequested = true;
    else if (m_pid > 0 && !m_ended)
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
    if (readChannel(m_outFd, m_outNotifier, m_out))
        emit readyReadStandardOutput();
}

void ChildProcess::onError()
{
    if (readChannel(m_errFd, m_errNotifier, m_err))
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

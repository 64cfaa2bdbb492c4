/*
 * Swaps parts of a test's surroundings and puts them back: environment variables and folders, the
 * log capture, the clocks and the hook run before a child program starts. Each class installs its
 * replacement in the constructor and takes it out in the destructor. The replacements are
 * process-wide and the destructors do not bring back an earlier hook, so two objects of one class
 * should not overlap. Other threads may call the hooks, hence the mutexes and atomics. The free
 * functions handle files, programs and threads.
 */
#include "testsupport.h"

#include "core/logger.h"
#include "core/paths.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/serialscan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <atomic>
#include <chrono>
#include <condition_variable>

namespace testsupport {

TempAppFolder::TempAppFolder()
{
    m_oldHome = qgetenv("HOME");
    m_oldCache = qgetenv("XDG_CACHE_HOME");
    m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_oldSerialLinks = qgetenv(platform::kSerialLinksVariable);
    QDir().mkpath(app());
    QDir().mkpath(serialLinks());
    QDir().mkpath(home());
    QDir().mkpath(runtime());
    // mkpath leaves the mode to the umask, while an XDG runtime folder has to be accessible to its
    // owner alone.
    QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", cache().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime().toLocal8Bit());
    // The serial scan sees only the links of this folder: the machine's own
    // ports and other programs' pseudo-terminals are not this test's.
    qputenv(platform::kSerialLinksVariable, QFile::encodeName(serialLinks()));
    // The override and the resets follow the environment changes, here and in the destructor, so
    // whatever is looked up again afterwards meets the new values.
    platform::setApplicationFolderOverride(app());
    platform::resetUserTempFolder();
    yvSVC_resetBasePath();
}

TempAppFolder::~TempAppFolder()
{
    qputenv("HOME", m_oldHome);
    for (const auto &old : {std::make_pair("XDG_CACHE_HOME", m_oldCache), std::make_pair("XDG_RUNTIME_DIR", m_oldRuntime),
                            std::make_pair(platform::kSerialLinksVariable, m_oldSerialLinks)}) {
        // Null means the variable did not exist before, so it is removed; setting it to an empty
        // value would not be the same state.
        if (old.second.isNull())
            qunsetenv(old.first);
        else
            qputenv(old.first, old.second);
    }
    platform::setApplicationFolderOverride(QString());
    platform::resetUserTempFolder();
    yvSVC_resetBasePath();
}

QString TempAppFolder::linkSerial(const QString &name, const QString &devicePath) const
{
    const QString link = serialLinks() + QLatin1Char('/') + name;
    // QFile::link does not replace an existing name, so the old link goes first; this removes the
    // link, not the device. An empty devicePath therefore just unplugs the name and returns an
    // empty string.
    QFile::remove(link);
    if (devicePath.isEmpty() || !QFile::link(devicePath, link))
        return QString();
    return link;
}

void TempAppFolder::writeFile(const QString &relative, const QByteArray &contents) const
{
    const QString path = app() + "/" + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
}

LogCapture::LogCapture()
{
    // Runs on whichever thread logs, so the list is locked. It captures this, which is why the
    // destructor must take it out before the members go.
    Logger::instance()->setCapture([this](int, const QString &line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines << line;
    });
}

LogCapture::~LogCapture()
{
    Logger::instance()->setCapture(nullptr);
}

QStringList LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

bool LogCapture::contains(const QString &text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const QString &line : m_lines)
        if (line.contains(text))
            return true;
    return false;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

void LogCapture::keepLast(int n)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without this check, end() - n would point before the beginning of a shorter list. With 5
    // lines and n = 2, the first 3 are dropped.
    if (m_lines.size() > n)
        m_lines.erase(m_lines.begin(), m_lines.end() - n);
}

FakeClock::FakeClock(const QDateTime &start) : m_now(start)
{
    // Both callbacks go through the locking getters, so a test may move the time while other
    // threads read it.
    platform::setWallClock([this] { return now(); });
    platform::setTickClock([this] { return ticks(); });
}

// Shared by the test and the hook: release() sets open, the hook sets passed. Nothing sets either
// back, so after a release later starts go through without waiting.
struct HeldStarts::Gate
{
    std::atomic<bool> open{false};
    std::atomic<bool> passed{false};
};

HeldStarts::HeldStarts() : m_gate(std::make_shared<Gate>())
{
    // The hook may still run on a helper thread after this object is gone:
    // it keeps the gate alive.
    std::shared_ptr<Gate> gate = m_gate;
    platform::ChildProcess::setSpawnHook([gate] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!gate->open && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Reached when the gate opens and also when the two minutes run out.
        gate->passed = true;
    });
}

HeldStarts::~HeldStarts()
{
    // Opened before the hook is removed, so that a start already waiting in it can go on.
    release();
    platform::ChildProcess::setSpawnHook(nullptr);
}

void HeldStarts::release()
{
    m_gate->open = true;
}

bool HeldStarts::passed() const
{
    return m_gate->passed;
}

FakeClock::~FakeClock()
{
    platform::setWallClock(nullptr);
    platform::setTickClock(nullptr);
}

void FakeClock::advance(qint64 ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = m_now.addMSecs(ms);
    // Wraps at 32 bits as a tick counter does: from 4294967290, advancing 10 ms gives 4.
    m_ticks = uint32_t(m_ticks + uint64_t(ms));
}

// Moves the wall clock alone; the ticks stay, as when somebody changes the system time.
void FakeClock::set(const QDateTime &time)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = time;
}

QDateTime FakeClock::now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

uint32_t FakeClock::ticks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ticks;
}

QString sourceDir()
{
    // CTest names it; a program started by hand (a benchmark) falls back to
    // the tree it was built from.
    const QByteArray dir = qgetenv("TOLVANE_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(TOLVANE_SUPPORT_SOURCE_DIR) : QString::fromLocal8Bit(dir);
}

QString buildAppDir()
{
    // Empty when the variable is not set; unlike sourceDir() there is no fallback.
    return QString::fromLocal8Bit(qgetenv("TOLVANE_APP_DIR"));
}

// Calls itself for each subfolder. A file already present in the target is kept, since QFile::copy
// does not overwrite.
void copyApplicationFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &info :
         QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString name = info.fileName();
        // Tested at every depth and for files too, so a "config" inside a subfolder is also left
        // out.
        if (name == "config" || name == "logs" || name == "tempImage")
            continue;
        if (info.isDir())
            copyApplicationFolder(info.filePath(), to + "/" + name);
        else
            QFile::copy(info.filePath(), to + "/" + name);
    }
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure too.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

int runProgram(const QString &program, const QStringList &args, QByteArray *out, int timeoutMs,
               const QStringList &extraEnv)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : extraEnv) {
        // Splits at the first '=', so "A=b=c" sets A to "b=c". An entry without '=' or without a
        // name is skipped.
        const int eq = pair.indexOf('=');
        if (eq > 0)
            env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, args);
    if (!process.waitForStarted(60000))
        return -1;
    // A program that reads its standard input gets end of file at once instead of waiting until
    // the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    // Also filled when the program crashed; after a failed start or a timeout *out keeps what it
    // held.
    if (out)
        *out = process.readAllStandardOutput();
    // The exit code means something only after a normal exit, so a crash is reported as -1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// std::thread has no join with a time limit, so a second thread keeps the time while this one
// blocks in join(). The thread passed in must be joinable.
void joinWithin(std::thread &thread, const char *what, int ms)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool joined = false;
    std::thread watch([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a join that finished before this wait began, when the notification
        // would go unheard, and also spurious wakeups.
        if (!changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return joined; }))
            qFatal("waited %d ms for %s to end", ms, what);
    });
    thread.join();
    {
        std::lock_guard<std::mutex> lock(mutex);
        joined = true;
    }
    changed.notify_all();
    // The watcher uses this function's locals by reference, so it has to end before they do.
    watch.join();
}

} // namespace testsupport

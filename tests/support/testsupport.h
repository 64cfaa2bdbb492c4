// Helpers every test links: a private application folder and HOME, a capture
// of the log, and clocks the test moves by hand.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <mutex>
#include <thread>

#include <cstdint>

// Defined in a build with the address sanitizer, which slows every copy
// several times over: tests give it more room, or leave out rows whose
// time is a slow line's and that find nothing the faster rows would miss.
#if defined(__SANITIZE_ADDRESS__)
#define TOLVANE_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_TEST_SANITIZED 1
#endif
#endif

namespace testsupport {

// A fresh temporary folder that acts as the application folder, with its own
// HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR (0700) below it, and its own
// folder of serial-port links that the serial scan lists instead of the
// machine's ports. Restores everything when destroyed.
class TempAppFolder
{
public:
    TempAppFolder();
    ~TempAppFolder();
    TempAppFolder(const TempAppFolder &) = delete;
    TempAppFolder &operator=(const TempAppFolder &) = delete;

    QString root() const { return m_dir.path(); }
    QString app() const { return m_dir.path() + "/app"; }
    QString home() const { return m_dir.path() + "/home"; }
    QString cache() const { return m_dir.path() + "/home/.cache"; }
    QString runtime() const { return m_dir.path() + "/run"; }
    // The folder of links that stands for the machine's serial ports.
    QString serialLinks() const { return m_dir.path() + "/serial-links"; }
    // Makes a serial device (a pseudo-terminal) visible to the serial scan
    // under a link name; the link's path, empty when it cannot be made.
    // Removing the link unplugs the port.
    QString linkSerial(const QString &name, const QString &devicePath) const;
    // Writes a file below the application folder (folders created).
    void writeFile(const QString &relative, const QByteArray &contents) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldCache;
    QByteArray m_oldRuntime;
    QByteArray m_oldSerialLinks;
};

// Collects the lines the logger is given while it exists.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    bool contains(const QString &text) const;
    void clear();
    // Drops all but the newest n lines.
    void keepLast(int n);

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

// Replaces the wall clock and the tick count; both move only when told to.
class FakeClock
{
public:
    explicit FakeClock(const QDateTime &start = QDateTime(QDate(2026, 10, 29), QTime(16, 31, 23, 45)));
    ~FakeClock();
    void advance(qint64 ms);
    void set(const QDateTime &time);
    QDateTime now() const;
    uint32_t ticks() const;

private:
    mutable std::mutex m_mutex;
    QDateTime m_now;
    uint32_t m_ticks = 0;
};

// While it exists, every start of a child program (platform::ChildProcess,
// as zint is run) is held on its helper thread until release() (or two
// minutes): a start that takes as long as a busy machine may make it, and
// as long as the test needs, with no delay raced against the caller's
// limit. Released and removed when destroyed.
class HeldStarts
{
public:
    HeldStarts();
    ~HeldStarts();
    HeldStarts(const HeldStarts &) = delete;
    HeldStarts &operator=(const HeldStarts &) = delete;
    void release();
    // Whether a held start has gone on since release().
    bool passed() const;

private:
    struct Gate;
    std::shared_ptr<Gate> m_gate;
};

// The source tree and the application folder of the build, from the test's
// environment (the source tree of the build when the environment names
// none).
QString sourceDir();
QString buildAppDir();

// Copies an application folder (programs, libraries, data) into another,
// leaving out what a run writes there (config, logs, tempImage), so a test or
// benchmark starts the program with a fresh data folder.
void copyApplicationFolder(const QString &from, const QString &to);

// The whole content of a file (empty when it cannot be read), and a whole
// file written anew (its folder must exist); false when that fails.
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);

// Runs a program with arguments, returns its exit code (-1 when it could not
// run or timed out) and its standard output.
int runProgram(const QString &program, const QStringList &args, QByteArray *out = nullptr,
               int timeoutMs = 60000, const QStringList &extraEnv = {});

// Joins a thread of the test, waiting at most ms (two minutes by default: it
// ends when the thread does). A thread still running then can neither be
// joined nor left behind: the test program ends with a fatal error that
// names what it waited for (`what`, e.g. "the writer thread").
void joinWithin(std::thread &thread, const char *what, int ms = 120000);

} // namespace testsupport

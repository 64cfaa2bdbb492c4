#include "platform/process.h"

#include <QProcess>

#include <mutex>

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

} // namespace platform

#include "platform/folders.h"

#include "platform/log.h"

#include <QByteArray>
#include <QDir>
#include <mutex>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
std::mutex g_mutex;
QString g_appOverride;
QString g_tempFolder;

QString exeFolder()
{
    char buf[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0)
        return QDir::currentPath();
    buf[n] = '\0';
    QString path = QString::fromLocal8Bit(buf, int(n));
    int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QStringLiteral("/");
}

// A folder we may keep private files in: a real directory (not a link),
// owned by us, with no rights for group or others.
bool privateFolderUsable(const QByteArray &path, QString &why)
{
    struct stat st;
    if (lstat(path.constData(), &st) != 0) {
        why = QStringLiteral("cannot stat: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        why = QStringLiteral("is a symbolic link");
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = QStringLiteral("is not a directory");
        return false;
    }
    if (st.st_uid != geteuid()) {
        why = QStringLiteral("is owned by another user");
        return false;
    }
    if ((st.st_mode & 077) != 0 && chmod(path.constData(), 0700) != 0) {
        why = QStringLiteral("cannot be made private");
        return false;
    }
    return true;
}

QString decideTempFolder()
{
    QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (cache.isEmpty() || cache.at(0) != '/') {
        QByteArray home = qgetenv("HOME");
        if (home.isEmpty())
            home = "/";
        cache = home + "/.cache";
    }
    QDir().mkpath(QString::fromLocal8Bit(cache));
    QByteArray mine = cache + "/tolvane";
    if (mkdir(mine.constData(), 0700) != 0 && errno != EEXIST)
        std::fprintf(stderr, "tolvane: cannot create %s: %s\n", mine.constData(), strerror(errno));
    QString why;
    if (privateFolderUsable(mine, why))
        return QString::fromLocal8Bit(mine);

    // Refuse a folder someone else could read or swap; take a fresh one.
    QByteArray tmpl = QByteArray("/tmp/tolvane-XXXXXX");
    QByteArray base = qgetenv("TMPDIR");
    if (!base.isEmpty() && base.at(0) == '/')
        tmpl = base + "/tolvane-XXXXXX";
    char *made = mkdtemp(tmpl.data());
    std::fprintf(stderr, "tolvane: refusing %s (%s); using %s\n", mine.constData(),
                 why.toLocal8Bit().constData(), made ? made : "(none)");
    if (!made)
        return QString::fromLocal8Bit(mine);
    return QString::fromLocal8Bit(made);
}
} // namespace

QString applicationFolder()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_appOverride.isEmpty())
        return g_appOverride;
    static const QString folder = exeFolder();
    return folder;
}

QString userTempFolder()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_tempFolder.isEmpty() || !QDir(g_tempFolder).exists())
        g_tempFolder = decideTempFolder();
    return g_tempFolder;
}

QString privateSubfolder(const QString &relative)
{
    QString path = userTempFolder();
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            PLATFORM_LOG(2, "refusing the private folder name \"%s\"", relative.toUtf8().constData());
            return QString();
        }
        path += QLatin1Char('/') + part;
        const QByteArray native = path.toLocal8Bit();
        if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            PLATFORM_LOG(2, "cannot create %s: %s", native.constData(), strerror(errno));
            return QString();
        }
        QString why;
        if (!privateFolderUsable(native, why)) {
            PLATFORM_LOG(2, "refusing %s: %s", native.constData(), why.toUtf8().constData());
            return QString();
        }
    }
    return path;
}

void setApplicationFolderOverride(const QString &folder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_appOverride = folder;
    while (g_appOverride.size() > 1 && g_appOverride.endsWith('/'))
        g_appOverride.chop(1);
}

void resetUserTempFolder()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_tempFolder.clear();
}

} // namespace platform

#include "platform/folders.h"

#include "platform/log.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>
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
QString g_tempRefusal;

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

// A private folder at path, created 0700 when missing, if it passes the
// checks.
bool makePrivateFolder(const QByteArray &path, QString &why)
{
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        why = QStringLiteral("cannot be created: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    return privateFolderUsable(path, why);
}

QByteArray uidText()
{
    return QByteArray::number(qulonglong(geteuid()));
}

// The system's temporary folder: TMPDIR when it is an absolute path, else
// /tmp.
QByteArray systemTempFolder()
{
    const QByteArray base = qgetenv("TMPDIR");
    return !base.isEmpty() && base.at(0) == '/' ? base : QByteArray("/tmp");
}

QString decideTempFolder(QString &refusal)
{
    QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (cache.isEmpty() || cache.at(0) != '/') {
        QByteArray home = qgetenv("HOME");
        if (home.isEmpty())
            home = "/";
        cache = home + "/.cache";
    }
    QDir().mkpath(QString::fromLocal8Bit(cache));
    // The usual folder first; when it is refused (a link, another owner, no
    // rights) a stable private folder of this user, so that settings,
    // history and the database outlive the run: beside it in the cache
    // folder, else one named by the user id under /var/tmp (kept across
    // restarts). A fresh random folder only when none of these can be used.
    const QByteArray candidates[] = {cache + "/tolvane", cache + "/tolvane-" + uidText(),
                                     QByteArray("/var/tmp/tolvane-") + uidText()};
    QStringList refused;
    for (const QByteArray &folder : candidates) {
        QString why;
        if (makePrivateFolder(folder, why)) {
            if (!refused.isEmpty())
                refusal = QStringLiteral("refusing %1; using %2")
                              .arg(refused.join(QStringLiteral(", ")), QString::fromLocal8Bit(folder));
            return QString::fromLocal8Bit(folder);
        }
        refused << QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(folder), why);
    }
    QByteArray tmpl = systemTempFolder() + "/tolvane-XXXXXX";
    char *made = mkdtemp(tmpl.data());
    refusal = QStringLiteral("refusing %1; using %2")
                  .arg(refused.join(QStringLiteral(", ")),
                       made ? QString::fromLocal8Bit(made) : QStringLiteral("(none)"));
    return QString::fromLocal8Bit(made ? QByteArray(made) : candidates[0]);
}

// A Unix socket path holds at most 107 bytes.
constexpr int kSocketPathMax = 107;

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
    QString folder, news;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_tempFolder.isEmpty() || !QDir(g_tempFolder).exists()) {
            QString refusal;
            g_tempFolder = decideTempFolder(refusal);
            if (!refusal.isEmpty() && refusal != g_tempRefusal)
                news = refusal;
            g_tempRefusal = refusal;
        }
        folder = g_tempFolder;
    }
    if (!news.isEmpty())
        PLATFORM_LOG(2, "%s", news.toLocal8Bit().constData());
    return folder;
}

QString userTempFolderRefusal()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_tempRefusal;
}

QString userRuntimeFolder(int reserve)
{
    const auto fits = [reserve](const QByteArray &folder) {
        return folder.size() + reserve <= kSocketPathMax;
    };
    // The session's runtime folder, as the login manager made it: the
    // user's own, closed to everyone else. It is used as it is, never
    // changed.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (!runtime.isEmpty() && runtime.at(0) == '/' && fits(runtime) && lstat(runtime.constData(), &st) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0)
        return QString::fromLocal8Bit(runtime);
    // Else a folder named by the user id under the system's temporary
    // folder (/tmp when TMPDIR gives no short enough path), private and
    // ours.
    for (const QByteArray &base : {systemTempFolder(), QByteArray("/tmp")}) {
        const QByteArray folder = base + "/tolvane-" + uidText();
        QString why;
        if (fits(folder) && makePrivateFolder(folder, why))
            return QString::fromLocal8Bit(folder);
    }
    return QString();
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
        QString why;
        if (!makePrivateFolder(native, why)) {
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
    g_tempRefusal.clear();
}

} // namespace platform

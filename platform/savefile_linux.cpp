/*
 * Writes the data to a temporary file beside the target, flushes and closes it, then renames it
 * over the target. A failed step skips the later ones except the close, and the first failure's
 * reason is reported. Once the temporary file exists, a failure unlinks it.
 */
#include "platform/savefile.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Reads errno, so call it before another system call can change it.
QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeAll(int fd, const char *data, qint64 length)
{
    while (length > 0) {
        // One write may take fewer bytes than asked, so the loop advances by n.
        const ssize_t n = ::write(fd, data, size_t(length > (1 << 30) ? (1 << 30) : length));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        length -= n;
    }
    return true;
}

} // namespace

ReplaceResult replaceFile(const QString &path, const QByteArray &data, QString *error)
{
    const QByteArray target = QFile::encodeName(path);
    if (target.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty path");
        return ReplaceResult::CreateFailed;
    }
    // mkostemp creates the file with O_EXCL (never through a link) and 0600.
    QByteArray temporary = target + ".XXXXXX";
    // Fills in the X's in place, so temporary then holds the real name for rename and unlink.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = systemError("cannot create a file beside it");
        return ReplaceResult::CreateFailed;
    }
    QString why;
    bool ok = writeAll(fd, data.constData(), data.size());
    if (!ok)
        why = systemError("write failed");
    // Flushed before the rename, so that a crash cannot leave the target name on unwritten data.
    if (ok && ::fdatasync(fd) != 0) {
        ok = false;
        why = systemError("flush failed");
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = systemError("close failed");
    }
    // rename() replaces the name itself: a link at the target is replaced,
    // not followed.
    if (ok && ::rename(temporary.constData(), target.constData()) != 0) {
        ok = false;
        why = systemError("rename failed");
    }
    if (!ok) {
        ::unlink(temporary.constData());
        if (error)
            *error = why;
        return ReplaceResult::WriteFailed;
    }
    return ReplaceResult::Replaced;
}

} // namespace platform

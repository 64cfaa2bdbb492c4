// Replacing a whole file so that it is never seen half written.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

enum class ReplaceResult
{
    Replaced,
    CreateFailed, // no new file could be made in the folder (missing, not writable)
    WriteFailed,  // writing, flushing or renaming the new file failed
};

// Writes data to path through a new file created exclusively in the same
// folder, flushed to the disk and then renamed over path: readers see the
// previous file or the new one, never a part, and a failure leaves the
// previous file as it was (the new file is removed). Whatever stands at path
// is replaced, never followed: a symbolic link planted there is replaced by
// the new file and its target is not touched. The new file is private to
// the user (mode 0600). On failure *error gets the system's reason.
ReplaceResult replaceFile(const QString &path, const QByteArray &data, QString *error = nullptr);

} // namespace platform

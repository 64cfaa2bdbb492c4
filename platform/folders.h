// Folders the program lives in and writes to.
#pragma once

#include <QString>

namespace platform {

// The directory of the running executable, without a trailing "/".
QString applicationFolder();

// The user's private temporary folder (created 0700 on first use, without a
// trailing "/"). Everything the program calls "the system temporary folder"
// is this folder; nothing is written into the shared /tmp with a fixed name.
QString userTempFolder();

// Test support: make applicationFolder() return another folder ("" restores
// the real one), and forget the temporary folder decided so far so that the
// next call looks at the environment again.
void setApplicationFolderOverride(const QString &folder);
void resetUserTempFolder();

} // namespace platform

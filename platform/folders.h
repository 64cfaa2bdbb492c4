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

// A folder below the private temporary folder for one program's own files
// (relative: plain names joined by "/", no "." or ".."). Every missing level
// is created with mode 0700; every level must be a real directory of the
// user (not a link) and is made private. Returns the path, or an empty
// string (logged) when the folder cannot be had safely.
QString privateSubfolder(const QString &relative);

// Test support: make applicationFolder() return another folder ("" restores
// the real one), and forget the temporary folder decided so far so that the
// next call looks at the environment again.
void setApplicationFolderOverride(const QString &folder);
void resetUserTempFolder();

} // namespace platform

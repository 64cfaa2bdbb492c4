// Folders the program lives in and writes to.
#pragma once

#include <QString>

namespace platform {

// The directory of the running executable, without a trailing "/".
QString applicationFolder();

// The user's private temporary folder (created 0700 on first use, without a
// trailing "/"). Everything the program calls "the system temporary folder"
// is this folder; nothing is written into the shared /tmp with a fixed name.
// $XDG_CACHE_HOME/tolvane normally; when that is refused (a link, another
// owner, no rights) a stable private folder of the user, and a fresh random
// one only when none can be used.
QString userTempFolder();
// Why the usual folder was refused and what was taken instead, or empty
// (also logged once when decided; the Logger may not run yet then).
QString userTempFolderRefusal();

// A short folder private to the user for sockets: $XDG_RUNTIME_DIR, else a
// 0700 folder named by the user id under the system's temporary folder
// (owner and mode checked, never a link). reserve is the length of what
// will follow the folder's path; a Unix socket path holds at most 107 bytes.
// Empty when no such folder can be had.
QString userRuntimeFolder(int reserve);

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

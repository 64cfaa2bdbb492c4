// Presence of a shared memory segment that another Qt program created with
// QSharedMemory.
#pragma once

#include <QString>

namespace platform {

// Whether the segment QSharedMemory names `key` exists, may be attached for
// reading and writing by this process and is attached by at least one
// program (its creator keeps it attached while it runs).
//
// A read-only look: unlike QSharedMemory::attach it takes no lock. Qt's
// lock is a machine-wide semaphore that whichever program comes first
// creates, and removes again when done; several programs doing that at once,
// or one dying between creating and setting it, can leave it taken with
// nobody holding it, and every later attach then waits for ever. It also
// creates no key file in the temporary folder, never attaches the segment
// and never removes it. The segment is found the way Qt names it: the key
// file "qipc_sharedmemory_<the key's letters><SHA-1 of the key>" in
// QDir::tempPath(), whose identity (ftok) is the System V key.
bool isSharedMemoryHeld(const QString &key);

} // namespace platform

// Starting other programs that live on after this one.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Starts program (a path, never looked up through PATH or a shell) with the
// argument list in workingFolder, as a process of its own that this process
// neither waits for nor ends. True when the program was executed; *pid (when
// given) then holds its process id. False when it could not be executed
// (missing file, no execute right, a "#!" interpreter that does not exist).
bool startDetached(const QString &program, const QStringList &args, const QString &workingFolder,
                   qint64 *pid = nullptr);

// Test support: told of every start with the program and the process id
// (0 when the start failed). An empty function removes the observer.
void setDetachedStartObserver(std::function<void(const QString &program, qint64 pid)> observer);

} // namespace platform

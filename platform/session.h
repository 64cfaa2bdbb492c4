// The end of the user's session and the program's identity on the desktop.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace platform {

// Calls onEnd on the thread of context (the GUI thread) when the session asks
// the program to end: SIGTERM, SIGHUP or SIGINT. The signal handler only
// writes a byte into a pipe; the work happens in the event loop. Installed
// once per process; a later call replaces the function.
void installSessionEndHandler(QObject *context, std::function<void()> onEnd);

// The desktop's application identity of the process. Linux has no such
// identity: returns false and the caller goes on.
bool setApplicationIdentity(const QString &id);

} // namespace platform

/*
 * Turns termination signals into an ordinary call from the Qt event loop. The handler writes a
 * byte to a pipe, a socket notifier sees it and runs the stored function, so that function is free
 * to do work a signal handler may not.
 */
#include "platform/session.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
int g_pipe[2] = {-1, -1};
std::function<void()> g_onEnd;

void onSignal(int)
{
    // write may change errno, and the interrupted code may be about to read it.
    const int saved = errno;
    const char byte = 1;
    if (g_pipe[1] >= 0) {
        ssize_t ignored = ::write(g_pipe[1], &byte, 1);
        (void)ignored;
    }
    errno = saved;
}
} // namespace

void installSessionEndHandler(QObject *context, std::function<void()> onEnd)
{
    g_onEnd = std::move(onEnd);
    if (g_pipe[0] >= 0)
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [] {
        char buffer[64];
        // Emptying the non-blocking pipe first folds several queued signals into one call and
        // keeps the notifier from firing again for them.
        while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
        }
        if (g_onEnd)
            g_onEnd();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool setApplicationIdentity(const QString &id)
{
    Q_UNUSED(id);
    return false;
}

} // namespace platform

// Tells the scanner simulator which line setting the program gave a
// pseudo-terminal. The kernel forces 8 data bits and no parity on a pty, so
// the device side cannot see a frame format; a test program linked with this
// file (and -Wl,--wrap=ioctl, see ptyline.cmake) reports every line setting
// the serial layer applies to a /dev/pts/N to the simulator named in
// TOLVANE_SIM_CONTROL, before the call returns. The product code is
// unchanged: only the test program's link redirects its ioctl calls here.
// A test may also answer or watch the calls itself (ptyline.h).
#include "ptyline.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

extern "C" int __real_ioctl(int fd, unsigned long request, ...);
extern "C" int __wrap_ioctl(int fd, unsigned long request, ...);

namespace {

constexpr int kAnswerWaitMs = 60000; // ends with the simulator's answer

std::atomic<testsupport::IoctlHook> g_hook{nullptr};

struct RateCode
{
    unsigned code;
    unsigned rate;
};

const RateCode kRates[] = {
    {B50, 50},         {B75, 75},         {B110, 110},         {B134, 134},       {B150, 150},
    {B200, 200},       {B300, 300},       {B600, 600},         {B1200, 1200},     {B1800, 1800},
    {B2400, 2400},     {B4800, 4800},     {B9600, 9600},       {B19200, 19200},   {B38400, 38400},
    {B57600, 57600},   {B115200, 115200}, {B230400, 230400},   {B460800, 460800}, {B500000, 500000},
    {B576000, 576000}, {B921600, 921600}, {B1000000, 1000000},
};

unsigned rateOf(tcflag_t cflag, speed_t ospeed)
{
    const unsigned code = cflag & CBAUD;
    if (code == BOTHER)
        return ospeed;
    for (const RateCode &r : kRates)
        if (r.code == code)
            return r.rate;
    return ospeed;
}

char parityOf(tcflag_t cflag)
{
    if (!(cflag & PARENB))
        return 'N';
    if (cflag & CMSPAR)
        return (cflag & PARODD) ? 'M' : 'S';
    return (cflag & PARODD) ? 'O' : 'E';
}

int dataBitsOf(tcflag_t cflag)
{
    switch (cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

void report(int fd, tcflag_t cflag, speed_t ospeed)
{
    const char *control = std::getenv("TOLVANE_SIM_CONTROL");
    if (!control || !*control)
        return;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[256] = {};
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0 || std::strncmp(target, "/dev/pts/", 9) != 0)
        return;

    sockaddr_un addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (std::strlen(control) >= sizeof addr.sun_path)
        return;
    std::strcpy(addr.sun_path, control);
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return;
    if (::connect(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
        char line[384];
        const int len = std::snprintf(
            line, sizeof line,
            "{\"cmd\": \"line\", \"path\": \"%s\", \"baud\": %u, \"data_bits\": %d, "
            "\"stop\": %d, \"parity\": \"%c\"}\n",
            target, rateOf(cflag, ospeed), dataBitsOf(cflag), (cflag & CSTOPB) ? 2 : 0, parityOf(cflag));
        if (len > 0 && len < int(sizeof line) && ::send(s, line, size_t(len), MSG_NOSIGNAL) == len) {
            // Wait for the answer so the device knows the line before the
            // program sends anything on it.
            pollfd p = {s, POLLIN, 0};
            char answer[256];
            if (::poll(&p, 1, kAnswerWaitMs) > 0)
                (void)::recv(s, answer, sizeof answer, 0);
        }
    }
    ::close(s);
}

} // namespace

void testsupport::setIoctlHook(IoctlHook hook)
{
    g_hook = hook;
}

extern "C" int __wrap_ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void *arg = va_arg(args, void *);
    va_end(args);
    int answered = 0;
    if (testsupport::IoctlHook hook = g_hook.load())
        if (hook(fd, request, arg, &answered))
            return answered;
    const int result = __real_ioctl(fd, request, arg);
    if (result == 0 && arg) {
        const int keep = errno;
        if (request == TCSETS2 || request == TCSETSW2 || request == TCSETSF2) {
            const termios2 *t = static_cast<const termios2 *>(arg);
            report(fd, t->c_cflag, t->c_ospeed);
        } else if (request == TCSETS || request == TCSETSW || request == TCSETSF) {
            const termios *t = static_cast<const termios *>(arg);
            report(fd, t->c_cflag, 0);
        }
        errno = keep;
    }
    return result;
}

#include "platform/serial.h"

#include "platform/event.h"
#include "platform/log.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

// termios2 and BOTHER come from the kernel's headers; glibc's <termios.h>
// declares a struct of the same name and must stay out of this file.
#include <asm/termbits.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// How long a held lock is tried again before the port counts as occupied:
// on a busy machine a child may wait that long to be run up to its exec.
constexpr int kHeldLockWaitMs = 1000;

// Takes the port's lock. A child process this program starts (zint, a
// tool) holds a copy of every descriptor from its fork until its exec
// closes them, the lock of a port open at that moment included: a port
// closed and opened again just then is held for a few milliseconds by
// nobody who uses it. Such a hold ends within moments, another program's
// does not, so a held lock is tried again for a short bounded time.
// False with errno set when it cannot be had.
bool lockPort(int fd)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHeldLockWaitMs);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until)
            return false;
        ::usleep(5000);
    }
}

struct RateCode
{
    uint32_t rate;
    unsigned code;
};

// The rates that have a B constant; everything else goes through BOTHER.
const RateCode kRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

unsigned codeForRate(uint32_t rate)
{
    for (const RateCode &r : kRates)
        if (r.rate == rate)
            return r.code;
    return BOTHER;
}

uint32_t rateForCode(unsigned code, uint32_t other)
{
    if (code == BOTHER)
        return other;
    for (const RateCode &r : kRates)
        if (r.code == code)
            return r.rate;
    return 0;
}

int retryIoctl(int fd, unsigned long request, void *arg)
{
    int r;
    do {
        r = ::ioctl(fd, request, arg);
    } while (r < 0 && errno == EINTR);
    return r;
}

void makeRaw(struct termios2 &t)
{
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY |
                           INPCK | IUCLC | IMAXBEL);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

bool modemLinesUnsupported(int error)
{
    // A pseudo-terminal has no modem lines: the ioctl is not implemented.
    return error == ENOTTY || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == 515;
}

} // namespace

SerialDevice::~SerialDevice()
{
    close();
}

SerialOpenResult SerialDevice::open(const QString &devicePath)
{
    if (m_fd >= 0) {
        m_errno = EBUSY;
        return SerialOpenResult::Failed;
    }
    const QByteArray path = QFile::encodeName(devicePath);
    int fd;
    do {
        fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_errno = errno;
        switch (m_errno.load()) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return SerialOpenResult::NotFound;
        case EACCES:
        case EPERM:
            return SerialOpenResult::AccessDenied;
        case EBUSY: // TIOCEXCL of another holder
            return SerialOpenResult::Occupied;
        default:
            return SerialOpenResult::Failed;
        }
    }
    struct stat st;
    struct termios2 t;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || retryIoctl(fd, TCGETS2, &t) != 0) {
        m_errno = errno != 0 ? errno : ENOTTY;
        ::close(fd);
        return SerialOpenResult::NotADevice;
    }
    // The lock first: TIOCEXCL is a flag of the tty itself, and a port that
    // somebody else holds must not have it changed by us.
    if (!lockPort(fd)) {
        m_errno = errno;
        ::close(fd);
        return m_errno == EWOULDBLOCK ? SerialOpenResult::Occupied : SerialOpenResult::Failed;
    }
    if (retryIoctl(fd, TIOCEXCL, nullptr) != 0)
        PLATFORM_LOG(4, "%s: TIOCEXCL refused: %s", path.constData(), strerror(errno));
    makeRaw(t);
    if (retryIoctl(fd, TCSETS2, &t) != 0) {
        m_errno = errno;
        retryIoctl(fd, TIOCNXCL, nullptr);
        ::close(fd);
        return SerialOpenResult::Failed;
    }
    m_fd = fd;
    m_errno = 0;
    m_haveCounts = false;
    currentSettings(&m_requested);
    return SerialOpenResult::Ok;
}

void SerialDevice::close(int drainMs)
{
    if (m_fd < 0)
        return;
    // The driver waits for its output to drain when the port is closed (up
    // to its closing wait, 30 s by default): after a large write at a low
    // rate that would hold the caller. Output gets a short moment to go
    // out; what is still queued then is discarded.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(drainMs, 0));
    int pending = 0;
    while (retryIoctl(m_fd, TIOCOUTQ, &pending) == 0 && pending > 0 && std::chrono::steady_clock::now() < until)
        ::usleep(1000);
    if (pending > 0 && !purge(false, true))
        PLATFORM_LOG(4, "discarding %d unsent bytes failed: %s", pending, strerror(m_errno.load()));
    retryIoctl(m_fd, TIOCNXCL, nullptr);
    ::close(m_fd); // releases the flock too
    m_fd = -1;
}

bool SerialDevice::currentSettings(SerialLineSettings *out)
{
    if (m_fd < 0 || !out) {
        m_errno = EBADF;
        return false;
    }
    struct termios2 t;
    if (retryIoctl(m_fd, TCGETS2, &t) != 0) {
        m_errno = errno;
        return false;
    }
    out->baudRate = rateForCode(t.c_cflag & CBAUD, t.c_ospeed);
    switch (t.c_cflag & CSIZE) {
    case CS5:
        out->dataBits = 5;
        break;
    case CS6:
        out->dataBits = 6;
        break;
    case CS7:
        out->dataBits = 7;
        break;
    default:
        out->dataBits = 8;
        break;
    }
    out->stopCode = (t.c_cflag & CSTOPB) ? 2 : 0;
    if (!(t.c_cflag & PARENB))
        out->parity = 'N';
    else if (t.c_cflag & CMSPAR)
        out->parity = (t.c_cflag & PARODD) ? 'M' : 'S';
    else
        out->parity = (t.c_cflag & PARODD) ? 'O' : 'E';
    out->xonXoff = (t.c_iflag & (IXON | IXOFF)) != 0;
    out->ctsFlow = (t.c_cflag & CRTSCTS) != 0;
    out->dsrFlow = false;
    return true;
}

bool SerialDevice::apply(const SerialLineSettings &s)
{
    if (m_fd < 0) {
        m_errno = EBADF;
        return false;
    }
    const char parity = char(s.parity >= 'a' && s.parity <= 'z' ? s.parity - 32 : s.parity);
    if (s.baudRate == 0 || s.dataBits < 5 || s.dataBits > 8 || s.stopCode < 0 || s.stopCode > 2 ||
        !std::strchr("NOEMS", parity) || parity == 0) {
        m_errno = EINVAL;
        return false;
    }
    struct termios2 t;
    if (retryIoctl(m_fd, TCGETS2, &t) != 0) {
        m_errno = errno;
        return false;
    }
    makeRaw(t);
    t.c_cflag &= ~tcflag_t(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= sizes[s.dataBits - 5];
    // Linux has no one-and-a-half stop bits; a UART given two stop bits with
    // five data bits sends one and a half, which is the only frame where the
    // code 1 is valid.
    if (s.stopCode != 0)
        t.c_cflag |= CSTOPB;
    switch (parity) {
    case 'O':
        t.c_cflag |= PARENB | PARODD;
        break;
    case 'E':
        t.c_cflag |= PARENB;
        break;
    case 'M':
        t.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
    case 'S':
        t.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    if (s.xonXoff)
        t.c_iflag |= IXON | IXOFF;
    if (s.ctsFlow)
        t.c_cflag |= CRTSCTS;
    if (s.dsrFlow)
        PLATFORM_LOG(4, "DSR flow control is not available; the port runs without it");
    t.c_cflag |= codeForRate(s.baudRate);
    t.c_ispeed = s.baudRate;
    t.c_ospeed = s.baudRate;
    if (retryIoctl(m_fd, TCSETS2, &t) != 0) {
        m_errno = errno;
        return false;
    }
    m_requested = s;
    m_requested.parity = parity;
    return true;
}

bool SerialDevice::setModemLines(bool dtr, bool rts)
{
    if (m_fd < 0) {
        m_errno = EBADF;
        return false;
    }
    int set = 0, clear = 0;
    (dtr ? set : clear) |= TIOCM_DTR;
    (rts ? set : clear) |= TIOCM_RTS;
    if ((set && retryIoctl(m_fd, TIOCMBIS, &set) != 0) ||
        (clear && retryIoctl(m_fd, TIOCMBIC, &clear) != 0)) {
        m_errno = errno;
        if (modemLinesUnsupported(m_errno.load())) {
            PLATFORM_LOG(4, "the port has no modem lines (%s); DTR/RTS left alone", strerror(m_errno.load()));
            return true;
        }
        return false;
    }
    return true;
}

bool SerialDevice::purge(bool input, bool output)
{
    if (m_fd < 0) {
        m_errno = EBADF;
        return false;
    }
    if (!input && !output)
        return true;
    const long which = input && output ? TCIOFLUSH : (input ? TCIFLUSH : TCOFLUSH);
    int r;
    do {
        r = ::ioctl(m_fd, TCFLSH, which);
    } while (r < 0 && errno == EINTR);
    if (r != 0) {
        m_errno = errno;
        return false;
    }
    return true;
}

bool SerialDevice::sendBreak(int durationMs)
{
    if (m_fd < 0) {
        m_errno = EBADF;
        return false;
    }
    if (retryIoctl(m_fd, TIOCSBRK, nullptr) != 0) {
        m_errno = errno;
        return false;
    }
    struct timespec ts = {durationMs / 1000, long(durationMs % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
    if (retryIoctl(m_fd, TIOCCBRK, nullptr) != 0) {
        m_errno = errno;
        return false;
    }
    return true;
}

bool SerialDevice::queueCounts(int *input, int *output)
{
    if (m_fd < 0) {
        m_errno = EBADF;
        return false;
    }
    int in = 0, out = 0;
    if (retryIoctl(m_fd, TIOCINQ, &in) != 0 || retryIoctl(m_fd, TIOCOUTQ, &out) != 0) {
        m_errno = errno;
        return false;
    }
    if (input)
        *input = in;
    if (output)
        *output = out;
    return true;
}

uint32_t SerialDevice::takeLineErrors()
{
    if (m_fd < 0)
        return 0;
    struct serial_icounter_struct c;
    std::memset(&c, 0, sizeof c);
    if (retryIoctl(m_fd, TIOCGICOUNT, &c) != 0)
        return 0; // no counters (pseudo-terminal, some USB adapters)
    const uint32_t now[5] = {uint32_t(c.frame), uint32_t(c.overrun), uint32_t(c.parity), uint32_t(c.brk),
                             uint32_t(c.buf_overrun)};
    uint32_t flags = 0;
    if (m_haveCounts) {
        if (now[0] != m_counts[0])
            flags |= 0x08;
        if (now[1] != m_counts[1] || now[4] != m_counts[4])
            flags |= 0x02;
        if (now[2] != m_counts[2])
            flags |= 0x04;
        if (now[3] != m_counts[3])
            flags |= 0x10;
    }
    std::copy(now, now + 5, m_counts);
    m_haveCounts = true;
    return flags;
}

SerialWait SerialDevice::wait(bool forWrite, std::initializer_list<Event *> events, int timeoutMs, int *woken)
{
    if (m_fd < 0)
        return SerialWait::Error;
    struct pollfd fds[8];
    int n = 0;
    fds[n++] = {m_fd, short(forWrite ? POLLOUT : POLLIN), 0};
    for (Event *e : events) {
        if (n == 8)
            break;
        fds[n++] = {e && e->isValid() ? e->fd() : -1, POLLIN, 0};
    }
    if (timeoutMs < 0)
        timeoutMs = 0;
    int r;
    do {
        r = ::poll(fds, nfds_t(n), timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        m_errno = errno;
        return SerialWait::Error;
    }
    if (r == 0)
        return SerialWait::TimedOut;
    int index = 0;
    for (Event *e : events) {
        const int slot = index + 1;
        if (slot < n && (fds[slot].revents & POLLIN) && e->consume()) {
            if (woken)
                *woken = index;
            return SerialWait::Woken;
        }
        ++index;
    }
    const short re = fds[0].revents;
    if (re & POLLHUP)
        return SerialWait::HangUp;
    if (re & (POLLERR | POLLNVAL)) {
        m_errno = EIO;
        return SerialWait::Error;
    }
    if (re & (forWrite ? POLLOUT : POLLIN))
        return SerialWait::Ready;
    return SerialWait::TimedOut;
}

long SerialDevice::readSome(uint8_t *buffer, size_t capacity)
{
    if (m_fd < 0)
        return -EBADF;
    ssize_t n;
    do {
        n = ::read(m_fd, buffer, capacity);
    } while (n < 0 && errno == EINTR);
    if (n >= 0)
        return long(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return 0;
    m_errno = errno;
    return -long(m_errno.load());
}

long SerialDevice::writeSome(const uint8_t *bytes, size_t length)
{
    if (m_fd < 0)
        return -EBADF;
    ssize_t n;
    do {
        n = ::write(m_fd, bytes, length);
    } while (n < 0 && errno == EINTR);
    if (n >= 0)
        return long(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return 0;
    m_errno = errno;
    return -long(m_errno.load());
}

// ---- names ----

namespace {

// The short name of a path relative to the device folder.
QString nameForRelative(const QString &relative, const QString &shown)
{
    static const QRegularExpression tty(QStringLiteral("^tty([A-Za-z0-9]+)$"));
    static const QRegularExpression pts(QStringLiteral("^pts/[0-9]+$"));
    QString name;
    QRegularExpressionMatch m = tty.match(relative);
    if (m.hasMatch())
        name = m.captured(1);
    else if (pts.match(relative).hasMatch())
        name = relative;
    else {
        PLATFORM_LOG(4, "%s is not a serial device name; skipped", qPrintable(shown));
        return QString();
    }
    if (name.size() > kSerialNameMax) {
        PLATFORM_LOG(2, "%s: the name %s does not fit the %d-character port name field; port skipped",
                     qPrintable(shown), qPrintable(name), kSerialNameMax);
        return QString();
    }
    return name;
}

// Adds the ports that the links in linkFolder lead to (dangling links and
// links that lead out of devRoot skipped); a port already listed only gets
// the first link that names it.
void appendLinkedPorts(QVector<SerialPortEntry> *ports, const QString &linkFolder, const QString &devRoot)
{
    const QDir dev(devRoot);
    const QString devCanonical = QFileInfo(devRoot).canonicalFilePath();
    const QDir byId(linkFolder);
    const QFileInfoList links =
        byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &link : links) {
        if (!link.isSymLink())
            continue;
        const QString target = link.canonicalFilePath();
        if (target.isEmpty()) {
            PLATFORM_LOG(4, "%s points nowhere; skipped", qPrintable(link.filePath()));
            continue;
        }
        if (devCanonical.isEmpty() || !target.startsWith(devCanonical + "/")) {
            PLATFORM_LOG(4, "%s leads out of %s; skipped", qPrintable(link.filePath()), qPrintable(devRoot));
            continue;
        }
        const QString relative = target.mid(devCanonical.size() + 1);
        const QString path = dev.filePath(relative);
        auto known = std::find_if(ports->begin(), ports->end(),
                                  [&](const SerialPortEntry &e) { return e.devicePath == path; });
        if (known != ports->end()) {
            if (known->byIdLink.isEmpty())
                known->byIdLink = link.filePath();
            continue;
        }
        const QString name = nameForRelative(relative, link.filePath());
        if (name.isEmpty())
            continue;
        SerialPortEntry e;
        e.name = name;
        e.devicePath = path;
        e.byIdLink = link.filePath();
        ports->append(e);
    }
}

QVector<SerialPortEntry> sortedByPath(QVector<SerialPortEntry> ports)
{
    std::sort(ports.begin(), ports.end(),
              [](const SerialPortEntry &a, const SerialPortEntry &b) { return a.devicePath < b.devicePath; });
    return ports;
}

} // namespace

QString serialNameForDevice(const QString &devicePath)
{
    const QString prefix = QStringLiteral("/dev/");
    if (!devicePath.startsWith(prefix)) {
        PLATFORM_LOG(4, "%s is not below /dev; skipped", qPrintable(devicePath));
        return QString();
    }
    return nameForRelative(devicePath.mid(prefix.size()), devicePath);
}

QString serialDeviceForName(const QString &name)
{
    static const QRegularExpression pts(QStringLiteral("^pts/[0-9]+$"));
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    if (name.isEmpty() || name.size() > kSerialNameMax)
        return QString();
    if (pts.match(name).hasMatch())
        return QStringLiteral("/dev/") + name;
    if (plain.match(name).hasMatch())
        return QStringLiteral("/dev/tty") + name;
    return QString();
}

QVector<SerialPortEntry> enumerateLinkedSerialPorts(const QString &linkFolder, const QString &devRoot)
{
    QVector<SerialPortEntry> ports;
    appendLinkedPorts(&ports, linkFolder, devRoot);
    return sortedByPath(std::move(ports));
}

QVector<SerialPortEntry> enumerateSerialPorts()
{
    return enumerateSerialPortsIn(QStringLiteral("/dev"), QStringLiteral("/sys"));
}

QVector<SerialPortEntry> enumerateSerialPortsIn(const QString &devRoot, const QString &sysRoot)
{
    QVector<SerialPortEntry> ports;
    static const QRegularExpression kinds(QStringLiteral("^tty(USB|ACM|S)[0-9]+$"));
    const QDir dev(devRoot);
    const QStringList names =
        dev.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString &file : names) {
        if (!kinds.match(file).hasMatch())
            continue;
        const QFileInfo driver(sysRoot + "/class/tty/" + file + "/device/driver");
        if (!driver.exists())
            continue; // a ttyS without hardware, or a node without a device
        const QString name = nameForRelative(file, dev.filePath(file));
        if (name.isEmpty())
            continue;
        SerialPortEntry e;
        e.name = name;
        e.devicePath = dev.filePath(file);
        e.driver = QFileInfo(driver.symLinkTarget().isEmpty() ? driver.filePath() : driver.symLinkTarget())
                       .fileName();
        ports.append(e);
    }

    appendLinkedPorts(&ports, devRoot + QStringLiteral("/serial/by-id"), devRoot);
    return sortedByPath(std::move(ports));
}

} // namespace platform

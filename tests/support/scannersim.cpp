/*
 * Runs a Python simulator as a child process and drives it over a Unix-domain socket, one line of
 * JSON each way. start() reads a ready line from the child's standard output, takes the two socket
 * paths from it, connects and pings. The device methods build a request object, hand it to
 * request() and pick a field from the answer, so a failed exchange comes back as an empty value,
 * false or -1. m_pending carries received bytes from one request to the next and nothing is
 * locked, so calls must not overlap between threads.
 */
#include "scannersim.h"

#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr int kStartWaitMs = 60000; // both end with the simulator's answer
constexpr int kRequestWaitMs = 60000;

// Loops because ::send may take only part of the buffer. MSG_NOSIGNAL turns a write to a closed
// peer into an error return; without it SIGPIPE would end the test program.
bool sendAll(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        // Interrupted before a byte moved, so the same range is sent again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

ScannerSim::ScannerSim() = default;

ScannerSim::~ScannerSim()
{
    stop();
}

bool ScannerSim::start()
{
    // Lets start() be called again: the earlier child, socket and folder are released before their
    // members are overwritten.
    stop();
    m_dir = new QTemporaryDir();
    if (!m_dir->isValid()) {
        m_error = "no temporary folder";
        return false;
    }
    m_process = new QProcess();
    // The child's error output goes straight to the test's own, while its standard output stays
    // readable here for the ready line.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start("/usr/bin/python3", {sourceDir() + "/tests/sim/scanner_sim.py", "--dir", m_dir->path()});
    if (!m_process->waitForStarted(kStartWaitMs)) {
        m_error = "the simulator did not start: " + m_process->errorString();
        stop();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Ends on a full line, on the time limit, or as soon as the child has exited, so a simulator
    // that dies early does not cost the whole minute.
    while (!m_process->canReadLine() && timer.elapsed() < kStartWaitMs &&
           m_process->state() == QProcess::Running)
        m_process->waitForReadyRead(100);
    // Text that is not a JSON object, or no text at all, parses to an empty object; both paths are
    // then empty and the check below reports the failure.
    const QJsonObject ready = QJsonDocument::fromJson(m_process->readLine()).object();
    const QString control = ready.value("control").toString();
    m_hidSocket = ready.value("hid").toString();
    if (control.isEmpty() || m_hidSocket.isEmpty()) {
        m_error = "the simulator did not report ready within a minute";
        stop();
        return false;
    }
    m_control = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const QByteArray path = control.toLocal8Bit();
    // The path must leave room for the terminating zero that the memset supplied: with Linux's
    // 108-byte sun_path, 107 bytes pass and 108 are refused.
    if (m_control < 0 || size_t(path.size()) >= sizeof addr.sun_path) {
        m_error = "cannot reach the control socket";
        stop();
        return false;
    }
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    if (::connect(m_control, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        m_error = QString("cannot connect to %1: %2").arg(control, strerror(errno));
        stop();
        return false;
    }
    qputenv("TOLVANE_FAKEHID_SOCKET", m_hidSocket.toLocal8Bit());
    // For test programs linked with the pty line reporter (ptyline.cmake).
    qputenv("TOLVANE_SIM_CONTROL", control.toLocal8Bit());
    // A connect succeeds once the listening socket has queued it; the ping shows that the
    // simulator really answers requests.
    return request({{"cmd", "ping"}}).value("ok").toBool();
}

// Works in any state, also twice in a row or halfway through start(), since each resource is
// tested first and reset afterwards. m_error is left alone, so the reason for a failed start()
// outlives the cleanup.
void ScannerSim::stop()
{
    if (m_control >= 0) {
        const QByteArray quit = "{\"cmd\": \"quit\"}\n";
        // The result does not matter: closing the child's input and, in the end, kill() cover a
        // quit that did not arrive.
        sendAll(m_control, quit);
        ::close(m_control);
        m_control = -1;
    }
    if (m_process) {
        m_process->closeWriteChannel(); // the simulator also ends on end of input
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
        delete m_process;
        m_process = nullptr;
    }
    // Deleted after the child has ended, because the child was given this folder to work in.
    delete m_dir;
    m_dir = nullptr;
    m_pending.clear();
    m_linkLost.clear();
    m_serialPaths.clear();
    for (int fd : qAsConst(m_heldSlaves))
        ::close(fd);
    m_heldSlaves.clear();
}

bool ScannerSim::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

// Sends one line, then collects bytes until a newline completes the answer. Nothing compares an
// answer with its request; they are paired by order alone, so one exchange must end before the
// next begins.
QJsonObject ScannerSim::request(const QJsonObject &req)
{
    QJsonObject failed{{"ok", false}};
    if (m_control < 0) {
        // After a timeout the socket is closed as well, so the stored reason goes first; otherwise
        // later calls would only say that nothing is running.
        m_error = m_linkLost.isEmpty() ? QStringLiteral("the simulator is not running") : m_linkLost;
        return failed;
    }
    // The compact form matters: a newline ends a message, and the indented form would spread one
    // request over several lines.
    if (!sendAll(m_control, QJsonDocument(req).toJson(QJsonDocument::Compact) + "\n")) {
        m_error = "control socket write failed";
        return failed;
    }
    QElapsedTimer timer;
    timer.start();
    while (!m_pending.contains('\n')) {
        // Worked out anew each round, so an answer that trickles in does not extend the limit:
        // after 59400 ms the poll waits at most 600 ms more.
        const int left = kRequestWaitMs - int(timer.elapsed());
        if (left <= 0) {
            m_linkLost = QStringLiteral("the simulator did not answer \"%1\" within %2 ms")
                             .arg(req.value("cmd").toString())
                             .arg(kRequestWaitMs);
            m_error = m_linkLost;
            ::close(m_control);
            m_control = -1;
            m_pending.clear();
            return failed;
        }
        pollfd p = {m_control, POLLIN, 0};
        // A timeout and an interrupting signal both lead back to the time check above.
        if (::poll(&p, 1, left) <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = ::recv(m_control, buffer, sizeof buffer, 0);
        if (n <= 0) {
            m_error = "the simulator closed its control socket";
            return failed;
        }
        m_pending.append(buffer, int(n));
    }
    const int end = m_pending.indexOf('\n');
    const QJsonObject answer = QJsonDocument::fromJson(m_pending.left(end)).object();
    // Removes just the first line and its newline; bytes that came after it stay for the next
    // call.
    m_pending.remove(0, end + 1);
    // Written on failure only, so error() still shows the last failure after later requests have
    // succeeded.
    if (!answer.value("ok").toBool())
        m_error = answer.value("error").toString();
    return answer;
}

QString ScannerSim::addSerial(const QString &id, const QString &persona, const QJsonObject &options)
{
    const QString path =
        request({{"cmd", "add_serial"}, {"id", id}, {"persona", persona}, {"options", options}})
            .value("path")
            .toString();
    // Remembered for remove(), which needs the path to open the slave.
    if (!path.isEmpty())
        m_serialPaths.insert(id, path);
    return path;
}

QString ScannerSim::addHid(const QString &id, const QString &persona, const QString &layout,
                           const QJsonObject &options)
{
    return request({{"cmd", "add_hid"},
                    {"id", id},
                    {"persona", persona},
                    {"layout", layout},
                    {"options", options}})
        .value("path")
        .toString();
}

bool ScannerSim::remove(const QString &id)
{
    // Held before the simulator closes the master: the pty is freed only
    // when its last slave is closed. Best effort: a port somebody holds
    // exclusively cannot be opened here unless the test runs as root.
    const QString path = m_serialPaths.take(id);
    // Empty for HID devices and unknown ids, which then go straight to the request.
    if (!path.isEmpty()) {
        // O_NOCTTY keeps the port from becoming the controlling terminal, O_NONBLOCK keeps the
        // open from waiting for a carrier, and O_CLOEXEC keeps programs started by the test from
        // inheriting the slave and holding it past stop().
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            m_heldSlaves.append(fd);
    }
    return request({{"cmd", "remove"}, {"id", id}}).value("ok").toBool();
}

bool ScannerSim::fault(const QString &id, const QJsonObject &fault)
{
    return request({{"cmd", "fault"}, {"id", id}, {"fault", fault}}).value("ok").toBool();
}

bool ScannerSim::setOptions(const QString &id, const QJsonObject &options)
{
    return request({{"cmd", "set"}, {"id", id}, {"options", options}}).value("ok").toBool();
}

bool ScannerSim::send(const QString &id, const QByteArray &bytes)
{
    // Sent as hex because a JSON string holds text, not arbitrary bytes: the bytes 02 41 0D travel
    // as "02410d".
    return request({{"cmd", "send"}, {"id", id}, {"data", QString::fromLatin1(bytes.toHex())}})
        .value("ok")
        .toBool();
}

bool ScannerSim::sendReport(const QString &id, const QByteArray &report)
{
    return request({{"cmd", "send_report"}, {"id", id}, {"data", QString::fromLatin1(report.toHex())}})
        .value("ok")
        .toBool();
}

// Reads the "rx" field of the log answer; reports(), phases() and lineSettings() read other fields
// of the same answer. A failed request gives an empty array, just as a device that received
// nothing does.
QByteArray ScannerSim::received(const QString &id)
{
    return QByteArray::fromHex(request({{"cmd", "log"}, {"id", id}}).value("rx").toString().toLatin1());
}

QList<QByteArray> ScannerSim::reports(const QString &id)
{
    QList<QByteArray> list;
    const QJsonArray all = request({{"cmd", "log"}, {"id", id}}).value("reports").toArray();
    for (const QJsonValue &v : all)
        list.append(QByteArray::fromHex(v.toString().toLatin1()));
    return list;
}

QStringList ScannerSim::phases(const QString &id)
{
    QStringList list;
    const QJsonArray all = request({{"cmd", "log"}, {"id", id}}).value("requests").toArray();
    for (const QJsonValue &v : all)
        list.append(v.toObject().value("phase").toString());
    return list;
}

QJsonObject ScannerSim::state(const QString &id)
{
    return request({{"cmd", "state"}, {"id", id}}).value("state").toObject();
}

QStringList ScannerSim::lineSettings(const QString &id)
{
    QStringList list;
    const QJsonArray all = request({{"cmd", "log"}, {"id", id}}).value("lines").toArray();
    for (const QJsonValue &v : all) {
        const QJsonObject line = v.toObject();
        // A "stop" of 0 is printed as 1 and any other value as 2: baud 9600, data_bits 7, stop 0,
        // parity "E" gives "9600 7_1_E".
        list.append(QStringLiteral("%1 %2_%3_%4")
                        .arg(line.value("baud").toInt())
                        .arg(line.value("data_bits").toInt())
                        .arg(line.value("stop").toInt() == 0 ? 1 : 2)
                        .arg(line.value("parity").toString()));
    }
    return list;
}

// The default of -1 keeps a failed request apart from a true count of 0; waitReceived() relies on
// that.
int ScannerSim::receivedCount(const QString &id)
{
    return request({{"cmd", "counts"}, {"id", id}}).value("rx").toInt(-1);
}

int ScannerSim::connectionCount(const QString &id)
{
    return request({{"cmd", "counts"}, {"id", id}}).value("connections").toInt(-1);
}

int ScannerSim::release(const QString &id)
{
    const QJsonObject answer = request({{"cmd", "release"}, {"id", id}});
    return answer.value("ok").toBool() ? answer.value("released").toInt() : -1;
}

bool ScannerSim::clearLog(const QString &id)
{
    return request({{"cmd", "clear_log"}, {"id", id}}).value("ok").toBool();
}

// Asks before it looks at the clock, so even a zero timeout makes one query. A negative count
// means the request failed and ends the wait at once.
bool ScannerSim::waitReceived(const QString &id, int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const int n = receivedCount(id);
        if (n >= count)
            return true;
        if (n < 0 || timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
}

bool ScannerSim::fakeHidLoaded()
{
    // Only looks the symbol up in the libraries already loaded; nothing in them is called.
    return dlsym(RTLD_DEFAULT, "tolvane_fakehid_marker") != nullptr;
}

} // namespace testsupport

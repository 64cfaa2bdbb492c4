// A pseudo-terminal pair for serial tests: the test holds the master side and
// plays the device; the code under test opens the slave path. Termios calls on
// the master act on the slave, so tcgetattr(masterFd()) shows the line the
// code under test set.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace testsupport {

class PtyPair
{
public:
    PtyPair()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0)
            return;
        char name[128];
        if (grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
            ptsname_r(m_master, name, sizeof name) != 0) {
            closeMaster();
            return;
        }
        m_slave = QString::fromLocal8Bit(name);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() { closeMaster(); }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isValid() const { return m_master >= 0; }
    int masterFd() const { return m_master; }
    // /dev/pts/N and its short port name pts/N.
    QString slavePath() const { return m_slave; }
    QString shortName() const { return m_slave.mid(5); }
    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    // Writes everything within timeoutMs (a minute by default: it ends when
    // all is written); false when it could not.
    bool writeAll(const QByteArray &bytes, int timeoutMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        int done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += int(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (timer.elapsed() > timeoutMs)
                return false;
            pollfd p = {m_master, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
        return true;
    }

    // Reads until count bytes came or timeoutMs passed (a minute by default:
    // it ends when they came).
    QByteArray read(int count, int timeoutMs = 60000)
    {
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        char buffer[65536];
        while (out.size() < count && timer.elapsed() < timeoutMs) {
            pollfd p = {m_master, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0)
                continue;
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0)
                out.append(buffer, int(n));
            else if (n < 0 && errno == EIO)
                ::usleep(1000); // no slave open at the moment
        }
        return out;
    }

private:
    int m_master = -1;
    QString m_slave;
};

} // namespace testsupport

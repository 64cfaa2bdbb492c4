// A named pipe that a test fills from a thread of its own, for a file that
// is read slowly.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pagetest {

// Writes bytes into a named pipe from a thread of its own once told to go,
// as a slow file system hands a file out: a reader of the pipe waits in its
// reads until then. Without a go (a test that stopped early), it closes the
// pipe when it is destroyed, and the reader meets the end of an empty file.
class PipeWriter
{
public:
    PipeWriter(const QString &path, QByteArray bytes) : m_path(path.toLocal8Bit())
    {
        ::signal(SIGPIPE, SIG_IGN); // a reader that stops early is no crash
        m_created = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_created)
            m_thread = std::thread([this, bytes] { run(bytes); });
    }
    ~PipeWriter()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        // Opening the reading end lets a writer still waiting for a reader
        // go on.
        const int reader = m_created ? ::open(m_path.constData(), O_RDONLY | O_NONBLOCK) : -1;
        if (m_thread.joinable())
            m_thread.join();
        if (reader >= 0)
            ::close(reader);
        ::unlink(m_path.constData());
    }
    bool created() const { return m_created; }
    void go()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_go = true;
        }
        m_wake.notify_all();
    }

private:
    void run(const QByteArray &bytes)
    {
        const int fd = ::open(m_path.constData(), O_WRONLY); // until a reader opens it
        if (fd < 0)
            return;
        bool go = false;
        {
            // A reader that blocks its own thread in its reads (a load that
            // freezes the window) never lets the test say go: the bytes
            // come after a bounded wait all the same.
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_for(lock, std::chrono::seconds(30), [this] { return m_go || m_stop; });
            go = m_go || !m_stop;
        }
        for (qint64 at = 0; go && at < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
            if (n <= 0)
                break;
            at += n;
        }
        ::close(fd);
    }

    QByteArray m_path;
    bool m_created = false;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_go = false;
    bool m_stop = false;
};

} // namespace pagetest

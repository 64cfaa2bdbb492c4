/*
 * Each logging call formats its line on the caller's thread, and enqueue() puts it in a bounded
 * queue that run() empties on the writer thread, to the dated file or the console. m_mutex guards
 * the queue, the stop flag, the state and the dated folder, while m_file and m_fileBytes have no
 * lock and belong to the writer thread. Lines logged before init() wait in the queue until the
 * writer starts. Emitting finished() sets the stop flag, after which run() still writes what is
 * queued before it ends.
 */
#include "core/logger.h"

#include "platform/clock.h"
#include "platform/log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QtDebug>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Lines of the operating-system layer join the program's log.
void platformLine(int level, const char *function, const char *message)
{
    // The message goes in as an argument, so a percent sign in it is not read as a format
    // directive.
    Logger::log(Logger::instance(), level, 0, function, "%s", message);
}
} // namespace

Logger *Logger::instance()
{
    static Logger logger;
    static const bool hooked = (platform::setLogHandler(&platformLine), true);
    Q_UNUSED(hooked);
    return &logger;
}

Logger::Logger() = default;

Logger::~Logger()
{
    // The connections from init() are direct, so the stop flag is set before the wait below;
    // otherwise the writer could sleep on. The thread must have ended before its QThread is
    // deleted.
    emit finished();
    if (m_thread) {
        if (m_thread->isRunning())
            m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    if (m_file.isOpen())
        m_file.close();
}

QString Logger::levelName(int level)
{
    switch (level) {
    case 1:
        return QStringLiteral("ERROR");
    case 2:
        return QStringLiteral("WARNING");
    case 3:
        return QStringLiteral("INFO");
    case 4:
        return QStringLiteral("DEBUG");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

QString Logger::timestamp()
{
    return platform::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

void Logger::setLevel(int n)
{
    // Only the upper end is capped: 9 is stored as 4, while 0 stays 0 and shuts out levels 1 to 4.
    m_threshold.store(n <= 4 ? n : 4);
}

void Logger::setConsoleMode(bool console)
{
    m_console.store(console);
}

QString Logger::folder() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_folder;
}

void Logger::setCapture(std::function<void(int, const QString &)> capture)
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    m_capture = std::move(capture);
    // Lets write() skip the capture mutex while no capture is set.
    m_hasCapture.store(bool(m_capture));
}

void Logger::log(Logger *logger, int level, int line, const char *function, const char *format, ...)
{
    Q_UNUSED(line);
    Q_UNUSED(function);
    Logger *self = logger ? logger : instance();
    va_list args;
    va_start(args, format);
    self->write(level, format, args);
    va_end(args);
}

void Logger::logHex(Logger *logger, int level, int line, const char *function, const char *prefix,
                    const unsigned char *bytes, int length)
{
    if (!bytes || length <= 0)
        return;
    static const char digits[] = "0123456789abcdef";
    std::string text = prefix ? prefix : "";
    // Each byte takes three characters: 0x1f 0xa0 becomes "1f a0 ", with a space at the end.
    text.reserve(text.size() + size_t(length) * 3);
    for (int i = 0; i < length; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
        text.push_back(' ');
    }
    log(logger, level, line, function, "%s", text.c_str());
}

void Logger::write(int level, const char *format, va_list args)
{
    if (level > m_threshold.load())
        return;

    // Format into a buffer of the size the message needs.
    QString message;
    if (format) {
        va_list copy;
        // vsnprintf uses up the list it is given, so the first try works on a copy and args stays
        // fresh for the second.
        va_copy(copy, args);
        char small[512];
        int n = std::vsnprintf(small, sizeof small, format, copy);
        va_end(copy);
        // n leaves out the terminating zero: 511 characters fit here, 512 need the larger buffer
        // of 513. On a format error n is negative and the line goes out with an empty message.
        if (n > 0 && size_t(n) < sizeof small) {
            message = QString::fromUtf8(small, int(std::strlen(small)));
        } else if (n > 0) {
            std::vector<char> big(size_t(n) + 1);
            std::vsnprintf(big.data(), big.size(), format, args);
            message = QString::fromUtf8(big.data(), int(std::strlen(big.data())));
        }
    }

    QString line = QStringLiteral("[%1][%2]").arg(timestamp(), levelName(level));
    line += QLatin1Char(':');
    line += message;
    line += QLatin1Char('\n');

    if (m_hasCapture.load()) {
        // The capture runs under this mutex, so it must not log or call setCapture() itself.
        // m_capture is tested again because it may have been cleared since the flag was read.
        std::lock_guard<std::mutex> lock(m_captureMutex);
        if (m_capture)
            m_capture(level, line);
    }
    enqueue(line);
}

// Cuts the line into pieces, 2500 units into 1024, 1024 and 452, and blocks the caller while a
// running writer has no room for the next one. Waiting releases the lock, so pieces of other lines
// can then come in between.
void Logger::enqueue(const QString &line)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stop) {
        m_dropped.fetch_add(1);
        return;
    }
    int pos = 0;
    const int total = line.size();
    while (pos < total) {
        int len = qMin(kPieceLength, total - pos);
        // Never split a surrogate pair between two pieces.
        if (pos + len < total && len > 1 && line.at(pos + len - 1).isHighSurrogate())
            --len;
        // Checked again after each wake-up, since another producer may have taken the room or the
        // writer may have ended. With 4193900 units pending, a piece of 1024 has to wait.
        while (m_pending + len > kMaxPending) {
            if (m_state != Running || m_stop) {
                // Nobody will make room: drop the rest of the line.
                m_dropped.fetch_add(1);
                return;
            }
            m_spaceCondition.wait(lock);
        }
        m_queue.append(line.mid(pos, len));
        m_pending += len;
        m_dataCondition.notify_one();
        pos += len;
    }
}

void Logger::init(const QString &base, const QString &name)
{
    // The name becomes a folder below logs/: it must not climb out of it.
    QString safeName = name;
    // Separators go first, so that "./." turns into ".." and is then removed too; the other order
    // would leave "..".
    safeName.remove(QLatin1Char('/'));
    safeName.remove(QLatin1Char('\\'));
    safeName.remove(QStringLiteral(".."));
    if (safeName.isEmpty())
        safeName = QStringLiteral("Tolvane");

    std::unique_lock<std::mutex> lock(m_mutex);
    // A second call changes nothing: the first base and name stay.
    if (m_thread)
        return;
    m_name = safeName;
    m_base = base;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("Logger"));
    // The logger now lives in the new thread, so the started signal runs run() there.
    moveToThread(m_thread);
    connect(m_thread, &QThread::started, this, &Logger::run);
    // Direct, because the writer thread is busy inside run() and would not get to a queued call.
    connect(this, &Logger::finished, this, &Logger::onFinished, Qt::DirectConnection);
    connect(this, &Logger::finished, m_thread, &QThread::quit, Qt::DirectConnection);
    m_date = platform::now().toString(QStringLiteral("yyyyMMdd"));
    m_folder = m_base + QStringLiteral("/logs/") + m_name + QLatin1Char('/') + m_date;
    QDir().mkpath(m_folder);
    // Set before the thread starts, so that producers facing a full queue already wait instead of
    // dropping.
    m_state = Running;
    lock.unlock();
    m_thread->start(QThread::InheritPriority);
}

void Logger::stop()
{
    emit finished();
    // Called on the writer thread itself, the wait would never end, so it is left out there.
    if (m_thread && QThread::currentThread() != m_thread)
        m_thread->wait();
}

void Logger::onFinished()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Set under the lock, so run() cannot miss the wake-up between testing the flag and going to
    // sleep.
    m_stop = true;
    m_dataCondition.notify_all();
    m_spaceCondition.notify_all();
}

// Moves the writer to the folder and file of the current day; run() calls it when the date has
// changed.
bool Logger::openDatedFile()
{
    if (m_file.isOpen())
        m_file.close();
    QString date = platform::now().toString(QStringLiteral("yyyyMMdd"));
    QString folder = m_base + QStringLiteral("/logs/") + m_name + QLatin1Char('/') + date;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_date = date;
        m_folder = folder;
    }
    QDir().mkpath(folder);
    m_file.setFileName(folder + QStringLiteral("/log_") + date + QStringLiteral(".txt"));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    m_fileBytes = m_file.size();
    return true;
}

bool Logger::openNewLogFile()
{
    if (m_file.isOpen())
        m_file.close();
    QString folder;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        folder = m_folder;
    }
    QDateTime now = platform::now();
    QString path =
        folder + QStringLiteral("/log_") + now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
    QFileInfo info(path);
    if (info.exists() && info.size() > kRotateSize) {
        QString aside = folder + QStringLiteral("/back_log_") +
                        now.toString(QStringLiteral("yyyyMMdd_hhmmss")) + QStringLiteral(".txt");
        // Frees the name for a new file. If the move fails, the append mode below carries on with
        // the old file.
        QFile::rename(path, aside);
    }
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    // Starts from the existing size, so a file continued after a restart still counts in full
    // towards the limit.
    m_fileBytes = m_file.size();
    return true;
}

void Logger::run()
{
    const bool consoleAtStart = m_console.load();
    if (!consoleAtStart && !openNewLogFile()) {
        // Nothing can be written in this run: let producers drop instead of wait.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_state = Ended;
        // Counts queued pieces, so a long line can add more than one.
        m_dropped.fetch_add(m_queue.size());
        m_queue.clear();
        m_pending = 0;
        m_spaceCondition.notify_all();
        return;
    }

    for (;;) {
        QString piece;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (m_queue.isEmpty() && !m_stop)
                m_dataCondition.wait(lock);
            if (m_queue.isEmpty())
                break; // stopped and drained
            piece = m_queue.takeFirst();
            m_pending -= piece.size();
            m_spaceCondition.notify_one();
        }

        // Output happens without the lock, so a slow disk holds up producers only once the queue
        // is full.
        if (m_console.load()) {
            qDebug().noquote() << piece;
            continue;
        }
        QString today = platform::now().toString(QStringLiteral("yyyyMMdd"));
        QString date;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            date = m_date;
        }
        // The date is that of writing: a line queued before midnight but taken out after it lands
        // in the new day's file.
        if (today != date && !openDatedFile())
            continue;
        // Pieces are encoded one by one, which is why enqueue() keeps surrogate pairs whole: half
        // a pair has no valid UTF-8 form.
        QByteArray bytes = piece.toUtf8();
        if (m_file.isOpen()) {
            m_file.write(bytes);
            // Hands each piece to the system at once, so a crash does not lose it in QFile's
            // buffer.
            m_file.flush();
        }
        m_fileBytes += bytes.size();
        if (m_fileBytes > kRotateSize)
            openNewLogFile();
    }

    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_state = Ended;
        m_spaceCondition.notify_all();
    }
    if (m_file.isOpen())
        m_file.close();
}

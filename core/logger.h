// The program's one log: any thread formats a line and queues it; a writer
// thread appends the queue to a daily file and moves an oversized file aside.
#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <functional>
#include <mutex>

class QThread;

class Logger : public QObject
{
    Q_OBJECT
public:
    // Lines are queued in pieces of at most this many UTF-16 code units.
    static constexpr int kPieceLength = 1024;
    // Producers wait (while the writer runs) when more than this is pending.
    static constexpr qint64 kMaxPending = 4194304;
    // A log file above this size is moved aside.
    static constexpr qint64 kRotateSize = 524288000;

    static Logger *instance();
    // The program uses instance(); tests may run loggers of their own.
    Logger();

    void init(const QString &base, const QString &name);
    void setLevel(int n);
    int level() const { return m_threshold.load(); }
    void setConsoleMode(bool console);
    // Ends the writer: when it returns, every line queued before is in the
    // file and the file is closed (the writer must be done while the
    // program is whole: a writer still at work while a program's statics
    // go would date its file wrongly). Later lines are dropped.
    void stop();

    static void log(Logger *logger, int level, int line, const char *function, const char *format, ...)
        __attribute__((format(printf, 5, 6)));
    static void logHex(Logger *logger, int level, int line, const char *function, const char *prefix,
                       const unsigned char *bytes, int length);

    // The level names of the line prefix ("UNKNOWN" outside 1..4).
    static QString levelName(int level);
    // The time text of a line: "yyyy-MM-dd hh:mm:ss.zzz" of the given moment.
    static QString timestamp();

    // Lines that could not be queued: the writer had ended or never started
    // and the queue was full, or the line came after stop().
    qint64 droppedLines() const { return m_dropped.load(); }
    // The dated folder the writer uses (empty before init).
    QString folder() const;
    // Test support: every line that passes the threshold is also handed here.
    void setCapture(std::function<void(int level, const QString &line)> capture);

    ~Logger() override;

signals:
    void finished();

public slots:
    void run();
    bool openNewLogFile();

private:
    void write(int level, const char *format, va_list args);
    void enqueue(const QString &line);
    bool openDatedFile();
    void onFinished();

    enum State
    {
        NotStarted,
        Running,
        Ended
    };

    QThread *m_thread = nullptr;
    QStringList m_queue;
    // Standard primitives rather than Qt's so that ThreadSanitizer sees them.
    mutable std::mutex m_mutex;
    std::condition_variable m_dataCondition;
    std::condition_variable m_spaceCondition;
    qint64 m_pending = 0;
    bool m_stop = false;
    State m_state = NotStarted;
    std::atomic<int> m_threshold{4};
    std::atomic<bool> m_console{false};
    QString m_date;
    QFile m_file;
    qint64 m_fileBytes = 0;
    QString m_folder;
    QString m_name;
    QString m_base;
    std::atomic<qint64> m_dropped{0};
    std::mutex m_captureMutex;
    std::function<void(int, const QString &)> m_capture;
    std::atomic<bool> m_hasCapture{false};
};

// The usual way to log: the caller's line and function name go with the text.
#define YV_LOG(level, ...) Logger::log(Logger::instance(), (level), __LINE__, __FUNCTION__, __VA_ARGS__)
#define YV_LOG_HEX(level, prefix, bytes, length)                                                             \
    Logger::logHex(Logger::instance(), (level), __LINE__, __FUNCTION__, (prefix), (bytes), (length))

// The usage database: program starts and exits and opened product pages,
// written by a worker thread into an SQLite file so the GUI never waits.
#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include <condition_variable>
#include <mutex>

class QThread;

struct LoginInfo
{
    quint32 date = 0;   // seconds since the epoch (UTC)
    quint32 status = 0; // 1 program start, 0 program exit
    QString country;
};

struct OpenInfo
{
    quint32 date = 0;
    QString productName;
    quint32 productPort = 0; // port type of the device, 100 for an offline page
    quint32 status = 0;      // 1 device page, 0 offline page
};

struct SyncInfo
{
    QString tableName;
    quint32 date = 0;
};

struct ColumnDef
{
    enum : quint32
    {
        Integer = 1,
        Text = 2,
        NotNull = 0x10000,
        PrimaryKey = 0x20000
    };
    QString name;
    quint32 attributes;
};

class DataBase : public QObject
{
    Q_OBJECT
public:
    static DataBase *instance();
    // The program uses instance(); tests may run databases of their own.
    DataBase();
    ~DataBase() override;

    // How long a statement waits for a lock that another connection holds
    // before it fails (default 5 s); set before start.
    void setLockWait(int ms) { lockWaitMs = ms; }
    bool start(const QString &folder, const QString &name);
    bool addLoginInfo(const LoginInfo &record);
    bool addOpenInfo(const OpenInfo &record);
    bool addSyncInfo(const SyncInfo &record);

    // True while the worker's writing loop runs.
    bool isRunning() const;
    // Waits up to ms for the worker thread to end (after finished());
    // a negative ms waits until it has ended, which its own waits bound
    // (one more pass at the stop, each statement at most the lock wait).
    bool waitStopped(int ms);

    static QString columnDefinition(const ColumnDef &column);

    // A batch that could not be committed is kept and written again, up to
    // this many passes this far apart, as long as no more than this many
    // records wait; at the stop it gets one more pass.
    static constexpr int kWritePasses = 5;
    static constexpr int kRetryPauseMs = 1000;
    static constexpr int kMaxKeptRecords = 10000;

    enum class BatchResult
    {
        Written,
        Dropped, // the database refused it, or no transaction could be begun
        Kept,    // locked by another program: tried again in the next pass
    };

signals:
    void finished();

private:
    void run();
    void requestStop();
    bool _subCheckTable(const QString &table, const QVector<ColumnDef> &columns);
    bool _subtableExists(const QString &table);
    bool _subCreateTable(const QString &table);
    bool _subTableRowName(const QString &table, QStringList &out);
    bool _subTableAddRowName(const QString &table, const QString &column, quint32 attributes);
    BatchResult _subInsertLoginInfo(const QVector<LoginInfo> &batch);
    BatchResult _subInsertOpenInfo(const QVector<OpenInfo> &batch);
    BatchResult _subInsertSyncInfo(const QVector<SyncInfo> &batch);

    bool stopRequested = false;
    QString folder;
    QString name;
    QThread *thread = nullptr;
    mutable std::mutex mutex;
    std::condition_variable condition;
    QVector<LoginInfo> loginQueue;
    QVector<OpenInfo> openQueue;
    QVector<SyncInfo> syncQueue;
    bool running = false;
    QVector<ColumnDef> loginColumns;
    QVector<ColumnDef> openColumns;
    QVector<ColumnDef> syncColumns;
    QString connectionName;
    int lockWaitMs = 5000;
};

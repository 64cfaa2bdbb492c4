/*
 * Writes usage records to an SQLite file on a worker thread, so that callers just append to queues
 * in memory. After start, run opens the file, checks the three tables and then loops: it takes the
 * queues, writes each kind in a transaction of its own and sleeps until it is notified. One mutex
 * guards the queues, the stop flag and the running flag, and the condition wakes the loop.
 * Emitting finished ends the work: the loop deals with what is still queued, leaves, and the file
 * is closed.
 */
#include "core/database.h"

#include "core/logger.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QVariant>

#include <chrono>

namespace {
const char kLoginTable[] = "userLoginTolvane";
const char kOpenTable[] = "userOpenDevice";
const char kSyncTable[] = "userSyncInfo";

QByteArray latin(const QString &s)
{
    // Gives the log's %s plain bytes in the local 8-bit encoding. The callers use constData() of
    // this temporary inside the logging statement itself, since the pointer dies with the array at
    // the end of that statement.
    return s.toLocal8Bit();
}
} // namespace

DataBase *DataBase::instance()
{
    // Built on first use and destroyed at program exit, where the destructor waits for the worker.
    static DataBase db;
    return &db;
}

DataBase::DataBase()
{
    using C = ColumnDef;
    // These lists serve both to create a table and to add columns that an existing file lacks. A
    // new column also needs its place in the insert statement and in the bindings further down.
    loginColumns = {{"id", C::Integer | C::PrimaryKey},
                    {"date", C::Integer},
                    {"status", C::Integer},
                    {"country", C::Text}};
    openColumns = {{"id", C::Integer | C::PrimaryKey},
                   {"date", C::Integer},
                   {"productName", C::Text},
                   {"productPort", C::Integer},
                   {"status", C::Integer}};
    syncColumns = {{"id", C::Integer | C::PrimaryKey}, {"tableName", C::Text}, {"date", C::Integer}};
    // One connection per instance, so two databases (in tests) never share one.
    connectionName = QStringLiteral("tolvane_usage_") + QUuid::createUuid().toString(QUuid::Id128);
}

DataBase::~DataBase()
{
    // The direct connections made in start set the stop flag and quit the thread before emit
    // returns, so the wait below can end once the loop has dealt with its queues. Without a start
    // there is no thread to wait for.
    emit finished();
    if (thread) {
        if (thread->isRunning())
            thread->wait();
        delete thread;
        thread = nullptr;
    }
}

QString DataBase::columnDefinition(const ColumnDef &column)
{
    QString def = column.name;
    // One type and one constraint at most are written: Integer goes before Text, and NotNull
    // before PrimaryKey. The id column, Integer | PrimaryKey, becomes "id INTEGER PRIMARY KEY
    // AUTOINCREMENT", for which SQLite assigns the number itself.
    if (column.attributes & ColumnDef::Integer)
        def += QStringLiteral(" INTEGER");
    else if (column.attributes & ColumnDef::Text)
        def += QStringLiteral(" TEXT");
    if (column.attributes & ColumnDef::NotNull)
        def += QStringLiteral(" NOT NULL");
    else if (column.attributes & ColumnDef::PrimaryKey)
        def += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    return def;
}

bool DataBase::start(const QString &folderPath, const QString &baseName)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // An existing thread is left as it is, even when run has already ended, and the folder and
        // name of the first call stay in force.
        if (running || thread)
            return running;
        folder = folderPath;
        name = baseName;
    }
    thread = new QThread;
    thread->setObjectName(QStringLiteral("DataBase"));
    // A slot runs in the thread its object lives in, so this is what puts the blocking loop of run
    // on the worker.
    moveToThread(thread);
    connect(thread, &QThread::started, this, &DataBase::run);
    // Both connections must be direct. While run loops, the worker handles no events, so a queued
    // requestStop would wait for the end of a loop that itself waits for the request.
    connect(this, &DataBase::finished, this, &DataBase::requestStop, Qt::DirectConnection);
    connect(this, &DataBase::finished, thread, &QThread::quit, Qt::DirectConnection);
    thread->start(QThread::InheritPriority);
    // The worker sets the flag only after the tables are checked, so false here can simply mean
    // that it is not ready yet.
    return isRunning();
}

void DataBase::requestStop()
{
    // Setting the flag under the mutex means the loop either sees it before it waits or is woken
    // by the notify; a stop cannot slip in between.
    std::lock_guard<std::mutex> lock(mutex);
    stopRequested = true;
    condition.notify_all();
}

bool DataBase::isRunning() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return running;
}

bool DataBase::waitStopped(int ms)
{
    if (!thread)
        return true;
    // The return of run does not end the thread, which goes on to its event loop until finished
    // makes it quit, so emit that before waiting. A negative ms waits without limit; otherwise
    // false means the time ran out.
    return ms < 0 ? thread->wait() : thread->wait(ulong(ms));
}

// The result says that the record is queued, not that it is written. Records added before start
// stay in the queue and go out with the first pass of the loop; the two methods below work the
// same way.
bool DataBase::addLoginInfo(const LoginInfo &record)
{
    std::lock_guard<std::mutex> lock(mutex);
    loginQueue.append(record);
    condition.notify_one();
    return true;
}

bool DataBase::addOpenInfo(const OpenInfo &record)
{
    std::lock_guard<std::mutex> lock(mutex);
    openQueue.append(record);
    condition.notify_one();
    return true;
}

bool DataBase::addSyncInfo(const SyncInfo &record)
{
    std::lock_guard<std::mutex> lock(mutex);
    syncQueue.append(record);
    condition.notify_one();
    return true;
}

void DataBase::run()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        running = false;
    }
    {
        // Qt allows a connection to be used only in the thread that created it, so it is added
        // here and not in the constructor.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(folder + QLatin1Char('/') + name + QStringLiteral(".db"));
        // The option takes effect when the connection opens, so it must be set before open().
        // SQLite then waits that long for a lock before it reports the database as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(lockWaitMs));
        bool ready = db.open();
        if (!ready) {
            YV_LOG(1, "Open %s/%s database failed!", latin(folder).constData(), latin(name).constData());
        } else {
            // The first table that fails ends the check, and the loop is then not entered at all.
            ready = _subCheckTable(kLoginTable, loginColumns) && _subCheckTable(kOpenTable, openColumns) &&
                    _subCheckTable(kSyncTable, syncColumns);
        }

        if (ready) {
            std::unique_lock<std::mutex> lock(mutex);
            running = true;
            // Batches that could not be committed (the database was locked
            // by another program): written again before what came after
            // them, for a bounded number of passes.
            QVector<LoginInfo> keptLogins;
            QVector<OpenInfo> keptOpens;
            QVector<SyncInfo> keptSyncs;
            int failedPasses = 0;
            for (;;) {
                // Take what is queued and write it without holding the lock,
                // so a producer never waits behind a commit.
                QVector<LoginInfo> logins = keptLogins + loginQueue;
                QVector<OpenInfo> opens = keptOpens + openQueue;
                QVector<SyncInfo> syncs = keptSyncs + syncQueue;
                loginQueue.clear();
                openQueue.clear();
                syncQueue.clear();
                keptLogins.clear();
                keptOpens.clear();
                keptSyncs.clear();
                // The stop counts only once nothing is left to write, so records queued before it
                // still get their pass.
                if (logins.isEmpty() && opens.isEmpty() && syncs.isEmpty()) {
                    if (stopRequested)
                        break;
                    // A wake-up without cause does no harm, as the loop looks at the queues again.
                    condition.wait(lock);
                    continue;
                }
                // Read before the lock is released: a stop that arrives during the write leaves
                // this false, so a batch kept by that write gets one more pass.
                const bool stopping = stopRequested;
                lock.unlock();
                // Each kind is a transaction of its own, so a locked table holds back its own
                // batch while the others can be written.
                if (!logins.isEmpty() && _subInsertLoginInfo(logins) == BatchResult::Kept)
                    keptLogins = logins;
                if (!opens.isEmpty() && _subInsertOpenInfo(opens) == BatchResult::Kept)
                    keptOpens = opens;
                if (!syncs.isEmpty() && _subInsertSyncInfo(syncs) == BatchResult::Kept)
                    keptSyncs = syncs;
                lock.lock();
                // Dropped batches are not counted here; they have been logged and are gone. A pass
                // that keeps nothing resets the counter, so it counts failed passes in a row.
                const int kept = keptLogins.size() + keptOpens.size() + keptSyncs.size();
                if (kept == 0) {
                    failedPasses = 0;
                    continue;
                }
                // At the stop one more pass is all there is time for.
                if (++failedPasses >= kWritePasses || stopping || kept > kMaxKeptRecords) {
                    YV_LOG(2, "%d records could not be written after %d passes; dropped", kept, failedPasses);
                    keptLogins.clear();
                    keptOpens.clear();
                    keptSyncs.clear();
                    failedPasses = 0;
                    continue;
                }
                // New records or a stop cut the pause short. The kept records are not part of the
                // condition, or it would be true at once and the loop would retry without any
                // pause.
                condition.wait_for(lock, std::chrono::milliseconds(kRetryPauseMs), [this] {
                    return stopRequested || !loginQueue.isEmpty() || !openQueue.isEmpty() || !syncQueue.isEmpty();
                });
            }
            running = false;
        }
        db.close();
    }
    // Qt expects no QSqlDatabase object to use a connection that is being removed, so the block
    // above ends the life of db first.
    QSqlDatabase::removeDatabase(connectionName);
    {
        std::lock_guard<std::mutex> lock(mutex);
        running = false;
    }
    YV_LOG(3, "exit database thread!");
}

bool DataBase::_subCheckTable(const QString &table, const QVector<ColumnDef> &columns)
{
    // A table that is there is only extended: a missing column is added, while extra ones and the
    // rows stay. A login table with id, date and status, for instance, gains country.
    if (!_subtableExists(table))
        return _subCreateTable(table);
    QStringList names;
    if (!_subTableRowName(table, names))
        return false;
    for (const ColumnDef &column : columns) {
        if (names.contains(column.name))
            continue;
        if (!_subTableAddRowName(table, column.name, column.attributes))
            return false;
    }
    return true;
}

bool DataBase::_subtableExists(const QString &table)
{
    // The false keeps Qt from opening the connection by itself; run has already opened it. The
    // helpers here therefore work only on the worker, between that open and the close.
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    // Table names are the program's own constants; the value is still bound.
    query.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name = ?"));
    query.addBindValue(table);
    if (!query.exec()) {
        YV_LOG(1, "Failed to check if the table exists:%s!", latin(query.lastError().text()).constData());
        return false;
    }
    return query.next();
}

bool DataBase::_subCreateTable(const QString &table)
{
    // Finds the column list by the table's name; an unknown name creates nothing and makes the
    // check fail.
    const QVector<ColumnDef> *columns = nullptr;
    if (table == QLatin1String(kLoginTable))
        columns = &loginColumns;
    else if (table == QLatin1String(kOpenTable))
        columns = &openColumns;
    else if (table == QLatin1String(kSyncTable))
        columns = &syncColumns;
    if (!columns)
        return false;
    QStringList defs;
    for (const ColumnDef &column : *columns)
        defs << columnDefinition(column);
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    if (!query.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", "))))) {
        YV_LOG(1, "Failed to create %s table:%s!", latin(table).constData(),
               latin(query.lastError().text()).constData());
        return false;
    }
    return true;
}

bool DataBase::_subTableRowName(const QString &table, QStringList &out)
{
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    // SQLite takes no bound value for a table name here, so it is put into the text. The result
    // has one row per column, with the column's name in the field "name".
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        YV_LOG(1, "Failed to read the columns of table %s:%s!", latin(table).constData(),
               latin(query.lastError().text()).constData());
        return false;
    }
    while (query.next())
        out << query.value(QStringLiteral("name")).toString();
    return true;
}

bool DataBase::_subTableAddRowName(const QString &table, const QString &column, quint32 attributes)
{
    // Uses the same definition as a new table, so an added column gets the same type. SQLite does
    // not add a PRIMARY KEY column this way, so a table without id fails the check.
    const QString sql =
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, columnDefinition({column, attributes}));
    YV_LOG(3, "%s", latin(sql).constData());
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    if (!query.exec(sql)) {
        YV_LOG(1, "Failed to add field[%s:%s]:%s!", latin(table).constData(), latin(column).constData(),
               latin(query.lastError().text()).constData());
        return false;
    }
    return true;
}

namespace {
// SQLite's codes for a database that another connection holds: worth
// another try later.
bool lockedByOthers(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6"); // SQLITE_BUSY, SQLITE_LOCKED
}

// Writes one batch in one transaction: all of it or none of it. A batch that
// cannot be committed, or whose insert finds the database locked, is rolled
// back and kept for the next pass; one that the database refuses is dropped.
template <typename Record, typename Bind>
DataBase::BatchResult insertBatch(const QString &connection, const char *table, const QString &statement,
                                  const QVector<Record> &batch, Bind bind, const char *function)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.transaction()) {
        Logger::log(Logger::instance(), 3, __LINE__, function, "Failed to start transaction[%s]!", table);
        return DataBase::BatchResult::Dropped;
    }
    // Only the table name goes into the text; the record's values are bound to the question marks.
    const QString sql = statement.arg(QLatin1String(table));
    for (const Record &record : batch) {
        QSqlQuery query(db);
        query.prepare(sql);
        bind(query, record);
        if (!query.exec()) {
            const QSqlError error = query.lastError();
            Logger::log(Logger::instance(), 1, __LINE__, function, "%s Inserting data failed: %s", table,
                        latin(error.text()).constData());
            // If the second of three records fails, the first is undone too, so a kept batch can
            // be written again in full without duplicates.
            db.rollback();
            return lockedByOthers(error) ? DataBase::BatchResult::Kept : DataBase::BatchResult::Dropped;
        }
    }
    if (!db.commit()) {
        Logger::log(Logger::instance(), 2, __LINE__, function,
                    "%s: commit failed (%s); %d records kept for the next pass", table,
                    latin(db.lastError().text()).constData(), int(batch.size()));
        // Ends the transaction that the failed commit left open; otherwise the next pass could not
        // begin a new one.
        db.rollback();
        return DataBase::BatchResult::Kept;
    }
    return DataBase::BatchResult::Written;
}
} // namespace

DataBase::BatchResult DataBase::_subInsertLoginInfo(const QVector<LoginInfo> &batch)
{
    // The id is left out so that SQLite assigns it. Bindings go by position, so their order must
    // match the column list in the statement, here and in the two methods below.
    return insertBatch(
        connectionName, kLoginTable,
        QStringLiteral("INSERT INTO %1 (date, status, country) VALUES (?, ?, ?)"), batch,
        [](QSqlQuery &q, const LoginInfo &r) {
            // 64-bit binding: moments after 2038 stay positive.
            q.addBindValue(qint64(r.date));
            q.addBindValue(qint64(r.status));
            q.addBindValue(r.country);
        },
        __FUNCTION__);
}

DataBase::BatchResult DataBase::_subInsertOpenInfo(const QVector<OpenInfo> &batch)
{
    return insertBatch(
        connectionName, kOpenTable,
        QStringLiteral("INSERT INTO %1 (date, productName, productPort, status) VALUES (?, ?, ?, ?)"), batch,
        [](QSqlQuery &q, const OpenInfo &r) {
            q.addBindValue(qint64(r.date));
            q.addBindValue(r.productName);
            // The port and the status are widened to 64 bits like the date, which SQLite stores in
            // the same INTEGER columns.
            q.addBindValue(qint64(r.productPort));
            q.addBindValue(qint64(r.status));
        },
        __FUNCTION__);
}

DataBase::BatchResult DataBase::_subInsertSyncInfo(const QVector<SyncInfo> &batch)
{
    return insertBatch(
        connectionName, kSyncTable, QStringLiteral("INSERT INTO %1 (tableName, date) VALUES (?, ?)"), batch,
        [](QSqlQuery &q, const SyncInfo &r) {
            // The table name is data in this row, so it is bound like any other value, unlike the
            // one that %1 stands for.
            q.addBindValue(r.tableName);
            q.addBindValue(qint64(r.date));
        },
        __FUNCTION__);
}

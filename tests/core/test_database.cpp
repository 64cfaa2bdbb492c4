// The usage database, checked with the sqlite3 shell: schema, column repair,
// batches written whole or not at all, nothing queued is lost at stop.
#include "core/database.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Runs the sqlite3 shell as a separate program on the file, so checks see what was committed to
// disk and not what DataBase holds in memory. Rows come back one per line with | between columns,
// and trimming drops the last newline. A non-zero exit turns into a marker text, so a failed query
// can never pass for an empty result.
QString sqlite(const QString &file, const QString &sql)
{
    QByteArray out;
    const int rc = testsupport::runProgram("sqlite3", {file, sql}, &out, 20000);
    if (rc != 0)
        return QStringLiteral("<sqlite3 failed %1>").arg(rc);
    return QString::fromUtf8(out).trimmed();
}

// Asks the worker to finish and waits until it has stopped, so a query made afterwards finds every
// write done. QVERIFY here returns from this helper only: a timeout marks the test failed, but the
// calling test goes on.
void runAndStop(DataBase &db)
{
    emit db.finished();
    QVERIFY(db.waitStopped(60000));
}
} // namespace

class TestDataBase : public QObject
{
    Q_OBJECT
private slots:
    void firstRunCreatesSchemaAndWritesQueuedRecords();
    void missingColumnIsAddedAndExtraColumnKept();
    void failingInsertDropsOnlyThatBatch();
    void lockedCommitKeepsTheBatch();
    void unwritableFolderLogsAndRunsOn();
    void columnDefinitions();
};

void TestDataBase::firstRunCreatesSchemaAndWritesQueuedRecords()
{
    QTemporaryDir dir;
    testsupport::LogCapture log;
    const QString file = dir.path() + "/Tolvane.db";
    {
        DataBase db;
        // Queued before the worker runs: written in the first batch, in order.
        db.addLoginInfo({1700000000u, 1, "Germany"});
        db.addOpenInfo({1700000001u, "Ardent S1", 2, 1});
        db.start(dir.path(), "Tolvane");
        db.addOpenInfo({1700000002u, "Ardent S1", 100, 0});
        // A moment after 2038 must not turn negative.
        db.addLoginInfo({4000000000u, 0, "Germany"});
        // The last two records may still be queued at this point, so finding them in the file
        // shows that stopping flushes the queue.
        runAndStop(db);
    }
    // All three tables are expected although no sync record was queued, and the login table's name
    // ends in the name passed to start(). The filter hides sqlite_sequence, which SQLite adds
    // itself for AUTOINCREMENT.
    QCOMPARE(
        sqlite(file,
               "SELECT sql FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"),
        QString(
            "CREATE TABLE userLoginTolvane (id INTEGER PRIMARY KEY AUTOINCREMENT, date INTEGER, status "
            "INTEGER, country TEXT)\n"
            "CREATE TABLE userOpenDevice (id INTEGER PRIMARY KEY AUTOINCREMENT, date INTEGER, productName "
            "TEXT, productPort INTEGER, status INTEGER)\n"
            "CREATE TABLE userSyncInfo (id INTEGER PRIMARY KEY AUTOINCREMENT, tableName TEXT, date "
            "INTEGER)"));
    // As a signed 32-bit number 4000000000 would read back as -294967296.
    QCOMPARE(sqlite(file, "SELECT id, date, status, country FROM userLoginTolvane ORDER BY id"),
             QString("1|1700000000|1|Germany\n2|4000000000|0|Germany"));
    QCOMPARE(sqlite(file, "SELECT date, productName, productPort, status FROM userOpenDevice ORDER BY id"),
             QString("1700000001|Ardent S1|2|1\n1700000002|Ardent S1|100|0"));
    QVERIFY(log.contains("exit database thread!"));
    // The exit line comes after every record was written.
    QVERIFY(log.lines().last().contains("exit database thread!"));
}

void TestDataBase::missingColumnIsAddedAndExtraColumnKept()
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/Tolvane.db";
    // This table lacks productPort and has a column of its own, mine. The shell prints nothing for
    // a successful CREATE, hence the empty string.
    QCOMPARE(sqlite(file, "CREATE TABLE userOpenDevice (id INTEGER PRIMARY KEY AUTOINCREMENT, date INTEGER, "
                          "productName TEXT, status INTEGER, mine TEXT DEFAULT 'kept');"),
             QString());
    testsupport::LogCapture log;
    {
        DataBase db;
        db.start(dir.path(), "Tolvane");
        db.addOpenInfo({1700000100u, "Quill W2", 3, 1});
        db.addSyncInfo({"userOpenDevice", 1700000200u});
        runAndStop(db);
    }
    QVERIFY(log.contains("ALTER TABLE userOpenDevice ADD COLUMN productPort INTEGER"));
    // The default 'kept' in mine shows that the insert names its columns and that the table was
    // altered in place, not rebuilt.
    QCOMPARE(sqlite(file, "SELECT productName, productPort, status, mine FROM userOpenDevice"),
             QString("Quill W2|3|1|kept"));
    QCOMPARE(sqlite(file, "SELECT tableName, date FROM userSyncInfo"), QString("userOpenDevice|1700000200"));
}

void TestDataBase::failingInsertDropsOnlyThatBatch()
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/Tolvane.db";
    // The table exists up front; a trigger refuses one product name.
    QCOMPARE(sqlite(file,
                    "CREATE TABLE userOpenDevice (id INTEGER PRIMARY KEY AUTOINCREMENT, date INTEGER, "
                    "productName TEXT, productPort INTEGER, status INTEGER);"
                    "CREATE TRIGGER refuse BEFORE INSERT ON userOpenDevice WHEN NEW.productName = 'bad' "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
             QString());
    testsupport::LogCapture log;
    {
        DataBase db;
        // Three records in one batch, the middle one refused.
        db.addOpenInfo({1, "first", 2, 1});
        db.addOpenInfo({2, "bad", 2, 1});
        db.addOpenInfo({3, "third", 2, 1});
        db.start(dir.path(), "Tolvane");
        // Waits for the failure before queuing "later"; queued sooner, it could join the refused
        // batch and be lost with it.
        QTRY_VERIFY(log.contains("userOpenDevice Inserting data failed"));
        db.addOpenInfo({4, "later", 2, 1});
        runAndStop(db);
    }
    // "first" was accepted before "bad" was refused, yet it is gone too: the whole batch is rolled
    // back.
    QCOMPARE(sqlite(file, "SELECT date, productName FROM userOpenDevice ORDER BY id"), QString("4|later"));
}

void TestDataBase::lockedCommitKeepsTheBatch()
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/Tolvane.db";
    testsupport::LogCapture log;
    {
        DataBase db;
        // A short lock wait lets the blocked commit give up while QTRY_VERIFY below is still
        // polling.
        db.setLockWait(100);
        db.start(dir.path(), "Tolvane");
        db.addLoginInfo({1, 1, "first"});
        // The reader needs an existing table with the first row committed. Until then the helper
        // returns its failure marker or 0, and the macro tries again.
        QTRY_COMPARE(sqlite(file, "SELECT count(*) FROM userLoginTolvane"), QString("1"));
        {
            // Another program reads the database and keeps its read lock:
            // the worker's insert goes in, its commit cannot.
            QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "reader");
            reader.setDatabaseName(file);
            QVERIFY(reader.open());
            QVERIFY(reader.transaction());
            QSqlQuery query(reader);
            // Opening the transaction takes no lock in SQLite; stepping the SELECT takes the
            // shared lock, which then lasts until the rollback.
            QVERIFY(query.exec("SELECT count(*) FROM userLoginTolvane") && query.next());
            db.addLoginInfo({2, 1, "second"});
            QTRY_VERIFY(log.contains("userLoginTolvane: commit failed"));
            QVERIFY(log.contains("database is locked"));
            query.finish();
            QVERIFY(reader.rollback());
            reader.close();
        }
        // Must come after the inner scope, because Qt warns if a query or database object still
        // uses the connection being removed.
        QSqlDatabase::removeDatabase("reader");
        // The kept record goes in with the next pass, before the newer one.
        db.addLoginInfo({3, 0, "third"});
        runAndStop(db);
    }
    QCOMPARE(sqlite(file, "SELECT date, country FROM userLoginTolvane ORDER BY id"),
             QString("1|first\n2|second\n3|third"));
}

void TestDataBase::unwritableFolderLogsAndRunsOn()
{
    QTemporaryDir dir;
    testsupport::LogCapture log;
    // A plain file stands where a folder is needed, so the path below it cannot be created
    // whatever the user's rights.
    QFile plain(dir.path() + "/file");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    DataBase db;
    db.addLoginInfo({1, 1, "x"});
    db.start(dir.path() + "/file/sub", "Tolvane");
    QTRY_VERIFY(log.contains("database failed!") || log.contains("table:"));
    db.addLoginInfo({2, 0, "x"}); // queuing still works and returns at once
    runAndStop(db);
    QVERIFY(!db.isRunning());
}

void TestDataBase::columnDefinitions()
{
    // A definition is the name, the type, then the constraints; the primary key flag also brings
    // AUTOINCREMENT.
    QCOMPARE(DataBase::columnDefinition({"a", ColumnDef::Integer | ColumnDef::NotNull}),
             QString("a INTEGER NOT NULL"));
    QCOMPARE(DataBase::columnDefinition({"b", ColumnDef::Text}), QString("b TEXT"));
    QCOMPARE(DataBase::columnDefinition({"id", ColumnDef::Integer | ColumnDef::PrimaryKey}),
             QString("id INTEGER PRIMARY KEY AUTOINCREMENT"));
}

QTEST_GUILESS_MAIN(TestDataBase)
#include "test_database.moc"

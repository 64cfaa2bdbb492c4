// The presence look at a segment another Qt program made, against Qt's own
// QSharedMemory as that program. The temporary folder (where Qt keeps the
// key files that name segments and their locks) is the test's own, so no
// other program's segments or locks can change a verdict.
#include "platform/sharedmemory.h"

#include <QSharedMemory>
#include <QSystemSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

#include <sys/ipc.h>
#include <sys/shm.h>

class TestSharedMemory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void heldWhileTheCreatorHoldsIt();
    void aTakenLockDoesNotHoldTheLook();
    void aSegmentNobodyHoldsIsNotHeld();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    QByteArray m_oldTmp;
    const QString m_key = QStringLiteral("tolvane.presence-test.shm");
};

void TestSharedMemory::initTestCase()
{
    m_tmp.reset(new QTemporaryDir);
    QVERIFY(m_tmp->isValid());
    m_oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_tmp->path()));
    QCOMPARE(QDir::tempPath(), QDir(m_tmp->path()).canonicalPath());
}

void TestSharedMemory::cleanupTestCase()
{
    if (m_oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_oldTmp);
}

void TestSharedMemory::heldWhileTheCreatorHoldsIt()
{
    QVERIFY(!platform::isSharedMemoryHeld(m_key));
    QVERIFY(!platform::isSharedMemoryHeld(QString()));
    {
        QSharedMemory creator(m_key);
        QVERIFY2(creator.create(64), qPrintable(creator.errorString()));
        QVERIFY(platform::isSharedMemoryHeld(m_key));
        QVERIFY(!platform::isSharedMemoryHeld(m_key + "x"));
        // The look leaves the segment as it was: the creator's detach is
        // the last and removes it.
        QVERIFY(platform::isSharedMemoryHeld(m_key));
        QVERIFY(creator.detach());
    }
    QVERIFY(!platform::isSharedMemoryHeld(m_key));
    QSharedMemory again(m_key);
    QVERIFY(!again.attach());
}

void TestSharedMemory::aTakenLockDoesNotHoldTheLook()
{
    // Qt's lock of the key, taken and never given back (what a program
    // killed inside attach leaves): QSharedMemory::attach would wait on it
    // for ever.
    QSharedMemory creator(m_key);
    QVERIFY2(creator.create(64), qPrintable(creator.errorString()));
    QSystemSemaphore lock(m_key, 1, QSystemSemaphore::Open);
    QVERIFY2(lock.acquire(), qPrintable(lock.errorString()));
    std::atomic<int> seen{-1};
    std::unique_ptr<QThread> look(QThread::create([&] { seen = platform::isSharedMemoryHeld(m_key) ? 1 : 0; }));
    look->start();
    const bool ended = look->wait(60000);
    lock.release(); // lets a look that waited on it end
    // A running thread cannot be left behind: one that does not end now
    // ends the test program.
    if (!look->wait(60000))
        qFatal("the look at the shared memory still ran a minute after the segment's lock was released");
    QVERIFY2(ended, "the look waited on the segment's lock");
    QCOMPARE(seen.load(), 1);
    QVERIFY(creator.detach());
}

void TestSharedMemory::aSegmentNobodyHoldsIsNotHeld()
{
    // A segment left behind by a program that ended without removing it:
    // it exists under the key, but nobody is attached.
    QSharedMemory creator(m_key);
    QVERIFY2(creator.create(64), qPrintable(creator.errorString()));
    const QString keyFile = creator.nativeKey();
    const key_t ipcKey = ftok(QFile::encodeName(keyFile).constData(), 'Q');
    QVERIFY(ipcKey != -1);
    const int id = shmget(ipcKey, 0, 0600);
    QVERIFY(id != -1);
    // Keep the segment from being removed when the creator lets go.
    void *kept = shmat(id, nullptr, 0);
    QVERIFY(kept != reinterpret_cast<void *>(-1));
    QVERIFY(creator.detach());
    QVERIFY(platform::isSharedMemoryHeld(m_key)); // still attached here
    QVERIFY(shmdt(kept) == 0);
    // Qt only removes a segment in a detach; this one lost its last holder
    // outside Qt, so it and its key file stay.
    QVERIFY(QFile::exists(keyFile));
    QVERIFY(!platform::isSharedMemoryHeld(m_key));
    QVERIFY(shmctl(id, IPC_RMID, nullptr) == 0);
    QFile::remove(keyFile);
}

QTEST_GUILESS_MAIN(TestSharedMemory)
#include "test_sharedmemory.moc"

// The running instance's socket: only a client that sends exactly
// "ACTIVATE" brings the window forward; the probe of a second start finds
// the first; a stale socket file does not stop a new server.
#include "core/app/singleinstance.h"
#include "testsupport.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void onlyTheActivationMessageActivates_data();
    void onlyTheActivationMessageActivates();
    void probeFindsTheRunningInstance();
    void socketIsPrivateAndStaleOneIsReplaced();
};

void TestSingleInstance::onlyTheActivationMessageActivates_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("activates");
    QTest::newRow("exact") << QByteArray("ACTIVATE") << true;
    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("other text") << QByteArray("HELLO") << false;
    QTest::newRow("prefix only") << QByteArray("ACTIV") << false;
    QTest::newRow("longer") << QByteArray("ACTIVATEX") << false;
    QTest::newRow("with line end") << QByteArray("ACTIVATE\n") << false;
    QTest::newRow("large") << QByteArray(100000, 'A') << false;
}

void TestSingleInstance::onlyTheActivationMessageActivates()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, activates);
    testsupport::TempAppFolder folder;
    SingleInstanceServer server;
    const QString path = singleInstanceSocketPath();
    QVERIFY(server.listen(path));
    QSignalSpy spy(&server, &SingleInstanceServer::activationRequested);
    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected(60000));
    client.write(message);
    client.flush();
    client.waitForBytesWritten(60000);
    client.disconnectFromServer();
    if (activates) {
        QTRY_COMPARE(spy.count(), 1);
    } else {
        // Long enough for the server to read, see the end and decide.
        QTest::qWait(300);
        QCOMPARE(spy.count(), 0);
    }
}

void TestSingleInstance::probeFindsTheRunningInstance()
{
    testsupport::TempAppFolder folder;
    const QString path = singleInstanceSocketPath();
    QVERIFY(!singleInstanceNotifyRunning(path, 200)); // nobody listens
    SingleInstanceServer server;
    QVERIFY(server.listen(path));
    QSignalSpy spy(&server, &SingleInstanceServer::activationRequested);
    // The probe blocks this thread; the server answers from the event loop.
    QVERIFY(singleInstanceNotifyRunning(path, 500));
    QTRY_COMPARE(spy.count(), 1);
}

void TestSingleInstance::socketIsPrivateAndStaleOneIsReplaced()
{
    testsupport::TempAppFolder folder;
    const QString path = singleInstanceSocketPath();
    QCOMPARE(path, folder.runtime() + "/TolvaneSingletonKey");
    QFile stale(path);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstanceServer server;
    QVERIFY(server.listen(path));
    struct stat st;
    QCOMPARE(stat(path.toLocal8Bit().constData(), &st), 0);
    QVERIFY(S_ISSOCK(st.st_mode));
    QCOMPARE(int(st.st_mode & 077), 0); // no access for group or others
}

QTEST_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"

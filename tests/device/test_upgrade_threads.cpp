// The upgrade modes against the GUI thread, as the firmware window drives
// them: the test's thread posts an upgrade, reads the result texts while it
// runs, cancels, posts mode 1 or the same upgrade again, checks a wireless
// file, and stops engines in the middle of a transfer. Run under
// ThreadSanitizer (label tsan) and the address sanitizer; every posting
// ends with one result, and nothing is left running.
#include "device/protocol_parser.h"
#include "upgradetest.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace enginetest;
using namespace upgradetest;


class TestUpgradeThreads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void guiDrivesTheUpgrade_data();
    void guiDrivesTheUpgrade();
    void stopInTheMiddle_data();
    void stopInTheMiddle();

private:
    Fixture m_fx;
};

void TestUpgradeThreads::initTestCase()
{
    QVERIFY2(m_fx.start(), qPrintable(m_fx.error()));
}

void TestUpgradeThreads::guiDrivesTheUpgrade_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("persona");
    QTest::addColumn<uint32_t>("mode");
    QTest::addColumn<uint32_t>("family");
    QTest::addColumn<QByteArray>("image");
    QTest::newRow("mode 2, dev") << "dev" << "iap" << uint32_t(eRunMode_UpgradeIap) << 0u << iapImage(6000);
    QTest::newRow("mode 3, pty") << "pty" << "stx" << uint32_t(eRunMode_UpgradeText) << 0u
                                 << QByteArray(3000, '\x21');
    QTest::newRow("mode 4, pos") << "pos" << "dongle" << uint32_t(eRunMode_UpgradeWireless) << 2u
                                 << wirelessFile(3000);
}

void TestUpgradeThreads::guiDrivesTheUpgrade()
{
    QFETCH(QString, port);
    QFETCH(QString, persona);
    QFETCH(uint32_t, mode);
    QFETCH(uint32_t, family);
    QFETCH(QByteArray, image);
    const QString path = m_fx.file(image);
    QVERIFY(!path.isEmpty());
    EngineRig rig = m_fx.open(port, persona);
    QVERIFY(rig.engine);
    auto &e = *rig.engine;

    // Twice in a row, as a user who upgrades again: each posting one result.
    for (int round = 0; round < 2; ++round) {
        rig.rec->restart();
        postUpgrade(e, mode, path, 1, family, -1);
        // While it runs the window reads texts and may cancel: mode 2
        // aborts, modes 3 and 4 go on.
        QVERIFY(rig.rec->wait("upgrade", 1, 30000));
        for (int i = 0; i < 50; ++i)
            QVERIFY(!e.upgradeResultText(4097).isEmpty());
        e.cancelUpgrade();
        const int result = upgradeResult(*rig.rec, 30000);
        if (mode == eRunMode_UpgradeIap)
            QVERIFY2(result == 20007 || result == 20000, qPrintable(QString::number(result)));
        else
            QCOMPARE(result, 20000);
        rig.rec->settle(20);
        int results = 0;
        for (int c : upgradeCodes(*rig.rec))
            results += c >= 20000;
        QCOMPARE(results, 1);
        postMode(e, eRunMode_Terminal); // as the window does at the end
    }
    // A wireless file check from the GUI thread while the engine idles.
    if (mode == eRunMode_UpgradeWireless)
        QCOMPARE(e.checkWirelessFirmware(path, 2, -1), 1);
}

void TestUpgradeThreads::stopInTheMiddle_data()
{
    guiDrivesTheUpgrade_data();
}

void TestUpgradeThreads::stopInTheMiddle()
{
    // The page closes or the device list stops the engine while data goes
    // out: the engine ends within its bounded stop, never with success.
    QFETCH(QString, port);
    QFETCH(QString, persona);
    QFETCH(uint32_t, mode);
    QFETCH(uint32_t, family);
    QFETCH(QByteArray, image);
    if (mode == eRunMode_UpgradeIap)
        image = iapImage(60000);
    else if (mode == eRunMode_UpgradeText)
        image = QByteArray(60000, '\x21');
    else
        image = wirelessFile(60000);
    const QString path = m_fx.file(image);
    QVERIFY(!path.isEmpty());
    EngineRig rig = m_fx.open(port, persona);
    QVERIFY(rig.engine);
    postUpgrade(*rig.engine, mode, path, 1, family, -1);
    QVERIFY(rig.rec->wait("upgrade", 2, 30000));
    postMode(*rig.engine, mode == eRunMode_UpgradeIap ? eRunMode_Terminal : mode); // mode 2 goes on
    QElapsedTimer t;
    t.start();
    rig.engine->stopThread();
    QVERIFY(t.elapsed() < 3000);
    QVERIFY(!rig.engine->isOpen());
    rig.rec->settle(50);
    QVERIFY(!upgradeCodes(*rig.rec).contains(20000));
}

QTEST_GUILESS_MAIN(TestUpgradeThreads)
#include "test_upgrade_threads.moc"

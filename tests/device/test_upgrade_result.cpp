// The texts of upgrade failure codes, and their translations in the built
// translation files.
#include "device/upgrade_result.h"
#include "testsupport.h"

#include <QTranslator>
#include <QtTest>

// Pins the text that upgradeResultText gives for an upgrade result code, then checks that those
// texts can be shown in each shipped language. A table drives the codes whose text is the same at
// every tested step; code 4097, whose text changes with the step, has a test of its own. The
// translation test collects its texts from the same function and looks them up in the .qm files of
// the build directory, so these must be built before it runs.
class TestUpgradeResult : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void timeoutDependsOnTheStep();
    void everyTextIsTranslated();
};

void TestUpgradeResult::texts_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("text");
    // 4097 is left out because no single text fits it. Codes such as 30, 4095, 4101, 10000 and
    // 10007 sit just outside the known groups and pin the fallback to the unknown error;
    // 4294967295 does so for the largest 32-bit value.
    const struct
    {
        uint code;
        const char *text;
    } rows[] = {
        {0, "Upgrade failed:Unknown error!"},
        {1, "Upgrade failed:Unknown error!"},
        {2, "Upgrade failed:Unknown command!"},
        {3, "Upgrade failed:Invalid data frame!"},
        {4, "Upgrade failed:Invalid data frame!"},
        {5, "Upgrade failed:The target partition is invalid!"},
        {6, "Upgrade failed:File data download exception!"},
        {7, "Upgrade failed:Invalid data frame!"},
        {8, "Upgrade failed:File data download exception!"},
        {9, "Upgrade failed:Firmware data verification exception!"},
        {10, "Upgrade failed:illegal firmware!"},
        {11, "Upgrade failed:Firmware data exception!"},
        {12, "Upgrade failed:Firmware data exception!"},
        {13, "Upgrade failed:Firmware data exception!"},
        {14, "Upgrade failed:Firmware data exception!"},
        {15, "Upgrade failed:Abnormal firmware data size!"},
        {16, "Upgrade failed:Firmware data verification exception!"},
        {17, "Upgrade failed:Firmware size exceeds partition limit!"},
        {18, "Upgrade failed:Abnormal firmware version number!"},
        {19, "Upgrade failed:Abnormal firmware starting address!"},
        {20, "Upgrade failed:Manually cancel!"},
        {21, "The device failed to enter IAP mode!"},
        {22, "Upgrade failed:Timeout!"},
        {23, "Firmware file exception!"},
        {24, "Failed to send file name information!"},
        {25, "Failed to send firmware data!"},
        {26, "The waiting for the result timed out!"},
        {27, "Upgrade failed:Write failed!"},
        {28, "xmodem transmission error!"},
        {29, "Data retrieval timed out!"},
        {30, "Upgrade failed:Unknown error!"},
        {4095, "Upgrade failed:Unknown error!"},
        {4096, "Upgrade failed:Abnormal device model!"},
        {4098, "Upgrade failed:timeout!"},
        {4099, "Upgrade failed:Unknown command!"},
        {4100, "Upgrade failed:The device was disconnected!"},
        {4101, "Upgrade failed:Unknown error!"},
        {10000, "Upgrade failed:Unknown error!"},
        {10001, "Upgrade failed:Write failed!"},
        {10002, "Upgrade failed:Firmware save exception!"},
        {10003, "Upgrade failed:Memory request failed!"},
        {10004, "Upgrade failed:Failed to save factory configuration!"},
        {10005, "Upgrade failed:Failed to save user default configuration!"},
        {10006, "Upgrade failed:Failed to save user's current configuration!"},
        {10007, "Upgrade failed:Unknown error!"},
        {20000, "Upgrade failed:Updating firmware is the same as updating device firmware!"},
        {4294967295u, "Upgrade failed:Unknown error!"},
    };
    // The code in decimal is the row's tag, so a failure names it; keep each code in the table
    // once.
    for (const auto &r : rows)
        QTest::newRow(QByteArray::number(r.code).constData()) << r.code << QString::fromUtf8(r.text);
}

void TestUpgradeResult::texts()
{
    QFETCH(uint, code);
    QFETCH(QString, text);
    // Steps 6 and 7 lie on either side of the point where 4097 changes its text, so a row also
    // proves that its own code ignores that change.
    for (int step : {0, 6, 7, 11})
        QCOMPARE(upgradeResultText(code, step), text);
}

void TestUpgradeResult::timeoutDependsOnTheStep()
{
    const QString waiting = "Upgrade failed:Waiting for receipt timeout!";
    const QString afterData = "Upgrade failed:Firmware update successful, with abnormal errors!";
    QCOMPARE(upgradeResultText(4097, 0), waiting);
    QCOMPARE(upgradeResultText(4097, 6), waiting);
    QCOMPARE(upgradeResultText(4097, 7), afterData);
    QCOMPARE(upgradeResultText(4097, 11), afterData);
    // The overload that takes a context must agree with the one that takes a step: a fresh context
    // gives the waiting text, and step 7 the one for after the data.
    yvIapContext context;
    QCOMPARE(upgradeResultText(4097, context), waiting);
    context.step = 7;
    QCOMPARE(upgradeResultText(4097, context), afterData);
    QCOMPARE(upgradeResultText(18, context), QString("Upgrade failed:Abnormal firmware version number!"));
}

// The firmware window shows the engine's texts through the translations:
// each has an entry in all three languages.
void TestUpgradeResult::everyTextIsTranslated()
{
    QStringList texts{kUpgradeTextSucceeded, kUpgradeTextFileOpenFailed, kUpgradeTextUnknownPort,
                      kUpgradeTextCancelled};
    // From 30 up to 4095 the table expects the unknown error, which code 0 already adds here.
    for (uint code = 0; code < 30; ++code)
        texts << upgradeResultText(code, 0);
    for (uint code : {4096u, 4098u, 4099u, kUpgradeLinkLost, 10001u, 10002u, 10003u, 10004u, 10005u, 10006u, 20000u})
        texts << upgradeResultText(code, 0);
    // 4097 needs both steps to yield both of its texts.
    texts << upgradeResultText(4097, 0) << upgradeResultText(4097, 7);
    // The comparison is case-sensitive: "Timeout!" from 22 and "timeout!" from 4098 both stay, and
    // each needs its own entry.
    texts.removeDuplicates();
    for (const char *language : {"ch", "en", "ru"}) {
        // A new translator per language, asked directly: it returns an empty string for a missing
        // entry, where tr() would fall back to the source text and hide the gap.
        QTranslator translator;
        const QString file = testsupport::buildAppDir() + "/translations/" + language + ".ts.qm";
        QVERIFY2(translator.load(file), qPrintable(file));
        for (const QString &text : texts)
            QVERIFY2(!translator.translate("Common", text.toUtf8().constData()).isEmpty(),
                     qPrintable(QString("%1: %2").arg(language, text)));
    }
}

QTEST_GUILESS_MAIN(TestUpgradeResult)
#include "test_upgrade_result.moc"

// A data-editing rule from the page to the scanner, for both shipped
// layouts: built on the Heron page of the shipped catalogue, handed to its
// record, turned into a command by the command list generator and written
// by the protocol engine to the simulated STX/ETX scanner over a
// pseudo-terminal (its byte log is the oracle); drawn by the setting-code
// panel in custom mode through the real zint and read back by zbarimg; and,
// once written, kept in the record's stored text.
#include "../device/enginetest.h"
#include "barcodes.h"
#include "catalogue_tree.h"
#include "controls/setcode_image.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "customize/dataedit_rule.h"
#include "customize/yvproductscanwidget_customizeone.h"
#include "device/generator/command_list.h"
#include "device/protocol_kind.h"
#include "device/stx_reply.h"
#include "itembuilders.h"
#include "scannersim.h"
#include "testsupport.h"

#include <QComboBox>
#include <QtTest>

#include <memory>

using namespace enginetest;

class TestDataEditEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void ruleReachesTheScanner_data();
    void ruleReachesTheScanner();

private:
    std::unique_ptr<testsupport::TempAppFolder> m_app;
    testsupport::ScannerSim m_sim;
    bool m_readers = false;
    int m_count = 0;
};

void TestDataEditEndToEnd::initTestCase()
{
    m_app.reset(new testsupport::TempAppFolder);
    testsupport::copyApplicationFolder(testsupport::buildAppDir(), m_app->app());
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
    m_readers = testsupport::haveProgram("zbarimg");
}

void TestDataEditEndToEnd::ruleReachesTheScanner_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("rule");
    QTest::newRow("basic layout") << "HRN2" << "Heron H50"
                                  << "^3^399999216A0013C2032D0D41F9020130023132";
    QTest::newRow("New layout") << "HRN3" << "Heron H60"
                                << "^3^399999216A0013B302415AC2032D0D41A1F9020130023132";
}

void TestDataEditEndToEnd::ruleReachesTheScanner()
{
    QFETCH(QString, platform);
    QFETCH(QString, product);
    QFETCH(QString, rule);

    // The Heron description, as a device page holds it, with the device's
    // stored rules (no rule yet for any Format ID).
    testsupport::CatalogueTree heron("heron");
    _sDeviceConfigItemInfo *record = heron.item("3E12A");
    QVERIFY(record && record->kind == CUSTOMONE);
    const QByteArray stored = "^3^39999920|0|0|0";
    record->storeRawReply(stored.constData(), uint32_t(stored.size()));
    record->deviceValueUnknown = 0;

    yvProductScanWidget_CustomizeOne page(platform, product, record, &testsupport::sharedAsciiCharNames());
    QVERIFY(page.isBuilt());
    const bool fresh = page.isNewLayout();
    QCOMPARE(fresh, platform == "HRN3");
    auto row = [&](int group, int index) { return page.itemGroups().at(group).at(index); };
    const int format = fresh ? 4 : 6;
    row(format, 0)->comboBox()->setCurrentIndex(1); // Format ID 1
    row(format, 1)->comboBox()->setCurrentIndex(1); // Code 128
    row(format, 2)->setEditNumber(13);
    if (fresh) {
        // Insert "-\r" + "A" before "AZ"; only output data starting with 0 or 12.
        row(0, 0)->comboBox()->setCurrentIndex(3);
        row(0, 2)->setEditText("AZ");
        row(0, 4)->setEditText("-\\0DA");
        row(3, 0)->comboBox()->setCurrentIndex(9);
        row(3, 6)->setEditText("0");
        row(3, 7)->setEditText("12");
    } else {
        row(2, 0)->comboBox()->setCurrentIndex(2);
        row(2, 2)->setEditText("-\\0DA");
        row(5, 0)->comboBox()->setCurrentIndex(6);
        row(5, 4)->setEditText("0");
        row(5, 5)->setEditText("12");
    }
    page.slot_appendButtonClick();
    QCOMPARE(page.ruleTexts().at(1), rule);
    page.slot_createCustomCmd();
    QCOMPARE(record->changed, uint8_t(1));
    QCOMPARE(record->newValue.bytes, rule.toLatin1());

    // The setting-code panel of the page's section, in custom mode.
    if (m_readers) {
        yvControl_SetCodeImage panel(kProtocolStx, &heron.groups, 0, nullptr);
        panel.setZintProgram(testsupport::buildAppDir() + "/bin/zint");
        panel.resize(420, 460);
        panel.show();
        QSignalSpy shown(&panel, &yvControl_SetCodeImage::signal_pictureShown);
        panel.slot_updateValue(true, QStringLiteral("CUSTOM"));
        QVERIFY(shown.count() > 0 || shown.wait(20000));
        QCOMPARE(panel.images().size(), 1);
        QTemporaryDir dir;
        QByteArray read;
        QVERIFY2(testsupport::readBarcodeImage(panel.images().first().toImage(), false, dir.path(), "rule", &read),
                 read.constData());
        QCOMPARE(read, rule.toLatin1());
    } else {
        qWarning("zbarimg is not installed: the setting code is not read back");
    }

    // The write path: one STX/ETX command of the rule alone.
    QVector<GeneratedCommand> commands;
    QVERIFY(generateCommandList({KindedConfigItem{kProtocolStx, record}}, commands));
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands.first().bytes, stx(rule.toLatin1()));

    const QString id = QString("rules%1").arg(++m_count);
    std::unique_ptr<yvSVC_protocolParser> engine(new yvSVC_protocolParser(serialPort(m_sim.addSerial(id, "stx"))));
    QCOMPARE(engine->yvSVC_openDevice(), 1);
    Recorder rec(engine.get());
    post(*engine, eRunMode_WriteConfig, kProtocolStx, commands.first().bytes, 20000); // answered long before
    QVERIFY(rec.wait("result"));
    QVERIFY(engine->getStxReply());
    QCOMPARE(engine->getStxReply()->ok, 1u);
    QCOMPARE(m_sim.received(id), stx(rule.toLatin1()));

    // Confirmed: the record's stored rules now hold it, as Format ID 1.
    page.commitWrittenRule();
    QCOMPARE(record->changed, uint8_t(0));
    QCOMPARE(QByteArray(record->rawReply), "^3^39999920|" + rule.mid(11).toLatin1() + "|0|0");
    QCOMPARE(dataedit::parseStoredRules(dataedit::storedRulesText(*record)).at(1), rule);
}

QTEST_MAIN(TestDataEditEndToEnd)
#include "test_dataedit_e2e.moc"

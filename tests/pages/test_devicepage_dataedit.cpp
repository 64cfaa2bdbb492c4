// Data-editing rules on the real device page, opened through the main
// window's page area on the simulated STX/ETX scanner, which keeps its rules
// as a scanner does: a rule built on the page, written, read back after the
// port was switched off and on, and told in the same sentences; and rules
// the device holds (put there by another program while the port was off)
// explained after the re-read in both layouts.
#include "controls/yvcontrol_itemconfiguration.h"
#include "customize/dataedit_rule.h"
#include "customize/yvproductscanwidget_customizeone.h"
#include "devicepage_rig.h"
#include "dialoganswerer.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pagetest.h"

#include <QComboBox>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <memory>

using namespace testsupport;
using pagetest::Rig;

namespace {

const char kRulesCode[] = "3E12A";
const QString kTag = QStringLiteral("^3^3999992");
// The New layout's groups and the rows used here.
enum Group
{
    Insert,
    Delete,
    Replace,
    Output,
};
enum Row
{
    Mode = 0,
    Distance = 1,
    Count = 3,
};

const char *const kStxWritten = "The device configuration has been successfully written. Closing the "
                                "software or the device page will take "
                                "effect.";

yvProductScanWidget_CustomizeOne *rulesPage(yvProductScanWidget_DeviceMidConfigs *editor)
{
    for (QWidget *w : editor->controls())
        if (auto *page = qobject_cast<yvProductScanWidget_CustomizeOne *>(w))
            return page;
    return nullptr;
}

// The page of the data-editing sub-group, built anew.
yvProductScanWidget_CustomizeOne *openRules(yvProductScanWidget_DeviceMidConfigs *editor)
{
    editor->slot_itemClicked("Data Processing", "Data Editing");
    yvProductScanWidget_CustomizeOne *page = rulesPage(editor);
    return page && page->isBuilt() ? page : nullptr;
}

// What the explanation view shows (the view is left as it was).
QString explanationView(yvProductScanWidget_CustomizeOne *page)
{
    const bool raw = page->isRawView();
    if (raw)
        QTest::mouseClick(page->commandButton(), Qt::LeftButton);
    const QString text = page->commandView()->toPlainText();
    if (raw)
        QTest::mouseClick(page->commandButton(), Qt::LeftButton);
    return text;
}

// Types a number into a row as the user does and waits for the row to
// store it after its typing pause.
bool typeNumber(yvControl_ItemConfiguration *row, uint32_t number)
{
    pagetest::typeInto(row, QString::number(number));
    return pagetest::waitFor(
        [row, number] { return row->item()->changed && row->item()->newValue.number == number; }, 20000);
}

// The stored text the simulated scanner keeps for its rules.
QByteArray storedRules(ScannerSim &sim, const QString &id)
{
    return QByteArray::fromHex(
        pagetest::deviceStore(sim, id).value(kRulesCode).toObject().value("value").toString().toLatin1());
}

} // namespace

class TestDevicePageDataEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void groupBehindAnOutputAtAPlace();
    void deviceRulesAfterAReread_data();
    void deviceRulesAfterAReread();

private:
    // Opens the page of a Heron on a new simulated STX/ETX scanner; true
    // once it read the device and is idle.
    bool open(Rig &rig, const QString &id, const QString &product, const QString &platform);
    // Switches the port off, lets the device change meanwhile, switches it
    // on and waits for the re-read.
    bool powerCycle(Rig &rig, const std::function<void()> &meanwhile = {});

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    ScannerSim m_sim;
    int m_count = 0;
};

void TestDevicePageDataEdit::initTestCase()
{
    m_folder.reset(new TempAppFolder);
    const QString failed = pagetest::startPageArea(*m_folder, m_sim);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Only a device that does not answer meets the engine's and the page's
    // time-outs.
    m_slow.reset(new pagetest::SlowDevice(4));
}

void TestDevicePageDataEdit::cleanupTestCase()
{
    m_slow.reset();
}

bool TestDevicePageDataEdit::open(Rig &rig, const QString &id, const QString &product,
                                  const QString &platform)
{
    const QString path = m_sim.addSerial(id, "stx");
    if (path.isEmpty())
        return false;
    rig.open(pagetest::ptyRequest(path, product, platform, 2));
    if (!rig.waitIdle(60000))
        return false;
    rig.page()->heartBeatTimer()->stop();
    return true;
}

bool TestDevicePageDataEdit::powerCycle(Rig &rig, const std::function<void()> &meanwhile)
{
    rig.page()->powerButton()->click();
    if (!pagetest::waitFor([&rig] { return !rig.page()->engine()->isOpen(); }, 20000)) {
        qWarning("the port did not close");
        return false;
    }
    if (meanwhile)
        meanwhile();
    rig.page()->powerButton()->click();
    if (!rig.waitIdle(60000)) {
        qWarning("the page did not read the device again");
        return false;
    }
    rig.page()->heartBeatTimer()->stop();
    return true;
}

void TestDevicePageDataEdit::groupBehindAnOutputAtAPlace()
{
    // Heron H60 (New layout): output 4 bytes after position 3, then, in a
    // second Append, delete 1 character before position 2. The output
    // leaves the cursor at its place; the delete must count from the front,
    // as its sentence says, so it returns there first. The same sentences
    // after the device was written, switched off and on, and read again.
    Rig rig;
    const QString id = QString("rules%1").arg(++m_count);
    QVERIFY(open(rig, id, "Heron H60", "HRN3"));
    QCOMPARE(storedRules(m_sim, id), (kTag + "0|0|0|0").toLatin1());
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_CustomizeOne *page = openRules(editor);
    QVERIFY(page);
    QVERIFY(page->isNewLayout());
    auto row = [&page](int group, int index) { return page->itemGroups().at(group).at(index); };

    row(Output, Mode)->comboBox()->setCurrentIndex(1); // output bytes after a position
    QVERIFY(typeNumber(row(Output, Distance), 3));
    QVERIFY(typeNumber(row(Output, Count), 4));
    QTest::mouseClick(page->appendButton(), Qt::LeftButton);
    row(Delete, Mode)->comboBox()->setCurrentIndex(1); // delete characters before a position
    QVERIFY(typeNumber(row(Delete, Distance), 2));
    QVERIFY(typeNumber(row(Delete, Count), 1));
    QTest::mouseClick(page->appendButton(), Qt::LeftButton);

    const QString rule = kTag + "0990000A303F204A1A302D201A1";
    QCOMPARE(page->ruleTexts().at(0), rule);
    const QString sentences =
        QStringLiteral("Output 4 bytes after position 3;Delete 1 characters before position 2;");
    const QString view =
        QStringLiteral("Set the output format of Format ID 0 to:Use the Code ID of All barcodes;"
                       "Barcode character 0 digits;") +
        sentences;
    QCOMPARE(explanationView(page), view);

    // COMPLETE, WRITE: the scanner keeps the rule as Format ID 0's.
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    _sDeviceConfigItemInfo *record = pagetest::itemOf(rig.page()->mainTree(), kRulesCode);
    QVERIFY(record);
    QCOMPARE(record->newValue.bytes, rule.toLatin1());
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text, QString(kStxWritten));
    QCOMPARE(storedRules(m_sim, id), (kTag + "990000A303F204A1A302D201A1|0|0|0").toLatin1());

    // Off and on: the page reads the rule back and tells it alike.
    QVERIFY(powerCycle(rig));
    QCOMPARE(QByteArray(record->rawReply), (kTag + "990000A303F204A1A302D201A1|0|0|0").toLatin1());
    page = openRules(editor);
    QVERIFY(page);
    QCOMPARE(page->ruleTexts().at(0), rule);
    QCOMPARE(page->ruleExplanations().at(0), sentences);
    QCOMPARE(explanationView(page), view);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageDataEdit::deviceRulesAfterAReread_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("ops");         // Format ID 0's rule, put on the device while the port is off
    QTest::addColumn<QString>("explanation"); // what the view tells of them
    // "E4" counts the bytes of its pairs: an odd count leaves the last old
    // byte without a partner, which is no replacement by nothing.
    QTest::newRow("odd replace, New layout")
        << "Heron H60"
        << "HRN3"
        << "E403414243"
        << "Replace \"A\" with \"B\";The last byte \"C\" has no partner;";
    QTest::newRow("odd replace, basic layout") << "Heron H50"
                                               << "HRN2"
                                               << "E403414243"
                                               << "Replace A with B;The last byte C has no partner;";
    // No pairs: nothing to tell, not even a lone ";".
    QTest::newRow("replace without pairs") << "Heron H60"
                                           << "HRN3"
                                           << "E400"
                                           << "";
    QTest::newRow("replace without pairs before a group") << "Heron H60"
                                                          << "HRN3"
                                                          << "E400A2C20141A1"
                                                          << "Insert \"A\" at the end;";
}

void TestDevicePageDataEdit::deviceRulesAfterAReread()
{
    QFETCH(QString, product);
    QFETCH(QString, platform);
    QFETCH(QString, ops);
    QFETCH(QString, explanation);
    Rig rig;
    const QString id = QString("rules%1").arg(++m_count);
    QVERIFY(open(rig, id, product, platform));
    const QByteArray stored = (kTag + "990000" + ops + "|0|0|0").toLatin1();
    QVERIFY(powerCycle(rig, [&] {
        m_sim.request({{"cmd", "set_values"},
                       {"id", id},
                       {"values", QJsonObject{{kRulesCode, QString::fromLatin1(stored)}}}});
    }));
    _sDeviceConfigItemInfo *record = pagetest::itemOf(rig.page()->mainTree(), kRulesCode);
    QVERIFY(record && record->rawReply);
    QCOMPARE(QByteArray(record->rawReply), stored);
    yvProductScanWidget_CustomizeOne *page = openRules(rig.page()->editorPane());
    QVERIFY(page);
    QCOMPARE(page->ruleTexts().at(0), kTag + "0990000" + ops);
    QCOMPARE(explanationView(page),
             QStringLiteral("Set the output format of Format ID 0 to:Use the Code ID of All "
                            "barcodes;Barcode character 0 digits;") +
                 explanation);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

QTEST_MAIN(TestDevicePageDataEdit)
#include "test_devicepage_dataedit.moc"

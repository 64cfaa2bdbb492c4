// Data-editing rules on the real device page, opened through the main
// window's page area on the simulated STX/ETX scanner, which keeps its rules
// as a scanner does: a rule built on the page, written, read back after the
// port was switched off and on, and told in the same sentences; and rules
// the device holds (put there by another program while the port was off)
// explained after the re-read in both layouts.
#include "controls/setcode_image.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "customize/dataedit_rule.h"
#include "customize/yvproductscanwidget_customizeone.h"
#include "customize/yvproductscanwidget_customizefour.h"
#include "devicepage_rig.h"
#include "dialoganswerer.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pagetest.h"
#include "barcodes.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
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
// The New layout's Format ID group, and its Format ID row.
const int kFormatGroup = 4;
const int kFormatIdRow = 0;

const char *const kStxWritten = "The device configuration has been successfully written. Closing the "
                                "software or the device page will take "
                                "effect.";
const QString kRulesName = QStringLiteral("Data Editing Rules");
const QString kReadTitle = QStringLiteral("Read device configuration");
const QString kReadAgain = QStringLiteral("Read the device configuration again?");
const QString kNothingToWrite =
    QStringLiteral("Parameter settings have not been modified, no write operation is required.");

yvProductScanWidget_CustomizeOne *rulesPage(yvProductScanWidget_DeviceMidConfigs *editor)
{
    return pagetest::shownPage<yvProductScanWidget_CustomizeOne>(editor);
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

// The parts of stored rules of these lengths: 0 is a Format ID without a
// rule ("0"), any other length a part of Code ID 99, length 0 and op codes
// (replace "A" with "B", over and over, cut to fit).
QList<QByteArray> partsOfLengths(const QVector<int> &lengths)
{
    QList<QByteArray> parts;
    for (int length : lengths) {
        QByteArray ops;
        while (ops.size() < length - 6)
            ops += "E4024142";
        parts << (length == 0 ? QByteArray("0") : "990000" + ops.left(length - 6));
    }
    return parts;
}

// The note of a rules page that could not read the device's rules whole,
// when it is shown.
QLabel *shownNote(yvProductScanWidget_CustomizeOne *page)
{
    QLabel *note = page->unreadNote();
    return note && note->isVisibleTo(page) ? note : nullptr;
}

// On the rules page, as the user does it: the rule of a Format ID outputs 4
// bytes after position 3 (Append). The rule, or an empty text when the page
// did not take it.
QString appendOutputRule(yvProductScanWidget_DeviceMidConfigs *editor, int formatId = 0)
{
    yvProductScanWidget_CustomizeOne *page = openRules(editor);
    if (!page)
        return QString();
    auto row = [&page](int group, int index) { return page->itemGroups().at(group).at(index); };
    row(kFormatGroup, kFormatIdRow)->comboBox()->setCurrentIndex(formatId);
    row(Output, Mode)->comboBox()->setCurrentIndex(1); // output bytes after a position
    if (!typeNumber(row(Output, Distance), 3) || !typeNumber(row(Output, Count), 4))
        return QString();
    QTest::mouseClick(page->appendButton(), Qt::LeftButton);
    const QString rule = page->ruleTexts().at(formatId);
    return rule.startsWith(kTag + QString::number(formatId) + "990000") && rule.size() > kTag.size() + 7
               ? rule
               : QString();
}

// On the shown rules page, as the user does it: Format ID 1's rule deletes
// 1 character before position 2 (Append). The rule, or an empty text when
// the page did not take it.
QString appendDeleteRule(yvProductScanWidget_CustomizeOne *page)
{
    auto row = [&page](int group, int index) { return page->itemGroups().at(group).at(index); };
    row(kFormatGroup, kFormatIdRow)->comboBox()->setCurrentIndex(1);
    row(Delete, Mode)->comboBox()->setCurrentIndex(1); // delete characters before a position
    if (!typeNumber(row(Delete, Distance), 2) || !typeNumber(row(Delete, Count), 1))
        return QString();
    QTest::mouseClick(page->appendButton(), Qt::LeftButton);
    return page->ruleTexts().at(1);
}

// The same, and COMPLETE hands Format ID 0's rule to the record.
QString handOverOutputRule(yvProductScanWidget_DeviceMidConfigs *editor, _sDeviceConfigItemInfo *record)
{
    const QString rule = appendOutputRule(editor);
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    if (!rule.startsWith(kTag + "0990000") || rule.size() <= kTag.size() + 7 ||
        record->newValue.bytes != rule.toLatin1() || !record->changed)
        return QString();
    return rule;
}

} // namespace

class TestDevicePageDataEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void groupBehindAnOutputAtAPlace();
    void rulesOfTwoFormatIds_data();
    void rulesOfTwoFormatIds();
    void sentencesThroughAWrite();
    void deviceRulesAfterAReread_data();
    void deviceRulesAfterAReread();
    void shownPageThroughAReread_data();
    void shownPageThroughAReread();
    void longRulesAnswer_data();
    void longRulesAnswer();
    void unsentRuleOverRulesTooLongToRead();
    void cutOperationInDeviceRules_data();
    void cutOperationInDeviceRules();
    void rulesNotAnswered_data();
    void rulesNotAnswered();
    void rulesWriteEndsPartWay_data();
    void rulesWriteEndsPartWay();
    void completeWithCustomKeysPending();

private:
    // Opens the page of a Heron on a new simulated STX/ETX scanner; true
    // once it read the device and is idle. Faults to meet from the first
    // read on are set before the page opens.
    bool open(Rig &rig, const QString &id, const QString &product, const QString &platform,
              const QVector<QJsonObject> &faults = {}, const QJsonObject &values = {});
    // Switches the port off and on (pagetest::powerCycle), with the rules
    // another program gives the device meanwhile (none when empty).
    bool powerCycle(Rig &rig, const QString &id, const QByteArray &rules = QByteArray());

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    ScannerSim m_sim;
    int m_count = 0;
    // The port of the device opened last.
    QString m_path;
};

void TestDevicePageDataEdit::initTestCase()
{
    m_folder.reset(new TempAppFolder);
    const QString failed = pagetest::startPageArea(*m_folder, m_sim);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Only a device that does not answer meets the engine's and the page's
    // time-outs.
    m_slow.reset(new pagetest::SlowDevice(4));
    QVERIFY(pagetest::linkZint(*m_folder));
}

void TestDevicePageDataEdit::cleanupTestCase()
{
    m_slow.reset();
}

bool TestDevicePageDataEdit::open(Rig &rig, const QString &id, const QString &product,
                                  const QString &platform, const QVector<QJsonObject> &faults,
                                  const QJsonObject &values)
{
    const QString path = m_sim.addSerial(id, "stx", {{"values", values}});
    if (path.isEmpty())
        return false;
    m_path = path;
    for (const QJsonObject &fault : faults)
        if (!m_sim.fault(id, fault))
            return false;
    rig.open(pagetest::ptyRequest(path, product, platform, 2));
    if (!rig.waitIdle(60000))
        return false;
    rig.page()->heartBeatTimer()->stop();
    return true;
}

bool TestDevicePageDataEdit::powerCycle(Rig &rig, const QString &id, const QByteArray &rules)
{
    return pagetest::powerCycle(rig, [&] {
        if (!rules.isEmpty())
            m_sim.request({{"cmd", "set_values"},
                           {"id", id},
                           {"values", QJsonObject{{kRulesCode, QString::fromLatin1(rules)}}}});
    });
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
    QCOMPARE(rig.write(), QString(kStxWritten));
    QCOMPARE(storedRules(m_sim, id), (kTag + "990000A303F204A1A302D201A1|0|0|0").toLatin1());

    // Off and on: the page reads the rule back and tells it alike.
    QVERIFY(pagetest::powerCycle(rig));
    QCOMPARE(QByteArray(record->rawReply), (kTag + "990000A303F204A1A302D201A1|0|0|0").toLatin1());
    page = openRules(editor);
    QVERIFY(page);
    QCOMPARE(page->ruleTexts().at(0), rule);
    QCOMPARE(page->ruleExplanations().at(0), sentences);
    QCOMPARE(explanationView(page), view);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageDataEdit::rulesOfTwoFormatIds_data()
{
    QTest::addColumn<bool>("powerCycleFirst"); // the port off and on between COMPLETE and WRITE
    QTest::newRow("written at once") << false;
    QTest::newRow("written after an off and on") << true;
}

void TestDevicePageDataEdit::rulesOfTwoFormatIds()
{
    // Heron H60: Format ID 0 outputs 4 bytes after position 3, COMPLETE;
    // Format ID 1 deletes 1 character before position 2, COMPLETE. Both
    // rules were confirmed: the write sends each as a command of its own,
    // the scanner keeps both, and the page still shows both afterwards.
    QFETCH(bool, powerCycleFirst);
    Rig rig;
    const QString id = QString("rules%1").arg(++m_count);
    QVERIFY(open(rig, id, "Heron H60", "HRN3"));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    _sDeviceConfigItemInfo *record = pagetest::itemOf(rig.page()->mainTree(), kRulesCode);
    QVERIFY(record);
    const QString first = handOverOutputRule(editor, record);
    QCOMPARE(first, kTag + "0990000A303F204");
    yvProductScanWidget_CustomizeOne *page = rulesPage(editor);
    QVERIFY(page);
    const QString second = appendDeleteRule(page);
    QCOMPARE(second, kTag + "1990000A302D201A1");
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    // The first rule is still shown, and one setting code per rule.
    QCOMPARE(page->ruleTexts().at(0), first);
    QVERIFY(record->changed);
    yvControl_SetCodeImage *codes = rig.page()->changesPane()->codeImage();
    QCOMPARE(codes->lastCodes().size(), 2);
    QCOMPARE(codes->lastCodes().at(0).text, first.toLatin1());
    QCOMPARE(codes->lastCodes().at(1).text, second.toLatin1());

    if (powerCycleFirst) {
        QVERIFY(pagetest::powerCycle(rig));
        page = rulesPage(editor);
        QVERIFY(page && page->isBuilt());
        QCOMPARE(page->ruleTexts().mid(0, 2), QStringList({first, second}));
    }

    m_sim.clearLog(id);
    QCOMPARE(rig.write(), QString(kStxWritten));
    const QByteArray stored = (kTag + "990000A303F204|990000A302D201A1|0|0").toLatin1();
    QCOMPARE(storedRules(m_sim, id), stored);
    const QByteArray sent = m_sim.received(id);
    for (const QString &rule : {first, second})
        QCOMPARE(sent.count("\x02" + rule.toLatin1() + "\x03"), 1);
    QCOMPARE(record->changed, uint8_t(0));
    QCOMPARE(QByteArray(record->rawReply), stored);
    page = rulesPage(editor);
    QVERIFY(page && page->isBuilt());
    QCOMPARE(page->ruleTexts().mid(0, 2), QStringList({first, second}));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageDataEdit::sentencesThroughAWrite()
{
    // The device holds a rule that moves the cursor forward 4 characters
    // and then to the front, each told alone; the user appends a delete at
    // a position behind it, which starts at the front. Written, the page
    // tells the rule in the sentences it showed before the write, also
    // when it is opened again.
    Rig rig;
    const QString id = QString("rules%1").arg(++m_count);
    QVERIFY(open(rig, id, "Heron H60", "HRN3"));
    QVERIFY(powerCycle(rig, id, (kTag + "990000A404A1|0|0|0").toLatin1()));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_CustomizeOne *page = openRules(editor);
    QVERIFY(page);
    const QString head = QStringLiteral("Set the output format of Format ID 0 to:Use the Code ID of All barcodes;"
                                        "Barcode character 0 digits;");
    QCOMPARE(explanationView(page),
             head + "Move the cursor forward 4 characters;Move the cursor to the front;");
    auto row = [&page](int group, int index) { return page->itemGroups().at(group).at(index); };
    row(Delete, Mode)->comboBox()->setCurrentIndex(1); // delete characters before a position
    QVERIFY(typeNumber(row(Delete, Distance), 2));
    QVERIFY(typeNumber(row(Delete, Count), 1));
    QTest::mouseClick(page->appendButton(), Qt::LeftButton);
    const QString rule = kTag + "0990000A404A1A302D201A1";
    QCOMPARE(page->ruleTexts().at(0), rule);
    const QString told = explanationView(page);
    QCOMPARE(told, head +
                       "Move the cursor forward 4 characters;Move the cursor to the front;"
                       "Delete 1 characters before position 2;");

    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    QCOMPARE(rig.write(), QString(kStxWritten));
    QCOMPARE(storedRules(m_sim, id), (kTag + "990000A404A1A302D201A1|0|0|0").toLatin1());
    page = rulesPage(editor);
    QVERIFY(page && page->isBuilt());
    QCOMPARE(page->ruleTexts().at(0), rule);
    QCOMPARE(explanationView(page), told);
    page = openRules(editor);
    QVERIFY(page);
    QCOMPARE(explanationView(page), told);

    // The device page closed and opened again: the rule read back is told
    // in the same sentences.
    rig.main->slot_closeProductPage(rig.page()->request().id);
    QVERIFY(pagetest::waitFor([&rig] { return !rig.page(); }));
    rig.open(pagetest::ptyRequest(m_path, "Heron H60", "HRN3", 2));
    QVERIFY(rig.waitIdle(60000));
    rig.page()->heartBeatTimer()->stop();
    page = openRules(rig.page()->editorPane());
    QVERIFY(page);
    QCOMPARE(page->ruleTexts().at(0), rule);
    QCOMPARE(explanationView(page), told);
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
    QVERIFY(pagetest::powerCycle(rig, [&] {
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

void TestDevicePageDataEdit::shownPageThroughAReread_data()
{
    // The user builds rule W for a Format ID on the shown page (output 4
    // bytes after position 3), and may hand it over with COMPLETE; then the
    // device is read again while the page stays shown.
    QTest::addColumn<int>("formatId");
    QTest::addColumn<bool>("handedOver");      // COMPLETE before the re-read
    QTest::addColumn<bool>("written");         // WRITE before the re-read
    QTest::addColumn<bool>("factory");         // RESTORE FACTORY, else off and on
    QTest::addColumn<QByteArray>("meanwhile"); // rules another program gives the device while it is off
    QTest::addColumn<QStringList>("shown");    // the four slots after the re-read; "W" is the user's rule
    QTest::addColumn<QByteArray>("kept");      // the device's rules after COMPLETE and WRITE; "W" as above
    const QString head = kTag + "0990000";
    const QByteArray other = (kTag + "990000A2C20141A1|990000E4024142|0|0").toLatin1();
    QTest::newRow("written, restore factory") << 0 << true << true << true << QByteArray()
                                              << QStringList{head, "", "", ""} << (kTag + "0|0|0|0").toLatin1();
    QTest::newRow("written, another program's rules while off")
        << 0 << true << true << false << other
        << QStringList{kTag + "0990000A2C20141A1", kTag + "1990000E4024142", "", ""} << other;
    // A rule handed over and not written stays the user's: it is shown in
    // its slot beside the rules the device now holds, and WRITE sends it.
    QTest::newRow("handed over, another program's rules while off")
        << 0 << true << false << false << other << QStringList{"W", kTag + "1990000E4024142", "", ""}
        << (kTag + "W|990000E4024142|0|0").toLatin1();
    // So does a rule not handed over yet, in the slot the user edited,
    // which stays chosen; the other slots show what the device now holds.
    QTest::newRow("not handed over, off and on") << 0 << false << false << false << QByteArray()
                                                 << QStringList{"W", "", "", ""} << (kTag + "W|0|0|0").toLatin1();
    QTest::newRow("not handed over, restore factory") << 0 << false << false << true << QByteArray()
                                                      << QStringList{"W", "", "", ""}
                                                      << (kTag + "W|0|0|0").toLatin1();
    QTest::newRow("not handed over, another program's rules while off")
        << 0 << false << false << false << other << QStringList{"W", kTag + "1990000E4024142", "", ""}
        << (kTag + "W|990000E4024142|0|0").toLatin1();
    QTest::newRow("not handed over, Format ID 1, another program's rules while off")
        << 1 << false << false << false << other << QStringList{kTag + "0990000A2C20141A1", "W", "", ""}
        << (kTag + "990000A2C20141A1|W|0|0").toLatin1();
}

void TestDevicePageDataEdit::shownPageThroughAReread()
{
    QFETCH(int, formatId);
    QFETCH(bool, handedOver);
    QFETCH(bool, written);
    QFETCH(bool, factory);
    QFETCH(QByteArray, meanwhile);
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, kept);
    Rig rig;
    const QString id = QString("rules%1").arg(++m_count);
    QVERIFY(open(rig, id, "Heron H60", "HRN3"));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    _sDeviceConfigItemInfo *record = pagetest::itemOf(rig.page()->mainTree(), kRulesCode);
    QVERIFY(record);
    const QString rule = handedOver ? handOverOutputRule(editor, record) : appendOutputRule(editor, formatId);
    QVERIFY(!rule.isEmpty());
    QCOMPARE(record->changed, uint8_t(handedOver ? 1 : 0));

    DialogAnswerer answerer;
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    int boxes = 0;
    if (written) {
        answerer.answerMessage("OK");
        pane->writeButton()->click();
        ++boxes;
        QVERIFY(pagetest::waitFor([&] { return answerer.count() == boxes && !pane->isBusy(); }));
        QCOMPARE(answerer.last().text, QString(kStxWritten));
        QCOMPARE(storedRules(m_sim, id), (kTag + rule.mid(11) + "|0|0|0").toLatin1());
    }
    QVERIFY(rulesPage(editor));

    if (factory) {
        answerer.answerMessage("Yes");
        answerer.answerMessage("OK");
        pane->restoreFactoryButton()->click();
        boxes += 2;
        QVERIFY(pagetest::waitFor([&] { return answerer.count() == boxes && rig.restores->count() == 1; }));
        QVERIFY(rig.waitIdle(60000));
        rig.page()->heartBeatTimer()->stop();
    } else {
        QVERIFY(powerCycle(rig, id, meanwhile));
        QCOMPARE(rig.restores->count(), 1);
    }
    QCOMPARE(answerer.count(), boxes); // no word of a lost rule

    // The page still shown shows the rules just read (and a rule still
    // handed over or not yet handed over), as a page opened anew does.
    for (QString &slot : shown)
        slot.replace("W", rule);
    yvProductScanWidget_CustomizeOne *page = rulesPage(editor);
    QVERIFY(page && page->isBuilt());
    QCOMPARE(page->ruleTexts(), shown);
    QCOMPARE(page->formatIndex(), formatId);
    QCOMPARE(page->commandView()->toPlainText(), shown.at(formatId).mid(kTag.size()));

    // COMPLETE and WRITE send no rule the device no longer holds.
    m_sim.clearLog(id);
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    answerer.answerMessage("OK");
    pane->writeButton()->click();
    ++boxes;
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == boxes && !pane->isBusy(); }));
    const QByteArray sent = m_sim.received(id);
    if (shown.at(formatId) != rule)
        QVERIFY2(!sent.contains(rule.toLatin1()), sent.constData());
    QCOMPARE(storedRules(m_sim, id), QByteArray(kept).replace("W", rule.mid(11).toLatin1()));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageDataEdit::longRulesAnswer_data()
{
    // Rules another program gives the device while the port is off; the
    // page reads the device's answer when the port is on again. A device
    // keeps at most four rules of 96 characters (parts of 85); an answer of
    // up to 511 value characters, what the record keeps, is read whole.
    QTest::addColumn<QVector<int>>("parts"); // the lengths of the stored parts
    QTest::addColumn<int>("length");         // of the answer's value
    QTest::addColumn<bool>("handedOver");    // a rule for Format ID 0 handed over before the port went off
    QTest::newRow("two rules, 127 characters") << QVector<int>{56, 56, 0, 0} << 127 << false;
    QTest::newRow("two rules, 128 characters") << QVector<int>{0, 0, 56, 57} << 128 << false;
    QTest::newRow("four rules at their longest") << QVector<int>{85, 85, 85, 85} << 353 << false;
    QTest::newRow("longer rules, 511 characters") << QVector<int>{124, 124, 124, 126} << 511 << false;
    // Beyond what can be kept: the page says so and shows no rules.
    QTest::newRow("longer rules, 512 characters") << QVector<int>{124, 124, 125, 126} << 512 << false;
    QTest::newRow("longer rules, 2000 characters") << QVector<int>{500, 500, 500, 487} << 2000 << false;
    // The user's rule is still written; what the page keeps of the device's
    // rules is not rewritten with it, which would claim the rest.
    QTest::newRow("longer rules, a rule handed over") << QVector<int>{500, 500, 500, 487} << 2000 << true;
}

void TestDevicePageDataEdit::longRulesAnswer()
{
    QFETCH(QVector<int>, parts);
    QFETCH(int, length);
    QFETCH(bool, handedOver);
    const QList<QByteArray> storedParts = partsOfLengths(parts);
    const QByteArray stored = kTag.toLatin1() + storedParts.join('|');
    QCOMPARE(stored.size(), length);
    Rig rig;
    const QString id = QString("rules%1").arg(++m_count);
    QVERIFY(open(rig, id, "Heron H60", "HRN3"));
    _sDeviceConfigItemInfo *record = pagetest::itemOf(rig.page()->mainTree(), kRulesCode);
    QVERIFY(record);
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    const QString rule = handedOver ? handOverOutputRule(editor, record) : QString();
    QVERIFY(rule.isEmpty() != handedOver);
    QVERIFY(pagetest::powerCycle(rig, [&] {
        m_sim.request({{"cmd", "set_values"},
                       {"id", id},
                       {"values", QJsonObject{{kRulesCode, QString::fromLatin1(stored)}}}});
    }));
    QCOMPARE(storedRules(m_sim, id), stored);
    editor->slot_itemClicked("Data Processing", "Data Editing");
    yvProductScanWidget_CustomizeOne *page = rulesPage(editor);
    QVERIFY(page);

    const bool whole = length <= 511;
    if (whole) {
        QVERIFY(page->isBuilt());
        QVERIFY(!shownNote(page));
        QStringList rules;
        for (int k = 0; k < 4; ++k)
            rules << (parts.at(k) == 0 ? QString() : kTag + QString::number(k) + storedParts.at(k));
        if (rules.at(0).isEmpty())
            rules[0] = kTag + "0990000"; // the head of an empty slot
        QCOMPARE(page->ruleTexts(), rules);
        QCOMPARE(QByteArray(record->rawReply), stored);
        rig.main.reset();
        QVERIFY(m_sim.remove(id));
        return;
    }

    // The page claims neither that the device holds no rules nor any other
    // rules: it tells that they could not be read whole, offers nothing to
    // edit, and COMPLETE and WRITE leave the device's rules alone (but for
    // the user's own rule).
    QLabel *note = shownNote(page);
    QVERIFY(note);
    QCOMPARE(note->text(), QString("The data-editing rules the device holds are too long to be read whole. "
                                   "They are not shown and cannot be changed here."));
    QVERIFY(page->itemGroups().isEmpty());
    QVERIFY(!page->commandView());
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    QCOMPARE(record->changed, uint8_t(handedOver ? 1 : 0));
    const QString told = rig.write();
    QList<QByteArray> kept = storedParts;
    if (handedOver) {
        QCOMPARE(told, QString(kStxWritten));
        kept[0] = rule.mid(11).toLatin1();
    } else {
        QCOMPARE(told, QString("Parameter settings have not been modified, no write operation is required."));
    }
    QCOMPARE(storedRules(m_sim, id), kTag.toLatin1() + kept.join('|'));
    QCOMPARE(record->changed, uint8_t(0));
    QCOMPARE(QByteArray(record->rawReply), stored.left(511));
    page = rulesPage(editor);
    QVERIFY(page && shownNote(page) && !page->isBuilt());
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageDataEdit::unsentRuleOverRulesTooLongToRead()
{
    // The user's rule, not handed over, cannot be kept when the rules read
    // again are too long to be shown: the page says it was dropped.
    Rig rig;
    const QString id = QString("rules%1").arg(++m_count);
    QVERIFY(open(rig, id, "Heron H60", "HRN3"));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    QVERIFY(!appendOutputRule(editor).isEmpty());
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    const QByteArray stored = kTag.toLatin1() + partsOfLengths({500, 500, 500, 487}).join('|');
    QVERIFY(powerCycle(rig, id, stored));
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().title, QString("Data Editing Rules"));
    QCOMPARE(
        answerer.last().text,
        QString("The data-editing rule built on the page and not yet confirmed with COMPLETE could not be "
                "kept: the device's rules were read again and cannot be shown."));
    yvProductScanWidget_CustomizeOne *page = rulesPage(editor);
    QVERIFY(page && shownNote(page));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageDataEdit::cutOperationInDeviceRules_data()
{
    // Format ID 0's rule, put on the device while the port is off, ends
    // inside an operation.
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QString>("explanation"); // what the view tells of them
    const QString cut = QStringLiteral("The operation %1 is cut short: the rule ends inside it;");
    // "E4" announces 5 pairs and holds 1.
    QTest::newRow("replace, New layout") << "Heron H60"
                                         << "HRN3"
                                         << "E40A4142"
                                         << "Replace \"A\" with \"B\";" + cut.arg("E4");
    QTest::newRow("replace, basic layout") << "Heron H50"
                                           << "HRN2"
                                           << "E40A4142"
                                           << "Replace A with B;" + cut.arg("E4");
    // A string of 5 bytes holds 2; a count without its second digit.
    QTest::newRow("insert behind a group") << "Heron H60"
                                           << "HRN3"
                                           << "A2C20141A1C2054142"
                                           << "Insert \"A\" at the end;" + cut.arg("C2");
    QTest::newRow("count cut, basic layout") << "Heron H50"
                                             << "HRN2"
                                             << "A1D27"
                                             << "Move the cursor to the front;" + cut.arg("D2");
}

void TestDevicePageDataEdit::cutOperationInDeviceRules()
{
    // The view explains no byte that is not in the rule, and Append, which
    // would make the group the operation's missing part, is refused with a
    // warning; after Clear it appends.
    QFETCH(QString, product);
    QFETCH(QString, platform);
    QFETCH(QString, ops);
    QFETCH(QString, explanation);
    Rig rig;
    const QString id = QString("rules%1").arg(++m_count);
    QVERIFY(open(rig, id, product, platform));
    QVERIFY(powerCycle(rig, id, (kTag + "990000" + ops + "|0|0|0").toLatin1()));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_CustomizeOne *page = openRules(editor);
    QVERIFY(page);
    const QString rule = kTag + "0990000" + ops;
    QCOMPARE(page->ruleTexts().at(0), rule);
    QCOMPARE(explanationView(page),
             QStringLiteral("Set the output format of Format ID 0 to:Use the Code ID of All "
                            "barcodes;Barcode character 0 digits;") +
                 explanation);

    // A group switched on: the first group's first row picks a mode.
    yvControl_ItemConfiguration *mode = page->itemGroups().at(0).at(Mode);
    mode->comboBox()->setCurrentIndex(1);
    QVERIFY(mode->item()->changed);
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    QTest::mouseClick(page->appendButton(), Qt::LeftButton);
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(
        answerer.last().text,
        QString("The rule ends inside an operation that is not whole: what is appended would be read as its "
                "missing part. Clear the rule first."));
    QCOMPARE(page->ruleTexts().at(0), rule);
    QVERIFY(mode->item()->changed); // the group keeps its values

    // Cleared, the rule is its head again, and Append is not refused.
    QTest::mouseClick(page->clearButton(), Qt::LeftButton);
    QCOMPARE(page->ruleTexts().at(0), kTag + "0990000");
    QTest::mouseClick(page->appendButton(), Qt::LeftButton);
    QCOMPARE(answerer.count(), 1);
    QVERIFY(page->ruleTexts().at(0).startsWith(kTag + "0990000"));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageDataEdit::rulesNotAnswered_data()
{
    QTest::addColumn<bool>("firstRead"); // the page's first read, else a read again after a good one
    QTest::addColumn<QByteArray>("answer"); // of the rules query; empty: none
    const QByteArray ack(1, '\x06');
    QTest::newRow("first read") << true << QByteArray();
    QTest::newRow("read again, the rules changed while off") << false << QByteArray();
    // An acknowledgement without the rules tells none: no rules at all
    // would be taken as no rule in every Format ID.
    QTest::newRow("first read, acknowledged with the code alone")
        << true << "\x02" + QByteArray(kRulesCode) + ack + "\x03";
    QTest::newRow("read again, acknowledged bare") << false << "\x02" + ack + "\x03";
}

void TestDevicePageDataEdit::rulesNotAnswered()
{
    // Heron H60 holding a rule for Format ID 0. A read asks for the rules
    // and gets no answer, or one without the rules (the unit changed them
    // while the port was off): the box names them, and the rules page says they are not read and
    // shows neither the rule read earlier nor "no rule" in any slot. The
    // user builds a rule for Format ID 0 and writes it: the unit holds
    // that rule alone, not one built on what was read before, and its
    // other Format IDs as they were; the page still does not take the
    // rules as known (the write told one Format ID).
    QFETCH(bool, firstRead);
    QFETCH(QByteArray, answer);
    const QByteArray before = (kTag + "990000A2D203A1|0|990000A101|0").toLatin1();
    const QByteArray meanwhile = (kTag + "990000A5F207|0|990000A101|0").toLatin1();
    const QString phase = QString("stx:%1?").arg(kRulesCode);
    const QJsonObject silent = answer.isEmpty()
                                   ? QJsonObject{{"kind", "silence"}, {"phase", phase}}
                                   : QJsonObject{{"kind", "reply"}, {"phase", phase}, {"data", QString(answer.toHex())}};
    Rig rig;
    const QString id = QString("rules%1").arg(++m_count);
    DialogAnswerer answerer;
    answerer.answerMessage("No"); // no new read
    if (firstRead) {
        QVERIFY(open(rig, id, "Heron H60", "HRN3", {silent}, {{kRulesCode, QString::fromLatin1(before)}}));
    } else {
        QVERIFY(open(rig, id, "Heron H60", "HRN3"));
        QVERIFY(powerCycle(rig, id, before));
        QCOMPARE(answerer.count(), 0);
        QVERIFY(pagetest::powerCycle(rig, [&] {
            m_sim.request(
                {{"cmd", "set_values"}, {"id", id}, {"values", QJsonObject{{kRulesCode, QString::fromLatin1(meanwhile)}}}});
            m_sim.fault(id, silent);
        }));
    }
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1; }));
    QCOMPARE(answerer.last().title, kReadTitle);
    QVERIFY2(answerer.last().text.split('\n').contains(kRulesName), qPrintable(answerer.last().text));
    _sDeviceConfigItemInfo *record = pagetest::itemOf(rig.page()->mainTree(), kRulesCode);
    QVERIFY(record);
    QVERIFY(!deviceValueKnown(*record));

    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_CustomizeOne *page = openRules(editor);
    QVERIFY(page);
    QCOMPARE(pagetest::notReadShown(page), QStringList{kRulesName});
    QCOMPARE(page->ruleTexts(), QStringList({kTag + "0990000", QString(), QString(), QString()}));

    const QString rule = handOverOutputRule(editor, record);
    QCOMPARE(rule, kTag + "0990000A303F204");
    QCOMPARE(rig.write(), QString(kStxWritten));
    QCOMPARE(storedRules(m_sim, id), (kTag + "990000A303F204|0|990000A101|0").toLatin1());
    QVERIFY(!deviceValueKnown(*record));
    QCOMPARE(record->changed, uint8_t(0));
    page = openRules(editor);
    QVERIFY(page);
    QCOMPARE(pagetest::notReadShown(page), QStringList{kRulesName});
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageDataEdit::rulesWriteEndsPartWay_data()
{
    QTest::addColumn<int>("at");        // the Format ID whose rule the fault meets (0: rule 1 is not sent)
    QTest::addColumn<QString>("fault"); // what meets it
    QTest::addColumn<QString>("box");   // how the box begins
    QTest::addColumn<bool>("taken");    // the unit took that rule
    const QString unanswered =
        "Writing device configuration timeout.\n\nThese parameters were sent without an "
        "answer; what the device holds for them is not known until it is read again:\nData "
        "Editing Rules";
    QTest::newRow("refused")
        << 1 << "nak"
        << "The device refused this parameter and the write stopped:\nData Editing Rules\nThe "
           "device took part of its value before it refused the rest; what it holds is not "
           "known until it is read again."
        << false;
    QTest::newRow("unanswered") << 1 << "silence" << unanswered << true;
    // The port goes away under the write (the page is not told of a
    // device list's loss here): the rule met no answer.
    QTest::newRow("the port gone") << 1 << "hangup" << unanswered << false;
    // Rule 1 is not sent: the rules are named once, as sent without an
    // answer.
    QTest::newRow("unanswered at the first rule") << 0 << "silence" << unanswered << true;
    QTest::newRow("the port gone at the first rule") << 0 << "hangup" << unanswered << false;
}

void TestDevicePageDataEdit::rulesWriteEndsPartWay()
{
    // Heron H60 holding a rule for Format ID 0: the user confirms new rules
    // for Format IDs 0 and 1, and the write ends at the second (refused, no
    // answer, the port gone). The unit holds the new rule 0: the box says
    // the rules were written in part or without an answer and offers a
    // read, and the page does not take the rules as known. Rule 0 is
    // committed, rule 1 still handed over; RESET drops it, and the page
    // then shows the rules as not read, never the rule 0 the unit no longer
    // holds. A write that ends at the first rule hands over both still. The
    // box names the rules once.
    QFETCH(int, at);
    QFETCH(QString, fault);
    QFETCH(QString, box);
    QFETCH(bool, taken);
    Rig rig;
    const QString id = QString("rules%1").arg(++m_count);
    QVERIFY(open(rig, id, "Heron H60", "HRN3"));
    QVERIFY(powerCycle(rig, id, (kTag + "990000A2D203A1|0|0|0").toLatin1()));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    _sDeviceConfigItemInfo *record = pagetest::itemOf(rig.page()->mainTree(), kRulesCode);
    QVERIFY(record && deviceValueKnown(*record));
    // Appended to the rule the unit holds.
    const QString first = handOverOutputRule(editor, record);
    QCOMPARE(first, kTag + "0990000A2D203A1A303F204");
    const QString second = appendDeleteRule(rulesPage(editor));
    QCOMPARE(second, kTag + "1990000A302D201A1");
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    QCOMPARE(record->newValue.bytes, (first + second).toLatin1());

    QVERIFY(m_sim.fault(id, {{"kind", fault}, {"phase", "stx:" + (at == 0 ? first : second) + "*"}}));
    DialogAnswerer answerer;
    answerer.answerMessage("No"); // no new read
    rig.page()->changesPane()->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !rig.page()->changesPane()->isBusy(); }));
    QVERIFY2(answerer.last().text.startsWith(box), qPrintable(answerer.last().text));
    QVERIFY(answerer.last().text.endsWith(kReadAgain));
    QVERIFY2(answerer.last().text.count(kRulesName) == 1, qPrintable(answerer.last().text));
    const QString rule0 = at == 1 || taken ? first.mid(11) : QString("990000A2D203A1");
    const QString rule1 = at == 1 && taken ? second.mid(11) : QString("0");
    QCOMPARE(storedRules(m_sim, id), (kTag + rule0 + "|" + rule1 + "|0|0").toLatin1());
    QVERIFY(!deviceValueKnown(*record));
    QCOMPARE(record->changed, uint8_t(1));
    QCOMPARE(record->newValue.bytes, (at == 0 ? first + second : second).toLatin1());

    editor->resetButton()->click();
    QCOMPARE(record->changed, uint8_t(0));
    yvProductScanWidget_CustomizeOne *page = rulesPage(editor);
    QVERIFY(page && page->isBuilt());
    QCOMPARE(pagetest::notReadShown(page), QStringList{kRulesName});
    for (const QString &shown : page->ruleTexts())
        QVERIFY2(shown.size() <= 17, qPrintable(shown));
    QCOMPARE(rig.write(), kNothingToWrite);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageDataEdit::completeWithCustomKeysPending()
{
    // A dongle with a Heron H60 behind it: the user changes a custom key of
    // the dongle, then confirms rules for Format IDs 0 and 1 on the rules
    // page with COMPLETE. The picture carries what COMPLETE confirmed, both
    // rules as the write sends them, not the keys that come first; WRITE
    // sends the keys and both rules, and the units keep them.
    const QString id = QString("set%1").arg(++m_count);
    // A vendor the device list does not watch: only the page talks to it.
    const QString path = m_sim.addHid(id, "dongle", "dev", {{"vid", 0x1A2B}, {"remote", "stx"}});
    QVERIFY(!path.isEmpty());
    Rig rig;
    rig.open(pagetest::dongleRequest(path, "Heron H60", kPortHidDev));
    QVERIFY(rig.waitIdle(60000));
    rig.page()->heartBeatTimer()->stop();
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    _sDeviceConfigItemInfo *keys = pagetest::itemOf(rig.page()->mainTree(), "CSKY");
    _sDeviceConfigItemInfo *record = pagetest::itemOf(rig.page()->remoteTree(), kRulesCode);
    QVERIFY(keys && record);
    editor->slot_itemClicked("System Settings", "Custom Keys");
    auto *keysPage = pagetest::shownPage<yvProductScanWidget_CustomizeFour>(editor);
    QVERIFY(keysPage && keysPage->isBuilt());
    keysPage->rows().at(0)->comboBox()->setCurrentIndex(1);
    keysPage->rows().at(1)->setSelectCharValue(4);
    QCOMPARE(keys->changed, uint8_t(1));

    const QString first = handOverOutputRule(editor, record);
    QCOMPARE(first, kTag + "0990000A303F204");
    const QString second = appendDeleteRule(rulesPage(editor));
    QCOMPARE(second, kTag + "1990000A302D201A1");
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    yvControl_SetCodeImage *codes = rig.page()->changesPane()->codeImage();
    QVERIFY(pagetest::waitFor([codes] { return codes->pendingRenders() == 0; }));
    QCOMPARE(codes->lastCodes().size(), 2);
    QCOMPARE(codes->lastCodes().at(0).text, first.toLatin1());
    QCOMPARE(codes->lastCodes().at(1).text, second.toLatin1());
    // Read from the picture's images by an independent decoder.
    if (testsupport::haveProgram("zbarimg")) {
        QTemporaryDir dir;
        QCOMPARE(codes->images().size(), 2);
        for (int i = 0; i < 2; ++i) {
            QByteArray read;
            QVERIFY2(testsupport::readBarcodeImage(codes->images().at(i).toImage(), false, dir.path(),
                                                   QString("rule%1").arg(i), &read),
                     read.constData());
            QCOMPARE(read, codes->lastCodes().at(i).text);
        }
    }

    m_sim.clearLog(id);
    QCOMPARE(rig.write(), QString(kStxWritten));
    const QByteArray sent = m_sim.received(id);
    for (const QString &rule : {first, second})
        QCOMPARE(sent.count("\x02" + rule.toLatin1() + "\x03"), 1);
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("CSKY").toObject().value("value").toString(),
             QString("010104020000030000040000"));
    QCOMPARE(QByteArray::fromHex(
                 pagetest::deviceStore(m_sim, id, true).value(kRulesCode).toObject().value("value").toString().toLatin1()),
             (kTag + "990000A303F204|990000A302D201A1|0|0").toLatin1());
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

QTEST_MAIN(TestDevicePageDataEdit)
#include "test_devicepage_dataedit.moc"

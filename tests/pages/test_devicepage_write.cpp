// What the page shows after a read or a write agrees with what the device
// holds, on the real device page opened through the main window's page area
// against the simulator: a text scanner that answers a read in another
// order or leaves an item out, a write the unplugging interrupts, a text
// scanner that answers a write in another order, with a value of its own or
// with one that is no value, the custom keys of a dongle (alone or with a
// scanner behind it) through a re-read after power off and on, answered or
// not or acknowledged without a value, in the setting code and after a write
// without an answer, and a save while changes are pending.
#include "barcodes.h"
#include "controls/setcode_image.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "core/translations.h"
#include "customize/custom_keys.h"
#include "customize/yvproductscanwidget_customizefour.h"
#include "devicepage_rig.h"
#include "dialoganswerer.h"
#include "modified_rows.h"
#include "pages/read_plan.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pagetest.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace testsupport;
using pagetest::Rig;

namespace {

const char *const kWritten = "Successfully written device configuration.";
const char *const kNotWritten = "These parameters were not written to the device and remain modified:";
const char *const kSentUnanswered = "These parameters were sent without an answer; what the device holds for them "
                                    "is not known until it is read again:";
const char *const kReadAgain = "Read the device configuration again?";
// WRITE over custom keys the page does not know asks to read first.
const char *const kKeysQuestion =
    "These custom keys were not read from the device:\nCustom Keys\n\nOne command sets all four keys: "
    "written now, the keys not changed would be set to the default keys. Read the device configuration "
    "first? The write follows the read, with the changes over the keys the device holds. Otherwise the "
    "custom keys are not written.";
const char *const kKeysNotWritten =
    "These custom keys were not written, as the keys the device holds were not "
    "read; they remain modified:\nCustom Keys";

using pagetest::savedValues;
using pagetest::tableRows;

// The first count visible items of the kinds RADIO and EDIT_NUM (the
// tables list them), in tree order.
QVector<_sDeviceConfigItemInfo *> plainItems(const ConfigItemTree &tree, int count)
{
    QVector<_sDeviceConfigItemInfo *> out;
    readplan::TreePosition p;
    while (_sDeviceConfigItemInfo *item = readplan::currentItem(tree, p)) {
        if ((item->kind == RADIO || item->kind == EDIT_NUM) && item->visible && !item->cmd.isEmpty() &&
            out.size() < count)
            out << item;
        readplan::advance(p);
    }
    return out;
}

QString deviceText(const _sDeviceConfigItemInfo &item)
{
    return item.kind == RADIO ? (item.deviceValue.on ? "Enable" : "Disable") : QString::number(item.deviceValue.number);
}

yvProductScanWidget_CustomizeFour *keysPage(yvProductScanWidget_DeviceMidConfigs *editor)
{
    return pagetest::shownPage<yvProductScanWidget_CustomizeFour>(editor);
}

// Bytes as the simulator's options take them (one character per byte).
QString latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

QVector<int> modifiedRows(const yvProductScanWidget_CustomizeFour &page)
{
    return testsupport::modifiedRows(page.rows());
}

// The keys the page's rows show, as 12 bytes (the key numbers are not
// shown: taken from `numbers`).
QByteArray shownKeys(const yvProductScanWidget_CustomizeFour &page, const QByteArray &numbers)
{
    QByteArray out = numbers;
    for (int k = 0; k < 4; ++k) {
        int index = -1;
        page.rows().at(2 * k)->getComboBoxIndex(index);
        out[customkeys::typeByte(k)] = char(index);
        const QString text = page.rows().at(2 * k + 1)->pickerButton()->text();
        out[customkeys::codeByte(k)] = char(page.keyNameTable().key(text.mid(2, text.size() - 3), -1));
    }
    return out;
}

// The custom keys' value a setting code or a write command carries ("CSKY"
// and "x" with 24 hexadecimal digits), or an empty text when it carries
// none.
QByteArray keysEntry(const QByteArray &text)
{
    const int at = text.indexOf("CSKYx");
    return at < 0 ? QByteArray() : text.mid(at, 4 + 1 + 24);
}

} // namespace

class TestDevicePageWrite : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readAnswersInAnyOrder_data();
    void readAnswersInAnyOrder();
    void unpluggedDuringAWrite();
    void textAnswersMatchedByCode_data();
    void textAnswersMatchedByCode();
    void writeAnswerThatIsNoValue_data();
    void writeAnswerThatIsNoValue();
    void customKeysThroughAReread_data();
    void customKeysThroughAReread();
    void customKeysNotAnswered();
    void customKeysThroughAFailedRead_data();
    void customKeysThroughAFailedRead();
    void customKeysAfterAnUnansweredWrite();
    void customKeysWriteUnanswered();
    void customKeysAcknowledgedWithoutValue_data();
    void customKeysAcknowledgedWithoutValue();
    void customKeysInTheSettingCode_data();
    void customKeysInTheSettingCode();
    void customKeysAnsweredWithNoHexBytes_data();
    void customKeysAnsweredWithNoHexBytes();
    void saveNamesPendingChanges_data();
    void saveNamesPendingChanges();

private:
    // Opens the page of a dongle that holds these custom keys (on a vendor
    // the device list does not watch: only the page talks to it), alone or
    // with a Heron H60 behind it, read whole, heart-beat stopped, and shows
    // its keys page; null when it did not come about. The dongle's id goes
    // to *id; `more` are further options of the simulator.
    yvProductScanWidget_CustomizeFour *openKeys(Rig &rig, const QByteArray &keys, QString *id,
                                                bool remote = false, const QJsonObject &more = {});
    // WRITE of a pending keys edit while the keys are not read: it asks to
    // read them first, and that read tells no keys either (its box names
    // them). Nothing of the keys is written; the unit keeps `held`.
    void writeWithKeysNotRead(Rig &rig, const QString &id, const _sDeviceConfigItemInfo &keys,
                              const QByteArray &held);
    // WRITE of a pending keys edit that reads the keys first and then puts
    // the edit over them: the unit then holds `written`.
    void writeOverKeysRead(Rig &rig, const QString &id, const _sDeviceConfigItemInfo &keys,
                           const QByteArray &written);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    ScannerSim m_sim;
    int m_count = 0;
};

yvProductScanWidget_CustomizeFour *TestDevicePageWrite::openKeys(Rig &rig, const QByteArray &keys,
                                                                 QString *id, bool remote, const QJsonObject &more)
{
    *id = QString("keys%1").arg(++m_count);
    QJsonObject options = more;
    options.insert("vid", 0x1A2B);
    options.insert("values", QJsonObject{{"CSKY", latin1(keys)}});
    if (remote)
        options.insert("remote", "stx");
    const QString path = m_sim.addHid(*id, "dongle", remote ? "dev" : "pos", options);
    if (path.isEmpty())
        return nullptr;
    rig.open(remote ? pagetest::dongleRequest(path, "Heron H60", kPortHidDev)
                    : pagetest::dongleRequest(path));
    if (!rig.waitIdle(60000))
        return nullptr;
    rig.page()->heartBeatTimer()->stop();
    rig.page()->editorPane()->slot_itemClicked("System Settings", "Custom Keys");
    yvProductScanWidget_CustomizeFour *page = keysPage(rig.page()->editorPane());
    return page && page->isBuilt() ? page : nullptr;
}

void TestDevicePageWrite::writeWithKeysNotRead(Rig &rig, const QString &id,
                                               const _sDeviceConfigItemInfo &keys, const QByteArray &held)
{
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    m_sim.clearLog(id);
    DialogAnswerer writing;
    writing.answerMessage("Yes"); // read first
    writing.answerMessage("No");  // the read's box: no new read
    writing.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor(
        [&] { return writing.count() == 3 && !pane->isBusy() && !rig.page()->readWindow(); }));
    QCOMPARE(writing.shown().at(0).text, QString(kKeysQuestion));
    QVERIFY2(writing.shown().at(1).text.split('\n').contains("Custom Keys"),
             qPrintable(writing.shown().at(1).text));
    QCOMPARE(writing.last().text, QString(kKeysNotWritten));
    const QStringList phases = m_sim.phases(id);
    QVERIFY2(phases.contains("bin:01:CSKY") && !phases.contains("bin:02:CSKY"), qPrintable(phases.join(' ')));
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("CSKY").toObject().value("value").toString(),
             QString::fromLatin1(held.toHex()));
    QVERIFY(!deviceValueKnown(keys));
    QCOMPARE(keys.changed, uint8_t(1));
}

void TestDevicePageWrite::writeOverKeysRead(Rig &rig, const QString &id, const _sDeviceConfigItemInfo &keys,
                                            const QByteArray &written)
{
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    DialogAnswerer again;
    again.answerMessage("Yes"); // read first
    again.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor(
        [&] { return again.count() == 2 && !pane->isBusy() && !rig.page()->readWindow(); }));
    QCOMPARE(again.shown().at(0).text, QString(kKeysQuestion));
    QCOMPARE(again.last().text, QString(kWritten));
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("CSKY").toObject().value("value").toString(),
             QString::fromLatin1(written.toHex()));
    QVERIFY(deviceValueKnown(keys));
    QCOMPARE(keys.deviceValue.bytes, written);
}

void TestDevicePageWrite::initTestCase()
{
    m_folder.reset(new TempAppFolder);
    const QString failed = pagetest::startPageArea(*m_folder, m_sim);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The engine's reply time-outs and the page's watch timers run four
    // times as long: only a device that does not answer meets them.
    m_slow.reset(new pagetest::SlowDevice(4));
    QVERIFY(pagetest::linkZint(*m_folder));
}

void TestDevicePageWrite::cleanupTestCase()
{
    m_slow.reset();
}

void TestDevicePageWrite::readAnswersInAnyOrder_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("seed");
    QTest::addColumn<QString>("leftOut"); // a code the scanner leaves out of its answers
    QTest::newRow("\"{YV:\", reversed") << "yv"
                                        << "reversed" << 0 << "";
    QTest::newRow("\"!{A|\", reversed") << "answer"
                                        << "reversed" << 0 << "";
    QTest::newRow("\"{YV:\", shuffled") << "yv"
                                        << "shuffled" << 7 << "";
    QTest::newRow("\"!{A|\", shuffled") << "answer"
                                        << "shuffled" << 8 << "";
    QTest::newRow("\"{YV:\", shuffled, one left out") << "yv"
                                                      << "shuffled" << 9 << "ILLLVL";
    QTest::newRow("\"!{A|\", in order, one left out") << "answer"
                                                      << "asked" << 0 << "ILLLVL";
}

void TestDevicePageWrite::readAnswersInAnyOrder()
{
    // A Larkspur whose every item holds another value than its default
    // answers the page's read in another order than asked, or leaves an
    // item out. Each answer is the value of the item of its code: the rows,
    // both tables and a saved file show what the device holds; an item left
    // out is not read (its default is not taken for the device's) and the
    // log says so.
    QFETCH(QString, form);
    QFETCH(QString, order);
    QFETCH(int, seed);
    QFETCH(QString, leftOut);
    pagetest::ProductTrees trees = pagetest::productTrees("larkspur");
    QJsonObject values = pagetest::otherDeviceValues(trees.main->groups, 1);
    // Scan Timing as the review met it: 700, Off, 900 (defaults 100,
    // Normal, 600).
    values.insert("SCNGRO", 700);
    values.insert("ILLLVL", 0);
    values.insert("PWRSLP", 900);
    const QString id = QString("read%1").arg(++m_count);
    QJsonObject options{{"reply_form", form}, {"answer_order", order}, {"values", values}};
    if (seed)
        options.insert("order_seed", seed);
    if (!leftOut.isEmpty())
        options.insert("leave_out", QJsonArray{leftOut});
    const QString path = m_sim.addSerial(id, "text", options);
    LogCapture log;
    DialogAnswerer answerer;
    // The read that leaves an item out ends with a box naming it.
    if (!leftOut.isEmpty())
        answerer.answerMessage("No");
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Larkspur L100", "LKA1", 1));
    QVERIFY(rig.waitIdle(60000));
    QTRY_VERIFY(!answerer.pending());

    // Every item read holds the device's value.
    const ConfigItemTree &tree = rig.page()->mainTree();
    QStringList diff = pagetest::differencesFromStore(tree, pagetest::deviceStore(m_sim, id), true);
    _sDeviceConfigItemInfo *illumination = pagetest::itemOf(tree, "ILLLVL");
    QVERIFY(illumination);
    if (!leftOut.isEmpty()) {
        QCOMPARE(diff.size(), 1);
        QVERIFY2(diff[0].startsWith(illumination->name + " (ILLLVL)"), qPrintable(diff[0]));
        diff.clear();
        QCOMPARE(illumination->deviceValueUnknown, uint8_t(1));
        bool named = false;
        for (const QString &line : log.lines())
            named = named || (line.contains("not read") && line.contains(illumination->name));
        QVERIFY2(named, qPrintable(log.lines().join('\n')));
    }
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));

    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Scan Mode", "Scan Timing");
    yvControl_ItemConfiguration *goodReadOff = pagetest::rowOf(editor, "SCNGRO");
    yvControl_ItemConfiguration *level = pagetest::rowOf(editor, "ILLLVL");
    yvControl_ItemConfiguration *autoSleep = pagetest::rowOf(editor, "PWRSLP");
    QVERIFY(goodReadOff && level && autoSleep && level->comboBox());
    QCOMPARE(goodReadOff->lineEdit()->text(), QString("700"));
    QCOMPARE(autoSleep->lineEdit()->text(), QString("900"));
    QCOMPARE(level->comboBox()->currentText(), leftOut.isEmpty() ? QString("Off") : QString("Normal"));
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    // The table lists every item as not read until the read's values are in.
    QTRY_COMPARE(tableRows(pane->notDefaultTable()).value("SCNGRO"), QStringList({"700", "700"}));
    const QMap<QString, QStringList> notDefault = tableRows(pane->notDefaultTable());
    QCOMPARE(notDefault.value("PWRSLP"), QStringList({"900", "900"}));
    // An item left out is not known to be at its default.
    QCOMPARE(notDefault.value("ILLLVL"),
             leftOut.isEmpty() ? QStringList({"Off", "Off"}) : QStringList({"Not read", "Not read"}));
    QVERIFY(tableRows(pane->modifiedTable()).isEmpty());

    // A saved file holds the values read, and nothing in place of one that
    // was not.
    const QString saved = m_folder->home() + QString("/%1_config.json").arg(id);
    const int before = answerer.count();
    answerer.answerFile(saved);
    if (!leftOut.isEmpty())
        answerer.answerMessage("OK");
    editor->saveButton()->click();
    QCOMPARE(answerer.count(), before + (leftOut.isEmpty() ? 1 : 2));
    const QJsonObject file = savedValues(saved);
    QCOMPARE(file.value("SCNGRO").toInt(-1), 700);
    QCOMPARE(file.value("PWRSLP").toInt(-1), 900);
    QCOMPARE(file.contains("ILLLVL"), leftOut.isEmpty());
    if (leftOut.isEmpty())
        QCOMPARE(file.value("ILLLVL").toInt(-1), 0);
    rig.main.reset();
}

void TestDevicePageWrite::unpluggedDuringAWrite()
{
    // The STX/ETX scanner goes away at the second of three values. The box
    // says so; the first value was taken, so both tables show it as the
    // device's and only the other two as modified. Whether the device took
    // the second before it went is not known: its device value is "Not
    // read"; the third was not sent and keeps the device's.
    const QString id = QString("unplug%1").arg(++m_count);
    const QString path = m_sim.addSerial(id, "stx");
    // A watchdog that outlasts the test: only the loss ends the write.
    const pagetiming::Intervals kept = pagetiming::intervals();
    pagetiming::Intervals intervals = kept;
    intervals.writeWatchdogMs = 600000;
    pagetiming::setIntervals(intervals);
    Rig rig;
    const _sProductPortAndConfigInfo request = pagetest::ptyRequest(path, "Heron H50", "HRN2", 2);
    rig.open(request);
    pagetiming::setIntervals(kept);
    QVERIFY(rig.waitIdle(60000));
    rig.page()->heartBeatTimer()->stop();

    const QVector<_sDeviceConfigItemInfo *> items = plainItems(rig.page()->mainTree(), 3);
    QCOMPARE(items.size(), 3);
    QVector<QString> oldDevice;
    for (_sDeviceConfigItemInfo *item : items) {
        oldDevice << deviceText(*item);
        pagetest::setNewValue(item, pagetest::otherValue(*item, 1));
    }
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    emit rig.page()->editorPane()->signal_updateValue(true, QString());
    QTRY_COMPARE(pane->modifiedTable()->table()->rowCount(), 3);
    QVERIFY(m_sim.fault(id, {{"kind", "hangup"}, {"phase", "stx:" + items[1]->cmd.left(5) + "*"}}));

    m_sim.clearLog(id); // the read asked for the same codes
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return !m_sim.phases(id).filter(items[1]->cmd.left(5)).isEmpty(); }));
    // The device list reports the loss.
    emit rig.list()->signal_deviceOffline(request.id);
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1; }));
    QVERIFY2(answerer.last().text.startsWith("The device was disconnected and the write was interrupted."),
             qPrintable(answerer.last().text));
    QVERIFY(!items[0]->changed && items[1]->changed && items[2]->changed);

    // Both tables follow the records: the written value is the device's.
    const QString written = deviceText(*items[0]);
    QVERIFY(written != oldDevice[0]);
    QTRY_COMPARE(tableRows(pane->modifiedTable()).keys(), QStringList({items[1]->cmd, items[2]->cmd}));
    const QMap<QString, QStringList> modified = tableRows(pane->modifiedTable());
    QCOMPARE(modified.value(items[1]->cmd).at(1), QString("Not read"));
    QCOMPARE(modified.value(items[2]->cmd).at(1), oldDevice[2]);
    QTRY_COMPARE(tableRows(pane->notDefaultTable()).value(items[0]->cmd), QStringList({written, written}));
    rig.main.reset();
}

void TestDevicePageWrite::textAnswersMatchedByCode_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("ownGoodReadOff"); // what the scanner keeps of 250; 0: what it is sent
    QTest::newRow("\"{YV:\", in order") << "yv" << "asked" << 0;
    QTest::newRow("\"{YV:\", reversed") << "yv" << "reversed" << 0;
    QTest::newRow("\"!{A|\", reversed") << "answer" << "reversed" << 0;
    QTest::newRow("\"{YV:\", a value of its own") << "yv" << "asked" << 300;
    QTest::newRow("\"{YV:\", reversed, a value of its own") << "yv" << "reversed" << 300;
    QTest::newRow("\"!{A|\", a value of its own") << "answer" << "asked" << 300;
}

void TestDevicePageWrite::textAnswersMatchedByCode()
{
    // Larkspur: the user types 250 into Good Read Off and 900 into Auto
    // Sleep and writes. The answer's items are matched by their codes in
    // any order; a value the scanner answers is what it keeps.
    QFETCH(QString, form);
    QFETCH(QString, order);
    QFETCH(int, ownGoodReadOff);
    const QString id = QString("text%1").arg(++m_count);
    QJsonObject options{{"reply_form", form}, {"answer_order", order}};
    if (ownGoodReadOff)
        options.insert("own_values", QJsonObject{{"SCNGRO", ownGoodReadOff}});
    const QString path = m_sim.addSerial(id, "text", options);
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Larkspur L100", "LKA1", 1));
    QVERIFY(rig.waitIdle(60000));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Scan Mode", "Scan Timing");
    yvControl_ItemConfiguration *goodReadOff = pagetest::rowOf(editor, "SCNGRO");
    yvControl_ItemConfiguration *autoSleep = pagetest::rowOf(editor, "PWRSLP");
    QVERIFY(goodReadOff && autoSleep);
    _sDeviceConfigItemInfo *gro = goodReadOff->item();
    _sDeviceConfigItemInfo *sleep = autoSleep->item();
    QVERIFY(gro->deviceValue.number != 250 && sleep->deviceValue.number != 900);
    pagetest::typeInto(goodReadOff, "250");
    QTRY_COMPARE(gro->newValue.number, 250u);
    pagetest::typeInto(autoSleep, "900");
    QTRY_COMPARE(sleep->newValue.number, 900u);
    QVERIFY(gro->changed && sleep->changed);

    // Clamped: the scanner keeps and answers its own value, which the "{YV:"
    // form shows; "CODE!" says only that it took the command.
    const bool answered = form == "yv";
    const uint32_t kept = ownGoodReadOff ? uint32_t(ownGoodReadOff) : 250u;
    const uint32_t recorded = answered ? kept : 250u;
    const bool groWritten = recorded == 250u;
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text, groWritten ? QString(kWritten) : QString(kNotWritten) + '\n' + gro->name);
    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    QCOMPARE(store.value("SCNGRO").toObject().value("value").toInt(), int(kept));
    QCOMPARE(store.value("PWRSLP").toObject().value("value").toInt(), 900);

    QCOMPARE(sleep->deviceValue.number, 900u);
    QVERIFY(!sleep->changed);
    QCOMPARE(gro->deviceValue.number, recorded);
    QCOMPARE(gro->newValue.number, 250u);
    QCOMPARE(bool(gro->changed), !groWritten);
    // The tables and the rebuilt row show the same.
    const QString shown = QString::number(recorded);
    QTRY_COMPARE(tableRows(pane->notDefaultTable()).value("SCNGRO"), QStringList({"250", shown}));
    QTRY_COMPARE(tableRows(pane->modifiedTable()).keys(),
                 groWritten ? QStringList() : QStringList({"SCNGRO"}));
    goodReadOff = pagetest::rowOf(editor, "SCNGRO");
    QVERIFY(goodReadOff);
    QCOMPARE(goodReadOff->isItemModified(), !groWritten);
    QCOMPARE(goodReadOff->lineEdit()->text(), QString("250"));
    rig.main.reset();
}

void TestDevicePageWrite::writeAnswerThatIsNoValue_data()
{
    // What the scanner answers to the write of 905 into Auto Sleep.
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("letters") << QByteArray("{YV:PWRSLPabc}");
    QTest::newRow("digits, then letters") << QByteArray("{YV:PWRSLP905abc}");
    QTest::newRow("more digits than 32 bits hold") << QByteArray("{YV:PWRSLP99999999999}");
    QTest::newRow("no hexadecimal digits") << QByteArray("{YV:PWRSLPx}");
    QTest::newRow("\"!{A|\" letters") << QByteArray("!{A|PWRSLPabc;}");
}

void TestDevicePageWrite::writeAnswerThatIsNoValue()
{
    // The answer's value for the item is not a number: the page has no
    // answer for it. It records no device value (neither 0 nor the value
    // sent, nor the one it had read before: the device may hold either),
    // keeps the edit, and the box names it as sent without an answer and
    // offers a new read.
    QFETCH(QByteArray, answer);
    const QString id = QString("novalue%1").arg(++m_count);
    const QString path = m_sim.addSerial(id, "text", {{"values", QJsonObject{{"PWRSLP", 300}}}});
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Larkspur L100", "LKA1", 1));
    QVERIFY(rig.waitIdle(60000));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Scan Mode", "Scan Timing");
    yvControl_ItemConfiguration *autoSleep = pagetest::rowOf(editor, "PWRSLP");
    QVERIFY(autoSleep);
    _sDeviceConfigItemInfo *sleep = autoSleep->item();
    QCOMPARE(sleep->deviceValue.number, 300u);
    pagetest::typeInto(autoSleep, "905");
    QTRY_COMPARE(sleep->newValue.number, 905u);
    QVERIFY(
        m_sim.fault(id, {{"kind", "reply"}, {"phase", "text:PWRSLP"}, {"data", QString(answer.toHex())}}));

    DialogAnswerer answerer;
    answerer.answerMessage("No");
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text, QString(kSentUnanswered) + '\n' + sleep->name + "\n\n" + kReadAgain);
    QVERIFY(!deviceValueKnown(*sleep));
    QCOMPARE(sleep->newValue.number, 905u);
    QCOMPARE(sleep->changed, uint8_t(1));
    QTRY_COMPARE(tableRows(pane->modifiedTable()).value("PWRSLP"), QStringList({"905", "Not read"}));
    autoSleep = pagetest::rowOf(editor, "PWRSLP");
    QVERIFY(autoSleep);
    QVERIFY(autoSleep->isItemModified());
    QCOMPARE(autoSleep->lineEdit()->text(), QString("905"));
    rig.main.reset();
}

void TestDevicePageWrite::customKeysThroughAReread_data()
{
    // The device holds 01 00 00 02 00 00 03 00 00 04 00 00; the user gives
    // key 1 type 1 and the key "A" (01 01 04).
    QTest::addColumn<QByteArray>("meanwhile"); // what the device's own keys set while the port is off
    QTest::addColumn<QByteArray>("shown");     // the keys the page shows and WRITE sends after the read
    QTest::addColumn<QVector<int>>("marked");  // the rows marked changed after the read
    const QByteArray edit = QByteArray::fromHex("010104020000030000040000");
    QTest::newRow("the device keeps its keys") << QByteArray() << edit << QVector<int>({0, 1});
    QTest::newRow("the device already holds the edit") << edit << edit << QVector<int>();
    QTest::newRow("the device changed key 2")
        << QByteArray::fromHex("010000020205030000040000") << QByteArray::fromHex("010104020205030000040000")
        << QVector<int>({0, 1});
    QTest::newRow("the device changed the user's key and key 4")
        << QByteArray::fromHex("010209020000030000040106") << QByteArray::fromHex("010104020000030000040106")
        << QVector<int>({0, 1});
}

void TestDevicePageWrite::customKeysThroughAReread()
{
    // A dongle's custom keys: the user gives key 1 type 1 and the key "A",
    // then turns the port off and on; the page reads the device again. What
    // the user set stays pending; every other key is the device's.
    QFETCH(QByteArray, meanwhile);
    QFETCH(QByteArray, shown);
    QFETCH(QVector<int>, marked);
    const QByteArray device = QByteArray::fromHex("010000020000030000040000");
    const QByteArray edit = QByteArray::fromHex("010104020000030000040000");
    QString id;
    Rig rig;
    yvProductScanWidget_CustomizeFour *page = openKeys(rig, device, &id);
    QVERIFY(page);
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    _sDeviceConfigItemInfo *keys = pagetest::itemOf(rig.page()->mainTree(), "CSKY");
    QVERIFY(keys);
    QCOMPARE(keys->deviceValue.bytes, device);
    page->rows().at(0)->comboBox()->setCurrentIndex(1);
    page->rows().at(1)->setSelectCharValue(4);
    QCOMPARE(keys->newValue.bytes, edit);
    QCOMPARE(keys->changed, uint8_t(1));

    rig.page()->powerButton()->click();
    QTRY_VERIFY(!rig.page()->engine()->isOpen());
    if (!meanwhile.isEmpty())
        m_sim.request(
            {{"cmd", "set_values"}, {"id", id}, {"values", QJsonObject{{"CSKY", latin1(meanwhile)}}}});
    rig.page()->powerButton()->click();
    QVERIFY(rig.waitIdle(60000));
    QCOMPARE(rig.restores->count(), 1);

    // The page shows the device's keys with the user's rows on them, marked
    // where they differ from the device's.
    const QByteArray held = meanwhile.isEmpty() ? device : meanwhile;
    QCOMPARE(keys->deviceValue.bytes, held);
    QCOMPARE(keys->newValue.bytes, shown);
    QCOMPARE(keys->changed, uint8_t(shown != held ? 1 : 0));
    page = keysPage(editor);
    QVERIFY(page);
    QCOMPARE(modifiedRows(*page), marked);
    for (int k = 0; k < 4; ++k) {
        int index = -1;
        page->rows().at(2 * k)->getComboBoxIndex(index);
        QCOMPARE(index, int(shown.at(3 * k + 1)));
        const QString name = page->keyNameTable().value(uint8_t(shown.at(3 * k + 2)));
        QCOMPARE(page->rows().at(2 * k + 1)->pickerButton()->text(), QString("[ %1]").arg(name));
    }

    // WRITE sends what the page shows, and the page records it as the
    // device's; with nothing pending there is nothing to write.
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text,
             shown == held ? QString("Parameter settings have not been modified, no write operation is "
                                     "required.")
                           : QString(kWritten));
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("CSKY").toObject().value("value").toString(),
             QString::fromLatin1(shown.toHex()));
    QCOMPARE(keys->deviceValue.bytes, shown);
    QCOMPARE(keys->changed, uint8_t(0));
    page = keysPage(editor);
    QVERIFY(page);
    QCOMPARE(modifiedRows(*page), QVector<int>());
    rig.main.reset();
}

void TestDevicePageWrite::customKeysNotAnswered()
{
    // A dongle's custom keys, read. While the port is off the unit's keys 2
    // and 3 change; read again, its keys query goes unanswered. The box
    // names the keys; the keys page says they are not read and shows the
    // default keys, none of those read before. The user sets key 1: WRITE
    // asks to read the keys first, and then sends key 1 over the keys the
    // unit holds now, never a key read before nor a default key over one
    // the user did not set.
    const QByteArray device = QByteArray::fromHex("010105020006030000040000");
    const QByteArray meanwhile = QByteArray::fromHex("010105020107030108040000");
    QString id;
    Rig rig;
    QVERIFY(openKeys(rig, device, &id));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    _sDeviceConfigItemInfo *keys = pagetest::itemOf(rig.page()->mainTree(), "CSKY");
    QVERIFY(keys && deviceValueKnown(*keys));
    QCOMPARE(keys->newValue.bytes, device);

    DialogAnswerer answerer;
    answerer.answerMessage("No"); // no new read
    QVERIFY(pagetest::powerCycle(rig, [&] {
        m_sim.request({{"cmd", "set_values"}, {"id", id}, {"values", QJsonObject{{"CSKY", latin1(meanwhile)}}}});
        m_sim.fault(id, {{"kind", "silence"}, {"phase", "bin:01:CSKY"}});
    }));
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1; }));
    QVERIFY2(answerer.last().text.split('\n').contains("Custom Keys"), qPrintable(answerer.last().text));
    QVERIFY(!deviceValueKnown(*keys));
    yvProductScanWidget_CustomizeFour *page = keysPage(editor);
    QVERIFY(page && page->isBuilt());
    QCOMPARE(pagetest::notReadShown(page), QStringList{"Custom Keys"});
    QCOMPARE(keys->newValue.bytes, customkeys::defaultValue());
    QCOMPARE(keys->changed, uint8_t(0));
    for (int k = 0; k < 4; ++k) {
        int index = -1;
        page->rows().at(2 * k)->getComboBoxIndex(index);
        QCOMPARE(index, 0);
        QCOMPARE(page->rows().at(2 * k + 1)->pickerButton()->text(), QString("[ NA]"));
    }

    page->rows().at(0)->comboBox()->setCurrentIndex(1);
    page->rows().at(1)->setSelectCharValue(4);
    QCOMPARE(keys->newValue.bytes, QByteArray::fromHex("010104020000030000040000"));
    const QByteArray edit = QByteArray::fromHex("010104020107030108040000");
    DialogAnswerer writing;
    writing.answerMessage("Yes"); // read first
    writing.answerMessage("OK");
    rig.page()->changesPane()->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] {
        return writing.count() == 2 && !rig.page()->changesPane()->isBusy() && !rig.page()->readWindow();
    }));
    QCOMPARE(writing.shown().first().text, QString(kKeysQuestion));
    QCOMPARE(writing.last().text, QString(kWritten));
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("CSKY").toObject().value("value").toString(),
             QString::fromLatin1(edit.toHex()));
    // What the unit took is known again.
    QVERIFY(deviceValueKnown(*keys));
    QCOMPARE(keys->deviceValue.bytes, edit);
    page = keysPage(editor);
    QVERIFY(page);
    QCOMPARE(pagetest::notReadShown(page), QStringList());
    rig.main.reset();
}

void TestDevicePageWrite::customKeysThroughAFailedRead_data()
{
    // The unit holds 010104 020105 030000 040106 (keys 1, 2 and 4 set). The
    // user changes one key on the page; off and on, the read again gets no
    // answer of the keys. Then WRITE.
    QTest::addColumn<bool>("remote");          // a Heron H60 behind the dongle
    QTest::addColumn<int>("key");              // the key the user sets (0 to 3)
    QTest::addColumn<int>("type");             // to this type
    QTest::addColumn<int>("code");             // and this key code
    QTest::addColumn<QVector<int>>("marked");  // the rows marked changed over the keys not read
    QTest::addColumn<QByteArray>("meanwhile"); // the unit's keys after the failed read (empty: as before)
    QTest::addColumn<QString>("answer");       // to WRITE's question: "Yes" reads first
    QTest::addColumn<QString>("again");        // that read gets no keys either: "silence", "no value"
    QTest::addColumn<QByteArray>("held");      // the unit's keys after the write (empty: none written)
    const QByteArray none;
    // Key 4 disabled, as the stand-in for keys not read shows it: the edit
    // stays pending and is written over what the unit holds.
    const QByteArray keyFourCleared = QByteArray::fromHex("010104020105030000040000");
    QTest::newRow("key 4 cleared, read first")
        << false << 3 << 0 << 0 << QVector<int>({6, 7}) << none << "Yes" << "" << keyFourCleared;
    QTest::newRow("key 4 cleared, read first, with a remote")
        << true << 3 << 0 << 0 << QVector<int>({6, 7}) << none << "Yes" << "" << keyFourCleared;
    // Key 1's type only: its key code and the other keys are the unit's.
    QTest::newRow("key 1's type, read first: the unit's keys of now")
        << false << 0 << 2 << 4 << QVector<int>({0}) << QByteArray::fromHex("010104020105030107040106")
        << "Yes" << "" << QByteArray::fromHex("010204020105030107040106");
    QTest::newRow("key 1's type, read first, with a remote")
        << true << 0 << 2 << 4 << QVector<int>({0}) << none << "Yes" << ""
        << QByteArray::fromHex("010204020105030000040106");
    // Nothing of the keys is sent.
    QTest::newRow("key 1's type, declined")
        << false << 0 << 2 << 4 << QVector<int>({0}) << none << "No" << "" << none;
    QTest::newRow("key 1's type, declined, with a remote")
        << true << 0 << 2 << 4 << QVector<int>({0}) << none << "No" << "" << none;
    QTest::newRow("key 1's type, read first, the keys unanswered again, with a remote")
        << true << 0 << 2 << 4 << QVector<int>({0}) << none << "Yes" << "silence" << none;
    // The read acknowledges the keys with their code alone: that tells no
    // keys, and none are written (not four empty ones over the unit's).
    QTest::newRow("key 1's type, read first, the keys acknowledged without a value")
        << false << 0 << 2 << 4 << QVector<int>({0}) << none << "Yes" << "no value" << none;
    QTest::newRow("key 4 cleared, read first, the keys acknowledged without a value, with a remote")
        << true << 3 << 0 << 0 << QVector<int>({6, 7}) << none << "Yes" << "no value" << none;
}

void TestDevicePageWrite::customKeysThroughAFailedRead()
{
    // The user's change of the keys stays pending through the read without
    // an answer, also where it equals the default keys that stand for keys
    // not read, and the page marks the rows the user set. One command
    // carries all four keys: WRITE over keys not read asks to read first,
    // and then writes the user's keys over those the unit holds. Declined,
    // or not read then either, the keys are not sent and the box says so;
    // they stay pending. The simulator's store and log tell what the unit
    // got.
    QFETCH(bool, remote);
    QFETCH(int, key);
    QFETCH(int, type);
    QFETCH(int, code);
    QFETCH(QVector<int>, marked);
    QFETCH(QByteArray, meanwhile);
    QFETCH(QString, answer);
    QFETCH(QString, again);
    QFETCH(QByteArray, held);
    const QByteArray device = QByteArray::fromHex("010104020105030000040106");
    QString id;
    Rig rig;
    yvProductScanWidget_CustomizeFour *page = openKeys(rig, device, &id, remote);
    QVERIFY(page);
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    _sDeviceConfigItemInfo *keys = pagetest::itemOf(rig.page()->mainTree(), "CSKY");
    QVERIFY(keys && deviceValueKnown(*keys));
    page->rows().at(2 * key)->comboBox()->setCurrentIndex(type);
    page->rows().at(2 * key + 1)->setSelectCharValue(uint16_t(code));
    QByteArray edit = device;
    edit[customkeys::typeByte(key)] = char(type);
    edit[customkeys::codeByte(key)] = char(code);
    QCOMPARE(keys->newValue.bytes, edit);
    QCOMPARE(keys->changed, uint8_t(1));

    DialogAnswerer reading;
    reading.answerMessage("No"); // no new read
    QVERIFY(pagetest::powerCycle(rig, [&] {
        m_sim.fault(id, {{"kind", "silence"}, {"phase", "bin:01:CSKY"}});
    }));
    QVERIFY(pagetest::waitFor([&] { return reading.count() == 1; }));
    QVERIFY2(reading.last().text.split('\n').contains("Custom Keys"), qPrintable(reading.last().text));
    QVERIFY(!deviceValueKnown(*keys));
    // Pending: the bytes the user set, over the default keys.
    QCOMPARE(keys->changed, uint8_t(1));
    QByteArray pending = customkeys::defaultValue();
    for (int i = 0; i < pending.size(); ++i)
        if (edit.at(i) != device.at(i))
            pending[i] = edit.at(i);
    QCOMPARE(keys->newValue.bytes, pending);
    page = keysPage(editor);
    QVERIFY(page && page->isBuilt());
    QCOMPARE(pagetest::notReadShown(page), QStringList{"Custom Keys"});
    QCOMPARE(modifiedRows(*page), marked);

    if (!meanwhile.isEmpty())
        m_sim.request(
            {{"cmd", "set_values"}, {"id", id}, {"values", QJsonObject{{"CSKY", latin1(meanwhile)}}}});
    if (again == "silence")
        QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "bin:01:CSKY"}}));
    else if (again == "no value")
        QVERIFY(m_sim.setOptions(id, {{"no_value", QJsonObject{{"CSKY", "code"}}}}));
    m_sim.clearLog(id);
    DialogAnswerer writing;
    writing.answerMessage(answer);
    if (!again.isEmpty())
        writing.answerMessage("No"); // the read's box: no new read
    writing.answerMessage("OK");
    const int boxes = again.isEmpty() ? 2 : 3;
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor(
        [&] { return writing.count() == boxes && !pane->isBusy() && !rig.page()->readWindow(); }));
    QCOMPARE(writing.shown().first().title, QString("Write device configuration"));
    QCOMPARE(writing.shown().first().text, QString(kKeysQuestion));
    const bool written = !held.isEmpty();
    QCOMPARE(writing.last().text, written ? QString(kWritten) : QString(kKeysNotWritten));
    const QByteArray unit = written ? held : (meanwhile.isEmpty() ? device : meanwhile);
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("CSKY").toObject().value("value").toString(),
             QString::fromLatin1(unit.toHex()));
    const QStringList phases = m_sim.phases(id);
    QCOMPARE(phases.contains("bin:02:CSKY"), written);
    // Read first: the keys were asked for before anything was sent.
    if (answer == "Yes")
        QVERIFY2(phases.contains("bin:01:CSKY") &&
                     (!written || phases.indexOf("bin:01:CSKY") < phases.indexOf("bin:02:CSKY")),
                 qPrintable(phases.join(' ')));
    else
        QVERIFY2(!phases.contains("bin:01:CSKY"), qPrintable(phases.join(' ')));
    QCOMPARE(deviceValueKnown(*keys), written);
    QCOMPARE(keys->changed, uint8_t(written ? 0 : 1));
    if (written)
        QCOMPARE(keys->deviceValue.bytes, held);
    else
        QCOMPARE(keys->newValue.bytes, pending);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageWrite::customKeysAfterAnUnansweredWrite()
{
    // A dongle's custom keys, read: 010105 020006 030000 040000. The user
    // sets key 1's code only (05 to 04) and writes; the unit takes the keys
    // without an answer, and the box's new read is declined. Meanwhile key
    // 2 is changed on the unit (its code 06 to 07). The keys page says the
    // keys are not read, marks only key 1's code, the row the user set, and
    // shows no key read before (key 2 is the stand-in, not 06). WRITE asks
    // to read first: the read brings key 2 = 07, and the write puts the
    // user's key 1 over it. Key 2 is no change of the user's: the unit
    // keeps 07.
    const QByteArray device = QByteArray::fromHex("010105020006030000040000");
    const QByteArray edit = QByteArray::fromHex("010104020006030000040000");
    const QByteArray meanwhile = QByteArray::fromHex("010104020007030000040000");
    QString id;
    Rig rig;
    yvProductScanWidget_CustomizeFour *page = openKeys(rig, device, &id);
    QVERIFY(page);
    _sDeviceConfigItemInfo *keys = pagetest::itemOf(rig.page()->mainTree(), "CSKY");
    QVERIFY(keys);
    page->rows().at(1)->setSelectCharValue(4);
    QCOMPARE(keys->newValue.bytes, edit);

    QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "bin:02:CSKY"}}));
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    {
        DialogAnswerer answerer;
        answerer.answerMessage("No"); // no new read
        pane->writeButton()->click();
        QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    }
    QVERIFY(!deviceValueKnown(*keys));
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("CSKY").toObject().value("value").toString(),
             QString::fromLatin1(edit.toHex()));
    m_sim.request({{"cmd", "set_values"}, {"id", id}, {"values", QJsonObject{{"CSKY", latin1(meanwhile)}}}});

    // The page built again after the write: key 1's code is the user's,
    // every other row the stand-in for keys not read (key 1's type too).
    const QByteArray overStandIn = QByteArray::fromHex("010004020000030000040000");
    page = keysPage(rig.page()->editorPane());
    QVERIFY(page && page->isBuilt());
    QCOMPARE(pagetest::notReadShown(page), QStringList{"Custom Keys"});
    QCOMPARE(modifiedRows(*page), QVector<int>({1}));
    QCOMPARE(shownKeys(*page, customkeys::defaultValue()), overStandIn);
    QCOMPARE(keys->newValue.bytes, overStandIn);
    QCOMPARE(keys->changed, uint8_t(1));

    DialogAnswerer writing;
    writing.answerMessage("Yes"); // read first
    writing.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor(
        [&] { return writing.count() >= 2 && !pane->isBusy() && !rig.page()->readWindow(); }));
    QCOMPARE(writing.shown().first().text, QString(kKeysQuestion));
    // Written or not, key 2 is the unit's 07: the page never set it.
    const QString held = pagetest::deviceStore(m_sim, id).value("CSKY").toObject().value("value").toString();
    QVERIFY2(held == QString::fromLatin1(meanwhile.toHex()), qPrintable(held + "\n" + writing.last().text));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageWrite::customKeysWriteUnanswered()
{
    // A dongle's custom keys, read; the user sets key 1 and writes, and the
    // unit takes the keys without an answer. The box names the keys as
    // sent without an answer and offers a read; the page no longer takes
    // any keys as the unit's. RESET drops nothing the unit holds into view:
    // the keys page says the keys are not read and shows the default keys,
    // not those read before, and WRITE has nothing to send.
    const QByteArray device = QByteArray::fromHex("010105020006030000040000");
    const QByteArray edit = QByteArray::fromHex("010104020006030000040000");
    QString id;
    Rig rig;
    yvProductScanWidget_CustomizeFour *page = openKeys(rig, device, &id);
    QVERIFY(page);
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    _sDeviceConfigItemInfo *keys = pagetest::itemOf(rig.page()->mainTree(), "CSKY");
    QVERIFY(keys);
    page->rows().at(1)->setSelectCharValue(4);
    QCOMPARE(keys->newValue.bytes, edit);

    QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "bin:02:CSKY"}}));
    DialogAnswerer answerer;
    answerer.answerMessage("No"); // no new read
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text,
             QString("Writing device configuration timeout.\n\nThese parameters were sent without an answer; what "
                     "the device holds for them is not known until it is read again:\nCustom Keys\n\nRead the "
                     "device configuration again?"));
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("CSKY").toObject().value("value").toString(),
             QString::fromLatin1(edit.toHex()));
    QVERIFY(!deviceValueKnown(*keys));

    editor->resetButton()->click();
    page = keysPage(editor);
    QVERIFY(page && page->isBuilt());
    QCOMPARE(pagetest::notReadShown(page), QStringList{"Custom Keys"});
    QCOMPARE(keys->changed, uint8_t(0));
    QCOMPARE(keys->newValue.bytes, customkeys::defaultValue());
    QCOMPARE(modifiedRows(*page), QVector<int>());
    QCOMPARE(rig.write(), QString("Parameter settings have not been modified, no write operation is required."));
    rig.main.reset();
}

void TestDevicePageWrite::customKeysAcknowledgedWithoutValue_data()
{
    QTest::addColumn<bool>("remote");        // a Heron H60 behind the dongle
    QTest::addColumn<QByteArray>("device");  // the keys the unit holds
    QTest::newRow("a dongle") << false << QByteArray::fromHex("010104020105030000040106");
    QTest::newRow("a dongle with a Heron H60") << true << QByteArray::fromHex("000000000000000000000007");
}

void TestDevicePageWrite::customKeysAcknowledgedWithoutValue()
{
    // The unit acknowledges the read of its custom keys with the code
    // alone, which tells no keys. The read's box names them; the keys page
    // says they are not read and shows the stand-in. The user sets key 1's
    // type to 2: WRITE asks to read first, and that read gets no keys
    // either: nothing of the keys is written, and the box says so. Once the
    // unit answers with its keys, WRITE puts key 1's type over them. Four
    // empty keys are never taken from the answer nor written over the
    // unit's.
    QFETCH(bool, remote);
    QFETCH(QByteArray, device);
    const QJsonObject noValue{{"CSKY", "code"}};
    DialogAnswerer reading;
    reading.answerMessage("No"); // no new read
    QString id;
    Rig rig;
    yvProductScanWidget_CustomizeFour *page = openKeys(rig, device, &id, remote, {{"no_value", noValue}});
    QVERIFY(page);
    QVERIFY(pagetest::waitFor([&] { return reading.count() == 1; }));
    QVERIFY2(reading.last().text.split('\n').contains("Custom Keys"), qPrintable(reading.last().text));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    _sDeviceConfigItemInfo *keys = pagetest::itemOf(rig.page()->mainTree(), "CSKY");
    QVERIFY(keys);
    QVERIFY(!deviceValueKnown(*keys));
    page = keysPage(editor);
    QVERIFY(page && page->isBuilt());
    QCOMPARE(pagetest::notReadShown(page), QStringList{"Custom Keys"});
    QCOMPARE(shownKeys(*page, customkeys::defaultValue()), customkeys::defaultValue());
    page->rows().at(0)->comboBox()->setCurrentIndex(2);
    QCOMPARE(keys->changed, uint8_t(1));
    QCOMPARE(modifiedRows(*page), QVector<int>({0}));

    writeWithKeysNotRead(rig, id, *keys, device);
    if (QTest::currentTestFailed())
        return;

    // The unit answers with its keys now.
    QVERIFY(m_sim.setOptions(id, {{"no_value", QJsonObject()}}));
    QByteArray edit = device;
    edit[customkeys::typeByte(0)] = char(2);
    writeOverKeysRead(rig, id, *keys, edit);
    if (QTest::currentTestFailed())
        return;
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageWrite::customKeysInTheSettingCode_data()
{
    // How the page stops knowing the unit's keys after the user's edit.
    QTest::addColumn<QString>("how");         // "read": a read without an answer; "write": a write without one
    QTest::addColumn<QByteArray>("device");   // the keys the unit holds at first
    QTest::addColumn<int>("row");             // the row the user sets
    QTest::addColumn<int>("value");           // to this type index or key code
    QTest::addColumn<QByteArray>("meanwhile"); // the unit's keys before they are read again
    QTest::addColumn<QByteArray>("written");  // the keys the code carries and WRITE sends then
    QTest::newRow("key 1's type, the keys not answered by a read")
        << "read" << QByteArray::fromHex("010104020105030000040106") << 0 << 2
        << QByteArray::fromHex("010104020105030000040106") << QByteArray::fromHex("010204020105030000040106");
    // Another program sets key 1 back and key 2 to 07 after the write.
    QTest::newRow("key 1's code, the keys written without an answer, changed on the unit")
        << "write" << QByteArray::fromHex("010105020006030000040000") << 1 << 4
        << QByteArray::fromHex("010105020007030000040000") << QByteArray::fromHex("010104020007030000040000");
}

void TestDevicePageWrite::customKeysInTheSettingCode()
{
    // The user sets one key of a dongle and Power Off Time; then the page
    // no longer knows the unit's keys. The setting code (read back from the
    // picture by zbarimg) carries Power Off Time but no keys: their one code
    // would set every key the user did not touch as well, to the stand-in
    // or to keys read before. The note under the picture names them. Once
    // the keys are read again, the code carries the user's key over the
    // unit's, exactly as WRITE then sends them.
    QFETCH(QString, how);
    QFETCH(QByteArray, device);
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(QByteArray, meanwhile);
    QFETCH(QByteArray, written);
    if (!testsupport::haveProgram("zbarimg"))
        QSKIP("zbarimg is not installed");
    QString id;
    Rig rig;
    yvProductScanWidget_CustomizeFour *page = openKeys(rig, device, &id);
    QVERIFY(page);
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    yvControl_SetCodeImage *codes = pane->codeImage();
    _sDeviceConfigItemInfo *keys = pagetest::itemOf(rig.page()->mainTree(), "CSKY");
    _sDeviceConfigItemInfo *powerOff = pagetest::itemOf(rig.page()->mainTree(), "APOT");
    QVERIFY(keys && powerOff && deviceValueKnown(*keys));
    if (row % 2 == 0)
        page->rows().at(row)->comboBox()->setCurrentIndex(value);
    else
        page->rows().at(row)->setSelectCharValue(uint16_t(value));
    QVERIFY(keys->changed);

    if (how == "read") {
        DialogAnswerer reading;
        reading.answerMessage("No"); // no new read
        QVERIFY(pagetest::powerCycle(rig, [&] { m_sim.fault(id, {{"kind", "silence"}, {"phase", "bin:01:CSKY"}}); }));
        QVERIFY(pagetest::waitFor([&] { return reading.count() == 1; }));
    } else {
        QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "bin:02:CSKY"}}));
        DialogAnswerer answerer;
        answerer.answerMessage("No"); // no new read
        pane->writeButton()->click();
        QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    }
    QVERIFY(!deviceValueKnown(*keys) && keys->changed);
    m_sim.request({{"cmd", "set_values"}, {"id", id}, {"values", QJsonObject{{"CSKY", latin1(meanwhile)}}}});

    // The code the picture carries, read by zbarimg; the one code of the
    // dongle's changed items.
    QTemporaryDir dir;
    auto pictured = [&](const QString &name, QByteArray *text) {
        if (!pagetest::waitFor([&] {
                return codes->pendingRenders() == 0 && codes->lastCodes().size() == 1 && codes->images().size() == 1;
            }))
            return false;
        return testsupport::readBarcodeImage(codes->images().first().toImage(), false, dir.path(), name, text) &&
               *text == codes->lastCodes().first().text;
    };
    pagetest::setNewValue(powerOff, pagetest::otherValue(*powerOff, 1));
    emit editor->signal_updateValue(true, QString());
    QByteArray code;
    QVERIFY2(pictured("unknown", &code), code.constData());
    QVERIFY2(code.contains("APOT" + QByteArray::number(powerOff->newValue.number)), code.constData());
    QVERIFY2(keysEntry(code).isEmpty(), code.constData());
    QCOMPARE(codes->keysLeftOut(), QStringList{"Custom Keys"});
    QVERIFY(!codes->noteLabel()->isHidden());
    QVERIFY2(codes->noteLabel()->text().split('\n').contains("Custom Keys"), qPrintable(codes->noteLabel()->text()));

    // Read again: the keys are the unit's, with the user's row over them.
    QVERIFY(pagetest::powerCycle(rig));
    QVERIFY(deviceValueKnown(*keys));
    QCOMPARE(keys->newValue.bytes, written);
    emit editor->signal_updateValue(true, QString());
    QVERIFY2(pictured("read", &code), code.constData());
    QCOMPARE(keysEntry(code), "CSKYx" + written.toHex().toUpper());
    QVERIFY(codes->keysLeftOut().isEmpty());
    QVERIFY(codes->noteLabel()->isHidden());
    m_sim.clearLog(id);
    QCOMPARE(rig.write(), QString(kWritten));
    QCOMPARE(keysEntry(m_sim.received(id)).toUpper(), keysEntry(code).toUpper());
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("CSKY").toObject().value("value").toString(),
             QString::fromLatin1(written.toHex()));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageWrite::customKeysAnsweredWithNoHexBytes_data()
{
    QTest::addColumn<QByteArray>("value");
    // What follows "CSKY" in the dongle's answer: no hexadecimal digit, and
    // escapes of no hexadecimal digits.
    QTest::newRow("x and letters") << QByteArray("x") + QByteArray(24, 'Z');
    QTest::newRow("= and bad escapes") << QByteArray("=") + QByteArray("\\ZZ").repeated(12);
}

void TestDevicePageWrite::customKeysAnsweredWithNoHexBytes()
{
    // The dongle answers its keys query with characters that spell no byte.
    // That answer tells no keys: the read's box names them and the keys page
    // says they are not read, instead of twelve zero bytes taken as the
    // unit's keys. The user sets key 1's code: WRITE asks to read first, and
    // while the unit answers so, nothing of the keys is written. Once it
    // answers with its keys, WRITE puts key 1's code over them; zeros never
    // go over the unit's keys.
    QFETCH(QByteArray, value);
    const QByteArray device = QByteArray::fromHex("010105020006030000040000");
    QString id;
    Rig rig;
    yvProductScanWidget_CustomizeFour *page = openKeys(rig, device, &id);
    QVERIFY(page);
    _sDeviceConfigItemInfo *keys = pagetest::itemOf(rig.page()->mainTree(), "CSKY");
    QVERIFY(keys && deviceValueKnown(*keys));
    const QByteArray payload = QByteArray(1, '\0') + "CSKY" + value;
    const QJsonObject noBytes{{"kind", "reply"},
                              {"phase", "bin:01:CSKY"},
                              {"frame", QJsonObject{{"type", 0x81}, {"payload", QString(payload.toHex())}}}};
    DialogAnswerer reading;
    reading.answerMessage("No"); // no new read
    QVERIFY(pagetest::powerCycle(rig, [&] { m_sim.fault(id, noBytes); }));
    QVERIFY(pagetest::waitFor([&] { return reading.count() == 1; }));
    QVERIFY2(reading.last().text.split('\n').contains("Custom Keys"), qPrintable(reading.last().text));
    QVERIFY2(!deviceValueKnown(*keys),
             qPrintable("keys taken from no bytes: " + keys->deviceValue.bytes.toHex()));
    page = keysPage(rig.page()->editorPane());
    QVERIFY(page && page->isBuilt());
    QCOMPARE(pagetest::notReadShown(page), QStringList{"Custom Keys"});
    page->rows().at(1)->setSelectCharValue(4);
    QCOMPARE(keys->changed, uint8_t(1));

    // The read WRITE asks for gets the same answer: nothing is written.
    m_sim.fault(id, noBytes);
    writeWithKeysNotRead(rig, id, *keys, device);
    if (QTest::currentTestFailed())
        return;

    // The unit answers with its keys now: key 1's code goes over them.
    QByteArray edit = device;
    edit[customkeys::codeByte(0)] = char(4);
    writeOverKeysRead(rig, id, *keys, edit);
    if (QTest::currentTestFailed())
        return;
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageWrite::saveNamesPendingChanges_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text"); // %1: the number of pending changes
    QTest::newRow("english")
        << 2
        << "The file holds the device's values. Changed values not yet written to the device "
           "are not in it: %1";
    QTest::newRow("russian") << 3
                             << QString::fromUtf8(
                                    "Файл содержит значения устройства. Изменённые значения, ещё не "
                                    "записанные в устройство, в него не вошли: %1");
}

void TestDevicePageWrite::saveNamesPendingChanges()
{
    // Save writes the device's values. With two edits pending, the box
    // after it says that two changed values are not in the file, in the
    // user's language (the texts as lrelease compiled them); with none
    // pending no box follows.
    QFETCH(int, language);
    QFETCH(QString, text);
    const QString translations = m_folder->app() + "/translations";
    QDir().mkpath(translations);
    for (const QString &qm : QDir(testsupport::buildAppDir() + "/translations").entryList({"*.qm"}))
        QFile::copy(testsupport::buildAppDir() + "/translations/" + qm, translations + "/" + qm);
    yvSVC_loadTranslations(language);
    const QString id = QString("save%1").arg(++m_count);
    const QString path =
        m_sim.addSerial(id, "text", {{"values", QJsonObject{{"SCNGRO", 700}, {"PWRSLP", 300}}}});
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Larkspur L100", "LKA1", 1));
    QVERIFY(rig.waitIdle(60000));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    const QString saved = m_folder->home() + QString("/%1_config.json").arg(id);
    DialogAnswerer answerer;
    answerer.answerFile(saved);
    editor->saveButton()->click();
    QCOMPARE(answerer.count(), 1); // the file dialog only

    editor->slot_itemClicked("Scan Mode", "Scan Timing");
    pagetest::typeInto(pagetest::rowOf(editor, "SCNGRO"), "250");
    pagetest::typeInto(pagetest::rowOf(editor, "PWRSLP"), "905");
    QTRY_VERIFY(pagetest::itemOf(rig.page()->mainTree(), "SCNGRO")->changed &&
                pagetest::itemOf(rig.page()->mainTree(), "PWRSLP")->changed);
    const QString pendingSaved = m_folder->home() + QString("/%1_pending_config.json").arg(id);
    answerer.answerFile(pendingSaved);
    answerer.answerMessage(yvSVC_translate("OK"));
    editor->saveButton()->click();
    QTRY_COMPARE(answerer.count(), 3);
    QCOMPARE(answerer.last().kind, QString("message"));
    QCOMPARE(answerer.last().text, text.arg(2));
    const QJsonObject file = savedValues(pendingSaved);
    QCOMPARE(file.value("SCNGRO").toInt(-1), 700);
    QCOMPARE(file.value("PWRSLP").toInt(-1), 300);
    rig.main.reset();
    yvSVC_loadTranslations(2);
}

QTEST_MAIN(TestDevicePageWrite)
#include "test_devicepage_write.moc"

// What the page shows, compares and saves as the device's is what the device
// told it in the latest exchange about each item, on the real device page
// opened through the main window's page area against the simulator: a
// write whose answer comes after the engine gave up, a text the device took
// only in part, a read of the unit again that fails after a good one. An
// item the page does not know is "Not read" in both tables, left out of a
// saved file, and any value given to it is a change; the simulator's store
// says what the device really holds.
#include "controls/setcode_image.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "devicepage_rig.h"
#include "dialoganswerer.h"
#include "pages/read_plan.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pagetest.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace testsupport;
using pagetest::Rig;
using pagetest::savedValues;
using pagetest::tableRows;

namespace {

const QString kNotRead = "Not read";
const QString kWriteTimeout = "Writing device configuration timeout.";
const QString kWrittenList = "These parameters were written to the device:";
const QString kSentUnanswered =
    "These parameters were sent without an answer; what the device holds for them is not known until it is read "
    "again:";
const QString kNotSent = "These parameters were not sent:";
const QString kTakeEffect = "The written parameters take effect after closing the software or the device page.";
const QString kRefused = "The device refused this parameter and the write stopped:";
const QString kPartly = "The device took part of its value before it refused the rest; what it holds is not known "
                        "until it is read again.";
const QString kReadAgain = "Read the device configuration again?";
const QString kReadTitle = "Read device configuration";
const QString kSaveTitle = "Save configuration to local";
const QString kNothingSaved =
    "The device has reported none of its values, so no file was saved. Read the device configuration first.";

// The engine's reply time-outs and the page's watch timers run this many
// times as long as in the product: only a device that does not answer
// meets them.
constexpr int kSlow = 4;

QString listed(const QString &heading, const QVector<const _sDeviceConfigItemInfo *> &items)
{
    QStringList lines{heading};
    for (const _sDeviceConfigItemInfo *item : items)
        lines << item->name;
    return lines.join('\n');
}

// A saved configuration with one entry for the item (a number).
QByteArray fileWith(const QString &group, const QString &subgroup, const _sDeviceConfigItemInfo &item, int value)
{
    const QJsonArray entries{QJsonObject{
        {item.name, QJsonObject{{"cmd", item.cmd}, {"type", configValueKindName(item.kind)}, {"value", value}}}}};
    return QJsonDocument(QJsonObject{{group, QJsonObject{{subgroup, entries}}}}).toJson();
}

} // namespace

class TestDevicePageKnown : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void writeAnswerAfterTheEngineGaveUp_data();
    void writeAnswerAfterTheEngineGaveUp();
    void textTakenInPart();
    void readAgainFailsAfterAGoodRead_data();
    void readAgainFailsAfterAGoodRead();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    ScannerSim m_sim;
    int m_count = 0;
};

void TestDevicePageKnown::initTestCase()
{
    m_folder.reset(new TempAppFolder);
    const QString failed = pagetest::startPageArea(*m_folder, m_sim);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    m_slow.reset(new pagetest::SlowDevice(kSlow));
    QVERIFY(pagetest::linkZint(*m_folder));
}

void TestDevicePageKnown::cleanupTestCase()
{
    m_slow.reset();
}

void TestDevicePageKnown::writeAnswerAfterTheEngineGaveUp_data()
{
    QTest::addColumn<QString>("product");
    // The user takes the new read the box offers. (The device then never
    // answers: an answer let go while the new read runs would be taken for
    // the answer to one of its queries.)
    QTest::addColumn<bool>("readAgain");
    QTest::newRow("STX/ETX, left unread") << "Heron H50" << false;
    QTest::newRow("STX/ETX, read again") << "Heron H50" << true;
    QTest::newRow("text commands, left unread") << "Larkspur L100" << false;
}

void TestDevicePageKnown::writeAnswerAfterTheEngineGaveUp()
{
    // The user changes three values and writes. The device takes the first,
    // takes the second but answers it only after the engine gave up (the
    // write ends with its time-out), and is not sent the third. (A text
    // scanner gets the three in one command: all of them are sent without
    // an answer.) The box names what was written, what was sent without an
    // answer and what was not sent, and offers a new read. The item sent
    // without an answer holds no device value: "Not read" in the tables,
    // left out of Save; the written one leaves MODIFIED and the setting
    // code; Delete drops the unsent one's change. The late answer, when it
    // comes, settles the write it belongs to. Taken, the new read shows
    // what the device holds.
    QFETCH(QString, product);
    QFETCH(bool, readAgain);
    const bool heron = product == "Heron H50";
    const QString id = QString("late%1").arg(++m_count);
    Rig rig;
    QVERIFY(pagetest::openShipped(rig, m_sim, id, product));
    if (QTimer *heartBeat = rig.page()->heartBeatTimer())
        heartBeat->stop();
    const ConfigItemTree &tree = rig.page()->mainTree();
    const QStringList codes =
        heron ? QStringList{"30A2A", "30B2A", "30C2A"} : QStringList{"SCNDUR", "SCNGRO", "PWRSLP"};
    QVector<_sDeviceConfigItemInfo *> items;
    for (const QString &code : codes) {
        items << pagetest::itemOf(tree, code);
        QVERIFY(items.last() && deviceValueKnown(*items.last()));
        pagetest::setNewValue(items.last(), pagetest::otherValue(*items.last(), 1));
    }
    const QJsonObject before = pagetest::deviceStore(m_sim, id);
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    emit rig.page()->editorPane()->signal_updateValue(true, QString());
    QTRY_COMPARE(pagetest::modifiedCodes(rig.page()), codes);
    QVERIFY(m_sim.fault(id, {{"kind", readAgain ? "silence" : "hold"}, {"phase", heron ? "stx:30B2A*" : "text:*"}}));

    DialogAnswerer answerer;
    answerer.answerMessage(readAgain ? "Yes" : "No");
    m_sim.clearLog(id);
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    QStringList box{kWriteTimeout};
    if (heron)
        box << listed(kWrittenList, {items[0]}) << listed(kSentUnanswered, {items[1]})
            << listed(kNotSent, {items[2]}) << kTakeEffect;
    else
        box << listed(kSentUnanswered, {items[0], items[1], items[2]});
    box << kReadAgain;
    QCOMPARE(answerer.last().text, box.join("\n\n"));

    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    const QVector<int> took = heron ? QVector<int>{0, 1} : QVector<int>{0, 1, 2};
    for (int i : took) {
        const QString held = pagetest::blockDifference(*items[i], items[i]->newValue, store.value(codes[i]).toObject());
        QVERIFY2(held.isEmpty(), qPrintable(codes[i] + ": " + held));
    }
    QCOMPARE(store.value(codes[2]) == before.value(codes[2]), heron);

    if (readAgain) {
        // The read the box offered: every value is the device's again.
        QVERIFY(pagetest::waitFor([&] { return rig.page()->readWindow() != nullptr || deviceValueKnown(*items[1]); }));
        QVERIFY(rig.waitIdle(60000));
        QCOMPARE(answerer.count(), 1);
        const QStringList diff = pagetest::differencesFromStore(tree, store, false);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
        QVERIFY(deviceValueKnown(*items[1]) && !items[1]->changed);
        QTRY_COMPARE(pagetest::modifiedCodes(rig.page()), QStringList{codes[2]});
        rig.main.reset();
        QVERIFY(m_sim.remove(id));
        return;
    }
    QCOMPARE(answerer.count(), 1);
    const QVector<int> unknown = heron ? QVector<int>{1} : QVector<int>{0, 1, 2};
    QStringList listedCodes;
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(deviceValueKnown(*items[i]), !unknown.contains(i));
        QCOMPARE(bool(items[i]->changed), !(heron && i == 0));
        if (items[i]->changed)
            listedCodes << codes[i];
    }
    QTRY_VERIFY(!pane->modifiedTable()->refillTimer()->isActive());
    QCOMPARE(pagetest::modifiedCodes(rig.page()), listedCodes);
    const QMap<QString, QStringList> modified = tableRows(pane->modifiedTable());
    for (int i : unknown)
        QCOMPARE(modified.value(codes[i]).value(1), kNotRead);
    // The setting code carries the pending changes only.
    auto codeText = [pane] {
        QByteArray text;
        for (const SetCode &c : pane->codeImage()->lastCodes())
            text += c.text;
        return text;
    };
    QTRY_VERIFY2(pane->codeImage()->pendingRenders() == 0 && !codeText().isEmpty(), codeText().constData());
    for (int i = 0; i < items.size(); ++i)
        QVERIFY2(codeText().contains(codes[i].toLatin1()) == bool(items[i]->changed), codeText().constData());

    if (heron) {
        // The written value is the device's; the change not sent is dropped
        // with Delete in MODIFIED.
        const QStringList modes{"Manual", "Continuous", "Presentation"};
        QCOMPARE(tableRows(pane->notDefaultTable()).value(codes[0]).value(1),
                 modes.value(pagetest::storedNumber(store, codes[0])));
        QTableWidget *table = pane->modifiedTable()->table();
        table->setFocus();
        table->setCurrentCell(pagetest::modifiedCodes(rig.page()).indexOf(codes[2]), 0);
        QTest::keyClick(table, Qt::Key_Delete);
        QVERIFY(!items[2]->changed);
        QTRY_COMPARE(pagetest::modifiedCodes(rig.page()), QStringList{codes[1]});
    }

    // Saved: what the device told, nothing in place of what it did not.
    const QString saved = m_folder->home() + QString("/%1_config.json").arg(id);
    answerer.answerFile(saved);
    answerer.answerMessage("OK");
    rig.page()->editorPane()->saveButton()->click();
    // Each item the file leaves out is counted once: the changed items
    // are the ones the device did not report.
    QCOMPARE(answerer.last().title, kSaveTitle);
    QCOMPARE(answerer.last().text,
             QString("The file holds the device's values. Parameters the device did not report are not in it: %1")
                 .arg(unknown.size()));
    QJsonObject file = savedValues(saved);
    QVERIFY2(!file.contains("error"), qPrintable(file.value("error").toString()));
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(file.contains(codes[i]), !unknown.contains(i));
        if (file.contains(codes[i]))
            QCOMPARE(file.value(codes[i]).toInt(), pagetest::storedNumber(store, codes[i]));
    }

    // The device's answer comes after all: it settles the write it belongs
    // to. The unit took the values sent: the page holds them as the
    // device's, no change of them remains, and Save holds them.
    QCOMPARE(m_sim.release(id), 1);
    QVERIFY(pagetest::waitFor([&] {
        return std::all_of(unknown.cbegin(), unknown.cend(), [&](int i) { return deviceValueKnown(*items[i]); });
    }));
    for (int i : unknown) {
        QVERIFY(!items[i]->changed);
        const QString held = pagetest::blockDifference(*items[i], items[i]->deviceValue, store.value(codes[i]).toObject());
        QVERIFY2(held.isEmpty(), qPrintable(codes[i] + ": " + held));
    }
    QTRY_COMPARE(pagetest::modifiedCodes(rig.page()), QStringList());
    QTRY_VERIFY(!pane->notDefaultTable()->refillTimer()->isActive());
    for (int i : unknown)
        QVERIFY(tableRows(pane->notDefaultTable()).value(codes[i]).value(1) != kNotRead);
    const int boxes = answerer.count();
    const QString savedAgain = m_folder->home() + QString("/%1_again.json").arg(id);
    answerer.answerFile(savedAgain);
    rig.page()->editorPane()->saveButton()->click();
    QCOMPARE(answerer.count(), boxes + 1); // the file dialog; no box: nothing is left out
    file = savedValues(savedAgain);
    QVERIFY2(!file.contains("error"), qPrintable(file.value("error").toString()));
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(file.value(codes[i]).toInt(-1), pagetest::storedNumber(store, codes[i]));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageKnown::textTakenInPart()
{
    // A Heron keeps the prefix "<\09>". The user types "WXYZ"; the device
    // takes "W" and "X" and refuses the third character. It holds "WX>":
    // the box says the prefix was taken in part and offers a new read; the
    // page holds no device value for it (not "<\09>"), keeps the change, and
    // Save leaves it out.
    const QString id = QString("part%1").arg(++m_count);
    const pagetest::ProductTrees described = pagetest::productTrees("heron");
    const _sDeviceConfigItemInfo *prefixDescribed = pagetest::itemOf(described.main->groups, "2572A");
    QVERIFY(prefixDescribed);
    ConfigItemValue kept;
    kept.setText(QByteArray("<\t>"));
    QJsonObject values;
    pagetest::addStoreSeed(values, *prefixDescribed, kept);
    Rig rig;
    QVERIFY(pagetest::openShipped(rig, m_sim, id, "Heron H50", {{"values", values}}));
    rig.page()->heartBeatTimer()->stop();
    _sDeviceConfigItemInfo *prefix = pagetest::itemOf(rig.page()->mainTree(), "2572A");
    QCOMPARE(prefix->deviceValue.textBytes(), QByteArray("<\t>"));

    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Data Processing", "Prefix and Suffix");
    yvControl_ItemConfiguration *row = pagetest::rowOf(editor, "2572A");
    QVERIFY(row);
    pagetest::typeInto(row, "WXYZ");
    QTest::keyClick(row->lineEdit(), Qt::Key_Return);
    QCOMPARE(prefix->changed, uint8_t(1));
    QVERIFY(m_sim.fault(id, {{"kind", "nak"}, {"phase", "stx:2592A*"}}));

    DialogAnswerer answerer;
    answerer.answerMessage("No");
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    // (No parameter was written: nothing takes effect.)
    QCOMPARE(answerer.last().text, kRefused + "\n" + prefix->name + "\n" + kPartly + "\n\n" + kReadAgain);
    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    QCOMPARE(pagetest::storedLongText(store, *readplan::longTextIds("2572A")), QByteArray("WX>"));

    QVERIFY(!deviceValueKnown(*prefix));
    QCOMPARE(prefix->changed, uint8_t(1));
    QTRY_COMPARE(tableRows(pane->modifiedTable()), (QMap<QString, QStringList>{{"2572A", {"WXYZ", kNotRead}}}));
    QCOMPARE(tableRows(pane->notDefaultTable()).value("2572A"), QStringList({"WXYZ", kNotRead}));
    row = pagetest::rowOf(editor, "2572A");
    QVERIFY(row && row->isItemModified());

    const QString saved = m_folder->home() + QString("/%1_config.json").arg(id);
    answerer.answerFile(saved);
    answerer.answerMessage("OK");
    editor->saveButton()->click();
    const QJsonObject file = savedValues(saved);
    QVERIFY2(!file.contains("error"), qPrintable(file.value("error").toString()));
    QVERIFY(!file.contains("2572A"));
    QVERIFY(file.contains("30B2A"));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageKnown::readAgainFailsAfterAGoodRead_data()
{
    // The item whose value the unit changes while it is off, and how the
    // read after the power button fails to tell it.
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("form");       // a text scanner's reply form; empty: the run's
    QTest::addColumn<QJsonObject>("fault");  // on the device once it is on again ("silent entry": both entry commands)
    QTest::addColumn<bool>("leaveOut");      // the text answer leaves the item out
    QTest::addColumn<bool>("nothingRead");   // the read tells no value at all
    const QJsonObject none;
    QTest::newRow("STX/ETX, programming-mode query unanswered")
        << "Heron H50" << "40B2A" << QString() << QJsonObject{{"kind", "silent entry"}}
        << false << true;
    QTest::newRow("STX/ETX, one query unanswered")
        << "Heron H50" << "40B2A" << QString() << QJsonObject{{"kind", "silence"}, {"phase", "stx:40B2A?"}}
        << false << false;
    QTest::newRow("\"!{A|\", the answer leaves it out")
        << "Larkspur L100" << "PWRSLP" << "answer" << none << true << false;
    QTest::newRow("\"{YV:\", the answer leaves it out")
        << "Larkspur L100" << "PWRSLP" << "yv" << none << true << false;
    QTest::newRow("text commands, the first batch unanswered")
        << "Larkspur L100" << "PWRSLP" << QString() << QJsonObject{{"kind", "silence"}} << false << true;
}

void TestDevicePageKnown::readAgainFailsAfterAGoodRead()
{
    // The page reads the unit whole: it keeps 900 for the item. The unit is
    // switched off, set to 300 meanwhile, switched on; the read that
    // follows does not get the item. The read's box names it; the page
    // holds no device value for it, not the 900 of the first read: "Not
    // read" in the tables, not shown in its row, left out of Save (a page
    // that got no value at all saves nothing). A file's 900 for it is a
    // change, so is 900 typed back into the row, and WRITE makes the unit
    // keep it.
    QFETCH(QString, product);
    QFETCH(QString, code);
    QFETCH(QString, form);
    QFETCH(QJsonObject, fault);
    QFETCH(bool, leaveOut);
    QFETCH(bool, nothingRead);
    const bool heron = product == "Heron H50";
    const QString id = QString("again%1").arg(++m_count);
    QJsonObject options{{"values", QJsonObject{{code, 900}}}};
    if (!form.isEmpty())
        options.insert("reply_form", form);
    Rig rig;
    QVERIFY(pagetest::openShipped(rig, m_sim, id, product, options));
    yvProductWidget_ProductScanDevice *page = rig.page();
    const ConfigItemTree &tree = page->mainTree();
    _sDeviceConfigItemInfo *item = pagetest::itemOf(tree, code);
    QVERIFY(item && deviceValueKnown(*item));
    QCOMPARE(item->deviceValue.number, 900u);

    page->powerButton()->click();
    QVERIFY(pagetest::waitFor([&] { return !page->engine()->isOpen(); }));
    m_sim.request({{"cmd", "set_values"}, {"id", id}, {"values", QJsonObject{{code, 300}}}});
    if (leaveOut)
        QVERIFY(m_sim.setOptions(id, {{"leave_out", QJsonArray{code}}}));
    if (fault.value("kind") == "silent entry") {
        QVERIFY(pagetest::silenceProgrammingEntry(m_sim, id));
    } else if (!fault.isEmpty()) {
        // A text scanner's first batch starts with the first item's code.
        if (!fault.contains("phase"))
            fault.insert("phase", "text:" + pagetest::allItems(tree).first()->cmd + "*");
        QVERIFY(m_sim.fault(id, fault));
    }
    DialogAnswerer answerer;
    answerer.answerMessage("No");
    page->powerButton()->click();
    QVERIFY(pagetest::waitFor([&] { return !answerer.pending(); }));
    QVERIFY(rig.waitIdle(60000));
    QCOMPARE(answerer.last().title, kReadTitle);
    // (A read that got nothing names the first parameters and the number of
    // the rest.)
    QVERIFY2(nothingRead || answerer.last().text.split('\n').contains(item->name), qPrintable(answerer.last().text));
    if (leaveOut)
        QVERIFY(m_sim.setOptions(id, {{"leave_out", QJsonArray()}}));
    QCOMPARE(pagetest::storedNumber(pagetest::deviceStore(m_sim, id), code), 300);

    yvProductScanWidget_DeviceRightTable *pane = page->changesPane();
    QTRY_COMPARE(tableRows(pane->notDefaultTable()).value(code), QStringList({kNotRead, kNotRead}));
    QVERIFY(tableRows(pane->modifiedTable()).isEmpty());
    QVERIFY(!deviceValueKnown(*item));
    QCOMPARE(item->changed, uint8_t(0));
    const QString group = heron ? "System Settings" : "Scan Mode";
    const QString subgroup = heron ? "Power" : "Scan Timing";
    yvProductScanWidget_DeviceMidConfigs *editor = page->editorPane();
    editor->slot_itemClicked(group, subgroup);
    yvControl_ItemConfiguration *row = pagetest::rowOf(editor, code);
    QVERIFY(row);
    QVERIFY2(row->lineEdit()->text() != "900", "the row shows the earlier read's value");

    // Saved: the value the unit no longer holds is not in the file.
    const QString saved = m_folder->home() + QString("/%1_config.json").arg(id);
    if (nothingRead) {
        answerer.answerMessage("OK");
        editor->saveButton()->click();
        QCOMPARE(answerer.last().title, kSaveTitle);
        QCOMPARE(answerer.last().text, kNothingSaved);
        QVERIFY(!QFile::exists(saved));
    } else {
        answerer.answerFile(saved);
        answerer.answerMessage("OK");
        editor->saveButton()->click();
        const QJsonObject file = savedValues(saved);
        QVERIFY2(!file.contains("error"), qPrintable(file.value("error").toString()));
        QVERIFY2(!file.contains(code), qPrintable(QString::number(file.value(code).toInt())));
        QVERIFY(!file.isEmpty());
    }

    // A file that holds the earlier read's 900 is a change.
    const QString fleet = m_folder->home() + QString("/%1_fleet.json").arg(id);
    QVERIFY(writeFile(fleet, fileWith(group, subgroup, *item, 900)));
    answerer.answerFile(fleet);
    QVERIFY(pagetest::clickLoad(editor));
    QCOMPARE(item->changed, uint8_t(1));
    QCOMPARE(item->newValue.number, 900u);
    QTRY_COMPARE(tableRows(pane->modifiedTable()), (QMap<QString, QStringList>{{code, {"900", kNotRead}}}));

    // So is 900 typed back after RESET; WRITE sends it.
    editor->resetButton()->click();
    QCOMPARE(item->changed, uint8_t(0));
    row = pagetest::rowOf(editor, code);
    QVERIFY(row);
    pagetest::typeInto(row, "900");
    QTest::keyClick(row->lineEdit(), Qt::Key_Return);
    QCOMPARE(item->changed, uint8_t(1));
    answerer.answerMessage("OK");
    m_sim.clearLog(id);
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return !answerer.pending() && !pane->isBusy(); }));
    QVERIFY2(answerer.last().text.startsWith(heron ? "The device configuration has been successfully written."
                                                   : "Successfully written device configuration."),
             qPrintable(answerer.last().text));
    QCOMPARE(pagetest::storedNumber(pagetest::deviceStore(m_sim, id), code), 900);
    QVERIFY(deviceValueKnown(*item));
    QCOMPARE(item->deviceValue.number, 900u);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

QTEST_MAIN(TestDevicePageKnown)
#include "test_devicepage_known.moc"

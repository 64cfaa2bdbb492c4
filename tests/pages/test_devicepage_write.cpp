// What the page shows after a write agrees with what the device holds, on
// the real device page opened through the main window's page area against
// the simulator: a write the unplugging interrupts, a text scanner that
// answers a write in another order or with a value of its own, and the
// custom keys of a dongle through a re-read after power off and on.
#include "barcodes.h"
#include "controls/setcode_image.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "customize/yvproductscanwidget_customizefour.h"
#include "devicepage_rig.h"
#include "dialoganswerer.h"
#include "modified_rows.h"
#include "pages/read_plan.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pagetest.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace testsupport;
using pagetest::Rig;

namespace {

const char *const kWritten = "Successfully written device configuration.";
const char *const kNotWritten = "These parameters were not written to the device and remain modified:";

// A table's rows by command code: the value in effect and the device value.
QMap<QString, QStringList> rowsOf(yvControl_WxpandTableWidget *section)
{
    QMap<QString, QStringList> rows;
    QTableWidget *table = section->table();
    for (int r = 0; r < table->rowCount(); ++r)
        rows.insert(table->item(r, 4)->text(), {table->item(r, 1)->text(), table->item(r, 2)->text()});
    return rows;
}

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
    for (QWidget *w : editor->controls())
        if (auto *page = qobject_cast<yvProductScanWidget_CustomizeFour *>(w))
            return page;
    return nullptr;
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

// The command codes the modified table lists, in its order.
QStringList modifiedCodes(yvProductScanWidget_DeviceRightTable *pane)
{
    QStringList codes;
    QTableWidget *table = pane->modifiedTable()->table();
    for (int r = 0; r < table->rowCount(); ++r)
        codes << table->item(r, 4)->text();
    return codes;
}

int rowOfCode(yvControl_WxpandTableWidget *section, const QString &code)
{
    QTableWidget *table = section->table();
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 4)->text() == code)
            return r;
    return -1;
}

// The setting code the page shows, as a reader of the picture gets it
// (dmtxread: a text scanner's code is a Data Matrix); empty when none shows.
QByteArray shownSetCode(yvProductScanWidget_DeviceRightTable *pane, const QString &folder)
{
    yvControl_SetCodeImage *image = pane->codeImage();
    if (!pagetest::waitFor([image] { return image->pendingRenders() == 0; }, 60000) ||
        image->images().size() != 1)
        return QByteArray();
    QByteArray bytes;
    if (!testsupport::readBarcodeImage(image->images().first().toImage(), true, folder, "setcode", &bytes))
        qWarning("the setting code was not read: %s", bytes.constData());
    return bytes;
}

// The value a saved configuration file records for an item.
QJsonValue savedValue(const QString &path, const QString &group, const QString &subgroup, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue();
    const QJsonArray entries =
        QJsonDocument::fromJson(file.readAll()).object().value(group).toObject().value(subgroup).toArray();
    for (const QJsonValue &entry : entries)
        if (entry.toObject().contains(name))
            return entry.toObject().value(name).toObject().value("value");
    return QJsonValue();
}

} // namespace

class TestDevicePageWrite : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void unpluggedDuringAWrite();
    void textAnswersMatchedByCode_data();
    void textAnswersMatchedByCode();
    void customKeysThroughAReread_data();
    void customKeysThroughAReread();
    void anotherUnitsFileKeepsThisUnitsIdentity();
    void aListedChangeIsDiscarded_data();
    void aListedChangeIsDiscarded();
    void aLoadedHiddenChangeIsDiscarded();
    void discardAndKeptAreTranslated();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    ScannerSim m_sim;
    int m_count = 0;
};

void TestDevicePageWrite::initTestCase()
{
    m_folder.reset(new TempAppFolder);
    const QString failed = pagetest::startPageArea(*m_folder, m_sim);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The setting codes are drawn by the real zint, as installed.
    QDir().mkpath(m_folder->app() + "/bin");
    QVERIFY(QFile::link(testsupport::buildAppDir() + "/bin/zint", m_folder->app() + "/bin/zint"));
    // The engine's reply time-outs and the page's watch timers run four
    // times as long: only a device that does not answer meets them.
    m_slow.reset(new pagetest::SlowDevice(4));
}

void TestDevicePageWrite::cleanupTestCase()
{
    m_slow.reset();
}

void TestDevicePageWrite::unpluggedDuringAWrite()
{
    // The STX/ETX scanner goes away at the second of three values. The box
    // says so; the first value was taken, so both tables show it as the
    // device's and only the other two as modified.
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
    QTRY_COMPARE(rowsOf(pane->modifiedTable()).keys(), QStringList({items[1]->cmd, items[2]->cmd}));
    const QMap<QString, QStringList> modified = rowsOf(pane->modifiedTable());
    for (int i : {1, 2})
        QCOMPARE(modified.value(items[i]->cmd).at(1), oldDevice[i]);
    QTRY_COMPARE(rowsOf(pane->notDefaultTable()).value(items[0]->cmd), QStringList({written, written}));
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
    QTRY_COMPARE(rowsOf(pane->notDefaultTable()).value("SCNGRO"), QStringList({"250", shown}));
    QTRY_COMPARE(rowsOf(pane->modifiedTable()).keys(), groWritten ? QStringList() : QStringList({"SCNGRO"}));
    goodReadOff = pagetest::rowOf(editor, "SCNGRO");
    QVERIFY(goodReadOff);
    QCOMPARE(goodReadOff->isItemModified(), !groWritten);
    QCOMPARE(goodReadOff->lineEdit()->text(), QString("250"));
    rig.main.reset();
}

void TestDevicePageWrite::customKeysThroughAReread_data()
{
    QTest::addColumn<bool>("deviceTakesTheEdit"); // by other means while the port is closed
    QTest::newRow("the device keeps its keys") << false;
    QTest::newRow("the device already holds the edit") << true;
}

void TestDevicePageWrite::customKeysThroughAReread()
{
    // A dongle's custom keys: the user gives key 1 type 1 and the key "A",
    // then turns the port off and on; the page reads the device again.
    QFETCH(bool, deviceTakesTheEdit);
    const QByteArray device = QByteArray::fromHex("010000020000030000040000");
    const QByteArray edit = QByteArray::fromHex("010104020000030000040000");
    const QString id = QString("keys%1").arg(++m_count);
    // A vendor the device list does not watch: only the page talks to it.
    const QString path = m_sim.addHid(id, "dongle", "pos",
                                      {{"vid", 0x1A2B}, {"values", QJsonObject{{"CSKY", latin1(device)}}}});
    QVERIFY(!path.isEmpty());
    Rig rig;
    rig.open(pagetest::dongleRequest(path));
    QVERIFY(rig.waitIdle(60000));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("System Settings", "Custom Keys");
    yvProductScanWidget_CustomizeFour *page = keysPage(editor);
    QVERIFY(page);
    _sDeviceConfigItemInfo *keys = pagetest::itemOf(rig.page()->mainTree(), "CSKY");
    QVERIFY(keys);
    QCOMPARE(keys->deviceValue.bytes, device);
    page->rows().at(0)->comboBox()->setCurrentIndex(1);
    page->rows().at(1)->setSelectCharValue(4);
    QCOMPARE(keys->newValue.bytes, edit);
    QCOMPARE(keys->changed, uint8_t(1));

    rig.page()->powerButton()->click();
    QTRY_VERIFY(!rig.page()->engine()->isOpen());
    if (deviceTakesTheEdit)
        m_sim.request({{"cmd", "set_values"}, {"id", id}, {"values", QJsonObject{{"CSKY", latin1(edit)}}}});
    rig.page()->powerButton()->click();
    QVERIFY(rig.waitIdle(60000));
    QCOMPARE(rig.restores->count(), 1);

    // The page shows the edit: marked while the device's keys differ, as
    // the device's own once it holds it.
    QCOMPARE(keys->deviceValue.bytes, deviceTakesTheEdit ? edit : device);
    QCOMPARE(keys->newValue.bytes, edit);
    QCOMPARE(keys->changed, uint8_t(deviceTakesTheEdit ? 0 : 1));
    page = keysPage(editor);
    QVERIFY(page);
    QCOMPARE(modifiedRows(*page), deviceTakesTheEdit ? QVector<int>() : QVector<int>({0, 1}));
    int index = -1;
    page->rows().at(0)->getComboBoxIndex(index);
    QCOMPARE(index, 1);
    QCOMPARE(page->rows().at(1)->pickerButton()->text(), QString("[ A]"));

    // WRITE sends what the page shows, and the page records it as the
    // device's; with nothing pending there is nothing to write.
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text, deviceTakesTheEdit
                                       ? QString("Parameter settings have not been modified, no write operation is "
                                                 "required.")
                                       : QString(kWritten));
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("CSKY").toObject().value("value").toString(),
             QString::fromLatin1(edit.toHex()));
    QCOMPARE(keys->deviceValue.bytes, edit);
    QCOMPARE(keys->changed, uint8_t(0));
    page = keysPage(editor);
    QVERIFY(page);
    QCOMPARE(modifiedRows(*page), QVector<int>());
    rig.main.reset();
}

void TestDevicePageWrite::anotherUnitsFileKeepsThisUnitsIdentity()
{
    // A configuration saved from one Larkspur, with its serial number, is
    // loaded on another. The settings are taken; the serial number is not:
    // the box names it as kept, MODIFIED, the setting code and WRITE leave
    // it out, and the second unit keeps its own. Saving still records each
    // unit's own serial number.
    const QString idA = QString("unitA%1").arg(++m_count);
    const QString idB = QString("unitB%1").arg(m_count);
    const QString fileA = m_folder->home() + "/" + idA + "_config.json";
    const QString fileB = m_folder->home() + "/" + idB + "_config.json";
    const QString pathA =
        m_sim.addSerial(idA, "text", {{"values", QJsonObject{{"INF_SN", "LKA-A-0001"}, {"SCNGRO", 250}}}});
    {
        Rig rig;
        rig.open(pagetest::ptyRequest(pathA, "Larkspur L100", "LKA1", 1));
        QVERIFY(rig.waitIdle(60000));
        _sDeviceConfigItemInfo *serial = pagetest::itemOf(rig.page()->mainTree(), "INF_SN");
        QVERIFY(serial && !serial->visible);
        QCOMPARE(serial->deviceValue.textBytes(), QByteArray("LKA-A-0001"));
        DialogAnswerer answerer;
        answerer.answerFile(fileA);
        rig.page()->editorPane()->saveButton()->click();
        QCOMPARE(answerer.count(), 1);
        QCOMPARE(savedValue(fileA, "Scan Mode", "Scan Timing", "Scanner Serial Number").toString(),
                 QString("LKA-A-0001"));
        QCOMPARE(savedValue(fileA, "Scan Mode", "Scan Timing", "Good Read Off Time (ms)").toInt(), 250);
    }
    QVERIFY(m_sim.remove(idA));

    const QString kept = "These entries of the file were not loaded:\nScanner Serial Number = LKA-A-0001: "
                         "kept: it identifies this unit";
    const QString pathB = m_sim.addSerial(idB, "text", {{"values", QJsonObject{{"INF_SN", "LKA-B-0002"}}}});
    {
        Rig rig;
        rig.open(pagetest::ptyRequest(pathB, "Larkspur L100", "LKA1", 1));
        QVERIFY(rig.waitIdle(60000));
        _sDeviceConfigItemInfo *serial = pagetest::itemOf(rig.page()->mainTree(), "INF_SN");
        _sDeviceConfigItemInfo *goodReadOff = pagetest::itemOf(rig.page()->mainTree(), "SCNGRO");
        QVERIFY(serial && goodReadOff);
        QVERIFY(goodReadOff->deviceValue.number != 250);
        DialogAnswerer answerer;
        answerer.answerFile(fileA);
        answerer.answerMessage("OK");
        rig.page()->editorPane()->loadButton()->click();
        QCOMPARE(answerer.count(), 2);
        QCOMPARE(answerer.last().text, kept);
        QCOMPARE(serial->changed, uint8_t(0));
        QCOMPARE(serial->deviceValue.textBytes(), QByteArray("LKA-B-0002"));
        QCOMPARE(goodReadOff->changed, uint8_t(1));
        QCOMPARE(goodReadOff->newValue.number, 250u);
        yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
        QTRY_COMPARE(modifiedCodes(pane), QStringList({"SCNGRO"}));
        const QByteArray code = shownSetCode(pane, m_folder->home());
        QVERIFY2(code.startsWith("{YV:SCNGRO250|"), code.constData());

        m_sim.clearLog(idB);
        answerer.answerMessage("OK");
        pane->writeButton()->click();
        QVERIFY(pagetest::waitFor([&] { return answerer.count() == 3 && !pane->isBusy(); }));
        QCOMPARE(answerer.last().text, QString(kWritten));
        QVERIFY2(!m_sim.received(idB).contains("INF_SN"), m_sim.received(idB).constData());
        const QJsonObject store = pagetest::deviceStore(m_sim, idB);
        QCOMPARE(store.value("INF_SN").toObject().value("value").toString(),
                 QString::fromLatin1(QByteArray("LKA-B-0002").toHex()));
        QCOMPARE(store.value("SCNGRO").toObject().value("value").toInt(), 250);

        answerer.answerFile(fileB);
        rig.page()->editorPane()->saveButton()->click();
        QCOMPARE(answerer.count(), 4);
        QCOMPARE(savedValue(fileB, "Scan Mode", "Scan Timing", "Scanner Serial Number").toString(),
                 QString("LKA-B-0002"));
    }
    QVERIFY(m_sim.remove(idB));

    // Offline: the setting code made from the file carries the settings,
    // never the serial number, which every unit reading it would take.
    Rig rig;
    rig.open(pagetest::offlineRequest(QString("{offline%1}").arg(m_count), "Larkspur L100", "LKA1", 1));
    QVERIFY(rig.page());
    DialogAnswerer answerer;
    answerer.answerFile(fileA);
    answerer.answerMessage("OK");
    rig.page()->editorPane()->loadButton()->click();
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(answerer.last().text, kept);
    const QByteArray code = shownSetCode(rig.page()->changesPane(), m_folder->home());
    QVERIFY2(code.startsWith("{YV:SCNGRO250|"), code.constData());
    rig.main.reset();
}

void TestDevicePageWrite::aListedChangeIsDiscarded_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Delete key") << "delete";
    QTest::newRow("Menu key, then Return") << "menu key";
    QTest::newRow("the mouse's context menu") << "mouse";
}

void TestDevicePageWrite::aListedChangeIsDiscarded()
{
    // Two changes are listed; the user drops the first in the MODIFIED
    // table. Its row shows the device value again, the table lists the
    // other, and WRITE sends only that one.
    QFETCH(QString, how);
    const QString id = QString("discard%1").arg(++m_count);
    const QString path = m_sim.addSerial(id, "text");
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Larkspur L100", "LKA1", 1));
    QVERIFY(rig.waitIdle(60000));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Scan Mode", "Scan Timing");
    yvControl_ItemConfiguration *goodReadOff = pagetest::rowOf(editor, "SCNGRO");
    yvControl_ItemConfiguration *autoSleep = pagetest::rowOf(editor, "PWRSLP");
    QVERIFY(goodReadOff && autoSleep);
    _sDeviceConfigItemInfo *gro = goodReadOff->item();
    const uint32_t kept = gro->deviceValue.number;
    QVERIFY(kept != 250);
    pagetest::typeInto(goodReadOff, "250");
    QTRY_COMPARE(gro->changed, uint8_t(1));
    pagetest::typeInto(autoSleep, "900");
    QTRY_COMPARE(autoSleep->item()->changed, uint8_t(1));
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    QTRY_COMPARE(modifiedCodes(pane), QStringList({"SCNGRO", "PWRSLP"}));

    yvControl_WxpandTableWidget *modified = pane->modifiedTable();
    QTableWidget *table = modified->table();
    const int row = rowOfCode(modified, "SCNGRO");
    table->setFocus();
    table->setCurrentCell(row, 0);
    if (how == "delete") {
        QTest::keyClick(table, Qt::Key_Delete);
    } else {
        if (how == "menu key") {
            QTest::keyClick(table, Qt::Key_Menu);
        } else {
            const QPoint at = table->visualItemRect(table->item(row, 0)).center();
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
            QApplication::sendEvent(table->viewport(), &click);
        }
        QMenu *menu = table->findChild<QMenu *>();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        QAction *discard = menu->actions().first();
        QCOMPARE(discard->text(), QString("Discard change"));
        QVERIFY(discard->isEnabled());
        if (how == "menu key") {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(discard).center());
        }
    }
    QCOMPARE(gro->changed, uint8_t(0));
    QCOMPARE(gro->newValue.number, kept);
    QTRY_COMPARE(modifiedCodes(pane), QStringList({"PWRSLP"}));
    goodReadOff = pagetest::rowOf(editor, "SCNGRO");
    QVERIFY(goodReadOff);
    QCOMPARE(goodReadOff->lineEdit()->text(), QString::number(kept));
    QVERIFY(!goodReadOff->isItemModified());
    const QByteArray code = shownSetCode(pane, m_folder->home());
    QVERIFY2(code.startsWith("{YV:PWRSLP900|"), code.constData());

    m_sim.clearLog(id);
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text, QString(kWritten));
    QVERIFY2(!m_sim.received(id).contains("SCNGRO"), m_sim.received(id).constData());
    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    QCOMPARE(store.value("SCNGRO").toObject().value("value").toInt(), int(kept));
    QCOMPARE(store.value("PWRSLP").toObject().value("value").toInt(), 900);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageWrite::aLoadedHiddenChangeIsDiscarded()
{
    // A saved file turns the Heron's hidden OCR switch on: no row shows it,
    // the MODIFIED table lists it, and the user drops it there. WRITE then
    // has nothing to send.
    const QString id = QString("hidden%1").arg(++m_count);
    const QString path = m_sim.addSerial(id, "stx", {{"values", QJsonObject{{"39F2A", 0}}}});
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Heron H50", "HRN2", 2));
    QVERIFY(rig.waitIdle(60000));
    rig.page()->heartBeatTimer()->stop();
    _sDeviceConfigItemInfo *ocrSwitch = pagetest::itemOf(rig.page()->mainTree(), "39F2A");
    QVERIFY(ocrSwitch && !ocrSwitch->visible);
    const QString file = m_folder->app() + "/" + id + "_config.json";
    m_folder->writeFile(
        id + "_config.json",
        R"({"Data Processing": {"OCR": [{"OCR Enable/Disable": {"cmd": "39F2A", "type": "RADIO", )"
        R"("value": 1}}]}})");
    DialogAnswerer answerer;
    answerer.answerFile(file);
    rig.page()->editorPane()->loadButton()->click();
    QCOMPARE(ocrSwitch->changed, uint8_t(1));
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    QTRY_COMPARE(modifiedCodes(pane), QStringList({"39F2A"}));

    QTableWidget *table = pane->modifiedTable()->table();
    table->setFocus();
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(ocrSwitch->changed, uint8_t(0));
    QTRY_COMPARE(modifiedCodes(pane), QStringList());
    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(answerer.last().text,
             QString("Parameter settings have not been modified, no write operation is required."));
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("39F2A").toObject().value("value").toInt(), 0);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageWrite::discardAndKeptAreTranslated()
{
    // The menu entry and the load's reason, as lrelease compiled the
    // program's translations.
    const QMap<QString, QStringList> expected{
        {"en", {"Discard change", "kept: it identifies this unit"}},
        {"ru",
         {QString::fromUtf8("Отменить изменение"),
          QString::fromUtf8("сохранено: значение определяет это устройство")}},
        {"ch", {QString::fromUtf8("放弃修改"), QString::fromUtf8("已保留：该值标识本设备")}},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QTranslator translator;
        const QString file = testsupport::buildAppDir() + "/translations/" + it.key() + ".ts.qm";
        QVERIFY2(translator.load(file), qPrintable(file));
        QCOMPARE(translator.translate("Common", "Discard change"), it.value().at(0));
        QCOMPARE(translator.translate("Common", "kept: it identifies this unit"), it.value().at(1));
    }
}

QTEST_MAIN(TestDevicePageWrite)
#include "test_devicepage_write.moc"

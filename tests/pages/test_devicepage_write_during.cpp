// Changes made while a write runs, on the real device page opened through
// the main window's page area against the simulator, whose answers to the
// write come late: the page records as the device's what each command
// carried (the simulator's store is the device), a change made meanwhile
// (typed, RESET, a dropped listed change, a loaded file) stays pending and
// goes out with the next WRITE, and the box says which items were changed
// during the write; so does a change of the OCR switch, which the OCR
// template's command sets, also a file's value equal to the one the unit
// held before. A change dropped on an item never read leaves nothing
// pending once the device holds the value sent; a value typed meanwhile
// that the device keeps leaves no change, and the box says the device
// keeps its own. WRITE waits for a file still being loaded.
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_switchbutton.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "customize/yvproductscanwidget_customizetwo.h"
#include "devicepage_rig.h"
#include "dialoganswerer.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pagetest.h"
#include "pipe_writer.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace testsupport;
using pagetest::Rig;

namespace {

const char *const kWritten = "Successfully written device configuration.";
const char *const kWrittenReopen = "The device configuration has been successfully written. Closing the software or "
                                   "the device page will take effect.";
const char *const kChangedDuring = "These parameters were changed while the write ran: the device holds the value "
                                   "written, and the change remains modified:";
const char *const kLoadRunning = "A configuration file is still being loaded. Write once the load has finished.";
const char *const kNothingToWrite = "Parameter settings have not been modified, no write operation is required.";
const char *const kNotWrittenKept = "These parameters were not written to the device, which keeps its own value for "
                                    "them; no change of them remains:";
// How late the device answers a command of the first write that the test
// does not hold. The engine's reply time-out and the write's watchdog are
// stretched well past it (SlowDevice), and past what a loaded machine under
// the sanitizers takes to load a file while an answer is held.
constexpr int kAnswerDelayMs = 2500;
// How many times as long as in the product the engine's reply time-outs and
// the pages' watch timers run (19.2 s for an answer, 64 s for a write
// step): a device answering 2.5 s late, or held while the user loads a file
// on a busy machine, still answers within them.
constexpr int kHeldSlowdown = 64;

// A shipped product with two number items of one sub-group, the values its
// device holds (the description's defaults) and the values the user sets.
struct Product
{
    QString name;
    QString platform;
    uint32_t type;
    QString group;
    QString subgroup;
    QStringList codes;
    QVector<uint32_t> held;
    QVector<uint32_t> pending;
};

Product heron()
{
    return {"Heron H50", "HRN2", 2, "Read Settings", "Scan Mode", {"30B2A", "30C2A"}, {5, 1000}, {9, 1200}};
}

Product larkspur()
{
    return {"Larkspur L100", "LKA1", 1, "Scan Mode", "Scan Timing", {"SCNGRO", "PWRSLP"}, {100, 600}, {250, 900}};
}

// The phase of the simulator at which the device gets an item's write.
QString writePhase(const Product &p, int i)
{
    return p.type == 2 ? QString("stx:%1*").arg(p.codes[i]) : QString("text:%1*").arg(p.codes[i]);
}

// Stores the typed text at once, as Enter does.
void typeAndEnter(yvControl_ItemConfiguration *row, const QString &text)
{
    pagetest::typeInto(row, text);
    QTest::keyClick(row->lineEdit(), Qt::Key_Return);
}

// A saved configuration with one EDIT_NUM entry per code.
QByteArray savedFile(const Product &p, const QVector<_sDeviceConfigItemInfo *> &items, const QVector<uint32_t> &values)
{
    QJsonArray elements;
    for (int i = 0; i < items.size(); ++i)
        elements.append(QJsonObject{
            {items[i]->name, QJsonObject{{"cmd", p.codes[i]}, {"type", "EDIT_NUM"}, {"value", int(values[i])}}}});
    return QJsonDocument(QJsonObject{{p.group, QJsonObject{{p.subgroup, elements}}}}).toJson();
}

} // namespace

Q_DECLARE_METATYPE(Product)

class TestDevicePageWriteDuring : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void changedDuringAWrite_data();
    void changedDuringAWrite();
    void typedAsTheWriteEnds();
    void ocrSwitchChangedDuringAWrite();
    void ocrSwitchLoadedBackDuringAWrite();
    void changeDroppedOnAnUnreadItem_data();
    void changeDroppedOnAnUnreadItem();
    void deviceValueTypedDuringAWrite_data();
    void deviceValueTypedDuringAWrite();
    void writeWaitsForALoad();

private:
    // Opens the product's page on a new simulated device (reply form for a
    // text scanner), shows the sub-group and types the pending values; then
    // the device answers the next write of the two items late -- with hold,
    // the first item's answer only once the test releases it. False when a
    // step failed.
    bool open(Rig &rig, const Product &p, const QString &form, QVector<_sDeviceConfigItemInfo *> &items,
              bool hold = false);
    // Clicks WRITE and waits until the device got the first item's command.
    bool startWrite(Rig &rig, const Product &p);
    // The values the device holds for the two codes.
    QVector<uint32_t> held(const Product &p);
    // The device values the page records for the items.
    static QVector<uint32_t> recorded(const QVector<_sDeviceConfigItemInfo *> &items);
    // WRITE: the box says all was written, and the device and the page
    // hold `next`; nothing is modified.
    void writeAll(Rig &rig, const Product &p, const QVector<_sDeviceConfigItemInfo *> &items,
                  const QVector<uint32_t> &next);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    ScannerSim m_sim;
    QString m_id;
    int m_count = 0;
};

void TestDevicePageWriteDuring::initTestCase()
{
    m_folder.reset(new TempAppFolder);
    const QString failed = pagetest::startPageArea(*m_folder, m_sim);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    m_slow.reset(new pagetest::SlowDevice(kHeldSlowdown));
}

void TestDevicePageWriteDuring::cleanupTestCase()
{
    m_slow.reset();
}

bool TestDevicePageWriteDuring::open(Rig &rig, const Product &p, const QString &form,
                                     QVector<_sDeviceConfigItemInfo *> &items, bool hold)
{
    m_id = QString("during%1").arg(++m_count);
    QJsonObject options;
    if (!form.isEmpty())
        options.insert("reply_form", form);
    if (!pagetest::openShipped(rig, m_sim, m_id, p.name, options))
        return false;
    if (QTimer *heartBeat = rig.page()->heartBeatTimer()) // STX/ETX only
        heartBeat->stop();
    if (held(p) != p.held)
        return false;
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked(p.group, p.subgroup);
    items.clear();
    for (int i = 0; i < p.codes.size(); ++i) {
        yvControl_ItemConfiguration *row = pagetest::rowOf(editor, p.codes[i]);
        if (!row)
            return false;
        items << row->item();
        typeAndEnter(row, QString::number(p.pending[i]));
        if (!row->item()->changed || row->item()->newValue.number != p.pending[i])
            return false;
    }
    for (int i = 0; i < p.codes.size(); ++i) {
        // Held: the first item's answer waits until the test releases it.
        const QJsonObject fault = hold && i == 0
                                      ? QJsonObject{{"kind", "hold"}, {"phase", writePhase(p, i)}, {"times", 1}}
                                      : QJsonObject{{"kind", "delay"}, {"phase", writePhase(p, i)},
                                                    {"delay_ms", kAnswerDelayMs}, {"times", 1}};
        if (!m_sim.fault(m_id, fault))
            return false;
    }
    return pagetest::waitFor([&] { return pagetest::modifiedCodes(rig.page()) == p.codes; });
}

bool TestDevicePageWriteDuring::startWrite(Rig &rig, const Product &p)
{
    m_sim.clearLog(m_id);
    rig.page()->changesPane()->writeButton()->click();
    return pagetest::waitFor([&] {
        return !m_sim.phases(m_id).filter(p.type == 2 ? "stx:" + p.codes[0] : "text:" + p.codes[0]).isEmpty();
    });
}

QVector<uint32_t> TestDevicePageWriteDuring::held(const Product &p)
{
    const QJsonObject store = pagetest::deviceStore(m_sim, m_id);
    QVector<uint32_t> values;
    for (const QString &code : p.codes)
        values << uint32_t(store.value(code).toObject().value("value").toInt(-1));
    return values;
}

QVector<uint32_t> TestDevicePageWriteDuring::recorded(const QVector<_sDeviceConfigItemInfo *> &items)
{
    QVector<uint32_t> values;
    for (const _sDeviceConfigItemInfo *item : items)
        values << item->deviceValue.number;
    return values;
}

void TestDevicePageWriteDuring::writeAll(Rig &rig, const Product &p, const QVector<_sDeviceConfigItemInfo *> &items,
                                         const QVector<uint32_t> &next)
{
    const QString written = p.type == 2 ? kWrittenReopen : kWritten;
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text, written);
    QCOMPARE(held(p), next);
    QCOMPARE(recorded(items), next);
    for (const _sDeviceConfigItemInfo *item : items)
        QVERIFY(!item->changed);
    QTRY_VERIFY(pagetest::modifiedCodes(rig.page()).isEmpty());
}

void TestDevicePageWriteDuring::changedDuringAWrite_data()
{
    QTest::addColumn<Product>("product");
    QTest::addColumn<QString>("form");
    // What the user does before the device answers: types into both rows,
    // presses RESET, drops the first item's listed change with Delete, or
    // loads a file.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QVector<int>>("changed");   // the items it changes
    QTest::addColumn<QVector<uint32_t>>("after"); // their values then
    const Product h = heron();
    const Product l = larkspur();
    QTest::newRow("STX/ETX, typed") << h << QString() << "type" << QVector<int>{0, 1} << QVector<uint32_t>{12, 1500};
    QTest::newRow("\"!{A|\", typed") << l << "answer" << "type" << QVector<int>{0, 1} << QVector<uint32_t>{300, 905};
    QTest::newRow("\"{YV:\", typed") << l << "yv" << "type" << QVector<int>{0, 1} << QVector<uint32_t>{300, 905};
    QTest::newRow("STX/ETX, RESET") << h << QString() << "reset" << QVector<int>{0, 1} << h.held;
    QTest::newRow("STX/ETX, Delete in the modified table") << h << QString() << "delete" << QVector<int>{0} << h.held;
    QTest::newRow("\"!{A|\", RESET") << l << "answer" << "reset" << QVector<int>{0, 1} << l.held;
    QTest::newRow("STX/ETX, a file loaded") << h << QString() << "load" << QVector<int>{0, 1}
                                            << QVector<uint32_t>{7, 900};
    // The file's second value is the one the device held before the write.
    QTest::newRow("\"!{A|\", a file loaded") << l << "answer" << "load" << QVector<int>{0, 1}
                                             << QVector<uint32_t>{700, 600};
}

void TestDevicePageWriteDuring::changedDuringAWrite()
{
    // The user writes the pending values and changes items before the
    // device answers. The device holds what was sent, and the page records
    // that; what the user gave meanwhile -- typed values, the values RESET
    // or a dropped change went back to (the device's before the write), a
    // loaded file's (also one the device held before) -- is pending against
    // it, listed and shown as modified, named in the box as changed during
    // the write, and goes out with the next WRITE. An item not changed
    // meanwhile is simply written.
    QFETCH(Product, product);
    QFETCH(QString, form);
    QFETCH(QString, action);
    QFETCH(QVector<int>, changed);
    QFETCH(QVector<uint32_t>, after);
    Rig rig;
    QVector<_sDeviceConfigItemInfo *> items;
    QVERIFY(open(rig, product, form, items, true));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    const QString path = m_folder->root() + QString("/%1.json").arg(m_id);
    DialogAnswerer answerer;
    const int loadBoxes = action == "load" ? 2 : 0;
    if (loadBoxes) {
        QVERIFY(writeFile(path, savedFile(product, items, after)));
        answerer.answerMessage("Yes"); // the pending changes are replaced
        answerer.answerFile(path);
    }
    answerer.answerMessage("OK");
    QVERIFY(startWrite(rig, product));
    // The answer is held until the change is made: the engine waits for it
    // however long that takes.
    pagetest::StandStill still(*m_slow);
    if (action == "type") {
        for (int i : changed)
            typeAndEnter(pagetest::rowOf(editor, product.codes[i]), QString::number(after[i]));
    } else if (action == "reset") {
        editor->resetButton()->click();
    } else if (action == "delete") {
        QTableWidget *table = pane->modifiedTable()->table();
        const int row = pagetest::modifiedCodes(rig.page()).indexOf(product.codes[0]);
        QVERIFY(row >= 0);
        table->setFocus();
        table->setCurrentCell(row, 0);
        QTest::keyClick(table, Qt::Key_Delete);
        QVERIFY(!items[0]->changed);
    } else {
        editor->loadButton()->click();
        QVERIFY(pagetest::waitFor([&] { return !editor->isLoading(); }));
    }
    QVERIFY2(pane->isBusy() && answerer.count() == loadBoxes, "the change was made before the write ended");
    still.end();
    QCOMPARE(m_sim.release(m_id), 1);
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == loadBoxes + 1 && !pane->isBusy(); }));

    const QString written = product.type == 2 ? kWrittenReopen : kWritten;
    QCOMPARE(held(product), product.pending);
    QCOMPARE(recorded(items), product.pending);
    QVector<uint32_t> next = product.pending;
    QStringList names;
    QStringList codes;
    QStringList deviceColumn;
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(bool(items[i]->changed), changed.contains(i));
        if (!changed.contains(i))
            continue;
        QCOMPARE(items[i]->newValue.number, after[i]);
        next[i] = after[i];
        names << items[i]->name;
        codes << product.codes[i];
        deviceColumn << QString::number(product.pending[i]);
        // The row, built again after the write, shows the change.
        yvControl_ItemConfiguration *row = pagetest::rowOf(editor, product.codes[i]);
        QVERIFY(row && row->isItemModified());
        QCOMPARE(row->lineEdit()->text(), QString::number(after[i]));
    }
    QCOMPARE(answerer.last().text, written + "\n\n" + kChangedDuring + '\n' + names.join('\n'));
    QTRY_COMPARE(pagetest::modifiedCodes(rig.page()), codes);
    QTRY_COMPARE(pagetest::modifiedColumn(rig.page(), 2), deviceColumn);
    writeAll(rig, product, items, next);
    rig.main.reset();
}

void TestDevicePageWriteDuring::typedAsTheWriteEnds()
{
    // Text typed as the write ends, while its box is open (the rows are
    // built again before it), is kept as a change once its typing pause is
    // over: the row shows it, and the next WRITE sends it.
    const Product product = heron();
    Rig rig;
    QVector<_sDeviceConfigItemInfo *> items;
    QVERIFY(open(rig, product, QString(), items));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    bool typing = false;
    answerer.setOnShown([&](const ShownDialog &) {
        yvControl_ItemConfiguration *row = pagetest::rowOf(editor, product.codes[1]);
        row->lineEdit()->selectAll();
        row->lineEdit()->insert("1500");
        typing = row->isStorePending();
    });
    QVERIFY(startWrite(rig, product));
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text, QString(kWrittenReopen));
    QVERIFY(typing);
    QCOMPARE(held(product), product.pending);
    QCOMPARE(recorded(items), product.pending);
    QVERIFY(!items[0]->changed);
    QTRY_VERIFY(items[1]->changed);
    QCOMPARE(items[1]->newValue.number, 1500u);
    yvControl_ItemConfiguration *row = pagetest::rowOf(editor, product.codes[1]);
    QVERIFY(row && row->isItemModified());
    QCOMPARE(row->lineEdit()->text(), QString("1500"));
    QTRY_COMPARE(pagetest::modifiedCodes(rig.page()), QStringList(product.codes[1]));
    writeAll(rig, product, items, {product.pending[0], 1500});
    rig.main.reset();
}

void TestDevicePageWriteDuring::ocrSwitchChangedDuringAWrite()
{
    // A Heron did not answer the programming-mode query, and the user
    // declined a new read: its OCR switch holds no device value. On the
    // OCR page the user switches OCR on, COMPLETE, WRITE; the device
    // answers the OCR command late, and meanwhile the user loads the
    // fleet's file, which switches OCR off. The device holds OCR on, as
    // the command carried; the file's "off" is a change made during the
    // write: it stays pending, is listed and named in the box, and the next
    // WRITE sends it.
    m_id = QString("during%1").arg(++m_count);
    const QString port = m_sim.addSerial(m_id, "stx", {{"values", QJsonObject{{"39F2A", 0}}}});
    QVERIFY(!port.isEmpty());
    QVERIFY(m_sim.fault(m_id, {{"kind", "hold"}, {"phase", "stx:72243?"}}));
    DialogAnswerer answerer;
    answerer.answerMessage("No"); // no new read
    Rig rig;
    {
        // The query is answered only after the read gave up: the engine's
        // time-outs and the read's watch timer are stretched less, and the
        // engine's wait for the answer stands still meanwhile, so that it
        // neither gives up on the query nor goes on to "RBBBBBB" before the
        // read window has, however slow the machine. The write's watchdog
        // is the one the page's pane takes now, when it is built: as long
        // as the other cases', so that it outlasts the held answer below.
        m_slow.reset();
        pagetest::SlowDevice opening(4);
        const pagetest::ScopedIntervals watchdog(pagetiming::intervals().readCloseMs,
                                                 pagetiming::kWriteWatchdogMs * kHeldSlowdown);
        pagetest::StandStill still(opening);
        rig.open(pagetest::ptyRequest(port, "Heron H50", "HRN2", 2));
        QVERIFY(pagetest::waitFor([&] { return !answerer.pending(); }));
        QVERIFY(rig.waitIdle(60000));
        QCOMPARE(m_sim.release(m_id), 1);
    }
    // The engine's reply time-out is as long as the other cases' too.
    m_slow.reset(new pagetest::SlowDevice(kHeldSlowdown));
    rig.page()->heartBeatTimer()->stop();
    _sDeviceConfigItemInfo *ocrSwitch = pagetest::itemOf(rig.page()->mainTree(), "39F2A");
    _sDeviceConfigItemInfo *ocr = pagetest::itemOf(rig.page()->mainTree(), "39E2A");
    QVERIFY(ocrSwitch && ocr);
    QCOMPARE(ocrSwitch->deviceValueUnknown, uint8_t(1));

    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    QVERIFY(pagetest::switchOcrOnAndComplete(editor));
    const QByteArray on = "^3^399999139F2A1;";
    QCOMPARE(ocr->newValue.bytes, on);
    QCOMPARE(ocrSwitch->changed, uint8_t(0));

    const QString path = m_folder->root() + QString("/%1.json").arg(m_id);
    QVERIFY(writeFile(path, R"({"Data Processing": {"OCR": [{"OCR Enable/Disable": )"
                            R"({"cmd": "39F2A", "type": "RADIO", "value": 0}}]}})"));
    QVERIFY(m_sim.fault(m_id, {{"kind", "hold"}, {"phase", "stx:^3^3999991*"}, {"times", 1}}));
    answerer.answerMessage("Yes"); // the pending changes are replaced
    answerer.answerFile(path);
    answerer.answerMessage("OK");
    m_sim.clearLog(m_id);
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return !m_sim.phases(m_id).filter("stx:^3^3999991").isEmpty(); }));
    // Held until the file is loaded, however long that takes.
    pagetest::StandStill still(*m_slow);
    editor->loadButton()->click();
    QVERIFY(pagetest::waitFor([&] { return !editor->isLoading(); }));
    QVERIFY2(pane->isBusy(), "the file was loaded after the write ended");
    // Not read: the file's value is pending although it is the default.
    QCOMPARE(ocrSwitch->changed, uint8_t(1));
    QCOMPARE(ocrSwitch->newValue.on, uint8_t(0));
    still.end();
    QCOMPARE(m_sim.release(m_id), 1);
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 4 && !pane->isBusy(); }));

    QCOMPARE(pagetest::deviceStore(m_sim, m_id).value("39F2A").toObject().value("value").toInt(-1), 1);
    QCOMPARE(ocrSwitch->deviceValue.on, uint8_t(1));
    QCOMPARE(ocrSwitch->deviceValueUnknown, uint8_t(0));
    QCOMPARE(ocrSwitch->changed, uint8_t(1));
    QCOMPARE(ocrSwitch->newValue.on, uint8_t(0));
    QCOMPARE(answerer.last().text,
             QString(kWrittenReopen) + "\n\n" + kChangedDuring + '\n' + ocrSwitch->name);
    QTRY_COMPARE(pagetest::modifiedCodes(rig.page()), QStringList{"39F2A"});
    QCOMPARE(pagetest::modifiedColumn(rig.page(), 1), QStringList{"Disable"});
    QTRY_COMPARE(pagetest::modifiedColumn(rig.page(), 2), QStringList{"Enable"});

    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 5 && !pane->isBusy(); }));
    QVERIFY2(answerer.last().text == kWritten || answerer.last().text == kWrittenReopen,
             qPrintable(answerer.last().text));
    QCOMPARE(pagetest::deviceStore(m_sim, m_id).value("39F2A").toObject().value("value").toInt(-1), 0);
    QCOMPARE(ocrSwitch->deviceValue.on, uint8_t(0));
    QCOMPARE(ocrSwitch->changed, uint8_t(0));
    rig.main.reset();
    QVERIFY(m_sim.remove(m_id));
}

void TestDevicePageWriteDuring::ocrSwitchLoadedBackDuringAWrite()
{
    // A Heron reports OCR off. On the OCR page the user switches OCR on,
    // COMPLETE, WRITE; the device answers the OCR command late, and
    // meanwhile the user loads the fleet's file, which switches OCR off:
    // the value the device held before. The device holds OCR on, as the
    // command carried; the file's "off" is a change made during the write:
    // it stays pending, is listed and named in the box, and the next WRITE
    // sends it.
    m_id = QString("during%1").arg(++m_count);
    Rig rig;
    QVERIFY(pagetest::openShipped(rig, m_sim, m_id, "Heron H50", {{"values", QJsonObject{{"39F2A", 0}}}}));
    rig.page()->heartBeatTimer()->stop();
    _sDeviceConfigItemInfo *ocrSwitch = pagetest::itemOf(rig.page()->mainTree(), "39F2A");
    QVERIFY(ocrSwitch && deviceValueKnown(*ocrSwitch));
    QCOMPARE(ocrSwitch->deviceValue.on, uint8_t(0));

    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    QVERIFY(pagetest::switchOcrOnAndComplete(editor));
    QCOMPARE(ocrSwitch->changed, uint8_t(0));

    const QString path = m_folder->root() + QString("/%1.json").arg(m_id);
    QVERIFY(writeFile(path, R"({"Data Processing": {"OCR": [{"OCR Enable/Disable": )"
                            R"({"cmd": "39F2A", "type": "RADIO", "value": 0}}]}})"));
    QVERIFY(m_sim.fault(m_id, {{"kind", "hold"}, {"phase", "stx:^3^3999991*"}, {"times", 1}}));
    DialogAnswerer answerer;
    answerer.answerMessage("Yes"); // the pending changes are replaced
    answerer.answerFile(path);
    answerer.answerMessage("OK");
    m_sim.clearLog(m_id);
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return !m_sim.phases(m_id).filter("stx:^3^3999991").isEmpty(); }));
    editor->loadButton()->click();
    QVERIFY(pagetest::waitFor([&] { return !editor->isLoading(); }));
    QVERIFY2(pane->isBusy(), "the file was loaded after the write ended");
    QCOMPARE(m_sim.release(m_id), 1);
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 3 && !pane->isBusy(); }));

    QCOMPARE(pagetest::deviceStore(m_sim, m_id).value("39F2A").toObject().value("value").toInt(-1), 1);
    QCOMPARE(answerer.last().text, QString(kWrittenReopen) + "\n\n" + kChangedDuring + '\n' + ocrSwitch->name);
    QCOMPARE(ocrSwitch->changed, uint8_t(1));
    QCOMPARE(ocrSwitch->newValue.on, uint8_t(0));
    QTRY_COMPARE(pagetest::modifiedCodes(rig.page()), QStringList{"39F2A"});
    QTRY_COMPARE(pagetest::modifiedColumn(rig.page(), 2), QStringList{"Enable"});
    QCOMPARE(pagetest::modifiedColumn(rig.page(), 1), QStringList{"Disable"});

    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 4 && !pane->isBusy(); }));
    QCOMPARE(pagetest::deviceStore(m_sim, m_id).value("39F2A").toObject().value("value").toInt(-1), 0);
    QCOMPARE(ocrSwitch->changed, uint8_t(0));
    rig.main.reset();
    QVERIFY(m_sim.remove(m_id));
}

void TestDevicePageWriteDuring::changeDroppedOnAnUnreadItem_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("form");   // a text scanner's reply form
    QTest::addColumn<QString>("action"); // "reset" or "delete"
    QTest::newRow("\"!{A|\", RESET") << "Larkspur L100" << "answer" << "reset";
    QTest::newRow("\"!{A|\", Delete in the modified table") << "Larkspur L100" << "answer" << "delete";
    QTest::newRow("\"{YV:\", RESET") << "Larkspur L100" << "yv" << "reset";
    QTest::newRow("\"{YV:\", Delete in the modified table") << "Larkspur L100" << "yv" << "delete";
    QTest::newRow("STX/ETX, RESET") << "Heron H50" << QString() << "reset";
}

void TestDevicePageWriteDuring::changeDroppedOnAnUnreadItem()
{
    // The read did not get the sleep time (a Larkspur leaves it out of its
    // answer; a Heron does not answer its query). The user gives it 900 and
    // writes; before the device answers, the user drops the change (RESET,
    // or Delete in MODIFIED). There was no value of the device's to go back
    // to: once the device holds the 900 sent, nothing is pending, the box
    // reports a plain success, and the next WRITE has nothing to send (no
    // description default goes out).
    QFETCH(QString, product);
    QFETCH(QString, form);
    QFETCH(QString, action);
    const bool heron = product == "Heron H50";
    const QString code = heron ? "40B2A" : "PWRSLP";
    m_id = QString("during%1").arg(++m_count);
    QJsonObject options;
    if (!heron)
        options.insert("leave_out", QJsonArray{code});
    if (!form.isEmpty())
        options.insert("reply_form", form);
    const QString port = m_sim.addSerial(m_id, heron ? "stx" : "text", options);
    QVERIFY(!port.isEmpty());
    if (heron)
        QVERIFY(m_sim.fault(m_id, {{"kind", "silence"}, {"phase", "stx:" + code + "?"}}));
    DialogAnswerer answerer;
    answerer.answerMessage("No"); // no new read
    Rig rig;
    {
        // The query goes unanswered: its time-out is stretched less.
        m_slow.reset();
        const pagetest::SlowDevice opening(4);
        rig.open(pagetest::ptyRequest(port, product, heron ? "HRN2" : "LKA1", heron ? 2 : 1));
        QVERIFY(pagetest::waitFor([&] { return !answerer.pending(); }));
        QVERIFY(rig.waitIdle(60000));
    }
    m_slow.reset(new pagetest::SlowDevice(64));
    if (QTimer *heartBeat = rig.page()->heartBeatTimer())
        heartBeat->stop();
    _sDeviceConfigItemInfo *item = pagetest::itemOf(rig.page()->mainTree(), code);
    QVERIFY(item && !deviceValueKnown(*item));

    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    editor->slot_itemClicked(heron ? "System Settings" : "Scan Mode", heron ? "Power" : "Scan Timing");
    typeAndEnter(pagetest::rowOf(editor, code), "900");
    QCOMPARE(item->changed, uint8_t(1));
    QTRY_COMPARE(pagetest::modifiedCodes(rig.page()), QStringList{code});
    QVERIFY(m_sim.fault(m_id, {{"kind", "hold"}, {"phase", (heron ? "stx:" : "text:") + code + "*"}}));
    answerer.answerMessage("OK");
    m_sim.clearLog(m_id);
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return !m_sim.phases(m_id).isEmpty(); }));
    if (action == "reset") {
        editor->resetButton()->click();
    } else {
        QTableWidget *table = pane->modifiedTable()->table();
        table->setFocus();
        table->setCurrentCell(0, 0);
        QTest::keyClick(table, Qt::Key_Delete);
    }
    QCOMPARE(item->changed, uint8_t(0));
    QVERIFY2(pane->isBusy() && answerer.count() == 1, "the change was dropped after the write ended");
    // Behind the box, the row shows what the device holds now: a field
    // left showing the default would store it while the box is open.
    QString shownBehind;
    answerer.setOnShown([&](const ShownDialog &) {
        if (yvControl_ItemConfiguration *row = pagetest::rowOf(editor, code))
            shownBehind = row->lineEdit()->text();
    });
    QCOMPARE(m_sim.release(m_id), 1);
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 2 && !pane->isBusy(); }));
    QCOMPARE(shownBehind, QString("900"));

    QCOMPARE(answerer.last().text, QString(heron ? kWrittenReopen : kWritten));
    QCOMPARE(pagetest::deviceStore(m_sim, m_id).value(code).toObject().value("value").toInt(-1), 900);
    QVERIFY(deviceValueKnown(*item));
    QCOMPARE(item->deviceValue.number, 900u);
    QCOMPARE(item->changed, uint8_t(0));
    QTRY_VERIFY(pagetest::modifiedCodes(rig.page()).isEmpty());

    m_sim.clearLog(m_id);
    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 3 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text, QString(kNothingToWrite));
    QVERIFY2(m_sim.phases(m_id).isEmpty(), qPrintable(m_sim.phases(m_id).join(' ')));
    rig.main.reset();
    QVERIFY(m_sim.remove(m_id));
}

void TestDevicePageWriteDuring::deviceValueTypedDuringAWrite_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("code");
    QTest::addColumn<uint32_t>("sent");
    QTest::addColumn<uint32_t>("kept"); // what the device keeps, typed meanwhile
    QTest::addColumn<bool>("refused");
    QTest::newRow("STX/ETX, refused") << "Heron H50" << QString() << "30B2A" << 9u << 5u << true;
    QTest::newRow("\"!{A|\", refused") << "Larkspur L100" << "answer" << "SCNGRO" << 250u << 100u << true;
    QTest::newRow("\"{YV:\", the device keeps its own value")
        << "Larkspur L100" << "yv" << "SCNGRO" << 250u << 300u << false;
}

void TestDevicePageWriteDuring::deviceValueTypedDuringAWrite()
{
    // The user writes a value the device will not take: it refuses it, or
    // keeps its own value instead (and says which). Before it answers, the
    // user types the value it keeps. No change remains; the box says the
    // value was not written and the device keeps its own -- nothing was
    // dropped.
    QFETCH(QString, product);
    QFETCH(QString, form);
    QFETCH(QString, code);
    QFETCH(uint32_t, sent);
    QFETCH(uint32_t, kept);
    QFETCH(bool, refused);
    m_id = QString("during%1").arg(++m_count);
    QJsonObject options;
    if (!form.isEmpty())
        options.insert("reply_form", form);
    if (!refused)
        options.insert("own_values", QJsonObject{{code, int(kept)}});
    Rig rig;
    QVERIFY(pagetest::openShipped(rig, m_sim, m_id, product, options));
    const bool heron = product == "Heron H50";
    if (QTimer *heartBeat = rig.page()->heartBeatTimer())
        heartBeat->stop();
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    editor->slot_itemClicked(heron ? "Read Settings" : "Scan Mode", heron ? "Scan Mode" : "Scan Timing");
    _sDeviceConfigItemInfo *item = pagetest::itemOf(rig.page()->mainTree(), code);
    typeAndEnter(pagetest::rowOf(editor, code), QString::number(sent));
    QCOMPARE(item->changed, uint8_t(1));
    QTRY_COMPARE(pagetest::modifiedCodes(rig.page()), QStringList{code});
    QJsonObject fault{{"kind", refused ? "nak" : "hold"}, {"phase", (heron ? "stx:" : "text:") + code + "*"}};
    fault.insert("hold", true);
    QVERIFY(m_sim.fault(m_id, fault));
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    m_sim.clearLog(m_id);
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return !m_sim.phases(m_id).isEmpty(); }));
    typeAndEnter(pagetest::rowOf(editor, code), QString::number(kept));
    QVERIFY2(pane->isBusy() && answerer.count() == 0, "the value was typed after the write ended");
    QCOMPARE(m_sim.release(m_id), 1);
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));

    const QString refusal = heron ? "The device refused this parameter and the write stopped:\n" + item->name + "\n\n"
                                  : QString();
    QCOMPARE(answerer.last().text, refusal + kNotWrittenKept + '\n' + item->name);
    QCOMPARE(pagetest::deviceStore(m_sim, m_id).value(code).toObject().value("value").toInt(-1), int(kept));
    QVERIFY(deviceValueKnown(*item));
    QCOMPARE(item->deviceValue.number, kept);
    QCOMPARE(item->changed, uint8_t(0));
    QTRY_VERIFY(pagetest::modifiedCodes(rig.page()).isEmpty());
    rig.main.reset();
    QVERIFY(m_sim.remove(m_id));
}

void TestDevicePageWriteDuring::writeWaitsForALoad()
{
    // A large file (8 MiB) is still being read when the user presses
    // WRITE: nothing is sent, and a box says to write once the load has
    // finished. Once it has, the file's values are pending, and WRITE
    // sends them all.
    const Product product = heron();
    Rig rig;
    QVector<_sDeviceConfigItemInfo *> items;
    QVERIFY(open(rig, product, QString(), items));
    const QVector<uint32_t> values{7, 900};
    QByteArray file = savedFile(product, items, values);
    file.append(QByteArray(8 * 1024 * 1024 - file.size(), ' '));
    const QString pipe = m_folder->root() + QString("/%1.json").arg(m_id);
    pagetest::PipeWriter writer(pipe, file);
    QVERIFY(writer.created());
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    DialogAnswerer answerer;
    answerer.answerMessage("Yes");
    answerer.answerFile(pipe);
    answerer.answerMessage("OK");
    editor->loadButton()->click();
    QVERIFY(editor->isLoading());
    m_sim.clearLog(m_id);
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 3 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().title, QString("Write device configuration"));
    QCOMPARE(answerer.last().text, QString(kLoadRunning));
    QVERIFY(editor->isLoading());
    QVERIFY(m_sim.phases(m_id).isEmpty());

    writer.go();
    QVERIFY(pagetest::waitFor([&] { return !editor->isLoading(); }));
    QCOMPARE(answerer.count(), 3); // every entry taken
    for (int i = 0; i < items.size(); ++i) {
        QVERIFY(items[i]->changed);
        QCOMPARE(items[i]->newValue.number, values[i]);
    }
    QCOMPARE(held(product), product.held);
    writeAll(rig, product, items, values);
    rig.main.reset();
}

QTEST_MAIN(TestDevicePageWriteDuring)
#include "test_devicepage_write_during.moc"

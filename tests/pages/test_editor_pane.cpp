// The parameter editor pane on a test product ("Fixture", tests/data/pages):
// the controls it builds for sub-groups of every item kind and union type,
// RESET or COMPLETE below them, COMPLETE's and the OCR page's question, what
// a finished write leaves changed, and saving and loading configuration
// files (read back by Python's json module).
#include "controls/yvcontrol_itemconfiguration.h"
#include "core/model/analysis_json.h"
#include "customize/yvproductscanwidget_customizetwo.h"
#include "device/protocol_kind.h"
#include "dialoganswerer.h"
#include "itembuilders.h"
#include "pages/write_plan.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "pagetest.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using namespace testsupport;

namespace {

// The product's tree: one group "Fixture" with a sub-group per case.
void buildFixture(ItemTree &tree)
{
    const QString g = "Fixture";
    tree.add(g, "Ordinary", items::radio("Switch", false));
    tree.add(g, "Ordinary", items::twoChar("Terminator", 0x0D0A));
    tree.add(g, "Ordinary", items::oneChar("Separator", ','));
    tree.add(g, "Ordinary", items::number("Timeout", 3000, 0, 0));
    tree.add(g, "Ordinary", items::text("Prefix", "AB", 10));
    tree.add(g, "Ordinary", items::numberList("Baud", 1, {{"9600", 0}, {"115200", 1}}));
    tree.add(g, "Ordinary", items::radio("Hidden", false))->visible = 0;

    tree.add(g, "Data editing", items::custom("Data Editing Rules", CUSTOMONE));
    tree.add(g, "Editing and keys", items::custom("Data Editing Rules", CUSTOMONE));
    tree.add(g, "Editing and keys", items::custom("Custom Keys", CUSTOMFOUR));
    tree.add(g, "OCR", items::radio("OCR Enable/Disable", false));
    tree.add(g, "OCR", items::custom("OCR Template", CUSTOMTWO));
    tree.add(g, "Table and date", items::custom("Control Character Table", CUSTOMTHREE));
    tree.add(g, "Table and date", items::custom("Date and Time Synchronization", CUSTOMFIVE));

    tree.add(g, "Ranges", items::number("Min Length", 1, 0, 255));
    tree.add(g, "Ranges", items::radio("Check Digit", false));
    tree.add(g, "Ranges", items::number("Max Length", 48, 0, 255));
    tree.add(g, "Hidden range", items::number("Low", 1, 0, 255));
    tree.add(g, "Hidden range", items::radio("Between", false));
    tree.add(g, "Hidden range", items::number("High", 48, 0, 255))->visible = 0;
    tree.add(g, "Switches", items::radio("Sleep", false))->visible = 0;
    tree.add(g, "Switches", items::number("Sleep Delay", 5, 0, 60))->visible = 0;
    tree.add(g, "Two ranges", items::number("A Min", 1, 0, 255));
    tree.add(g, "Two ranges", items::number("A Max", 2, 0, 255));
    tree.add(g, "Two ranges", items::number("B Min", 3, 0, 255));
    tree.add(g, "Two ranges", items::number("B Max", 4, 0, 255));
    tree.add(g, "Selector", items::numberList("Mode", 0, {{"Off", 0}, {"On", 1}}));
    tree.add(g, "Selector", items::number("Delay", 5, 0, 100));
    tree.add(g, "Selector", items::text("Text", "x", 8));
    tree.add(g, "No entry", items::number("Delay", 5, 0, 100));
    tree.add(g, "No entry", items::numberList("Mode", 0, {{"Off", 0}, {"On", 1}}));
    tree.add(g, "No entry", items::text("Text", "x", 8));
    tree.add(g, "No entry", items::radio("Beep", false));
}

QStringList classesOf(const yvProductScanWidget_DeviceMidConfigs &pane)
{
    QStringList out;
    for (QWidget *w : pane.controls())
        out << QString::fromLatin1(w->metaObject()->className());
    return out;
}

// Waits until every shown number row has stored what it shows: a row handed
// its value stores it once more after the typing pause, and on a slow
// machine that store would otherwise land inside a later message box or file
// dialog (announced like an edit, and clearing a change the test made to the
// record). The wait ends as soon as the rows are settled; its bound is a
// loaded machine's, not the pause's.
bool rowsSettled(yvProductScanWidget_DeviceMidConfigs &pane)
{
    return pagetest::waitFor(
        [&] {
            for (QWidget *w : pane.controls())
                if (auto *row = qobject_cast<yvControl_ItemConfiguration *>(w))
                    if (row->isEditPending())
                        return false;
            return true;
        },
        60000);
}

// Shows a sub-group and waits until its rows are settled.
bool showSettled(yvProductScanWidget_DeviceMidConfigs &pane, const QString &subgroup)
{
    pane.slot_itemClicked("Fixture", subgroup);
    return rowsSettled(pane);
}

QString buttonShown(const yvProductScanWidget_DeviceMidConfigs &pane)
{
    const bool reset = !pane.resetButton()->isHidden();
    const bool complete = !pane.completeButton()->isHidden();
    return reset && !complete ? "RESET" : complete && !reset ? "COMPLETE" : "both or none";
}

// Python's reading of a saved file: "OK" when every object's keys come in
// ascending order, then one "group/subgroup/item=value" line per item.
QStringList pythonRead(const QString &path)
{
    static const char script[] = R"(
import json, sys
ordered = True
def hook(pairs):
    global ordered
    keys = [k for k, _ in pairs]
    ordered = ordered and keys == sorted(keys)
    return dict(pairs)
data = json.load(open(sys.argv[1], encoding="utf-8"), object_pairs_hook=hook)
print("OK" if ordered else "UNSORTED")
for g in data:
    for s in data[g]:
        for entry in data[g][s]:
            for name, body in entry.items():
                print("%s/%s/%s=%s %s %s" % (g, s, name, json.dumps(body["value"]), body["type"], body["cmd"]))
)";
    QByteArray out;
    const int rc = runProgram("/usr/bin/python3", {"-c", script, path}, &out);
    if (rc != 0)
        return {"ERROR"};
    return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestEditorPane : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void factory_data();
    void factory();
    void pickingTheShownSubGroupDoesNothing();
    void completeAsksFirst();
    void ocrPageAsksFirst();
    void writeResultLeavesUnwrittenChanged();
    void ocrPageShowsTheWrittenTemplate();
    void saveAndReadBack();
    void loadAsksAndRebuilds();
    void loadAndSaveFailures();
    void savedWithoutSuffixAndSkippedEntriesNamed();
    void zoomAndTexts();

private:
    std::unique_ptr<yvProductScanWidget_DeviceMidConfigs> makePane();
    _sDeviceConfigItemInfo *item(const QString &sub, const QString &name) const;

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<ItemTree> m_tree;
    ConfigItemTree m_empty;
};

void TestEditorPane::initTestCase()
{
    pagetest::quietOffscreenNotes();
    m_folder.reset(new TempAppFolder);
    copyApplicationFolder(sourceDir() + "/tests/data/pages/json", m_folder->app() + "/json");
    copyApplicationFolder(sourceDir() + "/data/json/scan/custom", m_folder->app() + "/json/scan/custom");
    QVERIFY(yvSVC_analysisJson::instance());
}

void TestEditorPane::init()
{
    m_tree.reset(new ItemTree);
    buildFixture(*m_tree);
}

void TestEditorPane::cleanup()
{
    m_tree.reset();
}

std::unique_ptr<yvProductScanWidget_DeviceMidConfigs> TestEditorPane::makePane()
{
    auto pane = std::make_unique<yvProductScanWidget_DeviceMidConfigs>(
        "FIXT", "Fixture", 2, m_tree->tree(), QString(), QString(), 0, &m_empty, nullptr, &sharedAsciiCharNames(),
        false);
    pane->resize(600, 800);
    pane->show();
    return pane;
}

_sDeviceConfigItemInfo *TestEditorPane::item(const QString &sub, const QString &name) const
{
    for (_sDeviceConfigItemInfo *i : m_tree->subgroup("Fixture", sub)->items)
        if (i->name == name)
            return i;
    return nullptr;
}

void TestEditorPane::factory_data()
{
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("warning");
    const QString row = "yvControl_ItemConfiguration";
    QTest::newRow("ordinary kinds") << "Ordinary" << QStringList(QVector<QString>(6, row).toList()) << "RESET" << "";
    QTest::newRow("data editing") << "Data editing" << QStringList{"yvProductScanWidget_CustomizeOne"} << "COMPLETE"
                                  << "";
    QTest::newRow("data editing, then keys")
        << "Editing and keys" << QStringList{"yvProductScanWidget_CustomizeOne", "yvProductScanWidget_CustomizeFour"}
        << "RESET" << "";
    QTest::newRow("ocr") << "OCR" << QStringList{row, "yvProductScanWidget_CustomizeTwo"} << "COMPLETE" << "";
    QTest::newRow("table and date")
        << "Table and date"
        << QStringList{"yvProductScanWidget_CustomizeThree", "yvProductScanWidget_CustomizeFive"} << "RESET" << "";
    QTest::newRow("min/max") << "Ranges" << QStringList{"yvProductScanWidget_MinMaxControl", row} << "RESET" << "";
    QTest::newRow("min/max with an invisible member") << "Hidden range" << QStringList{row} << "RESET" << "";
    QTest::newRow("two-item with invisible members")
        << "Switches" << QStringList{"yvProductScanWidget_TwoInterControl"} << "RESET" << "";
    QTest::newRow("two min/max unions")
        << "Two ranges" << QStringList(QVector<QString>(2, "yvProductScanWidget_MinMaxControl").toList()) << "RESET" << "";
    QTest::newRow("three-item") << "Selector" << QStringList{"yvProductScanWidget_ThreeInterControl"} << "RESET"
                                << "";
    QTest::newRow("three-item without an entry for its first member")
        << "No entry" << QStringList{row} << "RESET" << "create ThreeInter failed!";
}

void TestEditorPane::factory()
{
    QFETCH(QString, sub);
    QFETCH(QStringList, classes);
    QFETCH(QString, button);
    QFETCH(QString, warning);
    LogCapture log;
    auto pane = makePane();
    QSignalSpy zoom(pane.get(), &yvProductScanWidget_DeviceMidConfigs::signal_updateEvent);
    QVERIFY(pane->contentWidget()->isHidden());
    pane->slot_itemClicked("Fixture", sub);
    QCOMPARE(classesOf(*pane), classes);
    QCOMPARE(buttonShown(*pane), button);
    QVERIFY(!pane->contentWidget()->isHidden());
    QCOMPARE(zoom.count(), 1);
    QCOMPARE(zoom.last(), QVariantList({3, 1.0f}));
    if (!warning.isEmpty())
        QTRY_VERIFY(log.contains(warning));
    for (QWidget *w : pane->controls())
        QCOMPARE(w->parentWidget(), pane->contentWidget());
}

void TestEditorPane::pickingTheShownSubGroupDoesNothing()
{
    LogCapture log;
    auto pane = makePane();
    pane->slot_itemClicked("Fixture", "Ordinary");
    const QVector<QWidget *> before = pane->controls();
    pane->slot_itemClicked("Fixture", "Ordinary");
    QCOMPARE(pane->controls(), before);
    // A sub-group that is not there: a DEBUG line, the controls stay.
    pane->slot_itemClicked("Fixture", "Nothing");
    QCOMPARE(pane->controls(), before);
    QTRY_VERIFY(log.contains("Fixture Nothing no found"));
}

void TestEditorPane::completeAsksFirst()
{
    auto pane = makePane();
    pane->slot_itemClicked("Fixture", "OCR");
    QSignalSpy commands(pane.get(), &yvProductScanWidget_DeviceMidConfigs::signal_createCustomCmd);
    QSignalSpy values(pane.get(), &yvProductScanWidget_DeviceMidConfigs::signal_updateValue);
    _sDeviceConfigItemInfo *timeout = item("Ordinary", "Timeout");
    timeout->newValue.number = 10;
    timeout->changed = 1;

    DialogAnswerer answerer;
    answerer.answerMessage("No");
    pane->completeButton()->click();
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().title, QString("CONFIRM"));
    QVERIFY(answerer.last().text.startsWith("To generate the setting code"));
    QCOMPARE(answerer.last().buttons, QStringList({"Yes", "No"}));
    QCOMPARE(timeout->changed, uint8_t(1));
    QCOMPARE(commands.count(), 0);
    QCOMPARE(values.count(), 0);

    answerer.answerMessage("Yes");
    pane->completeButton()->click();
    QCOMPARE(timeout->changed, uint8_t(0));
    QCOMPARE(commands.count(), 1);
    QCOMPARE(values.count(), 2);
    QCOMPARE(values.first(), QVariantList({true, QString()}));
    QCOMPARE(values.last(), QVariantList({true, QString("CUSTOM")}));

    // Nothing pending: no question.
    pane->completeButton()->click();
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(commands.count(), 2);
}

void TestEditorPane::ocrPageAsksFirst()
{
    auto pane = makePane();
    QVERIFY(showSettled(*pane, "Ordinary"));
    const QVector<QWidget *> shown = pane->controls();
    _sDeviceConfigItemInfo *timeout = item("Ordinary", "Timeout");
    timeout->newValue.number = 10;
    timeout->changed = 1;

    DialogAnswerer answerer;
    answerer.answerMessage("No");
    pane->slot_itemClicked("Fixture", "OCR");
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().title, QString("CONFIRM"));
    // "No" keeps the change and the shown controls.
    QCOMPARE(timeout->changed, uint8_t(1));
    QCOMPARE(pane->controls(), shown);
    QCOMPARE(pane->currentItem(), QString("Ordinary"));

    answerer.answerMessage("Yes");
    pane->slot_itemClicked("Fixture", "OCR");
    QCOMPARE(timeout->changed, uint8_t(0));
    QCOMPARE(classesOf(*pane).last(), QString("yvProductScanWidget_CustomizeTwo"));

    // Nothing pending: the page opens without a question.
    pane->slot_itemClicked("Fixture", "Ordinary");
    pane->slot_itemClicked("Fixture", "OCR");
    QCOMPARE(answerer.count(), 2);
}

void TestEditorPane::writeResultLeavesUnwrittenChanged()
{
    auto pane = makePane();
    pane->slot_itemClicked("Fixture", "Ordinary");
    QSignalSpy resets(pane.get(), &yvProductScanWidget_DeviceMidConfigs::signal_resetValue);
    QSignalSpy values(pane.get(), &yvProductScanWidget_DeviceMidConfigs::signal_updateValue);

    // Written: the write made the new value the device value.
    _sDeviceConfigItemInfo *written = item("Ordinary", "Timeout");
    written->newValue.number = 10;
    written->deviceValue.number = 10;
    written->changed = 1;
    // Not written: the device did not take it (shown sub-group and another).
    _sDeviceConfigItemInfo *kept = item("Ordinary", "Separator");
    kept->newValue.charCode = ';';
    kept->changed = 1;
    _sDeviceConfigItemInfo *keptElsewhere = item("Ranges", "Min Length");
    keptElsewhere->newValue.number = 7;
    keptElsewhere->changed = 1;
    // Custom pages the write did not take (the pane cleared the flags of
    // those it did): the box lists them as remaining, so they stay changed,
    // a data-editing rule handed over as well as the other kinds.
    _sDeviceConfigItemInfo *rule = item("Data editing", "Data Editing Rules");
    rule->newValue.bytes = "^3^3999992000000A1";
    rule->changed = 1;
    const QVector<_sDeviceConfigItemInfo *> customs{item("OCR", "OCR Template"),
                                                     item("Table and date", "Control Character Table"),
                                                     item("Editing and keys", "Custom Keys"),
                                                     item("Table and date", "Date and Time Synchronization")};
    for (_sDeviceConfigItemInfo *custom : customs)
        custom->changed = 1;

    const QPointer<QWidget> before = pane->controls().first();
    pane->slot_writeResult(false);
    QCOMPARE(written->changed, uint8_t(0));
    QCOMPARE(kept->changed, uint8_t(1));
    QCOMPARE(keptElsewhere->changed, uint8_t(1));
    QCOMPARE(rule->changed, uint8_t(1));
    for (_sDeviceConfigItemInfo *custom : customs)
        QVERIFY2(custom->changed, qPrintable(custom->name));
    // The shown sub-group was built again from the records; its controls
    // were not told to drop their changes.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(classesOf(*pane), QStringList(QVector<QString>(6, "yvControl_ItemConfiguration").toList()));
    QVERIFY(before.isNull());
    QCOMPARE(values.count(), 1);
    QCOMPARE(values.last(), QVariantList({false, QString()}));
    // The unwritten row still shows its change.
    auto *row = qobject_cast<yvControl_ItemConfiguration *>(pane->controls().at(2));
    QVERIFY(row);
    QCOMPARE(row->item(), kept);
    QVERIFY(row->isItemModified());
}

namespace {

// The OCR page of the shown sub-group, once its rows have stored what they
// show.
yvProductScanWidget_CustomizeTwo *settledOcrPage(const yvProductScanWidget_DeviceMidConfigs &pane)
{
    auto *page = qobject_cast<yvProductScanWidget_CustomizeTwo *>(pane.controls().value(1));
    if (!page)
        return nullptr;
    const bool settled = pagetest::waitFor(
        [&] {
            for (yvControl_ItemConfiguration *row : page->rows())
                if (row->isEditPending())
                    return false;
            return true;
        },
        5000);
    return settled ? page : nullptr;
}

} // namespace

void TestEditorPane::ocrPageShowsTheWrittenTemplate()
{
    auto pane = makePane();
    // The scanner answered a template: OCR type 3, first row digits, 10 long.
    _sDeviceConfigItemInfo *ocr = item("OCR", "OCR Template");
    const QByteArray answered = "^3^399999503011410";
    ocr->storeRawReply(answered.constData(), uint32_t(answered.size()));
    ocr->deviceValueUnknown = 0;
    pane->slot_itemClicked("Fixture", "OCR");
    yvProductScanWidget_CustomizeTwo *page = settledOcrPage(*pane);
    QVERIFY(page);
    QCOMPARE(page->templateView()->toPlainText(), QString("03011410"));

    // The first row becomes 12 long, COMPLETE hands the command over.
    page->rows().at(3)->setEditNumber(12);
    pane->completeButton()->click();
    QCOMPARE(ocr->changed, uint8_t(1));
    QVERIFY2(ocr->newValue.bytes.endsWith(";^3^399999503011412"), ocr->newValue.bytes.constData());

    // The scanner took it: the rebuilt page shows the written template, and
    // the next COMPLETE sends it, not the one read before.
    writeplan::writeBack(ocr, kProtocolStx);
    pane->slot_writeResult(true);
    page = settledOcrPage(*pane);
    QVERIFY(page);
    QCOMPARE(page->templateView()->toPlainText(), QString("03011412"));
    pane->completeButton()->click();
    QVERIFY2(ocr->newValue.bytes.endsWith(";^3^399999503011412"), ocr->newValue.bytes.constData());
}

void TestEditorPane::saveAndReadBack()
{
    auto pane = makePane();
    deviceAnswer(item("Ordinary", "Terminator")).charCode = 0x0D;
    deviceAnswer(item("Ordinary", "Timeout")).number = 3000000000u; // above 2^31
    deviceAnswer(item("Ordinary", "Switch")).on = 1;
    deviceAnswer(item("Ordinary", "Prefix")).setText("a;\\");

    const QString path = m_folder->root() + "/saved.json";
    DialogAnswerer answerer;
    answerer.answerFile(path);
    pane->saveButton()->click();
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().kind, QString("file"));
    const QStringList lines = pythonRead(path);
    QCOMPARE(lines.value(0), QString("OK"));
    QVERIFY2(lines.contains("Fixture/Ordinary/Terminator=\"0xD\" SELT_TWO_CHAR "), qPrintable(lines.join('\n')));
    QVERIFY(lines.contains("Fixture/Ordinary/Timeout=-1294967296 EDIT_NUM "));
    QVERIFY(lines.contains("Fixture/Ordinary/Switch=1 RADIO "));
    QVERIFY(lines.contains("Fixture/Ordinary/Baud=1 SELT "));
    // Hidden items are saved; custom kinds and SELT_ONE_CHAR are not.
    QVERIFY(lines.contains("Fixture/Ordinary/Hidden=0 RADIO "));
    QVERIFY(!lines.join('\n').contains("Separator"));
    QVERIFY(!lines.join('\n').contains("Data Editing Rules"));

    // Loading it back changes nothing.
    QVERIFY(showSettled(*pane, "Ordinary"));
    QSignalSpy values(pane.get(), &yvProductScanWidget_DeviceMidConfigs::signal_updateValue);
    answerer.answerFile(path);
    QVERIFY(pagetest::clickLoad(pane.get()));
    QCOMPARE(answerer.count(), 2); // no question: nothing was pending
    // The rebuilt Timeout row stores the number it shows once its typing
    // pause is up, and reports that too; on a slow machine that happens
    // before the load is seen done, so the count is taken once it has.
    QVERIFY(rowsSettled(*pane));
    for (const _sDeviceConfigItemInfo *i : m_tree->items())
        QVERIFY2(!i->changed, qPrintable(i->name));
    // The load's report, then the row's.
    QCOMPARE(values.count(), 2);
    for (const QList<QVariant> &value : values)
        QCOMPARE(value, QVariantList({true, QString()}));
}

void TestEditorPane::loadAsksAndRebuilds()
{
    auto pane = makePane();
    QVERIFY(showSettled(*pane, "Ordinary"));
    const QString path = m_folder->root() + "/load.json";
    DialogAnswerer answerer;
    answerer.answerFile(path);
    pane->saveButton()->click();
    // The file gets another timeout than the device's.
    QByteArray bytes = readFile(path);
    QVERIFY(bytes.contains("3000"));
    bytes.replace("3000", "4500");
    QVERIFY(writeFile(path, bytes));

    _sDeviceConfigItemInfo *sw = item("Ordinary", "Switch");
    sw->newValue.on = 1;
    sw->changed = 1;
    // A pending change: the question first; "No" opens no file dialog.
    answerer.answerMessage("No");
    QVERIFY(pagetest::clickLoad(pane.get()));
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(answerer.last().title, QString("Load local file configuration"));
    QCOMPARE(answerer.last().text, QString("Do you want to replace the modified configuration directly?"));
    QCOMPARE(sw->changed, uint8_t(1));

    const QPointer<QWidget> before = pane->controls().first();
    answerer.answerMessage("Yes");
    answerer.answerFile(path);
    QVERIFY(pagetest::clickLoad(pane.get()));
    QCOMPARE(answerer.count(), 4);
    QCOMPARE(sw->changed, uint8_t(0)); // the file holds the device's value
    _sDeviceConfigItemInfo *timeout = item("Ordinary", "Timeout");
    QCOMPARE(timeout->changed, uint8_t(1));
    QCOMPARE(timeout->newValue.number, 4500u);
    // The shown sub-group was built again and shows the loaded value.
    QVERIFY(before.isNull());
    auto *row = qobject_cast<yvControl_ItemConfiguration *>(pane->controls().at(3));
    QVERIFY(row && row->item() == timeout);
    QCOMPARE(row->lineEdit()->text(), QString("4500"));
}

void TestEditorPane::loadAndSaveFailures()
{
    auto pane = makePane();
    DialogAnswerer answerer;
    const QString bad = m_folder->root() + "/bad.json";
    QVERIFY(writeFile(bad, "not json at all"));
    QSignalSpy values(pane.get(), &yvProductScanWidget_DeviceMidConfigs::signal_updateValue);
    answerer.answerFile(bad);
    answerer.answerMessage("OK");
    QVERIFY(pagetest::clickLoad(pane.get()));
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(answerer.last().title, QString("Load local file configuration"));
    QCOMPARE(answerer.last().text, bad + ",File format error.");
    QCOMPARE(values.count(), 0);

    // A folder where no file can be made, even by root.
    const QString nowhere = "/proc/tolvane_saved_config.json";
    answerer.answerFile(nowhere);
    answerer.answerMessage("OK");
    pane->saveButton()->click();
    QCOMPARE(answerer.count(), 4);
    QCOMPARE(answerer.last().title, QString("Save configuration to local"));
    QCOMPARE(answerer.last().text, nowhere + ",Storage exception.");

    // Cancelled dialogs do nothing.
    answerer.answerFile(QString());
    pane->saveButton()->click();
    answerer.answerFile(QString());
    QVERIFY(pagetest::clickLoad(pane.get()));
    QCOMPARE(answerer.count(), 6);
    QCOMPARE(values.count(), 0);
}

void TestEditorPane::savedWithoutSuffixAndSkippedEntriesNamed()
{
    auto pane = makePane();
    QVERIFY(showSettled(*pane, "Ordinary"));
    // A name typed without a suffix is saved as a ".json" file, which the
    // load dialog offers.
    DialogAnswerer answerer;
    const QString typed = m_folder->root() + "/typed";
    answerer.answerFile(typed);
    pane->saveButton()->click();
    QCOMPARE(answerer.count(), 1);
    QVERIFY(!QFileInfo::exists(typed));
    const QString path = typed + ".json";
    QVERIFY(QFileInfo::exists(path));

    // The file edited by hand: values the items do not take, and entries of
    // items the product does not have.
    QJsonObject root = QJsonDocument::fromJson(readFile(path)).object();
    QJsonObject fixture = root.value("Fixture").toObject();
    auto setValue = [&](const QString &sub, const QString &name, const QJsonValue &value) {
        QJsonArray entries = fixture.value(sub).toArray();
        for (int i = 0; i < entries.size(); ++i) {
            QJsonObject element = entries.at(i).toObject();
            if (!element.contains(name))
                continue;
            QJsonObject body = element.value(name).toObject();
            body.insert("value", value);
            element.insert(name, body);
            entries.replace(i, element);
        }
        fixture.insert(sub, entries);
    };
    setValue("Ordinary", "Timeout", 4500);
    setValue("Ordinary", "Prefix", "ABCDEFGHIJKL");
    setValue("Ordinary", "Baud", 7);
    setValue("Ranges", "Min Length", 300);
    QJsonArray ghosts;
    for (int i = 1; i <= 10; ++i)
        ghosts.append(QJsonObject{{QString("Ghost %1").arg(i), QJsonObject{{"cmd", "GHOST1"}, {"type", "RADIO"},
                                                                            {"value", 1}}}});
    fixture.insert("Zzz", ghosts);
    root.insert("Fixture", fixture);
    QVERIFY(writeFile(path, QJsonDocument(root).toJson()));

    answerer.answerFile(path);
    answerer.answerMessage("OK");
    QVERIFY(pagetest::clickLoad(pane.get()));
    QCOMPARE(answerer.count(), 3);
    QCOMPARE(item("Ordinary", "Timeout")->newValue.number, 4500u);
    QCOMPARE(item("Ordinary", "Timeout")->changed, uint8_t(1));
    QCOMPARE(item("Ordinary", "Prefix")->changed, uint8_t(0));
    // After the load, like the write's list of what it did not write: the
    // skipped entries in file order, each with its value and why, at most
    // twelve.
    QCOMPARE(answerer.last().title, QString("Load local file configuration"));
    QStringList expected{"These entries of the file were not loaded:", "Prefix = ABCDEFGHIJKL: too long",
                         "Baud = 7: not in the list", "Min Length = 300: out of range"};
    for (int i = 1; i <= 9; ++i)
        expected << QString("Ghost %1 = 1: unknown item").arg(i);
    expected << "(+1)";
    QCOMPARE(answerer.last().text.split('\n'), expected);

    // Saved with the loaded timeout pending: the file of this page without
    // a device holds the default value, and a box says one changed value
    // is not in it (there is no device to write it to).
    answerer.answerFile(typed + "2");
    answerer.answerMessage("OK");
    pane->saveButton()->click();
    QCOMPARE(answerer.count(), 5);
    QCOMPARE(answerer.last().title, QString("Save configuration to local"));
    QCOMPARE(answerer.last().text, QString("The file holds the default values. Changed values are not in it: 1"));
    // A file every entry of which is taken: no box.
    answerer.answerMessage("Yes");
    answerer.answerFile(typed + "2.json");
    QVERIFY(pagetest::clickLoad(pane.get()));
    QCOMPARE(answerer.count(), 7);
    QCOMPARE(answerer.last().kind, QString("file"));
}

void TestEditorPane::zoomAndTexts()
{
    auto pane = makePane();
    pane->slot_itemClicked("Fixture", "Ordinary");
    QCOMPARE(pane->titleLabel()->text(), QString("CONFIGURATION"));
    QCOMPARE(pane->resetButton()->text(), QString("RESET"));
    QVERIFY(!pane->writeButton()); // offline: no write button at all
    QSignalSpy relayed(pane.get(), &yvProductScanWidget_DeviceMidConfigs::signal_updateEvent);
    pane->slot_updateEvent(3, 1.5f);
    QCOMPARE(relayed.count(), 1);
    QCOMPARE(pane->titleLabel()->font().pointSize(), 24);
    QCOMPARE(pane->resetButton()->font().pointSize(), 18);
    QCOMPARE(pane->resetButton()->width(),
             QFontMetrics(pane->resetButton()->font()).horizontalAdvance("RESET") + 20);
    QVERIFY(pane->resetButton()->toolTip().startsWith("<font size='7'>"));
    auto *row = qobject_cast<yvControl_ItemConfiguration *>(pane->controls().first());
    QCOMPARE(row->zoom(), 1.5f);
    pane->slot_updateEvent(2, 0.0f);
    QCOMPARE(relayed.count(), 2);
}

QTEST_MAIN(TestEditorPane)
#include "test_editor_pane.moc"

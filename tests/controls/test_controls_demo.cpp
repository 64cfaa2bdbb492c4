// The controls demo on the shipped catalogue: every product opens offline,
// every subgroup shows one row per visible item, every editable value kind
// edits its record (and drops the edit again), the changes reach the
// setting-code text, zoom and language reach the rows, and panels can be
// added without touching the window.
#include "controls/item_rules.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_questionbank.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "controls/yvcontrol_wxpandterminalwidget.h"
#include "controls/yvproductscanwidget_composites.h"
#include "core/translations.h"
#include "demo_window.h"
#include "device/escape.h"
#include "platform/folders.h"
#include "ptypair.h"
#include "testsupport.h"
#include "tests/device/enginetest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using Row = yvControl_ItemConfiguration;

namespace {

// The search goes through all levels, so rows inside composites are found too; without a panel the
// list is empty. The pointers belong to the panel and must not be used after another subgroup is
// shown, because that builds new rows.
QList<Row *> rows(const ControlsDemoWindow &window)
{
    return window.panelWidget() ? window.panelWidget()->findChildren<Row *>() : QList<Row *>();
}

// Returns the first row whose item has exactly this name, or null. Some callers use the result
// unchecked and so rely on the catalogue containing the name.
Row *rowNamed(const ControlsDemoWindow &window, const QString &name)
{
    for (Row *row : rows(window))
        if (row->item()->name == name)
            return row;
    return nullptr;
}

// Gives the row a valid value other than the reference through its public
// operations; false when the item admits no other value.
bool editToAnotherValue(Row *row)
{
    _sDeviceConfigItemInfo *item = row->item();
    // d supplies the limits and the list entries; ref is the value that the new one has to differ
    // from for the edit to count as a change.
    const ConfigItemValue &d = item->defaultValue;
    const ConfigItemValue &ref = item->reference();
    switch (item->kind) {
    // Flips the state the switch shows now, not the reference. That gives a change only while the
    // row has no pending edit, which is why the caller drops each edit before it goes on.
    case RADIO: {
        bool on = false;
        row->getSwitchStatus(on);
        row->setSwitchStatus(!on);
        return true;
    }
    case SELT_TWO_CHAR:
        // Two candidates are enough: if the reference is the first, the second is taken, otherwise
        // the first.
        row->setSelectCharValue(ref.charCode == 0x4142 ? 0x4344 : 0x4142);
        return true;
    case SELT_ONE_CHAR:
        row->setSelectCharValue(ref.charCode == 0x41 ? 0x42 : 0x41);
        return true;
    case EDIT_NUM: {
        // Takes the minimum, or the next number if the minimum is the reference: with a minimum of
        // 0, a reference of 3 gives 0 and a reference of 0 gives 1. A maximum of 0 counts as no
        // limit. With minimum, maximum and reference all 5, the candidate 6 is too large and the
        // row is skipped.
        uint32_t value = ref.number == d.min ? d.min + 1 : d.min;
        if (d.max != 0 && value > d.max)
            return false;
        row->setEditNumber(value);
        return true;
    }
    case EDIT_CHAR: {
        if (itemrules::textByteBudget(d) == 0)
            return false;
        // One byte fits every budget that is not zero. The carriage return makes the edit go
        // through the escaped form that the field takes; Z is used only if the reference already
        // is a carriage return.
        const QByteArray bytes = ref.textBytes() == "\r" ? QByteArray("Z") : QByteArray("\r");
        row->setEditText(QString::fromLatin1(yvCmd_escape(bytes)));
        return true;
    }
    case SELT:
        for (int i = 0; i < itemrules::listEntries(d).size(); ++i) {
            ConfigItemValue chosen;
            // Tries the entry on a scratch value first, so the combo box is moved only to an entry
            // that really changes the record. If no entry does, the row is reported as not
            // editable.
            if (itemrules::choose(d, ref, i, &chosen) == itemrules::Choice::Changed) {
                row->comboBox()->setCurrentIndex(i);
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

} // namespace

class TestControlsDemo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void opensAProductByName();
    void everyKindEditsItsRecordOnEveryProduct();
    void editsReachTheSettingCode();
    void deviceAnswerRemovesTheHintDot();
    void zoomAndLanguageReachTheRows();
    void panelsAreAddedWithoutTouchingTheWindow();
    void navigationShowsTheChosenSubgroup();
    void editorShowsTheProductsUnions();
    void terminalOnAnOpenedEngine();
    void cleanupTestCase();

private:
    std::unique_ptr<testsupport::TempAppFolder> m_app;
};

// If a check in here fails, Qt Test skips all the tests, so a bad copy of the application folder
// is reported once instead of as many unrelated failures.
void TestControlsDemo::initTestCase()
{
    m_app.reset(new testsupport::TempAppFolder);
    testsupport::copyApplicationFolder(testsupport::buildAppDir(), m_app->app());
    QVERIFY(QFileInfo(m_app->app() + "/json/scan/ProductConfig.json").isFile());
    QVERIFY(QFileInfo(m_app->app() + "/translations/ch.ts.qm").isFile());
    QVERIFY(DemoProduct::productNames().contains("Heron H50"));
}

void TestControlsDemo::cleanupTestCase()
{
    // Sets language 2 again in case a test stopped while another one was loaded. This comes before
    // the folder is removed, since the copied translations lie in it.
    yvSVC_loadTranslations(2);
    m_app.reset();
}

void TestControlsDemo::opensAProductByName()
{
    ControlsDemoWindow window;
    QVERIFY(window.openProduct("Heron H50"));
    QCOMPARE(window.product().platform(), QString("HRN2"));
    QCOMPARE(window.product().protocolKind(), 2);
    QVERIFY(window.showSubgroup("Read Settings / Scan Mode"));
    // Hidden items get no row, so the expected number is counted from the records and not taken
    // from the size of the list.
    int visible = 0;
    for (const _sDeviceConfigItemInfo *item : window.product().subgroup(0)->items)
        visible += item->visible ? 1 : 0;
    QCOMPARE(rows(window).size(), visible);
    QVERIFY(rowNamed(window, "Read Timeout (s)"));
    QVERIFY(!window.showSubgroup("No Group / Nothing"));
    QVERIFY(window.statusText().contains("No subgroup"));
}

void TestControlsDemo::everyKindEditsItsRecordOnEveryProduct()
{
    ControlsDemoWindow window;
    QSet<int> kindsEdited;
    QSet<QString> descriptionsSeen; // products that share descriptions are tried once
    for (const QString &product : DemoProduct::productNames()) {
        QVERIFY2(window.openProduct(product), qPrintable(window.statusText()));
        // The two description paths together identify a catalogue. The test for repeats comes
        // after openProduct, so products that share descriptions are still opened, and only the
        // editing of their rows is skipped.
        const QString descriptions = window.product().config().itemPath + window.product().config().configPath;
        if (descriptionsSeen.contains(descriptions))
            continue;
        descriptionsSeen << descriptions;
        const QStringList titles = window.product().subgroupTitles();
        for (int s = 0; s < titles.size(); ++s) {
            QVERIFY(window.showSubgroup(s));
            int visible = 0;
            for (const _sDeviceConfigItemInfo *item : window.product().subgroup(s)->items)
                visible += item->visible ? 1 : 0;
            QCOMPARE(rows(window).size(), visible);
            for (Row *row : rows(window)) {
                const QString where = product + " / " + titles.at(s) + " / " + row->item()->name;
                // Rows that admit no second value are passed over here. The set of kinds at the
                // end makes sure that this does not quietly leave out a whole kind.
                if (!editToAnotherValue(row))
                    continue;
                QVERIFY2(row->item()->changed, qPrintable(where));
                QVERIFY2(window.changesText().contains(row->item()->name), qPrintable(where));
                kindsEdited << row->item()->kind;
                // Drops the edit before the next row is tried, so the text of the changes does not
                // carry entries over from one row to the next.
                row->slot_updateValue();
                QVERIFY2(!row->item()->changed, qPrintable(where));
            }
        }
    }
    QCOMPARE(descriptionsSeen.size(), 3); // Larkspur, Heron, Wireless
    // Compared for equality, so it fails both when a kind is no longer edited and when the
    // catalogue gains one, such as SELT_ONE_CHAR, which editToAnotherValue could handle but no
    // product here brings up.
    QCOMPARE(kindsEdited, (QSet<int>{RADIO, SELT_TWO_CHAR, EDIT_NUM, EDIT_CHAR, SELT}));
}

void TestControlsDemo::editsReachTheSettingCode()
{
    ControlsDemoWindow window;
    QVERIFY(window.openProduct("Heron H50"));
    QVERIFY(window.showSubgroup("Read Settings / Scan Mode"));
    QVERIFY(window.changesText().isEmpty());
    // This one edit has to appear twice in the text: as a readable line with group, subgroup, name
    // and value, and inside the setting code.
    rowNamed(window, "Read Timeout (s)")->setEditNumber(9);
    QVERIFY2(window.changesText().contains("Read Settings / Scan Mode / Read Timeout (s) [30B2A]: 9"),
             qPrintable(window.changesText()));
    QVERIFY2(window.changesText().contains("Setting code (protocol kind 2): ^3^3999991"),
             qPrintable(window.changesText()));
    // "Drop changes" is the page's RESET.
    emit window.host()->signal_resetValue();
    QTRY_VERIFY(window.changesText().isEmpty());
}

void TestControlsDemo::deviceAnswerRemovesTheHintDot()
{
    ControlsDemoWindow window;
    QVERIFY(window.openProduct("Heron H50"));
    QVERIFY(window.showSubgroup("Read Settings / Scan Mode"));
    Row *row = rowNamed(window, "Scan Mode");
    QVERIFY(row->hintLabel()->text().startsWith('.'));
    // Only the records are changed here; the rows read them again on signal_Restore. The order
    // matters: sent first, the signal would find records without an answer and the dot would stay.
    window.product().answerWithDefaults();
    emit window.host()->signal_Restore();
    QVERIFY(!row->hintLabel()->text().startsWith('.'));
}

void TestControlsDemo::zoomAndLanguageReachTheRows()
{
    ControlsDemoWindow window;
    QVERIFY(window.openProduct("Heron H50"));
    QVERIFY(window.showSubgroup("Read Settings / Image Window"));
    Row *row = rowNamed(window, "Image Window");
    QVERIFY(row);
    window.setZoom(1.5f);
    QCOMPARE(row->titleLabel()->font().pointSize(), 18);
    // A rebuilt panel takes the zoom too.
    QVERIFY(window.showSubgroup("Read Settings / Scan Mode"));
    QCOMPARE(rows(window).first()->titleLabel()->font().pointSize(), 18);

    QVERIFY(window.showSubgroup("Read Settings / Image Window"));
    // Fetched again because showing a subgroup builds new rows, and the pointer from before
    // belongs to a panel that has been replaced. The language changes below use this same row, so
    // it has to translate itself in place.
    row = rowNamed(window, "Image Window");
    QVERIFY(row->hintLabel()->text().contains("Disable"));
    window.setLanguage(1);
    QTRY_VERIFY2(row->hintLabel()->text().contains(QString::fromUtf8("\xe7\xa6\x81\xe7\x94\xa8")),
                 qPrintable(row->hintLabel()->text()));
    window.setLanguage(2);
    QTRY_VERIFY(row->hintLabel()->text().contains("Disable"));
}

void TestControlsDemo::panelsAreAddedWithoutTouchingTheWindow()
{
    // Registered before the window is created and then found by its name alone. The panel gets the
    // parent it is handed, which ties its lifetime to the window.
    registerDemoPanel("Item names", [](const DemoContext &context, QWidget *parent) -> QWidget * {
        QStringList names;
        for (const _sDeviceConfigItemInfo *item : context.subgroup->items)
            names << item->name;
        return new QLabel(context.groupName + ": " + names.join(", "), parent);
    });
    ControlsDemoWindow window;
    QVERIFY(window.openProduct("Heron H50"));
    QVERIFY(window.showPanel("Item names"));
    auto *label = qobject_cast<QLabel *>(window.panelWidget());
    QVERIFY(label);
    QVERIFY(label->text().startsWith("Read Settings: Scan Mode, "));
    QVERIFY(window.showPanel("Item rows"));
    QVERIFY(!rows(window).isEmpty());
    QVERIFY(!window.showPanel("No such panel"));
}

void TestControlsDemo::navigationShowsTheChosenSubgroup()
{
    ControlsDemoWindow window;
    QVERIFY(window.openProduct("Larkspur L100"));
    QCOMPARE(window.navigationGroups().size(), window.product().tree().size());
    yvControl_QuestionBank *symbologies = nullptr;
    for (yvControl_QuestionBank *group : window.navigationGroups())
        if (group->title() == "Symbologies")
            symbologies = group;
    // Stops here if the catalogue has no such group, because the pointer is used right below.
    QVERIFY(symbologies);
    // Opening a group announces its first subgroup, which the panel shows;
    // another row of the list shows that one.
    symbologies->headerButton()->click();
    QVERIFY(rowNamed(window, "Code 128 Minimum Length"));
    symbologies->list()->setCurrentRow(3); // Code 128, EAN-13, QR Code
    QVERIFY(rowNamed(window, "QR Code Minimum Length"));
    // Opening another group closes this one.
    window.navigationGroups().first()->headerButton()->click();
    QVERIFY(!symbologies->isOpen());
}

void TestControlsDemo::editorShowsTheProductsUnions()
{
    ControlsDemoWindow window;
    QVERIFY(window.openProduct("Larkspur L100"));
    QVERIFY(window.showPanel("Parameter editor"));
    QVERIFY(window.showSubgroup("Scan Mode / Trigger Mode"));
    QWidget *panel = window.panelWidget();
    QCOMPARE(panel->findChildren<yvProductScanWidget_ThreeInterControl *>().size(), 1);
    QCOMPARE(panel->findChildren<yvProductScanWidget_TwoInterControl *>().size(), 1);
    auto *three = panel->findChildren<yvProductScanWidget_ThreeInterControl *>().first();
    QCOMPARE(three->rows()[1]->titleLabel()->text(), QString("Trigger read time (ms)"));

    // An edit through a composite reaches the modified table 20 ms later.
    QVERIFY(window.showSubgroup("Symbologies / Code 128"));
    const auto minMax = window.panelWidget()->findChildren<yvProductScanWidget_MinMaxControl *>();
    QCOMPARE(minMax.size(), 1);
    minMax.first()->rows()[1]->setEditNumber(20);
    // The table is filled after a delay, so the test waits for the row before it reads the cells.
    // Reading at once would find no item at (0, 0) and use a null pointer.
    QTRY_COMPARE(window.modifiedTable()->table()->rowCount(), 1);
    QCOMPARE(window.modifiedTable()->table()->item(0, 0)->text(), QString("Code 128 Maximum Length"));
    QCOMPARE(window.modifiedTable()->table()->item(0, 1)->text(), QString("20"));
    QTRY_COMPARE(window.notDefaultTable()->table()->rowCount(), 1);
    QVERIFY(window.modifiedTable()->isOpen());
}

void TestControlsDemo::terminalOnAnOpenedEngine()
{
    // The engine opens one end of the pseudo-terminal as its serial port while the test plays the
    // device at the other end: it reads what the terminal sends and writes the answer.
    testsupport::PtyPair pair;
    yvSVC_protocolParser engine(enginetest::serialPort(pair.slavePath()));
    QCOMPARE(engine.yvSVC_openDevice(), 1);
    {
        // Lives in a block of its own so that the window, whose terminal uses the engine, is gone
        // before the engine is closed.
        ControlsDemoWindow window;
        QVERIFY(!window.terminal());
        window.attachTerminal(&engine);
        yvControl_WxpandTerminalWidget *terminal = window.terminal();
        QVERIFY(terminal);
        // Opened as a user opens it: one accordion with the tables.
        terminal->titleButton()->click();
        QVERIFY(!window.modifiedTable()->isOpen());
        terminal->lineEdit()->setText("{YV:INF_HW?}");
        terminal->sendButton()->click();
        // 12 is the length of the command, so the read covers exactly the text typed above, braces
        // included.
        QCOMPARE(pair.read(12), QByteArray("{YV:INF_HW?}"));
        QVERIFY(pair.writeAll("hello"));
        QTRY_COMPARE(terminal->textView()->toPlainText(), QString("hello"));
    }
    engine.closeDevice();
}

QTEST_MAIN(TestControlsDemo)
#include "test_controls_demo.moc"

// The OCR template page on the test catalogue: working values and the row
// cascade, Confirm and Clear, the OCR type codes, the stored command and what
// the command builder and the setting-code panel make of it (read back from
// the real zint's codes with zbarimg), and reading a device's template back.
#include "../controls/fakezint.h"
#include "barcodes.h"
#include "controls/setcode_image.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_switchbutton.h"
#include "customize/customize_pages.h"
#include "customize/yvproductscanwidget_customizetwo.h"
#include "customize_fixture.h"
#include "device/generator/command_list.h"
#include "itembuilders.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using namespace testsupport;
using Page = yvProductScanWidget_CustomizeTwo;
using Row = yvControl_ItemConfiguration;

namespace {

// Ten characters that open a template command; the two-digit OCR type follows, so the shortest
// full template has twelve. The switch command starts with ^3^3999991 instead, so counting this
// tag in stored bytes counts templates alone.
const QByteArray kTag = "^3^3999995";

// The page under test works on a plain pointer to this record, so the ItemPtr has to outlive the
// page. The tests declare the record first for that reason: locals are destroyed in reverse order.
ItemPtr ocrRecord()
{
    return items::custom(QStringLiteral("OCR Template"), CUSTOMTWO);
}

// Builds the page directly, without an editor; the test that needs the editor's signals goes
// through customizetest::createPage instead. ocrEnable is the switch value the device reports, and
// product picks the catalogue entry that supplies the rows.
std::unique_ptr<Page> makePage(_sDeviceConfigItemInfo *record, int ocrEnable = 0,
                               const QString &product = QStringLiteral("Test Full"))
{
    return std::unique_ptr<Page>(new Page(QString(), product, ocrEnable, record, nullptr));
}

// The entry is a position in the list and not the code written to the template: on row 1, entry 2
// gives code 03. QComboBox reports only a real change of index, so choosing the entry that is
// already current triggers nothing.
void choose(const Page &page, int row, int entry)
{
    page.rows().at(row)->comboBox()->setCurrentIndex(entry);
}

// The row has to be one that holds a length: 3, 5, 7 or 9. A length can show or hide the rows
// below, so tests that fill several data rows go from top to bottom.
void setLength(const Page &page, int row, uint32_t length)
{
    page.rows().at(row)->setEditNumber(length);
}

// The page keeps its working values in the default block of each sub-item, which is why this reads
// defaultValue and not newValue. The kind decides which member counts. For a list the result is
// the code and not the position: entry 1 of the OCR type reads as 2.
uint32_t working(const Page &page, int item)
{
    const _sDeviceConfigItemInfo *record = page.subItems().at(item);
    const ConfigItemValue &value = record->defaultValue;
    if (record->kind == RADIO)
        return value.on;
    return record->kind == EDIT_NUM ? value.number : uint32_t(value.selected);
}

QVector<int> hiddenRows(const Page &page)
{
    // isHidden tells what the page itself has hidden. isVisible would be false for every row,
    // because the tests never show the page.
    QVector<int> hidden;
    for (int i = 0; i < page.rows().size(); ++i)
        if (page.rows().at(i)->isHidden())
            hidden << i;
    return hidden;
}

// Four complete data rows: types Digits, Letters, Mixed, Digits; lengths 10 to 40.
void fillFourRows(const Page &page)
{
    const int types[] = {1, 2, 3, 1};
    for (int k = 1; k <= 4; ++k) {
        // Data row k sits on page rows 2k and 2k+1: for k = 3, entry 3 is chosen on row 6 and
        // length 30 is set on row 7. Going upwards in k means that the row above already has its
        // length.
        choose(page, 2 * k, types[k - 1]);
        setLength(page, 2 * k + 1, uint32_t(10 * k));
    }
}

} // namespace

// The tests share only the catalogue folder; each builds its own records and pages. Row 0 is the
// OCR switch, row 1 the OCR type, and rows 2k and 2k+1 are the type and length of data row k, for
// k from 1 to 4. Editing data rows changes working values only. The template text follows on
// Confirm, Clear, a new OCR type or storing, while the record receives a command when the switch
// changes or slot_createCustomCmd runs.
class TestCustomizeOcr : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsFromTheWorkingValues();
    void rowCascade();
    void confirmBuildsTheTemplate();
    void confirmSwitchesOcrOn();
    void switchingOcrStoresAndNotifies();
    void hintsNameTheDescribedDefaults();
    void ocrTypeCodes();
    void longNumbersNotCut();
    void clearKeepsTypesAndSignalsInOrder();
    void storedCommandBecomesTwoCommands();
    void settingCodesReadBack();
    void deviceTemplateReadBack();
    void shortOrUnknownDeviceTemplates();
    void handedOverCommandShown_data();
    void handedOverCommandShown();
    void emptyPageDoesNothing();
    void zoomAndLayout();

private:
    // Lives from initTestCase to cleanupTestCase, so every test finds the same catalogue.
    // settingCodesReadBack also hands its root to the barcode reader.
    std::unique_ptr<TempAppFolder> m_app;
};

void TestCustomizeOcr::initTestCase()
{
    // Has to happen before the first page is built, since the product names given to makePage
    // refer to this catalogue. Qt Test runs this slot ahead of the tests.
    m_app = customizetest::catalogueFolder();
}

void TestCustomizeOcr::cleanupTestCase()
{
    m_app.reset();
}

void TestCustomizeOcr::startsFromTheWorkingValues()
{
    ItemPtr record = ocrRecord();
    auto page = makePage(record.get());
    QVERIFY(page->isBuilt());
    QCOMPARE(page->rows().size(), 10);
    // The prefix and OCR type 01 make up the whole text, because data row 1 has no length yet. The
    // view below shows the same text without the prefix.
    QCOMPARE(page->templateText(), QStringLiteral("^3^399999501"));
    QCOMPARE(page->templateView()->toPlainText(), QStringLiteral("01"));
    // Data row 1 (rows 2 and 3) is always offered; with its length at 0, data rows 2 to 4 stay
    // hidden.
    QCOMPARE(hiddenRows(*page), QVector<int>({4, 5, 6, 7, 8, 9}));
    QCOMPARE(page->titleLabel()->text(), QStringLiteral("OCR template"));
    QCOMPARE(page->clearButton()->text(), QStringLiteral("Clear"));
    QCOMPARE(page->confirmButton()->text(), QStringLiteral("Confirm"));
    QVERIFY(page->templateView()->isReadOnly());
    QCOMPARE(record->changed, uint8_t(0));
    QVERIFY(record->newValue.bytes.isEmpty());
}

void TestCustomizeOcr::rowCascade()
{
    ItemPtr record = ocrRecord();
    auto page = makePage(record.get());
    fillFourRows(*page);
    QCOMPARE(hiddenRows(*page), QVector<int>{});
    for (int i = 2; i <= 9; ++i)
        QCOMPARE(page->rows().at(i)->isItemModified(), false); // working values, never "changed"
    // Row 6 is the type of data row 3 and row 9 the length of data row 4, as fillFourRows left
    // them.
    QCOMPARE(working(*page, 6), 3u);
    QCOMPARE(working(*page, 9), 40u);

    // Row 2's length back to 0: rows 3 and 4 go, with their lengths; their
    // types stay.
    setLength(*page, 5, 0);
    QCOMPARE(hiddenRows(*page), QVector<int>({6, 7, 8, 9}));
    QCOMPARE(working(*page, 7), 0u);
    QCOMPARE(working(*page, 9), 0u);
    QCOMPARE(working(*page, 3), 10u);
    QCOMPARE(working(*page, 6), 3u);
    QCOMPARE(working(*page, 8), 1u);
    QString shown;
    // The text of the edit field is checked besides the working value: a cascade that reset only
    // the value would leave 40 on screen when the row comes back.
    page->rows().at(9)->getEditText(shown);
    QCOMPARE(shown, QStringLiteral("0"));

    // A length again shows the next row only.
    setLength(*page, 5, 7);
    // Data row 2 now has length 7, so data row 3 (rows 6 and 7) is offered. Its own length is
    // still 0 from the reset above, which keeps data row 4 hidden.
    QCOMPARE(hiddenRows(*page), QVector<int>({8, 9}));
}

void TestCustomizeOcr::confirmBuildsTheTemplate()
{
    ItemPtr record = ocrRecord();
    // OCR is already on here, so Confirm has no switch to turn and leaves the record untouched.
    // confirmSwitchesOcrOn covers the start with OCR off.
    auto page = makePage(record.get(), 1);
    choose(*page, 1, 2); // "Free text", code 3
    QCOMPARE(page->templateText(), QStringLiteral("^3^399999503"));
    choose(*page, 2, 1);
    setLength(*page, 3, 10);
    choose(*page, 4, 2);
    setLength(*page, 5, 5);
    // Editing rows alone does not rebuild the template.
    QCOMPARE(page->templateText(), QStringLiteral("^3^399999503"));
    QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
    // Read after the prefix: 03 is the OCR type, 011410 is data row 1 (type 01, length 10), 02
    // joins the two rows, and 021405 is data row 2 (type 02, length 5 padded to two digits).
    QCOMPARE(page->templateText(), QStringLiteral("^3^39999950301141002021405"));
    QCOMPARE(page->templateView()->toPlainText(), QStringLiteral("0301141002021405"));
    // Confirm leaves the record alone.
    QCOMPARE(record->changed, uint8_t(0));
    QVERIFY(record->newValue.bytes.isEmpty());

    // A later complete row after an incomplete one is not included.
    setLength(*page, 5, 0);
    choose(*page, 6, 1);
    setLength(*page, 7, 9); // hidden row, set directly
    QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
    // Data row 2 has type 2 but length 0, so building stops after data row 1 although data row 3
    // holds type 1 and length 9. The blank in the literal is removed before the comparison.
    QCOMPARE(page->templateText(), QStringLiteral("^3^3999995030114 10").remove(' '));
}

void TestCustomizeOcr::confirmSwitchesOcrOn()
{
    ItemPtr record = ocrRecord();
    auto page = makePage(record.get(), 0);
    // Connected before the edits, so the final count of 1 also proves that editing data rows sends
    // no notification.
    QSignalSpy notified(page.get(), &Page::signal_custchangeConfig);
    choose(*page, 2, 1);
    setLength(*page, 3, 10);
    QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
    bool on = false;
    page->rows().at(0)->getSwitchStatus(on);
    QVERIFY(on);
    QCOMPARE(working(*page, 0), 1u);
    QCOMPARE(record->newValue.bytes, QByteArray("^3^3999991OCRENA1;^3^399999501011410"));
    // Confirm both rebuilds the template and turns the switch, and turning the switch stores the
    // command. The template must still end up in the bytes once, with one notification.
    QCOMPARE(record->newValue.bytes.count(kTag), 1);
    QCOMPARE(record->changed, uint8_t(1));
    QCOMPARE(notified.count(), 1);
}

void TestCustomizeOcr::switchingOcrStoresAndNotifies()
{
    // Through the creation function, with the device's OCR switched on.
    ItemTree tree;
    _sDeviceConfigItemInfo *enable = tree.add("OCR", "OCR", items::radio("OCR Enable/Disable", false));
    // Marks the device value as known. With the switch starting on, setting it to false below is a
    // real change and not a repeat of the current state.
    enable->deviceValueUnknown = 0;
    enable->deviceValue.on = 1;
    _sDeviceConfigItemInfo *record = tree.add("OCR", "OCR", ocrRecord());
    StubEditor editor;
    std::unique_ptr<QWidget> widget = customizetest::createPage(record, &editor, tree.subgroup("OCR", "OCR"));
    auto *page = qobject_cast<Page *>(widget.get());
    QVERIFY(page && page->isBuilt());

    page->rows().at(0)->setSwitchStatus(false);
    QCOMPARE(record->newValue.bytes, QByteArray("^3^3999991OCRENA0;"));
    QCOMPARE(record->changed, uint8_t(1));
    // The tables and the setting code hear of it at once.
    QCOMPARE(editor.custChanges, 1);

    choose(*page, 2, 1);
    setLength(*page, 3, 12);
    page->rows().at(0)->setSwitchStatus(true);
    // Confirm was not pressed: storing builds the template from the current rows, so data row 1 is
    // included as 011412 (type 01, length 12) after OCR type 01.
    QCOMPARE(record->newValue.bytes, QByteArray("^3^3999991OCRENA1;^3^399999501011412"));
    // Two row edits came in between, yet the count rose by one only: the switch notifies and the
    // row edits do not.
    QCOMPARE(editor.custChanges, 2);

    // The editor's reset drops the change; its "complete" stores it again.
    emit editor.signal_resetValue();
    QCOMPARE(record->changed, uint8_t(0));
    emit editor.signal_createCustomCmd();
    QCOMPARE(record->changed, uint8_t(1));
    // The reset dropped the stored change but left the rows as they were, so storing again gives
    // the same bytes as before.
    QCOMPARE(record->newValue.bytes, QByteArray("^3^3999991OCRENA1;^3^399999501011412"));
}

void TestCustomizeOcr::hintsNameTheDescribedDefaults()
{
    // The switch and the OCR type keep their working values in their
    // default blocks; their hints name the defaults of the description
    // (OCR off, "Passport") whatever the device holds or the user chose.
    auto hint = [](const Page &page, int row) { return page.rows().at(row)->hintLabel()->text(); };
    ItemPtr record = ocrRecord();
    auto page = makePage(record.get(), 1);
    QCOMPARE(working(*page, 0), 1u);
    QCOMPARE(hint(*page, 0), QString(".Default: Disable"));
    QCOMPARE(hint(*page, 1), QString(".Default: Passport"));
    // Going off and on again writes the working value twice and ends at 1. A hint refreshed from
    // that value would no longer name Disable.
    page->rows().at(0)->setSwitchStatus(false);
    page->rows().at(0)->setSwitchStatus(true);
    QCOMPARE(working(*page, 0), 1u);
    QCOMPARE(hint(*page, 0), QString(".Default: Disable"));
    choose(*page, 1, 2);
    QCOMPARE(page->templateText(), QStringLiteral("^3^399999503"));
    QCOMPARE(hint(*page, 1), QString(".Default: Passport"));
    // A page whose device keeps OCR off: turned on, the hint stays.
    ItemPtr off = ocrRecord();
    auto second = makePage(off.get(), 0);
    second->rows().at(0)->setSwitchStatus(true);
    QCOMPARE(working(*second, 0), 1u);
    QCOMPARE(hint(*second, 0), QString(".Default: Disable"));
}

void TestCustomizeOcr::ocrTypeCodes()
{
    ItemPtr record = ocrRecord();
    auto page = makePage(record.get(), 1);
    choose(*page, 1, 2);
    QCOMPARE(page->templateText(), QStringLiteral("^3^399999503"));
    // No current entry: code 01.
    page->rows().at(1)->comboBox()->setCurrentIndex(-1);
    QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
    // The fallback replaces the 03 shown before; a cleared list neither keeps the old code nor
    // leaves the template without a type.
    QCOMPARE(page->templateText(), QStringLiteral("^3^399999501"));

    // A text list gives 00; a data type of a text list ends the template.
    ItemPtr other = ocrRecord();
    auto text = makePage(other.get(), 1, QStringLiteral("Test Text Lists"));
    QVERIFY(text->isBuilt());
    QCOMPARE(text->templateText(), QStringLiteral("^3^399999500"));
    setLength(*text, 3, 10);
    QTest::mouseClick(text->confirmButton(), Qt::LeftButton);
    // Data row 1 has length 10, but its text entry carries no number to write. The row therefore
    // counts as incomplete and the head with 00 is all that remains.
    QCOMPARE(text->templateText(), QStringLiteral("^3^399999500"));
}

void TestCustomizeOcr::longNumbersNotCut()
{
    ItemPtr record = ocrRecord();
    auto page = makePage(record.get(), 1);
    choose(*page, 1, 3); // 123
    choose(*page, 2, 4); // 100
    setLength(*page, 3, 250);
    page->slot_createCustomCmd();
    // Two digits are a minimum width and not a limit. The text splits into 123 (OCR type), 100
    // (data type), the constant 14 found in each data row, and 250 (length).
    QCOMPARE(page->templateText(), QStringLiteral("^3^399999512310014250"));
    QCOMPARE(record->newValue.bytes, QByteArray("^3^3999991OCRENA1;^3^399999512310014250"));
}

void TestCustomizeOcr::clearKeepsTypesAndSignalsInOrder()
{
    ItemPtr record = ocrRecord();
    auto page = makePage(record.get(), 1);
    choose(*page, 1, 1);
    fillFourRows(*page);
    // Storing first gives Clear a change to drop. The signals are connected only afterwards, so
    // the order list holds what Clear sends and nothing from this call.
    page->slot_createCustomCmd();
    QCOMPARE(record->changed, uint8_t(1));
    QStringList order;
    connect(page.get(), &Page::signal_changeConfig, this, [&order] { order << "change"; });
    connect(page.get(), &Page::signal_custchangeConfig, this, [&order] { order << "custchange"; });

    QTest::mouseClick(page->clearButton(), Qt::LeftButton);
    for (int i : {3, 5, 7, 9}) {
        QCOMPARE(working(*page, i), 0u);
        QString shown;
        page->rows().at(i)->getEditText(shown);
        QCOMPARE(shown, QStringLiteral("0"));
    }
    QCOMPARE(hiddenRows(*page), QVector<int>({4, 5, 6, 7, 8, 9}));
    // Clear rebuilds the text at once: the OCR type keeps entry 1, which has code 02, and no data
    // row has a length any more.
    QCOMPARE(page->templateText(), QStringLiteral("^3^399999502"));
    QCOMPARE(page->templateView()->toPlainText(), QStringLiteral("02"));
    QCOMPARE(record->changed, uint8_t(0));
    QCOMPARE(order, QStringList({"change", "custchange"}));
    // Switch, OCR type and data types keep their values.
    QCOMPARE(working(*page, 0), 1u);
    QCOMPARE(working(*page, 1), 2u);
    QCOMPARE(working(*page, 2), 1u);
    QCOMPARE(working(*page, 4), 2u);
    // Row 8 is hidden by now, and its type still survives: Clear resets lengths only.
    QCOMPARE(working(*page, 8), 1u);
}

void TestCustomizeOcr::storedCommandBecomesTwoCommands()
{
    ItemPtr record = ocrRecord();
    auto page = makePage(record.get(), 1);
    choose(*page, 1, 2);
    choose(*page, 2, 1);
    setLength(*page, 3, 10);
    choose(*page, 4, 2);
    setLength(*page, 5, 5);
    page->slot_createCustomCmd();

    QVector<GeneratedCommand> commands;
    QVERIFY(generateCommandList({{2, record.get()}}, commands));
    QCOMPARE(commands.size(), 2);
    // The stored bytes are split after the semicolon, which stays with the first command. Each
    // part then gets its own STX (0x02) and ETX (0x03) around it.
    QCOMPARE(commands.at(0).bytes, QByteArray("\x02^3^3999991OCRENA1;\x03"));
    QCOMPARE(commands.at(1).bytes, QByteArray("\x02^3^39999950301141002021405\x03"));
}

void TestCustomizeOcr::settingCodesReadBack()
{
    if (!haveProgram("zbarimg"))
        QSKIP("zbarimg is not installed");
    ItemTree tree;
    // The panel takes its items from the tree, so the record has to be part of one here; a loose
    // record is enough for tests that use the page alone.
    _sDeviceConfigItemInfo *record = tree.add("OCR", "OCR", ocrRecord());
    auto page = makePage(record, 1);
    choose(*page, 1, 2);
    choose(*page, 2, 1);
    setLength(*page, 3, 10);
    // The command has to be in the record before the panel is updated, because the codes are drawn
    // from the stored bytes.
    page->slot_createCustomCmd();

    yvControl_SetCodeImage panel(2, tree.tree(), 0, nullptr);
    panel.setZintProgram(fakezint::realZint());
    panel.resize(400, 400);
    // The spy is connected before the update starts the drawing. Its wait then runs the event loop
    // until the signal arrives, for at most 60 seconds.
    QSignalSpy shown(&panel, &yvControl_SetCodeImage::signal_pictureShown);
    panel.slot_updateValue(true, QStringLiteral("CUSTOM"));
    QVERIFY(shown.wait(60000));
    QCOMPARE(panel.images().size(), 2);
    const QByteArray parts[] = {"^3^3999991OCRENA1;", "^3^39999950301141 0"};
    for (int i = 0; i < 2; ++i) {
        QByteArray read;
        QVERIFY2(readBarcodeImage(panel.images().at(i).toImage(), false, m_app->root(), QString::number(i), &read),
                 read.constData());
        // The codes hold the bare commands, without the STX and ETX of the generated list. Blanks
        // in the expected literals are taken out first.
        QCOMPARE(read, QByteArray(parts[i]).replace(" ", ""));
    }
}

void TestCustomizeOcr::deviceTemplateReadBack()
{
    ItemPtr record = ocrRecord();
    record->deviceValueUnknown = 0;
    const QByteArray reply = kTag + "0301141002021405";
    record->storeRawReply(reply.constData(), uint32_t(reply.size()));
    auto page = makePage(record.get(), 1);
    QCOMPARE(working(*page, 1), 3u);
    int index = -1;
    page->rows().at(1)->getComboBoxIndex(index);
    // The template carries code 3, and the page has to find the entry with that code: position 2
    // in the list.
    QCOMPARE(index, 2);
    QCOMPARE(working(*page, 2), 1u);
    QCOMPARE(working(*page, 3), 10u);
    QCOMPARE(working(*page, 4), 2u);
    QCOMPARE(working(*page, 5), 5u);
    QCOMPARE(working(*page, 7), 0u);
    // Data row 2 came with length 5, so data row 3 is offered with length 0, and data row 4 stays
    // hidden, just as after typing.
    QCOMPARE(hiddenRows(*page), QVector<int>({8, 9}));
    QCOMPARE(page->templateText(), QString::fromLatin1(reply));
    QCOMPARE(page->templateView()->toPlainText(), QStringLiteral("0301141002021405"));
    // Nothing is stored by reading.
    QCOMPARE(record->changed, uint8_t(0));
    for (Row *row : page->rows())
        QVERIFY(!row->isItemModified());
}

void TestCustomizeOcr::shortOrUnknownDeviceTemplates()
{
    // The three numbers are the working values expected on rows 1, 2 and 3. Each field is judged
    // by itself, so an unknown code in one does not discard those after it.
    struct Case
    {
        QByteArray reply;
        uint32_t type, firstType, firstLength;
    };
    const Case cases[] = {
        {kTag + "0", 1, kSeltNoValueNumber, 0},          // 11 characters: nothing read
        {kTag + "77", 1, kSeltNoValueNumber, 0},         // no such OCR type: the row stays
        {kTag + "029914 12", 2, kSeltNoValueNumber, 12}, // unknown data type, length read
    };
    for (const Case &c : cases) {
        ItemPtr record = ocrRecord();
        record->deviceValueUnknown = 0;
        const QByteArray reply = QByteArray(c.reply).replace(" ", "");
        record->storeRawReply(reply.constData(), uint32_t(reply.size()));
        auto page = makePage(record.get());
        QCOMPARE(working(*page, 1), c.type);
        QCOMPARE(working(*page, 2), c.firstType);
        QCOMPARE(working(*page, 3), c.firstLength);
    }
}

void TestCustomizeOcr::handedOverCommandShown_data()
{
    QTest::addColumn<bool>("changed");         // the record still holds a handed-over command
    QTest::addColumn<QByteArray>("command");   // the record's new bytes
    QTest::addColumn<int>("ocrEnable");        // the switch's device value
    QTest::addColumn<QByteArray>("reply");     // the device's template (empty: none read)
    QTest::addColumn<QString>("shown");        // switch, data row 1 type and length
    QTest::addColumn<QByteArray>("completed"); // what COMPLETE then stores (empty: not tried)
    // The command has data type 1 and length 8, the device's template type 2 and length 5. The
    // shown text therefore tells which of the two sources the page used.
    const QByteArray onWithRow = "^3^3999991OCRENA1;" + kTag + "01011408";
    const QByteArray device = kTag + "01021405";
    QTest::newRow("pending, nothing read") << true << onWithRow << 0 << QByteArray() << "1 1 8" << onWithRow;
    QTest::newRow("pending over the device's") << true << onWithRow << 0 << device << "1 1 8" << onWithRow;
    // A pending switch command overrides the switch and nothing else: the rows come from the
    // device's template, and storing puts both together.
    QTest::newRow("pending switch alone, the device's template")
        << true << QByteArray("^3^3999991OCRENA1;") << 0 << device << "1 2 5"
        << QByteArray("^3^3999991OCRENA1;") + device;
    // (COMPLETE here would switch OCR on again: data row 1 has a length.)
    QTest::newRow("pending off") << true << QByteArray("^3^3999991OCRENA0;") << 1 << device << "0 2 5"
                                 << QByteArray();
    // With the changed flag at 0 the bytes left in the record are ignored; the switch follows
    // ocrEnable and the rows follow the device's template.
    QTest::newRow("written: the device's") << false << onWithRow << 0 << device << "0 2 5" << QByteArray();
}

void TestCustomizeOcr::handedOverCommandShown()
{
    // A page built for a record whose command was handed over and not
    // written (the device refused it) opens on that command, so that
    // COMPLETE stores what the page shows.
    QFETCH(bool, changed);
    QFETCH(QByteArray, command);
    QFETCH(int, ocrEnable);
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    QFETCH(QByteArray, completed);
    ItemPtr record = ocrRecord();
    if (!reply.isEmpty()) {
        record->deviceValueUnknown = 0;
        record->storeRawReply(reply.constData(), uint32_t(reply.size()));
    }
    // Command and flag have to be set before the page is built, since the page takes its starting
    // values from the record at that moment.
    record->newValue.bytes = command;
    record->changed = changed ? 1 : 0;
    auto page = makePage(record.get(), ocrEnable);
    QCOMPARE(QStringLiteral("%1 %2 %3").arg(working(*page, 0)).arg(working(*page, 2)).arg(working(*page, 3)),
             shown);
    QCOMPARE(page->rows().first()->switchButton()->isChecked(), shown.startsWith('1'));
    // Opening the page must neither drop the pending change nor mark an unchanged record as
    // changed.
    QCOMPARE(record->changed, uint8_t(changed ? 1 : 0));
    if (!completed.isEmpty()) {
        page->slot_createCustomCmd();
        QCOMPARE(record->newValue.bytes, completed);
    }
}

void TestCustomizeOcr::emptyPageDoesNothing()
{
    ItemPtr record = ocrRecord();
    auto page = makePage(record.get(), 1, QStringLiteral("Test Odd"));
    // No widgets exist for this product, yet the slots can still be called. Each has to return
    // without touching a row, a button or the record's bytes.
    QVERIFY(!page->isBuilt());
    QVERIFY(page->findChildren<QWidget *>().isEmpty());
    page->slot_createCustomCmd();
    page->slot_confirmButtonClick();
    page->slot_resetButtonClick();
    page->slot_updateEvent(3, 2.0f);
    QVERIFY(record->newValue.bytes.isEmpty());
    // Set by hand, because a page that was not built stores nothing. slot_updateValue clears the
    // flag even so.
    record->changed = 1;
    page->slot_updateValue();
    QCOMPARE(record->changed, uint8_t(0));
}

void TestCustomizeOcr::zoomAndLayout()
{
    ItemTree tree;
    ItemPtr record = ocrRecord();
    auto page = makePage(record.get());
    QSignalSpy toRows(page.get(), &Page::signal_updateEvent);
    page->slot_updateEvent(3, 1.5f);
    QCOMPARE(toRows.count(), 1);
    for (QWidget *w : {static_cast<QWidget *>(page->clearButton()), static_cast<QWidget *>(page->confirmButton()),
                       static_cast<QWidget *>(page->titleLabel()), static_cast<QWidget *>(page->templateView())})
        QCOMPARE(w->font().pointSize(), 18);
    const QFontMetrics metrics(page->clearButton()->font());
    // Sizes follow the zoomed font: text height plus 10 pixels, and for the button's width the
    // text plus 20. The title is measured with the same metrics because its font has the same
    // size.
    QCOMPARE(page->clearButton()->height(), metrics.height() + 10);
    QCOMPARE(page->clearButton()->width(), metrics.horizontalAdvance(page->clearButton()->text()) + 20);
    QCOMPARE(page->titleLabel()->height(), metrics.height() + 10);
    // The rows follow.
    QCOMPARE(page->rows().at(3)->zoom(), 1.5f);
}

// Creates the QApplication that widgets and simulated mouse clicks need.
QTEST_MAIN(TestCustomizeOcr)
#include "test_customize_ocr.moc"

// The frame the custom-setting pages share, on the test catalogue: which
// products give empty pages, the coalescing of resizes into one re-layout,
// the DPI and zoom broadcasts, the creation function's wiring to the editor,
// the OCR-enable value it hands over, and the read-only control-character
// table (cells against a fixture typed from the product documentation,
// translated headers through the compiled translations).
#include "controls/scaling.h"
#include "core/translations.h"
#include "customize/customize_pages.h"
#include "customize/yvproductscanwidget_customizefive.h"
#include "customize/yvproductscanwidget_customizefour.h"
#include "customize/yvproductscanwidget_customizethree.h"
#include "customize/yvproductscanwidget_customizetwo.h"
#include "customize_fixture.h"
#include "itembuilders.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace testsupport;

namespace {

// Indexed by the item kind: 6 to 10 have a name, and the empty entries just keep the positions
// aligned.
const char *const kItemNames[] = {"", "", "", "", "", "", "Data Editing Rules", "OCR Template",
                                  "Control Character Table", "Custom Keys", "Date and Time Synchronization"};

// The kind is not checked against the table, so it must lie between 0 and 10. The caller keeps the
// returned record alive while a page works on its raw pointer.
ItemPtr customItem(int kind)
{
    return items::custom(QString::fromLatin1(kItemNames[kind]), kind);
}

// The control-character page counting its re-layouts.
class CountingThree : public yvProductScanWidget_CustomizeThree
{
public:
    using yvProductScanWidget_CustomizeThree::yvProductScanWidget_CustomizeThree;
    // Counts from the end of construction: a virtual call made in the base constructor would not
    // reach the override below.
    int layouts = 0;
    QElapsedTimer clock;
    // Milliseconds on clock at the latest layout, or -1 when none has run since the clock was
    // started.
    qint64 lastLayoutAt = -1;

protected:
    // Records the call and then lets the real layout run, so the page behaves as it does without
    // the counter.
    void _subAdjustLayout() override
    {
        ++layouts;
        lastLayoutAt = clock.isValid() ? clock.elapsed() : -1;
        yvProductScanWidget_CustomizeThree::_subAdjustLayout();
    }
};

} // namespace

class TestCustomizeFrame : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls the slots in the order declared here and pairs a function with its _data slot
    // by name; initTestCase() and cleanupTestCase() frame the whole run.
    void initTestCase();
    void cleanupTestCase();
    void pagesByCatalogue_data();
    void pagesByCatalogue();
    void tooFewCustomKeysLeaveTheRecord();
    void resizesCoalesce();
    void broadcasts();
    void wiringByKind();
    void ocrEnableFromSubgroup();
    void controlTable();
    void controlTableIgnoresTheEditor();
    void controlTableTranslated();

private:
    std::unique_ptr<TempAppFolder> m_app;
};

void TestCustomizeFrame::initTestCase()
{
    m_app = customizetest::catalogueFolder();
}

void TestCustomizeFrame::cleanupTestCase()
{
    // The loaded language is global to the process. Loading 2 again also covers a translation test
    // that stopped halfway with 3 loaded.
    yvSVC_loadTranslations(2);
    m_app.reset();
}

void TestCustomizeFrame::pagesByCatalogue_data()
{
    QTest::addColumn<QString>("product");
    // Kinds 7 to 10 are the ones the test loops over, CUSTOMTWO to CUSTOMFIVE. A kind not listed
    // must give an empty page, so a row checks both outcomes.
    QTest::addColumn<QVector<int>>("builtKinds");
    QTest::newRow("four entries") << "Test Full" << QVector<int>{7, 8, 9, 10};
    QTest::newRow("one entry") << "Test One" << QVector<int>{};
    // Compared with four entries, just the custom keys, kind 9, drop out.
    QTest::newRow("three entries") << "Test Three" << QVector<int>{7, 8, 10};
    // Kinds 8 and 10 both drop out, so both depend on entry 2. A NULL there is stricter than a
    // name whose file is missing, which the next row covers.
    QTest::newRow("NULL at entry 2") << "Test Null Two" << QVector<int>{7, 9};
    // Items in another order and seven custom keys give empty pages; a
    // missing file at entry 2 still gives the table and the code.
    QTest::newRow("unexpected files") << "Test Odd" << QVector<int>{8, 10};
    QTest::newRow("product not in the catalogue") << "Unknown" << QVector<int>{};
}

void TestCustomizeFrame::pagesByCatalogue()
{
    QFETCH(QString, product);
    QFETCH(QVector<int>, builtKinds);
    for (int kind = CUSTOMTWO; kind <= CUSTOMFIVE; ++kind) {
        ItemPtr item = customItem(kind);
        std::unique_ptr<QWidget> page = customizetest::createPage(item.get(), nullptr, nullptr, product);
        // createPage() still returns a page when the catalogue has nothing for it; the caller
        // learns of that from isBuilt(), not from a null pointer.
        QVERIFY(page);
        auto *frame = qobject_cast<yvProductScanWidget_CustomizeFrame *>(page.get());
        QVERIFY(frame);
        const bool built = builtKinds.contains(kind);
        // The kind goes into the message because the row name alone does not tell which pass of
        // the loop failed.
        QVERIFY2(frame->isBuilt() == built, qPrintable(QStringLiteral("kind %1").arg(kind)));
        // An empty page has nothing in it.
        QCOMPARE(page->findChildren<QWidget *>().isEmpty(), !built);
        // The date page's timer must exist exactly when the page is built, so an empty page has
        // none running.
        if (kind == CUSTOMFIVE)
            QCOMPARE(static_cast<yvProductScanWidget_CustomizeFive *>(page.get())->codeTimer() != nullptr, built);
    }
}

void TestCustomizeFrame::tooFewCustomKeysLeaveTheRecord()
{
    ItemPtr item = customItem(CUSTOMFOUR);
    yvProductScanWidget_CustomizeFour page(QString(), QStringLiteral("Test Odd"), item.get());
    // The seven items were loaded, but four keys need eight, a type and a code for each, so no
    // rows are made from them.
    QCOMPARE(page.subItems().size(), 7);
    QVERIFY(!page.isBuilt());
    // A built page writes the default keys into the record. This one must leave it as it was, or
    // an item without a usable page would carry a value.
    QVERIFY(item->newValue.bytes.isEmpty());
    QVERIFY(item->defaultValue.bytes.isEmpty());
}

void TestCustomizeFrame::resizesCoalesce()
{
    QWidget host;
    // The host owns the page and deletes it at the end of the test, hence the plain new.
    auto *page = new CountingThree(QString(), QStringLiteral("Test Full"), QStringLiteral("Control Character Table"),
                                   nullptr, &host);
    host.resize(600, 800);
    host.show();
    // Qt holds back the resize event of a hidden widget until it is shown, so the host has to be
    // on screen before sizes are counted.
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Showing the page starts a layout of its own, which must be over before the counter is
    // cleared.
    QTRY_VERIFY(!page->isLayoutPending());
    page->layouts = 0;
    page->clock.start();

    // Five new sizes 5 ms apart: the event loop does not run in between, as
    // under a window being dragged.
    qint64 lastResize = 0;
    // Widths run from 300 to 340, so each pass is a real change of size. qSleep() blocks without
    // handling events, unlike qWait().
    for (int i = 0; i < 5; ++i) {
        page->resize(300 + 10 * i, 400);
        lastResize = page->clock.elapsed();
        QTest::qSleep(5);
    }
    QVERIFY(page->isLayoutPending());
    QTRY_COMPARE(page->layouts, 1);
    // The delay must restart with each resize. Counted from the first one, it would have run out
    // during the sleeps, and the layout would follow about 5 ms after the last resize instead of
    // at least 19.
    QVERIFY2(page->lastLayoutAt - lastResize >= 19, qPrintable(QString::number(page->lastLayoutAt - lastResize)));
    // Waits well past the delay to catch a second layout that comes late.
    QTest::qWait(60);
    QCOMPARE(page->layouts, 1);

    // The size already recorded starts nothing.
    page->resize(page->size());
    QVERIFY(!page->isLayoutPending());
}

void TestCustomizeFrame::broadcasts()
{
    CountingThree page(QString(), QStringLiteral("Test Full"), QStringLiteral("Control Character Table"), nullptr);
    QSignalSpy passed(&page, &yvProductScanWidget_CustomizeFrame::signal_updateEvent);
    QFont marked = page.titleLabel()->font();
    // A size the page does not choose itself: if it is still 31 the fonts were left alone, and if
    // it is 12 they were set again.
    marked.setPointSize(31);
    page.titleLabel()->setFont(marked);

    // Any code but 1 and 3 is only passed on.
    page.slot_updateEvent(2, 5.0f);
    QCOMPARE(passed.count(), 1);
    QCOMPARE(passed.last().at(0).toInt(), 2);
    QCOMPARE(page.titleLabel()->font().pointSize(), 31);
    QCOMPARE(page.layouts, 0);
    // The 5.0 sent along with code 2 must not be taken for a zoom.
    QCOMPARE(page.zoom(), 1.0f);

    // Code 1 carries the DPI and lays out at once, without the delay used for resizes. The title
    // returns to 12 points: the point size follows the zoom, not the DPI.
    page.slot_updateEvent(1, 144.0f);
    QCOMPARE(page.dpi(), 144.0f);
    QCOMPARE(page.layouts, 1);
    QCOMPARE(page.titleLabel()->font().pointSize(), 12);

    // Code 3 carries the zoom, which scales the fonts: 12 × 1.5 = 18 points for the title and 10 ×
    // 1.5 = 15 for the table.
    page.slot_updateEvent(3, 1.5f);
    QCOMPARE(page.zoom(), 1.5f);
    QCOMPARE(page.layouts, 2);
    QCOMPARE(page.titleLabel()->font().pointSize(), 18);
    QCOMPARE(page.charTableWidget()->font().pointSize(), 15);
    // The margin of 10 pixels is added to the text height as it is and does not grow with the
    // zoom.
    QCOMPARE(page.titleLabel()->height(), QFontMetrics(page.titleLabel()->font()).height() + 10);
    // Codes 1 and 3 are passed on too, after the page has used them, so child controls can follow.
    QCOMPARE(passed.count(), 3);
}

void TestCustomizeFrame::wiringByKind()
{
    struct Expected
    {
        int kind;
        // restore and createCmd are numbers of connected receivers on the editor; the other four
        // say how often an editor slot runs when the page emits one of its two change signals.
        int restore, createCmd, custFromChange, custFromCustChange, cust4FromChange, cust4FromCustChange;
    };
    // CUSTOMFOUR stands apart: it listens to the restore signal instead of the create command, and
    // both of its signals end in the cust4 counter. CUSTOMTWO reports through
    // signal_custchangeConfig() alone.
    const Expected table[] = {
        {CUSTOMONE, 0, 1, 1, 0, 0, 0},
        {CUSTOMTWO, 0, 1, 0, 1, 0, 0},
        {CUSTOMTHREE, 0, 1, 1, 0, 0, 0},
        {CUSTOMFOUR, 1, 0, 0, 0, 1, 1},
        {CUSTOMFIVE, 0, 1, 1, 0, 0, 0},
    };
    for (const Expected &e : table) {
        const QString where = QStringLiteral("kind %1").arg(e.kind);
        ItemPtr item = customItem(e.kind);
        StubEditor editor;
        // Declared after the item and the editor so that it is destroyed before them, taking the
        // page along while both still exist.
        QWidget column;
        customizepage::PageRequest request;
        request.item = item.get();
        request.productName = QStringLiteral("Test Full");
        request.editor = &editor;
        request.parent = &column;
        auto *page = qobject_cast<yvProductScanWidget_CustomizeFrame *>(customizepage::createPage(request));
        QVERIFY2(page, qPrintable(where));
        QCOMPARE(page->parentWidget(), &column);
        // Exactly one receiver: a second connection would make the page handle the same broadcast
        // or reset twice.
        QCOMPARE(editor.receiversOf(SIGNAL(signal_updateEvent(int, float))), 1);
        QCOMPARE(editor.receiversOf(SIGNAL(signal_resetValue())), 1);
        QCOMPARE(editor.receiversOf(SIGNAL(signal_Restore())), e.restore);
        QCOMPARE(editor.receiversOf(SIGNAL(signal_createCustomCmd())), e.createCmd);

        emit page->signal_changeConfig();
        QCOMPARE(editor.custChanges, e.custFromChange);
        QCOMPARE(editor.cust4Changes, e.cust4FromChange);
        // Cleared between the two signals so that the second one is counted by itself.
        editor.custChanges = editor.cust4Changes = 0;
        emit page->signal_custchangeConfig();
        QCOMPARE(editor.custChanges, e.custFromCustChange);
        QCOMPARE(editor.cust4Changes, e.cust4FromCustChange);

        // The zoom the editor sends after building reaches the page.
        emit editor.signal_updateEvent(3, 1.25f);
        QCOMPARE(page->zoom(), 1.25f);
        // A zoom message leaves the DPI at its starting value of 96.
        QCOMPARE(page->dpi(), 96.0f);
    }
    // No page for the other kinds.
    for (int kind = RADIO; kind <= SELT; ++kind) {
        ItemPtr item = items::ofKind(kind);
        QVERIFY(!customizetest::createPage(item.get()));
        QVERIFY(!customizepage::hasPage(kind));
    }
}

void TestCustomizeFrame::ocrEnableFromSubgroup()
{
    ItemTree tree;
    // The tree takes over the item and hands back a plain pointer, through which the steps below
    // change the same record the subgroup holds.
    _sDeviceConfigItemInfo *enable = tree.add("OCR", "OCR", items::radio("OCR Enable/Disable", false));
    ConfigSubGroup *subgroup = tree.subgroup("OCR", "OCR");
    // One item only.
    enable->deviceValueUnknown = 0;
    enable->deviceValue.on = 1;
    // The device value is 1, yet the result is 0. Adding the OCR item below turns it into 1 with
    // no other change.
    QCOMPARE(customizepage::ocrEnableValue(subgroup), 0);
    tree.add("OCR", "OCR", customItem(CUSTOMTWO));
    QCOMPARE(customizepage::ocrEnableValue(subgroup), 1);
    enable->deviceValue.on = 0;
    QCOMPARE(customizepage::ocrEnableValue(subgroup), 0);
    // No device value yet: 0, whatever the blocks hold.
    enable->deviceValue.on = 1;
    enable->defaultValue.on = 1;
    enable->deviceValueUnknown = 1;
    QCOMPARE(customizepage::ocrEnableValue(subgroup), 0);
    // On a page that reads its device, a switch it did not report is not
    // read; one a page without a device stands for is not.
    enable->unknown = UnknownDeviceValue::NotAnswered;
    // A marker separate from 0 and 1, so the page can tell a switch that is off from one whose
    // state is not known.
    QCOMPARE(customizepage::ocrEnableValue(subgroup, true), int(yvProductScanWidget_CustomizeTwo::kOcrEnableNotRead));
    QCOMPARE(customizepage::ocrEnableValue(subgroup, false), 0);
    // A known device value counts even though the NotAnswered reason from above is still set.
    enable->deviceValueUnknown = 0;
    QCOMPARE(customizepage::ocrEnableValue(subgroup, true), 1);
    // The item is found by its exact name: a difference in case alone is enough to miss it and
    // give 0.
    enable->name = QStringLiteral("OCR enable/disable");
    QCOMPARE(customizepage::ocrEnableValue(subgroup), 0);
    QCOMPARE(customizepage::ocrEnableValue(nullptr), 0);

    // The page takes it over as item 0's working value.
    enable->name = QStringLiteral("OCR Enable/Disable");
    ItemPtr item = customItem(CUSTOMTWO);
    std::unique_ptr<QWidget> page = customizetest::createPage(item.get(), nullptr, subgroup);
    auto *ocr = qobject_cast<yvProductScanWidget_CustomizeTwo *>(page.get());
    QVERIFY(ocr && ocr->isBuilt());
    QCOMPARE(ocr->ocrEnable(), uint8_t(1));
    // The value goes into the default of the page's first sub-item as well as into ocrEnable(), so
    // both must agree.
    QCOMPARE(ocr->subItems().at(0)->defaultValue.on, uint8_t(1));
}

void TestCustomizeFrame::controlTable()
{
    yvProductScanWidget_CustomizeThree page(QString(), QStringLiteral("Test Full"),
                                           QStringLiteral("Control Character Table"), nullptr);
    QTableWidget *table = page.charTableWidget();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 31);
    QCOMPARE(table->columnCount(), 6);
    QVERIFY(table->verticalHeader()->isHidden());
    QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->focusPolicy(), Qt::NoFocus);
    QVERIFY(!table->horizontalHeader()->sectionsClickable());
    QVERIFY(!table->horizontalHeader()->sectionsMovable());
    QCOMPARE(page.titleLabel()->text(), QStringLiteral("Control Character Table"));

    const QList<QStringList> expected = customizetest::readTable("control_chars.tsv");
    QCOMPARE(expected.size(), 31);
    for (int r = 0; r < 31; ++r) {
        QCOMPARE(expected.at(r).size(), 7);
        // The fixture's first column numbers the rows from 1, which reveals a lost or swapped line
        // before its cells are compared.
        QCOMPARE(expected.at(r).at(0).toInt(), r + 1);
        for (int c = 0; c < 6; ++c) {
            // item() gives null for a cell that was not filled, so empty cells need an item too.
            QTableWidgetItem *cell = table->item(r, c);
            QVERIFY(cell);
            // Shifted by one because column 0 of the fixture holds the row number.
            QCOMPARE(cell->text(), expected.at(r).at(c + 1));
            QCOMPARE(cell->data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
            QVERIFY(!(cell->flags() & (Qt::ItemIsSelectable | Qt::ItemIsEditable)));
        }
    }
    // Row 28 holds a backslash. Five characters plus one make 6; an escape left doubled would make
    // 7.
    QCOMPARE(table->item(27, 3)->text().size(), 6); // "Ctrl+" and one backslash

    // Clicking a cell selects and edits nothing.
    page.resize(700, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // visualItemRect() answers in viewport coordinates, so the click below has to go to the
    // viewport and not to the table itself.
    const QRect cell = table->visualItemRect(table->item(2, 2));
    // A double click is one of the actions that open an editor by default in an item view, so it
    // would show edit triggers left on.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QVERIFY(table->selectedItems().isEmpty());
    QVERIFY(!table->findChild<QLineEdit *>()); // no cell editor opened
}

void TestCustomizeFrame::controlTableIgnoresTheEditor()
{
    // Both pages are connected to the create and reset signals, as wiringByKind() counts, so this
    // checks that their slots leave the record alone.
    for (int kind : {CUSTOMTHREE, CUSTOMFIVE}) {
        ItemPtr item = customItem(kind);
        StubEditor editor;
        std::unique_ptr<QWidget> page = customizetest::createPage(item.get(), &editor);
        emit editor.signal_createCustomCmd();
        emit editor.signal_resetValue();
        emit editor.signal_Restore();
        QCOMPARE(item->changed, uint8_t(0));
        QVERIFY(item->newValue.bytes.isEmpty());
        // A page that changes nothing must not report a change either, through whichever of the
        // two slots.
        QCOMPARE(editor.custChanges + editor.cust4Changes, 0);
    }
}

void TestCustomizeFrame::controlTableTranslated()
{
    yvProductScanWidget_CustomizeThree page(QString(), QStringLiteral("Test Full"),
                                           QStringLiteral("Control Character Table"), nullptr);
    // Loaded after the page was built, so the page has to renew its texts in place. They may
    // follow once events are handled, hence the retrying compare.
    yvSVC_loadTranslations(3); // Russian, from the compiled translation files
    QTRY_COMPARE(page.titleLabel()->text(), QStringLiteral("Таблица управляющих символов"));
    QCOMPARE(page.charTableWidget()->horizontalHeaderItem(1)->text(), QStringLiteral("Таблица 0"));
    QCOMPARE(page.charTableWidget()->item(13, 0)->text(), QStringLiteral("S0")); // cells stay as they are
    // Switching back shows that the headers follow a second change too, and leaves language 2
    // loaded.
    yvSVC_loadTranslations(2);
    QTRY_COMPARE(page.charTableWidget()->horizontalHeaderItem(5)->text(), QStringLiteral("Tabel 4"));
}

// Creates the QApplication that widgets need before the tests run.
QTEST_MAIN(TestCustomizeFrame)
#include "test_customize_frame.moc"

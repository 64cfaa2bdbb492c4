// The character picker: prefix search, adding, moving and deleting by code,
// saving, discarding on an outside press, scaling, and where the row places
// it.
#include "controls/yvchildrenwidget_seltchars.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "core/onscreen.h"
#include "field_paste.h"
#include "itembuilders.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

using namespace testsupport;
using Picker = yvChildrenWidget_seltchars;

namespace {

// Names for every code 0 to 255, plus two codes a byte cannot hold.
CharNameTable fullTable()
{
    // The ASCII names cover 0 to 127 and the loop adds the rest as "x80" to "xff". The keys -1 and
    // 300 are there to be left out: a search that offered them would offer a code that does not
    // fit in one byte.
    CharNameTable table = asciiCharNames();
    for (int code = 128; code < 256; ++code)
        table.insert(code, QStringLiteral("x%1").arg(code, 2, 16));
    table.insert(-1, QStringLiteral("minus"));
    table.insert(300, QStringLiteral("big"));
    return table;
}

// Both ends are included, so range(10, 19) holds ten codes; a `from` above `to` gives an empty
// vector.
QVector<int> range(int from, int to)
{
    QVector<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

// Reads the code stored under kCodeRole rather than the text, because two codes may carry the same
// name and the text cannot tell them apart.
QVector<int> rowCodes(const QListWidget *list)
{
    QVector<int> out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->data(seltchars::kCodeRole).toInt();
    return out;
}

QStringList rowTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Looks through the rows listed at the moment, so a code that the search has filtered out gives
// nullptr. Callers pass the result straight to a click slot and must ask for a code that is
// listed.
QListWidgetItem *elementRow(Picker &p, int code)
{
    for (int i = 0; i < p.elementList()->count(); ++i)
        if (p.elementList()->item(i)->data(seltchars::kCodeRole).toInt() == code)
            return p.elementList()->item(i);
    return nullptr;
}

} // namespace

// Some tests click the widgets, others call the picker's slots directly. Where a test waits for
// the picker to delete itself, it is created with new and watched through a QPointer; elsewhere it
// lives on the stack.
class TestSeltChars : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void prefixSearch_data();
    void prefixSearch();
    void searchFieldNarrowsTheList();
    void pastedCodeNarrowsTheList_data();
    void pastedCodeNarrowsTheList();
    void saveWithNothingEmitsAnEmptySelection();
    void codesSharingANameStayApart();
    void codeMissingFromTheTableKeepsItsRow();
    void fullSelectionIgnoresClicks();
    void moveAndDeleteKeepListAndSelectionInStep();
    void closeDiscards();
    void outsidePressFadesAndDiscards();
    void languageChangeListsEveryElement();
    void zoomAndDpiScaleTheWindow();
    void rowPlacesItInsideTheScreen_data();
    void rowPlacesItInsideTheScreen();
};

void TestSeltChars::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariants, so the vector type has to be known to the
    // meta-type system before the first spy records a signal_selectCharChange.
    qRegisterMetaType<QVector<char>>();
}

void TestSeltChars::prefixSearch_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QVector<int>>("codes");
    QTest::newRow("empty lists 0 to 255") << "" << range(0, 255);
    // The table has 258 entries, yet 256 are expected: -1 and 300 are dropped even when no prefix
    // narrows the list.
    QTest::newRow("1") << "1" << (QVector<int>{1} + range(10, 19) + range(100, 199));
    // Matching is on the decimal digits: 1 itself, ten codes from 10 and a hundred from 100, 111
    // in all, in ascending order.
    QTest::newRow("0") << "0" << QVector<int>{0};
    QTest::newRow("25") << "25" << (QVector<int>{25} + range(250, 255));
    // 300 is in the table and starts with 3, so this row fails if the upper bound is not applied
    // to prefix matches.
    QTest::newRow("3, not 300") << "3" << (QVector<int>{3} + range(30, 39));
    QTest::newRow("256 matches nothing") << "256" << QVector<int>{};
}

void TestSeltChars::prefixSearch()
{
    QFETCH(QString, prefix);
    QFETCH(QVector<int>, codes);
    const CharNameTable table = fullTable();
    QCOMPARE(seltchars::codesWithPrefix(&table, prefix), codes);
}

void TestSeltChars::searchFieldNarrowsTheList()
{
    const CharNameTable table = fullTable();
    Picker p("Suffix", 2, {}, &table, nullptr);
    QCOMPARE(p.elementList()->count(), 256);
    QTest::keyClicks(p.searchEdit(), "1");
    QCOMPARE(rowCodes(p.elementList()), QVector<int>{1} + range(10, 19) + range(100, 199));
    // Row 0 is now code 1. The rows are rebuilt for the prefix, so a row number is not a code.
    QCOMPARE(p.elementList()->item(0)->text(), QString("SOH"));
    p.searchEdit()->clear();
    // The field takes decimal numbers without a leading zero.
    QTest::keyClicks(p.searchEdit(), "01a-");
    // The 1 is refused because it would follow a leading zero, and "a" and "-" because they are
    // not digits. Refused keys leave the 0 in place, and the list follows what the field holds.
    QCOMPARE(p.searchEdit()->text(), QString("0"));
    QCOMPARE(rowCodes(p.elementList()), QVector<int>{0});
}

void TestSeltChars::pastedCodeNarrowsTheList_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("how"); // "keys" Ctrl+V, "insert" Shift+Insert, "menu" the context menu's Paste
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVector<int>>("codes");
    const QVector<int> sixtyFive{65};
    QTest::newRow("a copied line") << "65\n" << "keys" << "65" << sixtyFive;
    QTest::newRow("a Windows line") << "65\r\n" << "insert" << "65" << sixtyFive;
    QTest::newRow("spaces and a tab around it") << " \t65 " << "menu" << "65" << sixtyFive;
    // U+200B is a format character, not white space to QChar::isSpace, so trimming ordinary spaces
    // alone would leave it in front of the 65.
    QTest::newRow("a zero-width space before it") << QString::fromUtf8("\u200B65\n") << "keys" << "65" << sixtyFive;
    QTest::newRow("a prefix with a line end")
        << "2\n" << "keys" << "2" << (QVector<int>{2} + range(20, 29) + range(200, 255));
    // What is no code stays out of the field, as when it is typed.
    QTest::newRow("two codes") << "6 5\n" << "keys" << "" << range(0, 255);
    // Dropping the zero would turn the text into another, valid code. The paste is refused whole
    // instead, so the field stays empty and the list stays complete.
    QTest::newRow("a leading zero") << "065\n" << "keys" << "" << range(0, 255);
}

void TestSeltChars::pastedCodeNarrowsTheList()
{
    // A code copied from a document or a table comes with a line end or
    // spaces around it: the search takes the code, and Ctrl+Z takes the
    // paste back.
    QFETCH(QString, pasted);
    QFETCH(QString, how);
    QFETCH(QString, shown);
    QFETCH(QVector<int>, codes);
    const CharNameTable table = fullTable();
    Picker p("Suffix", 2, {}, &table, nullptr);
    p.show();
    QLineEdit *search = p.searchEdit();
    QGuiApplication::clipboard()->setText(pasted);
    // Makes sure the clipboard really holds the line ends and spaces; otherwise the paste below
    // would be tried with a text that is already clean.
    QCOMPARE(QGuiApplication::clipboard()->text(), pasted);
    search->setFocus();
    // The helper returns an empty string when the paste was carried out and otherwise a message,
    // which becomes the failure text.
    const QString failed = pasteClipboard(search, how);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(search->text(), shown);
    QCOMPARE(rowCodes(p.elementList()), codes);
    // A refused paste has changed nothing, so there is no step for Ctrl+Z to take back.
    if (shown.isEmpty())
        return;
    // One undo has to go from the cleaned code straight to the empty field. Stopping at an
    // intermediate text, such as the raw paste, would fail here.
    QTest::keyClick(search, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(search->text(), QString());
    QCOMPARE(p.elementList()->count(), 256);
}

void TestSeltChars::saveWithNothingEmitsAnEmptySelection()
{
    const CharNameTable table = asciiCharNames();
    // Saving ends with the picker deleting itself, so it must not be on the stack; the QPointer
    // turns null once it is gone.
    QPointer<Picker> p = new Picker("Suffix", 2, {}, &table, nullptr);
    p->show();
    QSignalSpy spy(p.data(), &Picker::signal_selectCharChange);
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QVector<char>>(), QVector<char>());
    // The deletion may come only after control returns to the event loop, so this waits instead of
    // checking once.
    QTRY_VERIFY(p.isNull());
}

void TestSeltChars::codesSharingANameStayApart()
{
    CharNameTable table;
    table.insert(65, "A");
    table.insert(66, "A");
    Picker p("Suffix", 2, {}, &table, nullptr);
    QCOMPARE(rowTexts(p.elementList()), (QStringList{"A", "A"}));
    // The clicks go to the second row and then the first, so the selection reads B, A: it keeps
    // the order of the clicks, and the codes stay distinct although both rows say "A".
    p.slot_onLeftItemClicked(p.elementList()->item(1));
    p.slot_onLeftItemClicked(p.elementList()->item(0));
    QCOMPARE(p.selection(), (QVector<char>{'B', 'A'}));
    p.selectionList()->setCurrentRow(1);
    p.slot_moveItemUp();
    QCOMPARE(p.selection(), (QVector<char>{'A', 'B'}));
    QCOMPARE(rowCodes(p.selectionList()), (QVector<int>{65, 66}));
    // No row is chosen again after the move. Deleting removes code 65, which shows that the
    // current row went up with the moved entry from row 1 to row 0.
    p.slot_deleteSelectedItem();
    QCOMPARE(p.selection(), QVector<char>{'B'});
}

void TestSeltChars::codeMissingFromTheTableKeepsItsRow()
{
    const CharNameTable table = asciiCharNames(); // 0 to 127 only
    // Where char is signed, char(200) is -56. The row must still carry 200, so the byte has to
    // pass through an unsigned value before it is used as a code.
    Picker p("Suffix", 2, {char(200), 'A'}, &table, nullptr);
    // A code without a name is shown in hexadecimal, 200 as 0xC8. Leaving its row out would shift
    // the list against the selection, and the deletion of row 1 below would hit the wrong entry.
    QCOMPARE(rowTexts(p.selectionList()), (QStringList{"0xC8", "A"}));
    QCOMPARE(rowCodes(p.selectionList()), (QVector<int>{200, 65}));
    p.selectionList()->setCurrentRow(1);
    p.slot_deleteSelectedItem();
    QCOMPARE(p.selection(), QVector<char>{char(200)});
    QSignalSpy spy(&p, &Picker::signal_selectCharChange);
    p.slot_onSaveButtonClicked();
    QCOMPARE(spy.at(0).at(0).value<QVector<char>>(), QVector<char>{char(200)});
}

void TestSeltChars::fullSelectionIgnoresClicks()
{
    const CharNameTable table = asciiCharNames();
    Picker p("End", 1, {'A'}, &table, nullptr);
    QCOMPARE(p.selectionLabel()->text(), QString("[min0-max1]"));
    // The maximum is 1 and 'A' already fills it, so the click neither adds 'B' nor replaces 'A'.
    // Once 'A' is deleted the same click is accepted.
    p.slot_onLeftItemClicked(elementRow(p, 'B'));
    QCOMPARE(p.selection(), QVector<char>{'A'});
    p.selectionList()->setCurrentRow(0);
    p.slot_deleteSelectedItem();
    p.slot_onLeftItemClicked(elementRow(p, 'B'));
    QCOMPARE(p.selection(), QVector<char>{'B'});
    QCOMPARE(rowTexts(p.selectionList()), QStringList{"B"});
}

void TestSeltChars::moveAndDeleteKeepListAndSelectionInStep()
{
    const CharNameTable table = asciiCharNames();
    Picker p("Suffix", 2, {'\r', '\n'}, &table, nullptr);
    QCOMPARE(rowTexts(p.selectionList()), (QStringList{"CR", "LF"}));
    // Without a current row, at the first row up, at the last row down: nothing.
    p.selectionList()->setCurrentRow(-1);
    p.slot_deleteSelectedItem();
    p.slot_moveItemUp();
    p.slot_moveItemDown();
    p.selectionList()->setCurrentRow(0);
    p.slot_moveItemUp();
    p.selectionList()->setCurrentRow(1);
    p.slot_moveItemDown();
    QCOMPARE(p.selection(), (QVector<char>{'\r', '\n'}));

    p.selectionList()->setCurrentRow(0);
    // Moves CR from row 0 to row 1. The current row must follow it, since the delete button then
    // acts on the current row and is expected to remove CR, not LF.
    QTest::mouseClick(p.moveDownButton(), Qt::LeftButton);
    QCOMPARE(p.selection(), (QVector<char>{'\n', '\r'}));
    QCOMPARE(rowTexts(p.selectionList()), (QStringList{"LF", "CR"}));
    QCOMPARE(p.selectionList()->currentRow(), 1);
    QTest::mouseClick(p.deleteButton(), Qt::LeftButton);
    QCOMPARE(p.selection(), QVector<char>{'\n'});
    QCOMPARE(rowTexts(p.selectionList()), QStringList{"LF"});
}

void TestSeltChars::closeDiscards()
{
    const CharNameTable table = asciiCharNames();
    QPointer<Picker> p = new Picker("Suffix", 2, {'A'}, &table, nullptr);
    p->show();
    QSignalSpy spy(p.data(), &Picker::signal_selectCharChange);
    QTest::mouseClick(p->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(p.isNull());
    // Counted only after the picker is gone, so a signal sent while it closes would be noticed
    // too; the spy keeps its own record.
    QCOMPARE(spy.count(), 0);
}

void TestSeltChars::outsidePressFadesAndDiscards()
{
    const CharNameTable table = asciiCharNames();
    QWidget page;
    // The page is larger than the 600 x 480 picker placed at 100, 50, which leaves a strip at the
    // right and bottom where a press hits the page.
    page.setGeometry(0, 0, 780, 580);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QPointer<Picker> p = new Picker("Suffix", 2, {'A'}, &table, &page);
    p->move(100, 50);
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.data()));
    QSignalSpy spy(p.data(), &Picker::signal_selectCharChange);
    // The offscreen platform has no window opacity and says so at every step.
    QLoggingCategory::setFilterRules("default.warning=false");

    // A press inside the picker does nothing of the kind.
    QTest::mouseClick(p->elementList()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!p->isFading());

    // A press on the page behind it, outside its geometry, fades it out.
    const QPoint outside = page.mapFromGlobal(p->geometry().bottomRight() + QPoint(20, 20));
    QTest::mousePress(&page, Qt::LeftButton, Qt::NoModifier, outside);
    QVERIFY(p->isFading());
    // A second press during the fade must neither stop it nor delete the picker at once;
    // isFading() is called on it right afterwards.
    QTest::mousePress(&page, Qt::LeftButton, Qt::NoModifier, outside);
    QVERIFY(p->isFading());
    QTRY_VERIFY(p.isNull());
    // Lifts the mute, so that later tests show warnings of the default category again.
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(spy.count(), 0);
}

void TestSeltChars::languageChangeListsEveryElement()
{
    const CharNameTable table = asciiCharNames();
    Picker p("Suffix", 2, {}, &table, nullptr);
    QTest::keyClicks(p.searchEdit(), "12");
    QCOMPARE(rowCodes(p.elementList()), (QVector<int>{12} + range(120, 127)));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&p, &change);
    // All 128 rows are back although the field still says 12: the refill after a language change
    // does not apply the prefix, while the typed text is kept.
    QCOMPARE(p.elementList()->count(), 128);
    QCOMPARE(p.searchEdit()->text(), QString("12"));
}

void TestSeltChars::zoomAndDpiScaleTheWindow()
{
    const CharNameTable table = asciiCharNames();
    Picker p("Suffix", 2, {'A'}, &table, nullptr);
    QCOMPARE(p.size(), QSize(600, 480));
    QCOMPARE(p.elementLabel()->font().pointSize(), 12);
    QCOMPARE(p.elementList()->font().pointSize(), 14);
    QCOMPARE(p.saveButton()->font().pointSize(), 15);

    // The size grows with the zoom and the DPI as far as the screen leaves
    // room for the window and its frame (the offscreen screen is 800 x 600).
    const QSize room = onscreen::roomFor(&p);
    // Both sides must be short of room, or the boundedTo() comparisons below would pass without
    // the limit ever being used.
    QVERIFY(room.width() < 900 && room.height() < 720);
    // Code 3 carries the zoom: 600 x 480 times 1.5 is 900 x 720, before the limit. Point sizes are
    // cut, not rounded, so the button's 15 becomes 22 from 22.5.
    p.slot_updateEvent(3, 1.5f);
    QCOMPARE(p.size(), QSize(900, 720).boundedTo(room));
    QCOMPARE(p.elementLabel()->font().pointSize(), 18);
    QCOMPARE(p.elementList()->font().pointSize(), 21);
    QCOMPARE(p.saveButton()->font().pointSize(), 22);
    QCOMPARE(p.searchEdit()->font().pointSize(), 18);
    QVERIFY(p.moveUpButton()->toolTip().startsWith("<font size='7'>"));

    // Code 1 carries the DPI, with 96 as 100 %. 144 is a factor of 1.5 on top of the zoom still in
    // force, so 900 x 720 becomes 1350 x 1080.
    p.slot_updateEvent(1, 144.0f);
    QCOMPARE(p.size(), QSize(1350, 1080).boundedTo(room));
    QCOMPARE(p.searchEdit()->font().pointSize(), 19);
    // Measured from the font in use, so the expected heights hold whichever family the system
    // substitutes.
    const int h = QFontMetrics(p.searchEdit()->font()).height();
    QCOMPARE(p.searchEdit()->height(), h + 10);
    QCOMPARE(p.moveUpButton()->size(), QSize(h + 8, h + 8));
    QCOMPARE(p.moveDownButton()->size(), QSize(h + 5, h + 5));
    const QFontMetrics buttons(p.closeButton()->font());
    QCOMPARE(p.saveButton()->width(), buttons.horizontalAdvance(p.saveButton()->text()) + 60);
    QCOMPARE(p.selectionList()->item(0)->sizeHint().height(), QFontMetrics(p.elementList()->font()).height());

    // Other codes change nothing.
    p.slot_updateEvent(7, 3.0f);
    QCOMPARE(p.size(), QSize(1350, 1080).boundedTo(room));
    // Back to 100 %: the whole 600 x 480 again.
    p.slot_updateEvent(1, 96.0f);
    // Zoom and DPI are kept separately, so both have to be set back. Getting 600 x 480 exactly
    // shows that sizes are worked out from the base and not from the last, limited size.
    p.slot_updateEvent(3, 1.0f);
    QCOMPARE(p.size(), QSize(600, 480));
}

void TestSeltChars::rowPlacesItInsideTheScreen_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<float>("zoom");
    // Only the lower right 500 x 400 pixels of this window are on an 800 x 600 screen, so a place
    // taken from the window alone could start at negative coordinates.
    QTest::newRow("partly off the top left") << QRect(-300, -200, 800, 600) << 1.0f;
    QTest::newRow("partly off the bottom right") << QRect(500, 400, 800, 600) << 1.0f;
    // At 1.2 the picker is 720 x 576. Placed as if it were 600 wide it could start at x = 200 and
    // would then end at 920, past the 800 pixels of the screen.
    QTest::newRow("zoomed, placed at its zoomed size") << QRect(500, 400, 800, 600) << 1.2f;
    // 1200 x 960 wanted on an 800 x 600 screen.
    QTest::newRow("zoomed past the screen's size") << QRect(0, 0, 800, 600) << 2.0f;
}

void TestSeltChars::rowPlacesItInsideTheScreen()
{
    QFETCH(QRect, window);
    QFETCH(float, zoom);
    const CharNameTable table = asciiCharNames();
    ItemPtr item = items::twoChar("Suffix", 0x0D0A);
    QWidget main;
    main.setGeometry(window);
    // The row belongs to `main`, which is declared after the item and the table and so is
    // destroyed first; both outlast the row.
    auto *row = new yvControl_ItemConfiguration(item.get(), &table, &main);
    // The zoom is set before the picker exists. The row has to hand it over when the button opens
    // the picker, which the zoom() check below relies on.
    row->slot_updateEvent(3, zoom);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QRect available = row->screen()->availableGeometry();
    // Checks the test's own setup: a window wholly on the screen would prove little about
    // placement. The 2.0 row is exempt, as its window starts at 0, 0 and it is the picker's size
    // that is tested.
    QVERIFY(!available.contains(main.geometry()) || zoom == 2.0f); // partly off screen
    QTest::mouseClick(row->pickerButton(), Qt::LeftButton);
    Picker *p = row->picker();
    QVERIFY(p);
    QCOMPARE(p->zoom(), zoom);
    // frameGeometry() includes the window frame, so a title bar pushed off the screen fails as
    // well.
    QVERIFY2(available.contains(p->frameGeometry()),
             qPrintable(QString("picker %1,%2 %3x%4 outside the screen %5x%6")
                            .arg(p->x())
                            .arg(p->y())
                            .arg(p->width())
                            .arg(p->height())
                            .arg(available.width())
                            .arg(available.height())));
    // What it holds fits in it: both buttons in the window, side by side
    // below the lists.
    const QRect inside = p->rect();
    // The parts may sit in nested containers, so mapTo() converts their positions to the picker's
    // coordinates before they are compared with its rectangle.
    for (QWidget *part :
         {static_cast<QWidget *>(p->closeButton()), static_cast<QWidget *>(p->saveButton()),
          static_cast<QWidget *>(p->elementList()), static_cast<QWidget *>(p->selectionList())})
        QVERIFY2(inside.contains(QRect(part->mapTo(p, QPoint(0, 0)), part->size())),
                 qPrintable(QString("%1 outside the picker").arg(part->metaObject()->className())));
    // The y just below the list's last pixel row, so buttons that touch the list without
    // overlapping it still pass.
    const int listsEnd = p->elementList()->mapTo(p, QPoint(0, p->elementList()->height())).y();
    QVERIFY(p->closeButton()->mapTo(p, QPoint(0, 0)).y() >= listsEnd);
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included here,
// after the class.
QTEST_MAIN(TestSeltChars)
#include "test_seltchars.moc"

// The changed-parameter tables: the listing rule and the cell texts as one
// pure table over every listed kind, and the widget's refill, animation,
// accordion and fonts.
#include "controls/table_rows.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "itembuilders.h"
#include "painted.h"
#include "controls/scaling.h"

#include <QHeaderView>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace testsupport;
using tablerows::Mode;

namespace {

// The listed kinds, each with two values that differ (0 and 1).
enum Variant
{
    // The order matters. kTexts and the name array in listingRule_data() are indexed by these
    // values, and the loop there runs from Radio to TextList, so a new kind needs an entry in both
    // arrays and has to stay inside that range.
    Radio,
    TwoChar,
    Number,
    Text,
    NumberList,
    HexList,
    TextList,
};

// Builds a fresh item whose default is what setValue() writes for value 0. The two must agree,
// since the listing cases take 0 to mean "equal to the default". For the lists that is option 1,
// not the number 0.
ItemPtr makeItem(Variant variant)
{
    switch (variant) {
    case Radio:
        return items::radio("radio", false);
    case TwoChar:
        return items::twoChar("twoChar", 0);
    case Number:
        return items::number("number", 0);
    case Text:
        return items::text("text", "abc");
    case NumberList:
        return items::numberList("list", 1, {{"One", 1}, {"Two", 2}});
    case HexList:
        return items::numberList("hex", 1, {{"One", 1}, {"Two", 2}}, QString(), SELT_VALUE_HEX);
    case TextList:
        return items::textList("textList", "A", {{"Ay", "A"}, {"Bee", "B"}});
    }
    // Reached only by a value outside the enum; it also gives the function a return on that path.
    return nullptr;
}

// Value 0 is the item's default; value 1 differs from it. The text of 1 is
// "ab", a prefix of the default "abc" of another length.
void setValue(Variant variant, ConfigItemValue &block, int value)
{
    // Writes just the member that this kind uses and leaves the rest of the block alone, so the
    // caller has to start from a block whose other members are already right.
    switch (variant) {
    case Radio:
        block.on = uint8_t(value);
        break;
    case TwoChar:
        // Both bytes are filled, so the cell text has to show the whole 16-bit code: 0x0D0A is
        // expected as "0xd0a", in lower case and without the leading zero.
        block.charCode = value ? 0x0D0A : 0;
        break;
    case Number:
        block.number = value ? 7 : 0;
        break;
    case Text:
        block.setText(value ? QByteArray("ab") : QByteArray("abc"));
        break;
    case NumberList:
    case HexList:
        // These are option values from makeItem(), where "One" is 1 and "Two" is 2, so both have a
        // name to show in the cell.
        block.selected = value ? 2 : 1;
        break;
    case TextList:
        block.selectedText = value ? "B" : "A";
        break;
    }
}

// The expected cell text, as kTexts[variant][value]. The two list rows are the same because a
// hexadecimal list shows the option's name too, not its number.
const char *const kTexts[][2] = {
    {"Disable", "Enable"}, {"0x0", "0xd0a"}, {"0", "7"}, {"abc", "ab"}, {"One", "Two"}, {"One", "Two"}, {"Ay", "Bee"},
};

} // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data is not a
// test itself: it supplies the rows for the slot of the same name without the ending.
class TestTables : public QObject
{
    Q_OBJECT
private slots:
    void listingRule_data();
    void listingRule();
    void cellTexts_data();
    void cellTexts();
    void unlistedKindsAndHiddenItems();
    void titleSelectsRule();
    void visitingOrder();
    void notificationsWithin20msGiveOneRefill();
    void animationLength_data();
    void animationLength();
    void closedTableTakesNoInputAndOpensToItsRows();
    void accordionAndUnderline();
    void headerAndCellFonts();
};

// Crosses the 13 cases below with the 7 kinds, which makes 91 rows, so one rule is held against
// whichever block member a kind keeps its value in.
void TestTables::listingRule_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("device"); // -1: no device value read (deviceValueUnknown)
    QTest::addColumn<int>("changedTo"); // -1: not changed
    QTest::addColumn<bool>("readsDevice"); // the page reads its device
    QTest::addColumn<bool>("notDefault");
    QTest::addColumn<bool>("modified");
    struct Case
    {
        const char *name;
        int device, changedTo;
        bool readsDevice, notDefault, modified;
    };
    // The two rules compare with different blocks. With device 1 and a change to 1, the value in
    // effect differs from the default 0, so it is NotDefault, but a write would alter nothing, so
    // it is not Modified. With device 1 and a change to 0 both answers turn round.
    const Case cases[] = {
        {"untouched", -1, -1, false, false, false},
        {"device equals default", 0, -1, false, false, false},
        {"device differs", 1, -1, false, true, false},
        {"change back to the device value", 1, 1, false, true, false},
        {"change to the default", 1, 0, false, false, true},
        {"change before any read", -1, 1, false, true, true},
        {"flag set, all equal", 0, 0, false, false, false},
        {"change away from the default", 0, 1, false, true, true},
        // On a page that reads its device, an item it never reported is
        // not known to be at its default, and any pending value is sent.
        {"device never reported it", -1, -1, true, true, false},
        {"never reported, the default pending", -1, 0, true, true, true},
        {"never reported, another value pending", -1, 1, true, true, true},
        {"read, equal to the default", 0, -1, true, false, false},
        {"read, change to the default", 1, 0, true, false, true},
    };
    // The names go into the row titles, such as "radio: untouched", and must stand in the order of
    // Variant.
    const char *const variants[] = {"radio", "twoChar", "number", "text", "list", "hex", "textList"};
    for (int v = Radio; v <= TextList; ++v)
        for (const Case &c : cases)
            QTest::addRow("%s: %s", variants[v], c.name)
                << v << c.device << c.changedTo << c.readsDevice << c.notDefault << c.modified;
}

// Puts one item into the state the row describes, then checks both listing modes and the texts of
// its table row against the same state.
void TestTables::listingRule()
{
    QFETCH(int, variant);
    QFETCH(int, device);
    QFETCH(int, changedTo);
    QFETCH(bool, readsDevice);
    QFETCH(bool, notDefault);
    QFETCH(bool, modified);
    const Variant v = Variant(variant);
    ItemPtr item = makeItem(v);
    // deviceAnswer() is called only when the case has a device value. For -1 the item stays as it
    // was built, which is the unread state the case needs.
    if (device >= 0)
        setValue(v, deviceAnswer(item.get()), device);
    if (changedTo >= 0) {
        // setValue() fills one member, so the pending block first takes over all the others from
        // reference(). The changed flag is set even when the value ends up equal, as in "flag set,
        // all equal", because the flag alone must not list an item.
        item->newValue = item->reference();
        setValue(v, item->newValue, changedTo);
        item->changed = 1;
    }
    QCOMPARE(tablerows::isListed(*item, tablerows::NotDefault, readsDevice), notDefault);
    QCOMPARE(tablerows::isListed(*item, tablerows::Modified, readsDevice), modified);

    // The row: the value in effect, the device block and the default block;
    // "Not read" where the device never reported a value.
    const bool unread = readsDevice && device < 0;
    // A pending change wins over the device value. With neither, -1 is raised to 0, so the
    // default's text is expected.
    const int inEffect = changedTo >= 0 ? changedTo : std::max(device, 0);
    const tablerows::Row row = tablerows::rowOf(*item, readsDevice);
    QCOMPARE(row.name, item->name);
    // "Not read" gives way to a pending change in this column but stays in the device column. A
    // radio item that was never reported, with 1 pending, is expected as "Enable", "Not read" and
    // "Disable".
    QCOMPARE(row.current, unread && changedTo < 0 ? QString("Not read") : QString(kTexts[v][inEffect]));
    QCOMPARE(row.device, unread ? QString("Not read") : QString(kTexts[v][std::max(device, 0)]));
    QCOMPARE(row.defaults, QString(kTexts[v][0]));
    QCOMPARE(row.command, item->cmd);
}

// For SELT the first letter of the recipe picks the list: "n2" is option 2 of a number list and
// "tB" is option "B" of a text list.
void TestTables::cellTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("recipe");
    QTest::addColumn<QString>("text");
    // recipe: what the block holds, by kind.
    QTest::newRow("radio on, reverse ignored") << int(RADIO) << QByteArray("1") << "Enable";
    QTest::newRow("radio off") << int(RADIO) << QByteArray("0") << "Disable";
    // The code is written in hexadecimal without padding: 13 gives "0xd", not "0x0d".
    QTest::newRow("char 13") << int(SELT_TWO_CHAR) << QByteArray("13") << "0xd";
    QTest::newRow("char 0") << int(SELT_TWO_CHAR) << QByteArray("0") << "0x0";
    QTest::newRow("two chars") << int(SELT_TWO_CHAR) << QByteArray("65535") << "0xffff";
    // The top of the unsigned 32-bit range. A conversion through a signed int would show -1 here.
    QTest::newRow("largest number") << int(EDIT_NUM) << QByteArray("4294967295") << "4294967295";
    // The length 6 is given because the bytes hold a zero, at which QByteArray would otherwise
    // stop. The backslash is doubled, the carriage return becomes \0D, the zero becomes \00, and
    // "~" passes unchanged.
    QTest::newRow("escaped text") << int(EDIT_CHAR) << QByteArray("a\\b\r\0~", 6) << "a\\\\b\\0D\\00~";
    QTest::newRow("empty text") << int(EDIT_CHAR) << QByteArray() << "";
    // The list in cellTexts() has the values 1 and 2, so 9 finds no option and the fallback text
    // is expected.
    QTest::newRow("number not listed") << int(SELT) << QByteArray("n9") << "Unkonw";
    QTest::newRow("number listed") << int(SELT) << QByteArray("n2") << "Two";
    QTest::newRow("text not listed") << int(SELT) << QByteArray("tZ") << "Unknow";
    QTest::newRow("text listed") << int(SELT) << QByteArray("tB") << "Bee";
}

// The block stands apart from the item, which supplies just the kind and the options. The text
// must therefore come from the block passed in, not from a value stored in the item.
void TestTables::cellTexts()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, recipe);
    QFETCH(QString, text);
    ItemPtr item;
    ConfigItemValue block;
    switch (kind) {
    case RADIO:
        item = items::radio("r", true, true);
        block.on = uint8_t(recipe.toUInt());
        break;
    case SELT_TWO_CHAR:
        item = items::twoChar("c", 0);
        block.charCode = uint16_t(recipe.toUInt());
        break;
    case EDIT_NUM:
        item = items::number("n", 0);
        block.number = recipe.toUInt();
        break;
    case EDIT_CHAR:
        item = items::text("t", "");
        block.setText(recipe);
        break;
    default:
        // The rows that reach this branch are SELT ones. mid(1) drops the letter that chose the
        // list, so "n9" leaves 9.
        if (recipe.startsWith('n')) {
            item = items::numberList("l", 1, {{"One", 1}, {"Two", 2}});
            block.selected = recipe.mid(1).toInt();
        } else {
            item = items::textList("l", "A", {{"Ay", "A"}, {"Bee", "B"}});
            block.selectedText = QString::fromLatin1(recipe.mid(1));
        }
    }
    QCOMPARE(tablerows::blockText(*item, block), text);
}

// Walks the kinds by number from RADIO to CUSTOMFIVE, so a kind added between them is tested as
// well and is expected to be listed if it comes before CUSTOMONE.
void TestTables::unlistedKindsAndHiddenItems()
{
    for (int kind = RADIO; kind <= CUSTOMFIVE; ++kind) {
        ItemPtr item = items::ofKind(kind);
        // Give every block a value that differs, whatever the kind reads.
        ConfigItemValue &device = deviceAnswer(item.get());
        device.on = !device.on;
        device.charCode ^= 0xFF;
        device.number += 1;
        device.setText("zz");
        device.selected += 1;
        device.selectedText += "x";
        device.bytes = "custom";
        // Every kind now holds a differing value, so an item that is not listed is left out
        // because of its kind and not because its values are equal.
        const bool listed = kind != SELT_ONE_CHAR && kind < CUSTOMONE;
        // The loop has no data rows to name a failure, so the message carries the number of the
        // kind.
        QVERIFY2(tablerows::isListed(*item, tablerows::NotDefault) == listed, qPrintable(QString::number(kind)));
        item->visible = 0;
        QVERIFY(!tablerows::isListed(*item, tablerows::NotDefault));
        // A hidden item's change is listed all the same: a write sends it.
        item->newValue = device;
        // The pending block is a copy of the device block with its members changed again, so it
        // differs from the device. charCode is XORed a second time and is back at its first value:
        // the Modified rule has to compare with the device to see the change.
        item->newValue.on = !device.on;
        item->newValue.charCode ^= 0xFF;
        item->newValue.number += 1;
        item->newValue.setText("yy");
        item->newValue.selected += 1;
        item->newValue.selectedText += "y";
        item->changed = 1;
        QVERIFY2(tablerows::isListed(*item, tablerows::Modified) == listed, qPrintable(QString::number(kind)));
        // A unit's serial number is not listed: no write sends it.
        item->cmd = "INF_SN";
        // The same item was judged by its kind just before. With nothing but the command replaced,
        // it must now drop out.
        QVERIFY(!tablerows::isListed(*item, tablerows::Modified));
    }
}

// The title is matched exactly, case included. Any other title tried here gives NotDefault, so a
// misspelt "MODIFIED PARAMETERS" would silently show the other list.
void TestTables::titleSelectsRule()
{
    QCOMPARE(tablerows::modeForTitle("MODIFIED PARAMETERS"), tablerows::Modified);
    QCOMPARE(tablerows::modeForTitle("Modified Parameters"), tablerows::NotDefault);
    QCOMPARE(tablerows::modeForTitle("NOT DEFAULT PARAMETERS"), tablerows::NotDefault);
    QCOMPARE(tablerows::modeForTitle(""), tablerows::NotDefault);
}

void TestTables::visitingOrder()
{
    // First tree before the second; groups, subgroups and items in file
    // order; the search's flags of groups and subgroups are not consulted.
    ItemTree first;
    ItemTree second;
    // Default 1 and device value 2, so each item made here is listed under NotDefault and the test
    // is about order alone.
    const auto differing = [](const char *name) {
        ItemPtr item = items::number(name, 1);
        deviceAnswer(item.get()).number = 2;
        return item;
    };
    // The second tree is filled first, so the expected order cannot come from the order in which
    // the items were made.
    second.add("G", "S", differing("s1"));
    first.add("G1", "S1", differing("f1"));
    first.add("G1", "S2", differing("f2"));
    first.add("G2", "S1", differing("f3"));
    // Added last but to the first subgroup, so it has to come right after f1 and before f2.
    first.add("G1", "S1", differing("f1b"));
    // Index 1 is G2. Its item f3, and f2 in the subgroup switched off next, are still expected in
    // the result.
    first.groups()[1]->shown = 0;
    first.subgroup("G1", "S2")->shown = 0;
    QStringList names;
    for (const tablerows::Row &row : tablerows::collect({first.tree(), second.tree()}, tablerows::NotDefault))
        names << row.name;
    QCOMPARE(names, (QStringList{"f1", "f1b", "f2", "f3", "s1"}));
}

void TestTables::notificationsWithin20msGiveOneRefill()
{
    ItemTree first;
    ItemTree second;
    // add() puts the item into the tree and returns a plain pointer, through which the test
    // changes the item after the table has been built.
    _sDeviceConfigItemInfo *item = first.add("G", "S", items::number("n", 1));
    yvControl_WxpandTableWidget table(first.tree(), second.tree(), "MODIFIED PARAMETERS", ":/change");
    QCOMPARE(table.refillCount(), 1); // at construction
    QCOMPARE(table.table()->rowCount(), 0);

    // Default 1 and pending 5, with no device value read. The item becomes Modified, but the table
    // cannot know before it is notified.
    item->newValue = item->defaultValue;
    item->newValue.number = 5;
    item->changed = 1;
    // Alternates between the two ways of calling the slot, three calls without an argument and two
    // with true, which must share one timer.
    for (int i = 0; i < 5; ++i) {
        if (i % 2)
            table.slot_updateValue(true);
        else
            table.slot_updateValue();
    }
    // The calls above ran without returning to the event loop, so the timer had no chance to fire,
    // however slow the machine is.
    QCOMPARE(table.refillCount(), 1); // nothing before 20 ms
    QVERIFY(table.refillTimer()->isActive());
    QCOMPARE(table.refillTimer()->interval(), 20);
    QTRY_COMPARE(table.refillCount(), 2);
    QVERIFY(!table.refillTimer()->isActive());
    // Three times the interval, so that a second refill left over from the five calls would show
    // up in the count.
    QTest::qWait(60);
    QCOMPARE(table.refillCount(), 2);
    QCOMPARE(table.table()->rowCount(), 1);
    // Column 1 is the current value, here the pending 5. Column 2 is the device value, which falls
    // back to the default 1 because none was read. Column 4 is the command.
    QCOMPARE(table.table()->item(0, 1)->text(), QString("5"));
    QCOMPARE(table.table()->item(0, 2)->text(), QString("1"));
    QCOMPARE(table.table()->item(0, 4)->text(), item->cmd);
}

// The lengths follow 100 ms plus 20 ms a row, up to 500 ms: 3 rows give 160, 20 rows reach 500
// exactly, and 25 rows would give 600 but are held at 500.
void TestTables::animationLength_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("ms");
    QTest::newRow("no rows") << 0 << 100;
    QTest::newRow("3 rows") << 3 << 160;
    QTest::newRow("20 rows") << 20 << 500;
    QTest::newRow("25 rows") << 25 << 500;
}

void TestTables::animationLength()
{
    QFETCH(int, rows);
    QFETCH(int, ms);
    ItemTree first;
    ItemTree second;
    // The rows come from the second tree while the first stays empty, so the row count below also
    // shows that the second one is read.
    for (int i = 0; i < rows; ++i) {
        ItemPtr item = items::number(QString("n%1").arg(i), 1);
        deviceAnswer(item.get()).number = 2;
        second.add("G", "S", std::move(item));
    }
    yvControl_WxpandTableWidget table(first.tree(), second.tree(), "NOT DEFAULT PARAMETERS", ":/set");
    table.resize(500, 800);
    table.show();
    QCOMPARE(table.table()->rowCount(), rows);
    table.clickTitleButton();
    QVERIFY(table.isOpen());
    // The animation exists only while it runs, as closedTableTakesNoInputAndOpensToItsRows()
    // relies on, so its values are read right after the click, before the event loop can finish
    // it.
    QVERIFY(table.animation());
    QCOMPARE(table.animation()->duration(), ms);
    QCOMPARE(table.animation()->startValue().toInt(), 0);
    QCOMPARE(table.animation()->endValue().toInt(), table.fullHeight());
    if (rows == 0)
        QCOMPARE(table.fullHeight(), 1 + table.table()->horizontalHeader()->height());
    QTRY_COMPARE(table.table()->height(), table.fullHeight());
    table.clickTitleButton();
    // Closing takes as long as opening. The click comes after the table has reached its full
    // height, so this is a whole run and not a reversal halfway.
    QCOMPARE(table.animation()->duration(), ms);
    QTRY_COMPARE(table.table()->height(), 0);
}

void TestTables::closedTableTakesNoInputAndOpensToItsRows()
{
    // A name that wraps in a narrow table: the rows are as high as their
    // wrapped text only once the table is laid out at its width, which it
    // gets while it is closed (hidden) as well.
    ItemTree first;
    ItemTree second;
    ItemPtr item =
        items::number(QStringLiteral("a parameter whose name is long enough to wrap in a narrow table"), 1);
    deviceAnswer(item.get()).number = 2;
    second.add("G", "S", std::move(item));
    yvControl_WxpandTableWidget table(first.tree(), second.tree(), "NOT DEFAULT PARAMETERS", ":/set");
    table.resize(420, 800);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // The row is there while the table is still closed: filling does not wait for the first
    // opening.
    QCOMPARE(table.table()->rowCount(), 1);
    // Closed: no focus, no keys, no Tab through its cells once open.
    QVERIFY(table.table()->isHidden());
    QVERIFY(!table.table()->isEnabled());
    QVERIFY(!table.table()->tabKeyNavigation());

    table.clickTitleButton();
    QVERIFY(table.table()->isVisible() && table.table()->isEnabled());
    // animation() becomes null when the run is over. Heights compared before that would be those
    // of a table still growing.
    QTRY_VERIFY(!table.animation());
    // The limit is taken from the cell's own font, so it holds on machines with other fonts. More
    // than two line heights cannot be a single line with some padding.
    const int lineHeight = QFontMetrics(table.table()->item(0, 0)->font()).height();
    QVERIFY2(table.table()->rowHeight(0) > 2 * lineHeight, "the name did not wrap");
    QCOMPARE(table.table()->height(), table.fullHeight());

    table.clickTitleButton();
    // Input is cut off at the click itself, while hiding has to wait for the end of the closing
    // animation, hence the plain check here and the waiting one after it.
    QVERIFY(!table.table()->isEnabled());
    QTRY_VERIFY(table.table()->isHidden());
    QCOMPARE(table.table()->height(), 0);
}

void TestTables::accordionAndUnderline()
{
    ItemTree first;
    ItemTree second;
    yvControl_WxpandTableWidget notDefault(first.tree(), second.tree(), "NOT DEFAULT PARAMETERS", ":/set");
    yvControl_WxpandTableWidget modified(first.tree(), second.tree(), "MODIFIED PARAMETERS", ":/change");
    QCOMPARE(modified.mode(), tablerows::Modified);
    QCOMPARE(notDefault.mode(), tablerows::NotDefault);
    // Stands in for the owner of the tables: an opening announced by either one is passed to both,
    // the sender included. A table must therefore recognise its own title and stay open, and close
    // on any other.
    for (yvControl_WxpandTableWidget *from : {&notDefault, &modified})
        connect(from, &yvControl_WxpandTableWidget::signal_noityExpand, [&](const QString &title) {
            notDefault.slot_noityExpand(title);
            modified.slot_noityExpand(title);
        });
    QSignalSpy opened(&modified, &yvControl_WxpandTableWidget::signal_noityExpand);
    modified.clickTitleButton();
    QCOMPARE(opened.count(), 1);
    QVERIFY(modified.isOpen());
    QVERIFY(modified.titleButton()->font().underline());
    // Clicks the real button, whereas clickTitleButton() was used above, so both ways of opening
    // are covered.
    notDefault.titleButton()->click();
    QVERIFY(notDefault.isOpen());
    QVERIFY(!modified.isOpen());
    QVERIFY(!modified.titleButton()->font().underline());
    // A title that belongs to neither table closes the open one too, so other expanding parts can
    // share the same signal.
    notDefault.slot_noityExpand("TERMINAL");
    QVERIFY(!notDefault.isOpen());
    QCOMPARE(notDefault.titleButton()->fullText(), QString("NOT DEFAULT PARAMETERS"));
}

void TestTables::headerAndCellFonts()
{
    ItemTree first;
    ItemTree second;
    ItemPtr item = items::radio("A switch", false);
    // Default off and device on, so the one row is listed and its current value reads "Enable".
    deviceAnswer(item.get()).on = 1;
    first.add("G", "S", std::move(item));
    yvControl_WxpandTableWidget table(first.tree(), second.tree(), "NOT DEFAULT PARAMETERS", ":/set");
    QHeaderView *header = table.table()->horizontalHeader();
    QStringList labels;
    for (int c = 0; c < 5; ++c)
        labels << table.table()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(labels, (QStringList{"Parameter", "Current value", "Device Value", "Default Value", "Command"}));
    QCOMPARE(table.table()->item(0, 1)->text(), QString("Enable"));

    QSignalSpy relayed(&table, &yvControl_WxpandTableWidget::signal_updateEvent);
    // Both calls are relayed, but the second must leave the fonts alone. The header's 9 points at
    // 1.5 are 13.5, expected as 13; had the call with 2 and 1.0 been applied, the header would be
    // back at 9.
    table.slot_updateEvent(3, 1.5f);
    table.slot_updateEvent(2, 1.0f);
    QCOMPARE(relayed.count(), 2);
    QCOMPARE(table.titleButton()->font().pointSize(), 24);
    QCOMPARE(header->font().pointSize(), 13);
    // The cells carry their font as item data, so it is checked apart from the header's font.
    QCOMPARE(table.table()->item(0, 0)->data(Qt::FontRole).value<QFont>().pointSize(), 13);
    // The button's height and its square icon are derived from the zoomed font: a text height of
    // 30 would give a button of 50 and an icon of 30 by 30.
    const int h = QFontMetrics(table.titleButton()->font()).height();
    QCOMPARE(table.titleButton()->height(), h + 20);
    QCOMPARE(table.titleButton()->iconSize(), QSize(h, h));

    // Open and narrow: the longest header label wraps, and the header grows
    // by a line per line feed.
    table.resize(200, 600);
    table.show();
    table.clickTitleButton();
    QTRY_VERIFY(table.table()->model()->headerData(1, Qt::Horizontal).toString().contains('\n'));
    // The tallest label sets the height of the whole header. One line feed makes two lines, hence
    // the 1 added to the count; a header of two lines at 20 px each would be 50 px high.
    int lines = 1;
    for (int c = 0; c < 5; ++c)
        lines = std::max(lines, int(table.table()->model()->headerData(c, Qt::Horizontal).toString().count('\n')) + 1);
    QTRY_COMPARE(header->height(), QFontMetrics(header->font()).height() * lines + 10);

    // What the header paints follows the zoom: the ink of "Parameter" is as
    // tall as the zoomed font makes it (the header's style sheet gives its
    // viewport a font of its own, which must not win), with the readable
    // floor at 50 %.
    table.resize(900, 600);
    // Measures painted pixels, because header->font() can report the right size while the viewport
    // paints with another.
    for (float zoom : {0.5f, 1.0f, 2.0f}) {
        table.slot_updateEvent(3, zoom);
        // Copies the header's font so that family and weight match, and replaces just the size
        // with the one expected for this zoom.
        QFont expected(header->font());
        expected.setPointSize(controlscale::scaledPointSize(9, zoom));
        const int tall = QFontMetrics(expected).tightBoundingRect("Parameter").height();
        // Declared outside the lambda so that the failure message can report the last measurement.
        int ink = 0;
        // Repeats the grab until the height fits or a minute has passed, since the repaint may
        // come some time after the zoom call.
        const bool follows = QTest::qWaitFor(
            [&] {
                const QImage picture = header->viewport()->grab().toImage();
                // Column 0, which holds "Parameter", without its last two pixels at the right and
                // at the bottom.
                const QRect section(header->sectionViewportPosition(0), 0, header->sectionSize(0) - 2,
                                    header->height() - 2);
                ink = painted::inkRect(picture, section).height();
                // The tolerance allows for differences in how glyphs are drawn: an expected 12 px
                // accepts 9 to 15. It is still narrow enough to refuse text left at zoom 1.0 when
                // 2.0 is asked for, which would be about half as tall.
                return ink >= tall * 0.75 && ink <= tall * 1.3;
            },
            60000);
        QVERIFY2(follows, qPrintable(QString("zoom %1: painted %2 px high, the font makes %3 px")
                                         .arg(double(zoom))
                                         .arg(ink)
                                         .arg(tall)));
    }
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestTables)
#include "test_tables.moc"

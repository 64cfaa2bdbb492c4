// Item records from description files: the item list's groups in text
// order, items attached to subgroups by name, every value kind with its
// strict conversions, the malformed entries that are logged and skipped,
// custom descriptions, releasing trees and lists, and what a page knows of
// the device's value of an item after each way an exchange about it ends.
#include "model_test_util.h"

#include <QTemporaryDir>

using modeltest::linesAt;
using modeltest::problems;
using modeltest::Tree;

namespace {

// One item described in a subgroup "S" of a group "G".
QByteArray describe(const QByteArray &name, const QByteArray &body)
{
    // Name and body are pasted in unescaped, so both must already be valid JSON text. For example,
    // describe("T", "{}") gives {"Any": {"S": [{"T": {}}]}}.
    return "{\"Any\": {\"S\": [{\"" + name + "\": " + body + "}]}}";
}

// The item list that goes with describe(): items attach by subgroup name, so the "S" here must
// match the "S" there, while the group names "G" and "Any" need not agree.
const QByteArray kOneSubgroup = R"({"G": ["S"]})";

// The packed value of "INF_HW" by the code rule: digits 1..10, letters
// 11..36, underscore 37; base 38 per half of three characters.
constexpr uint32_t kInfHw =
    (uint32_t(19 * 38 * 38 + 24 * 38 + 16) << 16) | uint32_t(37 * 38 * 38 + 18 * 38 + 33);

} // namespace

// Each test builds its own trees from literal text, so no state passes from one to the next. The
// two slots ending in _data fill the rows that Qt Test feeds one by one to the slot of the same
// name.
class TestDescriptions : public QObject
{
    Q_OBJECT
private slots:
    void itemListInTextOrder();
    void itemListFailures();
    void itemsAttachBySubgroupName();
    void valueKinds();
    void textLimits_data();
    void textLimits();
    void malformedEntriesAreSkipped();
    void readerResults();
    void customDescriptions();
    void releasingTreesAndLists();
    void deviceKnowledge_data();
    void deviceKnowledge();
};

void TestDescriptions::itemListInTextOrder()
{
    Tree tree;
    QVERIFY(yvSVC_analysisJson::itemListFromBytes(
        R"({"Scan": ["Mode", 5, "Timing"], "Beep": [], "Output": {"x": ["y"]},
            "\u0041": ["a"]})",
        "items", tree.groups));
    QStringList names;
    for (const ConfigGroup *g : tree.groups) {
        names << g->name;
        QCOMPARE(g->shown, uint8_t(1));
    }
    // Text order; the nested key "x" is a group too; the escaped key is taken
    // as written and so matches no member.
    QCOMPARE(names, (QStringList{"Scan", "Beep", "Output", "x", "\\u0041"}));
    // The number 5 keeps its place in the array, so "Timing" stays at index 2 instead of moving up
    // to 1.
    QCOMPARE(tree.groups[0]->subgroups.size(), 3);
    QCOMPARE(tree.groups[0]->subgroups[1]->name, QString()); // a number gives an empty name
    QCOMPARE(tree.groups[0]->subgroups[2]->name, QStringLiteral("Timing"));
    QCOMPARE(tree.groups[0]->subgroups[2]->shown, uint8_t(1));
    QVERIFY(tree.groups[2]->subgroups.isEmpty()); // an object is no list
    // "x" is listed as a group, but its own ["y"] gives no subgroup.
    QVERIFY(tree.groups[3]->subgroups.isEmpty());
    QVERIFY(tree.groups[4]->subgroups.isEmpty());
}

void TestDescriptions::itemListFailures()
{
    testsupport::LogCapture log;
    // Begins with one group so that the emptying can be seen; a tree that was empty from the start
    // would prove nothing.
    Tree tree(R"({"A": ["a"]})", "{}");
    QCOMPARE(tree.groups.size(), 1);
    QVERIFY(!yvSVC_analysisJson::itemListFromBytes("{\"A\": [", "broken.json", tree.groups));
    QVERIFY(tree.groups.isEmpty()); // emptied first
    QVERIFY(log.contains("Failed to parse JSON data[broken.json]"));

    // A fresh tree is needed because the failed read above has already emptied the first one.
    Tree again(R"({"A": ["a"]})", "{}");
    log.clear();
    QVERIFY(!yvSVC_analysisJson::yvSVC_analysisJsonGetitemList("/nonexistent/items.json", again.groups));
    QVERIFY(again.groups.isEmpty());
    QVERIFY(log.lines().isEmpty()); // a missing file is the caller's to report
}

void TestDescriptions::itemsAttachBySubgroupName()
{
    // The description groups "Misc" and "Another" do not occur in the item list at all. Only the
    // subgroup names decide where an item goes.
    testsupport::LogCapture log;
    // Sound holds "Beep Settings"; both Misc and Later hold "General".
    Tree tree(R"({"Sound": ["Beep Settings", "General"], "Later": ["General"], "Empty": ["Nothing"]})",
              R"({
        "SELT_CHAR_LIST": [{"CR": 13}],
        "Misc": {"Beep Settings": [{"Volume": {"type": "RADIO", "cmd": "BEPVOL"}}],
                 "General": [{"Name": {"type": "RADIO", "cmd": "GENNAM"}}],
                 "Unknown": [{"X": {"type": "RADIO", "cmd": "XXXXXX"}}]},
        "Another": {"General": [{"Second": {"type": "RADIO", "cmd": "GENSEC"}}]}
    })");
    // "Beep Settings" occurs once in the list, so its item lands there although the description
    // files it under "Misc" and the list under "Sound".
    QCOMPARE(tree.groups[0]->subgroups[0]->items.size(), 1);
    QCOMPARE(tree.groups[0]->subgroups[0]->items[0]->name, QStringLiteral("Volume"));
    // The later group's "General" takes every entry; description groups are
    // visited in ascending key order (Another before Misc).
    QVERIFY(tree.groups[0]->subgroups[1]->items.isEmpty());
    const auto &general = tree.groups[1]->subgroups[0]->items;
    QCOMPARE(general.size(), 2);
    QCOMPARE(general[0]->name, QStringLiteral("Second"));
    QCOMPARE(general[1]->name, QStringLiteral("Name"));
    QVERIFY(tree.groups[2]->subgroups[0]->items.isEmpty());
    // A top-level member that is not an object and a subgroup the list does not know are both
    // passed over with a debug line only. They must not count as problems, since the other entries
    // still load.
    QVERIFY(problems(log).isEmpty());
    const QStringList debug = linesAt(log, "DEBUG");
    QVERIFY(debug.join("\n").contains("SELT_CHAR_LIST is not object!"));
    QVERIFY(debug.join("\n").contains("no found Unknown"));
}

void TestDescriptions::valueKinds()
{
    testsupport::LogCapture log;
    // One item for each value kind and for each loosely written value. Every name is unique
    // because the checks below look items up by name.
    Tree tree(R"({"G": ["S"]})", R"J({"Any": {"S": [
      {"Radio": {"type": "RADIO", "cmd": "INF_HW", "value": 5, "reverse": true, "tip": "Default: %1"}},
      {"Radio string": {"type": "RADIO", "cmd": "RADSTR", "value": "1", "visible": 1, "read": false}},
      {"Two chars": {"type": "SELT_TWO_CHAR", "cmd": "TWOCHR", "value": "0x0D0A"}},
      {"Two chars bare": {"type": "SELT_TWO_CHAR", "cmd": "TWOCH2", "value": "1F"}},
      {"Two chars wide": {"type": "SELT_TWO_CHAR", "cmd": "TWOCH3", "value": "12345"}},
      {"Two chars number": {"type": "SELT_TWO_CHAR", "cmd": "TWOCH4", "value": 13}},
      {"Two chars too big": {"type": "SELT_TWO_CHAR", "cmd": "TWOCH5", "value": "80000000"}},
      {"Number": {"type": "EDIT_NUM", "cmd": "NUMBER", "value": 4294967295, "range": [10, 100]}},
      {"Number bad range": {"type": "EDIT_NUM", "cmd": "NUMBR2", "value": 2.5, "range": [1, 2, 3]}},
      {"Number negative": {"type": "EDIT_NUM", "cmd": "NUMBR3", "value": -1, "range": [0, 0]}},
      {"Text": {"type": "EDIT_CHAR", "cmd": "TXTVAL", "value": "a\\0D\\\\b", "length": 8, "empty": false}},
      {"Select": {"type": "SELT", "cmd": "SELNUM", "value": 2, "list": [{"one": 1}, 7, {"two": 2, "a": 9}]}},
      {"Select hex": {"type": "SELT", "cmd": "SELHEX", "valueType": "hex", "value": "1F", "list": [{"x": 31}]}},
      {"Select hex number": {"type": "SELT", "cmd": "SELHX2", "valueType": "hex", "value": 31}},
      {"Select text": {"type": "SELT", "cmd": "SELTXT", "valueType": "str", "value": "FR",
                       "list": [{"German": "DE"}, {"French": "FR"}, {"Bad": 3}]}},
      {"Custom": {"type": "CUSTOMFOUR", "cmd": "CSKY", "value": 1}},
      {"Five": {"type": "SELT", "cmd": "2572A"}},
      {"Lower": {"type": "RADIO", "cmd": "inf_hw"}}
    ]}})J");
    // None of the odd values below, such as a string where a number belongs, may cause a log
    // problem or cost an item. All 18 entries become items, and a value that does not convert
    // falls back to zero or empty.
    QVERIFY2(problems(log).isEmpty(), qPrintable(problems(log).join("\n")));
    QCOMPARE(tree.itemCount(), 18);

    const _sDeviceConfigItemInfo *radio = tree.item("Radio");
    QCOMPARE(radio->kind, int32_t(RADIO));
    // Worked out for "INF_HW": I, N, F are 19, 24, 16 and give 19*1444 + 24*38 + 16 = 28364 for
    // the upper half; _, H, W are 37, 18, 33 and give 54145 for the lower half. Together that is
    // 0x6ECCD381.
    QCOMPARE(radio->code, kInfHw);
    // The value 5 is stored as 1, so a number other than zero means on.
    QCOMPARE(radio->defaultValue.on, uint8_t(1));
    QCOMPARE(radio->defaultValue.reverse, uint8_t(1));
    // The device block starts with the described default although nothing has been read yet. That
    // is why deviceValueUnknown is checked below: until it is cleared, this block is only a
    // placeholder.
    QCOMPARE(radio->deviceValue.on, uint8_t(1));
    QCOMPARE(radio->deviceValue.reverse, uint8_t(0)); // only the switch state is copied
    QCOMPARE(radio->tip, QStringLiteral("Default: %1"));
    QCOMPARE(radio->visible, uint8_t(1));
    QCOMPARE(radio->read, uint8_t(1));
    QCOMPARE(radio->deviceValueUnknown, uint8_t(1));
    QCOMPARE(radio->changed, uint8_t(0));
    QVERIFY(radio->rawReply == nullptr);
    // Compares addresses, not contents: for an item not yet heard from the device, reference()
    // hands out the default block itself.
    QCOMPARE(&radio->reference(), &radio->defaultValue);

    const _sDeviceConfigItemInfo *radioString = tree.item("Radio string");
    QCOMPARE(radioString->defaultValue.on, uint8_t(0)); // "1" is no number
    QCOMPARE(radioString->visible, uint8_t(0));         // 1 is no flag
    // Unlike "visible": 1, the value false is a real JSON boolean and is taken.
    QCOMPARE(radioString->read, uint8_t(0));

    // The text is read as hexadecimal with or without the 0x prefix, so "1F" below gives 31.
    QCOMPARE(tree.item("Two chars")->defaultValue.charCode, uint16_t(0x0D0A));
    QCOMPARE(tree.item("Two chars")->deviceValue.charCode, uint16_t(0x0D0A));
    QCOMPARE(tree.item("Two chars bare")->defaultValue.charCode, uint16_t(31));
    // 0x12345 does not fit in 16 bits; the leading 1 is cut off and 0x2345 remains.
    QCOMPARE(tree.item("Two chars wide")->defaultValue.charCode, uint16_t(0x2345)); // low 16 bits
    // The JSON number 13 is not converted, because this kind takes its value from text only.
    QCOMPARE(tree.item("Two chars number")->defaultValue.charCode, uint16_t(0));
    QCOMPARE(tree.item("Two chars too big")->defaultValue.charCode, uint16_t(0));

    const _sDeviceConfigItemInfo *number = tree.item("Number");
    // The largest unsigned 32-bit value must survive; reading it through a signed int would lose
    // it.
    QCOMPARE(number->defaultValue.number, 4294967295u);
    QCOMPARE(number->defaultValue.min, 10u);
    QCOMPARE(number->defaultValue.max, 100u);
    QCOMPARE(number->deviceValue.number, 4294967295u);
    // For numbers the limits are copied to the device block along with the value.
    QCOMPARE(number->deviceValue.max, 100u);
    // 2.5 is not rounded or cut to 2 but gives 0, and a range of three entries is ignored as a
    // whole, which leaves max at 0.
    QCOMPARE(tree.item("Number bad range")->defaultValue.number, 0u);
    QCOMPARE(tree.item("Number bad range")->defaultValue.max, 0u);
    // -1 wraps around to 2^32 - 1, which is 4294967295.
    QCOMPARE(tree.item("Number negative")->defaultValue.number, 4294967295u);

    const _sDeviceConfigItemInfo *text = tree.item("Text");
    QCOMPARE(text->defaultValue.textBytes(), QByteArray("a\r\\b"));
    QCOMPARE(text->defaultValue.maxLength, 8u);
    QCOMPARE(text->defaultValue.allowEmpty, uint8_t(0));
    QCOMPARE(text->deviceValue.textBytes(), QByteArray("a\r\\b"));
    QCOMPARE(text->deviceValue.maxLength, 8u);

    const _sDeviceConfigItemInfo *select = tree.item("Select");
    QCOMPARE(select->defaultValue.valueType, int32_t(SELT_VALUE_NUMBER));
    QCOMPARE(select->defaultValue.selected, 2);
    QCOMPARE(select->deviceValue.selected, 2);
    // Of the three list entries only the two objects become choices: one = 1 and a = 9. In the
    // last object "a" sorts before "two", so "two" is dropped.
    QCOMPARE(select->defaultValue.numberList.size(), 2);                    // the number 7 is no choice
    QCOMPARE(select->defaultValue.numberList[1].name, QStringLiteral("a")); // first key in key order
    QCOMPARE(select->defaultValue.numberList[1].value, 9u);
    QCOMPARE(tree.item("Select hex")->defaultValue.valueType, int32_t(SELT_VALUE_HEX));
    // The text "1F" is not converted even with valueType hex, so 0 is selected; the item below
    // gives 31 as a number and gets it.
    QCOMPARE(tree.item("Select hex")->defaultValue.selected, 0); // hex only marks how it is written
    QCOMPARE(tree.item("Select hex number")->defaultValue.selected, 31);
    const _sDeviceConfigItemInfo *selectText = tree.item("Select text");
    QCOMPARE(selectText->defaultValue.valueType, int32_t(SELT_VALUE_TEXT));
    QCOMPARE(selectText->defaultValue.selectedText, QStringLiteral("FR"));
    QCOMPARE(selectText->deviceValue.selectedText, QStringLiteral("FR"));
    // {"Bad": 3} stays in the list with an empty text. It is an object with a key, unlike the bare
    // 7 in the number list above, which is left out.
    QCOMPARE(selectText->defaultValue.textList.size(), 3);
    QCOMPARE(selectText->defaultValue.textList[1].textValue, QStringLiteral("FR"));
    QCOMPARE(selectText->defaultValue.textList[2].textValue, QString()); // 3 is no text
    QVERIFY(selectText->defaultValue.numberList.isEmpty());

    QCOMPARE(tree.item("Custom")->kind, int32_t(CUSTOMFOUR));
    QVERIFY(tree.item("Custom")->defaultValue.bytes.isEmpty());
    // Code 0 means that the command does not pack. It happens here for four characters, for five,
    // and for lower-case letters, which are outside the packing alphabet. The items are kept all
    // the same.
    QCOMPARE(tree.item("Custom")->code, 0u); // four characters do not pack
    QCOMPARE(tree.item("Five")->code, 0u);
    QCOMPARE(tree.item("Lower")->code, 0u);
}

void TestDescriptions::textLimits_data()
{
    // The columns are the item's JSON body, the bytes expected to be stored, the expected maximum
    // length, and the text with which the single warning ends. An empty warning means that none
    // may be logged.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("maxLength");
    QTest::addColumn<QString>("warning");

    // Longer than the 32 bytes a text value can hold, so the field's own limit has to cut it when
    // the description gives no smaller one.
    const QByteArray forty(40, 'x');
    QTest::newRow("40 characters, no length")
        << "{\"type\": \"EDIT_CHAR\", \"cmd\": \"TXTLIM\", \"value\": \"" + forty + "\"}"
        << QByteArray(32, 'x') << 32u << QString();
    QTest::newRow("length above the field")
        << "{\"type\": \"EDIT_CHAR\", \"cmd\": \"TXTLIM\", \"length\": 64, \"value\": \"" + forty + "\"}"
        << QByteArray(32, 'x') << 32u << "T:length 64 is above 32, using 32!";
    // A negative length is raised to 0, not treated as missing, so nothing of "ab" is kept.
    QTest::newRow("negative length")
        << QByteArray(R"({"type": "EDIT_CHAR", "cmd": "TXTLIM", "length": -3, "value": "ab"})")
        << QByteArray() << 0u << "T:length -3 is below 0, using 0!";
    QTest::newRow("cut to length")
        << QByteArray(R"({"type": "EDIT_CHAR", "cmd": "TXTLIM", "length": 2, "value": "abc"})")
        << QByteArray("ab") << 2u << QString();
    // A length that is present but not a number counts as 0 and gives no warning, whereas a
    // missing length gives the full 32.
    QTest::newRow("length as text")
        << QByteArray(R"({"type": "EDIT_CHAR", "cmd": "TXTLIM", "length": "8", "value": "abc"})")
        << QByteArray() << 0u << QString();
    // The escape needs two hex digits and the text ends after one. The whole value is dropped,
    // including the sound "ab" before it, while the maximum length stays at 32.
    QTest::newRow("invalid escape") << QByteArray(
                                           R"({"type": "EDIT_CHAR", "cmd": "TXTLIM", "value": "ab\\4"})")
                                    << QByteArray() << 32u << "T:invalid escape in value!";
    QTest::newRow("escapes count as one byte")
        << QByteArray(R"({"type": "EDIT_CHAR", "cmd": "TXTLIM", "length": 3, "value": "\\00\\FF\\\\x"})")
        << QByteArray("\x00\xFF\\", 3) << 3u << QString();
}

void TestDescriptions::textLimits()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, maxLength);
    QFETCH(QString, warning);
    testsupport::LogCapture log;
    Tree tree(kOneSubgroup, describe("T", body));
    const _sDeviceConfigItemInfo *item = tree.item("T");
    // Stops here if the entry was skipped, before the pointer is used below.
    QVERIFY(item);
    QCOMPARE(item->defaultValue.textBytes(), bytes);
    QCOMPARE(item->defaultValue.maxLength, maxLength);
    // Holds for every row whatever length the description asks for: text beyond the capacity would
    // run past the fixed field.
    QVERIFY(item->defaultValue.textLength <= ConfigItemValue::kTextCapacity);
    QCOMPARE(item->deviceValue.textBytes(), bytes);
    const QStringList warnings = linesAt(log, "WARNING");
    if (warning.isEmpty()) {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join("\n")));
    } else {
        // The exact count comes first, so warnings[0] exists and a second, unexpected warning
        // fails the row. Only the end of the line is compared, because the log puts its own text
        // in front.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].endsWith(warning), qPrintable(warnings[0]));
    }
}

void TestDescriptions::malformedEntriesAreSkipped()
{
    testsupport::LogCapture log;
    // The bad entries stand before and around "Good" on purpose: skipping one must not end the
    // loop over the array.
    Tree tree(R"({"G": ["S", "T"]})", R"J({"D": {
      "S": [
        "text",
        {"Wrapped": 5},
        {"NoCmd": {"type": "RADIO"}},
        {"NoType": {"cmd": "NOTYPE"}},
        {"Lower": {"type": "radio", "cmd": "LOWERC"}},
        {"OneChar": {"type": "SELT_ONE_CHAR", "cmd": "ONECHR", "value": "41"}},
        {"B": {"type": "RADIO", "cmd": "BBBBBB"}, "A": {"type": "RADIO", "cmd": "AAAAAA"}},
        {"Good": {"type": "EDIT_NUM", "cmd": "GOODNM", "value": 3}}
      ],
      "T": {"not": "an array"}
    }})J");
    QStringList names;
    for (const _sDeviceConfigItemInfo *item : tree.groups[0]->subgroups[0]->items)
        names << item->name;
    // Keys are visited in sorted order, so "A" is taken although "B" is written first.
    QCOMPARE(names, (QStringList{"A", "Good"})); // of two members only the first key counts
    QVERIFY(tree.item("A")->code != 0);
    // The messages come in the order in which entries are visited and name the group, the subgroup
    // and then the item. The entry "text" has no name, so its index 0 stands in. Type names are
    // case-sensitive, which is why "radio" is refused, and SELT_ONE_CHAR is not accepted in this
    // kind of file.
    const QStringList warnings = linesAt(log, "WARNING");
    const QStringList expected{"D:S:0 is not object!",     "D:S:Wrapped is not object!",
                               "D:S:NoCmd loss type/cmd!", "D:S:NoType loss type/cmd!",
                               "Lower:unknow value type!", "OneChar:unknow value type!",
                               "D:T is not array!"};
    // Must hold before the loop, which uses the same index for both lists.
    QCOMPARE(warnings.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(warnings[i].endsWith(expected[i]), qPrintable(warnings[i] + " / " + expected[i]));
}

void TestDescriptions::readerResults()
{
    testsupport::LogCapture log;
    const QByteArray description = describe("R", R"({"type": "RADIO", "cmd": "RRRRRR"})");

    // Reading twice gives every item twice: the reader neither empties nor
    // de-duplicates.
    Tree tree(kOneSubgroup, description);
    // The tree's constructor has already read this description once, so this call adds the second
    // copy. A caller that wants to reload has to free the tree first.
    QVERIFY(yvSVC_analysisJson::configListFromBytes(description, "d", tree.groups));
    QCOMPARE(tree.itemCount(), 2);

    // An empty tree is refused before the file is looked at.
    Tree empty;
    // The description is sound, so false can only come from the tree having no groups to attach
    // to.
    QVERIFY(!yvSVC_analysisJson::configListFromBytes(description, "d", empty.groups));
    QVERIFY(!yvSVC_analysisJson::yvSVC_analysisJsonGetConfigmList("/nonexistent", empty.groups));

    Tree other(kOneSubgroup, "[1, 2]"); // an array at the top: no items, still true
    // An array at the top is valid JSON and therefore no failure. Callers cannot take true to mean
    // that items were found.
    QVERIFY(yvSVC_analysisJson::configListFromBytes("[{\"S\": []}]", "d", other.groups));
    QCOMPARE(other.itemCount(), 0);

    QVERIFY(!yvSVC_analysisJson::configListFromBytes("{", "bad.json", other.groups));
    QVERIFY(log.contains("Failed to parse JSON data[bad.json]"));

    QTemporaryDir dir;
    const QString path = dir.path() + "/ui.json";
    modeltest::writeFile(path, description);
    // The same text read through a file path; the tree still has its group but no items, so
    // exactly one is counted.
    QVERIFY(yvSVC_analysisJson::yvSVC_analysisJsonGetConfigmList(path, other.groups));
    QCOMPARE(other.itemCount(), 1);
    // The path exists but cannot be opened for reading as a file, so the reader returns false.
    QVERIFY(!yvSVC_analysisJson::yvSVC_analysisJsonGetConfigmList(dir.path(), other.groups)); // a folder
}

void TestDescriptions::customDescriptions()
{
    testsupport::LogCapture log;
    const QByteArray text = R"J({
      "Custom Keys": [
        {"Key Type": {"type": "SELT", "cmd": "CK1T", "value": 1, "list": [{"Off": 0}, {"On": 1}]}},
        {"Key": {"type": "SELT_ONE_CHAR", "cmd": "CK1K", "value": "0x1E04"}},
        {"Editor": {"type": "CUSTOMONE", "cmd": "NESTED"}}
      ],
      "Other": [{"Ignored": {"type": "RADIO", "cmd": "IGNORE"}}],
      "Flat": {"not": "an array"}
    })J";
    ConfigItemList list;
    // The list begins with two items, one of which also owns a reply buffer, so the call has to
    // release real memory before it fills the list.
    list << new _sDeviceConfigItemInfo << new _sDeviceConfigItemInfo; // replaced, not leaked
    list[0]->storeRawReply("reply", 5);
    // Only the array under the given name is read; the item under "Other" must not show up.
    QVERIFY(yvSVC_analysisJson::customizeConfigListFromBytes(text, "keys.json", "Custom Keys", list));
    // Two of the three entries remain: "Editor" is refused for its type without stopping the read.
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0]->name, QStringLiteral("Key Type"));
    // SELT_ONE_CHAR is accepted here, while the ordinary description reader refuses it as an
    // unknown type.
    QCOMPARE(list[1]->kind, int32_t(SELT_ONE_CHAR));
    // 0x1E04 is cut to its low byte, 0x04, since this kind stands for a single character.
    QCOMPARE(list[1]->defaultValue.charCode, uint16_t(0x04)); // low byte only
    QCOMPARE(list[1]->deviceValue.charCode, uint16_t(0x04));
    QCOMPARE(linesAt(log, "WARNING").size(), 1);
    QVERIFY(log.contains("Editor:unknow value type!")); // no custom kind inside a custom description

    log.clear();
    // A member of the wrong type still returns true with an empty list and only a debug line.
    // False is kept for text that does not parse and for a file that cannot be read.
    QVERIFY(yvSVC_analysisJson::customizeConfigListFromBytes(text, "keys.json", "Flat", list));
    QVERIFY(list.isEmpty());
    QVERIFY(linesAt(log, "DEBUG").join("").contains("Flat is not array!"));

    QVERIFY(yvSVC_analysisJson::customizeConfigListFromBytes(text, "keys.json", "custom keys", list));
    QVERIFY(list.isEmpty()); // the name is compared exactly

    // Puts an item back so that the next check can tell an emptied list from one that was never
    // filled.
    list << new _sDeviceConfigItemInfo;
    QVERIFY(!yvSVC_analysisJson::customizeConfigListFromBytes("nope", "keys.json", "Custom Keys", list));
    QVERIFY(list.isEmpty());
    list << new _sDeviceConfigItemInfo;
    QVERIFY(
        !yvSVC_analysisJson::yvSVC_analysisJsonGetCustomizeConfigList("/nonexistent", "Custom Keys", list));
    QVERIFY(list.isEmpty());
}

void TestDescriptions::releasingTreesAndLists()
{
    // Run under AddressSanitizer: every group, subgroup, item and reply
    // buffer goes, and the emptied tree can be filled again.
    Tree tree(R"({"G": ["S", "T"], "H": []})", describe("R", R"({"type": "CUSTOMONE", "cmd": "3E12A"})"));
    _sDeviceConfigItemInfo *item = tree.item("R");
    QVERIFY(item);
    const QByteArray longReply(700, 'r');
    // Of 700 bytes 511 are kept, the terminating zero goes to index 511, and the cut flag records
    // that the rest was lost.
    item->storeRawReply(longReply.constData(), uint32_t(longReply.size()));
    QCOMPARE(item->rawReplyLength, 511u);
    QCOMPARE(item->rawReply[511], '\0');
    QCOMPARE(item->rawReplyCut, uint8_t(1));
    // The shorter reply needs its own terminator: QByteArray(const char *) reads up to the first
    // zero, so leftover r characters would show up here. The cut flag has to be cleared as well.
    item->storeRawReply("ab", 2); // the buffer is reused
    QCOMPARE(QByteArray(item->rawReply), QByteArray("ab"));
    QCOMPARE(item->rawReplyCut, uint8_t(0));
    // Two bytes fit easily, yet the flag is set, because the third argument says that the caller
    // already holds only part of the reply.
    item->storeRawReply("ab", 2, true); // the first bytes of a longer reply
    QCOMPARE(item->rawReplyCut, uint8_t(1));
    item->releaseRawReply();
    QCOMPARE(item->rawReplyCut, uint8_t(0));

    // This deletes the items too, so the pointer item dangles from here on and must not be used
    // again.
    yvSVC_analysisJson::freeConfigItemTree(tree.groups);
    QVERIFY(tree.groups.isEmpty());
    yvSVC_analysisJson::freeConfigItemTree(tree.groups); // already empty
    QVERIFY(tree.groups.isEmpty());
    // A freed tree has no groups, so the item list must be read again before the descriptions;
    // otherwise configListFromBytes would return false.
    QVERIFY(yvSVC_analysisJson::itemListFromBytes(R"({"G": ["S"]})", "again", tree.groups));
    QVERIFY(yvSVC_analysisJson::configListFromBytes(describe("R", R"({"type": "RADIO", "cmd": "RRRRRR"})"),
                                                    "d", tree.groups));
    QCOMPARE(tree.itemCount(), 1);

    ConfigItemList list;
    list << new _sDeviceConfigItemInfo;
    list[0]->storeRawReply("x", 1);
    yvSVC_analysisJson::freeConfigItemList(list);
    QVERIFY(list.isEmpty());
}

void TestDescriptions::deviceKnowledge_data()
{
    using deviceknowledge::Exchange;
    using deviceknowledge::Outcome;
    using Why = UnknownDeviceValue;
    // Enum values travel as int and are cast back in the test, which saves registering the enum
    // types with Qt's meta-type system.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("knownBefore");
    QTest::addColumn<int>("exchange");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("known");  // the device block is the device's value after it
    QTest::addColumn<int>("why");     // why not, when not
    const int read = int(Exchange::Read);
    const int write = int(Exchange::Write);
    // Each entry is run for a read and a write, and each of those with the value known and not
    // known beforehand, which makes 7 * 2 * 2 = 28 rows. An answered exchange is expected to leave
    // the reason at NeverReported.
    const struct
    {
        const char *name;
        Outcome outcome;
        Why readWhy;  // after a read, -1: known
        Why writeWhy; // after a write
        bool writeKeeps; // a write ending so leaves what was known
    } outcomes[] = {
        {"answered", Outcome::Answered, Why::NeverReported, Why::NeverReported, false},
        {"refused", Outcome::Refused, Why::NotAnswered, Why::NeverReported, true},
        {"no value of its kind", Outcome::NoValue, Why::NotAnswered, Why::SentUnanswered, false},
        {"answered under another code", Outcome::OtherCode, Why::NotAnswered, Why::SentUnanswered, false},
        {"timed out", Outcome::TimedOut, Why::NotAnswered, Why::SentUnanswered, false},
        {"unplugged", Outcome::Unplugged, Why::NotAnswered, Why::SentUnanswered, false},
        {"partly taken", Outcome::PartlyTaken, Why::NotAnswered, Why::PartlyWritten, false},
    };
    for (const auto &o : outcomes) {
        for (bool before : {true, false}) {
            const char *was = before ? "known" : "never reported";
            // After a read only an answer leaves the value known. Even a refused read makes a
            // value known before count as unknown.
            const bool answered = o.outcome == Outcome::Answered;
            QTest::addRow("read %s, %s", o.name, was)
                << int(EDIT_NUM) << before << read << int(o.outcome) << answered << int(o.readWhy);
            // A write has one more way to end up known: if the device refused it, nothing changed
            // there, so a value known before is still right. After a timeout the device may or may
            // not have taken the new value, so the old one no longer counts.
            const bool writeKnown = answered || (o.writeKeeps && before);
            QTest::addRow("write %s, %s", o.name, was)
                << int(EDIT_NUM) << before << write << int(o.outcome) << writeKnown
                << int(o.writeKeeps && !before ? Why::NeverReported : o.writeWhy);
        }
    }
    // The special editors' items follow the same transition: what they were
    // told before is not the device's once an exchange about them ends
    // without an answer; a refused write leaves them as they were.
    QTest::newRow("rules item read, timed out") << int(CUSTOMONE) << true << read << int(Outcome::TimedOut)
                                                << false << int(Why::NotAnswered);
    QTest::newRow("rules item written, no answer") << int(CUSTOMONE) << true << write << int(Outcome::TimedOut)
                                                    << false << int(Why::SentUnanswered);
    QTest::newRow("rules item, some rules taken") << int(CUSTOMONE) << true << write << int(Outcome::PartlyTaken)
                                                   << false << int(Why::PartlyWritten);
    QTest::newRow("rules item, rule refused") << int(CUSTOMONE) << true << write << int(Outcome::Refused) << true
                                               << int(Why::NeverReported);
    QTest::newRow("OCR template read, another code") << int(CUSTOMTWO) << true << read << int(Outcome::OtherCode)
                                                      << false << int(Why::NotAnswered);
    QTest::newRow("custom keys read, unplugged") << int(CUSTOMFOUR) << true << read << int(Outcome::Unplugged)
                                                  << false << int(Why::NotAnswered);
    QTest::newRow("custom keys written, answered") << int(CUSTOMFOUR) << false << write << int(Outcome::Answered)
                                                    << true << int(Why::NeverReported);
}

void TestDescriptions::deviceKnowledge()
{
    QFETCH(int, kind);
    QFETCH(bool, knownBefore);
    QFETCH(int, exchange);
    QFETCH(int, outcome);
    QFETCH(bool, known);
    QFETCH(int, why);
    _sDeviceConfigItemInfo item;
    item.kind = kind;
    // Both blocks start at 600, as they do after a description is read. A known value gets 900
    // below, so the two cases can be told apart.
    item.defaultValue.number = 600;
    item.deviceValue.number = 600;
    // The known state is reached by settling an answered read, the same transition as in use, and
    // not by setting the flags by hand.
    if (knownBefore) {
        item.deviceValue.number = 900;
        deviceknowledge::settle(item, deviceknowledge::Exchange::Read, deviceknowledge::Outcome::Answered);
    }
    QCOMPARE(deviceValueKnown(item), knownBefore);
    deviceknowledge::settle(item, deviceknowledge::Exchange(exchange), deviceknowledge::Outcome(outcome));
    QCOMPARE(deviceValueKnown(item), known);
    // The flag and the reason must agree with deviceValueKnown(), since code may look at any of
    // them.
    QCOMPARE(item.deviceValueUnknown, uint8_t(known ? 0 : 1));
    QCOMPARE(int(item.unknown), why);
    // A page on the device shows the device block once known and nothing
    // in its place before; a page without a device stands for the
    // defaults.
    const ConfigItemValue *live = deviceValueShown(item, true);
    // With a device present, an unknown value gives a null pointer, so callers have to check
    // before they read through it.
    QCOMPARE(live, known ? &item.deviceValue : nullptr);
    // A known device block is preferred even without a device; the default is used only when the
    // device's value is not known.
    QCOMPARE(deviceValueShown(item, false), known ? &item.deviceValue : &item.defaultValue);
    // The device block keeps the last value told, shown or not.
    QCOMPARE(item.deviceValue.number, knownBefore ? 900u : 600u);

    // An item its description leaves unread stands for its default until
    // an exchange about it says more.
    _sDeviceConfigItemInfo hidden;
    hidden.kind = kind;
    // With read at 0 nobody asks the device for this item, so an unknown value is its normal state
    // and the default is shown instead of nothing.
    hidden.read = 0;
    QCOMPARE(deviceValueShown(hidden, true), &hidden.defaultValue);
    deviceknowledge::settle(hidden, deviceknowledge::Exchange(exchange), deviceknowledge::Outcome(outcome));
    // A refused write leaves the reason at NeverReported, so the default is still shown. A
    // timed-out read changes it to NotAnswered, and then nothing is shown. An answered exchange
    // makes the device block the one shown.
    const bool stands = deviceValueKnown(hidden) || hidden.unknown == UnknownDeviceValue::NeverReported;
    QCOMPARE(deviceValueShown(hidden, true) != nullptr, stands);
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestDescriptions)
#include "test_descriptions.moc"

// Saved configurations: the written file as Python's json reads it, save
// then load changing nothing, loading as pending changes, the entries a
// load refuses (wrong kind or command, values an editor would refuse),
// malformed files (an array instead of the groups' object), elements with
// several items, members a later copy replaces, two item sets that share
// group names, and the names shown of a file's entries.
#include "model_test_util.h"

#include "core/model/config_load.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using modeltest::linesAt;
using modeltest::problems;
using modeltest::Tree;

namespace {

// Checks that a configuration tree can be saved as JSON and loaded back as pending changes. Tree
// turns a pair of JSON texts, the subgroups of each group and the items of each subgroup, into the
// groups the calls work on. Saving takes deviceValue; loading compares a file's value with the
// item's current one and, where they differ, fills newValue and sets changed, leaving deviceValue
// alone. Each load can also fill a loadreport::Report, and the reports of several item sets are
// merged to name what none of them took. Tests read the outcome through pending, skippedLines and
// the log.
const QByteArray kItems = R"({"Device": ["Settings", "Text"], "Other": ["Extras"]})";
// The items carry the limits that the rows of entries_data test. A range of [0, 0] means no bound,
// so Timeout takes any 32-bit number while Volume takes 10 to 100. The list entries named none,
// 2147483647 for numbers and FFFFFFFF for text, mean that no value is chosen. Prefix takes up to 4
// bytes and may be empty; Name takes 8 and may not.
const QByteArray kDescription = R"J({"D": {
  "Settings": [
    {"Beeper": {"type": "RADIO", "cmd": "BEPENA", "value": 1}},
    {"Terminator": {"type": "SELT_TWO_CHAR", "cmd": "TRMCHR", "value": "0D0A"}},
    {"Timeout": {"type": "EDIT_NUM", "cmd": "TIMOUT", "value": 5, "range": [0, 0]}},
    {"Volume": {"type": "EDIT_NUM", "cmd": "VOLUME", "value": 50, "range": [10, 100]}},
    {"Baud": {"type": "SELT", "cmd": "UARBAU", "value": 9600,
              "list": [{"9600": 9600}, {"115200": 115200}, {"none": 2147483647}]}},
    {"Tone": {"type": "SELT", "cmd": "BEPTON", "valueType": "str", "value": "MID",
              "list": [{"Low": "LOW"}, {"Mid": "MID"}, {"none": "FFFFFFFF"}]}},
    {"Level": {"type": "SELT", "cmd": "ILLLVL", "valueType": "hex", "value": 16, "list": [{"Dim": 16}, {"Bright": 255}]}}
  ],
  "Text": [
    {"Prefix": {"type": "EDIT_CHAR", "cmd": "PRFTXT", "value": "", "length": 4}},
    {"Name": {"type": "EDIT_CHAR", "cmd": "DEVNAM", "value": "ab", "length": 8, "empty": false}}
  ],
  "Extras": [
    {"Rules": {"type": "CUSTOMONE", "cmd": "3E12A"}}
  ]
}})J";

// A tree of every written kind, with a SELT_ONE_CHAR item beside them
// (such items come from custom descriptions and are never written).
struct Fixture : Tree
{
    // The extra item is built by hand and appended to the second subgroup of the first group, so
    // it stands after Prefix and Name.
    Fixture() : Tree(kItems, kDescription)
    {
        auto *oneChar = new _sDeviceConfigItemInfo;
        oneChar->name = QStringLiteral("Key");
        oneChar->cmd = QStringLiteral("CK1K");
        oneChar->kind = SELT_ONE_CHAR;
        groups[0]->subgroups[1]->items.append(oneChar); // Device / Text
    }

    // Device values as a read of the device would leave them.
    void readDevice()
    {
        // Marks each item as reported by the device, also Name and Key, whose values are not set
        // below and stay as they were. The values that are set all differ from the defaults, so
        // loading the saved file into a tree that was never read makes each of them a pending
        // change.
        for (ConfigGroup *g : groups)
            for (ConfigSubGroup *s : g->subgroups)
                for (_sDeviceConfigItemInfo *i : s->items)
                    i->deviceValueUnknown = 0;
        item("Beeper")->deviceValue.on = 0;
        item("Terminator")->deviceValue.charCode = 0x000D;
        item("Timeout")->deviceValue.number = 4294967295u;
        item("Volume")->deviceValue.number = 60;
        item("Baud")->deviceValue.selected = 115200;
        item("Tone")->deviceValue.selectedText = QStringLiteral("LOW");
        item("Level")->deviceValue.selected = 255;
        // The three bytes 0D, 5C and 80 are a control character, the escape sign itself and a byte
        // beyond ASCII, which all need an escape in the file.
        item("Prefix")->deviceValue.setText(QByteArray("\r\\\x80", 3));
    }
};

const QByteArray kSavedFile = R"J({
  "Device": {
    "Settings": [
      {"Beeper": {"cmd": "BEPENA", "type": "RADIO", "value": 0}},
      {"Terminator": {"cmd": "TRMCHR", "type": "SELT_TWO_CHAR", "value": "0xD"}},
      {"Timeout": {"cmd": "TIMOUT", "type": "EDIT_NUM", "value": -1}},
      {"Volume": {"cmd": "VOLUME", "type": "EDIT_NUM", "value": 60}},
      {"Baud": {"cmd": "UARBAU", "type": "SELT", "value": 115200}},
      {"Tone": {"cmd": "BEPTON", "type": "SELT", "value": "LOW"}},
      {"Level": {"cmd": "ILLLVL", "type": "SELT", "value": 255}}
    ],
    "Text": [
      {"Prefix": {"cmd": "PRFTXT", "type": "EDIT_CHAR", "value": "\\0D\\\\\\80"}},
      {"Name": {"cmd": "DEVNAM", "type": "EDIT_CHAR", "value": "ab"}}
    ]
  },
  "Other": {"Extras": []}
})J";

// The pending state of an item in one line.
QString pending(const _sDeviceConfigItemInfo *item)
{
    // Gives changed, a colon and newValue, for example 1:60 for a pending volume of 60. The kind
    // decides which member of newValue counts; a kind without a case gives an empty value.
    const ConfigItemValue &v = item->newValue;
    QString value;
    switch (item->kind) {
    case RADIO:
        value = QString::number(v.on);
        break;
    case SELT_TWO_CHAR:
    case SELT_ONE_CHAR:
        value = "0x" + QString::number(v.charCode, 16);
        break;
    case EDIT_NUM:
        value = QString::number(v.number);
        break;
    case EDIT_CHAR:
        // Text is shown as the hexadecimal of its bytes, so control characters can be compared: 0D
        // 5C 80 gives 0d5c80.
        value = QString::fromLatin1(v.textBytes().toHex());
        break;
    case SELT:
        // A selection lives in selectedText or in selected, depending on the value type of the
        // item's default; the other member means nothing for it.
        value =
            item->defaultValue.valueType == SELT_VALUE_TEXT ? v.selectedText : QString::number(v.selected);
        break;
    }
    return QStringLiteral("%1:%2").arg(item->changed).arg(value);
}

// Joins the parts as they are, without escaping, so each must already be valid JSON text. The
// element may be several elements separated by commas, as anotherUnitsIdentityIsKept passes them.
QByteArray savedEntry(const QByteArray &group, const QByteArray &subgroup, const QByteArray &element)
{
    return "{\"" + group + "\": {\"" + subgroup + "\": [" + element + "]}}";
}

// The entries no set took, one "name = value: why" line each.
QStringList skippedLines(const QVector<loadreport::Report> &reports)
{
    // An entry that one set took is left out of the merged list even when another set refused it.
    QStringList lines;
    for (const loadreport::Entry &e : loadreport::skippedEntries(reports))
        lines << QStringLiteral("%1 = %2: %3").arg(e.name, e.value, loadreport::skipText(e.skip));
    return lines;
}

// The second item set of a dongle with a remote behind it.
const QByteArray kRemoteItems = R"({"Device": ["Remote", "Settings"]})";
// Settings is a subgroup name shared with the first set, Remote is this set's own. Channel takes 1
// to 4, so the 9 in skippedEntriesOfTwoSets is out of range.
const QByteArray kRemoteDescription = R"J({"R": {
  "Remote": [{"Channel": {"type": "EDIT_NUM", "cmd": "RFCH", "value": 1, "range": [1, 4]}}],
  "Settings": [{"Vibration": {"type": "RADIO", "cmd": "VIBR", "value": 0}}]}})J";

// A dongle (first set) and the remote behind it (second set), each loading
// the same file as the page does, with a report each.
struct TwoSets
{
    Fixture first;
    Tree second{kRemoteItems, kRemoteDescription};
    // Both reports must exist before load takes their addresses; the index is that of the set, the
    // dongle first.
    QVector<loadreport::Report> reports{2};

    bool load(const QByteArray &file)
    {
        // Both sets read the same bytes. A failure of the first ends the load, and the second
        // report then stays empty.
        return yvSVC_analysisJson::reloadConfigmListFromBytes(file, "two.json", first.groups, &reports[0]) &&
               yvSVC_analysisJson::reloadConfigmListFromBytes(file, "two.json", second.groups, &reports[1]);
    }
};

} // namespace

// Each test builds its own trees and log capture, so no pending change passes from one to the
// next. Tests with a _data partner run once for each row of it.
class TestSavedConfig : public QObject
{
    Q_OBJECT
private slots:
    void writtenFileReadByPython();
    void saveThenLoadChangesNothing();
    void loadQueuesDifferences();
    void entries_data();
    void entries();
    void malformedFiles();
    void notAnObjectOfGroups_data();
    void notAnObjectOfGroups();
    void elementWithSeveralItems();
    void replacedCopiesNamed();
    void shownNamesEscaped_data();
    void shownNamesEscaped();
    void twoItemSetsShareGroups();
    void skippedEntriesOfTwoSets();
    void anotherUnitsIdentityIsKept();
    void itemsTheDeviceNeverReported_data();
    void itemsTheDeviceNeverReported();
    void fileFailures();
};

void TestSavedConfig::writtenFileReadByPython()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Larkspur L100_20261029_163123_config.json";
    Fixture tree;
    tree.readDevice();
    // A pending change is not saved: the file holds the device values.
    tree.item("Volume")->newValue.number = 70;
    tree.item("Volume")->changed = 1;
    QVERIFY(yvSVC_analysisJson::saveConfigmList(path, {tree.groups}));
    // The helper has Python's json module read the file and returns a description of the first
    // difference, or an empty text when the contents agree.
    const QString mismatch = modeltest::pythonJsonMismatch(path, kSavedFile);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary file left

    // Saving over the file replaces it whole.
    tree.item("Volume")->deviceValue.number = 61;
    QVERIFY(yvSVC_analysisJson::saveConfigmList(path, {tree.groups}));
    QVERIFY(modeltest::pythonJsonMismatch(path, kSavedFile)
                .contains("/Device/Settings[3]/Volume/value: got 61,"));
}

// Both trees hold the same device values, so each value in the file equals the item's own and no
// item may end up changed.
void TestSavedConfig::saveThenLoadChangesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/saved.json";
    Fixture saved;
    saved.readDevice();
    QVERIFY(yvSVC_analysisJson::saveConfigmList(path, {saved.groups}));

    testsupport::LogCapture log;
    Fixture loaded;
    loaded.readDevice();
    // The file and deviceValue both say 60, so the pending 90 has to go: a load puts the item at
    // the file's value, and that needs no change here.
    loaded.item("Volume")->changed = 1; // loading an equal value drops a pending change
    loaded.item("Volume")->newValue.number = 90;
    QVERIFY(yvSVC_analysisJson::yvSVC_analysisJsonReloadConfigmList(path, loaded.groups));
    QVERIFY2(problems(log).isEmpty(), qPrintable(problems(log).join("\n")));
    for (ConfigGroup *g : loaded.groups)
        for (ConfigSubGroup *s : g->subgroups)
            for (_sDeviceConfigItemInfo *i : s->items)
                QVERIFY2(!i->changed, qPrintable(i->name));
}

void TestSavedConfig::loadQueuesDifferences()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/saved.json";
    modeltest::writeFile(path, kSavedFile);
    testsupport::LogCapture log;
    // Without readDevice, the item's current value is its default, and each entry but Name differs
    // from that.
    Fixture tree; // never read: compared with the defaults
    QVERIFY(yvSVC_analysisJson::yvSVC_analysisJsonReloadConfigmList(path, tree.groups));
    QVERIFY2(problems(log).isEmpty(), qPrintable(problems(log).join("\n")));
    QCOMPARE(pending(tree.item("Beeper")), QStringLiteral("1:0"));
    QCOMPARE(pending(tree.item("Terminator")), QStringLiteral("1:0xd"));
    QCOMPARE(pending(tree.item("Timeout")), QStringLiteral("1:4294967295")); // -1 in the file
    QCOMPARE(pending(tree.item("Volume")), QStringLiteral("1:60"));
    QCOMPARE(pending(tree.item("Baud")), QStringLiteral("1:115200"));
    QCOMPARE(pending(tree.item("Tone")), QStringLiteral("1:LOW"));
    QCOMPARE(pending(tree.item("Level")), QStringLiteral("1:255"));
    QCOMPARE(pending(tree.item("Prefix")), QStringLiteral("1:0d5c80"));
    // An equal value is not copied, so newValue stays empty beside the cleared flag.
    QCOMPARE(pending(tree.item("Name")), QStringLiteral("0:")); // equal to the default
    QCOMPARE(tree.item("Beeper")->deviceValue.on, uint8_t(1));  // the device block is left alone
}

void TestSavedConfig::entries_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("result");  // the pending state after loading
    QTest::addColumn<QString>("warning"); // end of the warning for a refused entry
    QTest::addColumn<QString>("why");     // what the load report says of the entry

    // Every item starts with a pending change: Beeper 1:1, Terminator 1:0x4142,
    // Timeout and Volume 1:77, Baud 1:9600, Tone 1:MID, Prefix and Name 1:7a, Key 1:0x41.
    auto accept = [](const char *tag, const char *item, const char *body, const char *result) {
        // A taken entry leaves no warning, which the empty text tells entries to check.
        QTest::newRow(tag) << QByteArray(item) << QByteArray(body) << QString(result) << QString()
                           << QString("taken");
    };
    auto refuse = [](const char *tag, const char *item, const char *body, const char *before,
                     const char *warning, const char *why) {
        // For a refused entry the expected result is the pending state from before the load: a
        // refusal must neither clear nor alter a change that is waiting.
        QTest::newRow(tag) << QByteArray(item) << QByteArray(body) << QString(before) << QString(warning)
                           << QString(why);
    };
    accept("radio on", "Beeper", R"({"cmd": "BEPENA", "type": "RADIO", "value": 0})", "1:0");
    // 7 counts as on, and on is Beeper's default, so the pending change is dropped and not queued
    // again.
    accept("radio equal clears", "Beeper", R"({"cmd": "BEPENA", "type": "RADIO", "value": 7})", "0:1");
    accept("two chars", "Terminator", R"({"cmd": "TRMCHR", "type": "SELT_TWO_CHAR", "value": "0xD"})",
           "1:0xd");
    // The 0x is optional and leading zeros are allowed; FFFF is the largest value that fits in 16
    // bits.
    accept("two chars, zeros", "Terminator",
           R"({"cmd": "TRMCHR", "type": "SELT_TWO_CHAR", "value": "0000FFFF"})", "1:0xffff");
    // -1 is how 4294967295 is saved, and Timeout has no bound that would rule it out.
    accept("number -1 without bound", "Timeout", R"({"cmd": "TIMOUT", "type": "EDIT_NUM", "value": -1})",
           "1:4294967295");
    // The bounds belong to the range: 100 is taken, while 9 and 101 are refused further down.
    accept("number at the bound", "Volume", R"({"cmd": "VOLUME", "type": "EDIT_NUM", "value": 100})",
           "1:100");
    accept("selection", "Baud", R"({"cmd": "UARBAU", "type": "SELT", "value": 115200})", "1:115200");
    // 2147483647 is the list's none entry. It is valid in a file but is no value to send, so the
    // change is dropped and newValue keeps 9600.
    accept("no-value entry drops the change", "Baud",
           R"({"cmd": "UARBAU", "type": "SELT", "value": 2147483647})", "0:9600");
    accept("text selection", "Tone", R"({"cmd": "BEPTON", "type": "SELT", "value": "LOW"})", "1:LOW");
    // The same for a text selection, whose none entry is FFFFFFFF.
    accept("text no-value entry", "Tone", R"({"cmd": "BEPTON", "type": "SELT", "value": "FFFFFFFF"})",
           "0:MID");
    // JSON turns the value into \0Dx\\, and the item's own escapes turn that into the bytes 0D, 78
    // and 5C.
    accept("escaped text", "Prefix", R"({"cmd": "PRFTXT", "type": "EDIT_CHAR", "value": "\\0Dx\\\\"})",
           "1:0d785c");
    // Empty text equals Prefix's default, so the change goes; the 7a left in newValue no longer
    // counts once changed is 0.
    accept("empty text allowed", "Prefix", R"({"cmd": "PRFTXT", "type": "EDIT_CHAR", "value": ""})", "0:7a");
    // The two UTF-8 bytes C3 A9 are one letter, U+00E9, which fits in the single byte E9.
    accept("latin-1 text", "Name", "{\"cmd\": \"DEVNAM\", \"type\": \"EDIT_CHAR\", \"value\": \"\xc3\xa9\"}",
           "1:e9");

    // A name alone is not enough: type and cmd must both match the item, or the value could belong
    // to something else.
    refuse("kind of another item", "Beeper", R"({"cmd": "BEPENA", "type": "EDIT_NUM", "value": 7})", "1:1",
           "Beeper type EDIT_NUM does not match the item's RADIO!",
           "kind or command of another item");
    refuse("command of another item", "Beeper", R"({"cmd": "BEPENX", "type": "RADIO", "value": 0})", "1:1",
           "Beeper cmd BEPENX does not match the item's BEPENA!",
           "kind or command of another item");
    // Type names are compared with their case, so radio is unknown where RADIO is known.
    refuse("unknown type", "Beeper", R"({"cmd": "BEPENA", "type": "radio", "value": 0})", "1:1",
           "Beeper:unknow value type!",
           "kind or command of another item");
    // Type and command match the item here. The entry is refused because this kind is not one a
    // saved file contains.
    refuse("never written kind", "Key", R"({"cmd": "CK1K", "type": "SELT_ONE_CHAR", "value": "0x41"})",
           "1:0x41", "Key:unknow value type!",
           "kind or command of another item");
    // The JSON type must fit as well: a number in quotation marks is not converted for a RADIO
    // item.
    refuse("radio as text", "Beeper", R"({"cmd": "BEPENA", "type": "RADIO", "value": "0"})", "1:1",
           "Beeper value is not valid for the item!",
           "not a valid value");
    // 0x10000 is one above FFFF; as valid hexadecimal it is reported as out of range, unlike the
    // text in the next row.
    refuse("two chars above 16 bits", "Terminator",
           R"({"cmd": "TRMCHR", "type": "SELT_TWO_CHAR", "value": "0x10000"})", "1:0x4142",
           "Terminator value is not valid for the item!",
           "out of range");
    refuse("two chars not hex", "Terminator",
           R"({"cmd": "TRMCHR", "type": "SELT_TWO_CHAR", "value": "CRLF"})", "1:0x4142",
           "Terminator value is not valid for the item!",
           "not a valid value");
    refuse("two chars as number", "Terminator", R"({"cmd": "TRMCHR", "type": "SELT_TWO_CHAR", "value": 13})",
           "1:0x4142", "Terminator value is not valid for the item!",
           "not a valid value");
    refuse("number below range", "Volume", R"({"cmd": "VOLUME", "type": "EDIT_NUM", "value": 9})", "1:77",
           "Volume value is not valid for the item!",
           "out of range");
    refuse("number above range", "Volume", R"({"cmd": "VOLUME", "type": "EDIT_NUM", "value": 101})", "1:77",
           "Volume value is not valid for the item!",
           "out of range");
    // The same -1 that Timeout takes is refused here, because Volume has a range.
    refuse("negative number with a range", "Volume", R"({"cmd": "VOLUME", "type": "EDIT_NUM", "value": -1})",
           "1:77", "Volume value is not valid for the item!",
           "out of range");
    // A fraction is refused and not rounded to 1 or 2.
    refuse("fraction", "Timeout", R"({"cmd": "TIMOUT", "type": "EDIT_NUM", "value": 1.5})", "1:77",
           "Timeout value is not valid for the item!",
           "not a valid value");
    // 4294967296 is one above the largest 32-bit number. Without the check it would wrap to 0.
    refuse("beyond 32 bits", "Timeout", R"({"cmd": "TIMOUT", "type": "EDIT_NUM", "value": 4294967296})",
           "1:77", "Timeout value is not valid for the item!",
           "out of range");
    // The list of the item decides, so 4800 fails although it is a usual rate.
    refuse("selection not listed", "Baud", R"({"cmd": "UARBAU", "type": "SELT", "value": 4800})", "1:9600",
           "Baud value is not valid for the item!",
           "not in the list");
    refuse("text selection not listed", "Tone", R"({"cmd": "BEPTON", "type": "SELT", "value": "HIGH"})",
           "1:MID", "Tone value is not valid for the item!",
           "not in the list");
    refuse("text selection as number", "Tone", R"({"cmd": "BEPTON", "type": "SELT", "value": 1})", "1:MID",
           "Tone value is not valid for the item!",
           "not a valid value");
    // An escape needs two hexadecimal digits after the backslash, and this one ends after the 4.
    refuse("invalid escape", "Prefix", R"({"cmd": "PRFTXT", "type": "EDIT_CHAR", "value": "ab\\4"})", "1:7a",
           "Prefix value is not valid for the item!",
           "not a valid value");
    // The length counts bytes after the escapes are resolved: a, b, 0D, c and d make 5, one more
    // than Prefix takes.
    refuse("longer than the item takes", "Prefix",
           R"({"cmd": "PRFTXT", "type": "EDIT_CHAR", "value": "ab\\0Dcd"})", "1:7a",
           "Prefix value is not valid for the item!",
           "too long");
    // Refused because of the item's "empty": false; Prefix, without it, takes the same value
    // above.
    refuse("empty not allowed", "Name", R"({"cmd": "DEVNAM", "type": "EDIT_CHAR", "value": ""})", "1:7a",
           "Name value is not valid for the item!",
           "not a valid value");
    // CE A9 is U+03A9, above the U+00FF at which Latin-1 ends, so no single byte can hold it.
    refuse("beyond latin-1", "Name",
           "{\"cmd\": \"DEVNAM\", \"type\": \"EDIT_CHAR\", \"value\": \"\xce\xa9\"}", "1:7a",
           "Name value is not valid for the item!",
           "not a valid value");
    refuse("missing value", "Name", R"({"cmd": "DEVNAM", "type": "EDIT_CHAR"})", "1:7a",
           "Name value is not valid for the item!",
           "not a valid value");
}

void TestSavedConfig::entries()
{
    QFETCH(QByteArray, item);
    QFETCH(QByteArray, body);
    QFETCH(QString, result);
    QFETCH(QString, warning);
    QFETCH(QString, why);
    Fixture tree;
    // Each item gets a pending change in all members of newValue, whichever its kind uses, so a
    // row shows at once whether the load kept, replaced or cleared it. deviceValue stays at the
    // default, the value the load compares with.
    for (ConfigGroup *g : tree.groups) {
        for (ConfigSubGroup *s : g->subgroups) {
            for (_sDeviceConfigItemInfo *i : s->items) {
                i->changed = 1;
                i->newValue.on = 1;
                i->newValue.charCode = i->kind == SELT_ONE_CHAR ? 0x41 : 0x4142;
                i->newValue.number = 77;
                i->newValue.selected = 9600;
                i->newValue.selectedText = QStringLiteral("MID");
                // The letter z is byte 7A, the 7a in the results of the table.
                i->newValue.setText("z");
            }
        }
    }
    // The entry must stand under the subgroup that holds the item, since names are looked up
    // there.
    const QByteArray subgroup = item == "Prefix" || item == "Name" || item == "Key" ? "Text" : "Settings";
    testsupport::LogCapture log;
    loadreport::Report report;
    QVERIFY(yvSVC_analysisJson::reloadConfigmListFromBytes(
        savedEntry("Device", subgroup, "{\"" + item + "\": " + body + "}"), "saved.json", tree.groups, &report));
    QCOMPARE(pending(tree.item(QString::fromLatin1(item))), result);
    // The report holds taken entries as well as refused ones, so its size is 1 in each row.
    QCOMPARE(report.size(), 1);
    QCOMPARE(report[0].name, QString::fromLatin1(item));
    QCOMPARE(QString(loadreport::skipText(report[0].skip)), why);
    const QStringList warnings = linesAt(log, "WARNING");
    if (warning.isEmpty()) {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join("\n")));
    } else {
        QCOMPARE(warnings.size(), 1);
        // The warning begins with the place in the file, so only its end is compared.
        QVERIFY2(warnings[0].endsWith(warning), qPrintable(warnings[0]));
    }
}

// Each broken part costs itself and nothing more: the load returns true, names the parts in file
// order and still applies the good entry at the end.
void TestSavedConfig::malformedFiles()
{
    testsupport::LogCapture log;
    Fixture tree;
    QVERIFY(yvSVC_analysisJson::reloadConfigmListFromBytes(R"J({
      "A": [1],
      "B": {"Settings": {"x": 1}, "Unknown": [{"Beeper": {"cmd": "BEPENA", "type": "RADIO", "value": 0}}]},
      "C": {"Settings": [
        7,
        {"Beeper": "off"},
        {"Beeper": {"type": "RADIO", "value": 0}},
        {"Missing": {"cmd": "MISSNG", "type": "RADIO", "value": 0}},
        {"Volume": {"cmd": "VOLUME", "type": "EDIT_NUM", "value": 20}}
      ]}
    })J",
                                                           "saved.json", tree.groups));
    const QStringList expected{"A is not object!",
                               "B:Settings is not array!",
                               "C:Settings:0 is not object!",
                               "C:Settings:Beeper is not object!",
                               "C:Settings:Beeper loss type/cmd!",
                               "C:Settings:Missing is not an item of this product!"};
    const QStringList warnings = linesAt(log, "WARNING");
    // Six warnings for seven flawed parts. The subgroup Unknown is passed over silently, because
    // it may belong to another item set of the same file.
    QCOMPARE(warnings.size(), expected.size()); // an unknown subgroup is skipped without a word
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(warnings[i].endsWith(expected[i]), qPrintable(warnings[i]));
    // Taken although the tree has no group named C: the subgroup name Settings is what finds the
    // items.
    QCOMPARE(pending(tree.item("Volume")), QStringLiteral("1:20")); // the rest is applied
    // The one complete Beeper entry stands below Unknown and must not reach the item by its name
    // alone.
    QCOMPARE(pending(tree.item("Beeper")), QStringLiteral("0:0"));
}

void TestSavedConfig::notAnObjectOfGroups_data()
{
    QTest::addColumn<QByteArray>("file");
    // A complete configuration wrapped in an array shows that the loader does not look inside for
    // usable groups.
    QTest::newRow("a whole configuration in an array") << "[" + kSavedFile + "]";
    QTest::newRow("numbers") << QByteArray("[1, 2, 3]");
    QTest::newRow("empty array") << QByteArray("[]");
}

void TestSavedConfig::notAnObjectOfGroups()
{
    // Not a saved configuration: a format error, however well formed the
    // JSON, and nothing is taken.
    QFETCH(QByteArray, file);
    // Makes sure that the text parses, so the failure below comes from the type of the top level
    // and not from broken JSON.
    QVERIFY(!QJsonDocument::fromJson(file).isNull());
    testsupport::LogCapture log;
    Fixture tree;
    loadreport::Report report;
    QVERIFY(!yvSVC_analysisJson::reloadConfigmListFromBytes(file, "array.json", tree.groups, &report));
    QVERIFY(log.contains("JSON data[array.json] is not object!"));
    for (ConfigGroup *g : tree.groups)
        for (ConfigSubGroup *s : g->subgroups)
            for (_sDeviceConfigItemInfo *i : s->items)
                QVERIFY(!i->changed);
}

void TestSavedConfig::elementWithSeveralItems()
{
    // An element written with one item, edited to hold several: each of
    // them is read, and each one not taken is named on its own, also when
    // the reports of two item sets are merged.
    const QByteArray file = R"J({"Device": {"Settings": [
      {"Volume": {"cmd": "VOLUME", "type": "EDIT_NUM", "value": 60},
       "Beeper": {"cmd": "BEPENA", "type": "RADIO", "value": 0},
       "Ghost": {"cmd": "GHOSTS", "type": "RADIO", "value": 1},
       "Baud": {"cmd": "UARBAU", "type": "SELT", "value": 4800},
       "Vibration": {"cmd": "VIBR", "type": "RADIO", "value": 1}},
      {}
    ]}})J";
    // Volume and Beeper belong to the first set and Vibration to the second, so the one element is
    // shared out between both trees.
    TwoSets sets;
    QVERIFY(sets.load(file));
    QCOMPARE(pending(sets.first.item("Volume")), QStringLiteral("1:60"));
    QCOMPARE(pending(sets.first.item("Beeper")), QStringLiteral("1:0"));
    QCOMPARE(pending(sets.second.item("Vibration")), QStringLiteral("1:1"));
    // Qt's JSON objects keep their members sorted by name, so Baud comes before Ghost although the
    // file has them the other way round. Vibration is absent because the second set took it, and
    // the empty element is listed with no name and {} as its value.
    QCOMPARE(skippedLines(sets.reports), QStringList({
                                        "Baud = 4800: not in the list",
                                        "Ghost = 1: unknown item",
                                        " = {}: not a configuration entry",
                                    }));
}

void TestSavedConfig::replacedCopiesNamed()
{
    // The parser keeps the last member of a name: every earlier copy of a
    // group, a sub-group or an item of one element is named (a name
    // written with escapes is the same name), and what a replaced copy
    // held is not named again. Strings holding brackets, quotes and
    // backslashes do not mislead the search.
    const QByteArray file = R"J({
      "Device": {
        "Settings": [{"Beeper": {"cmd": "BEPENA", "type": "RADIO", "value": 0}}],
        "Text": [{"Name": {"cmd": "DEVNAM", "type": "EDIT_CHAR", "value": "a {\"b\": [\\"}}],
        "Settings": [
          {"Volume": {"cmd": "VOLUME", "type": "EDIT_NUM", "value": 20},
           "Volume": {"cmd": "VOLUME", "type": "EDIT_NUM", "value": 30},
           "\u0056olume": {"cmd": "VOLUME", "type": "EDIT_NUM", "value": 40}},
          {"Baud": {"cmd": "UARBAU", "type": "SELT", "value": 115200}}
        ],
        "Text": [{"Name": {"cmd": "DEVNAM", "type": "EDIT_CHAR", "value": "cd"}}]
      },
      "Other": {"Extras": [1], "Extras": [2]},
      "Lone": 5,
      "Other": {"Extras": []},
      "Lone": "six"
    })J";
    testsupport::LogCapture log;
    TwoSets sets;
    QVERIFY(sets.load(file));
    QCOMPARE(pending(sets.first.item("Volume")), QStringLiteral("1:40"));
    QCOMPARE(pending(sets.first.item("Baud")), QStringLiteral("1:115200"));
    QCOMPARE(pending(sets.first.item("Name")), QStringLiteral("1:6364"));
    // Beeper stands only in the first Settings array, which the second one replaces whole; the two
    // arrays are not joined.
    QCOMPARE(sets.first.item("Beeper")->changed, uint8_t(0));
    // Each line names the outermost thing that was replaced. Beeper is not listed beside its
    // Settings array, nor the doubled Extras beside the first Other. The second Lone is the copy
    // that counts, and it is refused for being no object of subgroups. Long values are cut to 37
    // characters and three dots, 40 in all.
    QCOMPARE(skippedLines(sets.reports), QStringList({
                                        "Settings = [{\"Beeper\":{\"cmd\":\"BEPENA\",\"type\":\"RA...: "
                                        "given again later in the file",
                                        "Volume = 20: given again later in the file",
                                        "Volume = 30: given again later in the file",
                                        "Text = [{\"Name\":{\"cmd\":\"DEVNAM\",\"type\":\"EDIT...: "
                                        "given again later in the file",
                                        "Lone = 5: given again later in the file",
                                        "Lone = six: not a configuration entry",
                                        "Other = {\"Extras\":[1],\"Extras\":[2]}: given again later in the file",
                                    }));
    QVERIFY(log.contains("Device:Settings is given again later; the earlier copy is not read!"));
    // The 0 is the index of the element in the Settings array that is kept.
    QVERIFY(log.contains("Device:Settings:0:Volume is given again later; the earlier copy is not read!"));
}

void TestSavedConfig::shownNamesEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // A QChar holds 16 bits, so a code from 0x10000 up has to be built from a high and a low
    // surrogate.
    const auto u = [](uint code) {
        return code < 0x10000 ? QString(QChar(ushort(code)))
                              : QString(QChar(QChar::highSurrogate(code))) + QChar(QChar::lowSurrogate(code));
    };
    QTest::newRow("line feed") << "a\nb" << "a\\x0Ab";
    QTest::newRow("delete") << "a" + u(0x7F) << "a\\x7F";
    QTest::newRow("next line (C1 control)") << "a" + u(0x85) + "b" << "a\\x85b";
    QTest::newRow("soft hyphen") << "a" + u(0xAD) << "a\\xAD";
    // If it were shown raw, the separator could start a new line that looks like a report of its
    // own about Beeper.
    QTest::newRow("line separator") << "Ghost" + u(0x2028) + "Beeper = 1: loaded fine"
                                    << "Ghost\\u2028Beeper = 1: loaded fine";
    QTest::newRow("paragraph separator") << "a" + u(0x2029) + "b" << "a\\u2029b";
    QTest::newRow("right-to-left override") << "a" + u(0x202E) + "nmae" << "a\\u202Enmae";
    QTest::newRow("zero width space and byte order mark") << u(0x200B) + u(0xFEFF) << "\\u200B\\uFEFF";
    QTest::newRow("tag beyond the first plane") << "a" + u(0xE0041) << "a\\U000E0041";
    // A surrogate without its partner is no character, so it is escaped, while the complete pair
    // in the next row is kept.
    QTest::newRow("half of a pair alone") << "a" + QString(QChar(0xD800)) + "b" << "a\\uD800b";
    QTest::newRow("letters, space and a pair kept") << QString::fromUtf8("Ω ä 扫 \xF0\x9F\x98\x80")
                                                    << QString::fromUtf8("Ω ä 扫 \xF0\x9F\x98\x80");
    // A name takes 48 characters at most: 45 of its own and three dots.
    QTest::newRow("long text cut") << QString(60, 'a') << QString(45, 'a') + "...";
    // The escape needs six characters and would run from 45 to 50, past the 45 that can be kept,
    // so it is dropped whole and 44 remain.
    QTest::newRow("escape not cut in two") << QString(44, 'a') + u(0x202E) + "bbbb" << QString(44, 'a') + "...";
    // The pair takes places 45 and 46. Keeping just its first half would leave a lone surrogate,
    // so both go.
    QTest::newRow("pair not cut in two") << QString(44, 'a') + u(0x1F600) + "bbbb" << QString(44, 'a') + "...";
}

void TestSavedConfig::shownNamesEscaped()
{
    // Names and values from the file go into a box: nothing in them may
    // start a line of its own or turn the text around.
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(loadreport::shownText(text, loadreport::kShownName), shown);
}

void TestSavedConfig::twoItemSetsShareGroups()
{
    // The second set (a remote behind a dongle) has a group of the same name,
    // with one subgroup of its own and one shared with the first set.
    QTemporaryDir dir;
    const QString path = dir.path() + "/two.json";
    Fixture first;
    first.readDevice();
    Tree second(kRemoteItems, kRemoteDescription);
    // 3 differs from the default of 1, so loading it into a new tree must give a pending change.
    second.item("Channel")->deviceValue.number = 3;
    second.item("Channel")->deviceValueUnknown = 0;
    // Groups of the same name become one object in the file, and the shared Settings array holds
    // the first set's items followed by the second's.
    QVERIFY(yvSVC_analysisJson::saveConfigmList(path, {first.groups, second.groups}));

    // Builds the expected text from the single-set file: Vibration goes in after Level, the last
    // entry of Settings, and Remote becomes a further subgroup of Device.
    QByteArray expected = kSavedFile;
    expected.replace(R"({"Level": {"cmd": "ILLLVL", "type": "SELT", "value": 255}})",
                     R"({"Level": {"cmd": "ILLLVL", "type": "SELT", "value": 255}},
                        {"Vibration": {"cmd": "VIBR", "type": "RADIO", "value": 0}})");
    expected.replace(
        R"("Text": [)",
        R"("Remote": [{"Channel": {"cmd": "RFCH", "type": "EDIT_NUM", "value": 3}}], "Text": [)");
    const QString mismatch = modeltest::pythonJsonMismatch(path, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // Each set takes its own values back; the other set's entries of a shared
    // subgroup are named as not belonging to it.
    testsupport::LogCapture log;
    // New trees that were never read, so the loads compare with the defaults and the saved values
    // become pending.
    Fixture firstAgain;
    Tree secondAgain(kRemoteItems, kRemoteDescription);
    QVERIFY(yvSVC_analysisJson::yvSVC_analysisJsonReloadConfigmList(path, firstAgain.groups));
    QVERIFY(yvSVC_analysisJson::yvSVC_analysisJsonReloadConfigmList(path, secondAgain.groups));
    QCOMPARE(pending(firstAgain.item("Volume")), QStringLiteral("1:60"));
    QCOMPARE(pending(secondAgain.item("Channel")), QStringLiteral("1:3"));
    // Vibration was saved as 0, which is its default, so the entry is found but changes nothing.
    QCOMPARE(pending(secondAgain.item("Vibration")), QStringLiteral("0:0"));
    // The first set does not know Vibration, which is 1. The second does not know Beeper,
    // Terminator, Timeout, Volume, Baud, Tone and Level from Settings, which are 7. The subgroups
    // Remote and Text are each unknown to one set and give no warning.
    QCOMPARE(problems(log).size(), 1 + 7);
    QVERIFY(problems(log)[0].endsWith("Device:Settings:Vibration is not an item of this product!"));
}

void TestSavedConfig::skippedEntriesOfTwoSets()
{
    // A file for a dongle (first set) and its remote (second set): an entry
    // is skipped when neither set takes it, with the reason of the set that
    // knows the item.
    const QByteArray file = R"J({
      "A": [1],
      "B": {"Settings": {"x": 1}},
      "Device": {
        "Remote": [{"Channel": {"cmd": "RFCH", "type": "EDIT_NUM", "value": 9}}],
        "Settings": [
          7,
          {"Volume": {"cmd": "VOLUME", "type": "EDIT_NUM", "value": 500}},
          {"Vibration": {"cmd": "VIBR", "type": "RADIO", "value": 1}},
          {"Ghost": {"cmd": "GHOSTS", "type": "RADIO", "value": "two\nlines and far more than forty characters"}},
          {"Baud": {"cmd": "UARBAU", "type": "SELT", "value": 4800}},
          {"Beeper": {"cmd": "BEPENA", "type": "RADIO", "value": 0}}
        ]
      }
    })J";
    TwoSets sets;
    QVERIFY(sets.load(file));
    // The more telling reason wins: Volume is unknown to the second set but out of range for the
    // first, and the latter is shown. Channel gets its reason from the second set. Ghost is known
    // to neither and so stays an unknown item.
    QCOMPARE(skippedLines(sets.reports), QStringList({
                        "A = [1]: not a configuration entry",
                        "Settings = {\"x\":1}: not a configuration entry",
                        "Channel = 9: out of range",
                        " = 7: not a configuration entry",
                        "Volume = 500: out of range",
                        "Ghost = two\\x0Alines and far more than forty ...: unknown item",
                        "Baud = 4800: not in the list",
                    }));
    // The first set refused Vibration as unknown, but the second took it, so it is missing from
    // the list above.
    QCOMPARE(pending(sets.second.item("Vibration")), QStringLiteral("1:1"));
    QCOMPARE(pending(sets.first.item("Beeper")), QStringLiteral("1:0"));
    // Merging no reports at all is allowed and gives no entries.
    QCOMPARE(loadreport::skippedEntries({}).size(), 0);
}

void TestSavedConfig::anotherUnitsIdentityIsKept()
{
    // A serial number is saved like any value and never taken from a file:
    // another unit's is named as kept, this unit's own says nothing. A
    // pending change it had goes either way.
    const QByteArray description = R"J({"D": {"Settings": [
      {"Serial": {"type": "EDIT_CHAR", "cmd": "INF_SN", "value": "", "length": 32, "visible": false}},
      {"Timeout": {"type": "EDIT_NUM", "cmd": "TIMOUT", "value": 5, "range": [0, 0]}}]}})J";
    // The command INF_SN is what sets this item apart; its kind is the same EDIT_CHAR as that of
    // ordinary text items.
    Tree tree(R"({"Device": ["Settings"]})", description);
    _sDeviceConfigItemInfo *serial = tree.item("Serial");
    serial->deviceValueUnknown = 0;
    serial->deviceValue.setText("UNIT-B");
    QVERIFY(yvSVC_analysisJson::configmListToBytes({tree.groups}).contains(R"("value": "UNIT-B")"));

    // Timeout comes along with 9 against a default of 5, to show that the entries after the serial
    // number are still taken.
    const auto file = [](const char *serialNumber) {
        return savedEntry("Device", "Settings",
                          QByteArray(R"({"Serial": {"cmd": "INF_SN", "type": "EDIT_CHAR", "value": ")") +
                              serialNumber +
                              R"("}}, {"Timeout": {"cmd": "TIMOUT", "type": "EDIT_NUM", "value": 9}})");
    };
    for (const char *serialNumber : {"UNIT-A", "UNIT-B"}) {
        const bool other = QByteArray(serialNumber) == "UNIT-A";
        // Set again in each round, because the load before has cleared it; without a pending
        // change there would be nothing to see removed.
        serial->changed = 1;
        serial->newValue.setText("UNIT-C");
        QVector<loadreport::Report> reports(1);
        testsupport::LogCapture log;
        QVERIFY(yvSVC_analysisJson::reloadConfigmListFromBytes(file(serialNumber), "unit.json", tree.groups,
                                                               &reports[0]));
        QCOMPARE(serial->changed, uint8_t(0));
        QCOMPARE(serial->deviceValue.textBytes(), QByteArray("UNIT-B"));
        QCOMPARE(tree.item("Timeout")->changed, uint8_t(1));
        // UNIT-A is not the number of this device and is listed as kept. UNIT-B equals
        // deviceValue, so there is nothing to tell the user.
        QCOMPARE(skippedLines(reports),
                 other ? QStringList({"Serial = UNIT-A: kept: it identifies this unit"}) : QStringList());
        QCOMPARE(linesAt(log, "WARNING").size(), other ? 1 : 0);
    }
}

void TestSavedConfig::itemsTheDeviceNeverReported_data()
{
    QTest::addColumn<bool>("readsDevice");
    QTest::newRow("page on a device") << true;
    QTest::newRow("offline page") << false;
}

void TestSavedConfig::itemsTheDeviceNeverReported()
{
    // A device read left "Name" (file and default "ab") and "Baud" (file
    // 115200, default 9600) without a value. On a page that reads its
    // device, Save leaves both out and counts them, and a file's value for
    // either is pending, also the one equal to the default; offline, the
    // defaults are the items' values.
    QFETCH(bool, readsDevice);
    Fixture tree;
    tree.readDevice();
    // Puts both items in the state of a read without an answer. The value has to go back to the
    // default, since readDevice gave Baud 115200.
    for (const char *name : {"Name", "Baud"}) {
        _sDeviceConfigItemInfo *item = tree.item(name);
        item->deviceValueUnknown = 1;
        item->deviceValue = item->defaultValue;
    }
    // Starts at -1, a count that saving cannot give, so the 0 expected offline shows that the call
    // did set it.
    int leftOut = -1;
    const QJsonObject saved =
        QJsonDocument::fromJson(yvSVC_analysisJson::configmListToBytes({tree.groups}, readsDevice, &leftOut))
            .object();
    QCOMPARE(leftOut, readsDevice ? 2 : 0);
    QStringList names;
    // Reads Settings before Text and each array in order, so names follows the order of the items
    // in the tree.
    for (const char *subgroup : {"Settings", "Text"})
        for (const QJsonValue &element : saved.value("Device").toObject().value(subgroup).toArray())
            names << element.toObject().keys();
    const QStringList expected =
        readsDevice ? QStringList{"Beeper", "Terminator", "Timeout", "Volume", "Tone", "Level", "Prefix"}
                    : QStringList{"Beeper", "Terminator", "Timeout", "Volume", "Baud",
                                  "Tone",   "Level",      "Prefix",  "Name"};
    QCOMPARE(names, expected);

    // Loading goes in two steps here: fromBytes reads the file against each listed set and changes
    // no item, then apply queues the changes of one set. trees[0] belongs to the one set passed
    // in.
    configload::Load load = configload::fromBytes(kSavedFile, "fleet.json", {&tree.groups});
    QCOMPARE(int(load.result), int(configload::Result::Loaded));
    configload::apply(load.trees[0], configload::WritableTest(), readsDevice);
    // The file's ab, bytes 61 62, equals the default. On a page with a device, the default says
    // nothing about what the device holds, so the value must be sent; offline it counts as equal.
    QCOMPARE(pending(tree.item("Name")), readsDevice ? QStringLiteral("1:6162") : QStringLiteral("0:"));
    // Pending either way, because the file's 115200 differs from the default of 9600 too.
    QCOMPARE(pending(tree.item("Baud")), QStringLiteral("1:115200"));
    // Read items compare with what the device reported, either way.
    QCOMPARE(tree.item("Volume")->changed, uint8_t(0));
    QCOMPARE(tree.item("Prefix")->changed, uint8_t(0));
}

void TestSavedConfig::fileFailures()
{
    testsupport::LogCapture log;
    QTemporaryDir dir;
    Fixture tree;
    // Saving does not create missing folders, and in the next call the target itself is a folder.
    // Both are reported by the return value alone, without a log line.
    QVERIFY(!yvSVC_analysisJson::saveConfigmList(dir.path() + "/missing/folder/x.json", {tree.groups}));
    QVERIFY(!yvSVC_analysisJson::saveConfigmList(dir.path(), {tree.groups}));
    QVERIFY(log.lines().isEmpty());

    // A file that is not there gives false and no log line, unlike one that is broken or too
    // large.
    QVERIFY(!yvSVC_analysisJson::yvSVC_analysisJsonReloadConfigmList(dir.path() + "/none.json", tree.groups));
    QVERIFY(log.lines().isEmpty());

    modeltest::writeFile(dir.path() + "/broken.json", "{\"Device\": ");
    QVERIFY(
        !yvSVC_analysisJson::yvSVC_analysisJsonReloadConfigmList(dir.path() + "/broken.json", tree.groups));
    QVERIFY(log.contains("Failed to parse JSON data[" + dir.path() + "/broken.json]"));

    // Two bytes over the limit, and spaces after {} are still valid JSON, so it is the size check
    // that refuses the file and not the parser.
    QByteArray huge = "{}";
    huge.append(QByteArray(int(yvSVC_analysisJson::kMaxJsonFileBytes), ' '));
    modeltest::writeFile(dir.path() + "/huge.json", huge);
    QVERIFY(!yvSVC_analysisJson::yvSVC_analysisJsonReloadConfigmList(dir.path() + "/huge.json", tree.groups));
    QVERIFY(log.contains("is larger than"));
    // After all the failures above, the tree must not hold a single pending change.
    for (ConfigGroup *g : tree.groups)
        for (ConfigSubGroup *s : g->subgroups)
            for (_sDeviceConfigItemInfo *i : s->items)
                QVERIFY(!i->changed);
}

QTEST_GUILESS_MAIN(TestSavedConfig)
#include "test_saved_config.moc"

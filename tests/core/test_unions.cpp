// Union descriptions (the composite controls of a subgroup) and the
// character-name table.
#include "model_test_util.h"

#include <QTemporaryDir>

using modeltest::linesAt;

namespace {

// The union list freed at scope exit.
struct Unions
{
    // The list holds raw pointers, and the destructor frees them even when a failed QVERIFY or
    // QCOMPARE leaves the test early.
    UnionConfigList groups;
    ~Unions() { yvSVC_analysisJson::freeUnionConfigList(groups); }

    // The entries of one subgroup, as a list of texts that show type, names
    // and possibilities.
    QStringList entries(const QString &group, const QString &subgroup) const
    {
        // An unknown group or subgroup gives an empty result, just like a subgroup without
        // entries; a test that must tell them apart has to check the counts as well.
        QStringList out;
        for (const UnionConfigGroup *g : groups) {
            if (g->name != group)
                continue;
            for (const UnionConfigSubGroup *s : g->subgroups) {
                if (s->name != subgroup)
                    continue;
                for (const UnionConfigInfo *e : s->entries) {
                    // The three code lists are joined into one, so the text shows the names but
                    // not which list held them. A MAXMINVALUE entry with Min and Max reads
                    // "1:Min,Max".
                    QString text = QString::number(e->type) + ":" +
                                   (e->minMaxCodes + e->threeInterCodes + e->twoInterCodes).join(",");
                    // Flags print as 1 or 0 and an empty text leaves its spaces behind: false, "",
                    // true, "B" becomes " [0  1 B]", with two spaces after the 0. The expected
                    // strings rely on this exact spacing.
                    for (const UnionPossibility &p : e->possibilities)
                        text += QStringLiteral(" [%1 %2 %3 %4]")
                                    .arg(p.showSecond)
                                    .arg(p.secondText)
                                    .arg(p.showThird)
                                    .arg(p.thirdText);
                    out << text;
                }
            }
        }
        return out;
    }
};

// Builds a document with one group G, one subgroup S and one entry. The given members follow
// "configs" inside that entry; with none, the comma is left out too, so the JSON stays valid.
QByteArray threeInter(const QByteArray &members)
{
    return R"({"G": {"S": [{"type": "THREEINTER", "configs": ["sel", "a", "b"])" +
           (members.isEmpty() ? QByteArray() : ", " + members) + "}]}}";
}

} // namespace

class TestUnions : public QObject
{
    Q_OBJECT
private slots:
    void possibilities_data();
    void possibilities();
    void entryTypes();
    void unionFileFailures();
    void characterNames();
};

void TestUnions::possibilities_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QStringList>("expected");

    const QString head = "2:sel,a,b";
    QTest::newRow("0, 1, 2")
        << QByteArray(R"("possibility0": [true, "A", false, ""], "possibility1": [false, "", true, "B"],
                                            "possibility2": [true, "C", true, "D"])")
        << QStringList{head + " [1 A 0 ] [0  1 B] [1 C 1 D]"};
    // Counting starts at 0, so without that key the later ones are not reached, though the entry
    // itself is kept.
    QTest::newRow("no 0: none taken")
        << QByteArray(R"("possibility1": [true, "A", true, "B"], "possibility2": [true, "C", true, "D"])")
        << QStringList{head};
    // possibility1 has three elements instead of four. It is not taken and the number does not
    // move on, so possibility2 is left out as well.
    QTest::newRow("wrong length stops the count")
        << QByteArray(R"("possibility0": [true, "A", true, "B"], "possibility1": [true, "x", true],
                         "possibility2": [true, "C", true, "D"])")
        << QStringList{head + " [1 A 1 B]"};
    // A value that is no array adds nothing but still uses up its number, so possibility1 is taken
    // next.
    QTest::newRow("not an array still counts")
        << QByteArray(R"("possibility0": "skip", "possibility1": [true, "B", false, ""])")
        << QStringList{head + " [1 B 0 ]"};
    // The expected text matches a walk over the keys in sorted order: 0, 1, 10, 2. When 10 comes
    // up the wanted number is 2, so J is passed over and C is taken after it.
    QTest::newRow("10 sorts before 2")
        << QByteArray(R"("possibility0": [true, "A", true, ""], "possibility1": [true, "B", true, ""],
                         "possibility10": [true, "J", true, ""], "possibility2": [true, "C", true, ""])")
        << QStringList{head + " [1 A 1 ] [1 B 1 ] [1 C 1 ]"};
    // Here 10 comes up while 1 is wanted, and "possibility10" begins with "possibility1", so J is
    // taken in its place.
    QTest::newRow("10 in place of a missing 1")
        << QByteArray(R"("possibility0": [true, "A", true, ""], "possibility10": [true, "J", true, ""])")
        << QStringList{head + " [1 A 1 ] [1 J 1 ]"};
    // Nothing is converted: the number 1 and the string "true" both read as false, and 2 and null
    // both read as empty text.
    QTest::newRow("kinds read strictly")
        << QByteArray(R"("possibility0": [1, 2, "true", null])") << QStringList{head + " [0  0 ]"};
}

void TestUnions::possibilities()
{
    QFETCH(QByteArray, members);
    QFETCH(QStringList, expected);
    Unions unions;
    QVERIFY(yvSVC_analysisJson::unionConfigsFromBytes(threeInter(members), "u", unions.groups));
    QCOMPARE(unions.entries("G", "S"), expected);
}

// Of the ten elements three survive. MAXMINVALUE and TWOINTER_R need exactly two names here, and
// THREEINTER with two is dropped. Type names are case-sensitive, and an element without a type,
// without configs or that is no object is skipped. A name that is not a string counts towards the
// length but reads as empty, hence "1:Min,".
void TestUnions::entryTypes()
{
    testsupport::LogCapture log;
    Unions unions;
    QVERIFY(yvSVC_analysisJson::unionConfigsFromBytes(R"J({
      "Symbologies": {
        "Code 128": [
          {"type": "MAXMINVALUE", "configs": ["Min", "Max"]},
          {"type": "MAXMINVALUE", "configs": ["Min", "Max", "Third"]},
          {"type": "TWOINTER_R", "configs": ["On", "Value"]},
          {"type": "TWOINTER_R", "configs": ["On"]},
          {"type": "THREEINTER", "configs": ["a", "b"]},
          {"type": "maxminvalue", "configs": ["Min", "Max"]},
          {"type": "MAXMINVALUE"},
          {"configs": ["Min", "Max"]},
          "text",
          {"type": "MAXMINVALUE", "configs": ["Min", 5]}
        ],
        "Empty": {"not": "an array"}
      },
      "Flat": ["a"],
      "Also": 3
    })J",
                                                      "u", unions.groups));
    QCOMPARE(unions.entries("Symbologies", "Code 128"), (QStringList{"1:Min,Max", "3:On,Value", "1:Min,"}));
    // Only the unknown type name is reported; wrong lengths and missing members are dropped
    // without a warning.
    QCOMPARE(linesAt(log, "WARNING").size(), 1);
    QVERIFY(log.contains("maxminvalue unknow Type!"));

    QStringList groups;
    for (const UnionConfigGroup *g : unions.groups)
        groups << QStringLiteral("%1/%2").arg(g->name).arg(g->subgroups.size());
    // Ascending key order; values of the wrong kind give empty groups.
    QCOMPARE(groups, (QStringList{"Also/0", "Flat/0", "Symbologies/2"}));
    // The 2 in "Symbologies/2" shows that this subgroup was created, so the empty result means no
    // entries rather than no subgroup.
    QVERIFY(unions.entries("Symbologies", "Empty").isEmpty());
}

void TestUnions::unionFileFailures()
{
    testsupport::LogCapture log;
    Unions unions;
    QVERIFY(yvSVC_analysisJson::unionConfigsFromBytes(threeInter(""), "u", unions.groups));
    QCOMPARE(unions.groups.size(), 1);
    // A failed read empties the list (the old entries are freed, not lost).
    QVERIFY(!yvSVC_analysisJson::unionConfigsFromBytes("{", "bad.json", unions.groups));
    QVERIFY(unions.groups.isEmpty());
    QVERIFY(log.contains("Failed to parse JSON data[bad.json]"));

    // The list is filled again so that finding it empty after the missing file proves it was
    // cleared. Unlike broken JSON, a file that cannot be opened logs nothing.
    QVERIFY(yvSVC_analysisJson::unionConfigsFromBytes(threeInter(""), "u", unions.groups));
    log.clear();
    QVERIFY(!yvSVC_analysisJson::yvSVC_analysisJsonUnionConfigs("/nonexistent/u.json", unions.groups));
    QVERIFY(unions.groups.isEmpty());
    QVERIFY(log.lines().isEmpty());

    QTemporaryDir dir;
    modeltest::writeFile(dir.path() + "/u.json", threeInter(R"("possibility0": [true, "A", true, "B"])"));
    QVERIFY(yvSVC_analysisJson::yvSVC_analysisJsonUnionConfigs(dir.path() + "/u.json", unions.groups));
    QCOMPARE(unions.entries("G", "S").size(), 1);
    yvSVC_analysisJson::freeUnionConfigList(unions.groups);
    QVERIFY(unions.groups.isEmpty());
    // Freeing an already empty list must work, because the destructor of Unions does it once more
    // at the end of this test.
    yvSVC_analysisJson::freeUnionConfigList(unions.groups);
}

// Each object in the array maps a name to a code, and the table is keyed by the code. Elements
// that are no object or have no key add nothing, and keys other than SELT_CHAR_LIST are ignored.
void TestUnions::characterNames()
{
    testsupport::LogCapture log;
    CharNameTable table;
    QVERIFY(yvSVC_analysisJson::seleCharListFromBytes(R"J({"SELT_CHAR_LIST": [
        {"CR": 13}, {"LF": 10}, {"Carriage return": 13}, {"Text code": "9"}, 7, {},
        {"b": 66, "a": 65}, {"Minus": -1}, {"Half": 2.5}],
        "Other": {"ignored": []}})J",
                                                      "d", table));
    QCOMPARE(table.value(13), QStringLiteral("Carriage return")); // the later name wins
    QCOMPARE(table.value(10), QStringLiteral("LF"));
    QCOMPARE(table.value(65), QStringLiteral("a")); // first key in key order
    QVERIFY(!table.contains(66));
    QCOMPARE(table.value(-1), QStringLiteral("Minus"));
    QCOMPARE(table.value(0), QStringLiteral("Half")); // neither "9" nor 2.5 is a code: both give 0
    // The full key list also proves that 7 and {} left no entry behind, which the single lookups
    // above would not show.
    QCOMPARE(table.keys(), (QList<int>{-1, 0, 10, 13, 65}));

    QVERIFY(yvSVC_analysisJson::seleCharListFromBytes(R"({"Beep": {}})", "d", table));
    QVERIFY(table.isEmpty());
    // The table is given an entry before each of the following calls so that an empty table
    // afterwards shows the call cleared it. Valid JSON with a missing or wrongly typed list still
    // counts as success and logs nothing.
    table.insert(1, "x");
    QVERIFY(yvSVC_analysisJson::seleCharListFromBytes(R"({"SELT_CHAR_LIST": {"CR": 13}})", "d", table));
    QVERIFY(table.isEmpty());
    QVERIFY(log.lines().isEmpty());

    table.insert(1, "x");
    QVERIFY(!yvSVC_analysisJson::seleCharListFromBytes("not json", "ui.json", table));
    QVERIFY(table.isEmpty());
    QVERIFY(log.contains("Failed to parse JSON data[ui.json]"));
    log.clear();
    table.insert(1, "x");
    // Both failures return false and clear the table, but only the parse error is logged; a
    // missing file stays silent.
    QVERIFY(!yvSVC_analysisJson::yvSVC_analysisJsonSeleCharList("/nonexistent/ui.json", table));
    QVERIFY(table.isEmpty());
    QVERIFY(log.lines().isEmpty());
}

// These tests need no fonts or windows, so a core application is enough and they run without a
// display.
QTEST_GUILESS_MAIN(TestUnions)
#include "test_unions.moc"

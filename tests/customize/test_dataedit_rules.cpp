// Data-editing rules without widgets: the field writers and op-sequence
// table, the group builders of both layouts, the rule head and the stored
// text, the command view's sentences and the rule translator, each as a
// table of cases; and two properties: the translator rebuilds what the New
// layout's builders say, and the stored text survives a rewrite.
#include "customize/dataedit_builders.h"
#include "customize/dataedit_explain.h"
#include "customize/dataedit_layout.h"
#include "customize/dataedit_opcodes.h"
#include "customize/dataedit_rule.h"
#include "customize/dataedit_translate.h"
#include "testsupport.h"

#include <QRandomGenerator>

#include <algorithm>
#include <memory>
#include <QtTest>

using namespace dataedit;

// Feeds hand-made page rows, operation codes and device records to the dataedit functions and
// compares the codes, sentences, stored text and log lines that come back. The helpers on, off and
// group make the rows; data slots hold cases as table rows and the test slot of the same name
// fetches them, which needs these types registered as metatypes. Builder tests go from rows to
// codes, explanation and translator tests from codes to sentences, and the random tests chain both
// directions under a fresh seed. The test object has no fields, so its slots share no state and
// need no order among themselves.
Q_DECLARE_METATYPE(dataedit::GroupKind)
Q_DECLARE_METATYPE(dataedit::GroupInput)
Q_DECLARE_METATYPE(dataedit::BuildOutcome)
Q_DECLARE_METATYPE(dataedit::Rendering)

namespace {

// Ten characters that open a rule. The head adds one decimal digit of Format ID, two hexadecimal
// digits of Code ID and four decimal digits of length, so an in-range head takes 17 characters.
// Tests that call mid(10) on a head rely on this tag length.
const QString kTag = QStringLiteral("^3^3999992");

// A row the user has changed, holding a number. Overload resolution picks the kind of row: on(3)
// lands here, on("AB") in the QByteArray form, because a string literal does not convert to a
// number. The field not set keeps its default.
RowInput on(uint32_t number)
{
    RowInput r;
    r.modified = true;
    r.number = number;
    return r;
}
RowInput on(const QByteArray &bytes)
{
    RowInput r;
    r.modified = true;
    r.bytes = bytes;
    return r;
}
// A row left at its default, which may still hold a number. The distinction matters in the tables:
// with off(5) as the distance an insert still goes to position 5, while off(3) as the count makes
// the builder give nothing.
RowInput off(uint32_t number = 0)
{
    RowInput r;
    r.number = number;
    return r;
}
// Content that is present but not marked as modified. It stands in cases where a builder must
// ignore the text, such as a prefix "Q" that ends the prefix list instead of joining it.
RowInput offText(const QByteArray &bytes)
{
    RowInput r;
    r.bytes = bytes;
    return r;
}

// A group whose mode row is modified at that position with that value; the
// other rows as given, the missing ones unmodified.
GroupInput group(const QString &code, int position, uint32_t value, QVector<RowInput> rows, int rowCount = 5)
{
    GroupInput g;
    g.code = code;
    g.position = position;
    g.hasValue = position >= 0;
    g.value = value;
    // The mode row goes in before the padding, so rowCount includes it: five rows are the mode and
    // four operands. Its number repeats g.value, which keeps the row and the group in agreement.
    rows.prepend(on(value));
    while (rows.size() < rowCount)
        rows << off();
    g.rows = rows;
    return g;
}

// New layout: insert and delete choose by value (position = value here).
GroupInput newGroup(int mode, const QVector<RowInput> &rows, int rowCount = 5)
{
    return group(QString(), mode, uint32_t(mode), rows, rowCount);
}

// A New output group: rows up to the ninth prefix.
GroupInput newOutput(int position, const QVector<RowInput> &rows)
{
    return group(QStringLiteral("F"), position, uint32_t(position), rows, kNewFirstPrefix + kPrefixRows);
}

// Matches the bracketed level anywhere in a line, so text before the level does not matter. The
// count comes back as a string and is compared with QString::number of the expected one.
QString countLines(const QStringList &lines, const QString &level)
{
    return QString::number(lines.filter(QStringLiteral("[") + level + QStringLiteral("]")).size());
}

} // namespace

// Qt Test calls the private slots itself. Where a slot has a partner with the suffix _data, the
// partner runs first to fill the table, and the slot then runs once for each row; renaming one of
// the two without the other leaves QFETCH without its columns.
class TestDataEditRules : public QObject
{
    Q_OBJECT
private slots:
    void fieldWriters();
    void opTable();
    void variants_data();
    void variants();
    void builders_data();
    void builders();
    void malformedGroupsAreRefused_data();
    void malformedGroupsAreRefused();
    void groupsBehindAnOutputAtAPlace_data();
    void groupsBehindAnOutputAtAPlace();
    void cursorAfterARule_data();
    void cursorAfterARule();
    void head_data();
    void head();
    void limitAndHandOver();
    void storedText_data();
    void storedText();
    void rewrite();
    void commitWrittenRule();
    void commitKeepsTooLongText();
    void explanation_data();
    void explanation();
    void commandView_data();
    void commandView();
    void translator_data();
    void translator();
    void deleteGroupsAreLogged();
    void hexToBytes();
    void translatorRebuildsBuilderSentences();
    void plainExplanationOfBasicBuilders();
    void storedTextRoundTrip();
    void layoutFiles();
    void layoutRows();
    void headRows();
    void prefixes();
};

// Fixes the field formats that the operations are made of. Counts are two decimal digits and bytes
// two hexadecimal ones, so 10 as a byte is "0A". A string is its length followed by its bytes:
// "AB" gives "02", "41", "42", and an empty string gives "00" rather than no field.
void TestDataEditRules::fieldWriters()
{
    QCOMPARE(writeNN(0), QStringLiteral("00"));
    QCOMPARE(writeNN(7), QStringLiteral("07"));
    QCOMPARE(writeNN(99), QStringLiteral("99"));
    QCOMPARE(writeHH(0x0A), QStringLiteral("0A"));
    QCOMPARE(writeHH(0xFF), QStringLiteral("FF"));
    QCOMPARE(writeHH(0), QStringLiteral("00"));
    QCOMPARE(writeSTR("AB"), QStringLiteral("024142"));
    QCOMPARE(writeSTR(QByteArray()), QStringLiteral("00"));
    // The explicit size of 2 is needed because the first byte is zero; without it QByteArray would
    // stop there and hold nothing. The length field counts the zero byte like any other.
    QCOMPARE(writeSTR(QByteArray("\x00\xe9", 2)), QStringLiteral("0200E9"));
    // Old 3 bytes, new 5: "06" and three pairs.
    QCOMPARE(writePairs("abc", "XYZUV"), QStringLiteral("0661586259635A"));
    // Five pairs are ten bytes, written "0A": the length counts bytes, not pairs, and is
    // hexadecimal. Reading it as decimal would break from five pairs on, since smaller lists look
    // the same in both bases.
    QCOMPARE(writePairs("abcde", "ABCDE"), QStringLiteral("0A6141624263436444") + QStringLiteral("6545"));
    // Pairs stop at the shorter of the two texts. With no old byte there is no pair, yet the
    // length field is still written, so the operation that uses it keeps its form.
    QCOMPARE(writePairs(QByteArray(), "A"), QStringLiteral("00"));
    // A move holds at most 99, so longer distances are split: 150 becomes 99 and 51. An exact
    // multiple such as 198 gives two full moves and no trailing move by 0, and a distance of 0
    // gives no text.
    QCOMPARE(writeMoves("A3", 150), QStringLiteral("A399A351"));
    QCOMPARE(writeMoves("A3", 99), QStringLiteral("A399"));
    QCOMPARE(writeMoves("A3", 198), QStringLiteral("A399A399"));
    QCOMPARE(writeMoves("A3", 1), QStringLiteral("A301"));
    QCOMPARE(writeMoves("A3", 0), QString());
}

// Verifies the shape of the table that the New layout's builders and the translator work from.
// Modes count from 1, so mode 0 and the number after the last one have no entry, and an unknown
// group number gives a null entry or a count of 0 instead of reading outside the table.
void TestDataEditRules::opTable()
{
    QVERIFY(!opTableEmpty());
    QCOMPARE(opModeCount(OpInsert), 8);
    QCOMPARE(opModeCount(OpDelete), 10);
    QCOMPARE(opModeCount(OpOutput), 9);
    QCOMPARE(opModeCount(3), 0);
    QVERIFY(!opEntry(OpInsert, 0));
    QVERIFY(!opEntry(OpInsert, 9));
    QVERIFY(!opEntry(OpDelete, 11));
    QVERIFY(!opEntry(-1, 1));
    // Every insert and delete sequence closes with "A1", no output sequence does.
    for (int group : {OpInsert, OpDelete, OpOutput}) {
        for (int mode = 1; mode <= opModeCount(group); ++mode) {
            const OpEntry *entry = opEntry(group, mode);
            QVERIFY(entry);
            // One variant means nothing to choose, two that either the start or the end content
            // decides, four that both do. Three would fit none of these choices.
            QVERIFY(entry->variantCount == 1 || entry->variantCount == 2 || entry->variantCount == 4);
            for (int v = 0; v < entry->variantCount; ++v) {
                const OpSequence &seq = entry->variants[v];
                const bool closes = QByteArray(seq.codes[seq.count - 1]) == "A1";
                // The closing "A1" brings the cursor back to the front, where the next group's
                // position or search begins to count. Output sequences leave the cursor where it
                // is, so a group behind one may have to write the "A1" itself.
                QCOMPARE(closes, group != OpOutput);
            }
        }
    }
    // The prefix list is a single operation without a search or move in front of it, so its
    // sequence is one code long.
    const OpEntry *outputEnd = opEntry(OpOutput, 9);
    QCOMPARE(QByteArray(outputEnd->variants[0].codes[0]), QByteArray("F9"));
    QCOMPARE(outputEnd->variants[0].count, 1);
}

// The start and end columns are content lengths in bytes. What counts is whether a length is
// exactly 1: one byte takes the single-character operation, other lengths the string operation.
// Start chooses the search code and end chooses between codes such as D3 and D4.
void TestDataEditRules::variants_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("sequence");
    QTest::newRow("one variant") << int(OpInsert) << 1 << 5 << 5 << "A3 C2 A1";
    QTest::newRow("one start byte") << int(OpInsert) << 3 << 1 << 0 << "B1 C2 A1";
    // Length 0 goes with the strings. A single-character operation has no length field and needs a
    // byte to write, while a string operation can say "00".
    QTest::newRow("empty start is a string") << int(OpInsert) << 3 << 0 << 1 << "B3 C2 A1";
    QTest::newRow("after one byte") << int(OpInsert) << 6 << 1 << 9 << "B5 C1 A1";
    // This mode has two variants chosen by the end alone: the start length 7 has no effect, and
    // end length 1 selects D3.
    QTest::newRow("end decides D3/D4") << int(OpDelete) << 3 << 7 << 1 << "A3 D3 A1";
    QTest::newRow("end of two bytes") << int(OpDelete) << 3 << 1 << 2 << "A3 D4 A1";
    // Four variants, chosen by both lengths. Start 3 selects the string search B7 and end 1 the
    // single-character D3; the next row turns both around in another mode, giving B1 and D4.
    QTest::newRow("delete 9, three and one") << int(OpDelete) << 9 << 3 << 1 << "B7 D3 A1";
    QTest::newRow("delete 8, one and two") << int(OpDelete) << 8 << 1 << 2 << "B1 D4 A1";
    QTest::newRow("output 5, one and one") << int(OpOutput) << 5 << 1 << 1 << "B1 F3";
    QTest::newRow("output 6, two and two") << int(OpOutput) << 6 << 2 << 2 << "B7 F4";
    QTest::newRow("output 4 by end") << int(OpOutput) << 4 << 1 << 3 << "A3 F4";
}

void TestDataEditRules::variants()
{
    QFETCH(int, group);
    QFETCH(int, mode);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, sequence);
    const OpEntry *entry = opEntry(group, mode);
    QVERIFY(entry);
    // chooseVariant gives an index into the entry's variants. It takes the entry as a reference,
    // so the null test above has to come first.
    const OpSequence &seq = entry->variants[chooseVariant(*entry, start, end)];
    QStringList codes;
    for (int i = 0; i < seq.count; ++i)
        codes << QString::fromLatin1(seq.codes[i]);
    QCOMPARE(codes.join(QLatin1Char(' ')), sequence);
}

// Rows give the page input and the three parts of the result. In this table Append goes with
// codes, Nothing mostly with a missing operand, and EmptyAppend with a mode that is at its default
// or outside the table. Explanations are expected from the New layout; the basic rows expect an
// empty one.
void TestDataEditRules::builders_data()
{
    QTest::addColumn<GroupKind>("kind");
    QTest::addColumn<bool>("newLayout");
    QTest::addColumn<GroupInput>("input");
    QTest::addColumn<BuildOutcome>("outcome");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("explanation");
    const auto append = BuildOutcome::Append;
    const auto none = BuildOutcome::Nothing;
    const auto empty = BuildOutcome::EmptyAppend;
    const RowInput unset = off();

    // New layout: rows are mode, distance, start, count, content.
    QTest::newRow("insert 5, string before")
        << GroupKind::Insert << true << newGroup(5, {unset, on("AB"), on(3), on("x")}) << append
        << "B3024142C10378A1" << "Insert 3 identical \"x\" before \"AB\"";
    // A one-byte start takes B1 with the bare byte 41, where "AB" above takes B3 with a length.
    // The content "xy" is cut to its first byte 78, since the operation for identical characters
    // repeats a single character; the sentence names the same one.
    QTest::newRow("insert 5, one byte before")
        << GroupKind::Insert << true << newGroup(5, {unset, on("A"), on(3), on("xy")}) << append
        << "B141C10378A1" << "Insert 3 identical \"x\" before \"A\"";
    // The distance row is not modified, yet its number 5 is used and written as "A305". Unlike a
    // count or a content, a position has a meaningful default.
    QTest::newRow("insert 1 at 5") << GroupKind::Insert << true << newGroup(1, {off(5), unset, unset, on("AB")})
                                   << append << "A305C2024142A1" << "Insert \"AB\" at position 5";
    // At position 0 no move is written and the closing "A1" of the sequence is left out too, as
    // the cursor is already at the front. The translator has to recognise this bare form as an
    // insert at position 0.
    QTest::newRow("insert 1 at 0: no move, no return")
        << GroupKind::Insert << true << newGroup(1, {off(0), unset, unset, on("AB")}) << append << "C2024142"
        << "Insert \"AB\" at position 0";
    // 120 is split into 99 and 21, giving "A399A321". The count follows in C1 as "02" and the
    // character "-" as "2D".
    QTest::newRow("insert 2 at 120") << GroupKind::Insert << true << newGroup(2, {on(120), unset, on(2), on("-")})
                                     << append << "A399A321C1022DA1" << "Insert 2 identical \"-\" at position 120";
    // Codes and sentence treat bytes differently: the codes carry them as plain hexadecimal, 0D
    // for the carriage return and 5C for the backslash, while the sentence escapes them as \0D and
    // a doubled backslash so that both stay readable and distinct.
    QTest::newRow("insert 4 after, escaped")
        << GroupKind::Insert << true << newGroup(4, {unset, on("\r"), unset, on("a\\b")}) << append
        << "B50DC203615C62A1" << "Insert \"a\\\\b\" after \"\\0D\"";
    QTest::newRow("insert 7 at the end") << GroupKind::Insert << true << newGroup(7, {unset, unset, unset, on("Z")})
                                         << append << "A2C2015AA1" << "Insert \"Z\" at the end";
    QTest::newRow("insert 8 at the end") << GroupKind::Insert << true << newGroup(8, {unset, unset, on(4), on("0")})
                                         << append << "A2C10430A1" << "Insert 4 identical \"0\" at the end";
    // The count row holds 3 but is not modified, so the group yields nothing at all; the builder
    // does not fall back on the unmodified number as it does for a position.
    QTest::newRow("insert 5 without count") << GroupKind::Insert << true
                                            << newGroup(5, {unset, on("AB"), off(3), on("x")}) << none << "" << "";
    QTest::newRow("delete 10") << GroupKind::Delete << true << newGroup(10, {unset, unset, on(4)}) << append
                               << "A2D204A1" << "Delete the first 4 characters from the end";
    // One start byte and two end bytes choose the pair B1 and D4: "B141" finds the A, "D4025859"
    // deletes up to "XY", and "A1" returns to the front.
    QTest::newRow("delete 8, variant 1") << GroupKind::Delete << true
                                         << newGroup(8, {unset, on("A"), unset, on("XY")}) << append
                                         << "B141D4025859A1"
                                         << "Delete the content from the position before \"A\" to \"XY\"";
    QTest::newRow("delete 9, variant 2") << GroupKind::Delete << true
                                         << newGroup(9, {unset, on("abc"), unset, on("X")}) << append
                                         << "B703616263D358A1" << "Delete the content between \"abc\" and \"X\"";
    QTest::newRow("delete 1 at 7") << GroupKind::Delete << true << newGroup(1, {on(7), unset, on(2)}) << append
                                   << "A307D202A1" << "Delete 2 characters before position 7";
    // The position rule for inserts holds for deletes as well: distance 0 drops both the move and
    // the closing "A1", leaving "D3" and the byte 2D.
    QTest::newRow("delete 3 at 0") << GroupKind::Delete << true << newGroup(3, {off(0), unset, unset, on("-")})
                                   << append << "D32D" << "Delete the content between position 0 and \"-\"";
    QTest::newRow("delete 6") << GroupKind::Delete << true << newGroup(6, {unset, on("AB"), on(1)}) << append
                              << "B7024142D201A1" << "Delete the first 1 characters of the position after \"AB\"";
    // The prefix list ends at the first unmodified row. "R" and "S" are modified but stand behind
    // "Q", so they are not written, and the count field says 02 for "AB" and "Z".
    QTest::newRow("output 9, three rows, second off")
        << GroupKind::Output << true
        << newOutput(9, {unset, unset, unset, unset, unset, on("AB"), on("Z"), offText("Q"), on("R"), on("S")})
        << append << "F902024142015A" << "Only output 2 with the following prefixes:\"AB\"\"Z\"barcode data";
    // Position 7 and value 42 disagree on purpose. The result is the F5 sequence of entry 7, so
    // output in the New layout goes by position, in contrast to insert and delete, which go by
    // value.
    QTest::newRow("output by position, not value")
        << GroupKind::Output << true << group("F", 7, 42, {unset, unset, unset, unset, on("AB")}, 15) << append
        << "F5024142" << "Only output barcode data that starts with \"AB\"";
    QTest::newRow("output 1 at 3") << GroupKind::Output << true << newOutput(1, {on(3), unset, on(10)}) << append
                                   << "A303F210" << "Output 10 bytes after position 3";
    QTest::newRow("output 1 at 0") << GroupKind::Output << true << newOutput(1, {off(0), unset, on(10)}) << append
                                   << "F210" << "Output 10 bytes after position 0";
    // Both contents are one byte, so the sequence is B5 and F3 with bare bytes. As with the other
    // output sequences no "A1" follows, and the cursor stays behind the match.
    QTest::newRow("output 6") << GroupKind::Output << true << newOutput(6, {unset, on("<"), unset, on(">")})
                              << append << "B53CF33E" << "Output the content between \"<\" and \">\"";
    QTest::newRow("output 8") << GroupKind::Output << true << newOutput(8, {unset, unset, unset, unset, on("9")})
                              << append << "F60139" << "Do not output barcode data starting with \"9\"";
    // Built directly instead of through group(), because group() marks the mode row as modified.
    // Position, value and operands are all filled in; the unmodified mode row alone makes the
    // result empty.
    QTest::newRow("mode row at default") << GroupKind::Delete << true
                                         << GroupInput{QString(), 3, true, 3, {off(3), on(5), unset, on(1)}} << empty
                                         << "" << "";
    // Modes start at 1, so value 0 finds no sequence. The row below does the same past the upper
    // end, where delete stops at 10.
    QTest::newRow("mode value 0") << GroupKind::Insert << true << newGroup(0, {unset, unset, unset, on("A")})
                                  << empty << "" << "";
    QTest::newRow("mode value above the table") << GroupKind::Delete << true << newGroup(11, {unset, unset, on(1)})
                                                << empty << "" << "";
    // Position -1 clears hasValue. The number in value is then the wrapped unsigned form of -1 and
    // must not be used to look up a sequence.
    QTest::newRow("no chosen entry") << GroupKind::Output << true << newOutput(-1, {}) << empty << "" << "";

    // Basic layout: the code is the mode item's letter and the entry's value.
    QTest::newRow("move 3 by 12") << GroupKind::Move << false << group("A", 3, 3, {on(12)}) << append << "A312"
                                  << "";
    QTest::newRow("move 3, count not set") << GroupKind::Move << false << group("A", 3, 3, {off(12)}) << none << ""
                                           << "";
    QTest::newRow("move 3 by 150 in pieces") << GroupKind::Move << false << group("A", 3, 3, {on(150)}) << append
                                             << "A399A351" << "";
    QTest::newRow("move 4 by 120") << GroupKind::Move << false << group("A", 4, 4, {on(120)}) << append
                                   << "A499A421" << "";
    // A basic move by 0 is written as "A400", although writeMoves gives no text for 0. The basic
    // layout stores the operation the user picked even when it moves nothing.
    QTest::newRow("move 4 by 0") << GroupKind::Move << false << group("A", 4, 4, {on(0)}) << append << "A400"
                                 << "";
    QTest::newRow("move to the front") << GroupKind::Move << false << group("A", 1, 1, {}) << append << "A1" << "";
    // A move group with its mode at the default gives Nothing, whereas the insert and replace
    // groups in the same state give EmptyAppend. Code that handles the outcomes has to keep these
    // two apart.
    QTest::newRow("move, mode at default") << GroupKind::Move << false
                                           << GroupInput{"A", 0, true, 0, {off(), on(3)}} << none << "" << "";
    // B5 takes a single character, so "XYZ" is cut to 58. The next row sends the same content to
    // B7, which writes the length and all three bytes.
    QTest::newRow("search 5, first byte") << GroupKind::Search << false << group("B", 5, 5, {on("XYZ")})
                                          << append << "B558" << "";
    QTest::newRow("search 7, string") << GroupKind::Search << false << group("B", 7, 7, {on("XYZ")}) << append
                                      << "B70358595A" << "";
    QTest::newRow("search, content not set") << GroupKind::Search << false << group("B", 3, 3, {offText("X")})
                                             << none << "" << "";
    QTest::newRow("insert 1") << GroupKind::Insert << false << group("C", 1, 1, {on(3), on("*")}) << append
                              << "C1032A" << "";
    QTest::newRow("insert 2, content not set")
        << GroupKind::Insert << false << group("C", 2, 2, {on(3), offText("*")}) << none << "" << "";
    QTest::newRow("insert, mode at default") << GroupKind::Insert << false
                                             << GroupInput{"C", 0, true, 0, {off(), on(1)}} << empty << "" << "";
    QTest::newRow("delete 2") << GroupKind::Delete << false << group("D", 2, 2, {on(5)}) << append << "D205" << "";
    QTest::newRow("delete 3") << GroupKind::Delete << false << group("D", 3, 3, {unset, on("ab")}) << append
                              << "D361" << "";
    QTest::newRow("delete 4") << GroupKind::Delete << false << group("D", 4, 4, {unset, on("ab")}) << append
                              << "D4026162" << "";
    // The two texts differ in length, so pairing stops after a-X and b-Y and the c is dropped. The
    // length field is 04, the number of bytes in two pairs. The code E4 comes from the letter E
    // and the value 4, not from the position 1.
    QTest::newRow("replace 1, basic") << GroupKind::Replace << false << group("E", 1, 4, {on("abc"), on("XY")})
                                      << append << "E40461586259" << "";
    // Same input and same codes as the basic row, with sentences added. They are joined by ";"
    // without one at the end; the closing ";" is put on by whoever appends the explanation.
    QTest::newRow("replace 1, New") << GroupKind::Replace << true << group("E", 1, 4, {on("abc"), on("XY")})
                                    << append << "E40461586259"
                                    << "Replace \"a\" with \"X\";Replace \"b\" with \"Y\"";
    QTest::newRow("replace 2, New") << GroupKind::Replace << true << group("E", 2, 1, {on("ab"), on("c")})
                                    << append << "E10261620163" << "Replace \"ab\" with \"c\"";
    // An empty old content leaves no pairs but is no failure: "E400" is appended with an empty
    // explanation. Callers must therefore not take an empty explanation as a sign that nothing was
    // built.
    QTest::newRow("replace, no pairs") << GroupKind::Replace << true << group("E", 1, 4, {on(""), on("c")})
                                       << append << "E400" << "";
    QTest::newRow("replace, new content not set")
        << GroupKind::Replace << false << group("E", 2, 1, {on("ab"), offText("c")}) << none << "" << "";
    QTest::newRow("replace, mode at default") << GroupKind::Replace << false
                                              << GroupInput{"E", 0, true, 0, {off(), on("a"), on("b")}} << empty
                                              << "" << "";
    // Position 1 carries value 2 and gives F2, so the basic output code follows the entry's value.
    // In the New layout the same kind of group goes by position.
    QTest::newRow("output 1, basic") << GroupKind::Output << false << group("F", 1, 2, {on(8)}, 13) << append
                                     << "F208" << "";
    QTest::newRow("output 4, basic") << GroupKind::Output << false
                                     << group("F", 4, 5, {unset, unset, on("AB")}, 13) << append << "F5024142" << "";
    // Rows 4 and 5 are modified, row 6 is not, and row 7 is again. The list stops at row 6, so the
    // count is 02 and the E of row 7 is left out. Basic prefixes start at row 4, two rows earlier
    // than in the New layout.
    QTest::newRow("output 6, rows 4, 5 and 7")
        << GroupKind::Output << false
        << group("F", 6, 9, {unset, unset, unset, on("A"), on("BC"), offText("D"), on("E")}, 13) << append
        << "F9020141024243" << "";
    // No modified prefix gives Nothing rather than a list with count 00.
    QTest::newRow("output 6, no prefix") << GroupKind::Output << false << group("F", 6, 9, {}, 13) << none << ""
                                         << "";
    // Basic delete has four modes, so position 5 lies outside even though a value and operands are
    // present.
    QTest::newRow("position outside the table") << GroupKind::Delete << false << group("D", 5, 5, {on(1), on("a")})
                                                << none << "" << "";
}

// Calls buildGroup without saying where the cursor is, and the expected codes have no leading "A1"
// for places counted from the front: leaving the argument out means a cursor at the front.
// Explanation and codes are compared for the rows without Append too, so leftovers in a refused
// result would show.
void TestDataEditRules::builders()
{
    QFETCH(GroupKind, kind);
    QFETCH(bool, newLayout);
    QFETCH(GroupInput, input);
    QFETCH(BuildOutcome, outcome);
    QFETCH(QString, codes);
    QFETCH(QString, explanation);
    const BuildResult r = buildGroup(kind, newLayout, input);
    QCOMPARE(int(r.outcome), int(outcome));
    QCOMPARE(r.codes, codes);
    QCOMPARE(r.explanation, explanation);
}

// Input that would not fit the fixed fields. A count has two decimal digits, so 100 would add a
// third and shift what follows; a single-character operation has no length field, so an empty
// content would leave its byte missing. The warning column holds a part of the log text, not the
// whole line.
void TestDataEditRules::malformedGroupsAreRefused_data()
{
    QTest::addColumn<GroupKind>("kind");
    QTest::addColumn<bool>("newLayout");
    QTest::addColumn<GroupInput>("input");
    QTest::addColumn<QString>("warning");
    const RowInput unset = off();
    const QString count = QStringLiteral("count 100 is above 99");
    const QString empty = QStringLiteral("the content is empty");
    QTest::newRow("New C1 count") << GroupKind::Insert << true << newGroup(2, {on(1), unset, on(100), on("x")})
                                  << count;
    QTest::newRow("New D2 count") << GroupKind::Delete << true << newGroup(10, {unset, unset, on(100)}) << count;
    QTest::newRow("New F2 count") << GroupKind::Output << true << newOutput(2, {unset, on("A"), on(100)}) << count;
    QTest::newRow("New C1, empty content") << GroupKind::Insert << true
                                           << newGroup(8, {unset, unset, on(2), on("")}) << empty;
    QTest::newRow("basic C1 count") << GroupKind::Insert << false << group("C", 1, 1, {on(100), on("x")}) << count;
    QTest::newRow("basic D1 count") << GroupKind::Delete << false << group("D", 1, 1, {on(100)}) << count;
    QTest::newRow("basic F2 count") << GroupKind::Output << false << group("F", 1, 2, {on(100)}, 13) << count;
    QTest::newRow("basic B1, empty content") << GroupKind::Search << false << group("B", 1, 1, {on("")}) << empty;
    QTest::newRow("basic C1, empty content") << GroupKind::Insert << false << group("C", 1, 1, {on(2), on("")})
                                             << empty;
    QTest::newRow("basic D3, empty content") << GroupKind::Delete << false << group("D", 3, 3, {unset, on("")})
                                             << empty;
    QTest::newRow("basic F3, empty content") << GroupKind::Output << false << group("F", 2, 3, {unset, on("")}, 13)
                                             << empty;
}

void TestDataEditRules::malformedGroupsAreRefused()
{
    QFETCH(GroupKind, kind);
    QFETCH(bool, newLayout);
    QFETCH(GroupInput, input);
    QFETCH(QString, warning);
    // The capture has to be alive before buildGroup runs, as it collects what is logged from then
    // on.
    testsupport::LogCapture log;
    const BuildResult r = buildGroup(kind, newLayout, input);
    QCOMPARE(int(r.outcome), int(BuildOutcome::Nothing));
    QVERIFY(r.codes.isEmpty());
    // The two filters keep warnings that also contain the expected text. Requiring exactly 1
    // catches a missing message as well as one logged twice.
    QCOMPARE(log.lines().filter(QStringLiteral("[WARNING]")).filter(warning).size(), 1);
}

// The cases cover both reactions to a cursor away from the front. Places counted from the front
// need a leading "A1", since a move or search would otherwise start from where the output left
// off; groups that go to the end or use no cursor need none.
void TestDataEditRules::groupsBehindAnOutputAtAPlace_data()
{
    QTest::addColumn<GroupKind>("kind");
    QTest::addColumn<bool>("newLayout");
    QTest::addColumn<GroupInput>("input");
    QTest::addColumn<QString>("codes"); // behind "A303F204", where the cursor is not at the front
    QTest::addColumn<QString>("explanation");
    const RowInput unset = off();
    // A place counted from the front returns there first.
    QTest::newRow("delete before position 2")
        << GroupKind::Delete << true << newGroup(1, {on(2), unset, on(1)}) << "A1A302D201A1"
        << "Delete 1 characters before position 2";
    // The return is added in front of the complete sequence: "A1", then 99 and 51 for position
    // 150, then the insert and its own closing "A1".
    QTest::newRow("insert at position 150")
        << GroupKind::Insert << true << newGroup(1, {on(150), unset, unset, on("AB")})
        << "A1A399A351C2024142A1"
        << "Insert \"AB\" at position 150";
    // At the front this group is just the insert, with no code that sets a place. Behind an output
    // the leading "A1" is what makes it position 0. No closing "A1" follows, because an insert
    // here leaves the cursor counted as at the front.
    QTest::newRow("insert at position 0")
        << GroupKind::Insert << true << newGroup(1, {off(0), unset, unset, on("AB")}) << "A1C2024142"
        << "Insert \"AB\" at position 0";
    QTest::newRow("delete before a searched byte")
        << GroupKind::Delete << true << newGroup(5, {unset, on("A"), on(2)}) << "A1B141D102A1"
        << "Delete the last 2 characters before \"A\"";
    QTest::newRow("output after a searched string")
        << GroupKind::Output << true << newOutput(3, {unset, on("AB"), on(4)}) << "A1B7024142F204"
        << "Output the last 4 bytes of the position after \"AB\"";
    QTest::newRow("output at position 5")
        << GroupKind::Output << true << newOutput(4, {on(5), unset, unset, on(",")}) << "A1A305F32C"
        << "Output the content between position 5 and \",\"";
    // The end, a replace and the output conditions do not count from it.
    QTest::newRow("insert at the end")
        << GroupKind::Insert << true << newGroup(7, {unset, unset, unset, on("Z")}) << "A2C2015AA1"
        << "Insert \"Z\" at the end";
    QTest::newRow("delete from the end")
        << GroupKind::Delete << true << newGroup(10, {unset, unset, on(4)}) << "A2D204A1"
        << "Delete the first 4 characters from the end";
    QTest::newRow("replace") << GroupKind::Replace << true << group("E", 1, 4, {on("a"), on("b")})
                             << "E4026162"
                             << "Replace \"a\" with \"b\"";
    QTest::newRow("output starting with")
        << GroupKind::Output << true << newOutput(7, {unset, unset, unset, unset, on("9")}) << "F50139"
        << "Only output barcode data that starts with \"9\"";
    // The basic layout writes what the user chose, operation by operation.
    QTest::newRow("basic move") << GroupKind::Move << false << group("A", 3, 3, {on(12)}) << "A312"
                                << "";
    QTest::newRow("basic delete") << GroupKind::Delete << false << group("D", 2, 2, {on(5)}) << "D205"
                                  << "";
}

// Builds the same group twice, once behind the output and once at the front, and requires that the
// cursor changes the codes but not the sentence. For the New layout the translator then has to
// recover both sentences from the joined codes.
void TestDataEditRules::groupsBehindAnOutputAtAPlace()
{
    QFETCH(GroupKind, kind);
    QFETCH(bool, newLayout);
    QFETCH(GroupInput, input);
    QFETCH(QString, codes);
    QFETCH(QString, explanation);
    const QString output = QStringLiteral("A303F204");
    // Guards the premise of the table: if the output were judged to leave the cursor at the front,
    // passing false below would describe a state that does not occur.
    QVERIFY(!cursorAtFrontAfter(output));
    const BuildResult behind = buildGroup(kind, newLayout, input, false);
    QCOMPARE(int(behind.outcome), int(BuildOutcome::Append));
    QCOMPARE(behind.codes, codes);
    QCOMPARE(behind.explanation, explanation);
    // The same sentence as at the front, and the translator's of the rule.
    const BuildResult atFront = buildGroup(kind, newLayout, input, true);
    QCOMPARE(atFront.explanation, explanation);
    // The two results may differ by one leading "A1" and nothing else. Cutting two characters is
    // right because no sequence in this table starts with "A1" for another reason; a basic move to
    // the front would break that and does not belong here.
    QCOMPARE(atFront.codes, codes.startsWith(QLatin1String("A1")) ? codes.mid(2) : codes);
    // Basic groups are skipped because they have no explanation of their own, so there would be no
    // sentence to compare with the translation.
    if (newLayout)
        QCOMPARE(translateOperations(output + behind.codes),
                 QStringLiteral("Output 4 bytes after position 3;") + explanation + QLatin1Char(';'));
}

// The expected state comes from following the operations in order. "A303F204" moves 3 and outputs,
// so the cursor is away; "F204" has no move and leaves it at the front; a later "A1" restores the
// front whatever came before.
void TestDataEditRules::cursorAfterARule_data()
{
    QTest::addColumn<QString>("ops");
    QTest::addColumn<bool>("atFront");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("output at a place") << "A303F204" << false;
    QTest::newRow("output behind a search") << "B141F32C" << false;
    QTest::newRow("output at position 0") << "F204" << true;
    QTest::newRow("insert closed by A1") << "A305C20141A1" << true;
    QTest::newRow("insert at position 0") << "A303F204A1C20141" << true;
    // A replace works without a place, so it neither moves the cursor nor brings it back: the
    // state after the output carries through to the end.
    QTest::newRow("replace behind an output") << "A303F204E4024142" << false;
    QTest::newRow("output condition at the front") << "F50139" << true;
    QTest::newRow("an A1 explained alone") << "A303F204A1" << true;
    QTest::newRow("a forward move explained alone") << "A405" << false;
    QTest::newRow("a group at the end") << "A303F204A2D201A1" << true;
}

void TestDataEditRules::cursorAfterARule()
{
    QFETCH(QString, ops);
    QFETCH(bool, atFront);
    QCOMPARE(cursorAtFrontAfter(ops), atFront);
}

// Columns are Format ID, Code ID and barcode length as numbers. For 1, 10 and 13 the head is the
// tag, "1", "0A" and "0013".
void TestDataEditRules::head_data()
{
    QTest::addColumn<uint>("format");
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("length");
    QTest::addColumn<QString>("head");
    QTest::newRow("1, 0A, 13") << 1u << 10u << 13u << kTag + "10A0013";
    QTest::newRow("zeros") << 0u << 0u << 0u << kTag + "0000000";
    QTest::newRow("largest that fit") << 9u << 255u << 9999u << kTag + "9FF9999";
    // Widths are minimums: values too large for their fields are written in full, 1FF with three
    // digits and 12345 with five, instead of being cut to a wrong but valid-looking number. Such a
    // head no longer has the fixed length, which is why the test measures it only within the
    // limits.
    QTest::newRow("wider values whole") << 12u << 0x1FFu << 12345u << kTag + "121FF12345";
}

void TestDataEditRules::head()
{
    QFETCH(uint, format);
    QFETCH(uint, code);
    QFETCH(uint, length);
    QFETCH(QString, head);
    QCOMPARE(ruleHead(format, code, length), head);
    // Other functions find the operations by cutting at a fixed head length, so the limits of the
    // three fields and kHeadLength have to match: 10 for the tag, then 1, 2 and 4.
    if (format <= kMaxFormatId && code <= kMaxCodeId && length <= kMaxBarcodeLength)
        QCOMPARE(head.size(), kHeadLength);
}

// Covers the limit on adding to a rule, the test for a rule that may be handed over, and the
// joining and splitting of a value that holds rules of several Format IDs.
void TestDataEditRules::limitAndHandOver()
{
    // The two numbers are added and may reach 96: 80 and 16 just fit, 80 and 17 do not. Adding
    // nothing does not excuse a rule that is already too long, as 97 and 0 shows.
    QVERIFY(fitsRule(80, 16));
    QVERIFY(!fitsRule(80, 17));
    QVERIFY(fitsRule(96, 0));
    QVERIFY(!fitsRule(97, 0));
    const QString head = ruleHead(0, 0x99, 0);
    QVERIFY(!canHandOver(QString()));
    // A head without operations is no rule to hand over; one operation letter behind it is enough
    // for this test, which does not parse the operations.
    QVERIFY(!canHandOver(head));
    QVERIFY(canHandOver(head + "A"));
    // The tag has to stand at the very start. Operations in front of it make the text unusable
    // even though a complete head follows.
    QVERIFY(!canHandOver(QStringLiteral("A312") + head));
    // mid(10) takes the tag off the head, so this text has the right form in its other fields and
    // differs only in the tag.
    QVERIFY(!canHandOver(QStringLiteral("^3^3999991") + head.mid(10) + "A1"));
    // The write would cut a rule at a second tag into two.
    QVERIFY(!canHandOver(head + "A1" + head + "A1"));

    // The value of rules of several Format IDs: each rule whole, the later
    // of one Format ID in place of the earlier, what is no rule left out.
    const QString zero = head + "A1", one = ruleHead(1, 0x99, 0) + "A2", three = ruleHead(3, 0, 12) + "D101";
    QCOMPARE(handOverValue({zero, one}), (zero + one).toLatin1());
    QCOMPARE(handedOverRules(handOverValue({zero, one, three})), QStringList({zero, one, three}));
    // Two rules for Format ID 0 are given. The later one wins and also keeps its later place, so
    // the result starts with the rule for Format ID 1.
    QCOMPARE(handedOverRules(handOverValue({zero, one, head + "A2"})), QStringList({one, head + "A2"}));
    // Two of the three pieces fall out: Format ID 7 has no slot, and the last piece is a head
    // without operations. The good rule between them is still found, so one bad piece does not
    // spoil the value.
    QCOMPARE(handedOverRules((ruleHead(7, 0, 0) + "A1" + one + head).toLatin1()), QStringList({one}));
    QCOMPARE(handedOverRules("kept"), QStringList());
    QCOMPARE(handedOverRules(QByteArray()), QStringList());
    QCOMPARE(ruleSlot(one), 1);
    // Slots run from 0 to 3, the number of parts in the stored text. Format ID 4 gives -1, which
    // must be tested before it is used as an index.
    QCOMPARE(ruleSlot(ruleHead(4, 0, 0)), -1);
    // The operations are what stands behind the head. A bare head and a text without the tag both
    // give an empty string, so the result alone does not tell these two apart.
    QCOMPARE(ruleOperations(head + "A2C20141A1"), QStringLiteral("A2C20141A1"));
    QCOMPARE(ruleOperations(head), QString());
    QCOMPARE(ruleOperations(QStringLiteral("A312")), QString());
}

// Stored text has one tag and then four parts separated by "|", one for each Format ID. The Format
// ID digit is not stored; parsing puts the tag and the part's index back in front. So
// "0A0013A2C20141A1" in part 0 becomes the tag, "0" and that text.
void TestDataEditRules::storedText_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("rules");
    const QByteArray tag = kTag.toLatin1();
    QTest::newRow("one rule, three without") << tag + "0A0013A2C20141A1|0|0|0"
                                             << QStringList{kTag + "00A0013A2C20141A1", "", "", ""};
    // A part of "0" means no rule and gives an empty string. A part with nothing in it is
    // different: it still gets the tag and its index, here the tag and "2".
    QTest::newRow("empty part") << tag + "0|0990000A1||0"
                                << QStringList{"", kTag + "10990000A1", kTag + "2", ""};
    // The text ends at the zero byte. Without that stop the bytes behind it would count as a fifth
    // part and the whole text would be refused.
    QTest::newRow("up to the NUL") << tag + "0|0|0|640004A1" + QByteArray("\0|0", 3)
                                   << QStringList{"", "", "", kTag + "3640004A1"};
    // A tag other than kTag does not make the text unreadable: four parts of "0" give four empty
    // rules, unlike the rows below, which give an empty list.
    QTest::newRow("stored tag kept") << QByteArray("^3^3999999") + "0|0|0|0" << QStringList{"", "", "", ""};
    // Fewer or more than four parts yield an empty list. Callers can thus tell an unreadable text,
    // with no entries, from a readable one without rules, which has four empty entries.
    QTest::newRow("three parts") << tag + "0|0|0" << QStringList();
    QTest::newRow("five parts") << tag + "0|0|0|0|0" << QStringList();
    QTest::newRow("empty") << QByteArray() << QStringList();
}

void TestDataEditRules::storedText()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, rules);
    QCOMPARE(parseStoredRules(stored), rules);
}

// The rewrite replaces one part and copies the other three. The new rule comes with its tag and
// Format ID digit, and both are taken off: of the tag and "2640001C20141A1" the part keeps
// "640001C20141A1".
void TestDataEditRules::rewrite()
{
    const QByteArray stored = QByteArray("^3^3999999") + "0A0013A1|0|990000A2|0";
    // Only the third part changes; the tag is written as it should be.
    QCOMPARE(rewriteStoredRules(stored, 2, kTag + "2640001C20141A1"),
             QByteArray("^3^39999920A0013A1|0|640001C20141A1|0"));
    // An empty rule is stored as "0", the mark that parsing turns back into an empty string.
    QCOMPARE(rewriteStoredRules(stored, 0, QString()), QByteArray("^3^39999920|0|990000A2|0"));
    // Slot 4 does not exist, and the text in the next case has just two parts. Both give an empty
    // result instead of a partly rewritten text, so the caller can keep what it had.
    QCOMPARE(rewriteStoredRules(stored, 4, kTag + "4000000A1"), QByteArray());
    QCOMPARE(rewriteStoredRules(QByteArray("^3^3999992") + "0|0", 2, kTag + "2000000A1"), QByteArray());
}

// After a successful write the record's stored text should show what the device now holds without
// reading it again. The test walks one record through several writes, so each step starts from the
// text the step before it left.
void TestDataEditRules::commitWrittenRule()
{
    _sDeviceConfigItemInfo record;
    record.kind = CUSTOMONE;
    const QByteArray stored = QByteArray("^3^3999992") + "0A0013A1|0|0|0";
    // The size passed here leaves out a terminator, yet rawReply is read below as a C string. The
    // record must therefore end the copy with a zero byte itself.
    record.storeRawReply(stored.constData(), uint32_t(stored.size()));
    // Marks the stored text as the device's own. With the flag set the commit refuses to merge
    // into it, as the table of kept texts shows.
    record.deviceValueUnknown = 0;
    record.newValue.bytes = (kTag + "1990002D201A1").toLatin1();

    // Nothing handed over: nothing happens.
    dataedit::commitWrittenRule(&record);
    QCOMPARE(QByteArray(record.rawReply), stored);

    // The flag marks a rule as handed over and pending; without it the call above left the text
    // alone. The commit puts Format ID 1 into the second part, reports true and clears the flag.
    record.changed = 1;
    QVERIFY(dataedit::commitWrittenRule(&record));
    QCOMPARE(record.changed, uint8_t(0));
    QCOMPARE(QByteArray(record.rawReply), QByteArray("^3^39999920A0013A1|990002D201A1|0|0"));
    // The length field is maintained along with the text and counts the bytes without the
    // terminator.
    QCOMPARE(record.rawReplyLength, uint32_t(qstrlen(record.rawReply)));
    QCOMPARE(parseStoredRules(storedRulesText(record)).at(1), kTag + "1990002D201A1");

    // Without the device's rules -- no stored text, one the page cannot
    // read, one that is not the device's (the record unknown) or only the
    // first part of its answer -- the write told only the rules it sent:
    // nothing claims what the other Format IDs hold, and the pending rule
    // is spent.
    struct Kept
    {
        // A null text stands for a record that was never given an answer, which is why the loop
        // tests isNull and skips storeRawReply for it.
        QByteArray text;
        bool known;
        bool cut;
    };
    // A complete and readable text. It comes twice in the list, once with the record unknown and
    // once as a cut answer, so in those cases the flags alone cause the refusal.
    const QByteArray four = QByteArray("^3^3999992") + "0A0013A1|0|0|0";
    for (const Kept &kept : {Kept{QByteArray(), false, false}, Kept{QByteArray(), true, false},
                             Kept{QByteArray("^3^3999992") + "0A0013A1|0", true, false}, Kept{four, false, false},
                             Kept{four, true, true}}) {
        _sDeviceConfigItemInfo fresh;
        fresh.kind = CUSTOMONE;
        if (!kept.text.isNull())
            fresh.storeRawReply(kept.text.constData(), uint32_t(kept.text.size()), kept.cut);
        fresh.deviceValueUnknown = kept.known ? 0 : 1;
        fresh.changed = 1;
        // The pending value is the rule for Format ID 1 that was committed successfully above, so
        // the refusals cannot come from the rule itself.
        fresh.newValue.bytes = record.newValue.bytes;
        QVERIFY(!dataedit::commitWrittenRule(&fresh));
        QCOMPARE(fresh.changed, uint8_t(0));
        // rawReply may still be null where nothing was stored, and is replaced by an empty array
        // before the comparison. The kept text must come back unchanged, including the two-part
        // one that cannot be parsed.
        QCOMPARE(fresh.rawReply ? QByteArray(fresh.rawReply) : QByteArray(), kept.text);
    }

    // Rules of two Format IDs written with one write: both parts; one of
    // them not well formed leaves its part alone.
    record.changed = 1;
    // Two rules in one value, each starting with its own tag. They go to parts 0 and 3, while part
    // 1 keeps "990002D201A1" from the first commit and part 2 stays "0".
    record.newValue.bytes = (kTag + "0990000A2" + kTag + "3120005F201").toLatin1();
    dataedit::commitWrittenRule(&record);
    QCOMPARE(QByteArray(record.rawReply), QByteArray("^3^3999992990000A2|990002D201A1|0|120005F201"));
    record.changed = 1;
    // The first rule ends in "|", the separator of the stored text, and would split its part in
    // two. It is dropped and part 2 stays "0", while the rule for Format ID 0 behind it is still
    // written.
    record.newValue.bytes = (kTag + "2990000A1|" + kTag + "0990000A1").toLatin1();
    dataedit::commitWrittenRule(&record);
    QCOMPARE(QByteArray(record.rawReply), QByteArray("^3^3999992990000A1|990002D201A1|0|120005F201"));

    // A rule that is not well formed leaves the stored text alone.
    const QByteArray before(record.rawReply);
    // Three ways to be malformed: a Format ID without a slot, a head without operations, and a
    // separator inside the rule. In each case the pending flag is still cleared, so the bad rule
    // is not committed again later.
    for (const QByteArray &bad : {QByteArray("^3^39999927990002A1"), (kTag + "1990002").toLatin1(),
                                  (kTag + "1990002A1|").toLatin1()}) {
        record.changed = 1;
        record.newValue.bytes = bad;
        dataedit::commitWrittenRule(&record);
        QCOMPARE(record.changed, uint8_t(0));
        QCOMPARE(QByteArray(record.rawReply), before);
    }
    // A null record must be accepted without a crash; there is no result to compare.
    dataedit::commitWrittenRule(nullptr);
}

void TestDataEditRules::commitKeepsTooLongText()
{
    // A device answer near the buffer's end; the new part is longer than
    // the one it replaces.
    _sDeviceConfigItemInfo record;
    // Brings the text close to the limit: 10 characters of tag, 13 for "990000A1|0|0|" and 480 of
    // filler make 503, and 511 are allowed.
    const QByteArray filler(480, '1');
    const QByteArray stored = QByteArray("^3^3999992") + "990000A1|0|0|" + filler;
    QVERIFY(stored.size() <= kMaxStoredText);
    record.storeRawReply(stored.constData(), uint32_t(stored.size()));
    record.deviceValueUnknown = 0;
    record.changed = 1;
    // The new part has 24 characters where the old one has 8, so the text would grow by 16 from
    // 503 to 519. That is the number the warning has to name.
    record.newValue.bytes = (kTag + "0990000A2C2054142434445A1").toLatin1();
    testsupport::LogCapture log;
    QVERIFY(!dataedit::commitWrittenRule(&record));
    QCOMPARE(QByteArray(record.rawReply), stored);
    // A refusal must leave text and length as they were. Storing a cut text would damage the last
    // part, which belongs to another Format ID.
    QCOMPARE(record.rawReplyLength, uint32_t(stored.size()));
    QCOMPARE(record.changed, uint8_t(0));
    QVERIFY(log.contains(QStringLiteral("[WARNING]:stored rules would take 519 bytes, more than 511")));

    // The same text with a part that still fits is rewritten.
    record.changed = 1;
    // "990000A2" is as long as the part it replaces, so the total stays at 503 and the commit goes
    // through. The refusal above thus depends on the size of the result and leaves the record
    // usable.
    record.newValue.bytes = (kTag + "0990000A2").toLatin1();
    dataedit::commitWrittenRule(&record);
    QCOMPARE(QByteArray(record.rawReply), QByteArray("^3^3999992") + "990000A2|0|0|" + filler);
}

// Here operations are explained one by one, with no grouping. Plain puts the argument into the
// sentence as it is; Quoted adds quotation marks and escapes bytes that do not print, so a
// carriage return becomes \0D.
void TestDataEditRules::explanation_data()
{
    QTest::addColumn<QString>("ops");
    QTest::addColumn<Rendering>("rendering");
    QTest::addColumn<QString>("text");
    const Rendering plain = Rendering::Plain;
    const Rendering quoted = Rendering::Quoted;
    QTest::newRow("end, insert, front")
        << "A2C20141A1" << plain
        << "Move the cursor to the end;Insert A after the cursor;Move the cursor to the front;";
    QTest::newRow("moves") << "A399A351A405" << plain
                           << "Move the cursor backward 99 characters;Move the cursor backward 51 characters;"
                              "Move the cursor forward 5 characters;";
    QTest::newRow("carriage return, plain") << "B10D" << plain
                                            << "The cursor searches backward for \r character and moves to that \r;";
    QTest::newRow("carriage return, quoted")
        << "B10D" << quoted << "The cursor searches backward for \"\\0D\" character and moves to that \"\\0D\";";
    // In Plain a zero byte leaves nothing between the two blanks, so it does not end up inside the
    // sentence where it could cut the text for later readers.
    QTest::newRow("zero byte, plain") << "B500" << plain
                                      << "Find the matching  character in forward direction and move the cursor to "
                                         "its right;";
    QTest::newRow("string twice") << "B3024142" << plain
                                  << "The cursor searches forward for the AB and moves to that AB;";
    QTest::newRow("C1") << "C10341" << plain << "Insert 3 identical A characters after the cursor;";
    QTest::newRow("C1 quoted") << "C10341" << quoted << "Insert 3 identical \"A\" characters after the cursor;";
    QTest::newRow("D4") << "D4024142" << plain << "Delete the characters between the cursor and the matching AB;";
    // The list is printed with a comma behind each prefix, the last one too, so "A,BC," is right.
    // In Quoted one pair of quotation marks surrounds the whole list rather than each prefix.
    QTest::newRow("F9") << "F9020141024243" << plain << "Only output 2 barcode content that starts with A,BC,;";
    QTest::newRow("F9 quoted") << "F9020141024243" << quoted
                               << "Only output 2 barcode content that starts with \"A,BC,\";";
    QTest::newRow("F9 none") << "F900" << plain << "Only output 0 barcode content that starts with ;";
    // Two strings with their lengths, "0141" and "0142", make up the operation. The final "0"
    // belongs to nothing and is passed over without a sentence.
    QTest::newRow("E1") << "E1014101420" << plain << "Replace A with B;";
    // The length "0A" means ten bytes, which are five pairs. Read as a decimal number it would not
    // give the five sentences expected here.
    QTest::newRow("E4, every pair, length in hex")
        << "E40A6141624263436444654" + QStringLiteral("5") << plain
        << "Replace a with A;Replace b with B;Replace c with C;Replace d with D;Replace e with E;";
    QTest::newRow("E4 then an operation") << "E4026141A1" << plain << "Replace a with A;Move the cursor to the front;";
    // An odd length leaves the last old byte without a new one: it is not
    // a replacement by nothing. No pairs, no sentence.
    QTest::newRow("E4 of an odd length") << "E403614162A1" << plain
                                         << "Replace a with A;The last byte b has no partner;"
                                            "Move the cursor to the front;";
    QTest::newRow("E4 of an odd length, quoted")
        << "E403414243" << quoted << "Replace \"A\" with \"B\";The last byte \"C\" has no partner;";
    QTest::newRow("E4 of length 1") << "E40141" << plain << "The last byte A has no partner;";
    QTest::newRow("E4 without pairs") << "E400A1" << quoted << "Move the cursor to the front;";
    // B9, A0 and F1 have the form of an operation but no sentence, and the "x" is no operation
    // letter. None of them stops the walk or leaves text behind.
    QTest::newRow("codes without sentence") << "B9A0xF1" << plain << "";
    // A character that starts no operation is skipped on its own, so the "A1" behind it is still
    // found.
    QTest::newRow("skip stray characters") << "xA1" << plain << "Move the cursor to the front;";
    // The end of the text inside an operation: no byte that is not there
    // is explained, the operation is told as cut.
    QTest::newRow("letter at the end") << "A1A" << plain
                                       << "Move the cursor to the front;"
                                          "The operation A is cut short: the rule ends inside it;";
    // The length field promises three bytes and two follow. The two that are there are not shown,
    // as a partly read string could be taken for the real one.
    QTest::newRow("string cut short, plain")
        << "C2034142" << plain << "The operation C2 is cut short: the rule ends inside it;";
    QTest::newRow("string cut short, quoted")
        << "C2034142" << quoted << "The operation C2 is cut short: the rule ends inside it;";
    // In contrast to a string, complete pairs are explained before the cut is reported: A and B
    // form a pair, and the other eight bytes promised by "0A" are missing.
    QTest::newRow("pairs cut short")
        << "E40A4142" << plain << "Replace A with B;The operation E4 is cut short: the rule ends inside it;";
    // The length is 6 bytes, five of which follow. Two pairs are told; the lone 45 is covered by
    // the cut and not reported as a byte without a partner, which is kept for lists whose length
    // itself is odd.
    QTest::newRow("pairs cut inside a pair, quoted")
        << "E40641424344" + QStringLiteral("45") << quoted
        << "Replace \"A\" with \"B\";Replace \"C\" with \"D\";"
           "The operation E4 is cut short: the rule ends inside it;";
    // The second prefix has a length but no bytes. The first one is complete, yet no part of the
    // list is shown, because the sentence would name the wrong number of prefixes.
    QTest::newRow("prefix list cut short")
        << "F902014102" << plain << "The operation F9 is cut short: the rule ends inside it;";
    // "x5" is not a number and reads as 0, but it still takes up its two characters, so the walk
    // continues correctly with "D101".
    QTest::newRow("field not a number")
        << "A3x5D101" << plain
        << "Move the cursor backward 0 characters;Delete 1 characters after the cursor;";
    QTest::newRow("field missing at the end") << "A3x5D1" << plain
                                              << "Move the cursor backward 0 characters;"
                                                 "The operation D1 is cut short: the rule ends inside it;";
    QTest::newRow("number cut short")
        << "D27" << plain << "The operation D2 is cut short: the rule ends inside it;";
    // The bytes 25 and 31 are the text "%1". It has to come out unchanged; filling the sentence in
    // several passes of QString::arg could take it for a placeholder.
    QTest::newRow("placeholder text in an argument") << "C2022531" << plain << "Insert %1 after the cursor;";
}

void TestDataEditRules::explanation()
{
    QFETCH(QString, ops);
    QFETCH(Rendering, rendering);
    QFETCH(QString, text);
    QCOMPARE(explainOperations(ops, rendering), text);
}

// The explanation column is the sentence text the page has kept for the New layout. The expected
// text begins with sentences made from the head, and what follows depends on the view and the
// layout.
void TestDataEditRules::commandView_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("rawView");
    QTest::addColumn<bool>("newLayout");
    QTest::addColumn<QString>("explanation");
    QTest::addColumn<QString>("text");
    const QString head = QStringLiteral("Set the output format of Format ID 1 to:Use the Code ID of Code 128;"
                                        "Barcode character 13 digits;");
    const QString rule = kTag + "16A0013A2C20141A1";
    QTest::newRow("empty rule") << QString() << false << false << "" << "Set the output format of Format ID 0 to:";
    QTest::newRow("head only") << kTag + "16A0013" << false << false << "" << head;
    // The kept text is left out because the rule has no operations. A sentence kept from earlier
    // must not describe a rule that consists of its head alone.
    QTest::newRow("head only, New, kept text") << kTag + "16A0013" << false << true << "Insert;" << head;
    // FF is 255, which the Code ID list does not contain, so the fallback name is shown, spelled
    // exactly as the function returns it.
    QTest::newRow("unknown Code ID") << kTag + "1FF0000" << false << false << ""
                                     << "Set the output format of Format ID 1 to:Use the Code ID of Unknow;"
                                        "Barcode character 0 digits;";
    // The raw view shows the rule without its tag and builds no sentences, not even for the head.
    QTest::newRow("raw") << kTag + "10A0013A2C20141A1" << true << false << "" << "10A0013A2C20141A1";
    QTest::newRow("basic operations")
        << rule << false << false << ""
        << head + "Move the cursor to the end;Insert A after the cursor;Move the cursor to the front;";
    // The New layout shows the kept sentence where the basic layout, one row above, explains the
    // same three operations one by one.
    QTest::newRow("New kept text") << rule << false << true << "Insert \"A\" at the end;"
                                   << head + "Insert \"A\" at the end;";
    // Format ID 3 is readable, but the Code ID has one digit instead of two. It is reported under
    // the fallback name, and the sentence about the length is left out because no digits of it are
    // there.
    QTest::newRow("cut head") << kTag + "3F" << false << false << ""
                              << "Set the output format of Format ID 3 to:Use the Code ID of Unknow;";
    QTest::newRow("Format ID not a digit") << kTag + "x" << false << false << ""
                                           << "Set the output format of Format ID 0 to:";
}

void TestDataEditRules::commandView()
{
    QFETCH(QString, rule);
    QFETCH(bool, rawView);
    QFETCH(bool, newLayout);
    QFETCH(QString, explanation);
    QFETCH(QString, text);
    // The list stores Code IDs as decimal numbers and the head as hexadecimal digits: 106 is 6A,
    // which is what the rules in the table contain.
    const QVector<_sDeviceConfigItemChildInfo> codeIds{{153, QString(), "All barcodes"},
                                                       {106, QString(), "Code 128"}};
    QCOMPARE(commandViewText(rule, rawView, newLayout, explanation, codeIds), text);
    QCOMPARE(_subGetValueName(codeIds, 153), QStringLiteral("All barcodes"));
    QCOMPARE(_subGetValueName({}, 0), QStringLiteral("Unknow"));
}

// Translation goes back from codes to the New layout's sentences. The warnings column is 1 as soon
// as some operation had to be explained alone, however many there are; a text made entirely of
// groups has 0.
void TestDataEditRules::translator_data()
{
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("warnings");
    QTest::newRow("insert at the end") << "A2C20141A1" << "Insert \"A\" at the end;" << 0;
    QTest::newRow("delete before position") << "A305D203A1" << "Delete 3 characters before position 5;" << 0;
    // The byte 0D contains the letter of the delete operations. Finding operations by searching
    // for letters would see a delete here, so the string has to be stepped over by its length.
    QTest::newRow("argument digit D") << "A2C2010DA1"
                                      << "Insert \"\\0D\" at the end;" << 0;
    // Distances over 99 are written as several moves; they add up.
    QTest::newRow("delete at 150") << "A399A351D203A1"
                                   << "Delete 3 characters before position 150;" << 0;
    QTest::newRow("identical characters at 120") << "A399A321C1022DA1"
                                                 << "Insert 2 identical \"-\" at position 120;" << 0;
    QTest::newRow("insert at 150") << "A399A351C2024142A1"
                                   << "Insert \"AB\" at position 150;" << 0;
    QTest::newRow("output at 198") << "A399A399F203"
                                   << "Output 3 bytes after position 198;" << 0;
    // Argument digits C to F are read as the fields they stand in.
    QTest::newRow("search string holding F and D") << "B3035F4662D183A1"
                                                   << "Delete the last 83 characters before \"_Fb\";" << 0;
    QTest::newRow("search string holding D and C") << "B30461303D49C20465527647A1"
                                                   << "Insert \"eRvG\" before \"a0=I\";" << 0;
    // Position 0: the editing operation alone, without moves or "A1".
    QTest::newRow("insert at position 0") << "C2024142"
                                          << "Insert \"AB\" at position 0;" << 0;
    // An output at position 0 writes no move and leaves the cursor at the front, so the insert
    // behind it needs no "A1" and still counts as position 0.
    QTest::newRow("output at position 0, then insert at 0")
        << "F203C10141"
        << "Output 3 bytes after position 0;Insert 1 identical \"A\" at position 0;" << 0;
    QTest::newRow("replace pairs") << "E40441424344" << "Replace \"A\" with \"B\";Replace \"C\" with \"D\";" << 0;
    QTest::newRow("replace five pairs, hexadecimal length")
        << "E40A3031323334353637383" + QStringLiteral("9")
        << "Replace \"0\" with \"1\";Replace \"2\" with \"3\";Replace \"4\" with \"5\";Replace \"6\" with \"7\";"
           "Replace \"8\" with \"9\";"
        << 0;
    QTest::newRow("replace string") << "E102414201" + QStringLiteral("43") << "Replace \"AB\" with \"C\";" << 0;
    QTest::newRow("starts with") << "F5024142" << "Only output barcode data that starts with \"AB\";" << 0;
    QTest::newRow("prefixes") << "F9020141024243"
                              << "Only output 2 with the following prefixes:\"A\"\"BC\"barcode data;" << 0;
    QTest::newRow("no editing letter") << "A1" << "Move the cursor to the front;" << 1;
    QTest::newRow("two insert groups") << "B141C20142A1A2C20143A1"
                                       << "Insert \"B\" before \"A\";Insert \"C\" at the end;" << 0;
    // The search B3 is shared by several modes, so the operation behind it decides the sentence:
    // D1 gives "the last", D2 "the first" and D3 a range up to a content.
    QTest::newRow("B3 and D2") << "B3024142D203A1" << "Delete the first 3 characters before \"AB\";" << 0;
    QTest::newRow("B3 and D3") << "B3024142D343A1"
                               << "Delete the content from the position before \"AB\" to \"C\";" << 0;
    QTest::newRow("two groups") << "A305C2024142A1B542D201A1"
                                << "Insert \"AB\" at position 5;Delete the first 1 characters of the position after "
                                   "\"B\";"
                                << 0;
    QTest::newRow("delete and output in one pass") << "A2D204A1A303F210"
                                                   << "Delete the first 4 characters from the end;"
                                                      "Output 10 bytes after position 3;"
                                                   << 0;
    // What starts no group is explained operation by operation, quoted;
    // the groups around it keep their sentences.
    QTest::newRow("left over operation") << "A2C20141A1A1"
                                         << "Insert \"A\" at the end;Move the cursor to the front;" << 1;
    // The forward move starts no group. Behind it the cursor is not at the front, so "C20141" is
    // explained alone too and not as an insert at position 0. The group at the end goes there by
    // itself and keeps its sentence.
    QTest::newRow("basic operation between groups")
        << "F5014AA403C20141A2D202A1"
        << "Only output barcode data that starts with \"J\";Move the cursor forward 3 characters;"
           "Insert \"A\" after the cursor;Delete the first 2 characters from the end;"
        << 1;
    // Three operations are explained alone but one warning is expected: the message is logged once
    // for the whole text.
    QTest::newRow("moves without an editing operation")
        << "A399A351A1"
        << "Move the cursor backward 99 characters;Move the cursor backward 51 characters;"
           "Move the cursor to the front;"
        << 1;
    // An insert behind a move needs its closing "A1" to match a sequence of the table. Without it
    // both operations are explained alone, although the meaning looks plain.
    QTest::newRow("insert without its closing A1")
        << "A305C20141"
        << "Move the cursor backward 5 characters;Insert \"A\" after the cursor;" << 1;
    // The bad field makes the move unfit for a group. It is then explained as a move by 0, and the
    // rest of the sequence is explained alone with it rather than as a delete at position 0.
    QTest::newRow("distance not a number")
        << "A3x5D203A1"
        << "Move the cursor backward 0 characters;Delete the first 3 characters "
           "before the cursor;Move the cursor to the front;"
        << 1;
    QTest::newRow("string cut short")
        << "A2C2034142"
        << "Move the cursor to the end;The operation C2 is cut short: the rule ends inside it;" << 1;
    // Both groups keep their sentences and the stray "x" gets none. The warning is the one trace
    // that the text held something unknown.
    QTest::newRow("character that starts no operation")
        << "A2C20141A1xA2D201A1"
        << "Insert \"A\" at the end;Delete the first 1 characters from the end;" << 1;
    // Positions and searches count from the front: behind an operation
    // explained alone the cursor may be anywhere, so moves and searches
    // there are explained alone too; an "A1", a group closed by it and an
    // operation without a place leave it at the front.
    QTest::newRow("moves behind the end")
        << "A2A305C20141A1"
        << "Move the cursor to the end;Move the cursor backward 5 characters;Insert \"A\" after the cursor;"
           "Move the cursor to the front;"
        << 1;
    QTest::newRow("moves behind a forward move")
        << "A405A305C20141A1"
        << "Move the cursor forward 5 characters;Move the cursor backward 5 characters;"
           "Insert \"A\" after the cursor;Move the cursor to the front;"
        << 1;
    QTest::newRow("moves behind a search")
        << "B241A305D201A1"
        << "The cursor searches forward for the \"A\" character and moves to that \"A\";"
           "Move the cursor backward 5 characters;Delete the first 1 characters before the cursor;"
           "Move the cursor to the front;"
        << 1;
    QTest::newRow("search behind the end")
        << "A2B141C20158A1"
        << "Move the cursor to the end;The cursor searches backward for \"A\" character and moves to that \"A\";"
           "Insert \"X\" after the cursor;Move the cursor to the front;"
        << 1;
    QTest::newRow("moves behind an output at a place")
        << "A303F210A305C20141A1"
        << "Output 10 bytes after position 3;Move the cursor backward 5 characters;"
           "Insert \"A\" after the cursor;Move the cursor to the front;"
        << 1;
    // A replace does not touch the cursor, so the effect of the lone "A2" reaches past it and the
    // moves are still explained alone.
    QTest::newRow("moves behind a replace behind the end")
        << "A2E4024142A305C20141A1"
        << "Move the cursor to the end;Replace \"A\" with \"B\";Move the cursor backward 5 characters;"
           "Insert \"A\" after the cursor;Move the cursor to the front;"
        << 1;
    // The builders begin a group at a position or a searched content with
    // "A1" where the cursor is not at the front: the "A1" is the group's.
    QTest::newRow("front again after A1") << "A2A1A305C20141A1"
                                          << "Move the cursor to the end;Insert \"A\" at position 5;" << 1;
    QTest::newRow("delete at a position behind an output at a place")
        << "A303F204A1A302D201A1"
        << "Output 4 bytes after position 3;Delete 1 characters before position 2;" << 0;
    QTest::newRow("search behind an output at a place")
        << "B541F204A1B3024142C2015AA1"
        << "Output the last 4 bytes of the position after \"A\";Insert \"Z\" before \"AB\";" << 0;
    // The "A1" belongs to the insert behind it. That insert leaves the cursor at the front, so the
    // output at position 3 needs no further return.
    QTest::newRow("position 0 behind an output at a place")
        << "A303F204A1C20141A303F32C"
        << "Output 4 bytes after position 3;Insert \"A\" at position 0;"
           "Output the content between position 3 and \",\";"
        << 0;
    // One return and two moves: 99 and 1 add up to position 100.
    QTest::newRow("output at a place behind an output at a place")
        << "A303F204A1A399A301F4012C"
        << "Output 4 bytes after position 3;Output the content between position 100 and \",\";" << 0;
    // A group at the end starts with "A2" and is written without a return, so an "A1" in front of
    // it cannot be the group's. It is explained alone and costs the warning.
    QTest::newRow("A1 before a group at the end stays alone")
        << "A303F204A1A2C20141A1"
        << "Output 4 bytes after position 3;Move the cursor to the front;Insert \"A\" at the end;" << 1;
    QTest::newRow("A1 before a replace stays alone")
        << "A303F204A1E4024142"
        << "Output 4 bytes after position 3;Move the cursor to the front;Replace \"A\" with \"B\";" << 1;
    QTest::newRow("front through a replace and an output condition")
        << "E4024142F5014AB141C20158A1"
        << "Replace \"A\" with \"B\";Only output barcode data that starts with \"J\";"
           "Insert \"X\" before \"A\";"
        << 0;
    QTest::newRow("front behind groups closed by A1")
        << "A305C20141A1B541D101A1A2D202A1A303F210"
        << "Insert \"A\" at position 5;Delete the last 1 characters of the position after \"A\";"
           "Delete the first 2 characters from the end;Output 10 bytes after position 3;"
        << 0;
    // "E4" counts the bytes of its pairs: an odd count is none the
    // builders write.
    QTest::newRow("replace of an odd length")
        << "E403414243A2C20141A1"
        << "Replace \"A\" with \"B\";The last byte \"C\" has no partner;Insert \"A\" at the end;" << 1;
    QTest::newRow("replace of length 1") << "E40141"
                                         << "The last byte \"A\" has no partner;" << 1;
    // The builder's replace without pairs has no sentence; nor has its
    // translation, not even a lone ";".
    QTest::newRow("replace without pairs") << "E400"
                                           << "" << 0;
    // "E400" adds neither a sentence nor a warning. If it left an empty entry between its
    // neighbours, a doubled ";" would show up here.
    QTest::newRow("replace without pairs between groups")
        << "A2C20141A1E400A2D201A1"
        << "Insert \"A\" at the end;Delete the first 1 characters from the end;" << 0;
    QTest::newRow("empty") << "" << "" << 0;
}

void TestDataEditRules::translator()
{
    QFETCH(QString, ops);
    QFETCH(QString, text);
    QFETCH(int, warnings);
    testsupport::LogCapture log;
    QCOMPARE(translateOperations(ops), text);
    const QStringList lines = log.lines();
    QCOMPARE(countLines(lines, "WARNING"), QString::number(warnings));
    // The text of the warning matters only where one is expected. The count above already rules it
    // out in the other rows.
    if (warnings)
        QVERIFY(log.contains(
            QStringLiteral("[WARNING]:If weak content rules cannot be analyzed, explain them in sentences.")));
    // Empty input must not log at any level, which is stricter than a warning count of 0.
    if (ops.isEmpty())
        QVERIFY(lines.isEmpty());
}

// The text holds a delete, an insert and a second delete. The delete groups are logged at info
// level and the insert between them is not, hence two lines.
void TestDataEditRules::deleteGroupsAreLogged()
{
    testsupport::LogCapture log;
    QCOMPARE(translateOperations("A399A351D203A1A2C20141A1B141D101A1"),
             QStringLiteral("Delete 3 characters before position 150;Insert \"A\" at the end;"
                            "Delete the last 1 characters before \"A\";"));
    // One line per delete group: its operations and its sentence.
    const QStringList info = log.lines().filter(QStringLiteral("[INFO]:"));
    QCOMPARE(info.size(), 2);
    // endsWith skips whatever the logger writes in front of the message, and trimmed removes a
    // line end. The logged sentence has no closing ";".
    QVERIFY(info.at(0).trimmed().endsWith(
        QStringLiteral("]:A399A351D203A1 Delete 3 characters before position 150")));
    QVERIFY(info.at(1).trimmed().endsWith(
        QStringLiteral("]:B141D101A1 Delete the last 1 characters before \"A\"")));
}

// The second argument is the number of bytes wanted and decides the size of the result: surplus
// digits are ignored and missing bytes become zero. A caller that asks for three bytes gets three
// even from "41".
void TestDataEditRules::hexToBytes()
{
    QCOMPARE(dataedit::_subHexToBytes("4142", 2), QByteArray("AB"));
    QCOMPARE(dataedit::_subHexToBytes("4142", 1), QByteArray("A"));
    QCOMPARE(dataedit::_subHexToBytes("41", 3), QByteArray("A\0\0", 3));
    // A single digit left at the end counts as the low half, so "4" gives 04 and not 40.
    QCOMPARE(dataedit::_subHexToBytes("414", 2), QByteArray("A\x04", 2));
    // A pair with a wrong character becomes one zero byte and the next pair is read at its usual
    // place, so an error does not shift the bytes behind it.
    QCOMPARE(dataedit::_subHexToBytes("4x42", 2), QByteArray("\0B", 2));
    QCOMPARE(dataedit::_subHexToBytes("ff", 1), QByteArray("\xff", 1));
    QCOMPARE(dataedit::_subHexToBytes(QString(), 0), QByteArray());
    QCOMPARE(dataedit::_subHexToBytes("41", -1), QByteArray());
    // The arguments are the text, a start, a width and the base. Only digits of that base are
    // accepted: a sign, a blank or an "A" in base 10 makes the whole field 0.
    QCOMPARE(fieldNumber("+5", 0, 2, 10), 0u);
    QCOMPARE(fieldNumber(" 5", 0, 2, 10), 0u);
    QCOMPARE(fieldNumber("0A", 0, 2, 10), 0u);
    QCOMPARE(fieldNumber("0A", 0, 2, 16), 10u);
    // Start 1 and width 4 take "2345" out of the middle; what stands before and behind the field
    // is ignored.
    QCOMPARE(fieldNumber("12345", 1, 4, 10), 2345u);
}

namespace {

// Random New-layout groups over the ranges the shipped New layout gives its
// items (DataEditProNew.json): positions 0-255, counts 0-99, contents of 0
// to 32 bytes of any value. Empty and one-byte contents (which choose the
// sequence variant), position 0 (no moves at all) and positions over 99
// (several moves) come often.
class RandomGroups
{
public:
    explicit RandomGroups(quint32 seed) : m_random(seed) {}

    // A quarter of the draws takes the smallest length, another quarter one byte, and the rest a
    // length from the whole range. The upper bound of bounded is excluded, hence max + 1. Bytes
    // include zero and control characters, so the sentences' escaping is exercised as well.
    QByteArray bytes(int min, int max)
    {
        const int pick = int(m_random.bounded(4));
        const int n = pick == 0 ? min : pick == 1 ? std::max(min, 1) : int(m_random.bounded(min, max + 1));
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b += char(m_random.bounded(256));
        return b;
    }
    // Both ends are included. The span max - min + 1 must not wrap to 0, so the full 32-bit range
    // cannot be asked for.
    uint32_t number(uint32_t min, uint32_t max) { return min + m_random.bounded(max - min + 1); }
    uint32_t position() { return m_random.bounded(8) == 0 ? 0 : number(0, 255); }

    // Makes one input for insert, delete or output with all operands filled in, whichever the mode
    // needs. Position and value are the same mode number, so it does not matter that output goes
    // by position and the other two by value.
    GroupInput sequence(GroupKind kind)
    {
        const int modes = kind == GroupKind::Insert ? 8 : kind == GroupKind::Delete ? 10 : 9;
        const int mode = int(number(1, uint32_t(modes)));
        GroupInput g;
        g.code = QStringLiteral("X");
        g.position = mode;
        g.hasValue = true;
        g.value = uint32_t(mode);
        // Order of the New layout: mode, distance, start, count, end or content, and the content
        // of the output conditions. The prefixes must follow directly from row 6, so adding a row
        // here would shift them.
        g.rows << on(uint32_t(mode)) << on(position()) << on(bytes(0, 32)) << on(number(0, 99))
               << on(bytes(0, 32)) << on(bytes(0, 32));
        // At least one prefix is modified, so a prefix list is not refused as empty. The rows
        // behind the last modified one still contain text, which would appear in the codes if the
        // builder failed to stop there.
        const int prefixes = int(number(1, 9));
        for (int i = 0; i < kPrefixRows; ++i)
            g.rows << (i < prefixes ? on(bytes(0, 32)) : offText(bytes(1, 2)));
        return g;
    }
    GroupInput replace()
    {
        const bool pairs = m_random.bounded(2) == 0;
        GroupInput g;
        g.code = QStringLiteral("E");
        // Position 1 with value 4 is the replacement byte by byte, E4; position 2 with value 1
        // replaces a whole string, E1.
        g.position = pairs ? 1 : 2;
        g.hasValue = true;
        g.value = pairs ? 4 : 1;
        g.rows << on(g.value) << on(bytes(0, 32)) << on(bytes(0, 32));
        return g;
    }
    bool coin() { return m_random.bounded(2) == 0; }

private:
    QRandomGenerator m_random;
};

} // namespace

void TestDataEditRules::translatorRebuildsBuilderSentences()
{
    // The seed is new in each run and is printed with a failure. Putting that number in its place
    // repeats the same groups.
    const quint32 seed = QRandomGenerator::global()->generate();
    RandomGroups random(seed);
    const QString context = QStringLiteral("seed %1").arg(seed);
    // Counts of built groups and of groups with a leading return. Without them the test could pass
    // after refusing nearly everything.
    int appended = 0;
    int returned = 0;
    for (int round = 0; round < 2000; ++round) {
        // The codes and sentences of one rule grow side by side. At the end of the round the
        // translation of the joined codes must equal the joined sentences.
        QString codes;
        QString expected;
        // One to three Appends, each with the groups in page order, each
        // switched on or not. The page asks the rule so far where the
        // cursor is; behind an output at a place it is not at the front.
        const int appends = 1 + int(random.number(0, 2));
        for (int a = 0; a < appends; ++a) {
            for (GroupKind kind :
                 {GroupKind::Insert, GroupKind::Delete, GroupKind::Replace, GroupKind::Output}) {
                if (!random.coin())
                    continue;
                const GroupInput input =
                    kind == GroupKind::Replace ? random.replace() : random.sequence(kind);
                // Asked anew before each group, since the group before it may have left the cursor
                // elsewhere. Behind "A303F204" this is false and the builder adds its return.
                const bool atFront = cursorAtFrontAfter(codes);
                const BuildResult r = buildGroup(kind, true, input, atFront);
                if (r.outcome != BuildOutcome::Append) {
                    // The one refusal these ranges allow: identical characters of
                    // an empty content.
                    const bool identical =
                        kind == GroupKind::Insert && QVector<uint32_t>{2, 5, 6, 8}.contains(input.value);
                    QVERIFY2(
                        identical && input.rows.at(kNewContent).bytes.isEmpty(),
                        qPrintable(context +
                                   QStringLiteral(": group %1, mode %2").arg(int(kind)).arg(input.value)));
                    continue;
                }
                ++appended;
                // The page keeps no sentence for an empty explanation.
                const QString sentence = r.explanation.isEmpty() ? QString() : r.explanation + ";";
                const bool returns = r.codes.startsWith(QLatin1String("A1"));
                returned += returns;
                // For the comparison by itself the group is taken without its return, because a
                // text on its own starts with the cursor at the front and the builder would write
                // no "A1" there. In the joined text below the return stays in.
                const QString alone = translateOperations(returns ? r.codes.mid(2) : r.codes);
                QVERIFY2(alone == sentence,
                         qPrintable(context + ": " + r.codes + "\n  " + alone + "\n  " + r.explanation));
                codes += r.codes;
                expected += sentence;
            }
        }
        QVERIFY2(
            translateOperations(codes) == expected,
            qPrintable(context + ": " + codes + "\n  " + translateOperations(codes) + "\n  " + expected));
    }
    // About two Appends of two groups each over 2000 rounds give close to 8000 groups, of which a
    // few percent are refused. The bound is far below that, so chance does not fail the test but a
    // builder that refuses too much does.
    QVERIFY(appended > 2000);
    // Groups behind an output at a place came up often enough to count.
    QVERIFY(returned > 100);
}

void TestDataEditRules::plainExplanationOfBasicBuilders()
{
    // Each basic group at each position, with printable arguments: the
    // command view explains the written operation with its own sentence.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    // Characters run from 0x21 to 0x7E, as the upper bound is excluded. Plain then prints them
    // unchanged and the expected sentence can be put together directly from the bytes.
    auto text = [&](int min, int max) {
        QByteArray b;
        const int n = int(random.bounded(min, max + 1));
        for (int i = 0; i < n; ++i)
            b += char(random.bounded(0x21, 0x7F));
        return b;
    };
    // Position and value are kept apart because they differ for replace and output: byte-by-byte
    // replacement is position 1 with value 4, and the first output mode is position 1 with value
    // 2.
    struct Case
    {
        GroupKind kind;
        const char *code;
        int position;
        uint32_t value;
    };
    const Case cases[] = {
        {GroupKind::Move, "A", 1, 1},   {GroupKind::Move, "A", 2, 2},   {GroupKind::Move, "A", 3, 3},
        {GroupKind::Move, "A", 4, 4},   {GroupKind::Search, "B", 1, 1}, {GroupKind::Search, "B", 2, 2},
        {GroupKind::Search, "B", 3, 3}, {GroupKind::Search, "B", 4, 4}, {GroupKind::Search, "B", 5, 5},
        {GroupKind::Search, "B", 6, 6}, {GroupKind::Search, "B", 7, 7}, {GroupKind::Search, "B", 8, 8},
        {GroupKind::Insert, "C", 1, 1}, {GroupKind::Insert, "C", 2, 2}, {GroupKind::Delete, "D", 1, 1},
        {GroupKind::Delete, "D", 2, 2}, {GroupKind::Delete, "D", 3, 3}, {GroupKind::Delete, "D", 4, 4},
        {GroupKind::Replace, "E", 1, 4}, {GroupKind::Replace, "E", 2, 1}, {GroupKind::Output, "F", 1, 2},
        {GroupKind::Output, "F", 2, 3}, {GroupKind::Output, "F", 3, 4}, {GroupKind::Output, "F", 4, 5},
        {GroupKind::Output, "F", 5, 6}, {GroupKind::Output, "F", 6, 9},
    };
    for (int round = 0; round < 20; ++round) {
        for (const Case &c : cases) {
            const uint32_t n = random.bounded(100u);
            const QByteArray a = text(1, 6);
            const QByteArray b = text(1, 6);
            const QByteArray prefix = text(1, 6);
            QVector<QByteArray> prefixes;
            GroupInput input;
            input.code = QString::fromLatin1(c.code);
            input.position = c.position;
            input.hasValue = true;
            input.value = c.value;
            input.rows << on(c.value);
            // Replace and search have their contents in rows 1 and 2. The other kinds have the
            // number in row 1, a content in row 2 and the condition's content in row 3, with nine
            // prefixes from row 4. Rows that a mode does not use are filled as well and must have
            // no effect.
            if (c.kind == GroupKind::Replace || c.kind == GroupKind::Search) {
                input.rows << on(a) << on(b);
            } else {
                input.rows << on(n) << on(a) << on(prefix);
                // From 1 to 9 prefixes are modified; 0 would make the prefix list refuse and fail
                // the Append test below.
                const int k = int(random.bounded(1, 10));
                for (int i = 0; i < 9; ++i) {
                    prefixes << text(1, 4);
                    input.rows << (i < k ? on(prefixes.last()) : off());
                }
                // Drops the texts drawn for the unmodified rows, so that the expected sentence
                // lists and counts the first k alone.
                prefixes.resize(k);
            }
            const BuildResult r = buildGroup(c.kind, false, input);
            QCOMPARE(int(r.outcome), int(BuildOutcome::Append));
            const QString A = QString::fromLatin1(a);
            const QString B = QString::fromLatin1(b);
            // The single-character operations write the first byte of a longer content, so their
            // sentences must name that one character.
            const QString first = A.left(1);
            QString expected;
            // The letter and the value form the code, as in the basic builders. The chain below
            // spells the sentences out a second time instead of calling the explaining code, so a
            // changed sentence has to be changed here too.
            const QString code = input.code + QString::number(c.value);
            if (code == "A1")
                expected = "Move the cursor to the front;";
            else if (code == "A2")
                expected = "Move the cursor to the end;";
            else if (code == "A3")
                expected = QString("Move the cursor backward %1 characters;").arg(n);
            else if (code == "A4")
                expected = QString("Move the cursor forward %1 characters;").arg(n);
            else if (code == "B1")
                expected = QString("The cursor searches backward for %1 character and moves to that %1;").arg(first);
            else if (code == "B2")
                expected = QString("The cursor searches forward for the %1 character and moves to that %1;").arg(first);
            else if (code == "B3")
                expected = QString("The cursor searches forward for the %1 and moves to that %1;").arg(A);
            else if (code == "B4")
                expected = QString("The cursor searches backwards for the %1 and moves to that %1;").arg(A);
            else if (code == "B5")
                expected = QString("Find the matching %1 character in forward direction and move the cursor to its "
                                   "right;")
                               .arg(first);
            else if (code == "B6")
                expected = QString("Find the matching %1 character in reverse direction and move the cursor to its "
                                   "position;")
                               .arg(first);
            else if (code == "B7")
                expected = QString("Find the matching %1 in forward direction and move the cursor to its position;")
                               .arg(A);
            else if (code == "B8")
                expected = QString("The reverse search and match %1 will place the cursor after it;").arg(A);
            else if (code == "C1")
                expected = QString("Insert %1 identical %2 characters after the cursor;").arg(n).arg(first);
            else if (code == "C2")
                expected = QString("Insert %1 after the cursor;").arg(A);
            else if (code == "D1")
                expected = QString("Delete %1 characters after the cursor;").arg(n);
            else if (code == "D2")
                expected = QString("Delete the first %1 characters before the cursor;").arg(n);
            else if (code == "D3")
                expected = QString("Delete the characters between the cursor and the matching %1 character;").arg(first);
            else if (code == "D4")
                expected = QString("Delete the characters between the cursor and the matching %1;").arg(A);
            else if (code == "E4")
                for (int i = 0; i < std::min(a.size(), b.size()); ++i)
                    expected += QString("Replace %1 with %2;").arg(A.at(i)).arg(B.at(i));
            else if (code == "E1")
                expected = QString("Replace %1 with %2;").arg(A, B);
            else if (code == "F2")
                expected = QString("Output the %1 bytes following the cursor;").arg(n);
            else if (code == "F3")
                expected = QString("Output the content from the cursor to the matching %1 character;").arg(first);
            else if (code == "F4")
                expected = QString("Output the content from the cursor to the matching %1;").arg(A);
            else if (code == "F5")
                expected = QString("Only output barcode data starting with the specified %1;")
                               .arg(QString::fromLatin1(prefix));
            else if (code == "F6")
                expected = QString("Do not output barcode data starting with the specified %1;")
                               .arg(QString::fromLatin1(prefix));
            else if (code == "F9") {
                // Builds the list with a comma behind each prefix, including the last. It is added
                // with + rather than through arg, so a "%" in a prefix cannot be taken for a
                // placeholder.
                QString list;
                for (const QByteArray &p : prefixes)
                    list += QString::fromLatin1(p) + ",";
                expected = QString("Only output %1 barcode content that starts with ").arg(prefixes.size()) + list +
                           ";";
            }
            // A case added to the table without a sentence in the chain above stops here instead
            // of being compared with an empty text.
            QVERIFY2(!expected.isEmpty(), qPrintable(code));
            // QString::arg would read placeholders inside the arguments again;
            // keep such draws out of the comparison.
            if (A.contains('%') || B.contains('%') || prefix.contains('%'))
                continue;
            QVERIFY2(explainOperations(r.codes, Rendering::Plain) == expected,
                     qPrintable(QString("seed %1: %2 -> %3").arg(seed).arg(r.codes, explainOperations(r.codes, Rendering::Plain))));
        }
    }
}

// Starts from four random rules, writes them one by one into an empty stored text and parses it
// again. The result must equal the rules, which also shows that writing one part leaves the others
// as they were.
void TestDataEditRules::storedTextRoundTrip()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    // Operation characters are drawn at random and need not form valid operations, since storing
    // does not look into them. The separator "|" is not among them, as it would add a part.
    const QString alphabet = QStringLiteral("0123456789ABCDEF");
    for (int round = 0; round < 300; ++round) {
        // x: four rules, each empty or a head with op characters.
        QStringList rules;
        for (int k = 0; k < kRuleSlots; ++k) {
            if (random.bounded(3) == 0) {
                rules << QString();
                continue;
            }
            // The Format ID in the head has to be the slot number, because the stored text drops
            // the digit and parsing puts the slot's index in its place. Code ID and length stay
            // within their fields, so the head has its fixed length.
            QString rule = ruleHead(uint32_t(k), random.bounded(256u), random.bounded(10000u));
            // At least one operation character, and at most as many as bring the rule to
            // kMaxRuleLength; the added 1 makes up for the excluded upper bound.
            const int ops = int(random.bounded(1, kMaxRuleLength - kHeadLength + 1));
            for (int i = 0; i < ops; ++i)
                rule += alphabet.at(int(random.bounded(16)));
            rules << rule;
        }
        // Written one Format ID at a time into a text with no rules.
        QByteArray stored = QByteArray(kRuleTag) + "0|0|0|0";
        for (int k = 0; k < kRuleSlots; ++k)
            stored = rewriteStoredRules(stored, k, rules.at(k));
        // Rules of the greatest length in all four slots still have to fit the stored text, so
        // kMaxStoredText and kMaxRuleLength cannot be changed independently.
        QVERIFY(stored.size() <= kMaxStoredText);
        QVERIFY2(parseStoredRules(stored) == rules, qPrintable(QString("seed %1").arg(seed)));
        // Rewriting a parsed rule gives the text back.
        const int k = int(random.bounded(kRuleSlots));
        // Also covers an empty slot: it parses to an empty string and is written back as "0".
        QCOMPARE(rewriteStoredRules(stored, k, parseStoredRules(stored).at(k)), stored);
    }
}

// Fixes the names and numbers that tie the code to the layout files: the path of the New file, row
// titles, row and group counts, and which group has which kind.
void TestDataEditRules::layoutFiles()
{
    QCOMPARE(newLayoutPath("/app/json/scan/custom/R.json"), QStringLiteral("/app/json/scan/custom/RNew.json"));
    // "New" goes in front of the first dot of the file name, not the last, so the ending ".S.json"
    // stays whole. Without a dot the name still gets one, as the next line shows.
    QCOMPARE(newLayoutPath("/app/custom/R.S.json"), QStringLiteral("/app/custom/RNew.S.json"));
    QCOMPARE(newLayoutPath("json/R"), QStringLiteral("json/RNew."));
    // One digit at the end of a name is not shown in the title. Names without one come back
    // unchanged.
    QCOMPARE(rowTitle("Specify the starting position1"), QStringLiteral("Specify the starting position"));
    QCOMPARE(rowTitle("Code ID"), QStringLiteral("Code ID"));
    QCOMPARE(rowTitle(QString()), QString());
    QCOMPARE(layoutRowCount(false), 29);
    QCOMPARE(layoutRowCount(true), 31);
    QCOMPARE(layoutGroups(false).size(), 7);
    QCOMPARE(layoutGroups(true).size(), 5);
    QCOMPARE(layoutGroups(true).at(formatGroupIndex(true)).at(kLengthRow), QStringLiteral("Barcode character digits"));
    QCOMPARE(layoutGroups(false).at(5).at(firstPrefixRow(false)), QStringLiteral("Specify the first initial content"));
    QCOMPARE(layoutGroups(true).at(3).at(firstPrefixRow(true)), QStringLiteral("Specify the first initial content"));
    // A group's index means different things in the two layouts: 2 is replace in the New one and
    // insert in the basic one. An index must therefore be passed on together with its layout.
    QCOMPARE(int(groupKind(true, 2)), int(GroupKind::Replace));
    QCOMPARE(int(groupKind(false, 2)), int(GroupKind::Insert));
    // The New layout has no move group, and the answer is -1, not an index. Callers have to test
    // for it before they use it on the group list.
    QCOMPARE(groupOfKind(true, GroupKind::Move), -1);
    QCOMPARE(groupOfKind(true, GroupKind::Output), 3);
    QCOMPARE(groupOfKind(false, GroupKind::Output), 5);
}

// fileRows answers, for each group and each of its rows, at which index of the file the row
// stands. The groups are joined here to a list in layout order, so the first result counts
// straight up, from 0 and 1 to 26, 27 and 28.
void TestDataEditRules::layoutRows()
{
    QStringList names;
    for (const QStringList &group : layoutGroups(false))
        names += group;
    QVector<QVector<int>> rows = fileRows(names, false);
    QCOMPARE(rows.size(), 7);
    QCOMPARE(rows.at(0), (QVector<int>{0, 1}));
    QCOMPARE(rows.at(6), (QVector<int>{26, 27, 28}));

    // Any order of the file: each name at its place.
    QStringList reversed = names;
    // Reversing 29 names sends index i to 28 - i. The first group, 0 and 1, is then found at 28
    // and 27, and the third, 4 to 6, at 24 to 22.
    std::reverse(reversed.begin(), reversed.end());
    rows = fileRows(reversed, false);
    QCOMPARE(rows.at(0), (QVector<int>{28, 27}));
    QCOMPARE(rows.at(2), (QVector<int>{24, 23, 22}));

    // An unknown name gets no row; then a place stays empty.
    QStringList unknown = names;
    unknown[3] = QStringLiteral("Something else");
    QVERIFY(fileRows(unknown, false).isEmpty());
    QStringList twice = names;
    // The copy overwrites name 4, so one name occurs twice and another is missing. The result is
    // empty as a whole; there is no partial assignment that a page could be built from.
    twice[4] = twice[5];
    QVERIFY(fileRows(twice, false).isEmpty());
    QStringList fewer = names;
    fewer.removeLast();
    QVERIFY(fileRows(fewer, false).isEmpty());
    // The names of the basic layout do not fill the places of the New one, so a file paired with
    // the wrong layout is refused too.
    QVERIFY(fileRows(names, true).isEmpty());
    QStringList extra = names;
    extra << QStringLiteral("Not a row");
    // An unknown name is harmless as long as the places of the layout are filled. The file may
    // thus contain more rows than the layout uses.
    QCOMPARE(fileRows(extra, false).size(), 7);
}

// The head has fixed fields, so the three items that feed it must offer fitting values.
// headRowsProblem returns an empty string if they do and otherwise a message, of which the test
// looks for the part naming the limit.
void TestDataEditRules::headRows()
{
    // Makes a choice item whose entries carry numbers. It returns a unique_ptr, and where the
    // calls below dereference it at once, the item lives until the end of that statement, which is
    // long enough for the call.
    auto list = [](const QString &name, QVector<uint32_t> values) {
        auto item = std::make_unique<_sDeviceConfigItemInfo>();
        item->name = name;
        item->kind = SELT;
        for (uint32_t v : values)
            item->defaultValue.numberList << _sDeviceConfigItemChildInfo{v, QString(), QString::number(v)};
        return item;
    };
    auto number = [](uint32_t min, uint32_t max) {
        auto item = std::make_unique<_sDeviceConfigItemInfo>();
        item->name = QStringLiteral("Barcode character digits");
        item->kind = EDIT_NUM;
        item->defaultValue.min = min;
        item->defaultValue.max = max;
        return item;
    };
    const auto formats = list("Switch Format ID", {0, 1, 2, 3});
    const auto codes = list("Code ID", {153, 106, 0, 255});
    const auto length = number(0, 9999);
    QCOMPARE(headRowsProblem(*formats, *codes, *length), QString());
    // The Format IDs must be 0, 1, 2 and 3 in this order: one missing, two swapped and one too
    // many are refused alike. In an accepted list the index of an entry and its Format ID are the
    // same number.
    QVERIFY(headRowsProblem(*list("Switch Format ID", {0, 1, 2}), *codes, *length).contains("0 to 3"));
    QVERIFY(headRowsProblem(*list("Switch Format ID", {0, 2, 1, 3}), *codes, *length).contains("0 to 3"));
    QVERIFY(headRowsProblem(*list("Switch Format ID", {0, 1, 2, 3, 4}), *codes, *length).contains("0 to 3"));
    auto textFormats = list("Switch Format ID", {0, 1, 2, 3});
    // The same four numbers, but declared as text values, are refused: the kind of value counts,
    // not just what it looks like.
    textFormats->defaultValue.valueType = SELT_VALUE_TEXT;
    QVERIFY(headRowsProblem(*textFormats, *codes, *length).contains("0 to 3"));
    // A Code ID has two hexadecimal digits in the head, so 255 fits and 256 would need a third.
    QVERIFY(headRowsProblem(*formats, *list("Code ID", {153, 256}), *length).contains("up to 255"));
    // The length has four decimal digits. A maximum of 0 leaves no length to enter, 10000 needs a
    // fifth digit, and a minimum of 20 above a maximum of 10 allows no number; these three share
    // one message.
    QVERIFY(headRowsProblem(*formats, *codes, *number(0, 0)).contains("at most 9999"));
    QVERIFY(headRowsProblem(*formats, *codes, *number(0, 10000)).contains("at most 9999"));
    QVERIFY(headRowsProblem(*formats, *codes, *number(20, 10)).contains("at most 9999"));
    QCOMPARE(listValue(codes->defaultValue, 1), 106u);
    // An index behind the last entry or of -1, no selection, gives 0 and does not read outside the
    // list. As 0 is also a real Code ID in this list, the result does not show which case it was.
    QCOMPARE(listValue(codes->defaultValue, 4), 0u);
    QCOMPARE(listValue(codes->defaultValue, -1), 0u);
}

// Covers which rows the page shows. The cascade takes nine modified flags and answers for the
// eight prefixes behind the first, so entry 0 of its result is about the second prefix.
void TestDataEditRules::prefixes()
{
    auto cascade = [](QVector<bool> modified) { return prefixCascade(modified); };
    PrefixCascade c = cascade({true, true, false, true, false, false, false, false, false});
    // Prefix 2 is shown because prefix 1 is modified, and prefix 3 because prefix 2 is. Prefix 3
    // is not modified, so the chain ends and prefix 4 stays hidden although it is modified; it is
    // the one to drop, at entry 2.
    QCOMPARE(c.shown, (QVector<bool>{true, true, false, false, false, false, false, false}));
    QCOMPARE(c.drop, (QVector<bool>{false, false, true, false, false, false, false, false}));
    c = cascade({false, true, true, true, true, true, true, true, true});
    // With the first prefix unmodified none of the others is shown, and as they are all modified,
    // all eight are dropped. This matches the builders, which stop at the first unmodified prefix.
    QCOMPARE(c.shown, QVector<bool>(8, false));
    QCOMPARE(c.drop, QVector<bool>(8, true));
    c = cascade(QVector<bool>(9, true));
    QCOMPARE(c.shown, QVector<bool>(8, true));
    QCOMPARE(c.drop, QVector<bool>(8, false));
    // The arguments are layout, group, position and value. Insert mode 2 needs the distance, the
    // count and the content, rows 1, 3 and 4. In the next line the position is the same but the
    // value 99 has no mode, so no rows are shown: the value decides here.
    QCOMPARE(shownRows(true, 0, 2, 2), (QVector<int>{1, 3, 4}));
    QCOMPARE(shownRows(true, 0, 2, 99), QVector<int>{});
    // Delete with position 1 and value 3 shows the rows of mode 3, distance and end content, so
    // the value decides here as well.
    QCOMPARE(shownRows(true, 1, 1, 3), (QVector<int>{1, 4}));
    // The basic layout goes by position: a move of kind 3 needs its count in row 1, while a move
    // to the front has nothing to enter.
    QCOMPARE(shownRows(false, 0, 3, 0), QVector<int>{1});
    QCOMPARE(shownRows(false, 0, 1, 0), QVector<int>{});
    QCOMPARE(shownRows(false, 1, -1, 0), QVector<int>{});
    // Output in the New layout goes by position again: 9 is the prefix list and shows its first
    // row, 6. The further prefixes are the cascade's part.
    QCOMPARE(shownRows(true, 3, 9, 0), QVector<int>{6});
}

// Makes a main with a QCoreApplication, so the test runs without a display. The moc file has to be
// included below because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestDataEditRules)
#include "test_dataedit_rules.moc"

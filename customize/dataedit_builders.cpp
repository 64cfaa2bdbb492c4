/*
 * Turns the input rows of one data-edit group into operation codes, in some cases with a
 * translated sentence that explains them. buildGroup picks the path: replace groups of both
 * layouts, the New layout's insert, delete and output groups, or the Basic layout. The New layout
 * is driven by tables, which give the rows a mode needs, its sentence and its sequence of codes;
 * the Basic layout writes one operation chosen by the entry's position. The outcome tells the
 * caller whether there are codes to append, no choice was made, or the input is incomplete or
 * refused. Nothing is kept between calls, so the caller passes in whether the cursor is at the
 * front.
 */
#include "customize/dataedit_builders.h"

#include "controls/item_rules.h"
#include "core/logger.h"
#include "core/translations.h"
#include "customize/dataedit_opcodes.h"
#include "customize/dataedit_sentences.h"
#include "device/escape.h"

#include <QStringList>

#include <algorithm>

namespace dataedit {

namespace {

namespace s = sentence;

// Log names: the page operation that runs each builder.
const char *builderName(GroupKind kind)
{
    switch (kind) {
    case GroupKind::Move:
        return "_subCreateMoveControlContent";
    case GroupKind::Search:
        return "_subCreateSearchControlContent";
    case GroupKind::Insert:
        return "_subCreateInsertControlContent";
    case GroupKind::Delete:
        return "_subCreateDeleteControlContent";
    case GroupKind::Replace:
        return "_subCreateReplaceControlContent";
    case GroupKind::Output:
        return "_subCreateSelectedControlContent";
    }
    return "";
}

// The outcome stays at the default of BuildResult. The builders return it when a choice was made
// but its rows are incomplete or refused.
BuildResult nothing()
{
    return BuildResult{};
}

// Returned when the choice row is untouched or a New layout mode has no entry. Basic move and
// search groups give nothing() for an untouched choice instead.
BuildResult emptyAppend()
{
    BuildResult r;
    r.outcome = BuildOutcome::EmptyAppend;
    return r;
}

BuildResult append(const QString &codes, const QString &explanation = QString())
{
    BuildResult r;
    r.outcome = BuildOutcome::Append;
    r.codes = codes;
    r.explanation = explanation;
    return r;
}

// Latin-1 maps each byte to one character, so no byte of the escaped text is lost or merged.
QString escaped(const QByteArray &bytes)
{
    return QString::fromLatin1(yvCmd_escape(bytes));
}

QString sentenceOf(const char *pattern, const QStringList &args)
{
    // The pattern is translated before it is filled, because the lookup needs the fixed text with
    // its placeholders still in it.
    return itemrules::fillTemplate(yvSVC_translate(QString::fromLatin1(pattern)), args);
}

// Reads rows by index; a row the group does not have reads as empty and
// not modified.
class Rows
{
public:
    explicit Rows(const GroupInput &input) : m_input(input) {}
    const RowInput &at(int index) const
    {
        // One shared empty row, so at() can return a reference for a missing row too and callers
        // may keep it.
        static const RowInput kMissing;
        return index >= 0 && index < m_input.rows.size() ? m_input.rows.at(index) : kMissing;
    }
    bool modified(int index) const { return at(index).modified; }
    // Every row whose bit is set is modified.
    bool allModified(unsigned mask) const
    {
        // The loop ends when no bits are left. A mask of 24 (8 + 16) checks rows 3 and 4; a mask
        // of 0 is met by any input.
        for (int row = 0; mask; ++row, mask >>= 1)
            if ((mask & 1u) && !modified(row))
                return false;
        return true;
    }

private:
    // Borrowed, so the input must outlive this object; the builders make it from their own
    // parameter.
    const GroupInput &m_input;
};

// The checks that keep operations well formed; false (and a warning) when
// the group must be refused.
bool countFits(GroupKind kind, uint32_t count)
{
    // The limit itself is still accepted. A larger count refuses the whole group instead of being
    // cut down, which would edit a different number of characters than the user entered.
    if (count <= kMaxFieldNumber)
        return true;
    Logger::log(Logger::instance(), 2, __LINE__, builderName(kind),
                "count %u is above %u: the group is not appended", count, kMaxFieldNumber);
    return false;
}

bool hasFirstByte(GroupKind kind, const QByteArray &bytes)
{
    // A row can be modified and still be empty, so the modified check alone does not allow reading
    // byte 0.
    if (!bytes.isEmpty())
        return true;
    Logger::log(Logger::instance(), 2, __LINE__, builderName(kind), "%s",
                "a character is needed but the content is empty: the group is not appended");
    return false;
}

// "F9": NN of k, then each of the k rows as STR, counting the modified
// rows from `first` until the first row that is not.
struct Prefixes
{
    int count = 0;
    QString codes;       // NN and the strings
    QString explanation; // the quoted prefixes
};
Prefixes prefixList(const Rows &rows, int first)
{
    Prefixes p;
    QString strings;
    // A gap ends the list: with the first and third rows modified but not the second, the count is
    // 1 and the third is ignored.
    for (int row = first; row < first + kPrefixRows && rows.modified(row); ++row) {
        ++p.count;
        strings += writeSTR(rows.at(row).bytes);
        p.explanation += QLatin1Char('"') + escaped(rows.at(row).bytes) + QLatin1Char('"');
    }
    // The count stands before the strings but is known only after the loop, hence the separate
    // text for the strings.
    p.codes = writeNN(uint32_t(p.count)) + strings;
    return p;
}

// --- New layout --------------------------------------------------------------------

// What fills a sentence's placeholders, in %1, %2, %3 order.
enum Arg
{
    ArgNone,
    ArgDistance, // row 1 in decimal
    ArgStart,    // row 2, escaped
    ArgCount,    // row 3 in decimal
    ArgContent,  // row 4, escaped
    ArgFirst,    // the first byte of row 4, escaped
    ArgPrefix,   // row 5, escaped
};

struct ModeRule
{
    unsigned required; // bit n: row n must be modified
    const char *pattern;
    // Entries left out of an initializer become 0, which is ArgNone, so ArgNone must stay the
    // first enumerator.
    Arg args[3];
};

constexpr unsigned bit(int row)
{
    return 1u << row;
}

// Per group, index mode - 1: the rows a mode needs and its sentence.
const ModeRule kInsertModes[] = {
    {bit(kNewContent), s::kInsertAtPosition, {ArgDistance, ArgContent}},
    {bit(kNewCount) | bit(kNewContent), s::kInsertSameAtPosition, {ArgDistance, ArgCount, ArgFirst}},
    {bit(kNewStart) | bit(kNewContent), s::kInsertBefore, {ArgStart, ArgContent}},
    {bit(kNewStart) | bit(kNewContent), s::kInsertAfter, {ArgStart, ArgContent}},
    {bit(kNewStart) | bit(kNewCount) | bit(kNewContent), s::kInsertSameBefore, {ArgStart, ArgCount, ArgFirst}},
    {bit(kNewStart) | bit(kNewCount) | bit(kNewContent), s::kInsertSameAfter, {ArgStart, ArgCount, ArgFirst}},
    {bit(kNewContent), s::kInsertAtEnd, {ArgContent}},
    {bit(kNewCount) | bit(kNewContent), s::kInsertSameAtEnd, {ArgCount, ArgFirst}},
};
const ModeRule kDeleteModes[] = {
    {bit(kNewCount), s::kDeleteBeforePosition, {ArgDistance, ArgCount}},
    {bit(kNewCount), s::kDeleteAfterPosition, {ArgDistance, ArgCount}},
    {bit(kNewContent), s::kDeletePositionTo, {ArgDistance, ArgContent}},
    {bit(kNewStart) | bit(kNewCount), s::kDeleteFirstBefore, {ArgStart, ArgCount}},
    {bit(kNewStart) | bit(kNewCount), s::kDeleteLastBefore, {ArgStart, ArgCount}},
    {bit(kNewStart) | bit(kNewCount), s::kDeleteFirstAfter, {ArgStart, ArgCount}},
    {bit(kNewStart) | bit(kNewCount), s::kDeleteLastAfter, {ArgStart, ArgCount}},
    {bit(kNewStart) | bit(kNewContent), s::kDeleteBeforeTo, {ArgStart, ArgContent}},
    {bit(kNewStart) | bit(kNewContent), s::kDeleteBetween, {ArgStart, ArgContent}},
    {bit(kNewCount), s::kDeleteFromEnd, {ArgCount}},
};
// The last mode has no arguments because buildNewSequence puts its sentence together while it
// writes the prefix list.
const ModeRule kOutputModes[] = {
    {bit(kNewCount), s::kOutputAfterPosition, {ArgDistance, ArgCount}},
    {bit(kNewStart) | bit(kNewCount), s::kOutputBefore, {ArgStart, ArgCount}},
    {bit(kNewStart) | bit(kNewCount), s::kOutputAfter, {ArgStart, ArgCount}},
    {bit(kNewContent), s::kOutputPositionTo, {ArgDistance, ArgContent}},
    {bit(kNewStart) | bit(kNewContent), s::kOutputBeforeTo, {ArgStart, ArgContent}},
    {bit(kNewStart) | bit(kNewContent), s::kOutputBetween, {ArgStart, ArgContent}},
    {bit(kNewPrefix), s::kOutputStartsWith, {ArgPrefix}},
    {bit(kNewPrefix), s::kOutputNotStartsWith, {ArgPrefix}},
    {bit(kNewFirstPrefix), s::kOutputPrefixes, {}},
};

// The mode counts from 1 and is not checked here. buildNewSequence calls this only after opEntry
// has returned an entry, so a mode added to that lookup needs a row in these tables as well.
const ModeRule &modeRule(int group, int mode)
{
    switch (group) {
    case OpInsert:
        return kInsertModes[mode - 1];
    case OpDelete:
        return kDeleteModes[mode - 1];
    default:
        return kOutputModes[mode - 1];
    }
}

bool isCode(const char *code, const char *name)
{
    return code[0] == name[0] && code[1] == name[1];
}

// Finds the mode's entry and rule, picks a variant of the sequence, then walks its codes and
// writes the operands each one takes. A refusal on the way returns nothing(), which drops the
// codes gathered so far, so no partial sequence gets out.
BuildResult buildNewSequence(GroupKind kind, const GroupInput &input, bool cursorAtFront)
{
    const Rows rows(input);
    if (!rows.modified(kNewMode))
        return emptyAppend();
    const int group = kind == GroupKind::Insert ? OpInsert : kind == GroupKind::Delete ? OpDelete : OpOutput;
    // Insert and delete choose by the entry's value, output by its position.
    int mode = 0;
    if (group == OpOutput)
        mode = input.position;
    else if (input.hasValue && input.value <= uint32_t(opModeCount(group)))
        mode = int(input.value);
    const OpEntry *entry = opEntry(group, mode);
    if (!entry)
        return emptyAppend();
    const ModeRule &rule = modeRule(group, mode);
    // No mode has the distance row in its mask, so an untouched position does not make the group
    // incomplete; its number is used as it stands.
    if (!rows.allModified(rule.required))
        return nothing();

    const uint32_t distance = rows.at(kNewDistance).number;
    const uint32_t count = rows.at(kNewCount).number;
    const QByteArray &start = rows.at(kNewStart).bytes;
    const QByteArray &content = rows.at(kNewContent).bytes;
    const QByteArray &prefix = rows.at(kNewPrefix).bytes;
    // The lengths of start and content decide the variant. The branches below that read byte 0
    // without a check of their own (B1, B5, D3, F3) depend on this choice.
    const OpSequence &sequence = entry->variants[chooseVariant(*entry, start.size(), content.size())];

    // A place counted from the front (a position, 0 included, or a searched
    // content) needs the cursor there; behind an output at a place it is
    // not, and the group returns to the front first.
    const char *placeCode = sequence.codes[0];
    const bool fromFront = isCode(placeCode, "A3") || placeCode[0] == 'B';
    QString codes = !cursorAtFront && fromFront ? QStringLiteral("A1") : QString();
    QString prefixSentence;
    // Starts true so that a sequence without A3 keeps its A1. An A3 with distance 0 clears it, and
    // the A1 that follows is then left out.
    bool moved = true;
    for (int i = 0; i < sequence.count; ++i) {
        const char *c = sequence.codes[i];
        const QString code = QString::fromLatin1(c);
        if (isCode(c, "A3")) {
            // Unlike a count, the distance is not held to kMaxFieldNumber here; writeMoves gets it
            // whole, together with the code.
            codes += writeMoves(code, distance);
            moved = distance > 0;
        } else if (isCode(c, "A1")) {
            // Without a move to a position there is nothing to return from.
            if (moved)
                codes += code;
        } else if (isCode(c, "A2")) {
            codes += code;
        } else if (c[0] == 'B') {
            // The variant gives a content of exactly one byte the one-byte code.
            codes += code + (c[1] == '1' || c[1] == '5' ? writeHH(uint8_t(start.at(0))) : writeSTR(start));
        } else if (isCode(c, "C1")) {
            // One byte is repeated count times. Of a longer content such as AB only A is used, and
            // ArgFirst shows the same byte in the sentence.
            if (!countFits(kind, count) || !hasFirstByte(kind, content))
                return nothing();
            codes += code + writeNN(count) + writeHH(uint8_t(content.at(0)));
        } else if (isCode(c, "D1") || isCode(c, "D2") || isCode(c, "F2")) {
            if (!countFits(kind, count))
                return nothing();
            codes += code + writeNN(count);
        } else if (isCode(c, "D3") || isCode(c, "F3")) {
            codes += code + writeHH(uint8_t(content.at(0)));
        } else if (isCode(c, "F5") || isCode(c, "F6")) {
            codes += code + writeSTR(prefix);
        } else if (isCode(c, "F9")) {
            const Prefixes list = prefixList(rows, kNewFirstPrefix);
            codes += code + list.codes;
            // The number of prefixes varies, so they cannot be placeholders. For ab and cd the
            // pattern is filled with 2, then "ab""cd" follows without a separator, then the
            // translated ending.
            prefixSentence = sentenceOf(rule.pattern, {QString::number(list.count)}) + list.explanation +
                             yvSVC_translate(QString::fromLatin1(s::kOutputPrefixesEnd));
        } else {
            // "C2", "D4", "F4": the content as a string.
            codes += code + writeSTR(content);
        }
    }
    if (!prefixSentence.isEmpty())
        return append(codes, prefixSentence);

    QStringList fill;
    // The order in the rule is the placeholder order. Inserting the same character at a position,
    // with distance 5, count 3 and content AB, fills in 5, 3 and A.
    for (Arg arg : rule.args) {
        switch (arg) {
        case ArgDistance:
            fill << QString::number(distance);
            break;
        case ArgStart:
            fill << escaped(start);
            break;
        case ArgCount:
            fill << QString::number(count);
            break;
        case ArgContent:
            fill << escaped(content);
            break;
        case ArgFirst:
            fill << escaped(content.left(1));
            break;
        case ArgPrefix:
            fill << escaped(prefix);
            break;
        case ArgNone:
            break;
        }
    }
    return append(codes, sentenceOf(rule.pattern, fill));
}

// --- Basic layout ------------------------------------------------------------------

BuildResult buildBasic(GroupKind kind, const GroupInput &input)
{
    const Rows rows(input);
    if (!rows.modified(0))
        return kind == GroupKind::Move || kind == GroupKind::Search ? nothing() : emptyAppend();
    // Position 0 passes this test, but no branch below accepts it, so it ends in nothing() too.
    if (input.position < 0 || !input.hasValue)
        return nothing();
    const int p = input.position;
    // The operation text comes from the entry's code and value, while the position decides which
    // operands follow; code A with value 3 gives A3.
    const QString op = input.code + QString::number(input.value);

    // Numbers and contents of rows 1 and 2.
    const RowInput &one = rows.at(1);
    const RowInput &two = rows.at(2);
    switch (kind) {
    case GroupKind::Move:
        if (p == 1 || p == 2)
            return append(op);
        // A distance of 0 is written out as one operation with a zero field and does not go
        // through writeMoves.
        if ((p == 3 || p == 4) && rows.modified(1))
            return append(one.number == 0 ? op + writeNN(0) : writeMoves(op, one.number));
        return nothing();
    case GroupKind::Search:
        if (p < 1 || p > 8 || !rows.modified(1))
            return nothing();
        // These four positions take a single byte, the other four (3, 4, 7 and 8) a string. The
        // string form does not refuse an empty content.
        if (p == 1 || p == 2 || p == 5 || p == 6) {
            if (!hasFirstByte(kind, one.bytes))
                return nothing();
            return append(op + writeHH(uint8_t(one.bytes.at(0))));
        }
        return append(op + writeSTR(one.bytes));
    case GroupKind::Insert:
        if (p == 1 && rows.allModified(bit(1) | bit(2))) {
            if (!countFits(kind, one.number) || !hasFirstByte(kind, two.bytes))
                return nothing();
            return append(op + writeNN(one.number) + writeHH(uint8_t(two.bytes.at(0))));
        }
        if (p == 2 && rows.modified(2))
            return append(op + writeSTR(two.bytes));
        return nothing();
    case GroupKind::Delete:
        // The count forms need only row 1 and the content forms below only row 2, so the row a
        // form does not use may stay untouched.
        if ((p == 1 || p == 2) && rows.modified(1)) {
            if (!countFits(kind, one.number))
                return nothing();
            return append(op + writeNN(one.number));
        }
        if (p == 3 && rows.modified(2)) {
            if (!hasFirstByte(kind, two.bytes))
                return nothing();
            return append(op + writeHH(uint8_t(two.bytes.at(0))));
        }
        if (p == 4 && rows.modified(2))
            return append(op + writeSTR(two.bytes));
        return nothing();
    case GroupKind::Output:
        if (p == 1 && rows.modified(1)) {
            if (!countFits(kind, one.number))
                return nothing();
            return append(op + writeNN(one.number));
        }
        if (p == 2 && rows.modified(2)) {
            if (!hasFirstByte(kind, two.bytes))
                return nothing();
            return append(op + writeHH(uint8_t(two.bytes.at(0))));
        }
        if (p == 3 && rows.modified(2))
            return append(op + writeSTR(two.bytes));
        if ((p == 4 || p == 5) && rows.modified(kBasicPrefix))
            return append(op + writeSTR(rows.at(kBasicPrefix).bytes));
        if (p == 6) {
            const Prefixes list = prefixList(rows, kBasicFirstPrefix);
            // No modified check guards this form, so an empty list is caught here by its count.
            if (list.count == 0)
                return nothing();
            return append(op + list.codes);
        }
        return nothing();
    // buildGroup sends replace groups to buildReplace before it gets to this function.
    case GroupKind::Replace:
        break;
    }
    return nothing();
}

// --- Replace, both layouts -----------------------------------------------------------

BuildResult buildReplace(bool newLayout, const GroupInput &input)
{
    const Rows rows(input);
    if (!rows.modified(0))
        return emptyAppend();
    if (input.position < 0 || !input.hasValue)
        return nothing();
    const QString op = input.code + QString::number(input.value);
    const int p = input.position;
    if ((p != 1 && p != 2) || !rows.allModified(bit(1) | bit(2)))
        return nothing();
    const QByteArray &from = rows.at(1).bytes;
    const QByteArray &to = rows.at(2).bytes;
    if (p == 1) {
        QString explanation;
        if (newLayout) {
            QStringList pairs;
            // The sentences pair the bytes up to the shorter text: from abc to xy gives one for a
            // and x and one for b and y, joined by a semicolon.
            for (int i = 0; i < std::min(from.size(), to.size()); ++i)
                pairs << sentenceOf(s::kReplace, {escaped(from.mid(i, 1)), escaped(to.mid(i, 1))});
            explanation = pairs.join(QLatin1Char(';'));
        }
        return append(op + writePairs(from, to), explanation);
    }
    // The searched text must come before its replacement; swapping the two would reverse the edit.
    return append(op + writeSTR(from) + writeSTR(to),
                  newLayout ? sentenceOf(s::kReplace, {escaped(from), escaped(to)}) : QString());
}

} // namespace

BuildResult buildGroup(GroupKind kind, bool newLayout, const GroupInput &input, bool cursorAtFront)
{
    // Must come before the layout checks, since a New layout replace group would otherwise end in
    // nothing() below.
    if (kind == GroupKind::Replace)
        return buildReplace(newLayout, input);
    if (newLayout && (kind == GroupKind::Insert || kind == GroupKind::Delete || kind == GroupKind::Output))
        return buildNewSequence(kind, input, cursorAtFront);
    if (newLayout)
        return nothing(); // the New layout has no cursor or search group
    return buildBasic(kind, input);
}

} // namespace dataedit

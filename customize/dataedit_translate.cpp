#include "customize/dataedit_translate.h"

#include "controls/item_rules.h"
#include "core/logger.h"
#include "core/translations.h"
#include "customize/dataedit_explain.h"
#include "customize/dataedit_sentences.h"
#include "device/escape.h"

#include <QHash>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace dataedit {

namespace {

namespace s = sentence;

const char kFunction[] = "_subCommandTranslate";

// Where a group puts the cursor before it edits.
enum class Place
{
    Position, // moves backward from the front ("A3", summed), or none for position 0
    End,      // "A2"
    Before,   // "B1" or "B3": at the searched content
    After,    // "B5" or "B7": behind the searched content
};

// The sentence of an editing operation at a place. Its first placeholder
// is the place's value (the distance, or the searched content), except at
// the end, which has none; the editing operation's arguments follow.
struct GroupSentence
{
    Place place;
    char letter;
    char digit;
    const char *sentence;
};

const GroupSentence kGroups[] = {
    {Place::Position, 'C', '2', s::kInsertAtPosition},
    {Place::Position, 'C', '1', s::kInsertSameAtPosition},
    {Place::Position, 'D', '2', s::kDeleteBeforePosition},
    {Place::Position, 'D', '1', s::kDeleteAfterPosition},
    {Place::Position, 'D', '3', s::kDeletePositionTo},
    {Place::Position, 'D', '4', s::kDeletePositionTo},
    {Place::Position, 'F', '2', s::kOutputAfterPosition},
    {Place::Position, 'F', '3', s::kOutputPositionTo},
    {Place::Position, 'F', '4', s::kOutputPositionTo},

    {Place::End, 'C', '2', s::kInsertAtEnd},
    {Place::End, 'C', '1', s::kInsertSameAtEnd},
    {Place::End, 'D', '2', s::kDeleteFromEnd},

    {Place::Before, 'C', '2', s::kInsertBefore},
    {Place::Before, 'C', '1', s::kInsertSameBefore},
    {Place::Before, 'D', '2', s::kDeleteFirstBefore},
    {Place::Before, 'D', '1', s::kDeleteLastBefore},
    {Place::Before, 'D', '3', s::kDeleteBeforeTo},
    {Place::Before, 'D', '4', s::kDeleteBeforeTo},
    {Place::Before, 'F', '2', s::kOutputBefore},
    {Place::Before, 'F', '3', s::kOutputBeforeTo},
    {Place::Before, 'F', '4', s::kOutputBeforeTo},

    {Place::After, 'C', '2', s::kInsertAfter},
    {Place::After, 'C', '1', s::kInsertSameAfter},
    {Place::After, 'D', '2', s::kDeleteFirstAfter},
    {Place::After, 'D', '1', s::kDeleteLastAfter},
    {Place::After, 'D', '3', s::kDeleteBetween},
    {Place::After, 'D', '4', s::kDeleteBetween},
    {Place::After, 'F', '2', s::kOutputAfter},
    {Place::After, 'F', '3', s::kOutputBetween},
    {Place::After, 'F', '4', s::kOutputBetween},
};

const GroupSentence *groupSentence(Place place, const Operation &edit)
{
    for (const GroupSentence &g : kGroups)
        if (g.place == place && edit.is(g.letter, g.digit))
            return &g;
    return nullptr;
}

QString quoted(const QByteArray &bytes)
{
    return QString::fromLatin1(yvCmd_escape(bytes));
}

QString fill(const char *pattern, const QStringList &args)
{
    return itemrules::fillTemplate(yvSVC_translate(QString::fromLatin1(pattern)), args);
}

// The sentence of an operation that works without a place (replace and the
// output conditions); false for any other operation.
bool placeless(const Operation &op, QString *sentence)
{
    if (op.is('E', '4')) {
        QStringList pairs;
        for (int k = 0; k < op.first.size(); ++k)
            pairs << fill(s::kReplace, {quoted(op.first.mid(k, 1)), quoted(op.second.mid(k, 1))});
        *sentence = pairs.join(QLatin1Char(';'));
    } else if (op.is('E', '1')) {
        *sentence = fill(s::kReplace, {quoted(op.first), quoted(op.second)});
    } else if (op.is('F', '5')) {
        *sentence = fill(s::kOutputStartsWith, {quoted(op.first)});
    } else if (op.is('F', '6')) {
        *sentence = fill(s::kOutputNotStartsWith, {quoted(op.first)});
    } else if (op.is('F', '9')) {
        *sentence = fill(s::kOutputPrefixes, {QString::number(op.number)});
        for (const QByteArray &prefix : op.strings)
            *sentence += QLatin1Char('"') + quoted(prefix) + QLatin1Char('"');
        *sentence += yvSVC_translate(QString::fromLatin1(s::kOutputPrefixesEnd));
    } else {
        return false;
    }
    return true;
}

// A group the New layout's builders write, recognised at the front of ops.
struct Group
{
    int taken = 0;          // operations it takes; 0 when none starts there
    int unplaced = 1;       // without a group: operations that can start none (a run of moves ends alike)
    char letter = 0;        // its editing operation's letter
    QString sentence;       // the builder's sentence, without ";"; empty for an "E4" without pairs
    bool atFront = false;   // the cursor is known to be at the front behind it
    bool fromFront = false; // its place counts from the front (a position or a search)
};

// A group is a place (moves, "A2" or a search; no move at all for position
// 0), one editing operation and, for insert and delete after a place, the
// closing "A1"; replace and the output conditions stand alone. Consecutive
// moves add up: the builders write a distance over 99 as moves of at most
// 99. Only operations whose fields are whole take part.
//
// The builders count positions and search from the front, where each of
// their groups starts. So moves, a search or no place at all (position 0)
// are read as a place only where the cursor is known to be at the front
// (atFront: the rule's start, behind a group closed by "A1" or at position
// 0, behind an "A1"; an operation without a place leaves the cursor where
// it was). Elsewhere, behind an operation explained alone or an output at
// a place, they start no group, unless an "A1" comes first: the builders
// begin such a group with one there, and the "A1" belongs to the group.
// "A2" goes to the end from anywhere.
Group recogniseGroup(const QVector<Operation> &ops, int at, bool atFront)
{
    Group g;
    const int size = ops.size();
    const Operation &first = ops.at(at);
    if (!first.complete)
        return g;
    if (!atFront && first.is('A', '1')) {
        if (at + 1 >= size)
            return g;
        Group counted = recogniseGroup(ops, at + 1, true);
        if (counted.taken == 0 || !counted.fromFront)
            return g;
        ++counted.taken;
        return counted;
    }
    if (placeless(first, &g.sentence)) {
        g.taken = 1;
        g.letter = first.letter;
        g.atFront = atFront;
        return g;
    }

    Place place = Place::Position;
    QString placeArg = QStringLiteral("0");
    int next = at;
    if (first.is('A', '3')) {
        quint64 distance = 0;
        while (next < size && ops.at(next).is('A', '3') && ops.at(next).complete)
            distance += ops.at(next++).number;
        placeArg = QString::number(distance);
        // Every later move of the run meets the same end: none of them
        // starts a group when the first does not.
        g.unplaced = std::max(1, next - at);
        if (!atFront)
            return g;
    } else if (first.is('A', '2')) {
        place = Place::End;
        ++next;
    } else if (!atFront) {
        return g;
    } else if (first.is('B', '1') || first.is('B', '3')) {
        place = Place::Before;
        placeArg = quoted(first.first);
        ++next;
    } else if (first.is('B', '5') || first.is('B', '7')) {
        place = Place::After;
        placeArg = quoted(first.first);
        ++next;
    }
    if (next >= size || !ops.at(next).complete)
        return g;
    const Operation &edit = ops.at(next);
    const GroupSentence *group = groupSentence(place, edit);
    if (!group)
        return g;
    const bool hasPlace = next > at;
    g.fromFront = place != Place::End;
    ++next;
    // Insert and delete return to the front after a place; output does not,
    // so behind it the cursor is somewhere. At position 0 nothing moved it.
    if (!hasPlace) {
        g.atFront = true;
    } else if (group->letter != 'F') {
        if (next >= size || !ops.at(next).is('A', '1'))
            return g;
        ++next;
        g.atFront = true;
    }

    QStringList args;
    if (place != Place::End)
        args << placeArg;
    if (edit.is('C', '1'))
        args << QString::number(edit.number) << quoted(edit.first);
    else if (edit.is('D', '1') || edit.is('D', '2') || edit.is('F', '2'))
        args << QString::number(edit.number);
    else
        args << quoted(edit.first);
    g.sentence = fill(group->sentence, args);
    g.taken = next - at;
    g.letter = group->letter;
    return g;
}

// Reads ops group by group, from where atFront says the cursor is. With
// out, appends the sentences there and logs as the translator does;
// without, only follows the cursor. Returns whether the cursor is known to
// be at the front behind the last operation.
bool readGroups(const QString &ops, QString *out, bool atFront = true)
{
    const QVector<Operation> operations = readOperations(ops);
    bool fellBack = false;
    for (int at = 0; at < operations.size();) {
        const Group group = recogniseGroup(operations, at, atFront);
        if (group.taken > 0) {
            atFront = group.atFront;
            const int end = operations.at(at + group.taken - 1).end;
            if (out && group.letter == 'D')
                Logger::log(
                    Logger::instance(), 3, __LINE__, kFunction, "%s %s",
                    ops.mid(operations.at(at).start, end - operations.at(at).start).toLatin1().constData(),
                    group.sentence.toUtf8().constData());
            // A replace without pairs says nothing, as its builder does.
            if (out && !group.sentence.isEmpty())
                *out += group.sentence + QLatin1Char(';');
            at += group.taken;
            continue;
        }
        // Not a group the builders write: each operation alone, quoted.
        if (out && !fellBack)
            Logger::log(Logger::instance(), 2, __LINE__, kFunction, "%s",
                        "If weak content rules cannot be analyzed, explain them in sentences.");
        fellBack = true;
        for (const int end = at + group.unplaced; at < end; ++at) {
            if (out)
                *out += explainOperation(operations.at(at), Rendering::Quoted);
            atFront = operations.at(at).is('A', '1');
        }
    }
    return atFront;
}

} // namespace

QString translateOperations(const QString &ops)
{
    QString out;
    readGroups(ops, &out);
    return out;
}

bool cursorAtFrontAfter(const QString &ops)
{
    return readGroups(ops, nullptr);
}

QVector<int> partStarts(const QString &ops, const QVector<int> &starts)
{
    QVector<int> parts;
    for (const int start : starts)
        if (start > 0 && start < ops.size())
            parts << start;
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    parts.prepend(0);
    return parts;
}

QString translateOperations(const QString &ops, const QVector<int> &starts)
{
    const QVector<int> parts = partStarts(ops, starts);
    QString out;
    for (int k = 0; k < parts.size(); ++k) {
        const int from = parts.at(k);
        const int to = k + 1 < parts.size() ? parts.at(k + 1) : ops.size();
        // Each part is read from where the operations before it leave the
        // cursor, as its builder was told when it was appended.
        readGroups(ops.mid(from, to - from), &out, from == 0 || cursorAtFrontAfter(ops.left(from)));
    }
    return out;
}

namespace {

// Rules are 96 characters at most; a few hundred of them stay small.
constexpr int kRememberedRules = 256;

struct PartMemory
{
    QHash<QString, QVector<int>> parts;
    QStringList order; // oldest first
};

PartMemory &partMemory()
{
    static PartMemory memory;
    return memory;
}

} // namespace

void rememberParts(const QString &rule, const QVector<int> &starts)
{
    if (rule.isEmpty())
        return;
    PartMemory &memory = partMemory();
    memory.order.removeOne(rule);
    memory.order << rule;
    memory.parts.insert(rule, starts);
    while (memory.order.size() > kRememberedRules)
        memory.parts.remove(memory.order.takeFirst());
}

bool rememberedParts(const QString &rule, QVector<int> *starts)
{
    const auto found = partMemory().parts.constFind(rule);
    if (found == partMemory().parts.constEnd())
        return false;
    if (starts)
        *starts = found.value();
    return true;
}

} // namespace dataedit

#include "customize/dataedit_translate.h"

#include "controls/item_rules.h"
#include "core/logger.h"
#include "core/translations.h"
#include "customize/dataedit_explain.h"
#include "customize/dataedit_sentences.h"
#include "device/escape.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVector>

namespace dataedit {

namespace {

namespace s = sentence;

const char kFunction[] = "_subCommandTranslate";

// One argument field at a position of the working text: N a decimal
// number, H one byte, S a string (count and bytes). A shifted position lies
// behind the string of the first field: it moves by twice that string's
// count.
struct Field
{
    char kind;
    int base;
    bool shifted;
};

enum class Special
{
    None,
    Pairs,    // "E4": pair length, then old and new byte per pair
    Prefixes, // "F9": count, then that many strings
};

struct Pattern
{
    const char *regex;
    const char *sentence;
    Field fields[3];
    Special special;
};

constexpr Field N(int base, bool shifted = false)
{
    return {'N', base, shifted};
}
constexpr Field H(int base, bool shifted = false)
{
    return {'H', base, shifted};
}
constexpr Field S(int base, bool shifted = false)
{
    return {'S', base, shifted};
}

const Pattern kInsertPatterns[] = {
    {"A2C2(.*?)A1", s::kInsertAtEnd, {S(4)}, Special::None},
    {"A3(.*?)C2(.*?)A1", s::kInsertAtPosition, {N(2), S(6)}, Special::None},
    {"A3(.*?)C1(.*?)A1", s::kInsertSameAtPosition, {N(2), N(6), H(8)}, Special::None},
    {"A2C1(.*?)A1", s::kInsertSameAtEnd, {N(4), H(6)}, Special::None},
    {"B3(.*?)C2(.*?)A1", s::kInsertBefore, {S(2), S(6, true)}, Special::None},
    {"B1(.*?)C2(.*?)A1", s::kInsertBefore, {H(2), S(6)}, Special::None},
    {"B7(.*?)C2(.*?)A1", s::kInsertAfter, {S(2), S(6, true)}, Special::None},
    {"B5(.*?)C2(.*?)A1", s::kInsertAfter, {H(2), S(6)}, Special::None},
    {"B3(.*?)C1(.*?)A1", s::kInsertSameBefore, {S(2), N(6, true), H(8, true)}, Special::None},
    {"B1(.*?)C1(.*?)A1", s::kInsertSameBefore, {H(2), N(6), H(8)}, Special::None},
    {"B7(.*?)C1(.*?)A1", s::kInsertSameAfter, {S(2), N(6, true), H(8, true)}, Special::None},
    {"B5(.*?)C1(.*?)A1", s::kInsertSameAfter, {H(2), N(6), H(8)}, Special::None},
};

const Pattern kDeletePatterns[] = {
    {"A3(.*?)D2(.*?)A1", s::kDeleteBeforePosition, {N(2), N(6)}, Special::None},
    {"A3(.*?)D1(.*?)A1", s::kDeleteAfterPosition, {N(2), N(6)}, Special::None},
    {"A2D2(.*?)A1", s::kDeleteFromEnd, {N(4)}, Special::None},
    {"A3(.*?)D4(.*?)A1", s::kDeletePositionTo, {N(2), S(6)}, Special::None},
    {"A3(.*?)D3(.*?)A1", s::kDeletePositionTo, {N(2), H(6)}, Special::None},
    {"B3(.*?)D2(.*?)A1", s::kDeleteFirstBefore, {S(2), N(6, true)}, Special::None},
    {"B1(.*?)D2(.*?)A1", s::kDeleteFirstBefore, {H(2), N(6)}, Special::None},
    {"B3(.*?)D1(.*?)A1", s::kDeleteLastBefore, {S(2), N(6, true)}, Special::None},
    {"B1(.*?)D1(.*?)A1", s::kDeleteLastBefore, {H(2), N(6)}, Special::None},
    {"B7(.*?)D2(.*?)A1", s::kDeleteFirstAfter, {S(2), N(6, true)}, Special::None},
    {"B5(.*?)D2(.*?)A1", s::kDeleteFirstAfter, {H(2), N(6)}, Special::None},
    {"B7(.*?)D1(.*?)A1", s::kDeleteLastAfter, {S(2), N(6, true)}, Special::None},
    {"B5(.*?)D1(.*?)A1", s::kDeleteLastAfter, {H(2), N(6)}, Special::None},
    {"B3(.*?)D4(.*?)A1", s::kDeleteBeforeTo, {S(2), S(6, true)}, Special::None},
    {"B1(.*?)D4(.*?)A1", s::kDeleteBeforeTo, {H(2), S(6)}, Special::None},
    {"B3(.*?)D3(.*?)A1", s::kDeleteBeforeTo, {S(2), H(6, true)}, Special::None},
    {"B1(.*?)D3(.*?)A1", s::kDeleteBeforeTo, {H(2), H(6)}, Special::None},
    {"B7(.*?)D4(.*?)A1", s::kDeleteBetween, {S(2), S(6, true)}, Special::None},
    {"B7(.*?)D3(.*?)A1", s::kDeleteBetween, {S(2), H(6, true)}, Special::None},
    {"B5(.*?)D4(.*?)A1", s::kDeleteBetween, {H(2), S(6)}, Special::None},
    {"B5(.*?)D3(.*?)A1", s::kDeleteBetween, {H(2), H(6)}, Special::None},
};

const Pattern kReplacePatterns[] = {
    {"E4(.*)", s::kReplace, {}, Special::Pairs},
    {"E1(.*)", s::kReplace, {S(2), S(4, true)}, Special::None},
};

const Pattern kOutputPatterns[] = {
    {"A3(.*?)F2(.*)", s::kOutputAfterPosition, {N(2), N(6)}, Special::None},
    {"B3(.*?)F2(.*)", s::kOutputBefore, {S(2), N(6, true)}, Special::None},
    {"B1(.*?)F2(.*)", s::kOutputBefore, {H(2), N(6)}, Special::None},
    {"B7(.*?)F2(.*)", s::kOutputAfter, {S(2), N(6, true)}, Special::None},
    {"B5(.*?)F2(.*)", s::kOutputAfter, {H(2), N(6)}, Special::None},
    {"A3(.*?)F4(.*)", s::kOutputPositionTo, {N(2), S(6)}, Special::None},
    {"A3(.*?)F3(.*)", s::kOutputPositionTo, {N(2), H(6)}, Special::None},
    {"B3(.*?)F4(.*)", s::kOutputBeforeTo, {S(2), S(6, true)}, Special::None},
    {"B1(.*?)F4(.*)", s::kOutputBeforeTo, {H(2), S(6)}, Special::None},
    {"B3(.*?)F3(.*)", s::kOutputBeforeTo, {S(2), H(6, true)}, Special::None},
    {"B1(.*?)F3(.*)", s::kOutputBeforeTo, {H(2), H(6)}, Special::None},
    {"B7(.*?)F4(.*)", s::kOutputBetween, {S(2), S(6, true)}, Special::None},
    {"B5(.*?)F4(.*)", s::kOutputBetween, {H(2), S(6)}, Special::None},
    {"B7(.*?)F3(.*)", s::kOutputBetween, {S(2), H(6, true)}, Special::None},
    {"B5(.*?)F3(.*)", s::kOutputBetween, {H(2), H(6)}, Special::None},
    {"F5(.*)", s::kOutputStartsWith, {S(2)}, Special::None},
    {"F6(.*)", s::kOutputNotStartsWith, {S(2)}, Special::None},
    {"F9(.*)", s::kOutputPrefixes, {}, Special::Prefixes},
};

// A letter's list with its compiled expressions, built once.
struct PatternList
{
    QChar letter;
    const Pattern *patterns;
    int count;
    // Insert and delete sequences end with the match; replace and output
    // sequences end with their last field.
    bool consumeMatch;
    // After a recognised sequence: the insert list is done, the others try
    // their later patterns on the rest of the text.
    bool stopAfterMatch;
    QVector<QRegularExpression> compiled;
};

template <int N>
PatternList makeList(char letter, const Pattern (&patterns)[N], bool consumeMatch, bool stopAfterMatch)
{
    PatternList list{QLatin1Char(letter), patterns, N, consumeMatch, stopAfterMatch, {}};
    for (const Pattern &p : patterns) {
        list.compiled << QRegularExpression(QString::fromLatin1(p.regex));
        list.compiled.last().optimize();
    }
    return list;
}

const QVector<PatternList> &patternLists()
{
    static const QVector<PatternList> lists{
        makeList('C', kInsertPatterns, true, true),
        makeList('D', kDeletePatterns, true, false),
        makeList('E', kReplacePatterns, false, false),
        makeList('F', kOutputPatterns, false, false),
    };
    return lists;
}

const PatternList *listOf(QChar letter)
{
    for (const PatternList &list : patternLists())
        if (list.letter == letter)
            return &list;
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

// A string field at pos: its count and bytes, and where it ends.
struct StringField
{
    QByteArray bytes;
    int end;
};
StringField stringAt(const QString &text, int pos)
{
    const int count = int(fieldNumber(text, pos, 2, 10));
    return {_subHexToBytes(text.mid(pos + 2, 2 * count), count), pos + 2 + 2 * count};
}

// The sentence of a recognised sequence at the front of text and the number
// of characters it takes (end of the last field read).
QString sentenceAt(const Pattern &p, const QString &text, int *end)
{
    QStringList args;
    *end = 0;
    if (p.special == Special::Pairs) {
        const int pairs = int(fieldNumber(text, 2, 2, 16)) / 2;
        QStringList sentences;
        for (int k = 0; k < pairs; ++k)
            sentences << fill(p.sentence, {quoted(_subHexToBytes(text.mid(4 + 4 * k, 2), 1)),
                                           quoted(_subHexToBytes(text.mid(6 + 4 * k, 2), 1))});
        *end = 4 + 4 * pairs;
        return sentences.join(QLatin1Char(';'));
    }
    if (p.special == Special::Prefixes) {
        const uint32_t k = fieldNumber(text, 2, 2, 10);
        QString out = fill(p.sentence, {QString::number(k)});
        int pos = 4;
        for (uint32_t j = 0; j < k; ++j) {
            const StringField prefix = stringAt(text, pos);
            out += QLatin1Char('"') + quoted(prefix.bytes) + QLatin1Char('"');
            pos = prefix.end;
        }
        *end = pos;
        return out + yvSVC_translate(QString::fromLatin1(s::kOutputPrefixesEnd));
    }
    int shift = 0;
    for (const Field &f : p.fields) {
        if (!f.kind)
            break;
        const int pos = f.base + (f.shifted ? shift : 0);
        if (f.kind == 'N') {
            args << QString::number(fieldNumber(text, pos, 2, 10));
            *end = pos + 2;
        } else if (f.kind == 'H') {
            args << quoted(_subHexToBytes(text.mid(pos, 2), 1));
            *end = pos + 2;
        } else {
            const StringField str = stringAt(text, pos);
            if (args.isEmpty())
                shift = 2 * str.bytes.size();
            args << quoted(str.bytes);
            *end = str.end;
        }
    }
    return fill(p.sentence, args);
}

} // namespace

QString translateOperations(const QString &ops)
{
    QString out;
    if (ops.isEmpty())
        return out;
    QString working = ops;
    bool matched = false;
    bool recognised = false;
    for (const QChar letter : ops) {
        const PatternList *list = listOf(letter);
        if (!list)
            continue;
        recognised = true;
        for (int i = 0; i < list->count; ++i) {
            const Pattern &p = list->patterns[i];
            if (letter == QLatin1Char('D'))
                Logger::log(Logger::instance(), 3, __LINE__, kFunction, "%s %s", working.toLatin1().constData(),
                            p.regex);
            const QRegularExpressionMatch m = list->compiled.at(i).match(working);
            if (!m.hasMatch())
                continue;
            if (m.capturedStart(0) != 0)
                break;
            int end = 0;
            out += sentenceAt(p, working, &end);
            working.remove(0, list->consumeMatch ? m.capturedEnd(0) : end);
            matched = true;
            if (list->stopAfterMatch)
                break;
        }
        if (!matched) {
            recognised = false;
            break;
        }
        out += QLatin1Char(';');
    }
    if (recognised && working.isEmpty())
        return out;
    Logger::log(Logger::instance(), 2, __LINE__, kFunction, "%s",
                "If weak content rules cannot be analyzed, explain them in sentences.");
    return out + explainOperations(ops, Rendering::Quoted);
}

} // namespace dataedit

#include "customize/dataedit_explain.h"

#include "controls/item_rules.h"
#include "core/translations.h"
#include "customize/dataedit_rule.h"
#include "customize/dataedit_sentences.h"
#include "device/escape.h"

#include <QStringList>

#include <algorithm>

namespace dataedit {

namespace {

// The arguments an operation reads.
enum class Args
{
    None,
    Number,    // NN
    Char,      // HH
    String,    // STR
    CharTwice, // HH, shown in both placeholders
    StringTwice,
    CountChar, // NN, HH
    TwoStrings,
    Pairs,    // LL, then pairs of HH
    Prefixes, // NN count, then that many STR
};

struct OpSentence
{
    char letter;
    char digit;
    Args args;
    const char *plain;
    const char *quoted; // null: the plain template serves both renderings
};

// "A1" and "A2" are translated without their ";", which is added after.
const OpSentence kSentences[] = {
    {'A', '1', Args::None, "Move the cursor to the front", nullptr},
    {'A', '2', Args::None, "Move the cursor to the end", nullptr},
    {'A', '3', Args::Number, "Move the cursor backward %1 characters;", nullptr},
    {'A', '4', Args::Number, "Move the cursor forward %1 characters;", nullptr},
    {'B', '1', Args::CharTwice, "The cursor searches backward for %1 character and moves to that %2;",
     "The cursor searches backward for \"%1\" character and moves to that \"%2\";"},
    {'B', '2', Args::CharTwice, "The cursor searches forward for the %1 character and moves to that %2;",
     "The cursor searches forward for the \"%1\" character and moves to that \"%2\";"},
    {'B', '3', Args::StringTwice, "The cursor searches forward for the %1 and moves to that %2;",
     "The cursor searches forward for the \"%1\" and moves to that \"%2\";"},
    {'B', '4', Args::StringTwice, "The cursor searches backwards for the %1 and moves to that %2;",
     "The cursor searches backwards for the \"%1\" and moves to that \"%2\";"},
    {'B', '5', Args::Char, "Find the matching %1 character in forward direction and move the cursor to its right;",
     "Find the matching \"%1\" character in forward direction and move the cursor to its right;"},
    {'B', '6', Args::Char, "Find the matching %1 character in reverse direction and move the cursor to its position;",
     "Find the matching \"%1\" character in reverse direction and move the cursor to its position;"},
    {'B', '7', Args::String, "Find the matching %1 in forward direction and move the cursor to its position;",
     "Find the matching \"%1\" in forward direction and move the cursor to its position;"},
    {'B', '8', Args::String, "The reverse search and match %1 will place the cursor after it;",
     "The reverse search and match \"%1\" will place the cursor after it;"},
    {'C', '1', Args::CountChar, "Insert %1 identical %2 characters after the cursor;",
     "Insert %1 identical \"%2\" characters after the cursor;"},
    {'C', '2', Args::String, "Insert %1 after the cursor;", "Insert \"%1\" after the cursor;"},
    {'D', '1', Args::Number, "Delete %1 characters after the cursor;", nullptr},
    {'D', '2', Args::Number, "Delete the first %1 characters before the cursor;", nullptr},
    {'D', '3', Args::Char, "Delete the characters between the cursor and the matching %1 character;",
     "Delete the characters between the cursor and the matching \"%1\" character;"},
    {'D', '4', Args::String, "Delete the characters between the cursor and the matching %1;",
     "Delete the characters between the cursor and the matching \"%1\";"},
    {'E', '1', Args::TwoStrings, "Replace %1 with %2;", "Replace \"%1\" with \"%2\";"},
    {'E', '4', Args::Pairs, "Replace %1 with %2;", "Replace \"%1\" with \"%2\";"},
    {'F', '2', Args::Number, "Output the %1 bytes following the cursor;", nullptr},
    {'F', '3', Args::Char, "Output the content from the cursor to the matching %1 character;",
     "Output the content from the cursor to the matching \"%1\" character;"},
    {'F', '4', Args::String, "Output the content from the cursor to the matching %1;",
     "Output the content from the cursor to the matching \"%1\";"},
    {'F', '5', Args::String, "Only output barcode data starting with the specified %1;",
     "Only output barcode data starting with the specified \"%1\";"},
    {'F', '6', Args::String, "Do not output barcode data starting with the specified %1;",
     "Do not output barcode data starting with the specified \"%1\";"},
    {'F', '9', Args::Prefixes, "Only output %1 barcode content that starts with %2;",
     "Only output %1 barcode content that starts with \"%2\";"},
};

// "E4" whose length leaves the last old byte without a new one.
const char kUnpairedPlain[] = "The last byte %1 has no partner;";
const char kUnpairedQuoted[] = "The last byte \"%1\" has no partner;";
// An operation whose fields run past the end of the rule.
const char kCutOperation[] = "The operation %1 is cut short: the rule ends inside it;";

const OpSentence *findSentence(QChar letter, QChar digit)
{
    for (const OpSentence &s : kSentences)
        if (letter == QLatin1Char(s.letter) && digit == QLatin1Char(s.digit))
            return &s;
    return nullptr;
}

// The value of a digit of the base, or -1.
int digitOf(QChar c, int base)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (base == 16 && u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (base == 16 && u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// True when the width characters at pos lie within the text and are all
// digits of the base.
bool isField(const QString &text, int pos, int width, int base)
{
    if (pos < 0 || pos + width > text.size())
        return false;
    for (int i = pos; i < pos + width; ++i)
        if (digitOf(text.at(i), base) < 0)
            return false;
    return true;
}

// Reads fields one after another from a position of the text, noting
// whether any of them had to be read forgivingly, and whether the text
// ended inside one (then nothing more is read).
class FieldReader
{
public:
    FieldReader(const QString &text, int pos) : m_text(text), m_pos(pos) {}
    int pos() const { return m_pos; }
    bool complete() const { return m_complete && !m_cut; }
    bool cut() const { return m_cut; }
    // The operation's fields are not as they are written.
    void refuse() { m_complete = false; }
    // The next field of width characters lies within the text; when it
    // does not, the operation is cut there and the rest of the text is its.
    bool has(int width)
    {
        if (!m_cut && m_pos + width <= m_text.size())
            return true;
        m_cut = true;
        m_pos = std::max(m_pos, int(m_text.size()));
        return false;
    }

    uint32_t number()
    {
        if (!has(2))
            return 0;
        m_complete = m_complete && isField(m_text, m_pos, 2, 10);
        const uint32_t v = fieldNumber(m_text, m_pos, 2, 10);
        m_pos += 2;
        return v;
    }
    char byte()
    {
        if (!has(2))
            return 0;
        m_complete = m_complete && isField(m_text, m_pos, 2, 16);
        const char b = char(fieldNumber(m_text, m_pos, 2, 16));
        m_pos += 2;
        return b;
    }
    // The count's bytes as far as the text holds them.
    QByteArray string()
    {
        const int count = int(number());
        QByteArray bytes;
        for (int i = 0; i < count && has(2); ++i)
            bytes += byte();
        return bytes;
    }

private:
    const QString &m_text;
    int m_pos;
    bool m_complete = true;
    bool m_cut = false;
};

// Reads the fields of an operation whose code has the sentence s.
void readFields(const OpSentence &s, FieldReader &in, Operation &op)
{
    switch (s.args) {
    case Args::None:
        break;
    case Args::Number:
        op.number = in.number();
        break;
    case Args::Char:
    case Args::CharTwice:
        op.first = QByteArray(1, in.byte());
        break;
    case Args::String:
    case Args::StringTwice:
        op.first = in.string();
        break;
    case Args::CountChar:
        op.number = in.number();
        op.first = QByteArray(1, in.byte());
        break;
    case Args::TwoStrings:
        op.first = in.string();
        op.second = in.string();
        break;
    case Args::Pairs: {
        // The pair length as the builders write it: the number of pair
        // bytes (twice the pair count) in hexadecimal. An odd length is
        // none the builders write: its bytes are read all the same, the
        // last old byte without a new one, and the operation is not whole.
        const int length = uint8_t(in.byte());
        if (length % 2 != 0)
            in.refuse();
        for (int i = 0; i < length && in.has(2); ++i)
            (i % 2 == 0 ? op.first : op.second) += in.byte();
        break;
    }
    case Args::Prefixes:
        op.number = in.number();
        for (uint32_t i = 0; i < op.number && in.has(2); ++i)
            op.strings << in.string();
        break;
    }
}

QString rendered(const QByteArray &bytes, Rendering rendering)
{
    if (rendering == Rendering::Quoted)
        return QString::fromLatin1(yvCmd_escape(bytes));
    return QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

QString fill(const char *pattern, const QStringList &args)
{
    return itemrules::fillTemplate(yvSVC_translate(QString::fromLatin1(pattern)), args);
}

} // namespace

uint32_t fieldNumber(const QString &text, int pos, int width, int base)
{
    if (pos < 0 || pos >= text.size() || width <= 0)
        return 0;
    const int end = std::min(int(text.size()), pos + width);
    uint32_t value = 0;
    for (int i = pos; i < end; ++i) {
        const int d = digitOf(text.at(i), base);
        if (d < 0)
            return 0;
        value = value * uint32_t(base) + uint32_t(d);
    }
    return value;
}

QByteArray _subHexToBytes(const QString &text, int count)
{
    QByteArray bytes(std::max(count, 0), '\0');
    for (int k = 0; k < bytes.size(); ++k)
        bytes[k] = char(fieldNumber(text, 2 * k, 2, 16));
    return bytes;
}

QVector<Operation> readOperations(const QString &ops)
{
    QVector<Operation> out;
    int pos = 0;
    while (pos < ops.size()) {
        Operation op;
        op.start = pos;
        const QChar letter = ops.at(pos);
        if (letter < QLatin1Char('A') || letter > QLatin1Char('F')) {
            op.end = ++pos;
            out << op;
            continue;
        }
        op.letter = char(letter.unicode());
        const QChar digit = pos + 1 < ops.size() ? ops.at(pos + 1) : QChar();
        op.digit = char(digit.unicode() < 0x80 ? digit.unicode() : '?');
        // The text ends after the letter: the code itself is cut.
        op.cut = pos + 1 >= ops.size();
        pos += 2;
        if (const OpSentence *s = findSentence(letter, digit)) {
            FieldReader in(ops, pos);
            readFields(*s, in, op);
            op.known = true;
            op.complete = in.complete();
            op.cut = in.cut();
            pos = in.pos();
        }
        op.end = std::min(pos, int(ops.size()));
        out << op;
    }
    return out;
}

QString explainOperation(const Operation &op, Rendering rendering)
{
    if (op.cut) {
        // Only what the rule holds is told: a replacement's whole pairs,
        // then that the rule ends inside the operation.
        QString out;
        if (op.known && op.is('E', '4')) {
            const OpSentence *s = findSentence(QLatin1Char('E'), QLatin1Char('4'));
            const char *pattern = rendering == Rendering::Quoted ? s->quoted : s->plain;
            const int pairs = std::min(op.first.size(), op.second.size());
            for (int i = 0; i < pairs; ++i)
                out += fill(pattern, {rendered(op.first.mid(i, 1), rendering),
                                      rendered(op.second.mid(i, 1), rendering)});
        }
        QString code(QLatin1Char(op.letter));
        if (op.digit)
            code += QLatin1Char(op.digit);
        return out + fill(kCutOperation, {code});
    }
    const OpSentence *s = op.known ? findSentence(QLatin1Char(op.letter), QLatin1Char(op.digit)) : nullptr;
    if (!s)
        return QString();
    const char *pattern = rendering == Rendering::Quoted && s->quoted ? s->quoted : s->plain;
    switch (s->args) {
    case Args::None:
        return yvSVC_translate(QString::fromLatin1(pattern)) + QLatin1Char(';');
    case Args::Number:
        return fill(pattern, {QString::number(op.number)});
    case Args::Char:
    case Args::String:
        return fill(pattern, {rendered(op.first, rendering)});
    case Args::CharTwice:
    case Args::StringTwice: {
        const QString text = rendered(op.first, rendering);
        return fill(pattern, {text, text});
    }
    case Args::CountChar:
        return fill(pattern, {QString::number(op.number), rendered(op.first, rendering)});
    case Args::TwoStrings:
        return fill(pattern, {rendered(op.first, rendering), rendered(op.second, rendering)});
    case Args::Pairs: {
        // Each whole pair; an odd length leaves the last old byte without
        // a new one, which is said as such (not as a replacement by
        // nothing). No pairs, no sentence.
        QString out;
        const int pairs = std::min(op.first.size(), op.second.size());
        for (int i = 0; i < pairs; ++i)
            out += fill(pattern,
                        {rendered(op.first.mid(i, 1), rendering), rendered(op.second.mid(i, 1), rendering)});
        if (op.first.size() > pairs)
            out += fill(rendering == Rendering::Quoted ? kUnpairedQuoted : kUnpairedPlain,
                        {rendered(op.first.mid(pairs, 1), rendering)});
        return out;
    }
    case Args::Prefixes: {
        QString list;
        for (const QByteArray &prefix : op.strings)
            list += rendered(prefix, rendering) + QLatin1Char(',');
        return fill(pattern, {QString::number(op.number), list});
    }
    }
    return QString();
}

bool endsInCutOperation(const QString &ops)
{
    const QVector<Operation> operations = readOperations(ops);
    return !operations.isEmpty() && operations.last().cut;
}

QString explainOperations(const QString &ops, Rendering rendering)
{
    QString out;
    for (const Operation &op : readOperations(ops))
        out += explainOperation(op, rendering);
    return out;
}

QString _subGetValueName(const QVector<_sDeviceConfigItemChildInfo> &list, uint32_t value)
{
    for (const _sDeviceConfigItemChildInfo &entry : list)
        if (entry.value == value)
            return entry.name;
    return QString::fromLatin1(sentence::kUnknownName);
}

QString commandViewText(const QString &rule, bool rawView, bool newLayout, const QString &explanation,
                        const QVector<_sDeviceConfigItemChildInfo> &codeIds)
{
    QString text = rule.mid(kTagLength);
    if (rawView)
        return text;
    const QChar digit = text.isEmpty() ? QChar() : text.at(0);
    const int format = digit >= QLatin1Char('0') && digit <= QLatin1Char('9') ? digit.unicode() - '0' : 0;
    QString out = fill(sentence::kHeadFormat, {QString::number(format)});
    text.remove(0, 1);
    if (text.isEmpty())
        return out;
    const uint32_t code = fieldNumber(text, 0, 2, 16);
    out += fill(sentence::kHeadCodeId, {yvSVC_translate(_subGetValueName(codeIds, code))});
    text.remove(0, 2);
    if (text.isEmpty())
        return out;
    out += fill(sentence::kHeadLength, {QString::number(fieldNumber(text, 0, 4, 10))});
    text.remove(0, 4);
    if (text.isEmpty())
        return out;
    return out + (newLayout ? explanation : explainOperations(text, Rendering::Plain));
}

} // namespace dataedit

// Data-editing rules told in English sentences, without widgets.
//
// The operation explanation walks an op-code string operation by operation
// and writes one sentence per operation. It has two renderings of byte
// arguments: plain (the command view of the basic layout: the bytes as
// UTF-8 text up to the first zero byte) and quoted (the rule translator's
// fallback: the escaped bytes between double quotes).
//
// Reading is forgiving, so that any text can be explained as far as it goes:
// a letter outside "A" to "F" is skipped a character at a time, a code
// without a sentence consumes only itself and a field that is not a number
// reads as 0. An operation that the end of the text cuts short (a code
// without its digit, a field, a string's or a replacement's bytes not all
// there) is told as cut: no byte that is not in the text is explained.
#pragma once

#include "core/model/config_item.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

namespace dataedit {

enum class Rendering
{
    Plain,
    Quoted,
};

// The characters of text from pos, at most width of them, as an unsigned
// number of the base (10 or 16); 0 when they are not all digits of the base
// or there are none.
uint32_t fieldNumber(const QString &text, int pos, int width, int base);

// count bytes from the hexadecimal pairs at the front of text: byte k from
// the pair at 2k (a lone last character read alone, a pair that is not
// hexadecimal 0, a pair beyond the text 0).
QByteArray _subHexToBytes(const QString &text, int count);

// One operation of an op-code string, read by its code's field grammar.
// Reading is forgiving in the way described above; `complete` tells whether
// it needed to be: every field lies within the text and is made of digits
// of its base, and an "E4" length is even.
struct Operation
{
    char letter = 0;             // "A" to "F"; 0 for a character that starts no operation
    char digit = 0;              // the code's digit; 0 when the text ends after the letter
    int start = 0;               // where it starts in the text
    int end = 0;                 // behind its last field, at most the text's length
    bool known = false;          // the code has a sentence
    bool complete = false;       // known, and its fields were read without help
    bool cut = false;            // the text ends inside it (its code or a field)
    uint32_t number = 0;         // NN of "A3", "A4", "C1", "D1", "D2", "F2"; the prefix count of "F9"
    QByteArray first;            // the HH or STR; "E1": the first string; "E4": the old bytes
    QByteArray second;           // "E1": the second string; "E4": the new bytes
    QVector<QByteArray> strings; // "F9": the prefixes

    bool is(char l, char d) const { return letter == l && digit == d; }
};

// The operations of ops in order. A character that starts no operation (not
// "A" to "F") is an operation of its own with letter 0; a code without a
// sentence takes its two characters only. "E4" reads its pair-length field
// in hexadecimal (as the builders write it) and that many pair bytes; an odd
// length leaves the last old byte without a new one. Where the text ends
// inside an operation, it holds what was there and is `cut`. The work is
// linear in the length of ops.
QVector<Operation> readOperations(const QString &ops);

// The sentence(s) of one operation, each ending in ";"; empty for an
// operation without a sentence. "E4" explains every whole pair, then says
// that an old byte left without a new one (an odd length) has no partner;
// with no bytes at all it has no sentence. A cut operation says that the
// rule ends inside it (a cut "E4" after its whole pairs).
QString explainOperation(const Operation &op, Rendering rendering);

// Whether the last operation of ops is cut by the end of the text: codes
// appended behind it would be read as its missing part.
bool endsInCutOperation(const QString &ops);

// The warning of the rule page when Append meets such a rule.
constexpr char kCutRuleWarning[] =
    "The rule ends inside an operation that is not whole: what is appended would "
    "be read as its missing part. Clear the rule first.";

// The sentences of the operations of ops, each ending in ";".
QString explainOperations(const QString &ops, Rendering rendering);

// The display name of the first entry whose value is value, or "Unknow".
QString _subGetValueName(const QVector<_sDeviceConfigItemChildInfo> &list, uint32_t value);

// What the command view shows for a rule: in the raw view the rule from its
// Format ID digit on; else the sentences of its head (Format ID, Code ID by
// the name codeIds give it, barcode length), then, as far as the rule goes,
// the New layout's kept explanation or, in the basic layout, the plain
// explanation of its operations.
QString commandViewText(const QString &rule, bool rawView, bool newLayout, const QString &explanation,
                        const QVector<_sDeviceConfigItemChildInfo> &codeIds);

} // namespace dataedit

// Strict reading of JSON values and bounded reading of files, shared by the
// readers of the JSON model and of the tools' files. Texts must be JSON strings, flags JSON true or
// false, integers JSON numbers with an integral value; anything else reads
// as empty, false or 0.
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace yvjson {

enum class ReadResult
{
    Ok,
    OpenFailed, // missing, unreadable or not a regular file
    TooLarge,   // larger than the limit; logged at level 2 under `function`
};

// Reads a whole file of at most maxBytes bytes.
ReadResult readBounded(const QString &path, qint64 maxBytes, QByteArray &out, const char *function);

// Parses a JSON text; a null document when it is not one. Every JSON reader
// parses through here.
QJsonDocument parseDocument(const QByteArray &bytes);

QString text(const QJsonValue &value);
uint8_t flag(const QJsonValue &value);
// A number with an integral value that fits 64 bits.
bool integral(const QJsonValue &value, qint64 &out);
// Integral values within the signed 32-bit range; else 0.
int32_t i32(const QJsonValue &value);
// Integral values from -2^31 to 2^32 - 1, negative ones taken as their
// 32-bit two's complement (a value written as -1 reads as 4294967295); else 0.
uint32_t u32(const QJsonValue &value);
bool u32Strict(const QJsonValue &value, uint32_t &out);

// Hexadecimal text with or without "0x"; false unless it is one and its
// value fits the signed 32-bit range.
bool hexText(const QString &text, uint32_t &out);

// Members of an object in ascending key order (UTF-16 code units), and the
// first of them.
QStringList sortedKeys(const QJsonObject &object);
QString firstKey(const QJsonObject &object);

// A member of an object that a later member of the same name replaces: the
// parser keeps only the last of them, so the earlier ones are lost unless
// looked for in the text itself.
struct ReplacedMember
{
    // One step from the top value down: a member's name, or a position in
    // an array (index >= 0).
    struct Step
    {
        QString name;
        int index = -1;
    };
    // The way to the member, ending in its own name.
    QVector<Step> path;
    // Where the replaced value stands in the text: [begin, end).
    int begin = 0;
    int end = 0;
};

// The replaced members of the objects at most `depth` containers deep (the
// top value is depth 1), in text order, leaving out those inside a value
// that is itself replaced. Work and memory grow with the text's length
// only; a text that is not valid JSON gives what was found before the fault.
QVector<ReplacedMember> replacedMembers(const QByteArray &json, int depth);

// The bytes [begin, end) of a JSON text without the whitespace between
// tokens, stopping after `most` bytes.
QByteArray compactSlice(const QByteArray &json, int begin, int end, int most);

} // namespace yvjson

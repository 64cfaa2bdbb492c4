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

} // namespace yvjson

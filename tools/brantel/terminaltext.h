// What the window makes of typed content and of received bytes: hexadecimal
// content, the report frames a send is cut into, the hex lines of the send
// and receive areas, the text conversions and the ID filters. Pure functions.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

namespace brantel {

// Payload bytes per frame: a POS output report carries its ID and a length
// byte in front of 62 bytes, a DEV report 63 bytes behind the length byte the
// transport adds.
constexpr int kPosChunk = 62;
constexpr int kDevChunk = 63;
constexpr int kFrameSize = 64;
constexpr uint8_t kPosOutputReportId = 4;
// The shortest auto-send interval the window accepts.
constexpr int kMinAutoSendMs = 10;

struct HexContent
{
    QByteArray bytes;
    QString badPart; // the first part that is no hexadecimal number; null when all are
    bool ok() const { return badPart.isNull(); }
};

// Splits at runs of spaces (leading, trailing and doubled spaces give no
// byte, so content of spaces alone gives none). A part of up to two
// characters is one byte; a longer one gives a byte per two characters from
// its left, an odd last piece being one character. Each is read as a signed
// base-16 number and its low 8 bits kept ("-1" is FF). A piece that is no
// such number makes the whole content refused (badPart).
HexContent parseHexText(const QString &text);

// Each byte in lowercase hex without leading zero, followed by a space.
QString hexLine(const QByteArray &bytes);

// The bytes of typed text: one per character, its Latin-1 code ('?' outside).
QByteArray textBytes(const QString &text);

// Bytes read as UTF-8 up to the first zero byte.
QString convertedText(const QByteArray &bytes);

struct SendFrame
{
    QByteArray queued;  // what the engine is given
    QByteArray shown;   // the 64 values of the "Send Data" line
    QByteArray payload; // the chunk of content (for the conversion line)
};

// The frames a send of bytes is cut into. POS (port type 3): 62-byte chunks,
// each queued as 4, n, chunk and shown as the whole 64-byte report. DEV: 63-
// byte chunks, queued as they are and shown as the report after its ID: n
// and 63 bytes.
QVector<SendFrame> buildSendFrames(const QByteArray &bytes, int portType);

// The text of the "Convert Data" line of a read. POS: the payloads of every
// report of the read, one after the other (each from its third byte, as many
// as its second byte says, within the report and the read). DEV: the whole
// read, which holds payload bytes only. Read as UTF-8 up to the first zero
// byte.
QString receivedText(const QByteArray &read, int portType);

// An ID filter field: empty means no filter (false). Otherwise the text read
// as an unsigned hexadecimal number, "0x" allowed; text that is no such
// number reads as 0.
bool idFilter(const QString &text, uint32_t *value);

// The auto-send interval field read as an unsigned decimal number (0 when it
// is not one).
uint32_t intervalMs(const QString &text);

} // namespace brantel

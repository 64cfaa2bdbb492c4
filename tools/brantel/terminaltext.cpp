/*
 * Turns typed content into bytes and report frames, and received bytes back into text. For a send,
 * parseHexText or textBytes yields the bytes and buildSendFrames cuts them up; each frame holds
 * both the block to queue and the 64 values to show. For a read, receivedText strips the POS
 * report framing before convertedText decodes the rest. The functions share no state, so call
 * order matters only through the values passed along.
 */
#include "tools/brantel/terminaltext.h"

#include "device/commu_types.h"

#include <QStringList>

#include <algorithm>

namespace brantel {

namespace {
bool hexPiece(const QString &piece, QByteArray &out)
{
    bool ok = false;
    const int value = piece.toInt(&ok, 16);
    if (!ok)
        return false;
    out.append(char(uint8_t(value & 0xFF)));
    return true;
}
} // namespace

HexContent parseHexText(const QString &text)
{
    HexContent result;
    // A run of spaces is one separator: a doubled, leading or trailing space
    // stands for no byte.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part.size() <= 2) {
            if (!hexPiece(part, result.bytes)) {
                // A part is never empty here, so badPart becomes non-null, and that alone makes
                // ok() false.
                result.badPart = part;
                break;
            }
            continue;
        }
        // "abc" is cut into "ab" and "c" and gives the bytes AB 0C.
        for (int i = 0; i < part.size(); i += 2) {
            if (!hexPiece(part.mid(i, 2), result.bytes)) {
                result.badPart = part;
                break;
            }
        }
        // The break above leaves only the inner loop; this one ends the outer loop.
        if (!result.ok())
            break;
    }
    // Bytes from parts before the bad one are dropped, so refused content never yields a partial
    // result.
    if (!result.ok())
        result.bytes.clear();
    return result;
}

QString hexLine(const QByteArray &bytes)
{
    QString line;
    line.reserve(bytes.size() * 3);
    for (char c : bytes) {
        line += QString::number(uint8_t(c), 16).right(2);
        line += QLatin1Char(' ');
    }
    return line;
}

QByteArray textBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Runs over UTF-16 units, so a character stored as a surrogate pair gives two '?'.
    for (QChar c : text)
        bytes.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
    return bytes;
}

QString convertedText(const QByteArray &bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

QVector<SendFrame> buildSendFrames(const QByteArray &bytes, int portType)
{
    QVector<SendFrame> frames;
    const bool pos = portType == kPortHidPos;
    const int chunk = pos ? kPosChunk : kDevChunk;
    // 100 bytes for POS give payloads of 62 and 38, queued as 64 and 40 bytes; empty content gives
    // no frame.
    for (int at = 0; at < bytes.size(); at += chunk) {
        SendFrame frame;
        frame.payload = bytes.mid(at, chunk);
        const int n = frame.payload.size();
        QByteArray report(kFrameSize, '\0');
        if (pos) {
            report[0] = char(kPosOutputReportId);
            report[1] = char(n);
            std::copy(frame.payload.begin(), frame.payload.end(), report.begin() + 2);
            frame.queued = report.left(n + 2);
            frame.shown = report;
        } else {
            std::copy(frame.payload.begin(), frame.payload.end(), report.begin());
            frame.queued = frame.payload;
            // The byte cut off is always padding, as a chunk fills at most 63 of the 64.
            frame.shown = char(n) + report.left(kFrameSize - 1);
        }
        frames.append(frame);
    }
    return frames;
}

QString receivedText(const QByteArray &read, int portType)
{
    if (portType != kPortHidPos)
        return convertedText(read);
    // The read holds whole input reports, each its ID, its length byte and
    // the payload; the last one may be cut short by the end of the read.
    QByteArray payload;
    for (int at = 0; at + 2 <= read.size(); at += kFrameSize) {
        // In a 70-byte read the second report starts at 64 and has room for 4 payload bytes,
        // whatever its length byte claims.
        const int room = std::min(kFrameSize, read.size() - at) - 2;
        const int length = std::min(int(uint8_t(read[at + 1])), room);
        payload += read.mid(at + 2, length);
    }
    return convertedText(payload);
}

bool idFilter(const QString &text, uint32_t *value)
{
    if (text.isEmpty())
        return false;
    QString digits = text;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool ok = false;
    const uint32_t v = digits.toUInt(&ok, 16);
    *value = ok ? v : 0;
    // Unreadable text still counts as a filter, with value 0; only an empty field leaves value
    // untouched.
    return true;
}

uint32_t intervalMs(const QString &text)
{
    bool ok = false;
    const uint32_t v = text.toUInt(&ok, 10);
    return ok ? v : 0;
}

} // namespace brantel

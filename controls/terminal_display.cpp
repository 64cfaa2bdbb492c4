#include "controls/terminal_display.h"

#include <algorithm>

namespace terminaldisplay {

bool shouldShow(int n, uint32_t elapsedMs, bool neverRead)
{
    if (n <= 0 || n > kMaxShownBytes)
        return false;
    return n <= kAlwaysShownBytes || neverRead || elapsedMs >= kMinGapMs;
}

QString breakLongLines(const QString &text, int &column, int limit)
{
    QString out;
    out.reserve(text.size() + text.size() / std::max(limit, 1) + 1);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) { // the view starts a line at either
            out += c;
            column = 0;
            continue;
        }
        if (column >= limit && !c.isLowSurrogate()) {
            out += QLatin1Char('\n');
            column = 0;
        }
        out += c;
        ++column;
    }
    return out;
}

namespace {

// Length of the UTF-8 sequence a lead byte begins; 1 for ASCII and for
// bytes that cannot begin a sequence (they decode to U+FFFD on their own).
int sequenceLength(uint8_t lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// Number of trailing bytes that begin a character whose remaining bytes
// have not arrived yet.
int incompleteTail(const QByteArray &bytes)
{
    const int size = bytes.size();
    for (int back = 1; back <= 3 && back <= size; ++back) {
        const uint8_t b = uint8_t(bytes.at(size - back));
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        return sequenceLength(b) > back ? back : 0;
    }
    return 0;
}

QString decodeWithNuls(const QByteArray &bytes)
{
    QString text;
    int start = 0;
    for (;;) {
        const int nul = bytes.indexOf('\0', start);
        if (nul < 0) {
            text += QString::fromUtf8(bytes.constData() + start, bytes.size() - start);
            return text;
        }
        text += QString::fromUtf8(bytes.constData() + start, nul - start);
        text += QStringLiteral("\\00");
        start = nul + 1;
    }
}

} // namespace

QString Utf8Stream::decode(const char *bytes, int length, QByteArray *shown)
{
    if (shown)
        shown->clear();
    if (length <= 0)
        return QString();
    QByteArray all = m_carry;
    all.append(bytes, length);
    const int tail = incompleteTail(all);
    m_carry = all.right(tail);
    all.chop(tail);
    if (shown)
        *shown = all;
    return decodeWithNuls(all);
}

QString Utf8Stream::flush(QByteArray *shown)
{
    if (shown)
        *shown = m_carry;
    if (m_carry.isEmpty())
        return QString();
    m_carry.clear();
    return QString(QChar(QChar::ReplacementCharacter));
}

} // namespace terminaldisplay

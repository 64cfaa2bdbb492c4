// What the device terminal shows of the bytes it takes from the engine: the
// display throttle and the decoding of shown bytes into text. Pure
// functions and a small decoder with no widgets, so the rules are tested as
// tables.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace terminaldisplay {

// Most bytes one read moves out of the engine.
constexpr int kReadCapacity = 2097152;
// Reads up to this size are always shown.
constexpr int kAlwaysShownBytes = 5120;
// Larger reads up to this size are shown when the previous read that
// returned bytes lies more than kMinGapMs - 1 milliseconds back; larger
// reads are never shown.
constexpr int kMaxShownBytes = 10240;
constexpr uint32_t kMinGapMs = 50;

// Whether a read of n bytes is shown. elapsedMs is the unsigned tick
// difference to the previous read that returned bytes; neverRead is true
// until such a read happened (tick 0 is a valid time, so it is no marker).
bool shouldShow(int n, uint32_t elapsedMs, bool neverRead);

// A text view lays a paragraph out as a whole, so one endless line would
// make every insertion slower than the last: a line longer than this many
// characters goes on on a new line of the view.
constexpr int kViewLineLimit = 1024;

// Breaks the text into lines of at most `limit` characters (a character of
// two UTF-16 units is never split). `column` is the length of the view's
// last line before the text and becomes its length after it.
QString breakLongLines(const QString &text, int &column, int limit = kViewLineLimit);

// Turns the shown reads into text. UTF-8 is decoded across reads: the bytes
// of a character split between two reads are held back until the rest
// comes. A NUL byte is written as "\00" and the text behind it follows;
// malformed sequences become U+FFFD. `shown`, when given, receives the
// bytes the returned text stands for, as they came: those held back from an
// earlier read first, without those now held back.
class Utf8Stream
{
public:
    QString decode(const char *bytes, int length, QByteArray *shown = nullptr);
    QString decode(const QByteArray &bytes, QByteArray *shown = nullptr)
    {
        return decode(bytes.constData(), bytes.size(), shown);
    }
    // Ends the stream (bytes were lost in between): a held incomplete
    // character comes back as U+FFFD (standing for the held bytes), and the
    // next read starts afresh.
    QString flush(QByteArray *shown = nullptr);
    // Bytes of an incomplete character waiting for the next read (0 to 3).
    int pending() const { return m_carry.size(); }
    const QByteArray &pendingBytes() const { return m_carry; }
    // Starts afresh, dropping the bytes held back.
    void reset() { m_carry.clear(); }

private:
    QByteArray m_carry;
};

} // namespace terminaldisplay

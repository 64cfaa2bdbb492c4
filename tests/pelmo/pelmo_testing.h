// Helpers of the library tests: outside programs as oracles (Debian's Python,
// coreutils), reproducible test data and buffers at chosen alignments.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace pelmotest {

// Runs a program with `input` on its standard input. Returns true when it
// exited normally with code 0; its standard output goes to *out.
inline bool run(const QString &program, const QStringList &args, const QByteArray &input, QByteArray *out,
                QByteArray *err = nullptr, int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(60000))
        return false;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    if (out)
        *out = process.readAllStandardOutput();
    if (err)
        *err = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Debian's interpreter, where python3-crcmod lives.
inline bool python(const char *script, const QByteArray &input, QByteArray *out, QByteArray *err = nullptr)
{
    return run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script)}, input,
               out, err);
}

// Several byte strings in one stream: u32 little-endian length, then bytes.
// The Python side reads and writes the same framing (see kPyFraming).
inline QByteArray frame(const QList<QByteArray> &items)
{
    QByteArray all;
    for (const QByteArray &item : items) {
        const uint32_t n = uint32_t(item.size());
        const char len[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
        all.append(len, 4);
        all.append(item);
    }
    return all;
}

inline QList<QByteArray> unframe(const QByteArray &all)
{
    QList<QByteArray> items;
    int pos = 0;
    while (pos + 4 <= all.size()) {
        const auto *p = reinterpret_cast<const unsigned char *>(all.constData() + pos);
        const int n = int(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        pos += 4;
        items.append(all.mid(pos, n));
        pos += n;
    }
    return items;
}

// Python counterpart of frame()/unframe().
constexpr const char *kPyFraming = R"PY(
import sys, struct
def read_items():
    data = sys.stdin.buffer.read()
    items, pos = [], 0
    while pos + 4 <= len(data):
        (n,) = struct.unpack_from('<I', data, pos)
        items.append(data[pos + 4:pos + 4 + n])
        pos += 4 + n
    return items
def write_items(items):
    out = bytearray()
    for item in items:
        out += struct.pack('<I', len(item)) + item
    sys.stdout.buffer.write(bytes(out))
)PY";

inline QByteArray randomBytes(int n, uint32_t seed)
{
    std::mt19937 rng(seed);
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(rng() & 0xFF);
    return b;
}

// An 8-bit grey picture: a smooth two-way gradient with a little noise and a
// few hard edges, like a camera frame of a label.
inline QByteArray imageLike(int width, int height, uint32_t seed)
{
    std::mt19937 rng(seed);
    QByteArray b(width * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int v = (x * 160 / width + y * 80 / height) + int(rng() % 7) - 3;
            if ((x / 16 + y / 16) % 5 == 0)
                v = 20 + int(rng() % 3); // dark bars
            b[y * width + x] = char(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    return b;
}

// A heap buffer of `size` usable bytes that start at `residue` modulo 8.
class OffsetBuffer
{
public:
    OffsetBuffer(size_t size, unsigned residue) : m_storage(size + 16)
    {
        uintptr_t a = reinterpret_cast<uintptr_t>(m_storage.data());
        const uintptr_t aligned = (a + 7) & ~uintptr_t(7);
        m_data = m_storage.data() + (aligned - a) + residue;
        m_size = size;
    }
    unsigned char *data() { return m_data; }
    size_t size() const { return m_size; }

private:
    std::vector<unsigned char> m_storage;
    unsigned char *m_data = nullptr;
    size_t m_size = 0;
};

inline const uint8_t *u8(const QByteArray &b)
{
    return reinterpret_cast<const uint8_t *>(b.constData());
}

} // namespace pelmotest

// What the image tests share: generated grey frames, the Python oracles
// (tests/device/image_oracle.py: QR frames drawn from zint's module dump,
// BMP files written with struct), zbarimg, and an image record that frees
// its blocks.
#pragma once

#include "device/bmp_operation.h"
#include "device/image_info.h"
#include "testsupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace imagetest {

// A camera-like grey frame: a gradient with noise.
inline QByteArray pattern(int width, int height, uint32_t seed = 12345)
{
    QByteArray frame(width * height, '\0');
    uint32_t state = seed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const int v = 30 + x * 150 / width + y * 60 / height + int((state >> 16) % 7) - 3;
            frame[y * width + x] = char(std::min(255, std::max(0, v)));
        }
    return frame;
}

// A dark frame: pixels of 0 to 8 only, so that its data is full of bytes
// that stand for XMODEM heads (0x01, 0x02) and ends (0x04).
inline QByteArray darkPattern(int width, int height, int step = 7)
{
    QByteArray frame(width * height, '\0');
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = char((i * step + i / 13) % 9);
    return frame;
}

// Runs /usr/bin/python3 with the arguments; true when it succeeded.
inline bool python(const QStringList &args)
{
    return testsupport::runProgram("/usr/bin/python3", args) == 0;
}

// One run of a Python script for several commands (each an argument list
// that writes one output file), so that the interpreter starts once.
class ScriptBatch
{
public:
    explicit ScriptBatch(const QString &script) : m_script(script) {}
    // Queues a command; out is the file it writes. Returns its index.
    int add(const QStringList &command, const QString &out)
    {
        if (!m_args.isEmpty())
            m_args << ";";
        m_args << command;
        QFile::remove(out);
        m_outs << out;
        return m_outs.size() - 1;
    }
    bool run() { return m_outs.isEmpty() || python(QStringList{m_script} + m_args); }
    QByteArray result(int index) const { return testsupport::readFile(m_outs.value(index)); }

private:
    QString m_script;
    QStringList m_args;
    QStringList m_outs;
};

inline QString oracle()
{
    return testsupport::sourceDir() + "/tests/device/image_oracle.py";
}

inline QString cameraScript()
{
    return testsupport::sourceDir() + "/tests/sim/camera.py";
}

// The raw grey frame with the QR Code of text, as zint draws it; empty on
// failure. Also written to path.
inline QByteArray qrFrame(const QString &text, int width, int height, const QString &path)
{
    QFile::remove(path);
    if (!python({oracle(), "qr", text, QString::number(width), QString::number(height), path}))
        return QByteArray();
    return testsupport::readFile(path);
}

// The BMP file Python's struct writes for a frame (scratch files in dir).
inline QByteArray oracleBmp(const QString &dir, const QByteArray &frame, int width, int height)
{
    const QString in = dir + "/oracle-frame.raw";
    const QString out = dir + "/oracle.bmp";
    QFile::remove(out);
    if (!testsupport::writeFile(in, frame) ||
        !python({oracle(), "bmp", in, QString::number(width), QString::number(height), out}))
        return QByteArray();
    return testsupport::readFile(out);
}

// What zbarimg reads from an image file (its --raw output without the
// line end); empty when it reads nothing.
inline QString zbar(const QString &path)
{
    QByteArray out;
    if (testsupport::runProgram("zbarimg", {"--raw", "-q", path}, &out) != 0)
        return QString();
    return QString::fromUtf8(out).trimmed();
}

// An image record as the image window holds it; its blocks are freed with
// it.
struct Record
{
    _simageInfo info{};
    Record() = default;
    Record(const Record &) = delete;
    Record &operator=(const Record &) = delete;
    ~Record() { yvImage_freeBlocks(&info); }
    QByteArray data() const
    {
        return info.data ? QByteArray(reinterpret_cast<const char *>(info.data), int(info.size))
                         : QByteArray();
    }
};

// A raw grey record saved as the image window saves it: a CBMPOperation of
// the record's size, given the data, written to path.
inline bool saveRaw(const _simageInfo &info, const QString &path)
{
    CBMPOperation bmp(info.width, info.height);
    return bmp.setImage(info.data, info.size) && bmp.saveToFile(path);
}

} // namespace imagetest

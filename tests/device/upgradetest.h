// What the firmware-upgrade tests share: the simulator with a folder for
// firmware files, and the firmware files themselves, built here from their
// layouts (with the tests' own CRC-16 and Qt's Base64, not the program's
// code).
#pragma once

#include "enginetest.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <thread>

namespace upgradetest {

// The simulator and a folder for the files of one test program.
class Fixture
{
public:
    bool start()
    {
        if (!testsupport::ScannerSim::fakeHidLoaded()) {
            m_error = "LD_LIBRARY_PATH does not lead to the fake hidapi library";
            return false;
        }
        if (!sim.start()) {
            m_error = sim.error();
            return false;
        }
        return dir.isValid();
    }
    QString error() const { return m_error; }
    // A new file in the folder with these bytes; empty when it cannot be written.
    QString file(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString("fw%1.bin").arg(++count));
        return testsupport::writeFile(path, bytes) ? path : QString();
    }
    // A device with an open engine (enginetest::openEngine) under a new id.
    enginetest::EngineRig open(const QString &port, const QString &persona, const QJsonObject &options = {},
                               uint32_t baud = 115200)
    {
        return enginetest::openEngine(sim, QString("up%1").arg(++count), port, persona, options, baud);
    }

    testsupport::ScannerSim sim;
    QTemporaryDir dir;
    int count = 0;

private:
    QString m_error;
};

// An IAP firmware image of size bytes (at least 128): a body, then the
// information block with the Base64 of the model name, the sixteen words
// big-endian (W2 the loader byte, W3 the identifiers, W4 the address) and
// the CRC-16/XMODEM of bytes 0 to 125 in bytes 126 and 127. nameField
// replaces the 64 name bytes when given.
inline QByteArray iapImage(int size, const QByteArray &model = "NX-5800", uint32_t ids = 0x12345678,
                           const QByteArray &nameField = QByteArray())
{
    QByteArray image;
    for (int i = 0; i < size - 128; ++i)
        image.append(char((i * 7 + 3) & 0xFF));
    QByteArray block = (nameField.isNull() ? model.toBase64() : nameField).leftJustified(64, '\0', true);
    const uint32_t words[16] = {0x01020304, 0x0A0B0C0D, 0xA7, ids, 0xFF0800C0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint32_t w : words)
        for (int shift = 24; shift >= 0; shift -= 8)
            block.append(char(w >> shift));
    const uint16_t crc = enginetest::crc16(block.left(126));
    block[126] = char(crc >> 8);
    block[127] = char(crc);
    return image + block;
}

// The simulated dongle's product id and product type (family).
constexpr int kDongleProduct = 0x2301;
constexpr int kDongleFamily = 2;

// A wireless firmware file of size bytes: the header with the product id,
// family, values A and B and both CRC-16/XMODEM fields (header bytes 0 to
// 39 with its own field as 0; bytes 128 to the end), then a body. Broken
// fields on request.
inline QByteArray wirelessFile(int size, int product = kDongleProduct, int family = kDongleFamily,
                               bool badHeaderCrc = false, bool badBodyCrc = false)
{
    QByteArray f(size, '\0');
    for (int i = 0; i < size; ++i)
        f[i] = char((i * 13 + 5) & 0xFF);
    auto put = [&](int at, uint32_t v, int n) {
        for (int i = 0; i < n && at + i < size; ++i)
            f[at + i] = char(v >> (8 * i));
    };
    put(8, 0, 2);
    put(10, uint32_t(product), 2);
    put(12, uint32_t(family), 1);
    put(14, 0x11223344, 4);
    put(22, 0x55667788, 4);
    const uint16_t body = size > 128 ? enginetest::crc16(f.mid(128)) : 0;
    put(34, badBodyCrc ? body ^ 0x0101u : body, 2);
    const uint16_t header = enginetest::crc16(f.left(40));
    put(8, badHeaderCrc ? header ^ 0x8000u : header, 2);
    return f;
}

// Bytes of no particular structure for the text-mode upgrade.
inline QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    uint32_t x = uint32_t(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = char(x >> 16);
    }
    return bytes;
}

// The upgrade codes with the tick at which the engine sent each, taken in
// the engine's thread as it emits (a queued recorder sees them later, after
// the clock may have moved on).
class NewsLog : public QObject
{
public:
    struct Entry
    {
        uint32_t tick;
        int code;
    };
    explicit NewsLog(yvSVC_protocolParser *engine)
    {
        connect(
            engine, &yvSVC_protocolParser::signal_noityUpdateProessBar, this,
            [this](int code, const QString &) {
                QMutexLocker lock(&m_mutex);
                m_entries.append(Entry{platform::tickCount(), code});
                m_thread = std::this_thread::get_id();
            },
            Qt::DirectConnection);
    }
    QList<Entry> entries() const
    {
        QMutexLocker lock(&m_mutex);
        return m_entries;
    }
    // The engine's thread (known from its first code on).
    std::thread::id thread() const
    {
        QMutexLocker lock(&m_mutex);
        return m_thread;
    }
    // The longest time the engine let pass between two codes, up to its
    // result: what the firmware window would have waited at most.
    uint32_t longestSilence() const
    {
        const QList<Entry> e = entries();
        uint32_t longest = 0;
        for (int i = 1; i < e.size() && e[i - 1].code < kUpgradeSucceeded; ++i)
            longest = std::max(longest, uint32_t(e[i].tick - e[i - 1].tick));
        return longest;
    }
    int count(int code) const
    {
        int n = 0;
        for (const Entry &entry : entries())
            n += entry.code == code;
        return n;
    }

private:
    mutable QMutex m_mutex;
    QList<Entry> m_entries;
    std::thread::id m_thread;
};

// The tick clock of a test whose simulated serial device keeps the time of
// its line on a clock shared with the test (device option "wire_clock"
// {"file", "baud"}): real time plus what the simulator has added for every
// byte on the line (10 bits at that rate), without waiting for it. An image
// of megabytes at 9600 baud goes over at full speed while the engine sees
// the half hour the line would take.
//
// The file: two little-endian u64, a sequence count that is odd while the
// simulator changes the value, and the microseconds added so far.
//
// realDivisor: real time goes that many times slower on the clock (the
// simulator is told, option "real_divisor"), so that a pause of the
// simulator or of the program's reading thread on a busy machine weighs
// that much less against the line's own time.
class WireClock
{
public:
    explicit WireClock(const QString &path, uint32_t realDivisor = 1)
        : m_file(path), m_divisor(std::max(1u, realDivisor))
    {
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate) || m_file.write(QByteArray(16, '\0')) != 16 ||
            !m_file.flush())
            return;
        m_words = reinterpret_cast<uint64_t *>(m_file.map(0, 16));
        if (!m_words)
            return;
        platform::setTickClock([this] {
            timespec ts;
            clock_gettime(CLOCK_MONOTONIC, &ts);
            const uint64_t ns = uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
            return uint32_t(ns / m_divisor / 1000000u + addedMs());
        });
    }
    ~WireClock()
    {
        if (m_words)
            platform::setTickClock({});
    }
    WireClock(const WireClock &) = delete;
    WireClock &operator=(const WireClock &) = delete;
    bool isValid() const { return m_words != nullptr; }
    QString path() const { return m_file.fileName(); }
    // The simulator's option for a device on this clock; with rxRate, what
    // the program sends goes on the clock at most that many ms per ms of
    // real time (the simulator's "rx_rate").
    QJsonObject option(int baud, int rxRate = 0) const
    {
        QJsonObject o{{"file", path()}, {"baud", baud}, {"real_divisor", int(m_divisor)}};
        if (rxRate > 0)
            o.insert("rx_rate", rxRate);
        return o;
    }
    // Milliseconds the line has taken so far. A change takes the simulator
    // microseconds; one still under way after a minute means it stopped
    // inside it, and the test ends saying so.
    uint64_t addedMs() const
    {
        QElapsedTimer changing;
        for (;;) {
            const uint64_t before = __atomic_load_n(&m_words[0], __ATOMIC_ACQUIRE);
            const uint64_t us = __atomic_load_n(&m_words[1], __ATOMIC_ACQUIRE);
            const uint64_t after = __atomic_load_n(&m_words[0], __ATOMIC_ACQUIRE);
            if (before == after && (before & 1) == 0)
                return us / 1000u;
            if (!changing.isValid())
                changing.start();
            else if (changing.elapsed() > 60000)
                qFatal("the wire clock %s was still being changed after a minute",
                       qPrintable(m_file.fileName()));
        }
    }

private:
    QFile m_file;
    uint32_t m_divisor;
    uint64_t *m_words = nullptr;
};

// Faults of the simulator.
inline QJsonObject fault(const QString &kind, const QString &phase, int times = 1)
{
    return {{"kind", kind}, {"phase", phase}, {"times", times}};
}

inline QJsonObject variant(const QString &name, const QString &phase)
{
    return {{"kind", "variant"}, {"variant", name}, {"phase", phase}};
}

} // namespace upgradetest

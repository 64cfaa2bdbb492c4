// Shared pieces of the finder and monitor tests: the probe bytes as the
// device receives them (written out here, not taken from the product), a
// finder whose result is collected on the test's thread, and a config.ini
// with short lists.
#pragma once

#include "core/runconfig.h"
#include "platform/clock.h"
#include "device/yvsvc_finddevice.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QObject>

#include <dlfcn.h>
#include <time.h>

namespace findertest {

inline QByteArray stx(const char *body)
{
    return QByteArray("\x02") + body + QByteArray("\x03");
}

inline const QByteArray kIdentify = QByteArray::fromHex("7E500000E1BE7F");
inline const QByteArray kEnterProgramming = QByteArray::fromHex("7E040000EF3C7F");
inline const QByteArray kLeaveProgramming = QByteArray::fromHex("7E050000DF0B7F");
// Group 1 without its dongle frames: the two STX/ETX queries, text mode,
// "info", leaving text mode.
inline const QByteArray kStxProbes = stx("72243?") + stx("RBBBBBB") + "\x13" + "info\n" + "\x12";
// What a silent device receives from one pass over the three protocols: the
// second STX query and everything after a failed identification are left out.
inline const QByteArray kSilentPass = kIdentify + stx("72243?") + "\x13" + "info\n" + "\x12" + "{H}";
inline const QByteArray kTextProbes = QByteArray("{H}{YV:INF_HW?}{YV:INFPLT?}{YV:INF_SN?}");

// The waits one silent pass imposes: the binary request (800 ms), the first
// STX query, text mode, "info" and leaving text mode (300 ms each) and the
// greeting (600 ms).
constexpr int kSilentPassMs = 800 + 4 * 300 + 600;
constexpr int kStartPauseMs = 200;

// Stray bytes as a scanned label leaves them on the line: printable text
// with an "x" in it and nothing that begins a reply; n bytes of it.
inline QByteArray noise(int n)
{
    const QByteArray pattern("box 12, lot 7x4 ");
    QByteArray out;
    while (out.size() < n)
        out += pattern;
    out.truncate(n);
    return out;
}

// A silence between stray bytes and the answer behind them: longer than
// the 50 ms after which the finder looks past stray bytes, even when a
// loaded machine reads the stray bytes late, and well inside a 300 ms
// reply limit.
constexpr int kStrayPauseMs = 200;

// The tick clock of a test whose simulated HID devices keep the silences
// of their line on it (device option "silence_on_clock"): real time plus
// the silences the fake hidapi library has handed out, each as the report
// after it is read. The reading thread takes the tick of a report before
// it reads the next, so a silence lies between the two arrivals however
// late that thread runs.
class HidSilenceClock
{
public:
    HidSilenceClock()
        : m_silence(reinterpret_cast<uint64_t (*)()>(dlsym(RTLD_DEFAULT, "tolvane_fakehid_silence_us")))
    {
        if (!m_silence)
            return;
        m_start = m_silence();
        platform::setTickClock([this] {
            timespec ts;
            clock_gettime(CLOCK_MONOTONIC, &ts);
            const uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
            return uint32_t(ms + m_silence() / 1000u);
        });
    }
    ~HidSilenceClock()
    {
        if (m_silence)
            platform::setTickClock({});
    }
    HidSilenceClock(const HidSilenceClock &) = delete;
    HidSilenceClock &operator=(const HidSilenceClock &) = delete;
    bool isValid() const { return m_silence != nullptr; }
    // The silences handed out since this clock was made.
    uint64_t silenceMs() const { return (m_silence() - m_start) / 1000u; }

private:
    uint64_t (*m_silence)();
    uint64_t m_start = 0;
};

// One finder and the result it reports, collected on the test's thread.
class Probe : public QObject
{
public:
    Probe(int32_t type, const QString &port, const RunConfig &config)
        : finder(new yvSVC_findDevice(type, port, config))
    {
        connect(
            finder, QOverload<u32_t, QMap<QString, QString>>::of(&yvSVC_findDevice::signal_noityResult), this,
            [this](u32_t c, QMap<QString, QString> i) { take(c, i, false, _serialConfig()); },
            Qt::QueuedConnection);
        connect(
            finder,
            QOverload<u32_t, QMap<QString, QString>, _serialConfig>::of(
                &yvSVC_findDevice::signal_noityResult),
            this, [this](u32_t c, QMap<QString, QString> i, _serialConfig s) { take(c, i, true, s); },
            Qt::QueuedConnection);
    }
    ~Probe() override { yvSVC_stopFinder(finder); }

    void start()
    {
        timer.start();
        finder->start();
    }

    yvSVC_findDevice *finder;
    QElapsedTimer timer;
    int results = 0;
    qint64 resultMs = -1;
    bool withSet = false;
    u32_t code = 0;
    QMap<QString, QString> info;
    _serialConfig set;

private:
    void take(u32_t c, const QMap<QString, QString> &i, bool s, _serialConfig cfg)
    {
        ++results;
        resultMs = timer.elapsed();
        code = c;
        info = i;
        withSet = s;
        set = cfg;
    }
};

inline RunConfig serialLists(const QVector<int> &bauds, const QStringList &formats)
{
    RunConfig config;
    config.baudrates = bauds;
    for (const QString &name : formats)
        for (const SerialDataFormat &f : SerialFormatTable())
            if (f.name == name)
                config.dataFormats.append(f);
    return config;
}

// Writes config.ini into the folder's data folder and publishes it.
inline bool writeConfig(const testsupport::TempAppFolder &folder, const QByteArray &text)
{
    folder.writeFile(QStringLiteral("config/config.ini"), text);
    RunConfig config;
    return yvSVC_readConfig(config);
}

} // namespace findertest

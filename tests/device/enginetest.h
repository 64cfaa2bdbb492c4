// What the protocol-engine tests share: ports of simulated devices, request
// bytes built here from the wire formats (not with the program's builders),
// a recorder of the engine's signals in the test's (GUI) thread, and a tick
// clock that runs faster than real time for the long time-outs.
#pragma once

#include "device/commu_types.h"
#include "device/protocol_parser.h"
#include "device/upgrade_result.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "scannersim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>

namespace enginetest {

inline _commuPortInfo serialPort(const QString &ptyPath, uint32_t baud = 115200)
{
    _commuPortInfo port;
    commuSetSerialPort(port, platform::serialNameForDevice(ptyPath).toLatin1(), baud, 8, 0, 0);
    return port;
}

inline _commuPortInfo hidPort(int32_t type, const QString &path)
{
    _commuPortInfo port;
    commuSetHidPort(port, type, path.toLatin1());
    return port;
}

inline QByteArray stx(const QByteArray &body)
{
    return QByteArray(1, '\x02') + body + QByteArray(1, '\x03');
}

// CRC-16/XMODEM, bit by bit (polynomial 0x1021, initial value 0).
inline uint16_t crc16(const QByteArray &data)
{
    uint16_t crc = 0;
    for (char c : data) {
        crc ^= uint16_t(uint8_t(c)) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? uint16_t(crc << 1 ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

// A 0x7E frame: 7E, type, u16 LE payload length, payload, CRC low byte
// first, 7F.
inline QByteArray frame(uint8_t type, const QByteArray &payload)
{
    QByteArray f;
    f.append(char(0x7E)).append(char(type));
    f.append(char(payload.size() & 0xFF)).append(char(payload.size() >> 8));
    f.append(payload);
    const uint16_t crc = crc16(f);
    f.append(char(crc & 0xFF)).append(char(crc >> 8)).append(char(0x7F));
    return f;
}

// Read and write requests of one parameter of a dongle.
inline QByteArray readFrame(const QByteArray &code)
{
    return frame(0x01, code + "?");
}
inline QByteArray writeFrame(const QByteArray &code, const QByteArray &value)
{
    return frame(0x02, code + value);
}

// The engine's fixed commands, as bytes.
inline QByteArray enterFrame()
{
    return QByteArray::fromHex("7e040000ef3c7f");
}
inline QByteArray leaveFrame()
{
    return QByteArray::fromHex("7e050000df0b7f");
}
inline QByteArray batteryFrame()
{
    return QByteArray::fromHex("7e01050042414c453f52f67f");
}

// Runs the tick clock at num/den of real time from now on.
inline void scaleTickClock(uint32_t num, uint32_t den)
{
    const auto origin = std::chrono::steady_clock::now();
    platform::setTickClock([origin, num, den] {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - origin);
        return uint32_t(1000000 + uint64_t(ms.count()) * num / den);
    });
}

// Runs the tick clock `factor` times faster than real time while it exists,
// so that waits of seconds take a fraction of that.
class FastClock
{
public:
    explicit FastClock(uint32_t factor) : m_factor(factor) { scaleTickClock(factor, 1); }
    ~FastClock() { platform::setTickClock({}); }
    FastClock(const FastClock &) = delete;
    FastClock &operator=(const FastClock &) = delete;
    // Real milliseconds for an engine wait of ms.
    int real(int ms) const { return ms / int(m_factor); }

private:
    uint32_t m_factor;
};

// Runs the tick clock `divisor` times slower than real time while it
// exists: the engine's reply time-outs, made for a device that answers in
// milliseconds, leave a simulator on a busy machine (a sanitizer build
// beside eight CPU-bound programs) that many times more slack.
class SlowClock
{
public:
    explicit SlowClock(uint32_t divisor) { scaleTickClock(1, divisor); }
    ~SlowClock() { platform::setTickClock({}); }
    SlowClock(const SlowClock &) = delete;
    SlowClock &operator=(const SlowClock &) = delete;
};

// The real tick clock, moved forward by hand: waits of seconds end at once
// when the test jumps over them, while everything else keeps real time (or
// runs `divisor` times slower, as under a SlowClock).
class JumpClock
{
public:
    explicit JumpClock(uint32_t divisor = 1)
    {
        platform::setTickClock([this, divisor] {
            if (std::this_thread::get_id() == m_watched.load())
                ++m_reads;
            timespec ts;
            clock_gettime(CLOCK_MONOTONIC, &ts);
            const uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
            return uint32_t(ms / std::max(divisor, 1u) + m_offset.load());
        });
    }
    ~JumpClock() { platform::setTickClock({}); }
    JumpClock(const JumpClock &) = delete;
    JumpClock &operator=(const JumpClock &) = delete;
    void jump(uint32_t ms) { m_offset += ms; }

    // Moves the clock on by totalMs in steps of stepMs, as time passes for
    // a thread that waits (an engine in a long wait on its device): after
    // each step the test waits until that thread has read the clock a few
    // times, so that it has acted on the step (its wait loop went round)
    // before the next one. False when the thread stopped reading.
    bool stepThrough(uint32_t totalMs, uint32_t stepMs, std::thread::id thread)
    {
        m_watched = thread;
        for (uint32_t done = 0; done < totalMs; done += stepMs) {
            const uint64_t seen = m_reads.load();
            jump(stepMs);
            if (!waitReads(seen + kReadsPerStep))
                return false;
        }
        return true;
    }

private:
    // Reads of the watched thread that take its wait loops round at least
    // once (each round reads the clock more than once).
    static constexpr uint64_t kReadsPerStep = 8;
    bool waitReads(uint64_t count)
    {
        QElapsedTimer t;
        t.start();
        while (m_reads.load() < count) {
            if (t.elapsed() > 60000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::usleep(100);
        }
        return true;
    }

    std::atomic<uint32_t> m_offset{0};
    std::atomic<std::thread::id> m_watched{};
    std::atomic<uint64_t> m_reads{0};
};

// Records the engine's signals as they arrive, queued, in the test thread.
class Recorder : public QObject
{
public:
    struct Event
    {
        QString name;
        QVariant value;
        QString text;
        qint64 ms; // since the recorder was made (or restarted)
    };

    explicit Recorder(yvSVC_protocolParser *engine)
    {
        m_clock.start();
        auto q = Qt::QueuedConnection;
        connect(
            engine, &yvSVC_protocolParser::signal_noityReadORWirteResult, this, [this] { add("result"); }, q);
        connect(
            engine, &yvSVC_protocolParser::signal_SpecialSet, this, [this](bool ok) { add("special", ok); },
            q);
        connect(
            engine, &yvSVC_protocolParser::signal_specialSetEnded, this,
            [this](int outcome) { add("specialEnd", outcome); }, q);
        connect(
            engine, &yvSVC_protocolParser::signal_EntryProgram, this, [this](bool ok) { add("program", ok); },
            q);
        // Value: the tag; text: the answer's bytes in hexadecimal, or
        // "untold" (none that can be told is its).
        connect(
            engine, &yvSVC_protocolParser::signal_lateAnswer, this,
            [this](quint64 tag, bool told, const QByteArray &frame) {
                add("late", tag, told ? QString::fromLatin1(frame.toHex()) : QStringLiteral("untold"));
            },
            q);
        connect(
            engine, &yvSVC_protocolParser::signal_changeBatterValue, this,
            [this](int level) { add("battery", level); }, q);
        connect(
            engine, &yvSVC_protocolParser::signal_dataReady, this, [this] { add("data"); }, q);
        connect(
            engine, &yvSVC_protocolParser::signal_linkError, this, [this](int code) { add("link", code); },
            q);
        connect(
            engine, &yvSVC_protocolParser::signal_noityUpdateProessBar, this,
            [this](int code, const QString &text) { add("upgrade", code, text); }, q);
        connect(
            engine, &yvSVC_protocolParser::signal_noityImageResult, this,
            [this](u32_t code, const QString &path) { add("image", uint(code), path); }, q);
        connect(
            engine, &yvSVC_protocolParser::signal_exitPreview, this, [this] { add("exitPreview"); }, q);
        // Text: "k<kind> m<mode> answered" or "... silent".
        connect(
            engine, &yvSVC_protocolParser::signal_deviceAnswer, this,
            [this](int kind, int exchange, bool answered) {
                add("answer", answered,
                    QString("k%1 m%2 %3").arg(kind).arg(exchange).arg(answered ? "answered" : "silent"));
            },
            q);
        // Value: received, then total.
        connect(
            engine, &yvSVC_protocolParser::signal_noityImageProgress, this,
            [this](u32_t received, u32_t total, const QString &path) {
                add("progress", QVariantList{uint(received), uint(total)}, path);
            },
            q);
    }

    void restart()
    {
        events.clear();
        m_clock.restart();
    }
    qint64 now() const { return m_clock.elapsed(); }
    int count(const QString &name) const
    {
        int n = 0;
        for (const Event &e : events)
            n += e.name == name;
        return n;
    }
    // The n-th (from 0) event of a name, or an empty event.
    Event at(const QString &name, int n = 0) const
    {
        for (const Event &e : events)
            if (e.name == name && n-- == 0)
                return e;
        return Event{QString(), QVariant(), QString(), -1};
    }
    // Processes events until count events of the name arrived or ms passed
    // (by default a minute: it ends when they arrive, so a busy machine only
    // makes it longer).
    bool wait(const QString &name, int count = 1, int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (this->count(name) < count) {
            if (t.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
        return true;
    }
    // The texts of the events of a name, in order.
    QStringList texts(const QString &name) const
    {
        QStringList out;
        for (const Event &e : events)
            if (e.name == name)
                out << e.text;
        return out;
    }
    // Processes events for ms (to see that nothing more comes).
    void settle(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(500);
        }
    }

    QList<Event> events;

private:
    void add(const QString &name, const QVariant &value = QVariant(), const QString &text = QString())
    {
        events.append(Event{name, value, text, m_clock.elapsed()});
    }
    QElapsedTimer m_clock;
};

// What is wrong with the image progress the engine reported for path (empty
// when nothing): every event names the path and the one total and comes
// before the path's answer, received grows with each and never passes the
// total; at least `least` events; when `whole`, the last one reports the
// total.
inline QString progressFault(const Recorder &rec, const QString &path, uint total, int least, bool whole)
{
    uint last = 0;
    int n = 0;
    bool answered = false;
    for (const Recorder::Event &e : rec.events) {
        if (e.name == "image" && e.text == path)
            answered = true;
        if (e.name != "progress")
            continue;
        if (answered)
            return QString("progress for %1 after its answer").arg(e.text);
        const QVariantList v = e.value.toList();
        const uint received = v.value(0).toUInt(), of = v.value(1).toUInt();
        const QString at = QString("progress %1: %2 of %3 for %4").arg(n).arg(received).arg(of).arg(e.text);
        if (e.text != path || of != total || received <= last || received > total)
            return at + QString(" after %1 (expected of %2 for %3)").arg(last).arg(total).arg(path);
        last = received;
        ++n;
    }
    if (n < least)
        return QString("%1 progress events, expected at least %2").arg(n).arg(least);
    if (whole && last != total)
        return QString("the last progress reports %1 of %2").arg(last).arg(total);
    return QString();
}

// Requests as the pages post them.
inline void post(yvSVC_protocolParser &engine, uint32_t mode, int32_t kind, const QByteArray &bytes,
                 uint32_t timeoutMs = 0, uint64_t tag = 0)
{
    RunModeRequest r;
    r.protocolKind = kind;
    r.tag = tag;
    if (mode == eRunMode_SpecialSet)
        r.specialCommand = bytes;
    else
        r.command = bytes;
    r.timeoutMs = timeoutMs;
    engine.setRunMode(mode, &r);
}

inline void postMode(yvSVC_protocolParser &engine, uint32_t mode, int32_t kind = 0,
                     const QString &text = QString())
{
    RunModeRequest r;
    r.protocolKind = kind;
    r.text = text;
    r.imagePath = text;
    engine.setRunMode(mode, &r);
}

// An engine opened on a simulated device: port "pty" (a serial device at
// baud), "dev" or "pos" (HID layouts), with its signal recorder. The engine
// is null when it did not open.
struct EngineRig
{
    QString id;
    std::unique_ptr<yvSVC_protocolParser> engine;
    std::unique_ptr<Recorder> rec;
};

inline EngineRig openEngine(testsupport::ScannerSim &sim, const QString &id, const QString &port,
                            const QString &persona, const QJsonObject &options = {}, uint32_t baud = 115200)
{
    EngineRig rig;
    rig.id = id;
    _commuPortInfo info;
    if (port == "pty") {
        info = serialPort(sim.addSerial(id, persona, options), baud);
    } else {
        const QString path = sim.addHid(id, persona, port, options);
        info = hidPort(port == "dev" ? kPortHidDev : kPortHidPos, path);
    }
    rig.engine.reset(new yvSVC_protocolParser(info));
    rig.rec.reset(new Recorder(rig.engine.get()));
    if (rig.engine->yvSVC_openDevice() != 1)
        rig.engine.reset();
    return rig;
}

// Posts an upgrade as the firmware window does.
inline void postUpgrade(yvSVC_protocolParser &engine, uint32_t mode, const QString &path, uint32_t iapOnly = 1,
                        uint32_t family = 0, int32_t productId = -1)
{
    RunModeRequest r;
    r.text = path;
    r.iapOnly = iapOnly;
    r.family = family;
    r.productId = productId;
    engine.setRunMode(mode, &r);
}

// Processes events until the condition holds or ms passed (a minute by
// default: it ends when the condition holds); its last value.
inline bool waitUntil(const std::function<bool()> &condition, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    return true;
}

// Waits up to ms for the upgrade's result (a code of 20000 and above) and
// returns it; -1 when none came.
inline int upgradeResult(Recorder &rec, int ms = 60000)
{
    int code = -1;
    waitUntil(
        [&] {
            for (const Recorder::Event &e : rec.events) {
                if (e.name == "upgrade" && e.value.toInt() >= 20000) {
                    code = e.value.toInt();
                    return true;
                }
            }
            return false;
        },
        ms);
    return code;
}

// The codes of the upgrade signal so far, and the text of the result. The
// engine's keep-alives (kUpgradeKeepAlive: it still waits on the device)
// are left out unless asked for.
inline QList<int> upgradeCodes(const Recorder &rec, bool keepAlives = false)
{
    QList<int> codes;
    for (const Recorder::Event &e : rec.events)
        if (e.name == "upgrade" && (keepAlives || e.value.toInt() != kUpgradeKeepAlive))
            codes.append(e.value.toInt());
    return codes;
}

inline QString upgradeText(const Recorder &rec)
{
    for (const Recorder::Event &e : rec.events)
        if (e.name == "upgrade" && e.value.toInt() >= 20000)
            return e.text;
    return QString();
}

// The value a simulated device keeps for a code ({"kind", "value"}; byte
// values as hex), or an empty object.
inline QJsonObject storedValue(testsupport::ScannerSim &sim, const QString &id, const QString &code,
                               bool remote = false)
{
    const QJsonObject answer = sim.request({{"cmd", "values"}, {"id", id}, {"remote", remote}});
    return answer.value("values").toObject().value(code).toObject();
}

} // namespace enginetest

// The device finder: identifies the device behind one newly seen port (a HID
// interface or a serial port) by sending each command protocol's probe
// commands in a fixed order and reading the replies into the
// device-information map. On a serial port every configured baud rate is
// tried with every configured frame format until a device answers. A
// wireless dongle that answers the binary identification request is probed
// again for the scanner paired with it.
//
// One finder per port, created and started by a monitor; it reports once
// (signal_noityResult) and then idles, its transport still open, until its
// owner stops and deletes it (yvSVC_stopFinder).
#pragma once

#include "core/runconfig.h"
#include "core/types.h"
#include "device/commu_types.h"
#include "device/protocol_kind.h"

#include <QMap>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class yvCommuClass;

// One probe command to send.
struct ProbeCommand
{
    uint8_t bytes[32];
    uint32_t length;
    // 1 once the command, as an identification command, got a valid reply;
    // kept for the finder's lifetime.
    uint32_t answered;
};

// The commands of one protocol, in the order an attempt uses them.
struct ProbeGroup
{
    std::vector<ProbeCommand> identifyCommands;
    uint32_t kind = 0;
    std::vector<ProbeCommand> enterProgramming; // sent only behind a dongle
    std::vector<ProbeCommand> leaveProgramming; // sent only behind a dongle
    std::vector<ProbeCommand> stxQueries;
    std::vector<ProbeCommand> enterTextMode;
    std::vector<ProbeCommand> leaveTextMode;
};

class yvSVC_findDevice : public QThread
{
    Q_OBJECT
public:
    // Every probe waits this long for its reply (text commands 300 ms more,
    // binary frames 500 ms more).
    static int probeTimeout() { return 300; }

    // Port type 1 or 3 with a HID device path, or 2 with a serial port's
    // short name. Copies the run configuration: call it on the GUI thread.
    yvSVC_findDevice(int32_t portType, const QString &port, QObject *parent = nullptr);
    // The same with a run configuration the caller copied on the GUI thread
    // (monitors construct their finders on their own threads).
    yvSVC_findDevice(int32_t portType, const QString &port, const RunConfig &config,
                     QObject *parent = nullptr);
    // Stops the search, waits for the thread (bounded) and closes the
    // transport.
    ~yvSVC_findDevice() override;

    // Before start: the baud rate and frame format of a set that answered
    // before go to the front of this finder's lists.
    void setPriotityParameters(_serialConfig set);
    // Asks the search (or the idle wait after it) to end; no result is
    // reported after it. Also effective before the thread has started.
    void stop();
    bool stopRequested() const { return m_stopFlag.load() != 0; }

    // The lists a serial search goes through, in order.
    QVector<int> baudRates() const { return m_runConfig.baudrates; }
    QVector<SerialDataFormat> dataFormats() const { return m_runConfig.dataFormats; }
    const std::vector<ProbeGroup> &probeGroups() const { return m_probeGroups; }

signals:
    // HID ports, a serial port without result (code 0) and an unknown port type.
    void signal_noityResult(u32_t code, QMap<QString, QString> info);
    // A serial port with a result: the parameter set with which the device answered.
    void signal_noityResult(u32_t code, QMap<QString, QString> info, _serialConfig set);

protected:
    void run() override;

private:
    struct AttemptResult
    {
        bool stepSucceeded = false;     // text mode or an identification command answered
        bool identifySucceeded = false; // an identification command answered
        bool textModeReached = false;
        bool programmingRefused = false; // behind a dongle: entering programming mode failed
    };
    struct SearchResult
    {
        bool finished = false; // false: a serial search goes on with the next format
        uint32_t code = 0;
    };
    enum class Analysis
    {
        Pending,
        Answered,
        Failed,
    };
    // What made the last analysis fail, logged once the failure ends a wait.
    enum class FailureNote
    {
        None,
        Command,    // the probe command itself does not parse
        InfoFields, // an info answer of another number of fields than six
    };

    void init(int32_t portType, const QString &port);
    uint32_t searchHid();
    uint32_t searchSerial();
    SearchResult searchGroups(bool hid);
    AttemptResult attemptGroup(ProbeGroup &group, bool behindDongle, bool hid);
    bool send(const ProbeCommand &command);
    // Waits for and analyses the reply to the command just written. False
    // when the reply was recognised; true on failure or time-out. Stray
    // bytes before a reply are looked past: after a silence of more than
    // 50 ms (as the bytes came in, however late this thread reads them),
    // or when the 1,024-byte buffer is full, every later offset is
    // tried; the bytes searched then are kept (a reply may have begun in
    // them), and a failure while they stand in front is looked past too. A
    // full buffer of noise gives up its older half for what is still coming.
    // On a serial port the wait adds the line time of the command and of the
    // answer as it arrives.
    bool dataAnalysisEntry(const uint8_t *command, uint32_t length, int kind, int timeoutMs);
    // One look at the bytes collected so far (used of them in buffer): the
    // reply's analysis, with stray bytes looked past as dataAnalysisEntry
    // says (silent: the line has been silent for more than 50 ms since the
    // last of them came); updates the buffer, its kept bytes and the fresh
    // mark.
    Analysis analyseCollected(const uint8_t *command, uint32_t length, int kind, uint8_t *buffer,
                              uint32_t &used, uint32_t &kept, bool &fresh, bool silent);
    Analysis analyse(const uint8_t *command, uint32_t length, int kind, const uint8_t *reply,
                     uint32_t replyLength);
    // Analyses the reply from each later offset in turn: the first answer
    // found, or a failure that begins at or past the kept bytes (one that
    // begins inside them may be theirs and is looked past); else Pending.
    Analysis searchPast(const uint8_t *command, uint32_t length, int kind, const uint8_t *reply,
                        uint32_t replyLength, uint32_t kept);
    Analysis analyseText(const uint8_t *command, uint32_t length, const uint8_t *reply, uint32_t replyLength);
    Analysis analyseBinary(const uint8_t *command, uint32_t length, const uint8_t *reply,
                           uint32_t replyLength);
    Analysis analyseStx(const uint8_t *command, uint32_t length, const uint8_t *reply, uint32_t replyLength);
    // Waits ms on the tick clock; false when a stop request ended the wait.
    bool pause(uint32_t ms);
    void releaseTransport(yvCommuClass *transport);

    std::atomic<int> m_stopFlag{0};
    _commuPortInfo m_port;
    QString m_portName;
    std::vector<ProbeGroup> m_probeGroups;
    QMap<QString, QString> m_infoMap;
    std::atomic<yvCommuClass *> m_transport{nullptr};
    RunConfig m_runConfig;
    FailureNote m_failureNote = FailureNote::None; // finder's thread only

    std::mutex m_waitMutex;
    std::condition_variable m_waitCondition;
};

// The owner's way to end a finder: stop request, quit, a wait of up to 1000
// ms, terminate as a last resort, delete. Null is accepted.
void yvSVC_stopFinder(yvSVC_findDevice *finder);

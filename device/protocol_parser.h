// The protocol engine of one opened device. It owns the device's transport
// and runs every device protocol on a worker thread of its own; the user
// interface never talks to the transport directly.
//
// The GUI thread posts work with setRunMode (a run mode and a request that
// is copied under the engine's mutex) and returns at once. The engine thread
// carries it out and reports through signals, which reach the GUI queued.
// Bulky results stay in the engine and are read after the signal: terminal
// bytes with readData, parsed replies with the three getters.
//
// Run modes 7 and 8 (read and write configuration) queue commands and answer
// each with signal_noityReadORWirteResult(). A command goes out only while
// the engine is in one of these modes; one posted with a tag can be taken
// back until it begins to go out (withdrawCommand). 9 queues special settings
// (signal_SpecialSet), 10 and 11 enter and leave programming mode
// (signal_EntryProgram), 12 queries the battery (signal_changeBatterValue).
// Mode 1 is the terminal: it sends the request's text and collects what
// arrives (signal_dataReady). Modes 2 to 4 upgrade the device's firmware
// (2 through its IAP loader, 3 in the text mode of an STX/ETX device with
// XMODEM-1K, 4 a wireless device) and report through
// signal_noityUpdateProessBar: progress 0 to 10000, then one result of 20000
// and above (device/upgrade_result.h). Mode 5 captures one camera image into
// the requester's record (signal_noityImageResult). Mode 6 fetches a single
// picture from an STX/ETX device through its command mode, or runs the live
// preview, one signal_noityImageResult per frame and signal_exitPreview at
// its end. While an image arrives, signal_noityImageProgress tells how much
// of it is in, so that a requester's time limit can follow the transfer.
//
// A device that goes away (the transport reports a link error) ends the
// command in progress and every queued one with its mode's failure signal,
// and signal_linkError(code) is emitted once.
//
// Answers come in the order of the commands (device/answer_book.h): every
// exchange that waits for an answer gives each whole frame that arrives to
// the command it answers, a command whose wait ran out included for a
// while; the terminal mode does the same while commands are owed, and a
// whole command among the text it sends is owed its own answer like any
// other, so that its answer is not taken for an earlier command's. A late
// answer to a configuration command posted with a tag is told with
// signal_lateAnswer; a frame that cannot be told between two owed commands
// leaves the command in flight without a reply (answerUnclear).
//
// After each battery query, programming entry and configuration command
// that waits for an answer, signal_deviceAnswer tells whether the device
// answered at all, so that a page can tell a device that has gone quiet
// while its port stays open.
#pragma once

#include "core/types.h"
#include "device/answer_book.h"
#include "device/commu_types.h"
#include "device/iap_context.h"
#include "device/image_info.h"
#include "device/yvlist.h"

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class yvCommuClass;
struct StxReply;
struct BinaryReply;

enum eRunMode : uint32_t
{
    eRunMode_Terminal = 1,
    eRunMode_UpgradeIap = 2,
    eRunMode_UpgradeText = 3,
    eRunMode_UpgradeWireless = 4,
    eRunMode_CaptureImage = 5,
    eRunMode_Preview = 6,
    eRunMode_ReadConfig = 7,
    eRunMode_WriteConfig = 8,
    eRunMode_SpecialSet = 9,
    eRunMode_EnterProgram = 10,
    eRunMode_LeaveProgram = 11,
    eRunMode_Battery = 12,
    eRunMode_Exit = 13, // set by stopThread only
};

// What setRunMode copies; filled by the caller on its stack. Fields a mode
// does not read stay as they are.
struct RunModeRequest
{
    int32_t protocolKind = 0;         // 7 to 12: ProtocolKind of the command (1, 2 or 4)
    QString text;                     // 1: terminal text; 2 to 4: firmware file path
    uint32_t iapOnly = 0;             // 4: 2 only switches the device into its loader
    uint32_t family = 0;              // 4: product family of the firmware
    int32_t productId = 0;            // 4: product id the firmware must carry; -1 any
    QByteArray specialCommand;        // 9: the special-set command bytes
    uint32_t getMode = 0;             // 5, 6: what to capture
    uint32_t subMode = 0;             // 5, 6: preview control
    QString imagePath;                // 5, 6: handed back in the image signal
    _simageInfo *imageInfo = nullptr; // 5, 6: the record the engine fills (owned by the requester)
    QByteArray command;               // 7, 8: command bytes
    uint32_t timeoutMs = 0;           // 7, 8: reply time-out; 0 sends without waiting
    uint8_t flag = 0;                 // 10, 11: carried in the programming queue, not read
    // 7, 8: the requester's tag of the command (0: none). An answer that
    // comes after the command's wait ended is told with it
    // (signal_lateAnswer).
    uint64_t tag = 0;
};

// One command of the configuration queue (modes 7 and 8).
struct QueuedCommand
{
    QByteArray bytes;
    uint32_t timeoutMs = 0; // 0: send only
    uint32_t protocolKind = 0;
    uint64_t tag = 0;
    uint64_t id = 0;      // given by the engine, never reused
    bool started = false; // the engine has begun to send it
};

// How a special-set command ended (signal_specialSetEnded).
enum class SpecialOutcome : int
{
    Taken = 0,   // the device acknowledged it
    Refused = 1, // the device refused it, or never got it
    Unclear = 2, // no answer that can be told to be its: whether the device carried it out is not known
};

class yvSVC_protocolParser : public QThread
{
    Q_OBJECT
public:
    static constexpr uint32_t kReceiveBufferSize = 3145728;
    // Waits of the modes (milliseconds).
    static constexpr uint32_t kSendOnlyPauseMs = 50; // after a command with time-out 0
    static constexpr uint32_t kRetryPauseMs = 10;    // between failed writes
    static constexpr int kWriteTries = 3;
    static constexpr uint32_t kSpecialSetWaitMs = 1000;
    static constexpr uint32_t kProgrammingWaitMs = 3000;
    static constexpr uint32_t kBatteryWaitMs = 200;
    // The battery query's answer is waited for this long, also when the
    // user's command is posted meanwhile: the usual slow answer comes
    // before the next command goes out. One that comes later still is
    // owed to the query.
    static constexpr uint32_t kBatteryLateWaitMs = 500;
    // The wait for the answer of a query that puts owed answers in order
    // (putInStep).
    static constexpr uint32_t kStepQueryWaitMs = 1000;
    static constexpr uint32_t kStaleByteMs =
        50; // modes 9 to 12: a reply that does not parse loses its first byte
    static constexpr uint32_t kTerminalPollMs = 10;
    // How often an idle configuration mode looks for late answers while
    // commands are owed one.
    static constexpr uint32_t kOwedPollMs = 2;
    // Stopping: how long a leave-programming exchange may still run, and the
    // waits for the two threads.
    static constexpr uint32_t kStopExchangeWaitMs = 1000;
    static constexpr unsigned long kThreadWaitMs = 2000;
    static constexpr unsigned long kTerminateWaitMs = 1000;

    explicit yvSVC_protocolParser(const _commuPortInfo &port, QObject *parent = nullptr);
    ~yvSVC_protocolParser() override;

    // Opens the transport and starts the engine thread: 1 on success, else 0
    // (the engine stays closed and can be opened again).
    int yvSVC_openDevice();
    // stopThread, then 1.
    int closeDevice();
    // True while the engine has a transport.
    bool isOpen() const;
    // Ends the engine thread (bounded: a leave-programming exchange gets up
    // to 1 s, the thread 2 s), writes a still queued "SETEXIT0" once, then
    // closes and releases the transport. Nothing when no transport exists.
    void stopThread();
    // Posts work; returns at once. Ignored while closed and for modes
    // outside 1 to 12; mode 12 only while the engine is in mode 1 or 12.
    void setRunMode(uint32_t mode, const RunModeRequest *request);
    // Takes back a configuration command posted with this tag (not 0) that
    // the engine has not begun to send: it never goes out, and no result
    // signal comes for it. False when the engine has begun to send it (or
    // is done with it), or no such command was posted.
    bool withdrawCommand(uint64_t tag);
    // Sets the flag the upgrade modes poll.
    void cancelUpgrade();
    // The running upgrade is where the device must not be told to stop: it
    // writes the IAP image it has all of (a cancel is not taken then), or a
    // wired HID device takes its text-mode image in plain chunks, in which
    // every byte it gets is image data. A stop of the engine sends the
    // device nothing then. Any thread.
    bool deviceCannotBeStopped() const { return m_noStopPhase.load(); }
    // Terminal bytes: moves up to capacity bytes out of the receive buffer,
    // oldest first; their number (0 for no destination or capacity).
    int readData(char *destination, int capacity);

    // The kept replies (borrowed; may be null). Each holds the result of the
    // last parse attempt for a command of its kind, and is null from the
    // moment a command of its kind starts until a reply parses, so a
    // command that gets no answer leaves null. Valid until clearReplies or
    // the next setRunMode, whichever comes first.
    yvList *getReplyList() const;
    yvList *getSentList() const;
    StxReply *getStxReply() const;
    BinaryReply *getBinaryReply() const;
    // Releases every kept reply (text lists, STX/ETX and 0x7E).
    void clearReplies();
    // Whether the last command of the protocol kind got a frame that may be
    // its answer or an earlier command's, which cannot be told apart (its
    // kept reply is then null): what it asked or set is not known. Valid as
    // long as the kept replies are.
    bool answerUnclear(int protocolKind) const;

    // The current run mode.
    uint32_t runMode() const { return m_mode.load(); }

    _commuPortInfo portInfo() const { return m_port; }

signals:
    void signal_dataReady();
    void signal_noityReadORWirteResult();
    void signal_SpecialSet(bool ok);
    // With every signal_SpecialSet: how the command ended (SpecialOutcome).
    void signal_specialSetEnded(int outcome);
    // A configuration command posted with a tag, whose wait had ended, got
    // its answer after all (told: frame is that answer, a whole frame of
    // its protocol), or can no longer be told to have got one (not told,
    // frame empty). Emitted before the result of the command in whose wait
    // it came, in the order the answers came.
    void signal_lateAnswer(quint64 tag, bool told, QByteArray frame);
    // A configuration command posted with a tag goes out now: until then
    // the engine finished an exchange already on the line (a heart-beat's)
    // or put owed answers in order, and the device has not had it.
    void signal_commandStarted(quint64 tag);
    void signal_EntryProgram(bool ok);
    void signal_changeBatterValue(int level);
    void signal_noityUpdateProessBar(int code, QString text);
    void signal_noityImageResult(u32_t code, QString path);
    // Bytes of the image for path received so far, of its total; sent as
    // the image grows (for each thousandth of it, and for any growth once
    // kImageProgressMs have passed since the last one), never after the
    // image's result.
    void signal_noityImageProgress(u32_t received, u32_t total, QString path);
    // Why the image for path failed, where the engine can tell (one of
    // kImageFailure*); sent just before its failed result.
    void signal_noityImageFailure(u32_t reason, QString path);
    void signal_exitPreview();
    // The device went away (the transport's link error, negative).
    void signal_linkError(int code);
    // Whether the device answered an exchange that waits for an answer, for
    // a page that shows whether its device still answers. exchange is the
    // run mode it ran in: eRunMode_Battery after each battery query
    // (answered when a reply parsed, a refusal too; for a dongle the answer
    // to the programming frame before the query counts as well),
    // eRunMode_EnterProgram after each programming entry (answered when a
    // reply to one of its commands parsed, a refusal too), and
    // eRunMode_ReadConfig or eRunMode_WriteConfig after each configuration
    // command with a reply time-out (answered when any byte came within
    // it; not when the port never took the command). A wait that another
    // mode cut short before any byte came tells nothing and is not
    // reported; nothing is reported while the engine stops or once the
    // device has gone.
    void signal_deviceAnswer(int protocolKind, int exchange, bool answered);
    // A whole frame of the device came while no exchange waited for it (a
    // late answer placed between heart-beats, or before the next command
    // went out): the device answers, however late.
    void signal_deviceSpoke(int protocolKind);

protected:
    void run() override;

private:
    struct SpecialEntry
    {
        QByteArray bytes;
        uint32_t protocolKind;
    };
    struct ProgrammingEntry
    {
        int32_t protocolKind;
        uint8_t flag;
        uint32_t mode; // 10 enter or 11 leave: the posting this entry came with
        uint64_t id;   // never reused
    };

    void _sub_RunMode_Terminal();
    void _sub_RunMode_ReadORWriteConfig();
    void _sub__eRunMode_SpecialSet();
    void _sub_RunMode_SwitchProgram();
    void _sub_RunMode_Battery();
    void idle(uint32_t mode, uint32_t ms);

    // Engine-thread helpers.
    bool isMode(uint32_t a) const { return m_mode.load() == a; }
    bool stopping() const { return m_exit.load() != 0; }
    bool linkLost();
    // Emits signal_deviceAnswer unless the engine stops or the device is gone.
    void tellAnswer(int32_t protocolKind, uint32_t exchange, bool answered);
    // How far the write of a queued command has come: bytes the transport
    // took, and tries that moved nothing.
    struct SendProgress
    {
        int sent = 0;
        int failures = 0;
        bool untouched() const { return sent == 0 && failures == 0; }
    };
    enum class WriteTry
    {
        Written, // every byte went out
        Again,   // short or failed; try again (after the retry pause)
        GiveUp,  // three tries moved nothing, or the device is gone
    };
    // One try of a queued command's write: sends what is left of it.
    WriteTry tryWrite(const QByteArray &bytes, SendProgress &progress);
    // Writes bytes from *sent on and adds what the transport took, so that a
    // write cut short is continued, never repeated from its start. True once
    // every byte has gone out.
    bool writeRest(const QByteArray &bytes, int *sent);
    // A fixed command in one go: true only when every byte went out.
    bool writeAll(const QByteArray &bytes);
    // Appends what the transport has to the receive buffer (and to *copy);
    // the number of bytes.
    int receiveStep(QByteArray *copy = nullptr);
    // Mode 1 while commands are owed an answer: whole frames among the
    // bytes the terminal receives go to the commands they answer.
    void watchTerminalBytes(const QByteArray &bytes);
    // Mode 1: reads what arrived, gives its whole frames to the commands
    // owed an answer and tells the terminal.
    void collectTerminalBytes();
    // Mode 1: the commands among the first upTo bytes of the terminal's
    // text, from *from on, are owed an answer like any other (their answers
    // are theirs, not an earlier command's); *from moves past them.
    void oweTerminalCommands(const QByteArray &text, int upTo, int *from);
    bool dropStaleByte(uint32_t lastDelivery);
    void dropFront(uint32_t count);
    // dropFront with the buffer mutex already held.
    void dropHeld(uint32_t count);
    // Answers in the order of the commands (device/answer_book.h). What
    // the frames taken from the receive buffer did for the command in
    // flight: its answer, or that it is unclear; the last text frame that
    // answered no command owed one.
    struct Taken
    {
        bool answered = false;
        bool unclear = false;
        bool heard = false; // a whole frame came, whoever's it is
        uint32_t heardKind = 0; // the protocol of the last such frame
        QByteArray frame;
        QByteArray otherText;
    };
    // Emits signal_deviceSpoke for frames taken outside an exchange, on the
    // terms of tellAnswer.
    void tellSpoke(const Taken &taken);
    // Takes the whole frame at the front of the receive buffer (empty when
    // none is whole); while a text command waits, bytes before a text
    // answer go.
    QByteArray takeFrame(uint32_t waitingKind, uint32_t *kind);
    // Gives every whole frame at the front of the receive buffer to the
    // command it answers; late answers are told (signal_lateAnswer), frames
    // of no owed command dropped and logged.
    Taken takeFrames(uint32_t waitingKind);
    void tellSettled(const QVector<AnswerBook::Settled> &settled, Taken *taken);
    // Before a command goes out: bytes that came meanwhile go to the
    // commands owed an answer; the rest is dropped.
    void settleArrived();
    // While no command waits (modes 7 and 8 with an empty queue): what
    // comes goes to the commands owed an answer as it comes.
    void takeOwedAnswers();
    bool owesAnswers() const { return m_book.owed() > 0; }
    // The command just written waits for its answer; its wait ended
    // without one.
    uint64_t beginAnswer(uint32_t kind, const QByteArray &bytes, uint64_t tag, bool step = false);
    void endAnswer(Taken *taken);
    // Waits up to ms for the answer of the command just begun, while goOn
    // holds (the stale-byte rule applies: a reply that does not parse loses
    // its first byte); ends its wait when no answer came.
    Taken awaitAnswer(uint32_t kind, uint32_t ms, const std::function<bool()> &goOn);
    // Before a command whose answer may name nothing, or that is owed an
    // answer already, goes out: while commands of its kind still owe
    // answers, a query whose answer names it alone goes first, so that the
    // frames before its answer are theirs and the command's own answer is
    // its (device/answer_book.h). Whether a frame of the unit came meanwhile.
    bool putInStep(uint32_t kind, const QByteArray &command);
    // Publishes the command's record from its answer.
    void publishAnswer(uint32_t protocolKind, const QByteArray &command, const Taken &taken);
    // Whether the frame is the command's acknowledgement (a special set
    // carried out).
    static bool answerTakes(uint32_t protocolKind, const QByteArray &command, const QByteArray &frame);
    static bool isKnownKind(uint32_t kind) { return kind == 1 || kind == 2 || kind == 4; }
    void emptyBuffer();
    void collectAtOnce();
    void pauseMs(uint32_t ms);
    // Kept replies: a command of a kind starts (its record becomes null), a
    // parse attempt is published. Replaced records stay readable until the
    // GUI's next posting or clearReplies.
    void resetKept(uint32_t protocolKind);
    // Publishes the record of the command's protocol kind (the others are
    // not touched).
    void publishKept(uint32_t protocolKind, yvList *reply, yvList *sent, StxReply *stx, BinaryReply *binary);
    void publishText(yvList *reply, yvList *sent, bool unclear = false);
    void publishStx(StxReply *reply, bool unclear = false);
    void publishBinary(BinaryReply *reply, bool unclear = false);
    void freeRetired();

    std::atomic<int> m_exit{0};
    _commuPortInfo m_port;
    yvCommuClass *m_transport = nullptr; // GUI thread: set before the thread starts, cleared after it ended
    std::atomic<uint32_t> m_mode{eRunMode_Terminal};

    // Guards the request fields, the queues and the posting count.
    mutable std::mutex m_modeMutex;
    std::condition_variable m_wake; // a posting or a stop
    uint64_t m_postings = 0;        // counts postings, so a mode posted again is seen
    QString m_terminalText;
    // Counts mode-1 postings: a text replaced by a newer one is told apart
    // from a text that another mode's posting merely interrupted.
    uint64_t m_terminalPostings = 0;
    QString m_firmwarePath;
    uint32_t m_iapOnly = 0;
    uint32_t m_family = 0;
    int32_t m_productId = -1;
    uint32_t m_getMode = 0;
    std::atomic<uint32_t> m_subMode{0};
    QString m_imagePath;
    _simageInfo *m_imageInfo = nullptr;
    std::deque<QueuedCommand> m_configQueue;
    uint64_t m_configIds = 0;
    std::deque<SpecialEntry> m_specialQueue;
    std::deque<ProgrammingEntry> m_programmingQueue;
    uint64_t m_programmingIds = 0;
    // The entry in its exchange (0: none), and whether a posting of the
    // other direction has dropped it meanwhile.
    uint64_t m_programmingHead = 0;
    std::atomic<bool> m_programmingHeadDropped{false};
    std::deque<int32_t> m_batteryQueue;

    // The receive buffer; guarded by m_bufferMutex against readData.
    mutable std::mutex m_bufferMutex;
    std::vector<uint8_t> m_buffer;
    uint32_t m_bufferLength = 0;

    yvIapContext m_iap;
    std::atomic<uint32_t> m_cancel{0};
    std::atomic<bool> m_noStopPhase{false};
    // A wired HID device's chunk transfer ended early because the mode
    // ended or the engine stopped: the device still takes every byte as
    // image data.
    bool m_chunksCut = false;

    // Kept replies; guarded by m_replyMutex. Published records are never
    // changed afterwards; replaced ones wait in the retired lists.
    mutable std::mutex m_replyMutex;
    yvList *m_sentList = nullptr;
    yvList *m_replyList = nullptr;
    StxReply *m_stxReply = nullptr;
    BinaryReply *m_binaryReply = nullptr;
    std::vector<yvList *> m_retiredLists;
    std::vector<StxReply *> m_retiredStx;
    std::vector<BinaryReply *> m_retiredBinary;
    // answerUnclear by protocol kind (text, STX/ETX, 0x7E).
    bool m_unclearText = false;
    bool m_unclearStx = false;
    bool m_unclearBinary = false;

    // The commands owed an answer (engine thread only), and the bytes of a
    // frame the terminal mode has seen part of.
    AnswerBook m_book;
    QByteArray m_terminalFrames;
    static constexpr uint32_t kTerminalFrameMax = 65536;

    std::atomic<bool> m_linkReported{false};
    // Set last thing by run(), read after waiting for the thread.
    std::atomic<bool> m_runDone{true};

    // ---- firmware upgrades (device/upgrade_*.cpp) ----
public:
    // 1 when the file opens, holds 1 to 524,288 bytes and is a wireless
    // firmware for the family and the product id (-1: any), else 0. Stores
    // the family in the engine, as a mode-4 posting does; call it only while
    // the engine is not in mode 4.
    int checkWirelessFirmware(const QString &path, int32_t family, int32_t productId);
    // The text of an upgrade failure code (4097 reads the step of the
    // engine's upgrade); any thread.
    QString upgradeResultText(uint32_t code) const;

    // The text-mode exchange of STX/ETX devices: DC3 enters the command mode,
    // which the device confirms with its prompt; DC2 leaves it.
    static const QByteArray kCommandPrompt; // CR LF "KLORMAV>"
    static constexpr uint8_t kEnterCommandMode = 0x13;
    static constexpr uint8_t kLeaveCommandMode = 0x12;
    static constexpr uint32_t kCommandModeWaitMs = 3000;
    static constexpr uint32_t kLeaveCommandModePauseMs = 1000;

private:
    void _sub_RunMode_Upgrade_IAP();
    void _sub_RunMode_Upgrade_JX();
    void _sub_RunMode_Upgrade_WL();

    // Command mode, entered and left under run mode m (every wait ends when
    // the mode is no longer m, the engine stops or the device goes away).
    // Entering: 1 when the prompt came within 3000 ms (plus the line's time
    // of DC3 and the prompt). Leaving: 1 when DC2 was written; a pause of
    // 1000 ms follows.
    int _sub_JX_EnterCommandMode(uint32_t mode);
    int _sub_JX_ExitCommandMode(uint32_t mode);
    // Runs `work` in the device's command mode (up to `tries` entries until
    // one gets the prompt) and returns its result, 0 when no entry got it.
    // DC2 follows whenever DC3 went out, also when the entry was cut short
    // or its prompt never came: the device may have taken DC3 all the same.
    // Only a chunk transfer that `work` left cut short (m_chunksCut) gets
    // no DC2: the device would take it as one more byte of the image.
    int inCommandMode(uint32_t mode, int tries, const std::function<int()> &work);
    // The steps of the text-mode upgrade (1 or a result code, see the .cpp).
    int _sub_JXUpgrade_SendFileName(const QString &name, uint32_t size, uint32_t mode);
    int _sub_JXUpgrade_SendFirmwareData(const uint8_t *image, uint32_t size, uint32_t mode);
    int _sub_JXUpgrade_SendFirmwareDataWL(const uint8_t *image, uint32_t size, uint32_t mode);
    int _sub_JXUpgrade_FinishTransfer(uint32_t mode);
    int _sub_JXUpgrade_FinishTransferWL(uint32_t mode);
    int _sub_JXUpgrade_WaitResult(uint32_t mode);
    int _sub_JXUpgrade_WaitPrompt(uint32_t mode);
    // The wireless path of mode 4.
    int _subCheckFirmware(const uint8_t *data, uint32_t size, int32_t productId);
    int _subUpgradeSendData();

    // Helpers of the upgrade modes (engine thread).
    struct UpgradePosting
    {
        uint64_t posting = 0; // m_postings when the mode started
        QString path;
        uint32_t iapOnly = 0;
        uint32_t family = 0;
        int32_t productId = -1;
    };
    UpgradePosting takeUpgradePosting();
    // Reads the firmware file whole into the upgrade context (a heap block
    // of its size plus 4096 bytes); false, with nothing kept, when it cannot
    // be opened or read or its size lies outside minSize .. maxSize.
    bool loadFirmware(const QString &path, uint32_t minSize, uint32_t maxSize);
    void releaseFirmware();
    // The mode's end: the firmware path cleared (unless posted anew), the
    // image freed, then idle until another posting, the buffer emptied.
    void endUpgrade(uint32_t mode, const UpgradePosting &posting);
    // A file the mode cannot use: back to mode 1 unless posted anew.
    void returnToTerminal(uint32_t mode, const UpgradePosting &posting);
    // Every code of an upgrade goes out through emitUpgrade, which notes
    // when the window last heard from the engine.
    void emitUpgrade(int code, const QString &text);
    void emitProgress(int value);
    // A failure of a device that went away is reported as such
    // (kUpgradeLinkLost), whatever step noticed it.
    void emitFailure(uint32_t code);
    // Upgrade news: begun with each upgrade mode, ended by its result code.
    // While it runs, keepAlive (called in every wait on the device) sends
    // the held-back progress, or else kUpgradeKeepAlive, once
    // kUpgradeKeepAliveMs have passed without a code.
    void beginUpgradeNews();
    void endUpgradeNews() { m_upgradeNews = false; }
    void keepAlive();
    // Progress that has grown too little to be sent yet (-1: none).
    void holdProgress(int value) { m_heldProgress = value; }
    // Every byte to the device: a write cut short goes on with the rest,
    // and three tries that move nothing (10 ms apart) fail.
    bool sendAll(const uint8_t *bytes, uint32_t length);
    bool sendAll(const QByteArray &bytes);
    // 20000 for code 0, else the failure.
    void emitResult(uint32_t code);
    // The wait of mode m goes on: the mode is still m (any mode for
    // kAnyMode: an exchange that must end what a mode began), the engine is
    // not stopping and the device is there.
    static constexpr uint32_t kAnyMode = 0;
    bool inMode(uint32_t mode) const { return mode == kAnyMode || isMode(mode); }
    bool modeGoesOn(uint32_t mode);
    // A wait for an answer that follows the line: baseMs plus the time the
    // bytes sent and awaited take at the port's rate and frame (nothing
    // more on a HID port).
    uint32_t lineWaitMs(uint32_t baseMs, uint32_t bytes) const { return baseMs + commuLineMs(m_port, bytes); }
    // Pauses up to ms while the wait of mode m goes on.
    void pauseInMode(uint32_t mode, uint32_t ms);
    // The text-mode exchange of modes 3 and 4 with the loaded image, from
    // entering the command mode to leaving it: 0 or the failure code.
    uint32_t textModeUpgrade(uint32_t mode, bool throughDongle);
    // Its steps once the device is in its command mode.
    uint32_t upgradeInCommandMode(const uint8_t *image, uint32_t size, uint32_t mode, bool throughDongle);
    // Progress of the transfer, sent of size bytes, on 0 .. 5000.
    void transferProgress(uint32_t sent, uint32_t size);
    // Waits up to ms for a received byte and takes the first one out of the
    // receive buffer (later ones stay for the next wait); false on time-out
    // or when the wait of mode m ends.
    bool takeByte(uint32_t mode, uint32_t ms, uint8_t *byte);
    // After a block went out: waits up to ms for its ACK (other bytes are
    // passed over); a NAK sends the block again, in pieces of `piece` bytes
    // when not 0, up to kXmodemBlockTries sends in all. 1 on ACK.
    int awaitBlockAck(uint32_t mode, uint32_t ms, const uint8_t *block, uint32_t length, uint32_t piece,
                      int *sends);
    bool writeBlock(const uint8_t *block, uint32_t length, uint32_t piece);
    // The wait for a block's ACK through a dongle: 2000 ms, plus the line's
    // time of the block and its ACK on a serial port.
    uint32_t dongleAckWaitMs() const;
    // Up to 500 ms (plus a byte's line time) for the device's start
    // request 'C' as its first byte.
    bool awaitStartRequest(uint32_t mode);
    // XMODEM-1K blocks of the image, each acknowledged but the last (whose
    // ACK the finish awaits); progress 0 to 5000.
    int sendXmodem(const uint8_t *image, uint32_t size, uint32_t mode, uint32_t ackMs, uint32_t piece);
    int finishXmodem(uint32_t mode, uint32_t ackMs, uint32_t piece);
    // The IAP reply collection: 0 with a valid frame at *offset of the
    // receive buffer, else the failure code (4097) or -1 when the engine
    // stops or the device went away.
    int collectIapReply(uint32_t waitLimit, uint32_t *offset);
    // The exchange of mode 2 from the request pattern to its result signal.
    void runIapExchange(uint8_t *frameArea);
    // Waits up to ms in mode 4 for a whole 0x7E frame (of frameType when not
    // 0; others are dropped): true, with the buffer emptied, and its status
    // byte in *status when asked for.
    bool awaitWirelessFrame(uint32_t ms, uint8_t frameType, uint8_t *status = nullptr);

    // Last progress value emitted in the running upgrade.
    int m_lastProgress = 0;
    int m_heldProgress = -1;
    bool m_upgradeNews = false;
    uint32_t m_lastNews = 0; // tick of the last upgrade code
    // The last XMODEM block sent, while a NAK may ask for it again, and how
    // often it went out.
    std::vector<uint8_t> m_block;
    int m_blockSends = 0;

    // ---- image capture and preview (device/image_capture.cpp) ----
public:
    // Mode 5: the time until the first answer bytes of "IMGCAT03" and of
    // "IMGCAT02", then the longest gap between two chunks of the packet.
    static constexpr uint32_t kCaptureFirstWaitMs = 2000;
    static constexpr uint32_t kCaptureLongWaitMs = 20000;
    static constexpr uint32_t kCaptureGapMs = 2000;
    // The longest time an image that still grows goes without a progress
    // signal (a smaller growth than a thousandth waits that long at most).
    static constexpr uint32_t kImageProgressMs = 500;

    // Mode 6: the waits of the command-mode items, the pause after each
    // acknowledged picture block and after a cancel, the idle limit of a
    // HID picture stream and the least it takes in one read, and the
    // longest announcement of a live frame.
    static constexpr uint32_t kPictureReplyWaitMs = 300;
    static constexpr uint32_t kPictureAckPauseMs = 100;
    static constexpr uint32_t kPictureCancelPauseMs = 300;
    static constexpr uint32_t kPictureHidIdleMs = 2000;
    static constexpr uint32_t kPictureHidChunk = 60;
    static constexpr uint32_t kPictureQuietMs = 50;
    // A picture block that stops short after some of its data, and then
    // this much silence: the device waits for an answer, and a NAK asks for
    // the block again. A camera that only paused inside a block has gone on
    // by then.
    static constexpr uint32_t kPictureNakQuietMs = 250;
    // The wait for an XMODEM-1K block (a picture block, or a firmware
    // block's ACK) on a serial line: 10,290,000 / baud + 1000 ms, or the
    // line's time of the block plus a second where its parity and stop
    // bits make it longer than 10 bits a byte.
    static uint32_t xmodemBlockWaitMs(const _commuPortInfo &port);
    // The longest a picture transfer on the port may go without a block
    // taken: a block cut short early and asked for again (the rest of its
    // first send, then its copy), or a copy a NAK brought and the block
    // after it: two blocks' waits. 0 on a HID port.
    static uint32_t pictureQuietLimitMs(const _commuPortInfo &port);
    static constexpr uint32_t kAnnouncementMax = 64;
    // Reasons of signal_noityImageFailure: the device did not answer the
    // size query of a single picture.
    static constexpr uint32_t kImageFailureNoSize = 1;
    // subMode of mode 6: 1 start the live preview, 2 stop it, 3 the next
    // frame, 4 set by the engine while it waits for 2 or 3.
    static constexpr uint32_t kSubModeStart = 1;
    static constexpr uint32_t kSubModeStop = 2;
    static constexpr uint32_t kSubModeNext = 3;
    static constexpr uint32_t kSubModeWaiting = 4;

    // Tests: the pause after each acknowledged picture block (default
    // kPictureAckPauseMs); set before the mode is posted.
    void setPictureAckPause(uint32_t ms) { m_pictureAckPauseMs = ms; }

private:
    // What an image task works with, taken under the mode mutex when it
    // starts (a later posting cannot change them underneath it).
    struct ImagePosting
    {
        uint64_t posting = 0; // m_postings when the task started
        uint32_t getMode = 0;
        QString path;
        _simageInfo *record = nullptr;
    };
    ImagePosting takeImagePosting();
    // Progress of the image being received for path: begun for each image,
    // reported as it grows (signal_noityImageProgress when it has grown by
    // a thousandth of total, or kImageProgressMs after the last one).
    void beginImageProgress(const QString &path);
    void reportImageProgress(uint32_t received, uint32_t total);
    // The end of an image task: normal reading, then idle until another
    // posting, the buffer emptied.
    void endImageTask(uint32_t mode, uint64_t posting);
    void _sub_RunMode_CaptureImage();

    // Mode 6 (device/image_preview.cpp). Each routine works under run mode
    // m; its waits end when the mode is no longer m (kAnyMode: only a stop
    // or a lost device ends them).
    void _sub_JXPicture_RunPreview();
    void runLivePreview();
    // Finds a complete live-frame announcement at the front of the held
    // bytes (dropping what cannot be one): its image length, else -1.
    int64_t takeAnnouncement();
    int _sub_JXPicture_GetImageSize(uint32_t mode, _simageInfo *record);
    int _sub_JX_DebugOn(uint32_t mode);
    int _sub_JX_DebugOff(uint32_t mode);
    int _sub_JXPicture_SendGetImageCommod(uint32_t mode, uint32_t length, _simageInfo *record);
    int receivePictureXmodem(uint32_t mode, uint32_t length);
    int receivePictureHid(uint32_t mode, uint32_t length);
    int finishPicture(uint32_t length, _simageInfo *record);
    int _sub_JXPicture_AnalysisPreviewData(_simageInfo *record);
    // Writes the text and waits for `done` to hold for the held bytes
    // (checked after each chunk): kPictureReplyWaitMs plus the line's time
    // of the text and of the awaited bytes of the answer. False on a short
    // write or time-out.
    bool pictureExchange(uint32_t mode, const QByteArray &text, uint32_t awaitedBytes,
                         const std::function<bool()> &done);
    void cancelPicture(uint32_t mode);
    bool isComPort() const;

    std::atomic<uint32_t> m_pictureAckPauseMs{kPictureAckPauseMs};
    QString m_progressPath;
    uint32_t m_progressReceived = 0;
    uint32_t m_progressTick = 0;
};

// The right-hand pane of a device page: the two collapsible parameter tables
// (parameters that differ from their default, parameters changed in the
// software) and the setting-code image for the page's two item sets; on a
// page with a connected device also the terminal (shown when the first set
// speaks text commands) and the four action buttons. It owns the two device
// operations that change a scanner's stored configuration:
//
// Writing: every changed item of both sets is turned into commands
// (generateCommandList) and the commands are posted one at a time (run mode
// 8, 300 ms reply time-out, a 1000 ms watchdog per step). A value counts as
// written when the command carrying it was taken (text commands: a node of
// the answer carries its code and is not the refusal "CODE?" -- "CODE!" in
// the "!{A|" form, the code with the value now kept in the "{YV:" form, the
// nodes in any order; STX/ETX: ACK; frames: a success status): the value
// the command carried becomes its device value and its changed flag is
// cleared (unless it was changed again meanwhile, below). A "{YV:" node
// whose value is another than the one sent (the device clamped it) gives
// the device value; the item stays changed and the box names it. A refused
// step (NAK, a failure status, "CODE?") leaves the device as it was; for
// STX/ETX and frames it stops the write at once: nothing further is sent
// and the box names the refused item and those not sent. A step without an
// answer of its code stops it too; the watchdog then ends it with the
// time-out box. A device lost during a write ends it with a box that says
// so. A command the write gives up before the engine began to send it (the
// engine was taken out of the write mode: the port closed, the device
// lost, another requester's mode) is taken back from the engine's queue:
// it never goes out later, and the box names its item as not sent. Items
// whose command carries no value (write_plan.h) and items the command
// builder refused keep their changed flag and their new value, and the
// finish box names them instead of reporting plain success.
//
// Answers come in the order of the commands (device/answer_book.h): each
// command is posted with a tag, and an answer that comes after the
// engine's wait (signal_lateAnswer) settles the step it belongs to -- the
// step still awaited goes on as if answered in time; a step the write gave
// up records what the device took, refused or keeps, as long as no later
// exchange about the item has ended meanwhile, and outside a write the page
// shows it at once (signal_lateAnswerSettled). A step whose answer cannot
// be told from an earlier command's (answerUnclear) stops the write: what
// it sent is not known, and the box offers a new read.
//
// What the device holds for an item whose command got no answer of its
// code (the time-out, the device lost, a text answer that leaves the item
// out or carries no value of its kind) or that it took only in part (a long
// text refused at a later character, the data-editing rules of several
// Format IDs of which it took some, an OCR setting whose switch it took and
// whose template it refused) is not known: the item holds no device value
// until it is read again (deviceknowledge::settle), keeps its change, and
// the box names it as sent without an answer (or taken in part, where it
// stopped the write) and offers a new read (signal_noityRereadConfings).
// The special editors' items are no exception. Of the rules handed over,
// those the device took are no longer pending; the others are. The
// time-out box also names what was written and what was not sent.
// signal_writeResult(true) follows a write that wrote everything, false one
// that left items changed or unknown, however it ended; the flags are
// already as described then, and the box comes after it, so that the page
// behind the box shows what the write left.
//
// The editors, LOAD and RESET stay live while a write runs. What an answer
// records is the value its command carried (taken when the commands were
// made), never the item's new value at the time of the answer: a change
// made meanwhile stays pending, and the box names those items as changed
// during the write (write_back.h). A file loaded meanwhile gives the items
// the write is setting (isSetting) a pending value whatever it equals. An
// item not written whose value given meanwhile is the device's keeps no
// change, and the box says so. WRITE is refused, with a box that says why,
// while a configuration file is still being loaded on its worker.
//
// Special sets (restore factory, save or restore the user default): one
// command per item set (run mode 9); the result box follows the last answer
// and reports success only when every answer was positive, and names the
// set that refused when the other took it; a restore that any set took asks
// the page to read the whole configuration again. A special set without a
// clear answer (none in time, or one that cannot be told from an earlier
// command's) says that it is not known whether the device carried it out;
// after a restore the page then holds every value as unknown
// (signal_writeResult(false) shows it) and the box offers a new read.
// Once the last answer is in, the engine goes back to idle (run mode 1)
// as after a write, so that the heart-beat goes on whether or not a read
// follows.
//
// A write while a min/max pair of the sets is inverted (its maximum below
// its minimum, one of them changed) sends nothing: a box names the pair.
//
// Custom keys go out in one command for all four keys. Where the page does
// not know the keys the device holds (not read, or a write without an
// answer), that command would also set the keys the user did not change,
// to the stand-in for keys not read: WRITE names them and asks to read the
// device first (signal_readBeforeWrite); the page then reads and writes
// (writeAfterRead), the user's keys over those the device holds. Declined,
// or still not known after that read, the keys are not written: the rest
// is, and the box names the keys as not written; they stay pending.
//
// The write and special-set buttons stay disabled from the click until the
// result box is closed. The engine and the item trees are borrowed.
#pragma once

#include "controls/minmax_check.h"
#include "core/model/config_item.h"
#include "device/generator/command_list.h"
#include "pages/write_back.h"
#include "pages/write_plan.h"

#include <QHash>
#include <QSet>
#include <QSize>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class QPushButton;
class QTimer;
class QVBoxLayout;
class yvControl_SetCodeImage;
class yvControl_WxpandTableWidget;
class yvControl_WxpandTerminalWidget;
class yvSVC_protocolParser;
struct yvList;
struct StxReply;
struct BinaryReply;

class yvProductScanWidget_DeviceRightTable : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRelayoutMs = 30;
    static constexpr uint32_t kWriteReplyMs = 300;
    static constexpr int kButtonFontSize = 14;

    // The page's two item sets (protocol kind and tree; kind 0 = absent),
    // whether the page has a connected device, and its engine (may be null:
    // the pane is then an offline pane whatever live says).
    yvProductScanWidget_DeviceRightTable(int protocolKind0, ConfigItemTree *tree0, int protocolKind1,
                                         ConfigItemTree *tree1, bool live, yvSVC_protocolParser *engine,
                                         QWidget *parent = nullptr);
    ~yvProductScanWidget_DeviceRightTable() override;

    // Live pages only: enables or disables the terminal and the four buttons
    // (the page's power button). Disabling gives up a special set still
    // waiting for answers (the engine's thread is stopping).
    void setButtonsEnabled(bool on);
    // The min/max pairs of both sets, which the write and the setting-code
    // image refuse while inverted (records borrowed like the trees).
    void setMinMaxPairs(const QVector<MinMaxPair> &pairs);
    // Tells whether the editor is still loading a configuration file (the
    // page sets it); WRITE is refused while it is.
    void setLoadRunning(std::function<bool()> running) { m_loadRunning = std::move(running); }
    // The write after the read WRITE asked for: WRITE without that question
    // (keys still not known are left out).
    void writeAfterRead();

    // The pane's message box (also used by the editor pane): title and text
    // already translated; a question has "Yes" and "No" and returns whether
    // "Yes" was clicked, otherwise one "OK" and true. Modal.
    bool _subShowMessage(const QString &title, const QString &text, bool question = false);

    bool isLive() const { return m_live; }
    // A write or special set runs, or its result box is open.
    bool isBusy() const { return m_busy; }
    // Whether a write in progress is setting the item: its command is
    // posted or queued and its answer has not come. What the device holds
    // for it is about to change, so a value a loaded file gives it is no
    // value to equal with the device's.
    bool isSetting(const _sDeviceConfigItemInfo &item) const { return m_setting.contains(&item); }
    yvControl_WxpandTableWidget *notDefaultTable() const { return m_notDefaultTable; }
    yvControl_WxpandTableWidget *modifiedTable() const { return m_modifiedTable; }
    yvControl_WxpandTerminalWidget *terminal() const { return m_terminal; }
    yvControl_SetCodeImage *codeImage() const { return m_codeImage; }
    QPushButton *writeButton() const { return m_writeButton; }
    QPushButton *restoreFactoryButton() const { return m_restoreFactoryButton; }
    QPushButton *saveDefaultButton() const { return m_saveDefaultButton; }
    QPushButton *restoreDefaultButton() const { return m_restoreDefaultButton; }
    QTimer *watchdog() const { return m_watchdog; }

signals:
    void signal_updateEvent(int code, float value);
    void signal_otherItemExpand(QString title);
    void signal_noityRereadConfings();
    // WRITE asks the page to read the device and then to write
    // (writeAfterRead).
    void signal_readBeforeWrite();
    // A write ended (allWritten: every value written), or a restore
    // without a clear answer left every value unknown (false): the page
    // shows the records anew.
    void signal_writeResult(bool allWritten);
    // Outside a write, an answer that came late told what the device holds
    // for these items (those of the command it answered): the page shows
    // their values anew, without building again what the user works in.
    void signal_lateAnswerSettled(QVector<_sDeviceConfigItemInfo *> items);
    // A write or special set began (true), or it ended and its box was
    // closed (false): what would take the engine out of its mode waits.
    void signal_busyChanged(bool busy);

public slots:
    void slot_WriteConfigClicked();
    void slot_RestoreFactoryClicked();
    void slot_SaveAsUserDefaultClicked();
    void slot_RestoreUserDefaultClicked();
    void slot_timeoutUpdateUI();
    void slot_timeourWrite();
    void slot_updateEvent(int code, float value);
    void slot_otherItemExpand(const QString &title);
    void slot_deviceOffline(const QString &id);
    void slot_SpecialSet(bool ok);
    void slot_noityReadORWirteResult();
    void slot_EntryProgram(bool ok);
    // The engine's answer to a command whose wait had ended.
    void slot_lateAnswer(quint64 tag, bool told, const QByteArray &frame);
    void slot_commandStarted(quint64 tag);
    // How a special-set command ended (SpecialOutcome).
    void slot_specialSetEnded(int outcome);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // How a write ends: every command answered, one refused (nothing more
    // is sent), one without an answer of its code until the watchdog ran
    // out, or the device gone.
    enum class WriteEnd
    {
        Finished,
        Refused,
        TimedOut,
        Interrupted,
        Unclear, // an answer that cannot be told from an earlier command's
    };
    // The answer records of one step: the engine's kept ones, or those of
    // a late answer (owned by the caller).
    struct StepReply
    {
        const yvList *list = nullptr;
        const StxReply *stx = nullptr;
        const BinaryReply *binary = nullptr;
    };
    // What the last step's answer did: taken, refused, or none of its.
    void _subApplyStepReply(const StepReply &reply);
    // The last step's answer cannot be told from an earlier command's.
    void _subStepUnclear();
    // A step given up whose answer may still come.
    struct LateStep
    {
        writeplan::WriteStep step;
        QVector<_sDeviceConfigItemInfo *> items;
        QVector<uint32_t> settled; // each item's exchangesSettled when the step was given up
        writeback::SentValues sent;
    };
    // WRITE; `mayRead`: custom keys the page does not know make it ask to
    // read the device first.
    void _subStartWrite(bool mayRead);
    void _subKeepLateStep();
    void _subApplyLateStep(const LateStep &late, const QByteArray &frame);
    void _subSendNextCmd();
    void _subFinishWrite();
    // Ends the write: clears the changed flags of the written items, emits
    // signal_writeResult and then shows the box that names what stays
    // changed (and, for a refusal, the refused item and the unsent ones;
    // for a time-out, what was written, sent without an answer and not
    // sent). For a lost device both come after the loss has been handled.
    void _subCloseWrite(WriteEnd end, const _sDeviceConfigItemInfo *refused = nullptr);
    // Text answers: each node of the answer, in any order, goes to the item
    // of the step's command with its code; a value it carries is what the
    // device now keeps (the item is written when that is its new value).
    void _subApplyWrittenById(const yvList *reply, const writeplan::WriteStep &step);
    void _subMarkWritten(_sDeviceConfigItemInfo *item, int protocolKind);
    // The items the step's command sends a value to: its item, or the
    // items of a text command; with the OCR switch an OCR command sets.
    QVector<_sDeviceConfigItemInfo *> _subItemsOfStep(const writeplan::WriteStep &step) const;
    // The exchange about the item ended without a clear answer: what the
    // device holds for it is not known (deviceknowledge::settle), and the
    // box names it.
    void _subSettleUnanswered(_sDeviceConfigItemInfo *item, deviceknowledge::Outcome outcome);
    // The write gives up the step posted last: when the engine has not
    // begun to send its command, the command is taken back (it never goes
    // out) and the step counts as not sent. Whether it was taken back.
    bool _subTakeBackUnsent();
    // The step posted last got no answer of its code before the write
    // ended so.
    void _subLastStepUnanswered(deviceknowledge::Outcome outcome);
    // A write ending before the last rule of a data-editing item was taken:
    // the rules the device took are no longer pending, and what the item
    // holds is not known (named in the box).
    void _subSettleTakenRules();
    void _subSpecialSet(int specialKind);
    void _subAbandon();
    // Forgets the write in progress (queue, items, steps; watchdog stopped).
    void _subEndWrite();
    void _subUpdateButtons();
    void _subRelayout();
    void _subRefont();
    QStringList _subButtonTexts() const;
    QVector<QPushButton *> _subButtons() const;

    yvSVC_protocolParser *m_engine;
    QVector<writeplan::ItemSet> m_sets;
    QVector<MinMaxPair> m_minMaxPairs;
    bool m_live;
    yvControl_WxpandTableWidget *m_notDefaultTable = nullptr;
    yvControl_WxpandTableWidget *m_modifiedTable = nullptr;
    yvControl_WxpandTerminalWidget *m_terminal = nullptr;
    QPushButton *m_writeButton = nullptr;
    QPushButton *m_restoreFactoryButton = nullptr;
    QPushButton *m_saveDefaultButton = nullptr;
    QPushButton *m_restoreDefaultButton = nullptr;
    yvControl_SetCodeImage *m_codeImage = nullptr;
    float m_zoom = 1.0f;
    QTimer *m_relayoutTimer = nullptr;
    QSize m_lastSize;

    // The write in progress.
    QVector<KindedConfigItem> m_changedItems;
    QVector<writeplan::WriteStep> m_commandQueue; // the commands and what each completes
    QSet<const _sDeviceConfigItemInfo *> m_written;
    // Custom keys this write leaves out: the page does not know the keys
    // the device holds.
    QVector<const _sDeviceConfigItemInfo *> m_keysLeftOut;
    // Items whose value the device may or may not have taken: sent without
    // an answer of their code, or taken in part (m_partly).
    QVector<const _sDeviceConfigItemInfo *> m_unanswered;
    const _sDeviceConfigItemInfo *m_partly = nullptr;
    // Items the write sets whose exchange has not ended yet.
    QSet<const _sDeviceConfigItemInfo *> m_setting;
    // The data-editing rules the device took, of items whose last rule it
    // has not taken (yet): committed, not sent again, when the write ends
    // part-way.
    QHash<const _sDeviceConfigItemInfo *, QStringList> m_takenRules;
    writeback::SentValues m_sent; // what each item's command carries
    int m_nextIndex = 0;
    quint64 m_tags = 0;
    quint64 m_stepTag = 0;          // the tag of the step posted last
    QHash<quint64, LateStep> m_lateSteps;
    bool m_stepOutstanding = false; // the engine's result for the last step is awaited
    bool m_stepUnanswered = false;  // the last step posted has no answer of its code yet
    bool m_stepStarted = false;     // the engine has begun to send the last step posted
    QTimer *m_watchdog = nullptr;
    bool m_reopenNotice = false;

    int m_specialKind = 0;
    int m_pendingSpecialAnswers = 0;
    QVector<int> m_specialAnswers; // SpecialOutcome, in the order of the commands

    bool m_busy = false;
    bool m_busyTold = false; // the last signal_busyChanged
    bool m_buttonsAllowed = true;
    std::function<bool()> m_loadRunning;
};

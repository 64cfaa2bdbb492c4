// The read-configuration windows: each reads every parameter of one item
// tree from a live device through the page's protocol engine and stores the
// answers in the items' device values, behind a small application-modal
// window with the word "loading" and a progress bar.
//
//   yvProductScanWidget_ReadConfigsWidget    text commands, batches of
//                                            "{YV:" queries (run mode 7, 200 ms)
//   yvProductScanWidget_ReadJXConfigsWidget  STX/ETX: programming mode first
//                                            (run mode 10), then one query per
//                                            item (run mode 7, 500 ms); the two
//                                            long texts one character per id
//   yvProductScanWidget_ReadWLConfigsWidget  0x7E frames: programming mode
//                                            first, then one query frame per item
//
// The opener constructs a window, connects signal_closeWidget(), shows it
// and calls slot_readConfigStart() (through its signal_readConfigStart()).
// One request is outstanding at a time; every answer restarts the close
// timer (2000 ms, pagetiming) and posts the next request. The window closes
// itself when every item was dealt with, when a request gets no answer (the
// engine's reply time-out), when programming mode is reported as failed,
// when the close timer runs out, or when the user closes it; it then emits
// signal_closeWidget() and deletes itself. It never leaves programming mode:
// its opener posts run mode 1 afterwards. Without an engine the window
// closes from the event loop, so the opener's connection is in place.
//
// An item whose answer stored nothing (left out of a text answer, refused,
// acknowledged without value characters, a value that is not of its kind,
// or an answer that cannot be told from an earlier command's) is not read: its device value is
// unknown from then on, also when an earlier read had told one (the device
// may hold another value now), until a later exchange is answered. So is
// every item the read was to ask for and did not get to: the items of a
// request that got no answer, and those after it when the read ends early
// (no answer, programming mode not entered, the close timer, the user). The window names every such item in a warning when it closes and
// keeps the list (notRead) for its opener, which tells the user. Items
// whose description leaves them unread ("read": false) are not listed; the
// special editors' items (custom kinds) are, as any other.
//
// Programming mode not entered: the device refused it, or did not answer
// before the close timer ran out. The window logs a warning and keeps the
// fact (entryFailed); an answer that comes after the window has closed is
// not taken for the start of a read.
#pragma once

#include "core/model/config_item.h"
#include "pages/read_plan.h"

#include <QByteArray>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <cstdint>

class QLabel;
class QProgressBar;
class QTimer;
class yvSVC_protocolParser;

class yvProductScanWidget_ReadWindow : public QWidget
{
    Q_OBJECT
public:
    ~yvProductScanWidget_ReadWindow() override;

    int total() const { return m_total; }
    int done() const { return m_done; }
    int received() const { return m_received; }
    // The names of the items not read so far, in the order they were asked;
    // once the window has closed, also those it did not get to ask for.
    const QStringList &notRead() const { return m_notRead; }
    // Programming mode was refused, or not answered in time: nothing was
    // asked for.
    bool entryFailed() const { return m_entryFailed; }
    QLabel *label() const { return m_label; }
    QProgressBar *progressBar() const { return m_progress; }
    QTimer *closeTimer() const { return m_closeTimer; }
    QTimer *raiseTimer() const { return m_raiseTimer; }

signals:
    void signal_updateEvent(int code, float value);
    void signal_closeWidget();

public slots:
    void slot_timeoutCloseWidget();
    void slot_activeTimeout();
    void slot_updateEvent(int code, float value);
    void slot_noityReadORWirteResult();
    void slot_readConfigStart();
    // Programming mode entered (STX/ETX and frame windows): the first
    // request goes out; false ends the read.
    void slot_EntryProgram(bool ok);

protected:
    // programmingKind: the protocol kind whose programming mode is entered
    // before the first request, 0 for none (text commands).
    yvProductScanWidget_ReadWindow(ConfigItemTree *tree, yvSVC_protocolParser *engine, int programmingKind,
                                   QWidget *parent);

    // Builds and posts the next request.
    virtual void _subCreateCmd() = 0;
    // Stores the engine's kept answer in the items; false when there is none.
    virtual bool _subApplyReadResult() = 0;
    // The items the outstanding request asks for.
    virtual QVector<_sDeviceConfigItemInfo *> _subRequestedItems() const = 0;
    // Whether the window asks for the item (text commands: every item).
    virtual bool _subAsksFor(const _sDeviceConfigItemInfo &item) const = 0;

    // Clears the engine's kept replies and posts run mode 7.
    void postRead(int protocolKind, const QByteArray &command, uint32_t timeoutMs);
    // Closes the window once (timers stopped); later calls do nothing.
    void finish();
    void logCounts();
    // Notes an item whose answer stored nothing (once): the read asked for
    // it and the exchange ended so (deviceknowledge::settle); what the page
    // knew of its value before is no longer what the device is known to
    // hold.
    void noteNotRead(_sDeviceConfigItemInfo *item, deviceknowledge::Outcome outcome);
    // Notes the items of the outstanding request, then every item still to
    // be asked for from the position on: the read ends here.
    void noteRestNotRead(bool requestUnanswered);
    // The engine kept no reply because the one that came cannot be told
    // from an earlier command's: the requested items are noted not read
    // and true returned (the read goes on); false when no answer came.
    bool _subAnswerUnclear(int protocolKind);
    void refreshNewLayout();

    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    ConfigItemTree *m_tree; // never null: an empty tree stands in for none
    yvSVC_protocolParser *m_engine;
    int m_total = 0;
    int m_done = 0;
    int m_received = 0;
    readplan::TreePosition m_position;

private:
    QStringList m_notRead;
    QVector<const _sDeviceConfigItemInfo *> m_notReadItems;
    bool m_entryFailed = false;
    ConfigItemTree m_noTree;
    int m_programmingKind;
    bool m_awaitingProgram = false; // run mode 10 posted, no answer yet
    bool m_outstanding = false;     // a read request waits for its signal
    bool m_closing = false;
    QTimer *m_closeTimer = nullptr;
    QTimer *m_raiseTimer = nullptr;
    QLabel *m_label = nullptr;
    QProgressBar *m_progress = nullptr;
    float m_zoom = 1.0f;
    float m_dpi = 96.0f;
    QSize m_lastSize;
};

// Text commands: batches of queries; every item is asked for.
class yvProductScanWidget_ReadConfigsWidget : public yvProductScanWidget_ReadWindow
{
    Q_OBJECT
public:
    yvProductScanWidget_ReadConfigsWidget(ConfigItemTree *tree, yvSVC_protocolParser *engine,
                                          QWidget *parent = nullptr);

protected:
    void _subCreateCmd() override;
    bool _subApplyReadResult() override;
    QVector<_sDeviceConfigItemInfo *> _subRequestedItems() const override;
    bool _subAsksFor(const _sDeviceConfigItemInfo &item) const override;

private:
    QVector<_sDeviceConfigItemInfo *> m_batch; // the items of the outstanding batch
};

// STX/ETX commands: one query per readable item; the long texts "2572A" and
// "2672A" one character per id.
class yvProductScanWidget_ReadJXConfigsWidget : public yvProductScanWidget_ReadWindow
{
    Q_OBJECT
public:
    yvProductScanWidget_ReadJXConfigsWidget(ConfigItemTree *tree, yvSVC_protocolParser *engine,
                                            QWidget *parent = nullptr);

protected:
    void _subCreateCmd() override;
    bool _subApplyReadResult() override;
    QVector<_sDeviceConfigItemInfo *> _subRequestedItems() const override;
    bool _subAsksFor(const _sDeviceConfigItemInfo &item) const override;

private:
    void _subLongTextAnswer(const StxReply *reply);

    _sDeviceConfigItemInfo *m_requested = nullptr; // the item of the outstanding query
    const QStringList *m_textIds = nullptr;        // the long text in progress, or null
    int m_textIndex = 0;                           // its id being read (0 to 9)
};

// 0x7E frames: one query frame per readable item.
class yvProductScanWidget_ReadWLConfigsWidget : public yvProductScanWidget_ReadWindow
{
    Q_OBJECT
public:
    yvProductScanWidget_ReadWLConfigsWidget(ConfigItemTree *tree, yvSVC_protocolParser *engine,
                                            QWidget *parent = nullptr);

protected:
    void _subCreateCmd() override;
    bool _subApplyReadResult() override;
    QVector<_sDeviceConfigItemInfo *> _subRequestedItems() const override;
    bool _subAsksFor(const _sDeviceConfigItemInfo &item) const override;

private:
    _sDeviceConfigItemInfo *m_requested = nullptr;
};

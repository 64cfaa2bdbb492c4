// The firmware-upgrade window: the user picks a firmware file and a device
// and the device's protocol engine loads the file into it (run mode 2 for
// the IAP loader, 3 for the text mode of STX/ETX devices, 4 for wireless
// devices, 9 for the radio module's special set around an upgrade of a
// remote behind a dongle).
//
// Two forms: the single form for the device of one device page (its engine
// is borrowed) and the list form for every detected device (an entry
// borrows the engine of the device's open page, or the window opens one of
// its own for the upgrade). A wireless device that is switched into its boot
// loader leaves the bus and comes back as a HID interface of VID 0xFACE and
// PID 0x4D85; the window finds it and goes on with an engine of its own.
//
// Everything runs in the GUI thread as a state machine: every pause (after
// the loader switch, between loader searches, around the module's leave
// frame) is a single-shot timer, never a blocking wait, and no slot waits
// for the engine. Codes are taken only while an upgrade runs and only from
// the engine of the device being upgraded.
//
// The window is top-level and application-modal and deletes itself when it
// closes; signal_firmwareClose tells the page area, which resumes the paused
// device page. Once the device writes its flash (code 10001), and for the
// whole of a text-mode or wireless upgrade (run modes 3 and 4, which cannot
// be cancelled), the window can no longer be closed until the result
// arrives. The engine sends a code at least every kUpgradeKeepAliveMs while
// it waits on a device that works, so the window's silence limit only ends
// an upgrade whose engine has stopped reporting.
#pragma once

#include "device/protocol_parser.h"
#include "pages/device_records.h"
#include "pages/firmware_rules.h"

#include <QSize>
#include <QString>
#include <QVector>
#include <QWidget>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// One device of the window: the listed device and whether the window opened
// (and so deletes) its engine.
struct _sFirmwareDeviceInfo : _sdevicePortInfo
{
    bool ownsEngine = false;
};

// Fills list with the boot-loader interfaces present now (VID 0xFACE, PID
// 0x4D85): all of them for an empty filter, else those whose serial-number
// string equals the filter (case-sensitive). True when the list holds one.
bool api_getWLHIDDeviceLIst(QVector<_sWLHIDDeviceInfo> &list, const QString &serialFilter);

class yvChildrenWidget_FirmewareUpdate : public QWidget
{
    Q_OBJECT
public:
    // The intervals of the window (milliseconds). The product uses these;
    // tests set shorter ones before they create a window (each window takes
    // the values current at its construction). The loader search itself
    // lasts kLoaderSearchMs on platform::tickCount, which tests replace.
    struct Timings
    {
        int upgradeMs = 20000;    // no code for this long: "Upgrade failed:timeout!"
        int lostLoaderMs = 1000;  // no boot loader found: the time-out comes this much later
        int specialSetMs = 1000;  // the module special set unanswered
        int loaderPauseMs = 500;  // after the switch, and between two loader searches
        int leaveLeadMs = 100;    // before the module's leave frame (twice after a success)
        int leaveSettleMs = 500;  // after the leave frame
    };
    static constexpr uint32_t kLoaderSearchMs = 2000;
    static Timings timings();
    // Values below 1 ms are taken as 1 ms.
    static void setTimings(const Timings &timings);

    // Single form: the device of one page, with the page's engine in
    // device.parser.
    yvChildrenWidget_FirmewareUpdate(const _sdevicePortInfo &device, QWidget *parent = nullptr);
    // List form: the detected devices in order, each with the engine of its
    // open page or none. An empty list closes the window at once.
    yvChildrenWidget_FirmewareUpdate(const QVector<_sdevicePortInfo> &devices, QWidget *parent = nullptr);
    ~yvChildrenWidget_FirmewareUpdate() override;

    // For tests and the page area.
    bool isSingleForm() const { return m_singleDevice; }
    bool isUpgrading() const { return m_phase != Phase::Idle; }
    bool isNoCancelPhase() const { return m_noCancelPhase; }
    bool isAwaitingSpecialSet() const { return m_awaitingSpecialSet; }
    const QVector<_sFirmwareDeviceInfo> &entries() const { return m_entries; }
    QString activeId() const { return m_activeId; }
    QString firmwarePath() const { return m_firmwarePath; }
    QPushButton *loadButton() const { return m_loadButton; }
    QPushButton *upgradeButton() const { return m_upgradeButton; }
    QPushButton *exitButton() const { return m_exitButton; }
    QLineEdit *pathBox() const { return m_pathBox; }
    QComboBox *portCombo() const { return m_portCombo; }
    QLabel *nameValue() const { return m_nameValue; }
    QLabel *pidValue() const { return m_pidValue; }
    QLabel *vidValue() const { return m_vidValue; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *statusLabel() const { return m_status; }
    QTimer *upgradeTimer() const { return m_upgradeTimer; }
    QTimer *raiseTimer() const { return m_raiseTimer; }
    QTimer *readerTimer() const { return m_readerTimer; }

    // The end of the session cannot wait any longer for the running
    // upgrade: logs that it is interrupted and ends it the way that leaves
    // the device in order, also where the stop button cannot (a text-mode
    // or wireless upgrade leaves the device's text mode, the IAP loader gets
    // the abort request); true then, and the engine's result follows as
    // usual. Without an engine at work the upgrade ends at once (false).
    // Where the device must not be told to stop (it writes its IAP image,
    // or takes a text-mode image in plain chunks) nothing is sent: that is
    // logged, the upgrade is left running and the result is false.
    bool interruptForSessionEnd();

signals:
    void signal_updateEvent(int event, float value);
    void signal_firmwareClose();
    void signal_noityDeviceOpenStatus(QString id, bool open);
    // An upgrade has ended: its result is shown, or its device went away.
    void signal_upgradeEnded();

public slots:
    void slot_loadFirmwareFile();
    void slot_firmwareStart();
    void slot_firmwareStop();
    void slot_portIndexChanged(int index);
    void slot_upgradeTimeout();
    void slot_activeTimeout();
    void slot_SpecialSet(bool ok);
    void slot_readerTimeout();
    void slot_updateEvent(int event, float value);
    void slot_noityFirmwareUpgrade(QString id);
    void slot_noityUpdateProessBar(int code, QString text);
    void slot_noityUpdateProessBar(int code);
    void slot_addDevicePort(_sdevicePortInfo device);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Where the window stands. Idle also covers the wait for the module's
    // special-set answer (m_awaitingSpecialSet), whose controls are Idle's.
    enum class Phase
    {
        Idle,
        Running,       // an upgrade posted; codes are taken
        Reenumerating, // the device became its boot loader; searching for it
        Ending,        // a result came; the module's leave frame still goes out
    };
    // The next step of a pause (one at a time).
    enum class Step
    {
        None,
        SearchLoader,   // after the switch pause: the first search
        RetryLoader,    // between two searches
        LeaveFirstLead, // success: the first lead before the leave frame
        LeaveFrame,     // post the leave frame
        Finish,         // after the leave frame
    };

    void _subBuild(bool singleForm);
    void _subAddRow(const _sFirmwareDeviceInfo &entry);
    int _subIndexOf(const QString &id) const;
    // The entry of the combo's current row, or -1.
    int _subSelectedIndex() const;
    int _subActiveIndex() const { return _subIndexOf(m_activeId); }
    yvSVC_protocolParser *_subActiveEngine() const;
    // Opens an engine of the window's own for entry i on port; false (with
    // "Port opening failed!") when it does not open.
    bool _subOpenEngine(int i, const _commuPortInfo &port);
    void _subConnectProgress(yvSVC_protocolParser *engine);
    void _subEnterRunning();
    void _subHandleCode(int code, const QString &text);
    void _subResult(bool success, const QString &text);
    void _subSchedule(Step step, int ms);
    void _subRunStep();
    void _subSearchLoader();
    void _subPostLeaveFrame();
    void _subFinishUpgrade();
    // A result is in and only the module's leave frame is still due: it
    // goes out now, and the upgrade ends.
    void _subEndNow();
    void _subDropEngine(int i);
    void _subRemoveEntry(int i);
    void _subRemoveTempFirmware();
    void _subRetranslate();
    void _subRelayout();
    void _subRefont();

    QVector<_sFirmwareDeviceInfo> m_entries;
    Timings m_timings;
    Phase m_phase = Phase::Idle;
    Step m_step = Step::None;
    bool m_noCancelPhase = false;
    QString m_activeId;
    bool m_ignoreActiveLoss = false;
    bool m_removeActiveOnFinish = false;
    // Losing the only listed device closes an idle window; cleared at the
    // end of every upgrade (so that its text stays) until the next start.
    bool m_closeOnLoss = true;
    bool m_singleDevice = true;
    bool m_singleWireless = false;
    bool m_specialSetSent = false;
    bool m_awaitingSpecialSet = false;
    bool m_exitCancels = false; // button 3 reads "UPGRADE CANCLE"
    // Run mode 3 or 4 was posted: the device takes the image in its text
    // mode or its wireless loader, which nothing may cut short; the window
    // cannot be closed until the result (or the time-out).
    bool m_closeLocked = false;
    QString m_specialSetId; // the entry whose engine was asked for the special set
    QString m_chosenFile;   // the file the user chose (empty until then)
    QString m_firmwarePath; // the file of the current upgrade (the decrypted copy where one is made)
    RunModeRequest m_request;
    uint32_t m_searchDeadline = 0;
    float m_zoom = 1.0f;
    float m_dpi = 96.0f;
    QSize m_lastSize;

    QPushButton *m_loadButton = nullptr;
    QLineEdit *m_pathBox = nullptr;
    QLabel *m_portLabel = nullptr;
    QComboBox *m_portCombo = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_nameValue = nullptr;
    QLabel *m_pidLabel = nullptr;
    QLabel *m_pidValue = nullptr;
    QLabel *m_vidLabel = nullptr;
    QLabel *m_vidValue = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_upgradeButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QLabel *m_status = nullptr;
    QTimer *m_upgradeTimer = nullptr;
    QTimer *m_raiseTimer = nullptr;
    QTimer *m_readerTimer = nullptr;
    QTimer *m_stepTimer = nullptr;
};

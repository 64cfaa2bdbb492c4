// The device page of one opened product: a header (product picture, title
// with the port, status, power button, battery bar, firmware version,
// firmware-upgrade and image buttons) above three panes (parameter
// navigation, parameter editor, changed parameters) arranged in one, two or
// three rows by the page's width.
//
// A page is online when the page area hands it an opened protocol engine,
// offline without one. Online, it reads the whole configuration through a
// read window at once (and a second time for a dongle's STX/ETX remote),
// keeps a heart-beat (battery query every 20000 ms) with STX/ETX devices and
// dongles, says "NOT RESPONDING" instead of "ONLINE" while its device has
// left a run of heart-beats (or, without a heart-beat, of commands)
// unanswered though its port stays open (devicepage::AnswerWatch), closes and reopens the port on the power button (reopened, it
// reads again; edits not yet written stay changed while they differ from
// what is read), pauses itself
// for the firmware and image windows and resumes when the page area calls
// resumeHeartActive, turns offline when its device is lost, and leaves
// programming mode when it is destroyed. Every request goes to the engine
// as a run mode (devicepage::requestsFor lists what the page posts itself).
//
// A read that leaves items without a device value (the device left them
// out of its answer or answered no value of their kind, did not answer, or
// did not enter programming mode) ends with a box that says which and how
// many, and offers to read again. Such items hold no device value, also
// when an earlier read had told one: the tables say "Not read", so do the
// pages of the special editors' items (rules, OCR template, custom keys)
// in a note, a saved file leaves them out and a loaded value for them is
// always pending (deviceValueShown).
//
// The engine's replies reach the read window alone while one is open; in
// between reads they go to the changed-parameter pane, whose write result
// (and the items a late answer settled) goes to the editor. Those
// connections are unique and are removed before every read, so no reply is
// handled twice.
#pragma once

#include "controls/fitted_text.h"
#include "core/model/catalogue.h"
#include "core/model/config_item.h"
#include "pages/device_records.h"
#include "pages/devicepage_rules.h"
#include "pages/image_windows_mode.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;
class yvProductScanWidget_DeviceLeftTitle;
class yvProductScanWidget_DeviceMidConfigs;
class yvProductScanWidget_DeviceRightTable;
class yvProductScanWidget_ReadWindow;
class yvSVC_protocolParser;

class yvProductWidget_ProductScanDevice : public QWidget
{
    Q_OBJECT
public:
    yvProductWidget_ProductScanDevice(const _sProductPortAndConfigInfo &request, yvSVC_protocolParser *engine,
                                      QWidget *parent = nullptr);
    ~yvProductWidget_ProductScanDevice() override;

    // After the firmware or image window: re-enters programming mode and
    // restarts the heart-beat (STX/ETX devices and dongles with an engine).
    void resumeHeartActive();

    // The engine the page works with; null offline and after the device
    // was lost. The firmware and image windows borrow it through the page
    // area; it stays the page area's.
    yvSVC_protocolParser *engine() const { return m_engine; }
    const _sProductPortAndConfigInfo &request() const { return m_request; }
    // The port as the page area compares ports: the HID path or COM name.
    QString portString() const;
    QString titleName() const { return m_titleName; }
    ConfigItemTree &mainTree() { return m_mainTree; }
    ConfigItemTree &remoteTree() { return m_remoteTree; }
    const CharNameTable &charNames() const { return m_charNames; }
    const ProductConfigInfo &mainConfig() const { return m_mainConfig; }

    yvProductScanWidget_DeviceLeftTitle *navigationPane() const { return m_leftPane; }
    yvProductScanWidget_DeviceMidConfigs *editorPane() const { return m_midPane; }
    yvProductScanWidget_DeviceRightTable *changesPane() const { return m_rightPane; }
    // The open read window, or null.
    QWidget *readWindow() const;
    QTimer *heartBeatTimer() const { return m_heartTimer; }
    int layoutMode() const { return m_layoutMode; }
    float zoom() const { return m_zoom; }
    float dpi() const { return m_dpi; }

    QLabel *pictureLabel() const { return m_picture; }
    // Shows the product and port, cut where the header has not the room.
    yvCommon_FittedLabel *titleLabel() const { return m_titleLabel; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QLabel *versionLabel() const { return m_versionLabel; }
    QPushButton *powerButton() const { return m_powerButton; }
    QPushButton *upgradeButton() const { return m_upgradeButton; }
    QPushButton *imageButton() const { return m_imageButton; }
    QProgressBar *batteryBar() const { return m_batteryBar; }
    QLabel *titleBlock() const { return m_titleBlock; }
    QLabel *batteryBlock() const { return m_batteryBlock; }

signals:
    void signal_updateEvent(int event, float value);
    void signal_firmewareUpgrade(QString port);
    void signal_viewImage(QString port, _sImageWindowsMode mode);
    void signal_deviceOffline(QString id);
    void signal_readConfigStart();

public slots:
    void slot_upgradeButtonClick();
    void slot_imageButtonClick();
    void slot_noityRereadConfings();
    void slot_heartActiveTimeout();
    void slot_stattuButtonClick();
    void slot_changeBatterValue(int level);
    void slot_updateEvent(int event, float value);
    void slot_deviceOffline(QString id);
    void slot_closeReadWidget();

public:
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _subFitPanes();
    void _subChooseLayoutMode();
    void _subLoadDescriptions();
    void _subLoadTree(const QString &name, const ProductConfigInfo &config, ConfigItemTree &tree);
    void initInterface();
    void _subBuildHeader();
    void _subBuildPanes();
    void _subPlacePanes(int mode);
    void updateBatteryStyle(int value);
    void retranslateDevicePage();
    void refreshDevicePageFont();
    void refreshDevicePageLayout();
    void _subSetButtonStyle(QPushButton *button, bool orange);
    // The upgrade and image buttons: enabled while the port is open and no
    // write or special set runs (the windows take the engine out of its
    // mode, and a command still queued would wait there).
    void _subUpdateWindowButtons();

    // Posts the page's requests of an occasion.
    void _subPost(devicepage::Occasion occasion);
    // The first read window of a read (product, or the remote's).
    void _subStartRead();
    void _subOpenReadWindow(bool remote);
    // Tells the user what the read that just ended did not read, and
    // offers to read again (from the event loop, once the page is idle).
    void _subTellReadResult();
    void _subConnectBetweenReads();
    void _subDisconnectBetweenReads();
    // The engine's step results and programming answers no longer reach the
    // changed-parameter pane.
    void _subDisconnectEngineResults();
    // The engine's news whether the device answered an exchange.
    void _subDeviceAnswer(int protocolKind, int exchange, bool answered);
    // "ONLINE", "NOT RESPONDING" or "UNLINK" by the port and the answers.
    QString _subOpenStatus() const;

    _sProductPortAndConfigInfo m_request;
    QString m_titleName;
    yvSVC_protocolParser *m_engine;
    bool m_online;
    devicepage::AnswerWatch m_answers;
    ProductConfigInfo m_mainConfig;
    ProductConfigInfo m_remoteConfig;
    ConfigItemTree m_mainTree;
    ConfigItemTree m_remoteTree;
    CharNameTable m_charNames;

    // Header.
    QHBoxLayout *m_headerRow = nullptr;
    QLabel *m_titleBlock = nullptr;
    QLabel *m_picture = nullptr;
    yvCommon_FittedLabel *m_titleLabel = nullptr;
    QLabel *m_statusLabel = nullptr;
    QPushButton *m_powerButton = nullptr;
    QLabel *m_batteryBlock = nullptr;
    QVBoxLayout *m_batteryLayout = nullptr;
    QProgressBar *m_batteryBar = nullptr;
    QLabel *m_versionLabel = nullptr;
    QPushButton *m_upgradeButton = nullptr;
    QPushButton *m_imageButton = nullptr;

    // Panes and their arrangement.
    yvProductScanWidget_DeviceLeftTitle *m_leftPane = nullptr;
    yvProductScanWidget_DeviceMidConfigs *m_midPane = nullptr;
    yvProductScanWidget_DeviceRightTable *m_rightPane = nullptr;
    QHBoxLayout *m_rows[3] = {nullptr, nullptr, nullptr};
    QVBoxLayout *m_panesLayout = nullptr;
    int m_minWidths[3] = {devicepage::kNavigationMinWidth, devicepage::kEditorMinWidth,
                          devicepage::kChangesMinWidth};
    int m_layoutMode = 0;
    QSize m_lastSize;

    QPointer<yvProductScanWidget_ReadWindow> m_readWindow;
    QTimer *m_heartTimer = nullptr;
    void _subBatteryAfterEntry(bool entered);
    void _subResumeEntered();
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    bool m_rereadPending = false;
    // A resume asks for the battery once programming mode is entered again.
    bool m_batteryAfterEntry = false;
    // Entries of the last resume whose exchange has not been reported yet.
    int m_resumeEntries = 0;
    bool m_remoteReadPending = false;
    // What the read in progress (the product's window, then the remote's)
    // did not read, and whether a window could not enter programming mode.
    QStringList m_readNotRead;
    bool m_readEntryFailed = false;
    // WRITE asked for the read in progress: the write follows it (once its
    // box, if any, was answered without a new read).
    bool m_writeAfterRead = false;
    void _subReadBeforeWrite();
    void _subWriteAfterRead();
};

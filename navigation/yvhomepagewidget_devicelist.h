// The "DETECTED DEVICES" panel: owns the serial and HID monitors, turns every
// device they identify into an entry with a new id and a tile, keeps one
// device from appearing twice, and reports a device that went away.
#pragma once

#include "controls/fitted_text.h"
#include "core/model/catalogue.h"
#include "device/monitor_types.h"
#include "pages/device_records.h"

#include <QVariant>
#include <QVector>
#include <QWidget>

#include <mutex>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;
class HIDDeviceMonitorThread;
class SerialMonitorThread;

class yvHomePageWidget_deviceList : public QWidget
{
    Q_OBJECT
public:
    explicit yvHomePageWidget_deviceList(QWidget *parent = nullptr);
    ~yvHomePageWidget_deviceList() override;

    int getDeviceCount() const;
    int getDevicePortInfoList(QVector<_sdevicePortInfo> &out) const;
    // The first listed device that a history item names (its request and
    // port name; pagearea::isHistoryDevice): its whole record goes to
    // device and 1 is returned; else 0 and device is left alone.
    int findDevicePortInfo(const _sProductPortAndConfigInfo &item, const QString &portName,
                           _sdevicePortInfo &device) const;

    HIDDeviceMonitorThread *hidMonitor() const { return m_hidMonitor; }
    SerialMonitorThread *serialMonitor() const { return m_serialMonitor; }
    // The tile of a listed device (null when the id is not listed).
    QPushButton *tileOf(const QString &id) const;
    // The round product picture of a listed device's tile.
    QLabel *pictureOf(const QString &id) const;
    // The product name line of a listed device's tile.
    QLabel *nameLabelOf(const QString &id) const;
    QToolButton *refreshButton() const { return m_refresh; }
    QPushButton *upgradeButton() const { return m_upgrade; }
    QLabel *titleLabel() const { return m_title; }
    // True while the refresh icon turns.
    bool refreshTurning() const;

    // The list is at least as wide as it asks for (int(DPI / 96 x zoom x
    // 300), or its title's, its tiles' whole texts up to kMaxWidth, the
    // upgrade button's text in one line) as far as the room the home page
    // gives it beside the right side allows; with less room it takes less,
    // down to leastWidth: title, names and captions cut to their start, the
    // upgrade button's text wrapped.
    void setRoom(int width);
    int leastWidth() const { return m_leastWidth; }
    // The list's width asks no more for its tiles' names than this.
    static constexpr int kMaxWidth = 460;
    // The least the list becomes (less only where the zoom asks for less).
    static constexpr int kLeastWidth = 300;

    // How long the refresh icon goes on turning after the monitors' last
    // report.
    static constexpr int kRefreshTurnMs = 2000;
    // Clicks on one tile closer together than this count once.
    static constexpr quint32 kClickDebounceMs = 50;

signals:
    void signal_refreshPort(QStringList ports);
    void signal_deviceOffline(QString id);
    void signal_openProductPage(_sProductPortAndConfigInfo info);
    void signal_updateEvent(int event, float value);
    void signal_addDevicePort(_sdevicePortInfo devicePortList);
    void signal_firmewareUpgrade(QString protName);

public slots:
    void slot_handleAnimationTimeout();
    void slot_haldleRefreshButton();
    void slot_haldleUpgradeButton();
    void slot_handleAnimationValChange(QVariant value);
    void slot_handleAnimationFinished();
    void slot_handleProductButtonClicked();
    void slot_updateInterface();
    void slot_updateEvent(int event, float value);
    void slot_findNewHIDDevice(_HIDDeviceInformation deviceInfo);
    void slot_findNewSerialDevice(_serialInformation deviceInfo);
    void slot_hidDeviceLoss(QString hidPath);
    void slot_serialDeviceLoss(QString serialName);
    void slot_noityDeviceOpenStatus(QString id, bool open);
    void slot_refreshICO();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Entry
    {
        QPushButton *tile = nullptr;
        QLabel *picture = nullptr;
        // Both show their start where the list is narrower than they are.
        yvCommon_FittedLabel *nameLabel = nullptr;
        yvCommon_FittedLabel *captionLabel = nullptr;
        quint32 lastClick = 0;
        _sdevicePortInfo device;
        bool open = false;
        ProductConfigInfo config; // only the two product pictures are used
    };

    // A widget of the tile of a listed device (null when the id is not
    // listed).
    template <typename Widget> Widget *_subWidgetOf(const QString &id, Widget *Entry::*widget) const;
    // Takes the entry at index out of the list and deletes its tile; the
    // caller holds the entry mutex.
    QString _subRemoveEntry(int index);
    // A port went away: its entry (any port type) leaves the list and its id
    // is reported offline.
    void _subDeviceLoss(const QString &port, const char *message);
    void _subCreateProduct(Entry *entry, const QString &caption);
    void _subAnnounce(Entry *entry, std::unique_lock<std::mutex> &lock);
    void _subRetranslate();
    void _subApplyFonts();
    void _subRelayout();
    // The minimum and maximum width from what the list asks for, what it
    // needs at the least and the room it has.
    void _subApplyWidth();
    // Side of a tile's round picture: the height of its two labels.
    int _subTileSide(const Entry *entry) const;
    // The product picture of an entry scaled to a square of side pixels.
    QPixmap _subPicture(const Entry *entry, int side) const;
    // ":/refresh" at the refresh button's height, turned by angle degrees.
    void _subSetRefreshIcon(int angle);

    mutable std::mutex m_entryMutex;
    QVector<Entry *> m_entries;
    SerialMonitorThread *m_serialMonitor = nullptr;
    HIDDeviceMonitorThread *m_hidMonitor = nullptr;
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    QWidget *m_header = nullptr;
    yvCommon_FittedLabel *m_title = nullptr;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_upgrade = nullptr;
    QVBoxLayout *m_tiles = nullptr;
    QVariantAnimation *m_animation = nullptr;
    QTimer *m_stopTimer = nullptr;
    QTimer *m_relayoutTimer = nullptr;
    std::mutex m_animationMutex;
    QSize m_lastSize{-1, -1};
    int m_wishWidth = kLeastWidth;
    int m_leastWidth = kLeastWidth;
    int m_appliedLeast = kLeastWidth;
    int m_room = QWIDGETSIZE_MAX;
};

// Brantel's only window: the present HID interfaces (filtered by product and
// vendor ID) on the left with the chosen one's path and IDs, the mode (DEV or
// POS) and the open button; on the right what was received and sent, and the
// content to send as text or hexadecimal bytes, once or at an interval.
#pragma once

#include "tools/brantel/hidlist.h"
#include "tools/common/screenfit.h"

#include <QMainWindow>
#include <QString>
#include <QVector>

#include <cstdint>

class QHBoxLayout;
class QTimer;
namespace Ui {
class Brantel;
}

namespace brantel {

class yvSVC_protocolParser;

class Brantel : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kScanIntervalMs = 500;
    static constexpr int kComboRowHeight = 20;

    explicit Brantel(QWidget *parent = nullptr);
    ~Brantel() override;

    bool isDeviceOpen() const { return m_open; }
    bool isAutoSendActive() const { return m_autoSend; }
    const QVector<_sHIDDeviceItem> &deviceList() const { return m_devices; }
    int selectedIndex() const { return m_selected; }
    int autoSendInterval() const;
    // Received bytes the open device's engine holds for the window's next
    // read (0 while closed).
    int receivedBytesWaiting() const;

public slots:
    void slot_onDpiChanged(double dpi);
    void slot_findHIDDevice();
    void slot_timer_autoSend();
    void on_pushButton_open_clicked();
    void on_pushButton_senddata_clicked();
    void on_comboBox_path_currentIndexChanged(int index);
    void on_pushButton_receiveclear_clicked();
    void on_pushButton_sendclear_clicked();
    void on_checkBox_autoSend_clicked(bool checked);
    void slot_dataReady();
    void slot_sendFailed(int length);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void retranslateTexts();
    void buildLayout();
    void applyFontMetrics();
    void adjustWindowWidthForLanguage();
    void openDevice();
    void closeDevice();
    void stopAutoSend();
    // One send of the content field; false (after its message) when nothing
    // could be sent.
    bool sendContent();
    void warn(const QString &text);
    int portType() const;

    Ui::Brantel *ui;
    toolcommon::ScreenDpiTracker m_screen;
    QWidget *m_content = nullptr;
    QHBoxLayout *m_contentLayout = nullptr;
    QString m_closedStyle;
    QString m_openStyle;
    QVector<_sHIDDeviceItem> m_devices;
    int m_selected = 0;
    bool m_open = false;
    yvSVC_protocolParser *m_engine = nullptr;
    QTimer *m_scanTimer = nullptr;
    QTimer *m_autoTimer = nullptr;
    bool m_autoSend = false;
    uint32_t m_received = 0;
    uint32_t m_sent = 0;
    char m_receiveBuffer[1024];
};

} // namespace brantel

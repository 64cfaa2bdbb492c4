// The page area: the tab bar of open pages above a content area that shows
// the home page or one product page. It opens, selects and closes product
// pages and owns the protocol engine of every open device page; it opens the
// firmware-upgrade and image windows for a page or the device list and
// resumes the paused page when such a window closes.
#pragma once

#include "navigation/task_windows.h"
#include "pages/device_records.h"
#include "pages/image_windows_mode.h"

#include <QMutex>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

class QVBoxLayout;
class yvHomePageWidget_deviceList;
class yvMainWidget_HomePage;
class yvMainWidget_ProductButton;
class yvMainWidget_ProductPage;
class yvSVC_protocolParser;

// One open page.
struct _sOpenProductPageInfo
{
    _sProductPortAndConfigInfo request; // its id identifies the page
    yvMainWidget_ProductPage *page = nullptr;
    yvSVC_protocolParser *parser = nullptr; // null for an offline page
};

class yvWidget_Main : public QWidget
{
    Q_OBJECT
public:
    explicit yvWidget_Main(QWidget *parent = nullptr);
    ~yvWidget_Main() override;

    float dpi() const { return m_dpi; }
    float zoom() const { return m_zoom; }
    yvMainWidget_HomePage *homePage() const { return m_homePage; }
    yvMainWidget_ProductButton *tabBar() const { return m_tabBar; }
    QWidget *contentArea() const { return m_content; }
    // The open pages in opening order (read in the GUI thread).
    const QVector<_sOpenProductPageInfo *> &pages() const { return m_pages; }
    // The page and engine of an id (null when no page has it).
    yvMainWidget_ProductPage *pageOf(const QString &id) const;
    yvSVC_protocolParser *engineOf(const QString &id) const;
    QWidget *firmwareWindow() const { return m_firmwareWindow; }
    QWidget *imageWindow() const { return m_imageWindow; }
    QString pausedPageId() const { return m_pausedId; }

    // Replaces how the firmware and image windows are made.
    void setTaskWindowMakers(const TaskWindowMakers &makers) { m_makers = makers; }

signals:
    void signal_updateEvent(int event, float dpi);
    void signal_showHomePage();
    void signal_noityDeviceOpenStatus(QString id, bool open);
    void signal_deviceOffline(QString id);
    void signal_OpenProductPage(QString id, QString name, u32_t portTyp, QString portName);
    void signal_switchHomePage();
    void signal_createHistroyItem(QString productName, QString portName, u32_t productType, u32_t compisteType,
                                  QString platform, u32_t portType, u32_t portPID, u32_t portVID,
                                  QString deviceID);
    void signal_noityFirmwareUpgrade(QString id);
    void signal_ScrolltoTop();

public slots:
    void slot_showMainPage();
    void slot_updateEvent(int event, float value);
    void slot_triggerHomePage();
    void slot_openProductPage(_sProductPortAndConfigInfo info);
    void slot_openHistroyProductPage(_sProductPortAndConfigInfo info, QString portName);
    void slot_deviceOffline(QString id);
    void slot_closeProductPage(QString ids);
    void slot_showProductPage(QString ids);
    // From the device list (empty port name: every listed device) or from a
    // caller that knows only a port name.
    void slot_firmewareUpgrade(QString portName);
    void slot_firmwareClose();
    void slot_viewImage(QString portName, _sImageWindowsMode windowMode);
    void slot_viewImageClose();

private:
    int _subIndexById(const QString &id) const;
    // The page of a port: a page whose device is still listed before an
    // older page of a lost device on the same port.
    int _subIndexByPort(const QString &portName) const;
    void _subWarn(const char *title, const char *text);
    void _subNoDevice();
    // The firmware window for the page of pageId (empty: the listed devices).
    void _subFirmwareUpgrade(const QString &pageId, const QString &portName);
    void _subViewImage(const QString &pageId, const QString &portName, const _sImageWindowsMode &mode);
    void _subPlaceWindow(QWidget *window, bool logWithoutScreen);
    void _subWindowClosed(bool firmware);

    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    yvMainWidget_HomePage *m_homePage = nullptr;
    yvMainWidget_ProductButton *m_tabBar = nullptr;
    QPointer<yvHomePageWidget_deviceList> m_deviceList;

    QMutex m_pageMutex; // the page list; plain, taken only in the GUI thread
    QVector<_sOpenProductPageInfo *> m_pages;

    TaskWindowMakers m_makers;
    QPointer<QWidget> m_firmwareWindow;
    QPointer<QWidget> m_imageWindow;
    bool m_firmwareOpen = false;
    bool m_imageOpen = false;
    QString m_pausedId;   // the page that waits for the window, empty when none
    QString m_keptPort;   // the port name the open window was asked for
    QString m_imageDeviceId; // the device the image window shows
};

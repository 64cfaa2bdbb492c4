#include "navigation/yvwidget_main.h"

#include "core/logger.h"
#include "core/translations.h"
#include "device/protocol_parser.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvmainwidget_productbutton.h"
#include "pages/firmware_rules.h"
#include "pages/yvchildrenwidget_firmewareupdate.h"
#include "pages/yvchildrenwidget_imageview.h"
#include "pages/yvmainwidget_productpage.h"
#include "pages/yvproductwidget_productscandevice.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

yvWidget_Main::yvWidget_Main(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yvWidget_Main"));
    m_tabBar = new yvMainWidget_ProductButton(this);
    m_content = new QWidget(this);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_homePage = new yvMainWidget_HomePage(m_content);
    m_contentLayout->addWidget(m_homePage);
    connect(this, &yvWidget_Main::signal_updateEvent, m_homePage, &yvMainWidget_HomePage::slot_updateEvent);
    connect(this, &yvWidget_Main::signal_showHomePage, m_homePage, &yvMainWidget_HomePage::slot_showHomePage);
    connect(this, &yvWidget_Main::signal_updateEvent, m_tabBar,
            &yvMainWidget_ProductButton::slot_updateEvent);
    m_deviceList = m_homePage->deviceList();
    if (m_deviceList) {
        connect(m_deviceList, &yvHomePageWidget_deviceList::signal_openProductPage, this,
                &yvWidget_Main::slot_openProductPage);
        connect(this, &yvWidget_Main::signal_noityDeviceOpenStatus, m_deviceList,
                &yvHomePageWidget_deviceList::slot_noityDeviceOpenStatus);
        connect(m_deviceList, &yvHomePageWidget_deviceList::signal_deviceOffline, this,
                &yvWidget_Main::slot_deviceOffline);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_content, 1);
}

yvWidget_Main::~yvWidget_Main()
{
    _subCloseProductPage();
}

void yvWidget_Main::slot_openProductPage(_sProductPortAndConfigInfo info)
{
    if (m_page && m_page->request().id == info.id) {
        m_homePage->hide();
        m_page->show();
        return;
    }
    auto *engine = new yvSVC_protocolParser(info.portInfo, this);
    if (engine->yvSVC_openDevice() != 1) {
        YV_LOG(2, "open %s failed!", commuPortName(info.portInfo).constData());
        delete engine;
        return;
    }
    _subCloseProductPage();
    m_engine = engine;
    m_page = new yvMainWidget_ProductPage(info, engine, m_content);
    connect(this, &yvWidget_Main::signal_updateEvent, m_page, &yvMainWidget_ProductPage::slot_updateEvent);
    if (yvProductWidget_ProductScanDevice *scan = m_page->devicePage())
        connect(scan, &yvProductWidget_ProductScanDevice::signal_viewImage, this, &yvWidget_Main::slot_viewImage);
    m_contentLayout->addWidget(m_page);
    m_homePage->hide();
    m_page->show();
    if (yvHomePageWidget_deviceList *list = m_homePage->deviceList())
        list->slot_noityDeviceOpenStatus(info.id, true);
    emit signal_updateEvent(3, m_zoom);
    emit signal_updateEvent(1, m_dpi);
}

void yvWidget_Main::slot_deviceOffline(QString id)
{
    if (m_page) {
        m_page->slot_deviceOffline(id);
        if (m_page->request().id == id && m_engine)
            m_engine->stopThread();
    }
    emit signal_deviceOffline(id);
    // After the engine stopped, so a window never waits on it again.
    if (m_firmwareWindow || m_imageWindow)
        emit signal_noityFirmwareUpgrade(id);
}

void yvWidget_Main::slot_viewImage(QString portName, _sImageWindowsMode windowMode)
{
    if (!m_page || commuPortName(m_page->request().portInfo) != portName.toLatin1())
        return;
    QVector<_sdevicePortInfo> devices;
    m_homePage->getDevicePortInfoList(devices);
    if (devices.isEmpty()) {
        _subNoDevicesWarning();
        return;
    }
    _sdevicePortInfo device;
    for (const _sdevicePortInfo &candidate : qAsConst(devices)) {
        const int32_t type = candidate.portInfo.portType;
        if ((type == kPortHidDev || type == kPortSerial || type == kPortHidPos) &&
            commuPortName(candidate.portInfo) == portName.toLatin1()) {
            device = candidate;
            break;
        }
    }
    device.parser = m_engine;
    delete m_imageWindow.data();
    m_pausedPage = m_page;
    auto *window = new yvChildrenWidget_ImageView(device, windowMode, nullptr);
    m_imageWindow = window;
    connect(this, &yvWidget_Main::signal_updateEvent, window, &yvChildrenWidget_ImageView::slot_updateEvent);
    connect(window, &yvChildrenWidget_ImageView::signal_viewImageClose, this, &yvWidget_Main::slot_viewImageClose);
    connect(this, &yvWidget_Main::signal_noityFirmwareUpgrade, window,
            &yvChildrenWidget_ImageView::slot_noityPortLoss);
    window->show();
    _subPlaceWindow(window);
    emit signal_updateEvent(1, m_dpi);
    emit signal_updateEvent(3, m_zoom);
}

void yvWidget_Main::slot_viewImageClose()
{
    if (m_pausedPage)
        m_pausedPage->resumeDevice();
    m_pausedPage = nullptr;
    m_imageWindow = nullptr;
}

void yvWidget_Main::_subCloseProductPage()
{
    if (!m_page)
        return;
    const QString id = m_page->request().id;
    delete m_page;
    m_page = nullptr;
    delete m_engine;
    m_engine = nullptr;
    if (yvHomePageWidget_deviceList *list = m_homePage->deviceList())
        list->slot_noityDeviceOpenStatus(id, false);
}

void yvWidget_Main::slot_updateEvent(int event, float value)
{
    if (event == 1)
        m_dpi = value;
    else if (event == 3)
        m_zoom = value;
    emit signal_updateEvent(event, value);
}

void yvWidget_Main::slot_triggerHomePage()
{
    // Product pages are children of the content area besides the home page.
    for (QWidget *page : m_content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (page != m_homePage && page->isVisible())
            page->hide();
    if (m_homePage->isHidden())
        m_homePage->show();
    emit signal_showHomePage();
    emit signal_switchHomePage();
}

void yvWidget_Main::_subNoDevicesWarning()
{
    QMessageBox box(QMessageBox::Warning, yvSVC_translate(QStringLiteral("No equipment available")),
                    yvSVC_translate(QStringLiteral("No devices available for upgrade!")), QMessageBox::NoButton, this);
    box.addButton(yvSVC_translate(QStringLiteral("OK")), QMessageBox::AcceptRole);
    box.exec();
}

void yvWidget_Main::slot_firmewareUpgrade(QString portName)
{
    if (m_homePage->getDeviceCount() == 0) {
        _subNoDevicesWarning();
        return;
    }
    // A window still kept goes before another opens.
    delete m_firmwareWindow.data();
    m_firmwareWindow = nullptr;

    QVector<_sdevicePortInfo> devices;
    m_homePage->getDevicePortInfoList(devices);
    // Every detected device. Its engine belongs to no page here (device
    // pages hand theirs over once they are part of the page area), so each
    // entry opens its own for the upgrade. Wireless sets take part only
    // through their dongle of VID 0x0461.
    for (int i = devices.size() - 1; i >= 0; --i) {
        devices[i].parser = nullptr;
        if (devices[i].productType == 4 && devices[i].VID != firmwarerules::kListedDongleVid)
            devices.remove(i);
    }
    if (devices.isEmpty()) {
        _subNoDevicesWarning();
        return;
    }
    auto *window = new yvChildrenWidget_FirmewareUpdate(devices, nullptr);
    m_firmwareWindow = window;
    connect(window, &yvChildrenWidget_FirmewareUpdate::signal_firmwareClose, this,
            &yvWidget_Main::slot_firmwareClose);
    connect(this, &yvWidget_Main::signal_noityFirmwareUpgrade, window,
            &yvChildrenWidget_FirmewareUpdate::slot_noityFirmwareUpgrade);
    connect(this, &yvWidget_Main::signal_updateEvent, window, &yvChildrenWidget_FirmewareUpdate::slot_updateEvent);
    if (m_deviceList) {
        connect(window, &yvChildrenWidget_FirmewareUpdate::signal_noityDeviceOpenStatus, m_deviceList,
                &yvHomePageWidget_deviceList::slot_noityDeviceOpenStatus);
        connect(m_deviceList, &yvHomePageWidget_deviceList::signal_addDevicePort, window,
                &yvChildrenWidget_FirmewareUpdate::slot_addDevicePort);
    }
    window->setWindowFlag(Qt::WindowCloseButtonHint, false);
    window->show();
    _subPlaceWindow(window);
    emit signal_updateEvent(1, m_dpi);
    emit signal_updateEvent(3, m_zoom);
    m_keptPortName = portName;
}

void yvWidget_Main::slot_firmwareClose()
{
    m_firmwareWindow = nullptr;
    m_keptPortName.clear();
}

// Centres a shown task window on the main window, kept inside the available
// area of the page area's screen (a window larger than the screen sits at
// its left or top edge).
void yvWidget_Main::_subPlaceWindow(QWidget *window)
{
    QScreen *screen = this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect top = this->window()->geometry();
    const QRect area = screen->availableGeometry();
    const int w = window->width();
    const int h = window->height();
    int x = (top.left() + top.right()) / 2 - w / 2;
    int y = (top.top() + top.bottom()) / 2 - h / 2;
    x = std::max(std::min(x, area.right() - w + 1), area.left());
    y = std::max(std::min(y, area.bottom() - h + 1), area.top());
    window->move(x, y);
}

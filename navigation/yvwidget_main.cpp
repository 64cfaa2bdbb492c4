/*
 * Turns requests from the device list, the history list and the tab bar into open pages, each a
 * record of request, page widget and engine, found by its id. Opening appends the record first and
 * then announces it by signals; the tab bar answers with the id to show, and closing undoes the
 * record in the reverse direction. DPI and zoom travel through one signal to the home page, tab
 * bar, pages and task windows. The firmware and image windows share m_pausedId and m_keptPort,
 * which are set while a window opens and used up in _subWindowClosed. A new window of a kind
 * replaces the old one, so the old one must be gone before these fields are set.
 */
#include "navigation/yvwidget_main.h"

#include "core/database.h"
#include "core/logger.h"
#include "core/onscreen.h"
#include "core/startuptrace.h"
#include "core/translations.h"
#include "device/protocol_parser.h"
#include "navigation/page_area_rules.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvhomepagewidget_offlinedevice.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvmainwidget_productbutton.h"
#include "pages/yvmainwidget_productpage.h"
#include "pages/yvproductwidget_productscandevice.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QMutexLocker>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// Connects by signature when both ends have it: the task windows are known
// only by their signals and slots.
bool connectBySignature(const QObject *sender, const char *signal, const QObject *receiver, const char *method)
{
    const QMetaObject *s = sender->metaObject();
    const QMetaObject *r = receiver->metaObject();
    // SIGNAL() and SLOT() put a one-character code before the signature. The meta-object lookup
    // needs the text without it, hence + 1, while connect() below needs the whole string.
    if (s->indexOfSignal(QMetaObject::normalizedSignature(signal + 1)) < 0)
        return false;
    const QByteArray target = QMetaObject::normalizedSignature(method + 1);
    // The receiving end may be a slot or a signal to be chained. Returning here also avoids the
    // runtime warning that connect() prints for a method it cannot find.
    if (r->indexOfSlot(target) < 0 && r->indexOfSignal(target) < 0)
        return false;
    return QObject::connect(sender, signal, receiver, method);
}
} // namespace

yvWidget_Main::yvWidget_Main(QWidget *parent) : QWidget(parent), m_makers(defaultTaskWindowMakers())
{
    setObjectName(QStringLiteral("yvWidget_Main"));
    // Created before any engine exists: QObject deletes children in creation order, so the pages
    // inside go before the engines they use.
    m_content = new QWidget(this);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);

    m_homePage = new yvMainWidget_HomePage(m_content);
    connect(this, &yvWidget_Main::signal_updateEvent, m_homePage, &yvMainWidget_HomePage::slot_updateEvent);
    connect(this, &yvWidget_Main::signal_showHomePage, m_homePage, &yvMainWidget_HomePage::slot_showHomePage);
    connect(m_homePage, &yvMainWidget_HomePage::signal_openProductPage, this, &yvWidget_Main::slot_openProductPage);
    m_contentLayout->addWidget(m_homePage);

    // The search is recursive and finds the list inside the home page, so the home page must be
    // built first. The result may be null, and later uses test it again.
    m_deviceList = findChild<yvHomePageWidget_deviceList *>();
    if (m_deviceList) {
        connect(this, &yvWidget_Main::signal_noityDeviceOpenStatus, m_deviceList,
                &yvHomePageWidget_deviceList::slot_noityDeviceOpenStatus);
        connect(m_deviceList, &yvHomePageWidget_deviceList::signal_deviceOffline, this,
                &yvWidget_Main::slot_deviceOffline);
        connect(m_deviceList, &yvHomePageWidget_deviceList::signal_openProductPage, this,
                &yvWidget_Main::slot_openProductPage);
        connect(m_deviceList, &yvHomePageWidget_deviceList::signal_firmewareUpgrade, this,
                &yvWidget_Main::slot_firmewareUpgrade);
    }
    if (auto *offline = findChild<yvHomePageWidget_OfflineDevice *>()) {
        connect(this, &yvWidget_Main::signal_createHistroyItem, offline,
                &yvHomePageWidget_OfflineDevice::slot_createHistroyItem);
        connect(offline, &yvHomePageWidget_OfflineDevice::signal_openHistroyProductPage, this,
                &yvWidget_Main::slot_openHistroyProductPage);
    }

    startuptrace::mark("home page built");
    m_tabBar = new yvMainWidget_ProductButton(this);
    connect(this, &yvWidget_Main::signal_updateEvent, m_tabBar, &yvMainWidget_ProductButton::slot_updateEvent);
    connect(m_tabBar, &yvMainWidget_ProductButton::signal_closeProductPage, this,
            &yvWidget_Main::slot_closeProductPage);
    connect(m_tabBar, &yvMainWidget_ProductButton::signal_showProductPage, this,
            &yvWidget_Main::slot_showProductPage);
    connect(this, &yvWidget_Main::signal_deviceOffline, m_tabBar, &yvMainWidget_ProductButton::slot_deviceOffline);
    connect(this, &yvWidget_Main::signal_OpenProductPage, m_tabBar,
            &yvMainWidget_ProductButton::slot_OpenProductPage);
    connect(this, &yvWidget_Main::signal_switchHomePage, m_tabBar,
            &yvMainWidget_ProductButton::slot_switchHomePage);
    connect(m_tabBar, &yvMainWidget_ProductButton::signal_showMainPage, this, &yvWidget_Main::slot_showMainPage);

    m_homePage->show();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabBar);
    layout->addSpacing(5);
    layout->addWidget(m_content, 1);
}

yvWidget_Main::~yvWidget_Main()
{
    // Task windows still open have no parent: they go first, while the
    // engines they borrow still exist.
    delete m_firmwareWindow.data();
    // Each delete also runs the destroyed handler set at opening, which may resume the paused
    // page, so the page records must still be in the list at this point.
    delete m_imageWindow.data();
    // Pages go with the content area and engines with the page area, as
    // children in creation order; only the records are freed here.
    QMutexLocker lock(&m_pageMutex);
    qDeleteAll(m_pages);
    m_pages.clear();
}

yvMainWidget_ProductPage *yvWidget_Main::pageOf(const QString &id) const
{
    const int i = _subIndexById(id);
    return i < 0 ? nullptr : m_pages[i]->page;
}

// Also null for an open offline page, so a null result does not prove that the page is missing.
yvSVC_protocolParser *yvWidget_Main::engineOf(const QString &id) const
{
    const int i = _subIndexById(id);
    return i < 0 ? nullptr : m_pages[i]->parser;
}

// Gives -1 when no page has the id. An index is good only until m_pages changes: with three pages,
// closing index 0 turns index 2 into 1.
int yvWidget_Main::_subIndexById(const QString &id) const
{
    for (int i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->request.id == id)
            return i;
    return -1;
}

// Reads the device list afresh and walks the pages in opening order. Example: page 0 (device lost)
// and page 1 (device listed) share a port. Page 0 is remembered in first, page 1 is returned at
// once; if neither were listed, the result would be 0. No match gives -1.
int yvWidget_Main::_subIndexByPort(const QString &portName) const
{
    QVector<_sdevicePortInfo> listed;
    m_homePage->getDevicePortInfoList(listed);
    int first = -1;
    for (int i = 0; i < m_pages.size(); ++i) {
        const _commuPortInfo &port = m_pages[i]->request.portInfo;
        if (!pagearea::isDevicePortType(port.portType) || pagearea::portString(port) != portName)
            continue;
        for (const _sdevicePortInfo &device : listed)
            if (device.id == m_pages[i]->request.id)
                return i;
        if (first < 0)
            first = i;
    }
    return first;
}

// exec() runs an event loop until the box is closed, so other slots can run and change the pages
// meanwhile. The callers here return straight after it and use no index or record from before.
void yvWidget_Main::_subWarn(const char *title, const char *text)
{
    QMessageBox box(QMessageBox::Warning, yvSVC_translate(QString::fromUtf8(title)),
                    yvSVC_translate(QString::fromUtf8(text)), QMessageBox::Ok, this);
    box.exec();
}

void yvWidget_Main::_subNoDevice()
{
    _subWarn("No equipment available", "No devices available for upgrade!");
}

void yvWidget_Main::slot_openProductPage(_sProductPortAndConfigInfo info)
{
    // Any value of online other than 1 counts as offline: the port type becomes kOfflinePortType
    // and the port name stays empty, whatever portInfo holds.
    const bool online = info.online == 1;
    const u32_t portType = online ? u32_t(info.portInfo.portType) : pagearea::kOfflinePortType;
    const QString portName = online ? pagearea::portString(info.portInfo) : QString();

    // An open page of this id is only selected again.
    if (_subIndexById(info.id) >= 0) {
        emit signal_OpenProductPage(info.id, info.productName, portType, portName);
        return;
    }
    // An offline product whose offline tab (an offline page, or the page of
    // a lost device) is open: the tab bar selects that tab, so its page is
    // the one shown and nothing new is made for a page nobody would see.
    if (!online) {
        const QString shown = m_tabBar->offlineTabId(info.productName);
        // A tab id without a page here does not count; the code then goes on and makes a new page.
        if (!shown.isEmpty() && _subIndexById(shown) >= 0) {
            emit signal_OpenProductPage(shown, info.productName, pagearea::kOfflinePortType, QString());
            return;
        }
    }

    // Except on the failure path the lock is held to the end, also while the signals below are
    // emitted. QMutex is not recursive by default, so a slot they call directly must not reach
    // slot_closeProductPage, which takes the same lock.
    QMutexLocker lock(&m_pageMutex);
    auto *record = new _sOpenProductPageInfo;
    record->request = info;
    if (online) {
        record->parser = new yvSVC_protocolParser(record->request.portInfo, this);
        // Zero means failure. Nothing has been appended or announced yet, so dropping the engine
        // and the record undoes the whole attempt.
        if (record->parser->yvSVC_openDevice() == 0) {
            YV_LOG(2, "open %s failed!", commuPortName(info.portInfo).constData());
            delete record->parser;
            delete record;
            // The box runs an event loop: never with the page list locked.
            lock.unlock();
            _subWarn("Device failed to open", "The device port is occupied or does not exist!");
            return;
        }
    }
    // For an offline product the engine passed here is null.
    record->page = new yvMainWidget_ProductPage(info, record->parser, m_content);
    connect(this, &yvWidget_Main::signal_deviceOffline, record->page, &yvMainWidget_ProductPage::slot_deviceOffline);
    connect(this, &yvWidget_Main::signal_updateEvent, record->page, &yvMainWidget_ProductPage::slot_updateEvent);
    // Added hidden, because the content layout holds the home page and all product pages at once.
    // slot_showProductPage makes it visible when the tab bar asks for its id.
    record->page->hide();
    m_contentLayout->addWidget(record->page);
    if (auto *scan = record->page->findChild<yvProductWidget_ProductScanDevice *>()) {
        // The page's requests carry its id, so a window is always given this
        // page's own device and engine, never an older page of the same port.
        const QString id = info.id;
        connect(scan, &yvProductWidget_ProductScanDevice::signal_firmewareUpgrade, this,
                [this, id](QString port) { _subFirmwareUpgrade(id, port); });
        connect(scan, &yvProductWidget_ProductScanDevice::signal_viewImage, this,
                [this, id](QString port, _sImageWindowsMode mode) { _subViewImage(id, port, mode); });
    }
    // Must come before signal_OpenProductPage: slot_showProductPage looks for the id in m_pages
    // and would leave a page that is not listed hidden.
    m_pages.append(record);
    emit signal_noityDeviceOpenStatus(info.id, true);
    // The new page is connected by now and so learns the current zoom; the older receivers just
    // get the same value again.
    emit signal_updateEvent(3, m_zoom);
    emit signal_OpenProductPage(info.id, info.productName, portType, portName);
    m_tabBar->setUnit(info.id, info.deviceID);
    emit signal_createHistroyItem(info.productName, portName, info.productType, info.compoistType, info.platform,
                                  portType, info.PID, info.VID, info.deviceID);
    OpenInfo usage;
    // UTC seconds since 1970 in 32 unsigned bits, which last until 2106.
    usage.date = quint32(QDateTime::currentDateTimeUtc().toSecsSinceEpoch());
    usage.productName = info.productName;
    usage.productPort = portType;
    usage.status = info.online;
    DataBase::instance()->addOpenInfo(usage);
}

void yvWidget_Main::slot_openHistroyProductPage(_sProductPortAndConfigInfo info, QString portName)
{
    _sdevicePortInfo device;
    // By serial number for a HID device that has one (its /dev/hidrawN
    // changes at every plug), else by product and port.
    if (!m_homePage->findDevicePortInfo(info, portName, device)) {
        _subWarn("Device not found", "Device does not exist!");
        return;
    }
    // The listed device is opened exactly as a click on its tile opens it:
    // its own identification decides the page (a dongle's kind and remote).
    slot_openProductPage(pagearea::deviceRequest(device));
}

// One pass shows the wanted page and hides the others, so at most one stays visible. An id that no
// page has hides them all and leaves the content area empty.
void yvWidget_Main::slot_showProductPage(QString ids)
{
    if (m_homePage->isVisible())
        m_homePage->hide();
    for (const _sOpenProductPageInfo *record : m_pages)
        record->page->setVisible(record->request.id == ids);
    emit signal_ScrolltoTop();
}

// Pages are hidden, not closed, so their engines and records stay as they are. The two signals
// then tell the home page and the tab bar about the switch.
void yvWidget_Main::slot_triggerHomePage()
{
    for (const _sOpenProductPageInfo *record : m_pages)
        if (record->page->isVisible())
            record->page->hide();
    if (m_homePage->isHidden())
        m_homePage->show();
    emit signal_showHomePage();
    emit signal_switchHomePage();
}

void yvWidget_Main::slot_showMainPage()
{
    slot_triggerHomePage();
}

// The tab bar and the pages hear of the loss before the engine thread is stopped. The page stays
// open and the engine object is kept, so the page's pointer to it remains valid until
// slot_closeProductPage.
void yvWidget_Main::slot_deviceOffline(QString id)
{
    emit signal_deviceOffline(id);
    const int i = _subIndexById(id);
    if (i >= 0 && m_pages[i]->parser)
        m_pages[i]->parser->stopThread();
    // The firmware window is told of every lost id, since it may have been opened for a list of
    // devices and not for one page.
    if (m_firmwareOpen && m_firmwareWindow)
        emit signal_noityFirmwareUpgrade(id);
    // The image window hears only of its own device.
    if (m_imageOpen && m_imageWindow && !id.isEmpty() && id == m_imageDeviceId)
        QMetaObject::invokeMethod(m_imageWindow, "slot_noityPortLoss", Qt::DirectConnection, Q_ARG(QString, id));
}

void yvWidget_Main::slot_closeProductPage(QString ids)
{
    QMutexLocker lock(&m_pageMutex);
    const int i = _subIndexById(ids);
    if (i >= 0) {
        // Taken out of the list before the deletes, so code that runs during them no longer finds
        // this id.
        _sOpenProductPageInfo *record = m_pages.takeAt(i);
        // The page first: its destruction posts the leave-programming steps
        // to the engine, which then stops its thread and closes the port.
        delete record->page;
        delete record->parser;
        delete record;
    }
    emit signal_noityDeviceOpenStatus(ids, false);
    // Runs with m_pageMutex still held, so slot_triggerHomePage must not lock it. It is reached
    // for an unknown id too.
    slot_triggerHomePage();
}

// The values are kept for pages and task windows made later, which receive them by a repeated
// broadcast. Other event numbers are relayed without being stored.
void yvWidget_Main::slot_updateEvent(int event, float value)
{
    if (event == 1)
        m_dpi = value;
    else if (event == 3)
        m_zoom = value;
    emit signal_updateEvent(event, value);
}

// A port with no open page leaves pageId empty, which leads to the window for the listed devices,
// just as an empty port name does.
void yvWidget_Main::slot_firmewareUpgrade(QString portName)
{
    QString pageId;
    if (!portName.isEmpty()) {
        const int i = _subIndexByPort(portName);
        if (i >= 0)
            pageId = m_pages[i]->request.id;
    }
    _subFirmwareUpgrade(pageId, portName);
}

void yvWidget_Main::_subFirmwareUpgrade(const QString &pageId, const QString &portName)
{
    if (m_homePage->getDeviceCount() == 0) {
        _subNoDevice();
        return;
    }
    // Deleting an open window runs its destroyed handler, and _subWindowClosed then resumes the
    // old page and clears m_pausedId and m_keptPort. Done later, it would wipe the values set
    // below for the new window.
    delete m_firmwareWindow.data();
    // An id whose page has been closed also gives -1 and so takes the branch for the listed
    // devices.
    const int pageIndex = pageId.isEmpty() ? -1 : _subIndexById(pageId);
    QVector<_sdevicePortInfo> devices;
    m_homePage->getDevicePortInfoList(devices);
    if (devices.isEmpty()) {
        _subNoDevice();
        return;
    }
    QWidget *window = nullptr;
    if (pageIndex >= 0) {
        const _sOpenProductPageInfo *record = m_pages[pageIndex];
        _sdevicePortInfo device;
        if (!pagearea::ownDeviceRecord(devices, {record->request.id, record->request.productType, record->parser},
                                       device)) {
            _subNoDevice();
            return;
        }
        // Marked before the maker runs. If no window results, the mark is removed again below, so
        // a later close does not resume this page.
        m_pausedId = record->request.id;
        window = m_makers.firmwareSingle ? m_makers.firmwareSingle(device) : nullptr;
    } else {
        QVector<pagearea::OpenPage> open;
        for (const _sOpenProductPageInfo *record : m_pages)
            open.append({record->request.id, record->request.productType, record->parser});
        // The offer can be empty although devices are listed, hence a second check after the one
        // on devices.
        const QVector<_sdevicePortInfo> offer = pagearea::firmwareListOffer(devices, open);
        if (offer.isEmpty()) {
            _subNoDevice();
            return;
        }
        window = m_makers.firmwareList ? m_makers.firmwareList(offer) : nullptr;
    }
    if (!window) {
        m_pausedId.clear();
        return;
    }
    m_firmwareWindow = window;
    connectBySignature(window, SIGNAL(signal_firmwareClose()), this, SLOT(slot_firmwareClose()));
    connectBySignature(this, SIGNAL(signal_noityFirmwareUpgrade(QString)), window,
                       SLOT(slot_noityFirmwareUpgrade(QString)));
    connectBySignature(this, SIGNAL(signal_updateEvent(int, float)), window, SLOT(slot_updateEvent(int, float)));
    if (m_deviceList) {
        connectBySignature(window, SIGNAL(signal_noityDeviceOpenStatus(QString, bool)), m_deviceList,
                           SLOT(slot_noityDeviceOpenStatus(QString, bool)));
        connectBySignature(m_deviceList, SIGNAL(signal_addDevicePort(_sdevicePortInfo)), window,
                           SLOT(slot_addDevicePort(_sdevicePortInfo)));
    }
    // A window gone without its close signal still lets the page go on.
    connect(window, &QObject::destroyed, this, [this] {
        // After a normal close the flag is already false, so a later destruction does nothing. If
        // a newer window has been stored meanwhile, the pointer is not null and the end of the old
        // one does not count as the end of the new one.
        if (m_firmwareOpen && !m_firmwareWindow)
            _subWindowClosed(true);
    });
    // Placed before show() so that it does not first appear elsewhere, and again afterwards,
    // because the size of the window frame is known only once the window is shown.
    onscreen::placeCentred(window, this->window()->geometry());
    m_firmwareOpen = true;
    // Must precede show(): changing window flags hides a widget that is already visible.
    window->setWindowFlag(Qt::WindowCloseButtonHint, false);
    window->show();
    _subPlaceWindow(window, true);
    // The window was connected above, so this broadcast gives it the current DPI and zoom.
    emit signal_updateEvent(1, m_dpi);
    emit signal_updateEvent(3, m_zoom);
    // Stays empty for a request without a port name; _subWindowClosed then resumes no page.
    m_keptPort = portName;
}

// A port without an open page is ignored without a message.
void yvWidget_Main::slot_viewImage(QString portName, _sImageWindowsMode windowMode)
{
    const int i = _subIndexByPort(portName);
    if (i < 0)
        return;
    _subViewImage(m_pages[i]->request.id, portName, windowMode);
}

void yvWidget_Main::_subViewImage(const QString &pageId, const QString &portName, const _sImageWindowsMode &mode)
{
    const int pageIndex = _subIndexById(pageId);
    if (pageIndex < 0)
        return;
    const _sOpenProductPageInfo *record = m_pages[pageIndex];
    QVector<_sdevicePortInfo> devices;
    m_homePage->getDevicePortInfoList(devices);
    if (devices.isEmpty()) {
        _subNoDevice();
        return;
    }
    _sdevicePortInfo device;
    if (!pagearea::ownDeviceRecord(devices, {record->request.id, record->request.productType, record->parser},
                                   device)) {
        // Unlike the firmware window, the image window opens even without a matching listed
        // device: it then gets a blank record that carries just the page's engine.
        device = _sdevicePortInfo();
        device.parser = record->parser;
    }
    // Before m_pausedId is set, for the same reason as with the firmware window: the destroyed
    // handler of the old window clears it.
    delete m_imageWindow.data();
    m_pausedId = record->request.id;
    QWidget *window = m_makers.image ? m_makers.image(device, mode) : nullptr;
    if (!window) {
        m_pausedId.clear();
        return;
    }
    m_imageWindow = window;
    // slot_deviceOffline compares lost ids with this one; while it is empty, no loss is passed to
    // the window.
    m_imageDeviceId = device.id;
    connectBySignature(this, SIGNAL(signal_updateEvent(int, float)), window, SLOT(slot_updateEvent(int, float)));
    connectBySignature(window, SIGNAL(signal_viewImageClose()), this, SLOT(slot_viewImageClose()));
    connect(window, &QObject::destroyed, this, [this] {
        if (m_imageOpen && !m_imageWindow)
            _subWindowClosed(false);
    });
    m_imageOpen = true;
    window->show();
    _subPlaceWindow(window, false);
    emit signal_updateEvent(1, m_dpi);
    emit signal_updateEvent(3, m_zoom);
    m_keptPort = portName;
}

// The screen serves only as a test that one exists; the position comes from the main window's
// geometry. With no screen at all the window stays where it is.
void yvWidget_Main::_subPlaceWindow(QWidget *window, bool logWithoutScreen)
{
    QScreen *screen = this->screen();
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
        if (logWithoutScreen)
            Logger::log(Logger::instance(), 4, __LINE__, "slot_firmewareUpgrade", "%s", "");
    }
    if (!screen)
        return;
    // Its frame centred on the main window, inside the screen.
    onscreen::placeCentred(window, this->window()->geometry());
}

void yvWidget_Main::slot_firmwareClose()
{
    _subWindowClosed(true);
}

void yvWidget_Main::slot_viewImageClose()
{
    _subWindowClosed(false);
}

// Reached by the close signal or by the destroyed handler. A page is resumed only if both the port
// name and the paused id are set and the page is still open; pageOf gives null for one closed
// meanwhile.
void yvWidget_Main::_subWindowClosed(bool firmware)
{
    if (!m_keptPort.isEmpty() && !m_pausedId.isEmpty()) {
        if (yvMainWidget_ProductPage *page = pageOf(m_pausedId))
            page->resumeDevice();
    }
    if (firmware) {
        m_firmwareOpen = false;
        // Forgets the window without deleting it. With the flag false as well, its later
        // destruction does not run this a second time.
        m_firmwareWindow.clear();
    } else {
        m_imageOpen = false;
        m_imageWindow.clear();
        m_imageDeviceId.clear();
    }
    // Both window kinds share these fields, so they are emptied whichever one closed; another call
    // before a new window opens then resumes nothing.
    m_keptPort.clear();
    m_pausedId.clear();
}

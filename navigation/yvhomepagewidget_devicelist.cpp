/*
 * Shows the connected devices as clickable tiles, fed by a serial and a HID monitor that are
 * started here and stopped on destruction. A find slot settles conflicts with listed records,
 * builds the tile and passes the entry to _subAnnounce, which lists it, signals it and renews the
 * layout; a loss slot removes the entry and signals its id. m_entryMutex guards the entries and is
 * not recursive, so helpers such as _subRemoveEntry and _subRelayout expect their caller to hold
 * it, and device signals are sent after it is released.
 */
#include "navigation/yvhomepagewidget_devicelist.h"

#include "controls/scaling.h"
#include "core/logger.h"
#include "core/model/analysis_json.h"
#include "core/startuptrace.h"
#include "core/translations.h"
#include "device/hiddevicemonitorthread.h"
#include "device/serialmonitorthread.h"
#include "navigation/menuresources.h"
#include "navigation/page_area_rules.h"
#include "platform/clock.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QUuid>
#include <QVBoxLayout>
#include <QVariant>

namespace {
using pagearea::portString;

const char *const kFamily = "Microsoft YaHei";
// %1 is the border radius in pixels; half the label's side makes the picture round.
const char *const kPictureStyle = "QLabel {    border-radius: %1px;    border: 2px solid #5A5B5E;    "
                                  "background-color: white;}";
// The family is %1 although the colour %2 stands before it, so arg() must be given the family
// first.
const char *const kLabelStyle = "QLabel {    color: %2;    font-family: \"%1\";    font-weight: bold;    border: none;}";
// Left and right margin of the upgrade button's column.
constexpr int kButtonMargin = 20;

// The logger's %s needs plain characters. The returned array lives until the end of the full
// expression, so constData() stays valid for the length of the log call it is written in.
QByteArray latin(const QString &s)
{
    return s.toLatin1();
}

// What both monitors' records give a new entry, and its fresh id.
template <typename Record> void fillFromRecord(_sdevicePortInfo &device, const Record &record)
{
    device.PID = record.PID;
    device.VID = record.VID;
    device.productType = record.productType;
    device.compoistType = record.compoistType;
    device.deviceInfo = record.deviceInfo;
    // The id names this listing and not the device: the same device listed again gets another id.
    device.id = QUuid::createUuid().toString();
}
} // namespace

yvHomePageWidget_deviceList::yvHomePageWidget_deviceList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yvHomePageWidget_deviceList"));
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    setMinimumWidth(kLeastWidth);
    setMaximumWidth(kMaxWidth);

    initNavigationResources();
    // 1 at 96 DPI and zoom 1; at 192 DPI the factor is 2 and the icon below is 80 pixels wide.
    const float scale = m_dpi / 96 * m_zoom;
    m_header = new QWidget(this);
    m_header->setStyleSheet(QStringLiteral("QWidget {    background-color: #012B49;    border-radius: 5px;}"));
    auto *headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_title = new yvCommon_FittedLabel(m_header);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_title->setFixedHeight(40);
    m_title->setStyleSheet(QStringLiteral("QLabel { color: white; border: none; background-color: #012B49; "
                                          "padding-left: 5px; font-family: \"%1\"; font-weight: bold; }")
                               .arg(QLatin1String(kFamily)));
    controlscale::setScaledFont(m_title, 16, m_zoom);
    m_refresh = new QToolButton(m_header);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setIcon(resourceIcon(QStringLiteral(":/refresh")));
    m_refresh->setIconSize(QSize(int(scale * 40), int(scale * 40)));
    m_refresh->setStyleSheet(QStringLiteral("QToolButton {    background-color: #012B49;    border: none;}"));
    m_refresh->setCursor(Qt::PointingHandCursor);
    connect(m_refresh, &QToolButton::clicked, this, &yvHomePageWidget_deviceList::slot_haldleRefreshButton);
    headerLayout->addWidget(m_title);
    headerLayout->addStretch(1);
    headerLayout->addWidget(m_refresh);

    m_tiles = new QVBoxLayout;
    // _subRelayout reads the left and right margins back from this layout, so its width sums
    // follow a change made here.
    m_tiles->setContentsMargins(20, 20, 20, 100);
    m_tiles->setSpacing(10);

    m_upgrade = new QPushButton(this);
    m_upgrade->setObjectName(QStringLiteral("upgradeButton"));
    m_upgrade->setFixedSize(300, 40);
    m_upgrade->setStyleSheet(
        QStringLiteral("QPushButton {   color: #626262;   background-color: white;   border: 1px solid #EF8200;   "
                       "border-radius: 5px;   font-family: \"%1\";   font-weight: bold;   outline: none;}"
                       "QPushButton:hover {   background-color: #EF8200;}")
            .arg(QLatin1String(kFamily)));
    m_upgrade->setCursor(Qt::PointingHandCursor);
    controlscale::setScaledFont(m_upgrade, 14, m_zoom);
    connect(m_upgrade, &QPushButton::clicked, this, &yvHomePageWidget_deviceList::slot_haldleUpgradeButton);
    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(kButtonMargin, 0, kButtonMargin, 0);
    buttons->setSpacing(30);
    buttons->addWidget(m_upgrade, 0, Qt::AlignHCenter);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addLayout(m_tiles);
    layout->addLayout(buttons);
    layout->addStretch(0);
    // Only the texts are set here. Their sizes come from _subRelayout, which the first resize
    // event brings about through the relayout timer.
    _subRetranslate();

    m_stopTimer = new QTimer(this);
    m_stopTimer->setSingleShot(true);
    connect(m_stopTimer, &QTimer::timeout, this, &yvHomePageWidget_deviceList::slot_handleAnimationTimeout);
    m_relayoutTimer = new QTimer(this);
    // Restarted by each change of size, so dragging a window edge leads to one relayout 20 ms
    // after the last change instead of one per step.
    m_relayoutTimer->setInterval(20);
    connect(m_relayoutTimer, &QTimer::timeout, this, &yvHomePageWidget_deviceList::slot_updateInterface);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kRefreshTurnMs);
    m_animation->setStartValue(0);
    m_animation->setEndValue(360);
    // Loops without end; m_stopTimer is what ends the turning.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            &yvHomePageWidget_deviceList::slot_handleAnimationValChange);
    connect(m_animation, &QVariantAnimation::finished, this,
            &yvHomePageWidget_deviceList::slot_handleAnimationFinished);

    // The serial monitor first, then the HID monitor; both parentless, owned
    // here and stopped in the destructor.
    m_serialMonitor = new SerialMonitorThread;
    // The connections of each monitor are made before its start, so that a device found at once is
    // not missed.
    connect(this, &yvHomePageWidget_deviceList::signal_refreshPort, m_serialMonitor,
            &SerialMonitorThread::slot_refreshPort);
    connect(m_serialMonitor, &SerialMonitorThread::signal_refreshICO, this, &yvHomePageWidget_deviceList::slot_refreshICO);
    connect(m_serialMonitor, &SerialMonitorThread::signal_findNewSerialDevice, this,
            &yvHomePageWidget_deviceList::slot_findNewSerialDevice);
    connect(m_serialMonitor, &SerialMonitorThread::signal_serialDeviceLoss, this,
            &yvHomePageWidget_deviceList::slot_serialDeviceLoss);
    m_serialMonitor->start(QThread::InheritPriority);
    startuptrace::mark("serial monitor started");

    m_hidMonitor = new HIDDeviceMonitorThread;
    connect(this, &yvHomePageWidget_deviceList::signal_refreshPort, m_hidMonitor,
            &HIDDeviceMonitorThread::slot_refreshPort);
    connect(m_hidMonitor, &HIDDeviceMonitorThread::signal_refreshICO, this, &yvHomePageWidget_deviceList::slot_refreshICO);
    connect(m_hidMonitor, &HIDDeviceMonitorThread::signal_findNewHIDDevice, this,
            &yvHomePageWidget_deviceList::slot_findNewHIDDevice);
    connect(m_hidMonitor, &HIDDeviceMonitorThread::signal_hidDeviceDeviceLoss, this,
            &yvHomePageWidget_deviceList::slot_hidDeviceLoss);
    m_hidMonitor->start(QThread::InheritPriority);
    startuptrace::mark("HID monitor started");
}

yvHomePageWidget_deviceList::~yvHomePageWidget_deviceList()
{
    // Both stop requests first, so the two loops end side by side.
    m_serialMonitor->stop();
    m_hidMonitor->stop();
    m_serialMonitor->wait(2000);
    m_hidMonitor->wait(2000);
    delete m_serialMonitor;
    delete m_hidMonitor;
    // The tiles are children of this widget and are deleted with it, so what is left to free here
    // are the entries.
    std::lock_guard<std::mutex> lock(m_entryMutex);
    qDeleteAll(m_entries);
    m_entries.clear();
}

int yvHomePageWidget_deviceList::getDeviceCount() const
{
    std::lock_guard<std::mutex> lock(m_entryMutex);
    return m_entries.size();
}

// Appends copies to out without clearing it first, and returns 1 for an empty list too. The copies
// stay valid when an entry is removed later.
int yvHomePageWidget_deviceList::getDevicePortInfoList(QVector<_sdevicePortInfo> &out) const
{
    std::lock_guard<std::mutex> lock(m_entryMutex);
    for (const Entry *entry : m_entries)
        out.append(entry->device);
    return 1;
}

// The first match in list order wins. device is written only when 1 is returned and is left as it
// was on 0.
int yvHomePageWidget_deviceList::findDevicePortInfo(const _sProductPortAndConfigInfo &item,
                                                    const QString &portName, _sdevicePortInfo &device) const
{
    std::lock_guard<std::mutex> lock(m_entryMutex);
    for (const Entry *entry : m_entries) {
        if (pagearea::isHistoryDevice(entry->device, item, portName)) {
            device = entry->device;
            return 1;
        }
    }
    return 0;
}

// One search for the three accessors below, with a pointer to member choosing the widget; null
// when no entry has the id. The lock ends with the call, so the caller must not keep the pointer
// beyond the life of the tile.
template <typename Widget>
Widget *yvHomePageWidget_deviceList::_subWidgetOf(const QString &id, Widget *Entry::*widget) const
{
    std::lock_guard<std::mutex> lock(m_entryMutex);
    for (const Entry *entry : m_entries)
        if (entry->device.id == id)
            return entry->*widget;
    return nullptr;
}

QPushButton *yvHomePageWidget_deviceList::tileOf(const QString &id) const
{
    return _subWidgetOf(id, &Entry::tile);
}

QLabel *yvHomePageWidget_deviceList::pictureOf(const QString &id) const
{
    return _subWidgetOf(id, &Entry::picture);
}

QLabel *yvHomePageWidget_deviceList::nameLabelOf(const QString &id) const
{
    return _subWidgetOf(id, &Entry::nameLabel);
}

bool yvHomePageWidget_deviceList::refreshTurning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

// The caller holds m_entryMutex and passes a valid index. No signal is sent from here: the id is
// copied before the entry is freed and returned, so that the caller can report the loss once the
// lock is released.
QString yvHomePageWidget_deviceList::_subRemoveEntry(int index)
{
    Entry *entry = m_entries.takeAt(index);
    const QString id = entry->device.id;
    if (entry->tile) {
        m_tiles->removeWidget(entry->tile);
        // Deletion waits for the event loop, so a tile that is still handling an event is not
        // destroyed under it; the layout has already let go of it.
        entry->tile->deleteLater();
    }
    delete entry;
    return id;
}

// A closed entry on the same path is replaced by the new record, and an open one is kept because a
// page is working with it. After that the serial number is compared with devices listed on other
// kinds of port, and what remains is listed as a new entry.
void yvHomePageWidget_deviceList::slot_findNewHIDDevice(_HIDDeviceInformation deviceInfo)
{
    // A unique_lock, because _subAnnounce has to release the mutex around its signal and take it
    // again.
    std::unique_lock<std::mutex> lock(m_entryMutex);
    YV_LOG(3, "发现HID设备[%s %s]!", latin(deviceInfo.path).constData(),
           latin(deviceInfo.deviceInfo.value(QStringLiteral("productName"))).constData());
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry *entry = m_entries[i];
        const int type = entry->device.portInfo.portType;
        if ((type == 1 || type == 3) && portString(entry->device.portInfo) == deviceInfo.path) {
            if (entry->open) {
                YV_LOG(4, "HID列表刷新，[%s]被打开不做替换!", latin(deviceInfo.path).constData());
                return;
            }
            _subRemoveEntry(i);
            // The search must end here: entry has been freed and the indices behind i have moved.
            break;
        }
    }
    // The same device reached over a serial port as well: keep the first.
    const QString serialId = deviceInfo.deviceInfo.value(QStringLiteral("serialID"));
    // The comparison is limited to product type 1; HID devices of other types are listed without
    // it.
    if (deviceInfo.productType == 1 && yvSVC_hasSerialNumber(serialId)) {
        for (const Entry *entry : m_entries) {
            const int type = entry->device.portInfo.portType;
            if (type != 1 && type != 3 &&
                yvSVC_sameSerialNumber(entry->device.deviceInfo.value(QStringLiteral("serialID")),
                                       serialId)) {
                YV_LOG(4, "Found the same device, discard it!");
                return;
            }
        }
    }
    auto *entry = new Entry;
    // At this point the entry has no tile and is not in the list, so when the port is not accepted
    // a plain delete undoes everything.
    if (!commuSetHidPort(entry->device.portInfo, int32_t(deviceInfo.portType), deviceInfo.path.toLatin1())) {
        delete entry;
        return;
    }
    fillFromRecord(entry->device, deviceInfo);
    // Upper-case hexadecimal without leading zeros: PID 1155 and VID 5824 read "PID:483 VID:16C0".
    const QString caption = QStringLiteral("PID:%1 VID:%2")
                                .arg(QString::number(deviceInfo.PID, 16).toUpper(),
                                     QString::number(deviceInfo.VID, 16).toUpper());
    _subCreateProduct(entry, caption);
    _subAnnounce(entry, lock);
}

// The serial counterpart of slot_findNewHIDDevice, with the port name as key and as caption. Its
// duplicate check covers every product type and looks at entries whose port is not a serial one,
// so of two ways to the same device the one listed first stays.
void yvHomePageWidget_deviceList::slot_findNewSerialDevice(_serialInformation deviceInfo)
{
    std::unique_lock<std::mutex> lock(m_entryMutex);
    YV_LOG(3, "发现串口设备[%s %s]!", latin(deviceInfo.serialName).constData(),
           latin(deviceInfo.deviceInfo.value(QStringLiteral("productName"))).constData());
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry *entry = m_entries[i];
        if (entry->device.portInfo.portType == 2 &&
            portString(entry->device.portInfo) == deviceInfo.serialName) {
            if (entry->open) {
                YV_LOG(4, "串口列表刷新，[%s]被打开不做替换!", latin(deviceInfo.serialName).constData());
                return;
            }
            _subRemoveEntry(i);
            break;
        }
    }
    const QString serialId = deviceInfo.deviceInfo.value(QStringLiteral("serialID"));
    if (yvSVC_hasSerialNumber(serialId)) {
        for (const Entry *entry : m_entries) {
            if (entry->device.portInfo.portType != 2 &&
                yvSVC_sameSerialNumber(entry->device.deviceInfo.value(QStringLiteral("serialID")),
                                       serialId)) {
                YV_LOG(3, "Found the same device, discard it; %s!", latin(serialId).constData());
                return;
            }
        }
    }
    auto *entry = new Entry;
    const _serialConfig &set = deviceInfo.serialConfig;
    if (!commuSetSerialPort(entry->device.portInfo, deviceInfo.serialName.toLatin1(), set.baudRate,
                            set.dataBits, set.stopCode, set.parity)) {
        delete entry;
        return;
    }
    fillFromRecord(entry->device, deviceInfo);
    _subCreateProduct(entry, deviceInfo.serialName);
    _subAnnounce(entry, lock);
}

// Expects the port and the record's fields to be filled in and the caller to hold m_entryMutex. It
// completes the entry with the product's configuration and the widgets, but does not list it; that
// is left to _subAnnounce. The sizes given here are first values that _subRelayout replaces.
void yvHomePageWidget_deviceList::_subCreateProduct(Entry *entry, const QString &caption)
{
    const float scale = m_dpi / 96 * m_zoom;
    auto *tile = new QPushButton(this);
    tile->setStyleSheet(QStringLiteral("QPushButton { outline: none; }"));
    tile->setFixedHeight(int(scale * 80));
    connect(tile, &QPushButton::clicked, this, &yvHomePageWidget_deviceList::slot_handleProductButtonClicked);
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setAlignment(Qt::AlignLeft);
    // The upper and lower 10 are the 20 that _subRelayout adds to the labels' height, so the two
    // must change together.
    tileLayout->setContentsMargins(10, 10, 10, 10);
    tileLayout->setSpacing(10);

    auto *picture = new QLabel(tile);
    const int side = int(scale * 60);
    picture->setFixedSize(side, side);
    picture->setStyleSheet(QString::fromLatin1(kPictureStyle).arg(30));
    QString name = entry->device.deviceInfo.value(QStringLiteral("productName"));
    QString platformName = entry->device.deviceInfo.value(QStringLiteral("platform"));
    // Affects the configuration lookup alone; the name label below still shows the product name
    // from the record.
    if (entry->device.productType == 4)
        name = QStringLiteral("Wireless");
    YV_LOG(3, "%s %s", latin(platformName).constData(), latin(name).constData());
    yvSVC_analysisJson::instance()->findProductConfig(name, platformName, entry->config);
    if (!platformName.isEmpty())
        entry->device.deviceInfo.insert(QStringLiteral("platform"), platformName);
    entry->picture = picture;
    // Must follow the lookup, since _subPicture takes the image path from entry->config.
    picture->setPixmap(_subPicture(entry, 46));
    picture->setAlignment(Qt::AlignCenter);

    auto *text = new QVBoxLayout;
    text->setSpacing(5);
    entry->nameLabel = new yvCommon_FittedLabel(tile);
    entry->nameLabel->setFullText(entry->device.deviceInfo.value(QStringLiteral("productName")));
    entry->nameLabel->setStyleSheet(QString::fromLatin1(kLabelStyle).arg(QLatin1String(kFamily), "#5A5B5E"));
    controlscale::setScaledFont(entry->nameLabel, 14, m_zoom);
    entry->captionLabel = new yvCommon_FittedLabel(tile);
    entry->captionLabel->setFullText(caption);
    entry->captionLabel->setStyleSheet(QString::fromLatin1(kLabelStyle).arg(QLatin1String(kFamily), "#939496"));
    controlscale::setScaledFont(entry->captionLabel, 10, m_zoom);
    for (yvCommon_FittedLabel *label : {entry->nameLabel, entry->captionLabel}) {
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        label->setToolTipZoom(m_zoom);
    }
    text->addWidget(entry->nameLabel);
    text->addWidget(entry->captionLabel);
    tileLayout->addWidget(picture, 1);
    tileLayout->addLayout(text, 2);
    tile->setStyleSheet(
        QStringLiteral("QPushButton {    background-color: #F8F9FA;    border: none;    outline: none;}"));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Assistive tools read the tile as one button: the product and its port.
    tile->setAccessibleName(entry->device.deviceInfo.value(QStringLiteral("productName")) + QLatin1Char(' ') +
                            portString(entry->device.portInfo));
    // slot_handleProductButtonClicked finds the entry of a click by comparing the sender with this
    // pointer.
    entry->tile = tile;
    m_tiles->addWidget(tile);
}

// Gives a null pixmap when there is no picture to load; otherwise the longer side of the result
// equals side and the proportions are kept. The picture is loaded anew on each call, so repeated
// zooming does not scale an already scaled copy.
QPixmap yvHomePageWidget_deviceList::_subPicture(const Entry *entry, int side) const
{
    QString image = entry->config.productImage;
    // A wireless set whose dongle reports product type 2 shows the second
    // picture.
    if (entry->device.productType == 4 &&
        entry->device.deviceInfo.value(QStringLiteral("productType")).toInt() == 2 &&
        !entry->config.productImage1.isEmpty())
        image = entry->config.productImage1;
    const QPixmap picture(image);
    // Scaling a null pixmap would make Qt print a warning.
    if (picture.isNull())
        return picture;
    return picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Called with the lock held, and returns with it held again. The entry is appended before the
// signal, so a slot that asks the list for the new device already finds it.
void yvHomePageWidget_deviceList::_subAnnounce(Entry *entry, std::unique_lock<std::mutex> &lock)
{
    m_entries.append(entry);
    // Once the mutex is free the entry may be removed and deleted, so the signal carries a copy
    // and entry is not used again below.
    const _sdevicePortInfo copy = entry->device;
    // A slot reached by the signal may call back into the list.
    lock.unlock();
    emit signal_addDevicePort(copy);
    // The two calls that follow walk m_entries and need the mutex again.
    lock.lock();
    _subApplyFonts();
    _subRelayout();
}

// Removes the first entry whose port text equals port, whether or not its page is open. The id is
// carried out of the locked block, so the offline signal is sent without the mutex; a port that is
// not listed leaves it empty and sends nothing.
void yvHomePageWidget_deviceList::_subDeviceLoss(const QString &port, const char *message)
{
    QString id;
    {
        std::lock_guard<std::mutex> lock(m_entryMutex);
        YV_LOG(3, "%s[%s]!", message, latin(port).constData());
        for (int i = 0; i < m_entries.size(); ++i) {
            if (portString(m_entries[i]->device.portInfo) == port) {
                id = _subRemoveEntry(i);
                break;
            }
        }
    }
    if (!id.isEmpty())
        emit signal_deviceOffline(id);
}

void yvHomePageWidget_deviceList::slot_hidDeviceLoss(QString hidPath)
{
    _subDeviceLoss(hidPath, "HID设备丢失");
}

void yvHomePageWidget_deviceList::slot_serialDeviceLoss(QString serialName)
{
    _subDeviceLoss(serialName, "串口设备丢失");
}

// The flag protects an entry: while it is set, a monitor's new report for the port does not
// replace the record and a refresh does not remove the tile. An unknown id changes nothing.
void yvHomePageWidget_deviceList::slot_noityDeviceOpenStatus(QString id, bool open)
{
    std::lock_guard<std::mutex> lock(m_entryMutex);
    for (Entry *entry : m_entries)
        if (entry->device.id == id)
            entry->open = open;
}

// Finds the entry whose tile sent the click and builds the request under the lock, then emits it
// without the lock, since opening a page may lead back into this list, for example to set the open
// flag.
void yvHomePageWidget_deviceList::slot_handleProductButtonClicked()
{
    auto *tile = qobject_cast<QPushButton *>(sender());
    _sProductPortAndConfigInfo info;
    {
        std::lock_guard<std::mutex> lock(m_entryMutex);
        Entry *found = nullptr;
        for (Entry *entry : m_entries)
            if (tile && entry->tile == tile)
                found = entry;
        if (!found)
            return;
        // An unsigned difference: right across the wrap of the tick count.
        const quint32 now = platform::tickCount();
        // With lastClick at 4294967246 and now at 50 after the wrap, the difference is 100, as it
        // should be.
        if (quint32(now - found->lastClick) < kClickDebounceMs)
            return;
        // Set for accepted clicks only, so the waiting time runs from the last click that opened
        // something and is not prolonged by ignored ones.
        found->lastClick = now;
        info = pagearea::deviceRequest(found->device);
    }
    emit signal_openProductPage(info);
}

void yvHomePageWidget_deviceList::slot_haldleRefreshButton()
{
    QStringList openPorts;
    {
        std::lock_guard<std::mutex> lock(m_entryMutex);
        // Walked from the end, because a removal shifts only the indices already visited;
        // prepending then gives the open ports in list order.
        for (int i = m_entries.size() - 1; i >= 0; --i) {
            if (m_entries[i]->open)
                openPorts.prepend(portString(m_entries[i]->device.portInfo));
            else
                _subRemoveEntry(i);
        }
    }
    // A turn in progress keeps its own stop timer; slot_refreshICO is what prolongs it.
    if (!refreshTurning()) {
        m_animation->start();
        m_stopTimer->start(kRefreshTurnMs);
    }
    // The monitors forget every other port, so the devices present come
    // back with new ids.
    emit signal_refreshPort(openPorts);
}

void yvHomePageWidget_deviceList::slot_haldleUpgradeButton()
{
    emit signal_firmewareUpgrade(QString());
}

// Each report from a monitor restarts the stop timer, so the icon goes on turning until
// kRefreshTurnMs have passed without another report.
void yvHomePageWidget_deviceList::slot_refreshICO()
{
    std::lock_guard<std::mutex> lock(m_animationMutex);
    if (!refreshTurning())
        m_animation->start();
    m_stopTimer->stop();
    m_stopTimer->start(kRefreshTurnMs);
}

void yvHomePageWidget_deviceList::slot_handleAnimationValChange(QVariant value)
{
    _subSetRefreshIcon(value.toInt());
}

void yvHomePageWidget_deviceList::slot_handleAnimationTimeout()
{
    if (!refreshTurning())
        return;
    m_animation->stop();
    // The animation may stop at any angle, so the icon is drawn upright again.
    _subSetRefreshIcon(0);
}

void yvHomePageWidget_deviceList::slot_handleAnimationFinished()
{
    _subSetRefreshIcon(0);
}

// Draws the icon for one step of the animation. The picture is loaded and scaled anew each time,
// so the error of one rotation does not add to the next.
void yvHomePageWidget_deviceList::_subSetRefreshIcon(int angle)
{
    // At least 1, since a height of 0 would give an empty pixmap that cannot be painted on.
    const int side = qMax(1, m_refresh->height());
    const QPixmap image =
        QPixmap(QStringLiteral(":/refresh")).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (angle == 0) {
        m_refresh->setIcon(QIcon(image));
        return;
    }
    QPixmap turned(side, side);
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // rotate() turns about the origin, so the origin is moved to the centre first and back
    // afterwards; for a side of 40 that is 20 pixels each way.
    painter.translate(side / 2, side / 2);
    painter.rotate(angle);
    painter.translate(-(side / 2), -(side / 2));
    painter.drawPixmap(0, 0, image);
    painter.end();
    m_refresh->setIcon(QIcon(turned));
}

// Event 1 carries the DPI and event 3 the zoom; other events change nothing here. Each event is
// passed on afterwards, when the mutex is free again.
void yvHomePageWidget_deviceList::slot_updateEvent(int event, float value)
{
    if (event == 1)
        m_dpi = value;
    else if (event == 3)
        m_zoom = value;
    if (event == 1 || event == 3) {
        std::lock_guard<std::mutex> lock(m_entryMutex);
        _subApplyFonts();
        _subRelayout();
    }
    emit signal_updateEvent(event, value);
}

void yvHomePageWidget_deviceList::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Comes before the relayout, which measures the new title and may wrap the button's text
        // that is set here in one line.
        _subRetranslate();
        std::lock_guard<std::mutex> lock(m_entryMutex);
        _subRelayout();
    }
    QWidget::changeEvent(event);
}

// Starts the timer instead of laying out at once: _subRelayout changes widths while it holds
// m_entryMutex, and a resize answered directly would try to lock it a second time.
void yvHomePageWidget_deviceList::resizeEvent(QResizeEvent *event)
{
    if (event->size() != m_lastSize) {
        m_lastSize = event->size();
        m_relayoutTimer->start();
    }
    QWidget::resizeEvent(event);
}

void yvHomePageWidget_deviceList::slot_updateInterface()
{
    // The timer repeats by itself; stopping it here makes each start count once.
    m_relayoutTimer->stop();
    std::lock_guard<std::mutex> lock(m_entryMutex);
    _subRelayout();
}

// Touches no entry and takes no lock, so it can be called with or without m_entryMutex held, and
// both happen.
void yvHomePageWidget_deviceList::_subRetranslate()
{
    m_title->setFullText(yvSVC_translate(QStringLiteral("DETECTED DEVICES")));
    // The relayout wraps the text where the list is narrower than it; it
    // is read in one line.
    m_upgrade->setText(yvSVC_translate(QStringLiteral("FIRMWARE UPGRADE")));
    m_upgrade->setAccessibleName(m_upgrade->text());
    controlscale::setToolTipText(m_refresh, yvSVC_translate(QStringLiteral("Refresh")), m_zoom);
    controlscale::setToolTipText(m_upgrade, yvSVC_translate(QStringLiteral("Update the firmware of the list devices.")), m_zoom);
}

// The caller holds m_entryMutex and must call _subRelayout afterwards: the fonts have changed but
// the sizes have not, and the upgrade button is back to its unwrapped text.
void yvHomePageWidget_deviceList::_subApplyFonts()
{
    for (const Entry *entry : m_entries) {
        for (yvCommon_FittedLabel *label : {entry->nameLabel, entry->captionLabel}) {
            controlscale::applyZoom(label, m_zoom);
            label->setToolTipZoom(m_zoom);
        }
    }
    controlscale::applyZoom(m_title, m_zoom);
    m_title->setToolTipZoom(m_zoom);
    controlscale::applyZoom(m_upgrade, m_zoom);
    // Sets the tool tips again, because their text is given together with the zoom.
    _subRetranslate();
}

int yvHomePageWidget_deviceList::_subTileSide(const Entry *entry) const
{
    // The tile is its two labels (font height + 10 each) + 20 high, and the
    // picture is 20 less: the labels' height.
    int side = 0;
    // Font heights of 22 and 16 give 32 + 26 = 58, in a tile 78 high.
    for (QLabel *label : {entry->nameLabel, entry->captionLabel})
        side += QFontMetrics(label->font()).height() + 10;
    return qMax(1, side);
}

// Works in two passes with m_entryMutex held by the caller. The first measures the texts of the
// title, the tiles and the button to find the width wished for and the least width, and applies
// both as limits; the second sizes the widgets for the width the list then has.
void yvHomePageWidget_deviceList::_subRelayout()
{
    // Every width is measured with the font the label is drawn with: the
    // style sheets' bold weight comes with the polish, which a tile listed
    // while the window is up (or before it shows) has not had yet.
    m_title->ensurePolished();
    m_upgrade->ensurePolished();
    for (const Entry *entry : m_entries) {
        entry->nameLabel->ensurePolished();
        entry->captionLabel->ensurePolished();
    }
    const float scale = m_dpi / 96 * m_zoom;
    const QFontMetrics title(m_title->font());
    const int advance = title.horizontalAdvance(m_title->fullText());
    // As wide as its text asks (its style's padding and box included), less
    // where the list is narrower.
    m_title->setMaximumWidth(qMax(advance + 20, m_title->sizeHint().width()));
    m_title->setFixedHeight(title.height() + 10);
    m_refresh->setIconSize(QSize(title.height(), title.height()));
    // While the animation runs it sets the icon itself, and replacing it here would make it jump.
    if (!refreshTurning())
        m_refresh->setIcon(resourceIcon(QStringLiteral(":/refresh")));

    // What the list asks for: its zoomed width, or its title's, the tiles'
    // whole texts up to kMaxWidth, and the upgrade button's text in one
    // line. What it needs at the least: the title cut to its start beside
    // the refresh button, every tile with its name and caption cut to their
    // start, the upgrade button's longest word.
    int wish = int(scale * 300);
    // At scale 1 a title 280 wide and 24 high needs 324, more than 300, so the wish becomes 334 or
    // the header's own hint if that is larger.
    if (advance + 20 + title.height() > scale * 300)
        wish = qMax(advance + title.height() + 30, m_header->sizeHint().width());
    // Limits what long device names can ask for, but not below a wish that the title has already
    // raised.
    const int cap = qMax(kMaxWidth, wish);
    int least = qMax(qMin(kLeastWidth, int(scale * 300)), m_header->minimumSizeHint().width());
    const QMargins column = m_tiles->contentsMargins();
    // The part of a tile's row that its texts cannot use: with column margins of 20, tile margins
    // of 10, a spacing of 10 and a picture of 58 it is 40 + 20 + 58 + 10 = 128.
    auto fixedOf = [&column](const Entry *entry, int side) {
        const QMargins inner = entry->tile->layout()->contentsMargins();
        return column.left() + column.right() + inner.left() + inner.right() + side +
               entry->tile->layout()->spacing();
    };
    for (const Entry *entry : m_entries) {
        const int fixed = fixedOf(entry, _subTileSide(entry));
        const QFontMetrics name(entry->nameLabel->font());
        const QFontMetrics caption(entry->captionLabel->font());
        const int whole = qMax(name.horizontalAdvance(entry->nameLabel->fullText()),
                               caption.horizontalAdvance(entry->captionLabel->fullText()));
        // The 20 is the allowance the labels get below. A fixed part of 128 and a text of 200 wish
        // for 348, and at that width the room is 220, just what the label takes.
        wish = qMax(wish, qMin(cap, fixed + whole + 20));
        // Not limited by cap: below this width a tile could not show even the shortened texts.
        least = qMax(least, fixed + 20 +
                                qMax(fittedtext::narrowest(name, entry->nameLabel->fullText()),
                                     fittedtext::narrowest(caption, entry->captionLabel->fullText())));
    }
    const QFontMetrics button(m_upgrade->font());
    const QString upgrade = yvSVC_translate(QStringLiteral("FIRMWARE UPGRADE"));
    wish = qMax(wish, 2 * kButtonMargin + button.horizontalAdvance(upgrade) + 10);
    least = qMax(least, 2 * kButtonMargin + controlscale::longestWordAdvance(button, upgrade) + 10);
    // Never below least, because qBound in _subApplyWidth needs its lower limit not to exceed its
    // upper one.
    m_wishWidth = qMax(wish, least);
    m_leastWidth = least;
    _subApplyWidth();

    // Laid out for the width the list has.
    const int listWidth = qBound(minimumWidth(), width(), maximumWidth());
    for (const Entry *entry : m_entries) {
        const int side = _subTileSide(entry);
        const int room = listWidth - fixedOf(entry, side);
        int labels = 0;
        for (yvCommon_FittedLabel *label : {entry->nameLabel, entry->captionLabel}) {
            const QFontMetrics fm(label->font());
            // A text wider than room gets a label of room's width, and the fitted label has to
            // shorten it.
            label->setFixedSize(qMin(fm.horizontalAdvance(label->fullText()) + 20, room), fm.height() + 10);
            labels += fm.height() + 10;
        }
        const int tileHeight = labels + 20;
        entry->tile->setFixedHeight(tileHeight);
        // A square whose border radius is half its side: a circle.
        entry->picture->setFixedSize(side, side);
        entry->picture->setStyleSheet(QString::fromLatin1(kPictureStyle).arg(side / 2));
        // The picture is smaller than its circle, to stay off the border: a side of 58 gives 44.
        entry->picture->setPixmap(_subPicture(entry, int(side / 1.3)));
    }
    // The upgrade button's text in one line, or wrapped into the room.
    const int room = listWidth - 2 * kButtonMargin - 10;
    if (button.horizontalAdvance(upgrade) <= room) {
        m_upgrade->setText(upgrade);
        m_upgrade->setFixedSize(button.horizontalAdvance(upgrade) + 10, button.height() + 10);
    } else {
        const QString wrapped = wrapTextToWidth(upgrade, m_upgrade->font(), room);
        // The button is made as wide as its longest line, which can be less than the room it was
        // wrapped for.
        int widest = 0;
        for (const QString &line : wrapped.split(QLatin1Char('\n')))
            widest = qMax(widest, button.horizontalAdvance(line));
        m_upgrade->setText(wrapped);
        m_upgrade->setFixedSize(widest + 10,
                                controlscale::wrappedTextHeight(m_upgrade->font(), wrapped, widest) + 10);
    }
}

// Takes the width the list may claim as its minimum. An unchanged value returns early, and a new
// one moves only the width limits; the tiles follow through the resize event if the width really
// changes.
void yvHomePageWidget_deviceList::setRoom(int width)
{
    if (width == m_room)
        return;
    m_room = width;
    _subApplyWidth();
}

void yvHomePageWidget_deviceList::_subApplyWidth()
{
    // With a least width of 250 and a wish of 348, a room of 300 gives 300, a room of 500 gives
    // 348 and a room of 100 still gives 250.
    const int minimum = qBound(m_leastWidth, m_room, m_wishWidth);
    setMinimumWidth(minimum);
    // Raised along with the minimum, so that the minimum never exceeds the maximum.
    setMaximumWidth(qMax(kMaxWidth, minimum));
    // The home page is as narrow as the list's least: a new least changes
    // what it needs also where the minimum stays.
    if (m_leastWidth != m_appliedLeast) {
        m_appliedLeast = m_leastWidth;
        updateGeometry();
    }
}

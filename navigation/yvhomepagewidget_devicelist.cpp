#include "navigation/yvhomepagewidget_devicelist.h"

#include "core/logger.h"
#include "core/model/analysis_json.h"
#include "core/translations.h"
#include "device/hiddevicemonitorthread.h"
#include "device/serialmonitorthread.h"
#include "platform/clock.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QVariant>

namespace {
QString portString(const _commuPortInfo &port)
{
    return QString::fromLatin1(commuPortName(port));
}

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
    setMinimumWidth(300);
    setMaximumWidth(460);

    m_title = new QLabel(this);
    m_title->setProperty("fontSize", 16);
    m_title->setStyleSheet(
        QStringLiteral("QLabel { color: white; background-color: #012B49; padding-left: 5px; "
                       "font-weight: bold; }"));
    m_title->setFixedHeight(40);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    m_tiles = new QVBoxLayout;
    m_tiles->setContentsMargins(20, 20, 20, 100);
    m_tiles->setSpacing(10);
    layout->addLayout(m_tiles);
    layout->addStretch(1);
    _subRetranslate();

    // The serial monitor first, then the HID monitor; both parentless, owned
    // here and stopped in the destructor.
    m_serialMonitor = new SerialMonitorThread;
    connect(this, &yvHomePageWidget_deviceList::signal_refreshPort, m_serialMonitor,
            &SerialMonitorThread::slot_refreshPort);
    connect(m_serialMonitor, &SerialMonitorThread::signal_findNewSerialDevice, this,
            &yvHomePageWidget_deviceList::slot_findNewSerialDevice);
    connect(m_serialMonitor, &SerialMonitorThread::signal_serialDeviceLoss, this,
            &yvHomePageWidget_deviceList::slot_serialDeviceLoss);
    m_serialMonitor->start(QThread::InheritPriority);

    m_hidMonitor = new HIDDeviceMonitorThread;
    connect(this, &yvHomePageWidget_deviceList::signal_refreshPort, m_hidMonitor,
            &HIDDeviceMonitorThread::slot_refreshPort);
    connect(m_hidMonitor, &HIDDeviceMonitorThread::signal_findNewHIDDevice, this,
            &yvHomePageWidget_deviceList::slot_findNewHIDDevice);
    connect(m_hidMonitor, &HIDDeviceMonitorThread::signal_hidDeviceDeviceLoss, this,
            &yvHomePageWidget_deviceList::slot_hidDeviceLoss);
    m_hidMonitor->start(QThread::InheritPriority);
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
    std::lock_guard<std::mutex> lock(m_entryMutex);
    qDeleteAll(m_entries);
    m_entries.clear();
}

int yvHomePageWidget_deviceList::getDeviceCount() const
{
    std::lock_guard<std::mutex> lock(m_entryMutex);
    return m_entries.size();
}

int yvHomePageWidget_deviceList::getDevicePortInfoList(QVector<_sdevicePortInfo> &out) const
{
    std::lock_guard<std::mutex> lock(m_entryMutex);
    for (const Entry *entry : m_entries)
        out.append(entry->device);
    return 1;
}

int yvHomePageWidget_deviceList::findDevicePortInfo(const QString &productName, const QString &portName,
                                                    _commuPortInfo &port, QString &id) const
{
    std::lock_guard<std::mutex> lock(m_entryMutex);
    for (const Entry *entry : m_entries) {
        if (entry->device.deviceInfo.value(QStringLiteral("productName")) == productName &&
            portString(entry->device.portInfo) == portName) {
            port = entry->device.portInfo;
            id = entry->device.id;
            return 1;
        }
    }
    return 0;
}

QPushButton *yvHomePageWidget_deviceList::tileOf(const QString &id) const
{
    std::lock_guard<std::mutex> lock(m_entryMutex);
    for (const Entry *entry : m_entries)
        if (entry->device.id == id)
            return entry->tile;
    return nullptr;
}

QString yvHomePageWidget_deviceList::_subRemoveEntry(int index)
{
    Entry *entry = m_entries.takeAt(index);
    const QString id = entry->device.id;
    if (entry->tile) {
        m_tiles->removeWidget(entry->tile);
        entry->tile->deleteLater();
    }
    delete entry;
    return id;
}

void yvHomePageWidget_deviceList::slot_findNewHIDDevice(_HIDDeviceInformation deviceInfo)
{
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
            break;
        }
    }
    // The same device reached over a serial port as well: keep the first.
    const QString serialId = deviceInfo.deviceInfo.value(QStringLiteral("serialID"));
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
    if (!commuSetHidPort(entry->device.portInfo, int32_t(deviceInfo.portType), deviceInfo.path.toLatin1())) {
        delete entry;
        return;
    }
    fillFromRecord(entry->device, deviceInfo);
    const QString caption = QStringLiteral("PID:%1 VID:%2")
                                .arg(QString::number(deviceInfo.PID, 16).toUpper(),
                                     QString::number(deviceInfo.VID, 16).toUpper());
    _subCreateProduct(entry, caption);
    _subAnnounce(entry, lock);
}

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

void yvHomePageWidget_deviceList::_subCreateProduct(Entry *entry, const QString &caption)
{
    auto *tile = new QPushButton(this);
    tile->setStyleSheet(
        QStringLiteral("QPushButton { background-color: #F8F9FA; border: none; outline: none; }"));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setFixedHeight(int(m_dpi / 96 * m_zoom * 80));
    connect(tile, &QPushButton::clicked, this, &yvHomePageWidget_deviceList::slot_handleProductButtonClicked);
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(10, 10, 10, 10);
    tileLayout->setSpacing(10);
    tileLayout->setAlignment(Qt::AlignLeft);

    auto *picture = new QLabel(tile);
    const int side = int(m_dpi / 96 * m_zoom * 60);
    picture->setFixedSize(side, side);
    QString name = entry->device.deviceInfo.value(QStringLiteral("productName"));
    QString platformName = entry->device.deviceInfo.value(QStringLiteral("platform"));
    if (entry->device.productType == 4)
        name = QStringLiteral("Wireless");
    ProductConfigInfo config;
    yvSVC_analysisJson::instance()->findProductConfig(name, platformName, config);
    if (!platformName.isEmpty())
        entry->device.deviceInfo.insert(QStringLiteral("platform"), platformName);
    QString image = config.productImage;
    if (entry->device.productType == 4 &&
        entry->device.deviceInfo.value(QStringLiteral("productType")).toInt() == 2 &&
        !config.productImage1.isEmpty())
        image = config.productImage1;
    picture->setPixmap(QPixmap(image).scaled(46, 46, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignCenter);

    auto *text = new QVBoxLayout;
    text->setSpacing(5);
    entry->nameLabel = new QLabel(entry->device.deviceInfo.value(QStringLiteral("productName")), tile);
    entry->nameLabel->setProperty("fontSize", 14);
    entry->nameLabel->setStyleSheet(
        QStringLiteral("QLabel { color: #5A5B5E; font-weight: bold; border: none; }"));
    entry->captionLabel = new QLabel(caption, tile);
    entry->captionLabel->setProperty("fontSize", 10);
    entry->captionLabel->setStyleSheet(
        QStringLiteral("QLabel { color: #939496; font-weight: bold; border: none; }"));
    text->addWidget(entry->nameLabel);
    text->addWidget(entry->captionLabel);
    tileLayout->addWidget(picture, 1);
    tileLayout->addLayout(text, 2);
    entry->tile = tile;
    m_tiles->addWidget(tile);
}

void yvHomePageWidget_deviceList::_subAnnounce(Entry *entry, std::unique_lock<std::mutex> &lock)
{
    m_entries.append(entry);
    const _sdevicePortInfo copy = entry->device;
    // A slot reached by the signal may call back into the list.
    lock.unlock();
    emit signal_addDevicePort(copy);
    lock.lock();
    _subApplyFonts();
}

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

void yvHomePageWidget_deviceList::slot_noityDeviceOpenStatus(QString id, bool open)
{
    std::lock_guard<std::mutex> lock(m_entryMutex);
    for (Entry *entry : m_entries)
        if (entry->device.id == id)
            entry->open = open;
}

void yvHomePageWidget_deviceList::slot_handleProductButtonClicked()
{
    auto *tile = qobject_cast<QPushButton *>(sender());
    _sProductPortAndConfigInfo info;
    {
        std::lock_guard<std::mutex> lock(m_entryMutex);
        Entry *found = nullptr;
        for (Entry *entry : m_entries)
            if (entry->tile == tile)
                found = entry;
        if (!found)
            return;
        const quint32 now = platform::tickCount();
        if (quint32(now - found->lastClick) < 50)
            return;
        found->lastClick = now;
        info.id = found->device.id;
        info.productName = found->device.deviceInfo.value(QStringLiteral("productName"));
        info.platform = found->device.deviceInfo.value(QStringLiteral("platform"));
        info.deviceID = QString(QLatin1String(""));
        info.PID = found->device.PID;
        info.VID = found->device.VID;
        info.online = 1;
        info.productType = found->device.productType;
        info.compoistType = found->device.compoistType;
        info.portInfo = found->device.portInfo;
        info.deviceInfo = found->device.deviceInfo;
    }
    emit signal_openProductPage(info);
}

void yvHomePageWidget_deviceList::slot_updateEvent(int event, float value)
{
    if (event == 1)
        m_dpi = value;
    else if (event == 3)
        m_zoom = value;
    if (event == 1 || event == 3) {
        std::lock_guard<std::mutex> lock(m_entryMutex);
        _subApplyFonts();
    }
    emit signal_updateEvent(event, value);
}

void yvHomePageWidget_deviceList::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _subRetranslate();
    QWidget::changeEvent(event);
}

void yvHomePageWidget_deviceList::_subRetranslate()
{
    m_title->setText(yvSVC_translate(QStringLiteral("DETECTED DEVICES")));
}

void yvHomePageWidget_deviceList::_subApplyFonts()
{
    QVector<QLabel *> labels{m_title};
    for (const Entry *entry : m_entries)
        labels << entry->nameLabel << entry->captionLabel;
    for (QLabel *label : labels) {
        if (!label)
            continue;
        QFont f = label->font();
        f.setPointSize(qMax(1, int(label->property("fontSize").toInt() * m_zoom)));
        label->setFont(f);
    }
}

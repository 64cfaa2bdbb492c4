#include "navigation/yvmainwidget_homepage.h"

#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvhomepagewidget_offlinedevice.h"
#include "navigation/yvhomepagewidget_productseries.h"

#include "core/startuptrace.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {
// The least width a widget takes in a layout: its own minimum, else its
// hint's.
int minimumWidthOf(const QWidget *widget)
{
    return widget->minimumWidth() > 0 ? widget->minimumWidth() : widget->minimumSizeHint().width();
}
} // namespace

yvMainWidget_HomePage::yvMainWidget_HomePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yvMainWidget_HomePage"));
    m_deviceList = new yvHomePageWidget_deviceList(this);
    connect(this, &yvMainWidget_HomePage::signal_updateEvent, m_deviceList,
            &yvHomePageWidget_deviceList::slot_updateEvent);
    startuptrace::mark("device list built");
    m_offline = new yvHomePageWidget_OfflineDevice(this);
    connect(this, &yvMainWidget_HomePage::signal_updateEvent, m_offline,
            &yvHomePageWidget_OfflineDevice::slot_updateEvent);
    connect(m_offline, &yvHomePageWidget_OfflineDevice::signal_openProductSeries, this,
            &yvMainWidget_HomePage::slot_openProductSeries);
    connect(m_offline, &yvHomePageWidget_OfflineDevice::signal_productClick, this,
            &yvMainWidget_HomePage::slot_productClick);
    startuptrace::mark("offline catalogue panel built");
    m_layout = new QHBoxLayout(this);
    m_layout->addWidget(m_deviceList, 3);
    m_layout->addWidget(m_offline, 8);
    // The list's room is shared out before the layout runs: at every resize
    // and whenever a side's minimum changed, and when the page shows.
    installEventFilter(this);
}

QSize yvMainWidget_HomePage::minimumSizeHint() const
{
    const QMargins margins = m_layout->contentsMargins();
    return QSize(margins.left() + m_deviceList->leastWidth() + m_layout->spacing() +
                     minimumWidthOf(_subRightSide()) + margins.right(),
                 QWidget::minimumSizeHint().height());
}

QWidget *yvMainWidget_HomePage::_subRightSide() const
{
    return m_series && !m_series->isHidden() ? static_cast<QWidget *>(m_series) : m_offline;
}

void yvMainWidget_HomePage::_subShareWidth()
{
    // The right side keeps its minimum, and the offline panel its titles
    // whole where the width allows.
    QWidget *right = _subRightSide();
    int kept = minimumWidthOf(right);
    if (right == m_offline)
        kept = qMax(kept, m_offline->titlesWidth());
    const QMargins margins = m_layout->contentsMargins();
    m_deviceList->setRoom(width() - margins.left() - margins.right() - m_layout->spacing() - kept);
}

bool yvMainWidget_HomePage::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden home page's layout is brought up to date when it shows,
    // without a request of its own.
    const QEvent::Type type = event->type();
    if (watched == this && (type == QEvent::Resize || type == QEvent::LayoutRequest || type == QEvent::Show))
        _subShareWidth();
    return QWidget::eventFilter(watched, event);
}

int yvMainWidget_HomePage::getDeviceCount() const
{
    return m_deviceList->getDeviceCount();
}

int yvMainWidget_HomePage::getDevicePortInfoList(QVector<_sdevicePortInfo> &out) const
{
    return m_deviceList->getDevicePortInfoList(out);
}

int yvMainWidget_HomePage::findDevicePortInfo(const _sProductPortAndConfigInfo &item, const QString &portName,
                                              _sdevicePortInfo &device) const
{
    return m_deviceList->findDevicePortInfo(item, portName, device);
}

void yvMainWidget_HomePage::slot_updateEvent(int event, float value)
{
    if (event == 1)
        m_dpi = value;
    else if (event == 3)
        m_zoom = value;
    emit signal_updateEvent(event, value);
}

void yvMainWidget_HomePage::slot_openProductSeries(QString name)
{
    // Called from the offline panel, never from the series page itself, so
    // the old page can go at once: there is never more than one.
    delete m_series;
    m_series = new yvHomePageWidget_productSeries(name, this);
    connect(this, &yvMainWidget_HomePage::signal_updateEvent, m_series,
            &yvHomePageWidget_productSeries::slot_updateEvent);
    connect(m_series, &yvHomePageWidget_productSeries::signal_backClickedHandle, this,
            &yvMainWidget_HomePage::slot_backClickedHandle);
    connect(m_series, &yvHomePageWidget_productSeries::signal_productClick, this,
            &yvMainWidget_HomePage::slot_productClick);
    m_layout->addWidget(m_series, 8);
    m_series->show();
    m_offline->hide();
    // The new page takes the current zoom and DPI at once.
    emit signal_updateEvent(3, m_zoom);
    emit signal_updateEvent(1, m_dpi);
}

void yvMainWidget_HomePage::_subShowOfflinePanel()
{
    if (!m_series)
        return;
    m_offline->show();
    m_series->hide();
}

void yvMainWidget_HomePage::slot_backClickedHandle()
{
    _subShowOfflinePanel();
}

void yvMainWidget_HomePage::slot_productClick(QString product, QString id, u32_t productType)
{
    _subShowOfflinePanel();
    _sProductPortAndConfigInfo info;
    info.id = id;
    info.productName = product;
    info.platform = QString(QLatin1String(""));
    info.deviceID = QString(QLatin1String(""));
    info.PID = 0;
    info.VID = 0;
    info.online = 0;
    info.productType = productType;
    info.compoistType = 0;
    emit signal_openProductPage(info);
}

void yvMainWidget_HomePage::slot_showHomePage()
{
    if (!m_series)
        return;
    m_series->hide();
    // The page area may call this while a series page's own signal is
    // being handled; let that return before the page goes.
    m_series->deleteLater();
    m_series = nullptr;
    m_offline->show();
}

void yvMainWidget_HomePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}

void yvMainWidget_HomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

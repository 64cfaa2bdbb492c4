/*
 * Settles the content of one product page once, at construction: a device page when
 * devicepage::hasDevicePage accepts the product type, otherwise a red label. One of m_devicePage
 * and m_label is therefore set and the other stays null, which the later methods test before they
 * act. Zoom, DPI and offline events reach the device page through this widget's own signals,
 * connected in the constructor.
 */
#include "pages/yvmainwidget_productpage.h"

#include "controls/scaling.h"
#include "core/translations.h"
#include "pages/devicepage_rules.h"
#include "pages/yvproductwidget_productscandevice.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

yvMainWidget_ProductPage::yvMainWidget_ProductPage(const _sProductPortAndConfigInfo &request,
                                                   yvSVC_protocolParser *engine, QWidget *parent)
    : QWidget(parent), m_request(request), m_engine(engine)
{
    m_layout = new QVBoxLayout(this);
    m_row = new QHBoxLayout;
    m_layout->addLayout(m_row);

    if (devicepage::hasDevicePage(m_request.productType)) {
        m_devicePage = new yvProductWidget_ProductScanDevice(m_request, m_engine, this);
        connect(this, &yvMainWidget_ProductPage::signal_updateEvent, m_devicePage,
                &yvProductWidget_ProductScanDevice::slot_updateEvent);
        connect(this, &yvMainWidget_ProductPage::signal_deviceOffline, m_devicePage,
                &yvProductWidget_ProductScanDevice::slot_deviceOffline);
        m_row->addWidget(m_devicePage);
        // The connections above must exist first, since a signal emitted before them would be
        // lost. The page starts with zoom 1.0 and 96 DPI.
        emit signal_updateEvent(controlscale::kEventZoom, m_zoom);
        emit signal_updateEvent(controlscale::kEventDpi, m_dpi);
        return;
    }

    m_label = new QLabel(yvSVC_translate(QStringLiteral("Unknown device type!")), this);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setWeight(75);
    font.setPointSize(controlscale::scaledPointSize(kLabelFontSize, m_zoom));
    m_label->setFont(font);
    m_label->setProperty(controlscale::kFontSizeProperty, kLabelFontSize);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, Qt::red);
    m_label->setPalette(palette);
    m_row->addWidget(m_label);
    _subFitLabel();
}

yvMainWidget_ProductPage::~yvMainWidget_ProductPage() = default;

void yvMainWidget_ProductPage::_subFitLabel()
{
    if (!m_label)
        return;
    const QFontMetrics metrics(m_label->font());
    // The extra bracket adds one character's width as slack, and a font 19 pixels high gives a
    // label 39 high. The size is fixed, so a change of font needs this call again.
    m_label->setFixedSize(metrics.horizontalAdvance(m_label->text() + QLatin1Char('(')), metrics.height() + 20);
}

void yvMainWidget_ProductPage::resumeDevice()
{
    if (m_devicePage)
        m_devicePage->resumeHeartActive();
}

void yvMainWidget_ProductPage::slot_updateEvent(int event, float value)
{
    if (controlscale::takeBroadcast(event, value, m_dpi, m_zoom) && m_label) {
        controlscale::applyZoom(m_label, m_zoom);
        _subFitLabel();
    }
    // Sent on whatever the branch above did, so the device page also gets events that change
    // nothing here.
    emit signal_updateEvent(event, value);
}

void yvMainWidget_ProductPage::slot_deviceOffline(QString id)
{
    if (id == m_request.id)
        emit signal_deviceOffline(id);
}

void yvMainWidget_ProductPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _subFitLabel();
    QWidget::changeEvent(event);
}

void yvMainWidget_ProductPage::resizeEvent(QResizeEvent *event)
{
    m_size = event->size();
    QWidget::resizeEvent(event);
}

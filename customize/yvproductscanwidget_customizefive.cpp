/*
 * Shows a QR Code of the current time and renews it on a timer. Each tick stores the setting text
 * and its readable time, then starts a zint run, whose result comes back later in _subCodeReady
 * and is fitted into the label by _subShowPixmap. A non-null m_run marks a run in progress and
 * holds off further ticks until the result has arrived. Both ways a renewal can end, with a result
 * or with no program to start, emit signal_codeRenewed.
 */
#include "customize/yvproductscanwidget_customizefive.h"

#include "controls/scaling.h"
#include "controls/zint_runner.h"
#include "core/logger.h"
#include "core/translations.h"
#include "customize/datetime_code.h"
#include "platform/clock.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The runner's text for output that is no image, and this page's own.
const char kBarcodeDecodeFailed[] = "条码数据解码失败";
const char kQrDecodeFailed[] = "二维码数据解码失败";
} // namespace

// When the sub-items do not load, the constructor returns before it creates a label or the timer.
// The label pointers then stay null, which is why the later methods test them first.
yvProductScanWidget_CustomizeFive::yvProductScanWidget_CustomizeFive(const QString &platform,
                                                                     const QString &productName,
                                                                     const QString &itemName,
                                                                     const CharNameTable *charNames, QWidget *parent)
    : yvProductScanWidget_CustomizeFrame(platform, productName, parent), m_itemName(itemName),
      m_charNames(charNames)
{
    // The sub-items of the entry are loaded like the other pages', not used.
    if (!loadSubItems(CUSTOM_CONTROL_TABLE, m_itemName))
        return;
    setBuilt();
    QVBoxLayout *layout = createPageLayout();
    m_titleLabel = createTitleLabel();
    m_codeLabel = createTitleLabel();
    m_codeLabel->setMinimumHeight(kCodeMinimumHeight);
    m_codeLabel->setAlignment(Qt::AlignCenter);
    m_timeLabel = createTitleLabel();
    m_timeLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_codeLabel);
    layout->addWidget(m_timeLabel);
    _subUpdateTexts();

    m_codeTimer = new QTimer(this);
    m_codeTimer->setInterval(kRenewMs);
    connect(m_codeTimer, SIGNAL(timeout()), this, SLOT(slot_timeoutUpdateCode()));
    m_codeTimer->start();
    // Draws the first code at once instead of after the first interval.
    slot_timeoutUpdateCode();
}

yvProductScanWidget_CustomizeFive::~yvProductScanWidget_CustomizeFive() = default;

void yvProductScanWidget_CustomizeFive::slot_createCustomCmd() {}

void yvProductScanWidget_CustomizeFive::slot_timeoutUpdateCode()
{
    if (!m_codeLabel || m_run)
        return; // the last code is still being drawn: this tick is skipped
    const QDateTime now = platform::now();
    // Text and time come from the same moment and are kept for the run, so the time shown later is
    // the one in the code, not the time at which zint finished.
    m_runText = datetimecode::settingText(now);
    m_runTime = datetimecode::labelText(now);
    // Without a started run no result will arrive, so the renewal is ended here: no code, but the
    // time is still shown.
    if (!generateQRCodePixmap(m_runText)) {
        m_pixmap = QPixmap();
        m_codeLabel->setPixmap(QPixmap());
        m_timeLabel->setText(m_runTime);
        emit signal_codeRenewed();
    }
}

bool yvProductScanWidget_CustomizeFive::generateQRCodePixmap(const QByteArray &text)
{
    const QString program = zintProgramPath();
    if (!QFileInfo::exists(program))
        return false;
    auto *run = new yvControl_ZintRun(this);
    run->setProgram(program);
    connect(run, &yvControl_ZintRun::signal_finished, this, &yvProductScanWidget_CustomizeFive::_subCodeReady);
    // Set before start, so that even a finish reported from within start would find the run and
    // release it.
    m_run = run;
    run->start(datetimecode::qrArguments(text));
    return true;
}

void yvProductScanWidget_CustomizeFive::_subCodeReady(const ZintResult &result)
{
    if (m_run) {
        // This is called from the run's own signal, so the run is deleted only once control is
        // back in the event loop. Clearing m_run lets the next tick start a new one.
        m_run->deleteLater();
        m_run = nullptr;
    }
    if (result.ok()) {
        m_pixmap = result.pixmap;
    } else {
        // This page draws QR Codes only: its image failure names them.
        QString error = result.error;
        if (result.failure == ZintFailure::BadImage && error == QString::fromUtf8(kBarcodeDecodeFailed))
            error = QString::fromUtf8(kQrDecodeFailed);
        Logger::log(Logger::instance(), 2, __LINE__, "generateQRCodePixmap", "%s", error.toUtf8().constData());
        m_pixmap = QPixmap();
        m_codeLabel->setPixmap(QPixmap());
    }
    m_timeLabel->setText(m_runTime);
    _subShowPixmap();
    emit signal_codeRenewed();
}

void yvProductScanWidget_CustomizeFive::_subShowPixmap()
{
    if (!m_codeLabel || m_pixmap.isNull())
        return;
    m_codeLabel->setScaledContents(false);
    // Scales from the pixmap as zint drew it, never from the scaled copy, so repeated resizing
    // does not add up blur.
    m_codeLabel->setPixmap(datetimecode::fittedPixmap(m_pixmap, m_codeLabel->size()));
}

void yvProductScanWidget_CustomizeFive::_subUpdatePageFont()
{
    if (!m_titleLabel)
        return;
    const QFont font = zoomedFont(m_titleLabel);
    m_titleLabel->setFont(font);
    m_timeLabel->setFont(font);
}

void yvProductScanWidget_CustomizeFive::_subAdjustLayout()
{
    if (!m_titleLabel)
        return;
    m_titleLabel->setFixedHeight(QFontMetrics(m_titleLabel->font()).height() + 10);
    // The label's size may have changed with the layout, so the code is fitted again without
    // waiting for the next tick.
    _subShowPixmap();
}

void yvProductScanWidget_CustomizeFive::_subUpdateTexts()
{
    if (m_titleLabel)
        m_titleLabel->setText(yvSVC_translate(QStringLiteral("Date and Time Synchronization")));
}

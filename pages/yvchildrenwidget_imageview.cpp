/*
 * Runs the window that fetches pictures from a scanner, shows them one at a time and saves the
 * selected one to disk. A button press creates an entry with its own id and record, hands both to
 * the engine in a run-mode request and shows progress until the result with that id comes back;
 * while the preview is on, a finished frame leads to the request for the next. m_busy blocks new
 * requests and closing, m_owed holds the ids the engine has still to answer, and an entry's
 * pending flag decides whether its record may be freed. A watchdog gives up a request after a long
 * silence, but the record stays allocated until the engine is done with it.
 */
#include "pages/yvchildrenwidget_imageview.h"

#include "controls/scaling.h"
#include "core/logger.h"
#include "core/onscreen.h"
#include "core/paths.h"
#include "core/translations.h"
#include "device/bmp_operation.h"
#include "device/protocol_kind.h"
#include "device/protocol_parser.h"
#include "pages/image_record_keeper.h"
#include "pages/image_view_rules.h"
#include "pages/page_resources.h"
#include "pages/savepath.h"
#include "platform/clock.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMutexLocker>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

constexpr char kFontFamily[] = "Microsoft YaHei";
// These are point sizes at zoom 1; scaledPointSize turns them into the size for the current zoom.
constexpr int kCaptureFontSize = 14;
constexpr int kEntryFontSize = 12;
constexpr int kMeasureFontSize = 10;

const char kCaptureStyle[] = "QPushButton { color: white; border: none; background-color: #EF8200; "
                             "border-radius: 5px; font-family: \"Microsoft YaHei\"; font-weight: bold; "
                             "outline: none; }"
                             "QPushButton:hover { color: #626262; }"
                             "QPushButton:disabled { background-color: #C9C9C9; }";
const char kSaveStyle[] = "QPushButton { color: white; border: none; background-color: #EF8200; "
                          "border-radius: 5px; outline: none; }"
                          "QPushButton:hover { color: #626262; }"
                          "QPushButton:disabled { background-color: #C9C9C9; }";
const char kNameStyle[] = "QPushButton { outline: none; }";
// The %1 is the corner radius in pixels. It has to be filled with arg() before use, because it
// depends on the height of the cell.
const char kCloseStyle[] = "QPushButton {    background-color: #E3E7EE;    border-radius: %1px;    border: none;    "
                           "outline: none;}";
const char kCellStyle[] = "QWidget {    background-color: #E3E7EE;    border-radius: %1px;}";
// Differs from kNormalStyle in the font weight alone, so a selected name is bold and may need more
// room than the same name unselected.
const char kSelectedStyle[] = "QPushButton {    background-color: #E3E7EE;    border-radius: 10px;    "
                              "font-weight: bold;}";
const char kNormalStyle[] = "QPushButton {    background-color: #E3E7EE;    border-radius: 10px;    "
                            "font-weight: normal;}";
const char kLargeViewStyle[] = "QWidget { border: 2px solid #EF8200; }";

// How often the watchdog looks at the silence: a tenth of its limit, within
// these bounds.
constexpr int kWatchdogLookMinMs = 10;
constexpr int kWatchdogLookMaxMs = 500;

// "Receiving image: 42%"; 0 % while the size is not known yet.
QString progressText(uint32_t received, uint32_t total)
{
    // The product is formed in 64 bits, since received * 100 would overflow 32 bits from about 43
    // MB on. With 300 of 800 bytes the result is 37; the cap holds it at 100 should more arrive
    // than was announced.
    const uint64_t percent = total ? std::min<uint64_t>(100, uint64_t(received) * 100 / total) : 0;
    return yvSVC_translate(QStringLiteral("Receiving image: %1%")).arg(percent);
}

// Serves for measuring names before a button with its real font exists. The names themselves are
// drawn at kEntryFontSize, and _subRelayoutGrid measures again with the button's own font.
QFont measureFont(float zoom)
{
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPointSize(controlscale::scaledPointSize(kMeasureFontSize, zoom));
    return font;
}

} // namespace

// The engine pointer may be null, so its uses are guarded and the window can be built and laid out
// without one. Widgets come first, then the texts, then the timers, because _subRetranslate needs
// the buttons and setWatchdogInterval needs m_watchdog.
yvChildrenWidget_ImageView::yvChildrenWidget_ImageView(const _sdevicePortInfo &device,
                                                       const _sImageWindowsMode &mode, QWidget *parent)
    : QWidget(parent), m_device(device), m_windowMode(mode), m_engine(device.parser)
{
    pageresources::init();
    if (m_engine) {
        connect(m_engine.data(), &yvSVC_protocolParser::signal_noityImageResult, this,
                &yvChildrenWidget_ImageView::slot_noityImageResult);
        connect(m_engine.data(), &yvSVC_protocolParser::signal_exitPreview, this,
                &yvChildrenWidget_ImageView::slot_exitPreview);
        connect(m_engine.data(), &yvSVC_protocolParser::signal_noityImageProgress, this,
                &yvChildrenWidget_ImageView::slot_noityImageProgress);
        connect(m_engine.data(), &yvSVC_protocolParser::signal_noityImageFailure, this,
                &yvChildrenWidget_ImageView::slot_noityImageFailure);
    }

    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(yvSVC_translate(QStringLiteral("View Image")));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Never larger than the screen leaves room for (with its frame).
    setFixedSize(onscreen::boundedSize(this, QSize(800, 700)));
    m_greyTable = imageview::greyTable();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is permanently shown so that its width is a fixed cost: _subRelayout subtracts the
    // scroll bar extent from the picture area without asking whether the bar is there.
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(m_scrollArea);
    m_content = new QWidget(m_scrollArea);
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(10, 0, 0, 0);
    contentLayout->setSpacing(0);
    m_scrollArea->setWidget(m_content);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 10, 0, 0);
    buttonRow->setSpacing(10);
    // Factor from design pixels to screen pixels. At the base resolution and zoom 1 it is 1, which
    // makes the buttons 30 pixels high; at zoom 1.5 they get 45.
    const float s = m_dpi / controlscale::kBaseDpi * m_zoom;
    m_autoButton = new QPushButton(m_content);
    m_modeButton = new QPushButton(m_content);
    for (QPushButton *button : {m_autoButton, m_modeButton}) {
        button->setStyleSheet(QString::fromLatin1(kCaptureStyle));
        QFont font(QString::fromLatin1(kFontFamily));
        font.setPointSize(controlscale::scaledPointSize(kCaptureFontSize, m_zoom));
        button->setFont(font);
        // The unzoomed size is kept on the widget next to the zoomed font, so the original value
        // is not lost when the zoom changes.
        button->setProperty(controlscale::kFontSizeProperty, kCaptureFontSize);
        button->setFixedHeight(int(s * 30));
        button->setCursor(Qt::PointingHandCursor);
        buttonRow->addWidget(button);
    }
    m_saveButton = new QPushButton(m_content);
    m_saveButton->setStyleSheet(QString::fromLatin1(kSaveStyle));
    m_saveButton->setIcon(QIcon(QStringLiteral(":/picload")));
    m_saveButton->setFixedSize(int(s * 30), int(s * 30));
    m_saveButton->setCursor(Qt::PointingHandCursor);
    buttonRow->addWidget(m_saveButton);
    contentLayout->addLayout(buttonRow);
    contentLayout->addSpacing(2);

    m_grid = new QGridLayout;
    m_grid->setSpacing(5);
    m_grid->setAlignment(Qt::AlignLeft);
    m_grid->setRowMinimumHeight(0, int(s * 40));
    contentLayout->addLayout(m_grid);

    m_largeView = new QWidget(m_content);
    m_largeView->setStyleSheet(QString::fromLatin1(kLargeViewStyle));
    m_largeView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_largeLayout = new QVBoxLayout(m_largeView);
    m_largeLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_largeView);
    contentLayout->addSpacing(10);

    const bool type2 = m_device.productType == kProtocolStx;
    const bool serial = m_device.portInfo.portType == kPortSerial;
    // Preview exists for kProtocolStx on a serial port. _subEnableCaptureButtons repeats this
    // condition, so the button does not come back to life after a capture; change both together.
    if (m_device.productType == kProtocolText || (type2 && !serial))
        m_modeButton->setEnabled(false);

    connect(m_autoButton, &QPushButton::clicked, this, &yvChildrenWidget_ImageView::slot_autoImageClick);
    connect(m_modeButton, &QPushButton::clicked, this, &yvChildrenWidget_ImageView::slot_decodeImageClick);
    connect(m_saveButton, &QPushButton::clicked, this, &yvChildrenWidget_ImageView::slot_saveImageClick);
    _subRetranslate();

    m_leaveTimer = new QTimer(this);
    // A starting value that is replaced: slot_decodeImageClick passes the wait for the port type
    // to start().
    m_leaveTimer->setInterval(10000);
    connect(m_leaveTimer, &QTimer::timeout, this, &yvChildrenWidget_ImageView::slot_timeoutHandle);
    m_watchdog = new QTimer(this);
    setWatchdogInterval(kWatchdogMs);
    connect(m_watchdog, &QTimer::timeout, this, &yvChildrenWidget_ImageView::_subWatchdogCheck);
}

// Signals are cut before the entries go, so no slot can run on a half-destroyed window. Entries
// are removed one by one through _subRemoveEntry rather than simply deleted, because that hands
// records still in use to the record keeper instead of freeing them under the engine.
yvChildrenWidget_ImageView::~yvChildrenWidget_ImageView()
{
    if (m_engine) {
        if (m_device.productType == kProtocolText)
            _subPostIdle();
        disconnect(m_engine.data(), nullptr, this, nullptr);
    }
    while (!m_entries.isEmpty())
        _subRemoveEntry(m_entries.first()->closeButton);
}

QString yvChildrenWidget_ImageView::defaultSaveFolder()
{
    return yvSVC_basePath() + QStringLiteral("/CaptureImgs");
}

// Needs m_watchdog to exist. A limit of 2000 ms is looked at each 200 ms; 30000 ms would give 3000
// and is held to 500, and 50 ms would give 5 and is raised to 10. An expiry is therefore noticed
// up to about one look late.
void yvChildrenWidget_ImageView::setWatchdogInterval(int ms)
{
    m_watchdogMs = std::max(1, ms);
    m_watchdog->setInterval(qBound(kWatchdogLookMinMs, watchdogLimitMs() / 10, kWatchdogLookMaxMs));
}

int yvChildrenWidget_ImageView::watchdogLimitMs() const
{
    // A slow line's picture blocks may take longer than the engine's other
    // waits (half a minute a block at 300 baud), and a block cut short
    // early comes whole only after the rest of it and its copy.
    return m_watchdogMs + int(yvSVC_protocolParser::pictureQuietLimitMs(m_device.portInfo));
}

void yvChildrenWidget_ImageView::setRequestObserver(
    std::function<void(uint32_t, const RunModeRequest &)> observer)
{
    m_observer = std::move(observer);
}

// ---- requests ----

void yvChildrenWidget_ImageView::_subPost(uint32_t mode, RunModeRequest &request, ImageEntry *entry)
{
    if (entry) {
        // Two separate records of the same request: pending guards the memory the engine may write
        // to, while m_owed lists the answers to wait for. The value in m_owed tells preview frames
        // from captures, which slot_exitPreview uses to drop the frames alone.
        entry->pending = m_engine != nullptr;
        // A closed engine takes no request and owes no answer.
        if (m_engine && m_engine->isOpen())
            m_owed.insert(entry->id, entry->kind == imageview::kKindPreview);
        entry->pictureLabel->setText(progressText(0, 0));
        _subArmWatchdog();
    }
    if (m_observer)
        m_observer(mode, request);
    if (m_engine)
        m_engine->setRunMode(mode, &request);
}

void yvChildrenWidget_ImageView::_subPostIdle()
{
    RunModeRequest idle;
    _subPost(eRunMode_Terminal, idle);
}

// Turns a picture kind into the request the device's protocol needs. For kProtocolStx the subMode
// carries the step: 0 takes a single picture, 1 starts the preview, 2 stops it and 3, sent from
// slot_noityImageResult, asks for the next frame. Other product types than the two handled here
// are ignored.
void yvChildrenWidget_ImageView::_subRequestImage(uint32_t kind)
{
    if (m_device.productType == kProtocolText) {
        ImageEntry *entry = createImageButton(kind);
        if (!entry)
            return;
        RunModeRequest request;
        request.getMode = kind;
        request.imagePath = entry->id;
        request.imageInfo = entry->record;
        // Set before the request goes out, so that an answer that comes at once clears it and is
        // not overwritten afterwards.
        m_busy = true;
        _subPost(eRunMode_CaptureImage, request, entry);
        return;
    }
    if (m_device.productType != kProtocolStx)
        return;
    // The same call starts or stops the preview depending on m_previewOn, so callers must set that
    // flag to the state they want before calling.
    if (kind == imageview::kKindPreview && !m_previewOn) {
        // The stop request. The window stays busy until the engine reports
        // the end of the preview; the watchdog covers an engine that never
        // does.
        RunModeRequest request;
        request.getMode = imageview::kKindPreview;
        request.subMode = 2;
        _subPost(eRunMode_Preview, request);
        m_awaitingExit = true;
        _subArmWatchdog();
        return;
    }
    ImageEntry *entry = createImageButton(kind);
    if (!entry)
        return;
    m_busy = true;
    RunModeRequest request;
    request.getMode = kind;
    request.subMode = kind == imageview::kKindPreview ? 1 : 0;
    request.imagePath = entry->id;
    request.imageInfo = entry->record;
    _subPost(eRunMode_Preview, request, entry);
}

// Builds an entry with its page, its grid cell and an empty record, appends it and lays the window
// out again. Returns null for a kind that has no name, in which case nothing was created and no
// request may be sent. The entry belongs to m_entries and has to leave through _subRemoveEntry.
yvChildrenWidget_ImageView::ImageEntry *yvChildrenWidget_ImageView::createImageButton(uint32_t kind)
{
    const QString name = imageview::entryName(kind, QDateTime::currentDateTime());
    if (name.isEmpty()) {
        YV_LOG(2, "unknow capture cmd!");
        return nullptr;
    }
    auto *entry = new ImageEntry;
    entry->kind = kind;
    entry->name = name;
    entry->page = new QWidget(m_largeView);
    // The page stays hidden until _subRestyleEntries finds the entry selected. Pages share one
    // layout, so two visible pages would divide the picture area between them.
    entry->page->hide();
    entry->pageLayout = new QVBoxLayout(entry->page);
    entry->pageLayout->setContentsMargins(0, 0, 0, 0);
    entry->pageLayout->setSpacing(0);
    QFont entryFont(QString::fromLatin1(kFontFamily));
    entryFont.setPointSize(controlscale::scaledPointSize(kEntryFontSize, m_zoom));
    // Preview frames alone carry the text line above the picture. For other kinds infoLabel must
    // remain null, and code that loops over entries has to test it.
    if (kind == imageview::kKindPreview) {
        entry->infoLabel = new QLabel(entry->page);
        entry->infoLabel->setWordWrap(true);
        // Device text, never markup.
        entry->infoLabel->setTextFormat(Qt::PlainText);
        entry->infoLabel->setFont(entryFont);
        entry->infoLabel->setProperty(controlscale::kFontSizeProperty, kEntryFontSize);
        entry->infoLabel->setFixedHeight(1);
        entry->pageLayout->addWidget(entry->infoLabel);
    }
    entry->pictureLabel = new QLabel(entry->page);
    entry->pictureLabel->setAlignment(Qt::AlignCenter);
    entry->pageLayout->addWidget(entry->pictureLabel);
    m_largeLayout->addWidget(entry->page);
    entry->record = new _simageInfo{}; // zeroed; freed with yvImage_freeRecord

    const QFontMetrics measure(measureFont(1.0f));
    const int h = measure.height() + 20;
    entry->cell = new QWidget(m_content);
    entry->nameButton = new QPushButton(name, m_content);
    entry->nameButton->setStyleSheet(QString::fromLatin1(kNameStyle));
    entry->nameButton->setFont(entryFont);
    entry->nameButton->setProperty(controlscale::kFontSizeProperty, kEntryFontSize);
    entry->nameButton->setMinimumWidth(measure.horizontalAdvance(name) + 40);
    entry->nameButton->setFixedHeight(h);
    entry->nameButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    entry->nameButton->setCursor(Qt::PointingHandCursor);
    connect(entry->nameButton, &QPushButton::clicked, this, &yvChildrenWidget_ImageView::slot_imageShowClick);
    entry->closeButton = new QPushButton(m_content);
    entry->closeButton->setFixedSize(h, h);
    // The radii follow the height: a cell 36 pixels high gets 12 for its close button and 6 for
    // itself.
    entry->closeButton->setStyleSheet(QString::fromLatin1(kCloseStyle).arg(h / 3));
    entry->closeButton->setCursor(Qt::PointingHandCursor);
    entry->closeButton->setToolTip(yvSVC_translate(QStringLiteral("Delete image")));
    entry->closeButton->setIcon(QIcon(QStringLiteral(":/close")));
    entry->closeButton->setIconSize(QSize(h, h));
    connect(entry->closeButton, &QPushButton::clicked, this, &yvChildrenWidget_ImageView::slot_imageCloseClick);
    entry->rowLayout = new QHBoxLayout(entry->cell);
    entry->rowLayout->setContentsMargins(0, 0, 0, 0);
    entry->rowLayout->setSpacing(0);
    entry->rowLayout->addWidget(entry->nameButton);
    entry->rowLayout->addWidget(entry->closeButton);
    entry->cell->setStyleSheet(QString::fromLatin1(kCellStyle).arg(h / 6));
    entry->cell->setFixedHeight(h);
    entry->cell->setFixedWidth(entry->nameButton->minimumWidth() + h);
    entry->cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Results, progress and failures are matched by this id. The name is built from the current
    // time and so is no substitute for it.
    entry->id = QUuid::createUuid().toString();

    // A capture is shown at once, with its progress. A preview frame stays hidden and leaves the
    // selection alone, so the previous frame remains on screen until the new one has arrived
    // complete.
    if (kind == imageview::kKindAuto) {
        for (ImageEntry *other : qAsConst(m_entries))
            other->selected = 0;
        entry->selected = 1;
    } else {
        entry->record->transferKind = 1;
        entry->cell->hide();
        entry->nameButton->hide();
        entry->closeButton->hide();
    }
    m_entries.append(entry);
    // Fonts first, since the layout pass measures the texts with them.
    _subRefont();
    _subRelayout();
    return entry;
}

// ---- buttons and the leave-preview timer ----

void yvChildrenWidget_ImageView::slot_autoImageClick()
{
    QMutexLocker lock(&m_mutex);
    // One request at a time: not while one is outstanding, nor while the
    // engine still works on one the window has given up on.
    if (m_busy || !m_owed.isEmpty() || m_portLost)
        return;
    _subRequestImage(imageview::kKindAuto);
    // Both capture buttons wait for the result: the preview switch could
    // not start a preview while the capture is outstanding either.
    m_autoButton->setEnabled(false);
    m_modeButton->setEnabled(false);
}

// Switching on sends the start request at once. Switching off merely marks the stop as pending,
// because a frame is usually still on its way: the stop goes out when that frame arrives or when
// the leave timer fires, whichever is first.
void yvChildrenWidget_ImageView::slot_decodeImageClick()
{
    QMutexLocker lock(&m_mutex);
    if (m_device.productType != kProtocolStx)
        return;
    // The test applies to switching on alone. During a preview m_busy is set, and testing it for
    // the way out as well would leave no means to stop.
    if (!m_previewOn && (m_busy || !m_owed.isEmpty() || m_portLost))
        return;
    m_previewOn = !m_previewOn;
    if (m_previewOn) {
        m_stopPending = false;
        _subRequestImage(imageview::kKindPreview);
        m_modeButton->setText(_subModeLabel());
        m_autoButton->setEnabled(false);
        m_modeButton->setEnabled(true);
        _subRelayout();
        return;
    }
    // The label is left as it is: _subModeLabel gives the exit text for as long as a stop is
    // pending or its confirmation is awaited.
    m_leaveTimer->start(m_device.portInfo.portType == kPortSerial ? kLeaveSerialMs : kLeaveOtherMs);
    m_stopPending = true;
    m_modeButton->setEnabled(false);
}

// Sends the stop request when no frame came in time after the switch-off. QTimer repeats by
// default, so the timer is stopped by hand; m_stopPending is then tested because a frame may
// already have sent the stop.
void yvChildrenWidget_ImageView::slot_timeoutHandle()
{
    m_leaveTimer->stop();
    if (!m_stopPending)
        return;
    m_previewOn = false;
    m_stopPending = false;
    YV_LOG(3, "timeout exit preview!");
    _subRequestImage(imageview::kKindPreview);
}

// ---- results ----

yvChildrenWidget_ImageView::ImageEntry *yvChildrenWidget_ImageView::_subFind(const QString &id) const
{
    for (ImageEntry *entry : m_entries)
        if (entry->id == id)
            return entry;
    return nullptr;
}

// Takes the engine's answer to one request in fixed steps: settle the books, free the window if
// nothing else is going on, show the picture or the failure, and finally carry the preview on or
// stop it. The id may belong to an entry the user has deleted meanwhile; the books are settled for
// it all the same.
void yvChildrenWidget_ImageView::slot_noityImageResult(u32_t code, QString id)
{
    // The engine is done with this record.
    if (ImageEntry *entry = _subFind(id))
        entry->pending = false;
    m_owed.remove(id);
    if (!m_awaitingExit && m_owed.isEmpty())
        m_watchdog->stop();
    else
        _subArmWatchdog();
    // From the switch-off to the end of the preview only the stop request
    // goes out (below or from the leave timer): a return to idle before it
    // would restart the device's preview. The end of the preview re-enables
    // the window. An answer to an earlier request while the engine still
    // owes a later one frees nothing and leaves the engine at its work.
    const bool stopping = m_stopPending || m_awaitingExit;
    if (!stopping && !m_portLost && m_owed.isEmpty() &&
        !(m_device.productType == kProtocolStx && m_previewOn)) {
        // During a preview this is skipped, so m_busy stays set between frames. That keeps single
        // captures out and makes closeEvent refuse until the preview has ended.
        m_busy = false;
        _subEnableCaptureButtons();
        _subPostIdle();
    }

    // Code 1 reports a failed picture. The return skips the follow-up below, so no further frame
    // is asked for, and a stop that is still pending goes out through the leave timer.
    if (code == 1) {
        if (ImageEntry *entry = _subFind(id))
            _subShowFailure(entry);
        _subRestyleEntries();
        return;
    }

    // Kind and presence are copied before the entry can be removed.
    bool found = false;
    uint32_t kind = 0;
    {
        QMutexLocker lock(&m_mutex);
        ImageEntry *entry = _subFind(id);
        if (entry) {
            found = true;
            kind = entry->kind;
            // Cleared first because not all cases below put something new in the label.
            entry->pictureLabel->clear(); // the progress
            if (kind == imageview::kKindPreview) {
                const QString text = imageview::extraText(*entry->record);
                entry->infoLabel->setText(text);
                entry->infoLabel->setFixedHeight(
                    controlscale::wrappedTextHeight(entry->infoLabel->font(), text, m_largeView->width() - 20) +
                    10);
            }
            // An answer without data leaves nothing to show, so the entry goes. The pointer is
            // dead after this call; the code further down relies on the copied kind.
            if (!entry->record->data) {
                _subRemoveEntry(entry->nameButton);
            } else {
                bool known = true;
                const QImage image = _subBuildPicture(*entry->record, &known);
                // With an unknown format the label stays blank, but the entry keeps its record and
                // can still be saved.
                if (known) {
                    // Raw data that gives no image counts as a failure. A BMP or JPEG that cannot
                    // be decoded goes on to _subShowPicture, which sets an empty pixmap.
                    if (image.isNull() && entry->record->format == imageview::kFormatRawGrey) {
                        _subShowFailure(entry);
                    } else {
                        _subShowPicture(entry, image);
                        // The frame takes over the selection now that its picture is there. If the
                        // preview was switched off meanwhile, its cell stays hidden and
                        // slot_exitPreview clears it away.
                        if (m_previewOn) {
                            for (ImageEntry *other : qAsConst(m_entries))
                                other->selected = 0;
                            entry->cell->show();
                            entry->nameButton->show();
                            entry->closeButton->show();
                            entry->selected = 1;
                        }
                    }
                }
            }
        }
    }
    _subRestyleEntries();
    // The user closed this entry while its request was running, so there is neither a grid change
    // nor a preview step to make.
    if (!found)
        return;
    // The awaited last frame is in, so the stop need not wait for the timer. The flags are cleared
    // before the call because _subRequestImage reads m_previewOn to choose between start and stop.
    if (m_stopPending && kind == imageview::kKindPreview) {
        m_leaveTimer->stop();
        m_previewOn = false;
        m_stopPending = false;
        YV_LOG(3, "exit preview!");
        _subRequestImage(imageview::kKindPreview);
    } else if (!m_stopPending && m_previewOn && kind == imageview::kKindPreview) {
        // Frames are not reused: each gets its own entry and record, so the list grows for as long
        // as the preview runs, and earlier frames can still be selected and saved.
        ImageEntry *next = createImageButton(imageview::kKindPreview);
        if (next) {
            RunModeRequest request;
            request.getMode = imageview::kKindPreview;
            request.subMode = 3;
            request.imagePath = next->id;
            request.imageInfo = next->record;
            _subPost(eRunMode_Preview, request, next);
        }
    }
    _subRelayoutGrid();
}

// Decodes a record into an image and draws the frame lines over it. The lines exist in the
// returned image alone; record data is left untouched, so saved files do not contain them. Sets
// known to false for a format it cannot handle, which is different from a null image with known
// true, meaning that the data could not be decoded.
QImage yvChildrenWidget_ImageView::_subBuildPicture(const _simageInfo &info, bool *known)
{
    *known = true;
    if (info.format == imageview::kFormatRawGrey)
        return imageview::rawGreyImage(info, m_greyTable);
    if (info.format != imageview::kFormatBmp && info.format != imageview::kFormatJpeg) {
        *known = false;
        YV_LOG(2, "Unknow image type!");
        return QImage();
    }
    QImage image = QImage::fromData(info.data, int(info.size), info.format == imageview::kFormatBmp ? "BMP" : "JPG");
    if (image.isNull())
        return image;
    QVector<QPoint> polygon;
    QColor colour;
    // During the preview the outline comes with the frame itself and is green. Otherwise it comes
    // from the window settings, is scaled to the size of the decoded picture, and is blue.
    if (m_previewOn && info.extraFlag != 0) {
        polygon = imageview::previewPolygon(info);
        colour = Qt::green;
    } else if (!m_previewOn && m_windowMode.enable == 1) {
        polygon = imageview::windowPolygon(m_windowMode, uint32_t(image.width()), uint32_t(image.height()));
        colour = Qt::blue;
    }
    if (!polygon.isEmpty()) {
        // QPainter cannot paint on an indexed image, and a grey format would lose the colour of
        // the pen, hence the change to 32 bits before drawing. The painter lives in this block, so
        // it has finished before the image is returned.
        if (image.format() == QImage::Format_Indexed8)
            image = image.convertToFormat(QImage::Format_ARGB32);
        else if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_ARGB32);
        QPainter painter(&image);
        painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(polygon.constData(), polygon.size());
    }
    return image;
}

// Replaces the picture or progress of an entry by the failure text. It does not touch the record
// or the pending flag, so it can also be called while the engine still works on the request.
void yvChildrenWidget_ImageView::_subShowFailure(ImageEntry *entry)
{
    entry->unscaled = QImage();
    entry->pictureLabel->setPixmap(QPixmap());
    QString text = yvSVC_translate(QStringLiteral("Image acquisition failed!"));
    // The reason is stored beforehand by slot_noityImageFailure. It is read here once, so a reason
    // that comes later does not change a text already shown.
    if (entry->failure == yvSVC_protocolParser::kImageFailureNoSize)
        text += QLatin1Char('\n') + yvSVC_translate(QStringLiteral("The scanner did not tell the picture size."));
    entry->pictureLabel->setText(text);
    entry->pictureLabel->setAlignment(Qt::AlignCenter);
}

void yvChildrenWidget_ImageView::_subShowPicture(ImageEntry *entry, const QImage &image)
{
    entry->unscaled = image;
    QPixmap pixmap;
    if (!image.isNull()) {
        // The smaller ratio makes the whole picture fit. In a view of 760 by 600, a picture of
        // 1280 by 800 gives 0.59375 and 0.75, so it is shown at 760 by 475. Small pictures are
        // enlarged by the same rule: 320 by 200 also ends at 760 by 475.
        const double f = qMin(double(m_largeView->width()) / image.width(),
                              double(m_largeView->height()) / image.height());
        const QSize target(int(image.width() * f), int(image.height() * f));
        QImage scaled = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // An image that is still indexed after scaling gets the grey table, so that its index
        // values appear as grey levels.
        if (scaled.format() == QImage::Format_Indexed8)
            scaled.setColorTable(m_greyTable);
        pixmap = QPixmap::fromImage(scaled);
    }
    entry->pictureLabel->setPixmap(pixmap);
    entry->pictureLabel->setAlignment(Qt::AlignCenter);
    entry->pictureLabel->show();
}

void yvChildrenWidget_ImageView::slot_noityImageProgress(u32_t received, u32_t total, QString id)
{
    // Progress for an id the engine does not owe is stale, for instance after the preview has
    // ended, and must not keep the watchdog going.
    if (!m_owed.contains(id))
        return;
    // The transfer goes on: the watchdog's silence starts anew.
    _subArmWatchdog();
    // A request given up shows its failure until its answer comes.
    if (!m_busy)
        return;
    if (ImageEntry *entry = _subFind(id))
        entry->pictureLabel->setText(progressText(received, total));
}

// Keeps the reason for the failure text and shows nothing itself. To be of use it has to come
// before the result, which removes the id from m_owed and draws the text.
void yvChildrenWidget_ImageView::slot_noityImageFailure(u32_t reason, QString id)
{
    if (!m_owed.contains(id))
        return;
    if (ImageEntry *entry = _subFind(id))
        entry->failure = reason;
}

// The engine's confirmation that the preview is over. It resets the preview flags and timers,
// whether or not a stop was requested, and then lets captures in again.
void yvChildrenWidget_ImageView::slot_exitPreview()
{
    m_previewOn = false;
    m_stopPending = false;
    m_awaitingExit = false;
    m_leaveTimer->stop();
    m_watchdog->stop();
    m_busy = false;
    // The engine has left the preview: no frame record is written any more.
    for (ImageEntry *entry : qAsConst(m_entries))
        if (entry->kind == imageview::kKindPreview)
            entry->pending = false;
    // Drops the owed frames, which will not be answered any more, and keeps owed captures. As
    // _subEnableCaptureButtons does nothing while an id is left, this has to come before it.
    for (auto it = m_owed.begin(); it != m_owed.end();)
        it = it.value() ? m_owed.erase(it) : std::next(it);
    // _subModeLabel reads the three preview flags, so the text is set after they have been
    // cleared.
    m_modeButton->setText(_subModeLabel());
    _subEnableCaptureButtons();
    _subRelayout();
    _subPostIdle();
    // The frame asked for last may not have been shown before the preview ended. With three frames
    // shown and a fourth requested, the fourth is still hidden and goes here. Its pending flag was
    // cleared above, so its record is freed directly.
    if (!m_entries.isEmpty() && m_entries.last()->cell->isHidden()) {
        _subRemoveEntry(m_entries.last()->nameButton);
        _subRelayoutGrid();
    }
}

void yvChildrenWidget_ImageView::_subEnableCaptureButtons()
{
    // Not while the engine may still be at work on a request.
    if (m_portLost || !m_owed.isEmpty())
        return;
    m_autoButton->setEnabled(true);
    if (m_device.productType == kProtocolStx && m_device.portInfo.portType == kPortSerial)
        m_modeButton->setEnabled(true);
}

void yvChildrenWidget_ImageView::_subArmWatchdog()
{
    // News moves the start of the silence without restarting the timer. The timer merely sets how
    // often the silence is looked at, so frequent progress cannot push the look back for ever.
    m_lastNews = platform::tickCount();
    if (!m_watchdog->isActive())
        m_watchdog->start();
}

void yvChildrenWidget_ImageView::_subWatchdogCheck()
{
    // Progress on a request already given up can start the timer again. With the window no longer
    // busy there is nothing to give up, so it stops itself.
    if (!m_busy) {
        m_watchdog->stop();
        return;
    }
    if (platform::ticksSince(m_lastNews) >= uint32_t(watchdogLimitMs()))
        _subWatchdogExpired();
}

// Frees the window from a silent engine without forgetting what the engine owes. Ids remain in
// m_owed and entries remain pending, so new captures stay blocked and records stay allocated until
// the answer or the end of the preview arrives. The user can close the window from here on.
void yvChildrenWidget_ImageView::_subWatchdogExpired()
{
    m_watchdog->stop();
    if (!m_busy)
        return;
    YV_LOG(2, "no news of the image request for %d ms, given up!", watchdogLimitMs());
    // The outstanding entries show the failure; their records stay with the
    // engine until it answers or stops.
    for (ImageEntry *entry : qAsConst(m_entries))
        if (entry->pending)
            _subShowFailure(entry);
    if (m_previewOn || m_stopPending || m_awaitingExit) {
        m_leaveTimer->stop();
        // Saved before the flags are reset, so that a stop already sent is not sent a second time.
        const bool stopSent = m_awaitingExit;
        m_previewOn = false;
        m_stopPending = false;
        m_awaitingExit = false;
        if (!stopSent) {
            RunModeRequest request;
            request.getMode = imageview::kKindPreview;
            request.subMode = 2;
            _subPost(eRunMode_Preview, request);
        }
        m_modeButton->setText(_subModeLabel());
    } else if (!m_owed.isEmpty()) {
        // The engine is told to let go of the capture: it ends its exchange
        // (and the device's command mode) and answers the request, after
        // which the capture buttons come back.
        _subPostIdle();
    }
    m_busy = false;
    // Does nothing while answers are owed; in that case the buttons return through
    // slot_noityImageResult or slot_exitPreview.
    _subEnableCaptureButtons();
    _subRelayout();
}

// ---- selection and deletion ----

yvChildrenWidget_ImageView::ImageEntry *yvChildrenWidget_ImageView::_subEntryOfButton(QObject *button) const
{
    if (!button)
        return nullptr;
    for (ImageEntry *entry : m_entries)
        if (entry->nameButton == button || entry->closeButton == button)
            return entry;
    return nullptr;
}

void yvChildrenWidget_ImageView::slot_imageShowClick()
{
    QMutexLocker lock(&m_mutex);
    ImageEntry *clicked = _subEntryOfButton(sender());
    if (!clicked)
        return;
    for (ImageEntry *entry : qAsConst(m_entries))
        entry->selected = entry == clicked ? 1 : 0;
    _subRestyleEntries();
}

void yvChildrenWidget_ImageView::slot_imageCloseClick()
{
    QMutexLocker lock(&m_mutex);
    ImageEntry *clicked = _subEntryOfButton(sender());
    if (!clicked)
        return;
    // The neighbour is chosen while the entry is still in the list. Closing the selected entry at
    // index 2 selects index 1; closing index 0 selects index 1, which then moves to the front.
    // Closing an unselected entry leaves the selection alone.
    const int index = m_entries.indexOf(clicked);
    if (m_entries.size() >= 2 && clicked->selected) {
        ImageEntry *next = m_entries.at(index == 0 ? 1 : index - 1);
        next->selected = 1;
    }
    _subRemoveEntry(clicked->closeButton);
    _subRelayoutGrid();
}

// Decides who frees the record. While the request is pending the engine may still write to it, so
// the record keeper takes it over under its id; otherwise it is freed here. The pointer is then
// cleared, which makes a second call harmless.
void yvChildrenWidget_ImageView::_subReleaseRecord(ImageEntry *entry)
{
    if (!entry->record)
        return;
    if (entry->pending && m_engine)
        yvImageRecordKeeper::of(m_engine.data())
            ->adopt(entry->id, entry->record, entry->kind == imageview::kKindPreview);
    else
        yvImage_freeRecord(entry->record);
    entry->record = nullptr;
}

// The one way out of m_entries: deletes the widgets, gives up the record and deletes the entry, so
// no pointer to it may be used afterwards. The grid is not reflowed here; callers that keep the
// window open do that themselves.
void yvChildrenWidget_ImageView::_subRemoveEntry(QObject *button)
{
    ImageEntry *entry = _subEntryOfButton(button);
    if (!entry)
        return;
    m_grid->removeWidget(entry->cell);
    // Children go before the cell and the page that own them. A deleted Qt child leaves its
    // parent, so the parent does not delete it again. For entries without a text line infoLabel is
    // null, which delete accepts.
    delete entry->infoLabel;
    delete entry->nameButton;
    delete entry->closeButton;
    delete entry->pictureLabel;
    delete entry->rowLayout;
    delete entry->cell;
    m_largeLayout->removeWidget(entry->page);
    delete entry->page;
    _subReleaseRecord(entry);
    m_entries.removeOne(entry);
    delete entry;
}

// Brings button styles and page visibility into line with the selected flags. Code that changes a
// flag has to end up here, or the old picture stays on screen.
void yvChildrenWidget_ImageView::_subRestyleEntries()
{
    for (ImageEntry *entry : qAsConst(m_entries)) {
        entry->nameButton->setStyleSheet(
            QString::fromLatin1(entry->selected ? kSelectedStyle : kNormalStyle));
        entry->page->setVisible(entry->selected != 0);
    }
}

// ---- layout ----

QString yvChildrenWidget_ImageView::_subModeLabel() const
{
    if (m_device.productType == kProtocolText)
        return yvSVC_translate(QStringLiteral("DECODE PHOTO"));
    if (m_device.productType == kProtocolStx)
        return yvSVC_translate(m_previewOn || m_stopPending || m_awaitingExit ? QStringLiteral("EXIT PREVIEW MODE")
                                                            : QStringLiteral("PREVIEW MODE"));
    return yvSVC_translate(QStringLiteral("UNKNOW"));
}

// Sets texts without regard to their width. Where the buttons may have become too narrow,
// _subRelayout has to follow, as in changeEvent.
void yvChildrenWidget_ImageView::_subRetranslate()
{
    setWindowTitle(yvSVC_translate(QStringLiteral("View Image")));
    m_autoButton->setText(yvSVC_translate(QStringLiteral("AUTO PHOTO")));
    m_modeButton->setText(_subModeLabel());
    controlscale::setToolTipText(m_saveButton, yvSVC_translate(QStringLiteral("SAVE IMAGE")), m_zoom);
    for (ImageEntry *entry : qAsConst(m_entries))
        entry->closeButton->setToolTip(yvSVC_translate(QStringLiteral("Delete image")));
}

void yvChildrenWidget_ImageView::_subRefont()
{
    QList<QWidget *> widgets{m_autoButton, m_modeButton};
    for (ImageEntry *entry : qAsConst(m_entries)) {
        widgets.append(entry->nameButton);
        if (entry->infoLabel)
            widgets.append(entry->infoLabel);
    }
    for (QWidget *widget : widgets)
        controlscale::applyZoom(widget, m_zoom);
    controlscale::setToolTipText(m_saveButton, yvSVC_translate(QStringLiteral("SAVE IMAGE")), m_zoom);
}

// Recomputes sizes from the current fonts, zoom and texts. The width is read before the window
// itself is resized, so a changed window size is taken into account in a second pass, started by
// resizeEvent. That pass asks for the same size again, which causes no further resize event, and
// so it ends.
void yvChildrenWidget_ImageView::_subRelayout()
{
    const QFontMetrics metrics(m_autoButton->font());
    const int d = metrics.horizontalAdvance(_subModeLabel());
    const int h = metrics.height();
    const int W = width();
    int buttonHeight = h + 20;
    // Two equal buttons, the square save button of h + 20 and 40 pixels of spacing have to fit in
    // one row. With a width of 800 and h = 20 each button can have 360 pixels, and wrapping starts
    // as soon as the mode label is wider than that.
    if (W < 2 * d + h + 60) {
        const int g = (W - h - 60) / 2;
        const QString autoText = yvSVC_translate(QStringLiteral("AUTO PHOTO"));
        m_autoButton->setText(wrapTextToWidth(autoText, m_autoButton->font(), g));
        m_modeButton->setText(wrapTextToWidth(_subModeLabel(), m_modeButton->font(), g));
        buttonHeight = controlscale::wrappedTextHeight(m_autoButton->font(), autoText, g) + 20;
    } else {
        m_autoButton->setText(yvSVC_translate(QStringLiteral("AUTO PHOTO")));
        m_modeButton->setText(_subModeLabel());
    }
    m_autoButton->setFixedHeight(buttonHeight);
    m_modeButton->setFixedHeight(buttonHeight);
    m_saveButton->setFixedSize(buttonHeight, buttonHeight);

    const float s = m_dpi / controlscale::kBaseDpi * m_zoom;
    // The zoomed size, as far as the screen gives room for it; a window that
    // grew stays on the screen.
    setFixedSize(onscreen::boundedSize(this, QSize(int(800 * s), int(700 * s))));
    if (isVisible())
        onscreen::keepOnScreen(this);
    m_saveButton->setIcon(QIcon(QStringLiteral(":/picload")));
    m_saveButton->setIconSize(QSize(h + 20, h + 20));

    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // At 800 by 700 with buttons of 40 pixels and a scroll bar of 17, the view is 770 by 590. The
    // grid of names is not subtracted; more rows push the view down and the scroll area makes up
    // for it. The lower bound of 1 keeps the scale factor in _subShowPicture above zero.
    m_largeView->setFixedSize(qMax(1, width() - 13 - scrollBar), qMax(1, height() - buttonHeight - 70));

    if (m_entries.isEmpty())
        return;
    const QFontMetrics nameMetrics(measureFont(m_zoom));
    const int H = nameMetrics.height() + 20;
    for (ImageEntry *entry : qAsConst(m_entries)) {
        const int a = nameMetrics.horizontalAdvance(entry->name);
        // These sizes are interim, for _subRelayoutGrid gives the cells one common size at the
        // end. The corner radii set in this loop remain.
        const int m = entry->selected ? a + 80 : a + 60;
        entry->nameButton->setMinimumWidth(m);
        entry->nameButton->setFixedHeight(H);
        entry->closeButton->setFixedSize(H, H);
        entry->closeButton->setStyleSheet(QString::fromLatin1(kCloseStyle).arg(H / 3));
        entry->closeButton->setIconSize(QSize(H, H));
        entry->cell->setStyleSheet(QString::fromLatin1(kCellStyle).arg(H / 6));
        entry->cell->setFixedHeight(H);
        entry->cell->setFixedWidth(m + H);
    }
    _subRelayoutGrid();
}

// Gives the cells the size of the widest name and places them in list order. It runs after entries
// were added, removed or revealed, and finishes with the restyling that shows the selected page.
void yvChildrenWidget_ImageView::_subRelayoutGrid()
{
    if (m_entries.isEmpty())
        return;
    int cw = 0, ch = 0;
    for (ImageEntry *entry : qAsConst(m_entries)) {
        const QFontMetrics metrics(entry->nameButton->font());
        const int w = metrics.horizontalAdvance(entry->name) + 40;
        // The height is taken from the same entry as the width. Starting at 0 with >= lets the
        // first entry set both.
        if (w >= cw) {
            cw = w;
            ch = metrics.height() + 20;
        }
    }
    // The column count divides the index below and so must be at least 1. With 3 columns the entry
    // at index 4 lands in row 1, column 1, counted from 0.
    const int columns = imageview::gridColumns(width(), cw, ch);
    // Cells are taken out before being placed again, or a cell could be listed in the grid twice.
    // This does not delete them, and a cell that was explicitly hidden stays hidden when added
    // back.
    for (ImageEntry *entry : qAsConst(m_entries))
        m_grid->removeWidget(entry->cell);
    for (int i = 0; i < m_entries.size(); ++i) {
        ImageEntry *entry = m_entries.at(i);
        entry->nameButton->setFixedSize(cw, ch);
        entry->closeButton->setFixedSize(ch, ch);
        entry->closeButton->setIcon(QIcon(QStringLiteral(":/close")));
        entry->closeButton->setIconSize(QSize(ch, ch));
        entry->cell->setFixedSize(cw + ch, ch);
        m_grid->addWidget(entry->cell, i / columns, i % columns, Qt::AlignLeft);
    }
    _subRestyleEntries();
}

// ---- saving ----

void yvChildrenWidget_ImageView::slot_saveImageClick()
{
    if (m_entries.isEmpty())
        return;
    const QString fallback = defaultSaveFolder();
    const QString stored = yvSVC_readSavePath(SavePathKey::ImageSave);
    QString start = stored;
    // The remembered folder may have been removed since, so it is used as the starting point only
    // if it still is a directory.
    if (stored.isEmpty() || !QFileInfo(stored).isDir()) {
        QDir().mkpath(fallback);
        start = fallback;
    }
    QFileDialog dialog(nullptr, QCoreApplication::translate("QObject", "Choose Directory"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    QString target;
    // The dialog runs an event loop in which pictures may arrive and entries may come or go. For
    // that reason no entry is held across it and the list is read afresh afterwards, under the
    // mutex.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().value(0).isEmpty()) {
        target = QDir::cleanPath(dialog.selectedFiles().value(0));
        yvSVC_writeSavePath(SavePathKey::ImageSave, target);
    } else {
        target = fallback;
        QDir().mkpath(target);
    }

    QStringList failures;
    {
        QMutexLocker lock(&m_mutex);
        for (ImageEntry *entry : qAsConst(m_entries)) {
            if (!entry->selected)
                continue;
            // A pending record may still be written to by the engine, so it is not saved, and
            // neither is an entry without data. Both are passed over without a message.
            if (entry->record && entry->record->data && !entry->pending)
                _subWriteEntry(*entry, target, failures);
            break;
        }
    }
    // The box runs its own event loop; the mutex is free by now.
    if (!failures.isEmpty()) {
        QMessageBox box(this);
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(yvSVC_translate(QStringLiteral("Save failed")));
        box.setText(yvSVC_translate(QStringLiteral("The file could not be written:")) + QLatin1Char('\n') +
                    failures.join(QLatin1Char('\n')));
        box.addButton(yvSVC_translate(QStringLiteral("Ok")), QMessageBox::NoRole);
        box.exec();
    }
}

namespace {

// Creates path new (never replacing a file, never following a link) and
// writes bytes; on a lost race for the name the caller picks the next one.
enum class WriteResult { Written, Exists, Failed };

WriteResult writeNew(const QString &path, const char *bytes, qint64 size)
{
    QFile file(path);
    // NewOnly makes the check for an existing file and its creation one step. The link is tested
    // separately because exists() follows links and reports false for one whose target is gone,
    // though the name is taken.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QFileInfo::exists(path) || QFileInfo(path).isSymLink() ? WriteResult::Exists : WriteResult::Failed;
    const bool ok = file.write(bytes, size) == size && file.flush();
    file.close();
    // Errors can show up as late as closing, so the state is tested again after it. A partly
    // written file is removed, so that what remains under a picture's name is complete.
    if (!ok || file.error() != QFileDevice::NoError) {
        file.remove();
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

} // namespace

// Writes the record's own bytes for BMP and JPEG and builds a BMP file for other formats. Paths
// that could not be written are added to failures for the caller to show once the mutex is free.
void yvChildrenWidget_ImageView::_subWriteEntry(const ImageEntry &entry, const QString &folder,
                                               QStringList &failures)
{
    const _simageInfo &info = *entry.record;
    QString ext;
    const char *bytes = nullptr;
    qint64 size = 0;
    uint8_t *bmp = nullptr;
    if (info.format == imageview::kFormatBmp || info.format == imageview::kFormatJpeg) {
        // ".jepg" is the extension saved files have always had.
        ext = info.format == imageview::kFormatBmp ? QStringLiteral(".bmp") : QStringLiteral(".jepg");
        bytes = reinterpret_cast<const char *>(info.data);
        size = info.size;
    } else {
        // Raw grey pixels (or an unknown format) become an 8-bit BMP file.
        ext = QStringLiteral(".raw");
        uint32_t bmpSize = 0;
        bmp = yvBmp_buildFile(info.data, info.size, info.width, info.height, &bmpSize);
        bytes = reinterpret_cast<const char *>(bmp);
        size = bmpSize;
    }
    QString name;
    QString path;
    WriteResult result = WriteResult::Failed;
    if (bytes) {
        // freeFileName proposes a name and writeNew claims it; if something else took it in
        // between, the next round finds another. After 1000 lost rounds the result is still
        // Exists, which counts as a failure below.
        for (int tries = 0; tries < 1000; ++tries) {
            path = imageview::freeFileName(folder, entry.name, ext, &name);
            result = writeNew(path, bytes, size);
            if (result != WriteResult::Exists)
                break;
        }
    } else {
        // Reached when no BMP could be built. Nothing is written; the path merely names the
        // picture in the log and the message.
        path = folder + QLatin1Char('/') + entry.name + ext;
    }
    // Released after the loop, because bytes points into this buffer. For BMP and JPEG records it
    // is null, which free accepts.
    std::free(bmp);
    if (result != WriteResult::Written) {
        YV_LOG(2, "write %s failed!", qPrintable(path));
        failures.append(QDir::toNativeSeparators(path));
        return;
    }
    if (info.extraFlag == 0)
        return;
    const QString iniPath = folder + QStringLiteral("/config.ini");
    QFile ini(iniPath);
    // Uses the name freeFileName settled on, not the entry's own, so that the line matches the
    // file on disk. Append mode keeps the lines of pictures saved earlier to the same folder.
    const QByteArray line = imageview::configLine(name, info) + '\n';
    if (!ini.open(QIODevice::ReadWrite | QIODevice::Append) || ini.write(line) != line.size() || !ini.flush()) {
        YV_LOG(2, "write %s failed!", qPrintable(iniPath));
        failures.append(QDir::toNativeSeparators(iniPath));
    }
}

// ---- closing, device loss, events ----

void yvChildrenWidget_ImageView::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        QMessageBox box(this);
        box.setWindowTitle(yvSVC_translate(QStringLiteral("Do not turn off")));
        box.setText(yvSVC_translate(m_previewOn ? QStringLiteral("Please exit the preview mode first!")
                                                : QStringLiteral("Do not close while fetching images!")));
        box.addButton(yvSVC_translate(QStringLiteral("Ok")), QMessageBox::NoRole);
        box.exec();
        event->ignore();
        return;
    }
    // Deletion waits for the event loop, so slots called directly by this signal still find the
    // window alive.
    emit signal_viewImageClose();
    deleteLater();
    event->accept();
}

// Reacts to the loss of its own device alone. m_owed and the pending flags are left as they are,
// so records the engine may still hold go to the keeper when the window closes. Saving remains
// possible, while m_portLost keeps the capture buttons off.
void yvChildrenWidget_ImageView::slot_noityPortLoss(QString id)
{
    if (id != m_device.id)
        return;
    m_busy = false;
    m_previewOn = false;
    m_stopPending = false;
    m_awaitingExit = false;
    m_leaveTimer->stop();
    m_watchdog->stop();
    m_portLost = true;
    m_autoButton->setEnabled(false);
    m_modeButton->setEnabled(false);
}

void yvChildrenWidget_ImageView::slot_updateEvent(int event, float value)
{
    if (!controlscale::takeBroadcast(event, value, m_dpi, m_zoom))
        return;
    // The button fonts must have their new size before _subRelayout measures them.
    _subRefont();
    _subRelayout();
}

void yvChildrenWidget_ImageView::resizeEvent(QResizeEvent *event)
{
    _subRelayout();
    QWidget::resizeEvent(event);
}

void yvChildrenWidget_ImageView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // New texts first, then the layout, since a longer translation may need wrapped buttons.
        _subRetranslate();
        _subRelayout();
    }
    QWidget::changeEvent(event);
}

// ---- test seams ----

QString yvChildrenWidget_ImageView::entryName(int index) const
{
    // An index outside the list, negative ones included, gives an empty value here and in the
    // accessors below, so callers need no check of their own.
    return index >= 0 && index < m_entries.size() ? m_entries.at(index)->name : QString();
}

QString yvChildrenWidget_ImageView::entryId(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index)->id : QString();
}

uint32_t yvChildrenWidget_ImageView::entryKind(int index) const
{
    // The 0 for a bad index is a plain fallback; compare the index with the list when the
    // difference matters.
    return index >= 0 && index < m_entries.size() ? m_entries.at(index)->kind : 0;
}

bool yvChildrenWidget_ImageView::entrySelected(int index) const
{
    return index >= 0 && index < m_entries.size() && m_entries.at(index)->selected;
}

bool yvChildrenWidget_ImageView::entryShown(int index) const
{
    // Asks isHidden rather than isVisible, so the answer is about the cell itself and holds even
    // while the window is not on screen.
    return index >= 0 && index < m_entries.size() && !m_entries.at(index)->cell->isHidden();
}

QPushButton *yvChildrenWidget_ImageView::nameButton(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index)->nameButton : nullptr;
}

QPushButton *yvChildrenWidget_ImageView::closeButton(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index)->closeButton : nullptr;
}

QWidget *yvChildrenWidget_ImageView::entryCell(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index)->cell : nullptr;
}

QLabel *yvChildrenWidget_ImageView::pictureLabel(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index)->pictureLabel : nullptr;
}

QLabel *yvChildrenWidget_ImageView::infoLabel(int index) const
{
    // Null also for a valid index if the entry is not a preview frame.
    return index >= 0 && index < m_entries.size() ? m_entries.at(index)->infoLabel : nullptr;
}

QImage yvChildrenWidget_ImageView::unscaledImage(int index) const
{
    // The decoded picture at full size, with the outline drawn in; it is null before the picture
    // arrives and after a failure.
    return index >= 0 && index < m_entries.size() ? m_entries.at(index)->unscaled : QImage();
}

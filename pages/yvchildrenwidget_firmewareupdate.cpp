/*
 * Shows a modal window that upgrades the firmware of one given device, or of one picked from a
 * list, through a protocol parser, called the engine here. slot_firmwareStart picks the run mode
 * by product type and enters Phase::Running; the engine's codes then reach _subHandleCode, which
 * moves the bar, starts the search for a boot loader or passes a result to _subResult. An upgrade
 * ends in _subFinishUpgrade, which brings the window back to Phase::Idle. m_phase decides which
 * slots act, and the device in work is remembered by id because entries can be removed meanwhile.
 * An entry's engine belongs either to the window (ownsEngine) or to a page, and only the window's
 * own are deleted here.
 */
#include "pages/yvchildrenwidget_firmewareupdate.h"

#include "controls/scaling.h"
#include "core/logger.h"
#include "core/onscreen.h"
#include "core/paths.h"
#include "core/translations.h"
#include "device/commu_types.h"
#include "device/firmware_container.h"
#include "device/protocol_kind.h"
#include "device/upgrade_result.h"
#include "pages/savepath.h"
#include "platform/clock.h"
#include "platform/hid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kBaseFontSize = 12;
// Periods of the timer that raises the window while an upgrade runs, for the list form and the
// single-device form.
constexpr int kListRaiseMs = 20;
constexpr int kSingleRaiseMs = 100;

const char kButtonStyle[] = "QPushButton { outline: none; }";
const char kProgressStyle[] = "QProgressBar { border: 1px solid #D3D3D3; border-radius: 5px; text-align: center; "
                              "font-family: \"Microsoft YaHei\"; margin: 0px; padding: 0px; }"
                              "QProgressBar::chunk { background-color: #00FF00; border-radius: 5px; margin: 0px; }";

// Texts of the window (translated in "Common").
const char kTitleText[] = "FIRMWARE UPGRADE";
const char kLoadText[] = "LOAD FIRMWARE FILE";
const char kPromptText[] = "Please choose a firmware file!";
const char kFileText[] = "Firmware file";
const char kProgressText[] = "Upgrade progress";
const char kPortText[] = "Port Select";
const char kNameText[] = "Device Name";
const char kPidText[] = "PID";
const char kVidText[] = "VID";
const char kUpgradeText[] = "FIRMWARE UPGRADE";
const char kExitText[] = "EXIT";
const char kCancelText[] = "UPGRADE CANCLE";
const char kChooseText[] = "Choose Firmware";
// Qt's own dialog: on Linux a file needs no extension, so "All" lists
// every file.
const char kFileFilter[] = "All(*);;BIN File (*.bin);;APP File(*.APP)";
const char kFileExceptionText[] = "Firmware file exception!";
const char kPortFailedText[] = "Port opening failed!";
const char kNotSupportedText[] = "This firmware upgrade is not supported!";
const char kModuleFailedText[] = "Failed to update the firmware of the module!";
const char kRunningText[] = "Please do not restart or power off during the upgrade process!";
const char kSuccessText[] = "Upgrade completed:Update successful!";
const char kTimeoutText[] = "Upgrade failed:timeout!";

// Translates at the time of the call, so a text set after a language change comes out in the new
// language.
QString tr_(const char *text)
{
    return yvSVC_translate(QString::fromLatin1(text));
}

// Shared by all windows. Each copies it in _subBuild, so setTimings reaches only windows built
// afterwards.
yvChildrenWidget_FirmewareUpdate::Timings g_timings;

// The window's silence limit leaves room for several of the engine's
// keep-alives: an engine that still waits on its device is never given up.
static_assert(yvChildrenWidget_FirmewareUpdate::Timings{}.upgradeMs >= 4 * int(kUpgradeKeepAliveMs),
              "the upgrade time-out must be well above the engine's keep-alive period");

// What the window shows when the device being upgraded goes away.
QString disconnectedText()
{
    return yvSVC_translate(upgradeResultText(kUpgradeLinkLost, 0));
}

// Puts the engine back into terminal mode with an empty request; used both to break off a run and
// to tidy up after its end.
void postIdle(yvSVC_protocolParser *engine)
{
    RunModeRequest idle;
    engine->setRunMode(eRunMode_Terminal, &idle);
}

// Hands a ready frame to the engine as a special set of the binary protocol. The frames that make
// a radio module enter and leave its special set both go this way.
void postModuleFrame(yvSVC_protocolParser *engine, const QByteArray &frame)
{
    RunModeRequest special;
    special.protocolKind = kProtocolBinary;
    special.specialCommand = frame;
    engine->setRunMode(eRunMode_SpecialSet, &special);
}

} // namespace

// Fills `list` with the boot loaders now present and returns whether there is one. The list is
// cleared first, so old entries never remain, and an empty filter accepts every serial number.
bool api_getWLHIDDeviceLIst(QVector<_sWLHIDDeviceInfo> &list, const QString &serialFilter)
{
    list.clear();
    const QVector<platform::HidDeviceInfo> present =
        platform::hidEnumerate(firmwarerules::kLoaderVid, firmwarerules::kLoaderPid);
    for (const platform::HidDeviceInfo &device : present) {
        // The ids are compared again here, so the result does not rest on how strictly the
        // enumeration filters.
        if (device.vendorId != firmwarerules::kLoaderVid || device.productId != firmwarerules::kLoaderPid)
            continue;
        if (!serialFilter.isEmpty() && device.serialNumber != serialFilter)
            continue;
        _sWLHIDDeviceInfo info;
        info.path = QString::fromLatin1(device.path);
        info.PID = device.productId;
        info.VID = device.vendorId;
        info.serial = device.serialNumber;
        list.append(info);
    }
    return !list.isEmpty();
}

yvChildrenWidget_FirmewareUpdate::Timings yvChildrenWidget_FirmewareUpdate::timings()
{
    return g_timings;
}

void yvChildrenWidget_FirmewareUpdate::setTimings(const Timings &timings)
{
    // A value of 0 or -5 becomes 1. A repeating QTimer with an interval of 0 would fire on each
    // pass of the event loop.
    auto atLeast1 = [](int ms) { return std::max(1, ms); };
    g_timings.upgradeMs = atLeast1(timings.upgradeMs);
    g_timings.lostLoaderMs = atLeast1(timings.lostLoaderMs);
    g_timings.specialSetMs = atLeast1(timings.specialSetMs);
    g_timings.loaderPauseMs = atLeast1(timings.loaderPauseMs);
    g_timings.leaveLeadMs = atLeast1(timings.leaveLeadMs);
    g_timings.leaveSettleMs = atLeast1(timings.leaveSettleMs);
}

// Builds the form for one device, whose list stays disabled for the life of the window.
// m_singleWireless opens the special-set route of slot_firmwareStart, which the list form does not
// have.
yvChildrenWidget_FirmewareUpdate::yvChildrenWidget_FirmewareUpdate(const _sdevicePortInfo &device,
                                                                   QWidget *parent)
    : QWidget(parent)
{
    _sFirmwareDeviceInfo entry;
    // Copies the whole base part of the record. Unlike slot_addDevicePort, this does not clear the
    // engine afterwards, so one that is already open is used by the start.
    static_cast<_sdevicePortInfo &>(entry) = device;
    m_entries.append(entry);
    m_singleDevice = true;
    m_singleWireless = device.productType == 4;
    _subBuild(true);
    // Only possible after _subBuild, which creates the list.
    m_portCombo->setEnabled(false);
    _subRemoveTempFirmware();
}

yvChildrenWidget_FirmewareUpdate::yvChildrenWidget_FirmewareUpdate(const QVector<_sdevicePortInfo> &devices,
                                                                   QWidget *parent)
    : QWidget(parent)
{
    for (const _sdevicePortInfo &device : devices) {
        _sFirmwareDeviceInfo entry;
        static_cast<_sdevicePortInfo &>(entry) = device;
        m_entries.append(entry);
    }
    m_singleDevice = false;
    m_singleWireless = false;
    // The entries must be complete by now: _subBuild makes the rows from them and arranges for the
    // window to close when there are none.
    _subBuild(false);
    _subRemoveTempFirmware();
}

// Deletes only engines the window opened itself and reports each as closed; a page's engine is
// left alone.
yvChildrenWidget_FirmewareUpdate::~yvChildrenWidget_FirmewareUpdate()
{
    // _subBuild creates this timer before its early return for an empty list, so the pointer is
    // valid here in that case too.
    m_stepTimer->stop();
    _subRemoveTempFirmware();
    for (_sFirmwareDeviceInfo &entry : m_entries) {
        if (entry.ownsEngine && entry.parser) {
            emit signal_noityDeviceOpenStatus(entry.id, false);
            delete entry.parser;
            entry.parser = nullptr;
            entry.ownsEngine = false;
        }
    }
}

// Creates the widgets, timers and connections for both forms, then fills the list and sets texts
// and sizes. The window deletes itself on close, so it has to be created with new and not be used
// after close().
void yvChildrenWidget_FirmewareUpdate::_subBuild(bool singleForm)
{
    // A copy of its own, so a later setTimings does not change the limits of an upgrade already
    // under way.
    m_timings = g_timings;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // The single-device form gets no close button in its title bar, which leaves the exit button
    // as its visible way out.
    if (!singleForm)
        flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);

    auto scaled = [this](QWidget *w) {
        controlscale::setScaledFont(w, kBaseFontSize, m_zoom);
        return w;
    };
    // Takes the pointer by reference because it also assigns the member.
    auto leftLabel = [&](QLabel *&label) {
        label = new QLabel(this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        scaled(label);
    };

    m_loadButton = new QPushButton(this);
    m_loadButton->setStyleSheet(QString::fromLatin1(kButtonStyle));
    scaled(m_loadButton);
    m_pathBox = new QLineEdit(this);
    m_pathBox->setEnabled(false);
    scaled(m_pathBox);
    leftLabel(m_portLabel);
    m_portCombo = new QComboBox(this);
    scaled(m_portCombo);
    // Labels the list for assistive tools, whose name is its current entry.
    m_portLabel->setBuddy(m_portCombo);
    leftLabel(m_nameLabel);
    leftLabel(m_pidLabel);
    leftLabel(m_vidLabel);
    for (QLabel **value : {&m_nameValue, &m_pidValue, &m_vidValue}) {
        *value = new QLabel(this);
        scaled(*value);
    }
    m_progress = new QProgressBar(this);
    // Progress codes are set as the bar's value unchanged, so the range makes them hundredths of a
    // percent: code 2500 shows as 25%.
    m_progress->setRange(0, 10000);
    m_progress->setValue(0);
    m_progress->setStyleSheet(QString::fromLatin1(kProgressStyle));
    scaled(m_progress);
    m_upgradeButton = new QPushButton(this);
    m_upgradeButton->setStyleSheet(QString::fromLatin1(kButtonStyle));
    scaled(m_upgradeButton);
    m_exitButton = new QPushButton(this);
    m_exitButton->setStyleSheet(QString::fromLatin1(kButtonStyle));
    scaled(m_exitButton);
    m_status = new QLabel(this);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setTextFormat(Qt::PlainText);
    scaled(m_status);
    // Device-reported names are shown as they are, never as rich text.
    m_nameValue->setTextFormat(Qt::PlainText);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(0);
    // A row without a right-hand widget gives its whole width to the left one. Otherwise the
    // stretch of 1 lets the right widget take the extra width while the left column keeps the size
    // set in _subRelayout.
    auto row = [outer](QWidget *left, QWidget *right) {
        auto *h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        h->addWidget(left);
        if (right) {
            h->addSpacing(10);
            h->addWidget(right, 1);
        }
        outer->addLayout(h);
    };
    row(m_loadButton, m_pathBox);
    outer->addSpacing(5);
    row(m_portLabel, m_portCombo);
    outer->addSpacing(5);
    row(m_nameLabel, m_nameValue);
    outer->addSpacing(5);
    row(m_pidLabel, m_pidValue);
    outer->addSpacing(5);
    row(m_vidLabel, m_vidValue);
    outer->addSpacing(5);
    row(m_progress, nullptr);
    outer->addSpacing(5);
    row(m_upgradeButton, nullptr);
    outer->addSpacing(5);
    row(m_exitButton, nullptr);
    outer->addSpacing(5);
    row(m_status, nullptr);
    outer->addStretch(1);

    m_upgradeTimer = new QTimer(this);
    m_upgradeTimer->setInterval(m_timings.upgradeMs);
    m_raiseTimer = new QTimer(this);
    m_raiseTimer->setInterval(singleForm ? kSingleRaiseMs : kListRaiseMs);
    m_readerTimer = new QTimer(this);
    m_readerTimer->setInterval(m_timings.specialSetMs);
    m_stepTimer = new QTimer(this);
    // Each step runs once and schedules its successor itself; the three timers above repeat until
    // they are stopped.
    m_stepTimer->setSingleShot(true);
    connect(m_upgradeTimer, &QTimer::timeout, this, &yvChildrenWidget_FirmewareUpdate::slot_upgradeTimeout);
    connect(m_raiseTimer, &QTimer::timeout, this, &yvChildrenWidget_FirmewareUpdate::slot_activeTimeout);
    connect(m_readerTimer, &QTimer::timeout, this, &yvChildrenWidget_FirmewareUpdate::slot_readerTimeout);
    connect(m_stepTimer, &QTimer::timeout, this, &yvChildrenWidget_FirmewareUpdate::_subRunStep);

    connect(m_loadButton, &QPushButton::clicked, this, &yvChildrenWidget_FirmewareUpdate::slot_loadFirmwareFile);
    connect(m_upgradeButton, &QPushButton::clicked, this, &yvChildrenWidget_FirmewareUpdate::slot_firmwareStart);
    connect(m_exitButton, &QPushButton::clicked, this, &yvChildrenWidget_FirmewareUpdate::slot_firmwareStop);

    if (m_entries.isEmpty()) {
        // Nothing to upgrade: close once the opener has connected.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    for (const _sFirmwareDeviceInfo &entry : qAsConst(m_entries))
        _subAddRow(entry);
    // Connected after the rows are in, so filling the list does not call the slot for a half-built
    // window.
    connect(m_portCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &yvChildrenWidget_FirmewareUpdate::slot_portIndexChanged);
    if (m_portCombo->count() > 0)
        m_portCombo->setCurrentIndex(0);
    // Called by hand because the first row is already current after it was added, and setting the
    // same index again sends no signal.
    slot_portIndexChanged(m_portCombo->currentIndex());
    _subRetranslate();
    _subRelayout();
}

// A device with an empty row text stays in m_entries but gets no row. Row numbers and entry
// indexes can therefore differ, which is why each row carries the id of its entry.
void yvChildrenWidget_FirmewareUpdate::_subAddRow(const _sFirmwareDeviceInfo &entry)
{
    const QString text = firmwarerules::rowText(entry);
    if (!text.isEmpty())
        m_portCombo->addItem(text, entry.id);
}

// Turns an id into the present index, or -1. Indexes must not be kept across a removal, since
// later entries move down. A null id, which m_activeId has after clear(), matches nothing.
int yvChildrenWidget_FirmewareUpdate::_subIndexOf(const QString &id) const
{
    if (id.isNull())
        return -1;
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == id)
            return i;
    return -1;
}

// Goes from the row to the id and from the id to the entry, never by row number.
int yvChildrenWidget_FirmewareUpdate::_subSelectedIndex() const
{
    const int row = m_portCombo->currentIndex();
    if (row < 0)
        return -1;
    return _subIndexOf(m_portCombo->itemData(row).toString());
}

// Null both when no upgrade is active and when the active entry has no engine, as during the
// search for the boot loader.
yvSVC_protocolParser *yvChildrenWidget_FirmewareUpdate::_subActiveEngine() const
{
    const int i = _subActiveIndex();
    return i < 0 ? nullptr : m_entries[i].parser;
}

void yvChildrenWidget_FirmewareUpdate::slot_portIndexChanged(int index)
{
    // An empty list reports index -1; the details shown then stay as they are.
    if (index < 0 || index >= m_portCombo->count())
        return;
    const int i = _subIndexOf(m_portCombo->itemData(index).toString());
    if (i < 0)
        return;
    const _sFirmwareDeviceInfo &entry = m_entries[i];
    m_nameValue->setText(firmwarerules::deviceName(entry));
    m_pidValue->setText(firmwarerules::hexId(entry.PID));
    m_vidValue->setText(firmwarerules::hexId(entry.VID));
}

void yvChildrenWidget_FirmewareUpdate::slot_loadFirmwareFile()
{
    if (m_phase != Phase::Idle)
        return;
    const QString start = yvSVC_readSavePath(SavePathKey::FirmwareFile);
    const QString file = QFileDialog::getOpenFileName(this, tr_(kChooseText), start, QString::fromLatin1(kFileFilter),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    m_chosenFile = info.absoluteFilePath();
    m_pathBox->setText(m_chosenFile);
    // Keeps the folder rather than the file, so the next dialog opens where this file was found.
    yvSVC_writeSavePath(SavePathKey::FirmwareFile, info.absolutePath());
}

// The port is passed separately because _subSearchLoader opens the boot loader's port for an entry
// that still describes the device itself. On failure the entry has no engine and the status says
// so; on success the window owns the engine and announces it as open.
bool yvChildrenWidget_FirmewareUpdate::_subOpenEngine(int i, const _commuPortInfo &port)
{
    _sFirmwareDeviceInfo &entry = m_entries[i];
    auto *engine = new yvSVC_protocolParser(port, this);
    if (engine->yvSVC_openDevice() != 1) {
        m_status->setText(tr_(kPortFailedText));
        delete engine;
        entry.parser = nullptr;
        entry.ownsEngine = false;
        return false;
    }
    entry.parser = engine;
    entry.ownsEngine = true;
    emit signal_noityDeviceOpenStatus(entry.id, true);
    return true;
}

void yvChildrenWidget_FirmewareUpdate::_subConnectProgress(yvSVC_protocolParser *engine)
{
    // The unique connection matters for an engine that is connected more than once: a second
    // connection would handle each code twice.
    connect(engine, &yvSVC_protocolParser::signal_noityUpdateProessBar, this,
            QOverload<int, QString>::of(&yvChildrenWidget_FirmewareUpdate::slot_noityUpdateProessBar),
            Qt::UniqueConnection);
}

// Runs in a fixed order: file, decryption, engine, run mode, then the running state. The early
// returns leave the phase at Idle, so the user can choose again and retry.
void yvChildrenWidget_FirmewareUpdate::slot_firmwareStart()
{
    // One upgrade at a time, and none while the module's answer is awaited.
    if (m_phase != Phase::Idle || m_awaitingSpecialSet)
        return;
    const int i = _subSelectedIndex();
    if (i < 0)
        return;

    // The chosen file (never the prompt text of the path box).
    m_firmwarePath = m_chosenFile;
    // For devices that need it, the path is replaced by that of a decrypted copy in the temp
    // folder. An empty name means the decryption failed, and the start ends before an engine is
    // opened.
    if (firmwarerules::needsDecryption(m_entries[i])) {
        const QString folder = yvSVC_tempPath();
        const QString name = yvSVC_firmware_decryption(m_firmwarePath, folder);
        if (name.isEmpty()) {
            m_status->setText(tr_(kFileExceptionText));
            YV_LOG(3, "firmware decryption failed!");
            return;
        }
        YV_LOG(3, "firmware decryption success!");
        m_firmwarePath = folder + QLatin1Char('/') + name;
    }

    m_progress->setValue(0);
    m_status->clear();

    if (!m_entries[i].parser) {
        const _commuPortInfo port = m_entries[i].portInfo;
        if (!_subOpenEngine(i, port))
            return;
    }
    _sFirmwareDeviceInfo &entry = m_entries[i];
    yvSVC_protocolParser *engine = entry.parser;
    _subConnectProgress(engine);

    // Cleared for each start; only the special-set route below sets it again. While it is set,
    // _subResult sends the module its leave frame before finishing.
    m_specialSetSent = false;
    m_request = RunModeRequest();
    m_request.text = m_firmwarePath;
    // What the exit button does during the run: product type 1 can be cancelled with it, while for
    // type 2 and the direct wireless route it is disabled and closing is locked.
    bool exitCancels = false;
    bool exitDisabled = false;
    switch (entry.productType) {
    case 1:
        m_ignoreActiveLoss = false;
        m_removeActiveOnFinish = false;
        exitCancels = true;
        engine->setRunMode(eRunMode_UpgradeIap, &m_request);
        break;
    case 2:
        m_ignoreActiveLoss = false;
        m_removeActiveOnFinish = false;
        exitDisabled = true;
        engine->setRunMode(eRunMode_UpgradeText, &m_request);
        break;
    // A file that passes the check is sent at once: iapOnly is 1 when productSection is 1, and 2
    // otherwise, but the latter only in the list form. A file that fails the check can still be
    // meant for a device reached through its module, which is tried only in the single-device
    // form.
    case 4: {
        const int family = firmwarerules::infoNumber(entry, "productType");
        if (engine->checkWirelessFirmware(m_firmwarePath, family, -1)) {
            if (firmwarerules::infoNumber(entry, "productSection") == 1) {
                m_request.iapOnly = 1;
            } else if (m_singleWireless) {
                m_status->setText(tr_(kNotSupportedText));
                return;
            } else {
                m_request.iapOnly = 2;
            }
            // Makes slot_noityFirmwareUpgrade pass over a loss notice for this device, which would
            // otherwise end the upgrade as disconnected.
            m_ignoreActiveLoss = true;
            m_removeActiveOnFinish = false;
            m_request.family = uint32_t(family);
            m_request.productId = firmwarerules::infoNumber(entry, "product_id");
            exitDisabled = true;
            engine->setRunMode(eRunMode_UpgradeWireless, &m_request);
            break;
        }
        if (family == 2 || entry.compoistType == 0 || !m_singleWireless) {
            m_status->setText(tr_(kNotSupportedText));
            // An engine opened for this start goes again; a page's engine
            // stays with its page, which keeps working.
            if (entry.ownsEngine)
                _subDropEngine(i);
            return;
        }
        // A remote behind a dongle: its radio module enters its special set
        // first, and the upgrade goes on when the module answers.
        m_specialSetSent = true;
        // The phase is still Idle while the module's answer is awaited, so this flag is what
        // blocks a second start. m_specialSetId names the entry meanwhile, as m_activeId is set
        // only when the run begins.
        m_awaitingSpecialSet = true;
        m_specialSetId = entry.id;
        connect(engine, &yvSVC_protocolParser::signal_SpecialSet, this,
                &yvChildrenWidget_FirmewareUpdate::slot_SpecialSet, Qt::UniqueConnection);
        postModuleFrame(engine, firmwarerules::enterModuleFrame());
        // The request is a member because the upgrade starts later, in slot_SpecialSet; the file
        // path is already in it.
        m_request.family = 3;
        // Without an answer in this time, slot_readerTimeout reports the failure and allows a new
        // start.
        m_readerTimer->start(m_timings.specialSetMs);
        return;
    }
    default:
        break;
    }
    m_activeId = entry.id;
    if (exitCancels)
        m_exitButton->setText(tr_(kCancelText));
    // Kept so that _subRetranslate can put the right caption back on the button after a language
    // change.
    m_exitCancels = exitCancels;
    if (exitDisabled)
        m_exitButton->setEnabled(false);
    m_closeLocked = exitDisabled;
    _subEnterRunning();
}

// Locks the controls that choose a file or device and starts the silence limit. From here on the
// phase lets engine codes through, and the limit runs out unless a code restarts it.
void yvChildrenWidget_FirmewareUpdate::_subEnterRunning()
{
    m_raiseTimer->start();
    m_loadButton->setEnabled(false);
    m_upgradeButton->setEnabled(false);
    m_portCombo->setEnabled(false);
    m_upgradeTimer->start(m_timings.upgradeMs);
    m_status->setText(tr_(kRunningText));
    m_phase = Phase::Running;
    m_closeOnLoss = true;
}

// Takes the module's answer to the frame sent by slot_firmwareStart and, if it is positive, moves
// the window into the running state with the request prepared there.
void yvChildrenWidget_FirmewareUpdate::slot_SpecialSet(bool ok)
{
    auto *engine = qobject_cast<yvSVC_protocolParser *>(sender());
    const int i = _subIndexOf(m_specialSetId);
    // Only the answer of the engine that was asked, and only until another
    // start (a late answer after the reader's time-out still counts).
    if (!engine || i < 0 || m_entries[i].parser != engine || m_phase != Phase::Idle || !m_specialSetSent)
        return;
    m_readerTimer->stop();
    m_awaitingSpecialSet = false;
    // After a refusal the module is not in its special set, so the flag is cleared and no leave
    // frame will follow.
    m_specialSetSent = ok;
    disconnect(engine, &yvSVC_protocolParser::signal_SpecialSet, this,
               &yvChildrenWidget_FirmewareUpdate::slot_SpecialSet);
    if (!ok) {
        m_status->setText(tr_(kModuleFailedText));
        return;
    }
    _sFirmwareDeviceInfo &entry = m_entries[i];
    if (entry.compoistType == 2) {
        m_ignoreActiveLoss = false;
        m_removeActiveOnFinish = false;
        m_exitButton->setEnabled(false);
        m_closeLocked = true;
        engine->setRunMode(eRunMode_UpgradeWireless, &m_request);
    }
    m_activeId = entry.id;
    m_exitCancels = false;
    _subEnterRunning();
}

// Ends only the wait. The connection and m_specialSetSent stay, which is how slot_SpecialSet can
// still accept an answer that comes late.
void yvChildrenWidget_FirmewareUpdate::slot_readerTimeout()
{
    m_readerTimer->stop();
    m_awaitingSpecialSet = false;
    m_status->setText(tr_(kModuleFailedText));
}

void yvChildrenWidget_FirmewareUpdate::slot_noityUpdateProessBar(int code, QString text)
{
    // Only the engine of the device being upgraded, and only while the
    // upgrade runs: a stopped engine's late codes change nothing.
    auto *engine = qobject_cast<yvSVC_protocolParser *>(sender());
    if (m_phase != Phase::Running || !engine || engine != _subActiveEngine())
        return;
    _subHandleCode(code, text);
}

// sender() still names the engine in the called overload, because it is a direct call within the
// same slot invocation.
void yvChildrenWidget_FirmewareUpdate::slot_noityUpdateProessBar(int code)
{
    slot_noityUpdateProessBar(code, QString());
}

// Fires when the engine has been silent for the time last set. A tick that comes outside the
// running phase only stops the timer.
void yvChildrenWidget_FirmewareUpdate::slot_upgradeTimeout()
{
    if (m_phase != Phase::Running) {
        m_upgradeTimer->stop();
        return;
    }
    // Passed on like a code from the engine, so a time-out takes the same way out as other
    // results. The text goes in untranslated, as _subResult translates it.
    _subHandleCode(20002, QString::fromLatin1(kTimeoutText));
}

// Acts on the class firmwarerules gives a code, not on the number itself. Progress, no-cancel and
// keep-alive codes restart the silence limit; only progress moves the bar and starts the raise
// timer again.
void yvChildrenWidget_FirmewareUpdate::_subHandleCode(int code, const QString &text)
{
    switch (firmwarerules::classifyCode(code)) {
    case firmwarerules::CodeAction::Progress:
        m_progress->setValue(code);
        m_raiseTimer->start();
        m_upgradeTimer->start(m_timings.upgradeMs);
        break;
    case firmwarerules::CodeAction::NoCancel:
        // Stays set until _subFinishUpgrade. Until then slot_firmwareStop does nothing more than
        // stop the raise timer, and closeEvent refuses to close.
        m_noCancelPhase = true;
        m_exitButton->setEnabled(false);
        m_upgradeTimer->start(m_timings.upgradeMs);
        break;
    case firmwarerules::CodeAction::KeepAlive:
        m_upgradeTimer->start(m_timings.upgradeMs);
        break;
    case firmwarerules::CodeAction::Success:
        _subResult(true, text);
        break;
    case firmwarerules::CodeAction::Failure:
        _subResult(false, text);
        break;
    case firmwarerules::CodeAction::LoaderSwitched: {
        // The device left the bus to come back as its boot loader: its
        // engine goes (a page's is stopped), and the window looks for the
        // loader after a pause.
        const int i = _subActiveIndex();
        if (i >= 0)
            _subDropEngine(i);
        m_upgradeTimer->stop();
        m_raiseTimer->stop();
        // In this phase engine codes are dropped and closing is refused. _subSearchLoader leaves
        // it for Running, with or without a loader.
        m_phase = Phase::Reenumerating;
        _subSchedule(Step::SearchLoader, m_timings.loaderPauseMs);
        break;
    }
    }
}

// Shows the result and winds the upgrade down, at once unless a module has to leave its special
// set. With a lead of 1000 ms and a settle time of 500 ms, a success sends the leave frame after
// 2000 ms and finishes at 2500 ms. A failure has one lead less: 1000 ms and 1500 ms.
void yvChildrenWidget_FirmewareUpdate::_subResult(bool success, const QString &text)
{
    m_upgradeTimer->stop();
    m_phase = Phase::Ending;
    // A success shows the window's own text whatever the engine sent; a failure shows the engine's
    // text, translated.
    m_status->setText(success ? tr_(kSuccessText) : yvSVC_translate(text));
    if (!m_specialSetSent) {
        _subFinishUpgrade();
        return;
    }
    if (success) {
        _subSchedule(Step::LeaveFirstLead, m_timings.leaveLeadMs);
        return;
    }
    if (_subActiveEngine())
        _subSchedule(Step::LeaveFrame, m_timings.leaveLeadMs);
    else
        _subFinishUpgrade();
}

// At most one step is pending: a new call replaces the step and restarts the timer.
void yvChildrenWidget_FirmewareUpdate::_subSchedule(Step step, int ms)
{
    m_step = step;
    m_stepTimer->start(ms);
}

void yvChildrenWidget_FirmewareUpdate::_subRunStep()
{
    const Step step = m_step;
    // Cleared before the step runs, because the step may schedule the next one; clearing
    // afterwards would wipe that out.
    m_step = Step::None;
    switch (step) {
    case Step::None:
        break;
    case Step::SearchLoader:
        // Holds the tick at which the search began, not its end. A retry leaves it alone, so the
        // limit covers all tries together.
        m_searchDeadline = platform::tickCount();
        _subSearchLoader();
        break;
    case Step::RetryLoader:
        _subSearchLoader();
        break;
    case Step::LeaveFirstLead:
        if (_subActiveEngine())
            _subSchedule(Step::LeaveFrame, m_timings.leaveLeadMs);
        else
            _subFinishUpgrade();
        break;
    case Step::LeaveFrame:
        // The finish step puts the engine into terminal mode and may delete it, so the settle time
        // lies between the two to let the frame go out.
        _subPostLeaveFrame();
        _subSchedule(Step::Finish, m_timings.leaveSettleMs);
        break;
    case Step::Finish:
        _subFinishUpgrade();
        break;
    }
}

void yvChildrenWidget_FirmewareUpdate::_subPostLeaveFrame()
{
    if (yvSVC_protocolParser *engine = _subActiveEngine())
        postModuleFrame(engine, firmwarerules::leaveModuleFrame());
}

// Looks once per call and lets the step timer repeat it until kLoaderSearchMs have passed. After a
// loader is found and opened, the upgrade goes on through a new engine on the loader's port.
void yvChildrenWidget_FirmewareUpdate::_subSearchLoader()
{
    const int i = _subActiveIndex();
    // The upgrade may have ended during the pause, or its entry may be gone.
    if (i < 0 || m_phase != Phase::Reenumerating)
        return;
    const QString serial = firmwarerules::infoText(m_entries[i], "serianNumber");
    QVector<_sWLHIDDeviceInfo> present;
    api_getWLHIDDeviceLIst(present, QString());
    int pick = firmwarerules::chooseLoader(present, serial);
    if (pick < 0 && platform::ticksSince(m_searchDeadline) <= kLoaderSearchMs) {
        _subSchedule(Step::RetryLoader, m_timings.loaderPauseMs);
        return;
    }
    // The fallback serial is accepted only once the search time is over, so a loader that fits the
    // device's own serial is preferred until then.
    if (pick < 0) {
        api_getWLHIDDeviceLIst(present, QString());
        pick = firmwarerules::chooseLoader(present, QString::fromLatin1(firmwarerules::kFallbackLoaderSerial));
    }
    // From here on codes are taken again; without a loader only the
    // time-out ends the upgrade.
    m_phase = Phase::Running;
    _commuPortInfo port;
    if (pick < 0) {
        YV_LOG(2, "no boot loader of the device \"%s\" appeared", qPrintable(serial));
        // No engine is left to send a code, so the phase is Running only for slot_upgradeTimeout
        // to end the upgrade after this shorter or longer wait.
        m_upgradeTimer->start(m_timings.lostLoaderMs);
        return;
    }
    // The engine is opened only when the loader's path could be put into the port; either failure
    // is shown as a port that did not open.
    if (!commuSetHidPort(port, kPortHidDev, present[pick].path.toLatin1()) || !_subOpenEngine(i, port)) {
        m_status->setText(tr_(kPortFailedText));
        m_upgradeTimer->start(m_timings.lostLoaderMs);
        return;
    }
    // The entry describes the device as it was before it turned into its loader, so it leaves the
    // list when the upgrade ends.
    m_removeActiveOnFinish = true;
    _sFirmwareDeviceInfo &entry = m_entries[i];
    _subConnectProgress(entry.parser);
    // The new engine knows nothing of the earlier request, so a wireless upgrade is started afresh
    // with the same file, here with iapOnly 1 whatever the start used.
    if (entry.productType == 4) {
        m_ignoreActiveLoss = true;
        RunModeRequest request;
        request.text = m_firmwarePath;
        request.iapOnly = 1;
        request.family = uint32_t(firmwarerules::infoNumber(entry, "productType"));
        request.productId = firmwarerules::infoNumber(entry, "product_id");
        m_closeLocked = true;
        entry.parser->setRunMode(eRunMode_UpgradeWireless, &request);
    }
    m_upgradeTimer->start(m_timings.upgradeMs);
    m_raiseTimer->start();
}

// Returns the window to Idle after success, failure or loss. It stops the pending step, lets go of
// the engine, removes the entry if asked to and resets the flags of the run.
void yvChildrenWidget_FirmewareUpdate::_subFinishUpgrade()
{
    m_stepTimer->stop();
    m_step = Step::None;
    const int i = _subActiveIndex();
    if (i >= 0) {
        _sFirmwareDeviceInfo &entry = m_entries[i];
        if (entry.parser) {
            // Disconnected before the mode changes, so codes the engine sends while it leaves the
            // run no longer reach the window.
            disconnect(entry.parser, &yvSVC_protocolParser::signal_noityUpdateProessBar, this, nullptr);
            postIdle(entry.parser);
        }
        if (entry.ownsEngine) {
            const QString id = entry.id;
            delete entry.parser;
            entry.parser = nullptr;
            entry.ownsEngine = false;
            // Only the window's own engine was announced; a page's engine
            // stays open with its page.
            emit signal_noityDeviceOpenStatus(id, false);
        }
        if (m_removeActiveOnFinish) {
            // The index is looked up again in case a slot connected to the signal above has
            // changed the entries.
            const int again = _subActiveIndex();
            if (again >= 0)
                _subRemoveEntry(again);
        }
    }
    m_removeActiveOnFinish = false;
    m_loadButton->setEnabled(true);
    m_upgradeButton->setEnabled(true);
    m_exitButton->setEnabled(true);
    m_exitCancels = false;
    m_exitButton->setText(tr_(kExitText));
    if (!m_singleDevice)
        m_portCombo->setEnabled(true);
    // Cleared only now, because the lookups above go by this id.
    m_activeId.clear();
    m_phase = Phase::Idle;
    m_upgradeTimer->stop();
    m_raiseTimer->stop();
    m_noCancelPhase = false;
    m_closeLocked = false;
    m_ignoreActiveLoss = false;
    // The end of the upgrade stays on screen until the user closes the
    // window or starts again: a device loss that follows (the restart after
    // a success, the unplug that the engine noticed first, any other
    // device's) takes its entry out of the list but never closes the window
    // with the text.
    m_closeOnLoss = false;
    // Sent last, when the window is idle again, so a receiver finds it in its final state.
    emit signal_upgradeEnded();
}

// Takes an entry's engine away in the middle of a run: the window's own is deleted and reported
// closed, a page's is only stopped. In both cases the entry ends without an engine, so the next
// start opens a new one. All its connections to the window are cut first.
void yvChildrenWidget_FirmewareUpdate::_subDropEngine(int i)
{
    _sFirmwareDeviceInfo &entry = m_entries[i];
    if (!entry.parser)
        return;
    disconnect(entry.parser, nullptr, this, nullptr);
    if (entry.ownsEngine) {
        delete entry.parser;
        entry.parser = nullptr;
        entry.ownsEngine = false;
        emit signal_noityDeviceOpenStatus(entry.id, false);
    } else {
        entry.parser->stopThread();
    }
    entry.parser = nullptr;
    entry.ownsEngine = false;
}

// Removes the entry and its rows. The id is copied first because the rows are found by it, and the
// entry itself goes last because the steps before it still use its index.
void yvChildrenWidget_FirmewareUpdate::_subRemoveEntry(int i)
{
    const QString id = m_entries[i].id;
    if (m_entries[i].ownsEngine)
        _subDropEngine(i);
    // The device that was asked is gone, so the wait ends here; otherwise the flag would block a
    // new start until the reader's time-out.
    if (id == m_specialSetId && m_awaitingSpecialSet) {
        m_readerTimer->stop();
        m_awaitingSpecialSet = false;
    }
    // Walks from the end, so removing a row does not shift those still to be looked at.
    for (int row = m_portCombo->count() - 1; row >= 0; --row)
        if (m_portCombo->itemData(row).toString() == id)
            m_portCombo->removeItem(row);
    m_entries.remove(i);
}

// Serves the one button that both cancels and exits. During a run it only asks the engine to stop
// and keeps the window open; when idle it closes the window.
void yvChildrenWidget_FirmewareUpdate::slot_firmwareStop()
{
    // Stops the window from coming to the front after the click; the next progress code starts the
    // timer again.
    m_raiseTimer->stop();
    if (m_noCancelPhase)
        return;
    if (m_phase == Phase::Running) {
        if (yvSVC_protocolParser *engine = _subActiveEngine()) {
            engine->cancelUpgrade();
            postIdle(engine);
        }
        // The phase is still Running: the end comes with a code from the engine or with the
        // silence limit.
        return;
    }
    if (m_phase != Phase::Idle)
        return;
    close();
}

void yvChildrenWidget_FirmewareUpdate::closeEvent(QCloseEvent *event)
{
    // While the device writes its flash, while its boot loader is being
    // looked for, and while a text-mode or wireless upgrade runs (the
    // device would be left with half an image, or in its text mode), the
    // upgrade cannot be left half done.
    if (m_noCancelPhase || m_phase == Phase::Reenumerating || (m_phase == Phase::Running && m_closeLocked)) {
        event->ignore();
        return;
    }
    // Only a run that may be cancelled gets this far. The window then closes without waiting for
    // the engine's answer.
    if (m_phase == Phase::Running) {
        if (yvSVC_protocolParser *engine = _subActiveEngine())
            engine->cancelUpgrade();
    } else if (m_phase == Phase::Ending) {
        _subEndNow();
    }
    emit signal_firmwareClose();
    event->accept();
}

// Shortens the wind-down that _subResult has scheduled. If the pending step is already Finish, the
// leave frame has been posted and is not sent a second time.
void yvChildrenWidget_FirmewareUpdate::_subEndNow()
{
    // The module leaves its special set now rather than after the pause.
    if (m_specialSetSent && (m_step == Step::LeaveFirstLead || m_step == Step::LeaveFrame))
        _subPostLeaveFrame();
    _subFinishUpgrade();
}

// Returns true only when a running engine has just been told to stop, which takes a while. It
// returns false when the window is idle, when the device must not be disturbed, and when the rest
// could be finished at once.
bool yvChildrenWidget_FirmewareUpdate::interruptForSessionEnd()
{
    if (m_phase == Phase::Idle)
        return false;
    const int i = _subActiveIndex();
    const QByteArray port = i >= 0 ? commuPortName(m_entries[i].portInfo) : QByteArray();
    // Looked at only while running; in the other phases there is no upgrade for an engine to
    // cancel.
    yvSVC_protocolParser *engine = m_phase == Phase::Running ? _subActiveEngine() : nullptr;
    if (m_noCancelPhase || (engine && engine->deviceCannotBeStopped())) {
        // The device writes the image it has all of (the window's own
        // no-cancel phase), or takes a text-mode image in plain chunks, in
        // which any byte sent would be image data: it is sent nothing.
        const bool writes = i >= 0 && m_entries[i].productType == 1;
        YV_LOG(2, "the session ends while the device on %s %s: it is sent nothing, and the program quits",
               port.constData(), writes ? "writes its firmware" : "takes its firmware in plain chunks");
        return false;
    }
    YV_LOG(2, "the end of the session interrupts the firmware upgrade of %s", port.constData());
    if (engine) {
        // Every wait of run modes 3 and 4 ends when the mode changes, and
        // the device's text mode is left on the way out; run mode 2 sends
        // the abort request.
        engine->cancelUpgrade();
        postIdle(engine);
        return true;
    }
    _subEndNow();
    return false;
}

void yvChildrenWidget_FirmewareUpdate::slot_activeTimeout()
{
    raise();
}

void yvChildrenWidget_FirmewareUpdate::slot_updateEvent(int event, float value)
{
    if (!controlscale::takeBroadcast(event, value, m_dpi, m_zoom))
        return;
    // Fonts come before the layout, because _subRelayout measures the texts with the new font.
    _subRefont();
    _subRelayout();
}

// Takes the notice that a device is gone. If it is the one being upgraded, the upgrade is ended
// first; then its entry leaves the list.
void yvChildrenWidget_FirmewareUpdate::slot_noityFirmwareUpgrade(QString id)
{
    if (m_entries.size() == 1 && m_phase == Phase::Idle && m_closeOnLoss) {
        if (m_singleDevice && id != m_entries[0].id)
            return;
        close();
        return;
    }
    int i = _subIndexOf(id);
    if (i >= 0) {
        const bool running = m_phase != Phase::Idle || m_noCancelPhase;
        if (id == m_activeId && running) {
            // For a wireless upgrade the notice changes nothing: the run goes on and the entry
            // stays.
            if (m_ignoreActiveLoss)
                return;
            // The device went away before its result: say so (a result
            // already shown stays).
            if (m_phase == Phase::Running)
                m_status->setText(disconnectedText());
            _subFinishUpgrade();
            // _subFinishUpgrade may already have removed this entry, and the old index could then
            // belong to another device.
            i = _subIndexOf(id);
        }
        if (i >= 0)
            _subRemoveEntry(i);
    }
}

// Adds a newly found device to the list form. Devices of product type 4 are taken only with the
// listed dongle's vendor id.
void yvChildrenWidget_FirmewareUpdate::slot_addDevicePort(_sdevicePortInfo device)
{
    if (m_singleDevice)
        return;
    if (device.productType == 4 && device.VID != firmwarerules::kListedDongleVid)
        return;
    _sFirmwareDeviceInfo entry;
    static_cast<_sdevicePortInfo &>(entry) = device;
    // An engine in the record belongs to someone else.
    entry.parser = nullptr;
    entry.ownsEngine = false;
    // The entry goes in before its row: the first row of an empty list becomes current as it is
    // added, and slot_portIndexChanged then looks for its id among the entries.
    m_entries.append(entry);
    const bool first = m_portCombo->count() == 0;
    _subAddRow(entry);
    if (first && m_portCombo->count() > 0)
        slot_portIndexChanged(m_portCombo->currentIndex());
}

// Runs when a window is built and again when it is destroyed, so copies left over from an earlier
// run are cleared as well.
void yvChildrenWidget_FirmewareUpdate::_subRemoveTempFirmware()
{
    const QDir folder(yvSVC_tempPath());
    if (!folder.exists())
        return;
    // The System flag is needed to list links whose target no longer exists. Folders are listed
    // too and sorted out in the loop.
    const QFileInfoList found =
        folder.entryInfoList({QStringLiteral("temp_d_firmware*")},
                             QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Dirs);
    for (const QFileInfo &info : found) {
        // A link is removed itself, never what it points to; folders stay.
        if (info.isSymLink() || (info.isFile() && !info.isDir()))
            QFile::remove(info.absoluteFilePath());
    }
}

// Sets the fixed texts anew in the current language. The path box gets the prompt only while no
// file has been chosen, so a chosen path survives the change.
void yvChildrenWidget_FirmewareUpdate::_subRetranslate()
{
    setWindowTitle(tr_(kTitleText));
    m_loadButton->setText(tr_(kLoadText));
    m_pathBox->setText(m_chosenFile.isEmpty() ? tr_(kPromptText) : m_chosenFile);
    // The box shows a prompt or a path and the bar only a percentage: both
    // need a name of their own for assistive tools.
    m_pathBox->setAccessibleName(tr_(kFileText));
    m_progress->setAccessibleName(tr_(kProgressText));
    m_portLabel->setText(tr_(kPortText));
    m_nameLabel->setText(tr_(kNameText));
    m_pidLabel->setText(tr_(kPidText));
    m_vidLabel->setText(tr_(kVidText));
    m_upgradeButton->setText(tr_(kUpgradeText));
    m_exitButton->setText(tr_(m_exitCancels ? kCancelText : kExitText));
}

void yvChildrenWidget_FirmewareUpdate::_subRefont()
{
    for (QWidget *w : findChildren<QWidget *>())
        controlscale::applyZoom(w, m_zoom);
}

// Gives the left column one common size from its widest text. With text widths of 120, 80, 90, 30
// and 30 and a line height of 16, each left widget becomes 140 by 36 and the others 36 high. The
// load button's font is measured for all of them.
void yvChildrenWidget_FirmewareUpdate::_subRelayout()
{
    const QFontMetrics metrics(m_loadButton->font());
    int w = 0;
    bool anyText = false;
    for (const QString &text : {m_loadButton->text(), m_portLabel->text(), m_nameLabel->text(), m_pidLabel->text(),
                                m_vidLabel->text()}) {
        anyText = anyText || !text.isEmpty();
        w = std::max(w, metrics.horizontalAdvance(text));
    }
    // Without texts the height counts as 0, which leaves the 20 pixels of margin.
    const int h = anyText ? metrics.height() : 0;
    for (QWidget *left : std::initializer_list<QWidget *>{m_loadButton, m_portLabel, m_nameLabel, m_pidLabel,
                                                         m_vidLabel})
        left->setFixedSize(w + 20, h + 20);
    for (QWidget *other : std::initializer_list<QWidget *>{m_pathBox, m_portCombo, m_nameValue, m_pidValue,
                                                          m_vidValue, m_progress, m_upgradeButton, m_exitButton})
        other->setFixedHeight(h + 20);
    // The design's minimum, as far as the screen gives room for it; a window
    // that grew stays on the screen.
    setMinimumSize(onscreen::boundedSize(this, firmwarerules::minimumSize(w, h, m_zoom, m_dpi)));
    if (isVisible())
        onscreen::keepOnScreen(this);
}

void yvChildrenWidget_FirmewareUpdate::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (size() != m_lastSize) {
        // Stored before the layout, which can resize the window and come back here; with the size
        // already noted, the repetition ends.
        m_lastSize = size();
        _subRelayout();
    }
}

void yvChildrenWidget_FirmewareUpdate::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The test of the button keeps out an event that arrives before _subBuild has created the
    // widgets.
    if (event->type() == QEvent::LanguageChange && m_loadButton) {
        _subRetranslate();
        _subRelayout();
    }
}

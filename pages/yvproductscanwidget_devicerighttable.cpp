#include "pages/yvproductscanwidget_devicerighttable.h"

#include "controls/scaling.h"
#include "controls/setcode_image.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "controls/yvcontrol_wxpandterminalwidget.h"
#include "core/logger.h"
#include "core/translations.h"
#include "customize/dataedit_rule.h"
#include "device/command_codes.h"
#include "device/protocol_kind.h"
#include "device/protocol_parser.h"
#include "device/stx_reply.h"
#include "pages/devicepage_rules.h"
#include "pages/page_message.h"
#include "pages/page_resources.h"
#include "pages/page_timing.h"
#include "pages/read_plan.h"
#include "pages/write_back.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char *const kNotDefaultTitle = "NOT DEFAULT PARAMETERS";
const char *const kModifiedTitle = "MODIFIED PARAMETERS";
const char *const kTerminalTitle = "TERMINAL";
const char *const kWriteText = "WRITE MODIFIED PARAMETES";
const char *const kRestoreFactoryText = "RESTORE FACTORY CONFIGURATION";
const char *const kSaveDefaultText = "SAVE DEFAULT CONFIGURATION";
const char *const kRestoreDefaultText = "RESTORE DEFAULT CONFIGURATION";
const char *const kWriteTitle = "Write device configuration";
const char *const kNothingToWrite = "Parameter settings have not been modified, no write operation is required.";
const char *const kWritten = "Successfully written device configuration.";
const char *const kWrittenReopen = "The device configuration has been successfully written. Closing the software or "
                                   "the device page will take effect.";
const char *const kNotAllWritten = "These parameters were not written to the device and remain modified:";
const char *const kChangedDuringWrite = "These parameters were changed while the write ran: the device holds the "
                                        "value written, and the change remains modified:";
const char *const kNotWrittenKept = "These parameters were not written to the device, which keeps its own value "
                                    "for them; no change of them remains:";
const char *const kWrittenBeforeEnd = "These parameters were written to the device:";
const char *const kSentUnanswered = "These parameters were sent without an answer; what the device holds for them "
                                    "is not known until it is read again:";
const char *const kPartlyWritten = "The device took part of its value before it refused the rest; what it holds "
                                   "is not known until it is read again.";
const char *const kLoadRunning = "A configuration file is still being loaded. Write once the load has finished.";
const char *const kWrittenTakeEffect = "The written parameters take effect after closing the software or the "
                                       "device page.";
const char *const kWriteTimeout = "Writing device configuration timeout.";
const char *const kWriteRefused = "The device refused this parameter and the write stopped:";
const char *const kWriteInterrupted = "The device was disconnected and the write was interrupted.";
const char *const kNotSent = "These parameters were not sent:";
const char *const kWriteUnclear = "An answer came that cannot be told from the answer to an earlier command, and the "
                                  "write stopped.";
const char *const kKeysNotRead = "These custom keys were not read from the device:";
const char *const kReadBeforeWrite =
    "One command sets all four keys: written now, the keys not changed would be set "
    "to the default keys. Read the device configuration first? The write follows "
    "the read, with the changes over the keys the device holds. Otherwise the "
    "custom keys are not written.";
const char *const kKeysNotWritten =
    "These custom keys were not written, as the keys the device holds were not "
    "read; they remain modified:";
const char *const kReloadDevice = "Reload device configuration!";
const char *const kInvertedNotWritten = "Nothing was written to the device.";
const char *const kFontFamily = "Microsoft YaHei";
// Names listed in the box when a write left parameters changed; the rest
// are summed up.
constexpr int kListedNames = 12;

QString buttonStyle()
{
    return QString("QPushButton { color: white; font-weight: bold; border: none; background-color: #EF8200; "
                   "border-radius: 5px; font-family: \"%1\"; text-align: center; outline: none; }"
                   "QPushButton:hover { color: #626262; }"
                   "QPushButton:disabled { background-color: #C9CACB; }")
        .arg(QString::fromLatin1(kFontFamily));
}

// The changed items of a write are the page's own records, listed as
// read-only for the command builder; the pane writes the written values back.
_sDeviceConfigItemInfo *mutableItem(const _sDeviceConfigItemInfo *item)
{
    return const_cast<_sDeviceConfigItemInfo *>(item);
}

QString tr_(const char *text)
{
    return yvSVC_translate(QString::fromLatin1(text));
}

// A heading and the translated names of the items under it, at most
// kListedNames of them and the number of the rest.
QString nameList(const char *heading, const QVector<const _sDeviceConfigItemInfo *> &items)
{
    QStringList names;
    for (const _sDeviceConfigItemInfo *item : items)
        names << yvSVC_translate(item->name);
    const int more = names.size() - kListedNames;
    if (more > 0) {
        names = names.mid(0, kListedNames);
        names << QStringLiteral("(+%1)").arg(more);
    }
    return tr_(heading) + QLatin1Char('\n') + names.join(QLatin1Char('\n'));
}

} // namespace

yvProductScanWidget_DeviceRightTable::yvProductScanWidget_DeviceRightTable(int protocolKind0, ConfigItemTree *tree0,
                                                                           int protocolKind1, ConfigItemTree *tree1,
                                                                           bool live, yvSVC_protocolParser *engine,
                                                                           QWidget *parent)
    : QWidget(parent), m_engine(engine), m_sets({{protocolKind0, tree0}, {protocolKind1, tree1}}),
      m_live(live && engine)
{
    pageresources::init();
    m_relayoutTimer = new QTimer(this);
    m_relayoutTimer->setInterval(kRelayoutMs);
    connect(m_relayoutTimer, &QTimer::timeout, this, &yvProductScanWidget_DeviceRightTable::slot_timeoutUpdateUI);
    m_watchdog = new QTimer(this);
    m_watchdog->setInterval(pagetiming::intervals().writeWatchdogMs);
    connect(m_watchdog, &QTimer::timeout, this, &yvProductScanWidget_DeviceRightTable::slot_timeourWrite);

    m_notDefaultTable = new yvControl_WxpandTableWidget(tree0, tree1, QString::fromLatin1(kNotDefaultTitle),
                                                        QStringLiteral(":/set"), this);
    m_modifiedTable = new yvControl_WxpandTableWidget(tree0, tree1, QString::fromLatin1(kModifiedTitle),
                                                      QStringLiteral(":/change"), this);
    m_codeImage = new yvControl_SetCodeImage(protocolKind0, tree0, protocolKind1, tree1, this);
    connect(this, &yvProductScanWidget_DeviceRightTable::signal_updateEvent, m_codeImage,
            &yvControl_SetCodeImage::slot_updateEvent);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QVector<yvControl_WxpandSection *> sections{m_notDefaultTable, m_modifiedTable};
    layout->addWidget(m_notDefaultTable);
    layout->addWidget(m_modifiedTable);
    if (m_live) {
        m_terminal = new yvControl_WxpandTerminalWidget(QString::fromLatin1(kTerminalTitle),
                                                        QStringLiteral(":/Terminal"), m_engine, this);
        sections.append(m_terminal);
        layout->addWidget(m_terminal);
        m_writeButton = new QPushButton(this);
        m_saveDefaultButton = new QPushButton(this);
        m_restoreDefaultButton = new QPushButton(this);
        m_restoreFactoryButton = new QPushButton(this);
        for (QPushButton *button : _subButtons()) {
            controlscale::setScaledFont(button, kButtonFontSize, m_zoom);
            button->setCursor(Qt::PointingHandCursor);
            layout->addWidget(button);
        }
        connect(m_writeButton, &QPushButton::clicked, this,
                &yvProductScanWidget_DeviceRightTable::slot_WriteConfigClicked);
        connect(m_restoreFactoryButton, &QPushButton::clicked, this,
                &yvProductScanWidget_DeviceRightTable::slot_RestoreFactoryClicked);
        connect(m_saveDefaultButton, &QPushButton::clicked, this,
                &yvProductScanWidget_DeviceRightTable::slot_SaveAsUserDefaultClicked);
        connect(m_restoreDefaultButton, &QPushButton::clicked, this,
                &yvProductScanWidget_DeviceRightTable::slot_RestoreUserDefaultClicked);
        connect(m_engine, &yvSVC_protocolParser::signal_specialSetEnded, this,
                &yvProductScanWidget_DeviceRightTable::slot_specialSetEnded, Qt::QueuedConnection);
        connect(m_engine, &yvSVC_protocolParser::signal_lateAnswer, this,
                &yvProductScanWidget_DeviceRightTable::slot_lateAnswer, Qt::QueuedConnection);
        connect(m_engine, &yvSVC_protocolParser::signal_commandStarted, this,
                &yvProductScanWidget_DeviceRightTable::slot_commandStarted, Qt::QueuedConnection);
        if (protocolKind0 != kProtocolText)
            m_terminal->hide();
    }
    for (yvControl_WxpandSection *section : sections) {
        connect(section, &yvControl_WxpandSection::signal_noityExpand, this,
                &yvProductScanWidget_DeviceRightTable::slot_otherItemExpand);
        connect(this, &yvProductScanWidget_DeviceRightTable::signal_otherItemExpand, section,
                &yvControl_WxpandSection::slot_noityExpand);
        connect(this, &yvProductScanWidget_DeviceRightTable::signal_updateEvent, section,
                &yvControl_WxpandSection::slot_updateEvent);
    }
    layout->addWidget(m_codeImage);
    layout->addStretch(1);

    _subRelayout();
    m_modifiedTable->clickTitleButton();
    emit signal_updateEvent(controlscale::kEventZoom, m_zoom);
}

yvProductScanWidget_DeviceRightTable::~yvProductScanWidget_DeviceRightTable()
{
    m_watchdog->stop();
    m_relayoutTimer->stop();
}

QVector<QPushButton *> yvProductScanWidget_DeviceRightTable::_subButtons() const
{
    if (!m_writeButton)
        return {};
    return {m_writeButton, m_saveDefaultButton, m_restoreDefaultButton, m_restoreFactoryButton};
}

QStringList yvProductScanWidget_DeviceRightTable::_subButtonTexts() const
{
    return {tr_(kWriteText), tr_(kSaveDefaultText), tr_(kRestoreDefaultText), tr_(kRestoreFactoryText)};
}

// ---------------------------------------------------------------------------
// Buttons and state

void yvProductScanWidget_DeviceRightTable::setButtonsEnabled(bool on)
{
    if (!m_live || !m_engine)
        return;
    m_buttonsAllowed = on;
    // The port closes: a step whose command has not gone out never does,
    // also once the port is open again (the engine keeps its queue).
    if (!on && !m_commandQueue.isEmpty())
        _subTakeBackUnsent();
    if (!on && m_pendingSpecialAnswers > 0) {
        // The answers will not come once the engine stops.
        m_pendingSpecialAnswers = 0;
        m_specialKind = 0;
        m_busy = false;
    }
    m_terminal->setEnabled(on);
    _subUpdateButtons();
}

void yvProductScanWidget_DeviceRightTable::_subUpdateButtons()
{
    const bool on = m_buttonsAllowed && !m_busy;
    for (QPushButton *button : _subButtons())
        button->setEnabled(on);
    if (m_busy != m_busyTold) {
        m_busyTold = m_busy;
        emit signal_busyChanged(m_busy);
    }
}

void yvProductScanWidget_DeviceRightTable::_subAbandon()
{
    _subEndWrite();
    m_pendingSpecialAnswers = 0;
    m_specialKind = 0;
}

void yvProductScanWidget_DeviceRightTable::_subEndWrite()
{
    m_watchdog->stop();
    m_changedItems.clear();
    m_commandQueue.clear();
    m_written.clear();
    m_keysLeftOut.clear();
    m_unanswered.clear();
    m_partly = nullptr;
    m_setting.clear();
    m_takenRules.clear();
    m_sent.clear();
    m_nextIndex = 0;
    m_stepOutstanding = false;
    m_stepUnanswered = false;
}

void yvProductScanWidget_DeviceRightTable::slot_deviceOffline(const QString &)
{
    if (m_live) {
        m_terminal->hide();
        for (QPushButton *button : _subButtons())
            button->hide();
        // A write in progress ends here: the box (once the loss has been
        // dealt with everywhere) says so and names what stays changed. What
        // the last command sent may or may not have been taken.
        if (!m_commandQueue.isEmpty()) {
            _subTakeBackUnsent();
            _subLastStepUnanswered(deviceknowledge::Outcome::Unplugged);
            _subCloseWrite(WriteEnd::Interrupted);
        }
        _subAbandon();
    }
    m_live = false;
}

bool yvProductScanWidget_DeviceRightTable::_subShowMessage(const QString &title, const QString &text, bool question)
{
    return pagemessage::showMessage(this, title, text, question);
}

void yvProductScanWidget_DeviceRightTable::setMinMaxPairs(const QVector<MinMaxPair> &pairs)
{
    m_minMaxPairs = pairs;
    m_codeImage->setMinMaxPairs(pairs);
}

// ---------------------------------------------------------------------------
// Writing

void yvProductScanWidget_DeviceRightTable::slot_WriteConfigClicked()
{
    _subStartWrite(true);
}

void yvProductScanWidget_DeviceRightTable::writeAfterRead()
{
    _subStartWrite(false);
}

void yvProductScanWidget_DeviceRightTable::_subStartWrite(bool mayRead)
{
    if (!m_live || !m_engine || m_busy)
        return;
    // A load still on its worker takes its values once it is done; a write
    // planned now would leave out what it brings.
    if (m_loadRunning && m_loadRunning()) {
        _subShowMessage(tr_(kWriteTitle), tr_(kLoadRunning));
        return;
    }
    _subEndWrite();
    m_changedItems = writeplan::changedItems(m_sets);
    if (m_changedItems.isEmpty()) {
        _subShowMessage(tr_(kWriteTitle), tr_(kNothingToWrite));
        return;
    }
    const QVector<MinMaxPair> inverted = invertedMinMaxPairs(m_minMaxPairs);
    if (!inverted.isEmpty()) {
        m_changedItems.clear();
        _subShowMessage(tr_(kWriteTitle),
                        invertedMinMaxText(inverted) + QLatin1Char('\n') + tr_(kInvertedNotWritten));
        return;
    }
    // Custom keys over keys the page does not know are never sent without
    // the user's say: first a read, after which the page writes; else they
    // are left out.
    const QVector<const _sDeviceConfigItemInfo *> keys = writeplan::keysOverUnread(m_changedItems);
    if (!keys.isEmpty() && mayRead) {
        m_changedItems.clear();
        const QPointer<yvProductScanWidget_DeviceRightTable> self(this);
        const bool readFirst = _subShowMessage(
            tr_(kWriteTitle), nameList(kKeysNotRead, keys) + QStringLiteral("\n\n") + tr_(kReadBeforeWrite),
            true);
        // The page may have gone while the box was open; what is changed
        // then is taken anew.
        if (!self)
            return;
        if (readFirst)
            emit signal_readBeforeWrite();
        else
            _subStartWrite(false);
        return;
    }
    m_keysLeftOut = keys;
    m_reopenNotice = false;
    const writeplan::WritePlan plan =
        writeplan::planWrite(writeplan::withoutItems(m_changedItems, m_keysLeftOut));
    m_commandQueue = plan.steps;
    // What the commands carry: each item's new value now. An answer
    // records this, whatever the editors do to the item meanwhile.
    m_sent = writeback::takeSent(m_changedItems);
    for (const writeplan::WriteStep &step : qAsConst(m_commandQueue))
        for (const _sDeviceConfigItemInfo *item : _subItemsOfStep(step))
            m_setting.insert(item);
    m_busy = true;
    _subUpdateButtons();
    if (m_commandQueue.isEmpty()) {
        _subFinishWrite();
        return;
    }
    _subSendNextCmd();
}

void yvProductScanWidget_DeviceRightTable::_subSendNextCmd()
{
    if (m_commandQueue.isEmpty()) {
        m_nextIndex = 0;
        return;
    }
    if (m_nextIndex >= m_commandQueue.size()) {
        _subEndWrite();
        return;
    }
    const GeneratedCommand &command = m_commandQueue.at(m_nextIndex).command;
    RunModeRequest request;
    request.protocolKind = int32_t(command.protocolKind);
    request.command = command.bytes;
    request.timeoutMs = kWriteReplyMs;
    request.tag = m_stepTag = ++m_tags;
    m_stepOutstanding = true;
    m_stepUnanswered = true;
    m_stepStarted = false;
    m_engine->setRunMode(eRunMode_WriteConfig, &request);
    // The limit is taken per command: the page's timings can be changed
    // while the pane lives.
    m_watchdog->setInterval(pagetiming::intervals().writeWatchdogMs);
    m_watchdog->start();
    ++m_nextIndex;
}

void yvProductScanWidget_DeviceRightTable::slot_noityReadORWirteResult()
{
    // Only the answer to a command of this pane's write counts; anything
    // else (a read's late result, a second signal, one after the time-out)
    // is not.
    if (!m_engine || !m_stepOutstanding || m_nextIndex <= 0 || m_nextIndex > m_commandQueue.size())
        return;
    m_stepOutstanding = false;
    m_watchdog->stop();
    const int kind = int(m_commandQueue.at(m_nextIndex - 1).command.protocolKind);
    if (m_engine->answerUnclear(kind)) {
        _subStepUnclear();
        return;
    }
    StepReply reply;
    reply.list = m_engine->getReplyList();
    reply.stx = m_engine->getStxReply();
    reply.binary = m_engine->getBinaryReply();
    _subApplyStepReply(reply);
}

void yvProductScanWidget_DeviceRightTable::_subApplyStepReply(const StepReply &reply)
{
    const writeplan::WriteStep &step = m_commandQueue.at(m_nextIndex - 1);
    const int kind = int(step.command.protocolKind);
    // An answer that takes the command, one that refuses it (NAK, a failure
    // status), or none of this command (the watchdog ends the write).
    bool answered = true;
    bool refused = false;
    if (kind == kProtocolText) {
        // Any answer ends the step; its nodes say which values were taken.
        answered = reply.list != nullptr;
        if (reply.list)
            _subApplyWrittenById(reply.list, step);
    } else if (kind == kProtocolStx) {
        answered = reply.stx != nullptr;
        refused = reply.stx && reply.stx->ok != 1;
        m_reopenNotice = m_reopenNotice || (reply.stx && reply.stx->ok == 1);
    } else if (kind == kProtocolBinary) {
        const BinaryReply *r = reply.binary;
        answered = r && (r->ok != 1 || !step.item || r->codeText() == step.item->cmd.toLatin1().left(4));
        refused = r && r->ok != 1;
    }
    if (!answered) {
        // No answer of this command: the watchdog ends the write unless one
        // comes.
        m_watchdog->start();
        return;
    }
    m_stepUnanswered = false;
    if (refused) {
        // Nothing further is sent; the box says what was refused and what
        // was not sent. A value in several commands whose first ones the
        // device took is neither the old value nor the new one.
        // So are the rules of a data-editing item of which the device took
        // some, and an OCR setting whose switch it took and whose template
        // it refused.
        const bool partly = std::any_of(m_commandQueue.cbegin(), m_commandQueue.cbegin() + (m_nextIndex - 1),
                                        [&step](const writeplan::WriteStep &s) { return s.item == step.item; });
        if (step.item && partly) {
            m_partly = step.item;
            _subSettleUnanswered(mutableItem(step.item), deviceknowledge::Outcome::PartlyTaken);
        }
        for (const _sDeviceConfigItemInfo *item : _subItemsOfStep(step))
            m_setting.remove(item);
        _subCloseWrite(WriteEnd::Refused, step.item);
        return;
    }
    // The device keeps the OCR switch as soon as it takes the enable
    // command, also when it refuses the template that follows.
    if (writeplan::isOcrEnableStep(step) && m_sent.contains(step.item)) {
        // The switch value is the one the sent command carried.
        _sDeviceConfigItemInfo *ocr = mutableItem(step.item);
        const ConfigItemValue current = ocr->newValue;
        ocr->newValue = m_sent.value(step.item);
        if (const _sDeviceConfigItemInfo *ocrSwitch = writeplan::commitWrittenOcrSwitch(m_sets, *ocr)) {
            m_written.insert(ocrSwitch);
            m_setting.remove(ocrSwitch);
        }
        ocr->newValue = current;
    }
    if (kind != kProtocolText && step.item && step.last) {
        _subMarkWritten(mutableItem(step.item), kind);
        m_setting.remove(step.item);
        m_takenRules.remove(step.item);
    } else if (kind == kProtocolStx && step.item && step.item->kind == CUSTOMONE) {
        // One rule of several taken; the item is written with its last.
        m_takenRules[step.item] << writeplan::stxCommandBody(step.command.bytes);
    }
    if (m_nextIndex != m_commandQueue.size()) {
        _subSendNextCmd();
        return;
    }
    _subFinishWrite();
}

void yvProductScanWidget_DeviceRightTable::_subApplyWrittenById(const yvList *reply,
                                                                const writeplan::WriteStep &step)
{
    // Matched by code among the items this command carries, in any order,
    // as a read's answer is: "CODE?" refuses the value; any other node with
    // the code answers it.
    const QVector<const _sDeviceConfigItemInfo *> carried =
        writeplan::itemsOfSteps({step}, 0, m_changedItems);
    QVector<const CommandNode *> nodes(carried.size(), nullptr);
    for (const readplan::TextAnswerPair &pair : readplan::pairTextAnswer(carried, reply))
        nodes[pair.index] = pair.node;
    for (int i = 0; i < carried.size(); ++i) {
        _sDeviceConfigItemInfo *item = mutableItem(carried.at(i));
        const auto sent = m_sent.constFind(item);
        if (sent == m_sent.constEnd() || !writeplan::commandCarriesValue(kProtocolText, *item))
            continue;
        m_setting.remove(item);
        const CommandNode *node = nodes.at(i);
        // Refused ("CODE?"): the device keeps what it had. Left out of the
        // answer: nothing of this item's code says what became of it.
        if (!node) {
            if (readplan::textAnswerRefuses(reply, item->code))
                deviceknowledge::settle(*item, deviceknowledge::Exchange::Write, deviceknowledge::Outcome::Refused);
            else
                _subSettleUnanswered(item, deviceknowledge::Outcome::OtherCode);
            continue;
        }
        // The value the answer carries (the "{YV:" form) is the one the
        // device keeps, which may be another than the one sent (one it
        // clamped): it becomes the device value, and the item counts as
        // written only when that is the value sent. An answer without a
        // value ("CODE!") takes the value sent. A value that is not one of
        // the item's kind ("PWRSLPabc") does not tell what the device keeps:
        // the box names it as sent without an answer. Either way a change
        // made since the command was sent stays pending.
        if (!readplan::textNodeCarriesValue(*node)) {
            writeback::commitSent(item, kProtocolText, *sent);
        } else {
            const auto store = [node](_sDeviceConfigItemInfo *answered) {
                return readplan::storeTextAnswer(answered, node);
            };
            if (!writeback::commitAnswer(item, *sent, store)) {
                _subSettleUnanswered(item, deviceknowledge::Outcome::NoValue);
                continue;
            }
            if (!writeback::deviceHolds(*item, *sent))
                continue;
        }
        m_written.insert(item);
    }
}

QVector<_sDeviceConfigItemInfo *>
yvProductScanWidget_DeviceRightTable::_subItemsOfStep(const writeplan::WriteStep &step) const
{
    QVector<_sDeviceConfigItemInfo *> items;
    for (const _sDeviceConfigItemInfo *item : writeplan::itemsOfSteps({step}, 0, m_changedItems))
        if (writeplan::commandCarriesValue(int(step.command.protocolKind), *item))
            items << mutableItem(item);
    if (writeplan::isOcrEnableStep(step) && m_sent.contains(step.item)) {
        // The switch of the OCR item's own sub-group, as the command sent
        // it.
        _sDeviceConfigItemInfo *own = mutableItem(step.item);
        const ConfigItemValue current = own->newValue;
        own->newValue = m_sent.value(step.item);
        if (_sDeviceConfigItemInfo *ocrSwitch = writeplan::ocrSwitchOf(m_sets, *own))
            items << ocrSwitch;
        own->newValue = current;
    }
    return items;
}

void yvProductScanWidget_DeviceRightTable::_subSettleUnanswered(_sDeviceConfigItemInfo *item,
                                                                deviceknowledge::Outcome outcome)
{
    m_setting.remove(item);
    writeback::settleUnknown(item, outcome);
    if (!deviceValueKnown(*item) && !m_unanswered.contains(item))
        m_unanswered << item;
}

void yvProductScanWidget_DeviceRightTable::_subSettleTakenRules()
{
    for (auto taken = m_takenRules.cbegin(); taken != m_takenRules.cend(); ++taken) {
        _sDeviceConfigItemInfo *item = mutableItem(taken.key());
        if (m_written.contains(item))
            continue;
        // The rules taken are not sent again; the rest of what is handed
        // over (and a rule confirmed while the write ran) stays.
        if (item->changed) {
            item->newValue.bytes = dataedit::withoutRules(item->newValue.bytes, taken.value());
            if (item->newValue.bytes.isEmpty())
                item->changed = 0;
        }
        // The device holds the rules it took beside others the write did
        // not tell; a write stopped by a refusal or without an answer has
        // already said so.
        if (!m_unanswered.contains(item))
            _subSettleUnanswered(item, deviceknowledge::Outcome::PartlyTaken);
    }
    m_takenRules.clear();
}

bool yvProductScanWidget_DeviceRightTable::_subTakeBackUnsent()
{
    if (!m_engine || !m_stepOutstanding || m_nextIndex <= 0 || m_nextIndex > m_commandQueue.size())
        return false;
    // The engine tells whether it has begun to send it (the news of that,
    // slot_commandStarted, may still be on its way).
    if (!m_engine->withdrawCommand(m_stepTag))
        return false;
    m_stepOutstanding = false;
    m_stepUnanswered = false;
    --m_nextIndex;
    return true;
}

void yvProductScanWidget_DeviceRightTable::_subLastStepUnanswered(deviceknowledge::Outcome outcome)
{
    if (!m_stepUnanswered || m_nextIndex <= 0 || m_nextIndex > m_commandQueue.size())
        return;
    m_stepUnanswered = false;
    for (_sDeviceConfigItemInfo *item : _subItemsOfStep(m_commandQueue.at(m_nextIndex - 1)))
        _subSettleUnanswered(item, outcome);
}

void yvProductScanWidget_DeviceRightTable::_subMarkWritten(_sDeviceConfigItemInfo *item, int protocolKind)
{
    const auto sent = m_sent.constFind(item);
    if (!item || sent == m_sent.constEnd() || !writeplan::commandCarriesValue(protocolKind, *item))
        return;
    writeback::commitSent(item, protocolKind, *sent);
    m_written.insert(item);
}

void yvProductScanWidget_DeviceRightTable::_subFinishWrite()
{
    _subCloseWrite(WriteEnd::Finished);
}

void yvProductScanWidget_DeviceRightTable::_subCloseWrite(WriteEnd end, const _sDeviceConfigItemInfo *refused)
{
    m_watchdog->stop();
    if (end != WriteEnd::Interrupted && m_engine) {
        RunModeRequest idle;
        m_engine->setRunMode(eRunMode_Terminal, &idle);
    }
    _subSettleTakenRules();

    // A written item holds what was sent as its device value and is still
    // changed only for a change made while the write ran; the others keep
    // their flag and their new value. An item sent without an answer of
    // its code, or taken in part, holds no known device value: it is named
    // as such, whatever else became of it. A value given meanwhile that is
    // what the device keeps leaves no change.
    QVector<const _sDeviceConfigItemInfo *> written;
    QVector<const _sDeviceConfigItemInfo *> unwritten;
    QVector<const _sDeviceConfigItemInfo *> unwrittenKept;
    QVector<const _sDeviceConfigItemInfo *> changedDuring;
    for (const KindedConfigItem &k : qAsConst(m_changedItems)) {
        _sDeviceConfigItemInfo *item = mutableItem(k.item);
        if (m_unanswered.contains(item))
            continue;
        if (m_written.contains(item)) {
            written << item;
            if (item->changed)
                changedDuring << item;
            continue;
        }
        writeback::settleUnchanged(item, true);
        (item->changed ? unwritten : unwrittenKept) << item;
    }
    // An item another item's command set (the OCR switch) is named with
    // them.
    for (const _sDeviceConfigItemInfo *item : qAsConst(m_written)) {
        if (written.contains(item) || m_unanswered.contains(item))
            continue;
        written << item;
        if (item->changed)
            changedDuring << item;
    }
    // Custom keys left out are named as such.
    QVector<const _sDeviceConfigItemInfo *> keysLeftOut;
    for (const _sDeviceConfigItemInfo *keys : qAsConst(m_keysLeftOut)) {
        unwritten.removeAll(keys);
        if (keys->changed)
            keysLeftOut << keys;
    }
    QVector<const _sDeviceConfigItemInfo *> unanswered = m_unanswered;
    // A long text refused at one of its characters is named as refused.
    const _sDeviceConfigItemInfo *partly = m_partly;
    unanswered.removeAll(partly);
    const bool unknownLeft = !m_unanswered.isEmpty();
    const bool allWritten =
        unwritten.isEmpty() && unwrittenKept.isEmpty() && !unknownLeft && keysLeftOut.isEmpty();
    QVector<const _sDeviceConfigItemInfo *> notSent =
        end == WriteEnd::Finished ? QVector<const _sDeviceConfigItemInfo *>()
                                  : writeplan::itemsOfSteps(m_commandQueue, m_nextIndex, m_changedItems);
    notSent.removeAll(refused);
    // An item some of whose commands went out (the rules of several Format
    // IDs) is named by what became of them, not as not sent.
    for (const _sDeviceConfigItemInfo *item : qAsConst(m_unanswered))
        notSent.removeAll(item);
    // An item not sent is named once, as not sent.
    for (const _sDeviceConfigItemInfo *item : qAsConst(notSent)) {
        unwritten.removeAll(item);
        unwrittenKept.removeAll(item);
    }
    _subEndWrite();

    QStringList parts;
    if (end == WriteEnd::Refused) {
        parts << tr_(kWriteRefused) + (refused ? QLatin1Char('\n') + yvSVC_translate(refused->name) : QString());
        if (refused && refused == partly)
            parts.last() += QLatin1Char('\n') + tr_(kPartlyWritten);
    } else if (end == WriteEnd::Interrupted) {
        parts << tr_(kWriteInterrupted);
    } else if (end == WriteEnd::TimedOut || end == WriteEnd::Unclear) {
        parts << tr_(end == WriteEnd::TimedOut ? kWriteTimeout : kWriteUnclear);
        if (!written.isEmpty())
            parts << nameList(kWrittenBeforeEnd, written);
    }
    if (!unanswered.isEmpty())
        parts << nameList(kSentUnanswered, unanswered);
    if (!notSent.isEmpty())
        parts << nameList(kNotSent, notSent);
    if (allWritten && parts.isEmpty()) {
        parts << tr_(m_reopenNotice ? kWrittenReopen : kWritten);
    } else {
        if (!unwritten.isEmpty())
            parts << nameList(kNotAllWritten, unwritten);
        if (!unwrittenKept.isEmpty())
            parts << nameList(kNotWrittenKept, unwrittenKept);
        if (!keysLeftOut.isEmpty())
            parts << nameList(kKeysNotWritten, keysLeftOut);
        // Only what was written takes effect: a text the device took in
        // part, refused at a later character, is no written parameter.
        if (m_reopenNotice && !written.isEmpty())
            parts << tr_(kWrittenTakeEffect);
    }
    if (!changedDuring.isEmpty())
        parts << nameList(kChangedDuringWrite, changedDuring);
    // What the device holds for an item sent without an answer is known
    // again once it is read; a device that is gone is not.
    const bool offerRead = unknownLeft && end != WriteEnd::Interrupted;
    if (offerRead)
        parts << tr_(devicepage::kReadAgain);
    m_reopenNotice = false;
    const QString text = parts.join(QStringLiteral("\n\n"));
    auto report = [this, text, allWritten, offerRead] {
        // The page shows what the write left before the box tells of it:
        // the shown rows built again from the records, the tables and the
        // setting code refilled. A field left showing a value from before
        // would store it while the box is open, against what the write has
        // just told of the device.
        emit signal_writeResult(allWritten);
        const bool readAgain = _subShowMessage(tr_(kWriteTitle), text, offerRead) && offerRead;
        m_busy = false;
        _subUpdateButtons();
        if (readAgain)
            emit signal_noityRereadConfings();
    };
    if (end == WriteEnd::Interrupted)
        QTimer::singleShot(0, this, report);
    else
        report();
}

void yvProductScanWidget_DeviceRightTable::slot_timeourWrite()
{
    // Only a write in progress ends here; a late tick after it has ended
    // changes nothing.
    if (m_commandQueue.isEmpty()) {
        m_watchdog->stop();
        return;
    }
    // The step's command has not gone out yet: the device has not had it
    // to answer (slot_commandStarted starts the watch anew once it has).
    // The engine sends it once its exchange on the line has ended, as long
    // as it stays in the write mode; posted out of that mode, the command
    // waits with no end known, and the step ends here as any other.
    if (m_stepOutstanding && !m_stepStarted && m_engine && m_engine->isOpen() &&
        m_engine->runMode() == eRunMode_WriteConfig) {
        m_watchdog->start();
        return;
    }

    // Nothing of this write is sent again: a later entry into programming
    // mode or a late step result finds an empty queue, and a command that
    // has not gone out is taken back from the engine's. What a command
    // that went out carried may or may not have been taken; its answer may
    // still come.
    _subTakeBackUnsent();
    const bool awaited = m_stepUnanswered;
    _subLastStepUnanswered(deviceknowledge::Outcome::TimedOut);
    if (awaited)
        _subKeepLateStep();
    _subCloseWrite(WriteEnd::TimedOut);
}

void yvProductScanWidget_DeviceRightTable::_subStepUnclear()
{
    // An answer came that may be this step's or an earlier command's: what
    // the device did with this one is not known, and nothing more is sent.
    // The command is still owed its answer: once the line tells which frame
    // was its, that is told late.
    _subLastStepUnanswered(deviceknowledge::Outcome::OtherCode);
    _subKeepLateStep();
    _subCloseWrite(WriteEnd::Unclear);
}

void yvProductScanWidget_DeviceRightTable::_subKeepLateStep()
{
    if (m_nextIndex <= 0 || m_nextIndex > m_commandQueue.size())
        return;
    LateStep late;
    late.step = m_commandQueue.at(m_nextIndex - 1);
    late.items = _subItemsOfStep(late.step);
    for (_sDeviceConfigItemInfo *item : qAsConst(late.items)) {
        late.settled << item->exchangesSettled;
        if (m_sent.contains(item))
            late.sent.insert(item, m_sent.value(item));
    }
    // As many are kept as the engine may owe answers to: past that, it
    // tells the oldest unclear.
    constexpr int kKept = AnswerBook::kMaxOwed;
    while (m_lateSteps.size() >= kKept) {
        quint64 oldest = m_stepTag;
        for (auto it = m_lateSteps.cbegin(); it != m_lateSteps.cend(); ++it)
            oldest = std::min(oldest, it.key());
        m_lateSteps.remove(oldest);
    }
    m_lateSteps.insert(m_stepTag, late);
}

void yvProductScanWidget_DeviceRightTable::slot_commandStarted(quint64 tag)
{
    // The engine sends a command once the exchange on the line (a
    // heart-beat's) has ended and owed answers are in order: the device is
    // given a whole watch from the time the command went out.
    if (tag == m_stepTag && m_stepOutstanding && !m_commandQueue.isEmpty()) {
        m_stepStarted = true;
        m_watchdog->start();
    }
}

void yvProductScanWidget_DeviceRightTable::slot_lateAnswer(quint64 tag, bool told, const QByteArray &frame)
{
    if (!m_engine)
        return;
    if (tag == m_stepTag && m_stepUnanswered && !m_stepOutstanding && m_nextIndex > 0 &&
        m_nextIndex <= m_commandQueue.size()) {
        // The step the write waits for got its answer after the engine's
        // wait: the write goes on as if it had come in time.
        m_watchdog->stop();
        if (!told) {
            _subStepUnclear();
            return;
        }
        const QByteArray command = m_commandQueue.at(m_nextIndex - 1).command.bytes;
        const auto *c = reinterpret_cast<const uint8_t *>(command.constData());
        const auto *f = reinterpret_cast<const uint8_t *>(frame.constData());
        yvList *list = nullptr;
        StxReply *stx = nullptr;
        BinaryReply *binary = nullptr;
        switch (int(m_commandQueue.at(m_nextIndex - 1).command.protocolKind)) {
        case kProtocolText:
            list = yvCmd_parseReply(f, int32_t(frame.size()), nullptr);
            break;
        case kProtocolStx:
            stx = yvCmd_parseStxReply(c, int32_t(command.size()), f, int32_t(frame.size()));
            break;
        case kProtocolBinary:
            binary = yvCmd_parseBinaryFrame(command.size() >= 2 ? uint8_t(command[1]) : 0, f, int32_t(frame.size()));
            break;
        default:
            break;
        }
        StepReply reply;
        reply.list = list;
        reply.stx = stx;
        reply.binary = binary;
        _subApplyStepReply(reply);
        yvCmd_freeList(&list);
        yvCmd_freeStxReply(stx);
        yvCmd_freeBinaryReply(binary);
        return;
    }
    const auto it = m_lateSteps.find(tag);
    if (it == m_lateSteps.end())
        return;
    const LateStep late = it.value();
    m_lateSteps.erase(it);
    if (!told)
        return;
    _subApplyLateStep(late, frame);
    // Outside a write the page shows at once what the answer told, without
    // building the editor again (the user may be typing in it); a write in
    // progress shows it when it ends.
    if (m_commandQueue.isEmpty())
        emit signal_lateAnswerSettled(late.items);
}

void yvProductScanWidget_DeviceRightTable::_subApplyLateStep(const LateStep &late, const QByteArray &frame)
{
    // What the device did with a value the write gave up on: it holds it
    // now, unless a later exchange about the item has ended since (its
    // answer, or its lack of one, is newer than this one).
    const int kind = int(late.step.command.protocolKind);
    const QByteArray &command = late.step.command.bytes;
    const auto *c = reinterpret_cast<const uint8_t *>(command.constData());
    const auto *f = reinterpret_cast<const uint8_t *>(frame.constData());
    auto current = [&late](int i) { return late.items.at(i)->exchangesSettled == late.settled.at(i); };
    if (kind == kProtocolText) {
        yvList *list = yvCmd_parseReply(f, int32_t(frame.size()), nullptr);
        const QVector<const _sDeviceConfigItemInfo *> carried(late.items.cbegin(), late.items.cend());
        for (const readplan::TextAnswerPair &pair : readplan::pairTextAnswer(carried, list)) {
            _sDeviceConfigItemInfo *item = late.items.at(pair.index);
            if (!current(pair.index) || !late.sent.contains(item) || item->kind > SELT)
                continue;
            const ConfigItemValue sent = late.sent.value(item);
            if (!readplan::textNodeCarriesValue(*pair.node))
                writeback::commitSent(item, kProtocolText, sent);
            else
                writeback::commitAnswer(item, sent, [node = pair.node](_sDeviceConfigItemInfo *answered) {
                    return readplan::storeTextAnswer(answered, node);
                });
        }
        yvCmd_freeList(&list);
        return;
    }
    bool taken = false;
    if (kind == kProtocolStx) {
        StxReply *r = yvCmd_parseStxReply(c, int32_t(command.size()), f, int32_t(frame.size()));
        taken = r && r->ok == 1;
        yvCmd_freeStxReply(r);
    } else if (kind == kProtocolBinary) {
        BinaryReply *r =
            yvCmd_parseBinaryFrame(command.size() >= 2 ? uint8_t(command[1]) : 0, f, int32_t(frame.size()));
        taken = r && r->ok == 1 && (!late.step.item || r->codeText() == late.step.item->cmd.toLatin1().left(4));
        yvCmd_freeBinaryReply(r);
    }
    // Only the step that completes an item's value tells what it holds.
    if (!taken || !late.step.last)
        return;
    for (int i = 0; i < late.items.size(); ++i) {
        _sDeviceConfigItemInfo *item = late.items.at(i);
        if (item == late.step.item && current(i) && late.sent.contains(item) && item->kind <= SELT)
            writeback::commitSent(item, kind, late.sent.value(item));
    }
}

void yvProductScanWidget_DeviceRightTable::slot_EntryProgram(bool ok)
{
    // Programming mode is entered again when the page resumes after the
    // firmware or image window; a write never goes on from there.
    if (!ok)
        YV_LOG(2, "Entry program failed!");
}

// ---------------------------------------------------------------------------
// Special sets

void yvProductScanWidget_DeviceRightTable::slot_RestoreFactoryClicked()
{
    _subSpecialSet(writeplan::kRestoreFactory);
}

void yvProductScanWidget_DeviceRightTable::slot_SaveAsUserDefaultClicked()
{
    _subSpecialSet(writeplan::kSaveUserDefault);
}

void yvProductScanWidget_DeviceRightTable::slot_RestoreUserDefaultClicked()
{
    _subSpecialSet(writeplan::kRestoreUserDefault);
}

void yvProductScanWidget_DeviceRightTable::_subSpecialSet(int specialKind)
{
    if (!m_live || !m_engine || m_busy)
        return;
    const writeplan::SpecialTexts texts = writeplan::specialTexts(specialKind);
    if (!texts.confirmTitle || !_subShowMessage(tr_(texts.confirmTitle), tr_(texts.confirmText), true))
        return;
    QVector<RunModeRequest> requests;
    for (const writeplan::ItemSet &set : qAsConst(m_sets)) {
        const QByteArray command = writeplan::specialSetCommand(set.protocolKind, specialKind);
        if (command.isEmpty())
            continue;
        RunModeRequest request;
        request.protocolKind = set.protocolKind;
        request.specialCommand = command;
        requests.append(request);
    }
    if (requests.isEmpty())
        return;
    m_specialKind = specialKind;
    m_pendingSpecialAnswers = requests.size();
    m_specialAnswers.clear();
    m_busy = true;
    _subUpdateButtons();
    for (const RunModeRequest &request : qAsConst(requests))
        m_engine->setRunMode(eRunMode_SpecialSet, &request);
}

void yvProductScanWidget_DeviceRightTable::slot_SpecialSet(bool ok)
{
    slot_specialSetEnded(int(ok ? SpecialOutcome::Taken : SpecialOutcome::Refused));
}

void yvProductScanWidget_DeviceRightTable::slot_specialSetEnded(int outcome)
{
    // Answers nobody here waits for (another window's special set, or one
    // given up) change nothing.
    if (m_pendingSpecialAnswers <= 0)
        return;
    m_specialAnswers << outcome;
    if (--m_pendingSpecialAnswers > 0)
        return;
    // Every command of the set has ended: the engine goes back to idle, as
    // at the end of a write, so that the heart-beat's queries (which it
    // takes only while idle) go out again while the box is open and after
    // it. A read that follows posts its own requests.
    if (m_engine) {
        RunModeRequest idle;
        m_engine->setRunMode(eRunMode_Terminal, &idle);
    }
    const int kind = m_specialKind;
    // The answers come in the order of the commands, one per set that got
    // one.
    QVector<bool> taken;
    bool unclear = false;
    for (int answer : qAsConst(m_specialAnswers)) {
        taken << (answer == int(SpecialOutcome::Taken));
        unclear = unclear || answer == int(SpecialOutcome::Unclear);
    }
    const bool allOk = !taken.contains(false);
    const bool anyOk = taken.contains(true);
    bool stxSet = false;
    for (const writeplan::ItemSet &set : qAsConst(m_sets))
        stxSet = stxSet || set.protocolKind == kProtocolStx;
    const bool restore = kind == writeplan::kRestoreFactory || kind == writeplan::kRestoreUserDefault;
    const writeplan::SpecialTexts texts = writeplan::specialTexts(kind);
    bool readAgain = false;
    if (unclear) {
        // Whether the device carried it out is not known: after a restore
        // nothing of what the page knew is known to be the device's any
        // more. The page shows so before the box asks to read it again.
        if (restore) {
            for (const writeplan::ItemSet &set : qAsConst(m_sets)) {
                if (!set.tree)
                    continue;
                for (ConfigGroup *group : qAsConst(*set.tree))
                    for (ConfigSubGroup *subgroup : qAsConst(group->subgroups))
                        for (_sDeviceConfigItemInfo *item : qAsConst(subgroup->items))
                            writeback::settleUnknown(item, deviceknowledge::Outcome::TimedOut);
            }
            emit signal_writeResult(false);
        }
        if (texts.resultTitle) {
            QString text = tr_(texts.unclearText);
            if (restore)
                text += QStringLiteral("\n\n") + tr_(devicepage::kReadAgain);
            readAgain = _subShowMessage(tr_(texts.resultTitle), text, restore) && restore;
        }
    } else if (texts.resultTitle) {
        QString text = tr_(!allOk ? texts.failText : stxSet ? texts.okStxText : texts.okText);
        // One set took it and the other refused: say which, and read again
        // what the set that took a restore now holds.
        if (const char *which = allOk ? nullptr : writeplan::partlyRefusedText(taken)) {
            text += QLatin1Char('\n') + tr_(which);
            if (restore)
                text += QLatin1Char('\n') + tr_(kReloadDevice);
        }
        _subShowMessage(tr_(texts.resultTitle), text);
    }
    if ((anyOk && restore && !unclear) || readAgain)
        emit signal_noityRereadConfings();
    m_specialKind = 0;
    m_busy = false;
    _subUpdateButtons();
}

// ---------------------------------------------------------------------------
// Broadcasts and layout

void yvProductScanWidget_DeviceRightTable::slot_otherItemExpand(const QString &title)
{
    emit signal_otherItemExpand(title);
}

void yvProductScanWidget_DeviceRightTable::slot_updateEvent(int code, float value)
{
    if (code == controlscale::kEventDpi) {
        _subRelayout();
    } else if (code == controlscale::kEventZoom) {
        m_zoom = value;
        _subRefont();
        _subRelayout();
    }
    emit signal_updateEvent(code, value);
}

void yvProductScanWidget_DeviceRightTable::slot_timeoutUpdateUI()
{
    m_relayoutTimer->stop();
    _subRelayout();
}

void yvProductScanWidget_DeviceRightTable::resizeEvent(QResizeEvent *event)
{
    if (size() != m_lastSize) {
        m_lastSize = size();
        if (m_relayoutTimer)
            m_relayoutTimer->start();
        else
            _subRelayout();
    }
    QWidget::resizeEvent(event);
}

void yvProductScanWidget_DeviceRightTable::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _subRelayout();
    QWidget::changeEvent(event);
}

void yvProductScanWidget_DeviceRightTable::_subRefont()
{
    for (QPushButton *button : _subButtons())
        controlscale::applyZoom(button, m_zoom);
}

void yvProductScanWidget_DeviceRightTable::_subRelayout()
{
    const QVector<QPushButton *> buttons = _subButtons();
    if (!m_live || buttons.isEmpty())
        return;
    const QStringList texts = _subButtonTexts();
    const QFont font = m_restoreFactoryButton->font();
    const QFontMetrics metrics(font);
    const int fontHeight = metrics.height();
    int widest = 0;
    int longestWord = 0;
    for (const QString &text : texts) {
        widest = std::max(widest, metrics.horizontalAdvance(text));
        longestWord = std::max(longestWord, controlscale::longestWordAdvance(metrics, text));
    }
    // A text wraps rather than hold the pane wide: a button needs the room
    // of the longest word beside its icon, not of its whole line.
    for (QPushButton *button : buttons)
        button->setMinimumWidth(longestWord + fontHeight + 20);
    if (widest + fontHeight + 20 > width()) {
        // Every text wraps into the room beside the icon; all four get the
        // height of the tallest, so that no text is cut in any language.
        const int room = std::max(1, width() - fontHeight - 20);
        int height = 0;
        for (int i = 0; i < buttons.size(); ++i) {
            const QString wrapped = wrapTextToWidth(texts.at(i), font, room);
            buttons[i]->setText(wrapped);
            height = std::max(height, controlscale::wrappedTextHeight(font, wrapped, room));
        }
        for (QPushButton *button : buttons)
            button->setFixedHeight(height + 20);
    } else {
        for (int i = 0; i < buttons.size(); ++i) {
            buttons[i]->setText(texts.at(i));
            buttons[i]->setFixedHeight(fontHeight + 20);
        }
    }
    // A wrapped text is one line to assistive tools.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setAccessibleName(texts.at(i));
    const QString style = buttonStyle();
    for (QPushButton *button : buttons) {
        button->setIcon(QIcon(QStringLiteral(":/writeconfig")));
        button->setIconSize(QSize(fontHeight, fontHeight));
        button->setStyleSheet(style);
    }
}

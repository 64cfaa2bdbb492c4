#include "pages/yvproductscanwidget_readconfigs.h"

#include "controls/scaling.h"
#include "core/logger.h"
#include "core/translations.h"
#include "device/command_codes.h"
#include "device/protocol_kind.h"
#include "device/protocol_parser.h"
#include "device/stx_reply.h"
#include "pages/page_timing.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kFontSize = 12;
constexpr int kWidth = 250;
constexpr int kRaiseMs = 20;
constexpr uint32_t kTextReplyMs = 200;
constexpr uint32_t kItemReplyMs = 500;
const char *const kLoading = "loading";
// Names of items not read listed in the warning; the rest are counted.
constexpr int kNotReadListed = 20;
const char *const kProgressStyle = "QProgressBar { border: 1px solid #CCCCCC; border-radius: 0px; "
                                   "background-color: #F0F0F0; text-align: center; }"
                                   "QProgressBar::chunk { margin: 0px; }";

} // namespace

yvProductScanWidget_ReadWindow::yvProductScanWidget_ReadWindow(ConfigItemTree *tree, yvSVC_protocolParser *engine,
                                                               int programmingKind, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint), m_tree(tree),
      m_engine(engine), m_programmingKind(programmingKind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    m_total = readplan::countItems(*m_tree);
    YV_LOG(4, "configs:%d", m_total);

    if (m_engine) {
        connect(m_engine, &yvSVC_protocolParser::signal_noityReadORWirteResult, this,
                &yvProductScanWidget_ReadWindow::slot_noityReadORWirteResult, Qt::QueuedConnection);
        if (m_programmingKind != 0)
            connect(m_engine, &yvSVC_protocolParser::signal_EntryProgram, this,
                    &yvProductScanWidget_ReadWindow::slot_EntryProgram, Qt::QueuedConnection);
    }
    setFixedWidth(kWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(10, 10, 10, 10);
    m_label = new QLabel(this);
    controlscale::setScaledFont(m_label, kFontSize, m_zoom);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("border: none"));
    m_label->setText(yvSVC_translate(QString::fromLatin1(kLoading)));
    m_progress = new QProgressBar(this);
    controlscale::setScaledFont(m_progress, kFontSize, m_zoom);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setAlignment(Qt::AlignCenter);
    m_progress->setStyleSheet(QString::fromLatin1(kProgressStyle));
    layout->addWidget(m_label);
    layout->addWidget(m_progress);
    refreshNewLayout();

    m_closeTimer = new QTimer(this);
    m_closeTimer->setInterval(pagetiming::intervals().readCloseMs);
    connect(m_closeTimer, &QTimer::timeout, this, &yvProductScanWidget_ReadWindow::slot_timeoutCloseWidget);
    m_closeTimer->start();
    m_raiseTimer = new QTimer(this);
    m_raiseTimer->setInterval(kRaiseMs);
    connect(m_raiseTimer, &QTimer::timeout, this, &yvProductScanWidget_ReadWindow::slot_activeTimeout);

    // Closing here would announce it before the opener could connect.
    if (!m_engine)
        QTimer::singleShot(0, this, &yvProductScanWidget_ReadWindow::finish);
}

yvProductScanWidget_ReadWindow::~yvProductScanWidget_ReadWindow()
{
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
}

void yvProductScanWidget_ReadWindow::slot_readConfigStart()
{
    if (m_closing || !m_engine)
        return;
    m_closeTimer->start();
    m_raiseTimer->start();
    m_received = 0;
    m_outstanding = false;
    if (m_programmingKind == 0) {
        _subCreateCmd();
        return;
    }
    m_done = 0;
    m_position = readplan::TreePosition();
    RunModeRequest request;
    request.protocolKind = m_programmingKind;
    request.flag = 0;
    m_awaitingProgram = true;
    m_engine->setRunMode(eRunMode_EnterProgram, &request);
}

void yvProductScanWidget_ReadWindow::slot_EntryProgram(bool ok)
{
    if (m_closing || !m_awaitingProgram)
        return;
    m_awaitingProgram = false;
    if (!ok) {
        YV_LOG(2, "Entry program failed!");
        m_entryFailed = true;
        finish();
        return;
    }
    // The entry may have taken most of the wait: the first request gets a
    // whole one, as every later request does.
    m_closeTimer->start();
    _subCreateCmd();
}

void yvProductScanWidget_ReadWindow::postRead(int protocolKind, const QByteArray &command, uint32_t timeoutMs)
{
    m_engine->clearReplies();
    RunModeRequest request;
    request.protocolKind = protocolKind;
    request.command = command;
    request.timeoutMs = timeoutMs;
    m_outstanding = true;
    m_engine->setRunMode(eRunMode_ReadConfig, &request);
}

void yvProductScanWidget_ReadWindow::slot_noityReadORWirteResult()
{
    // A result that belongs to no request of this window (posted before it
    // opened, or after it gave up) is not its answer.
    if (m_closing || !m_outstanding)
        return;
    m_outstanding = false;
    m_closeTimer->stop();
    if (!_subApplyReadResult()) {
        // No answer: what the request asked for is not read, nor is
        // anything after it.
        noteRestNotRead(true);
        logCounts();
        finish();
        return;
    }
    if (m_done >= m_total) {
        logCounts();
        finish();
        return;
    }
    m_closeTimer->start();
    // QProgressBar repaints at once whenever its value changes visibly, which
    // would hold up every request; the bar takes each value and is painted
    // at the next raise tick (20 ms) instead.
    m_progress->setUpdatesEnabled(false);
    m_progress->setValue(m_total > 0 ? m_done * 100 / m_total : 0);
    _subCreateCmd();
}

bool yvProductScanWidget_ReadWindow::_subAnswerUnclear(int protocolKind)
{
    // An answer came that may be this request's or an earlier command's:
    // what the request asked for is not read; the read goes on.
    if (!m_engine->answerUnclear(protocolKind))
        return false;
    for (_sDeviceConfigItemInfo *item : _subRequestedItems())
        noteNotRead(item, deviceknowledge::Outcome::OtherCode);
    return true;
}

void yvProductScanWidget_ReadWindow::logCounts()
{
    YV_LOG(4, "send CMD cnt = %d; receive CMD cnt = %d", m_done, m_received);
}

void yvProductScanWidget_ReadWindow::noteNotRead(_sDeviceConfigItemInfo *item, deviceknowledge::Outcome outcome)
{
    // An item its description leaves unread ("read": false) is asked for
    // by the text window all the same; no answer for it is no failure. The
    // special editors' items (rules, OCR template, custom keys) are not read
    // like any other: their pages show them so, and the box names them.
    if (!item || !item->read || m_notReadItems.contains(item))
        return;
    readplan::settleNotRead(item, outcome);
    m_notReadItems << item;
    m_notRead << item->name;
}

void yvProductScanWidget_ReadWindow::noteRestNotRead(bool requestUnanswered)
{
    // The device went away, or did not answer in time; what the read did
    // not get to was not answered either.
    const deviceknowledge::Outcome outcome =
        m_engine ? deviceknowledge::Outcome::TimedOut : deviceknowledge::Outcome::Unplugged;
    if (requestUnanswered)
        for (_sDeviceConfigItemInfo *item : _subRequestedItems())
            noteNotRead(item, outcome);
    readplan::TreePosition position = m_position;
    while (_sDeviceConfigItemInfo *item = readplan::currentItem(*m_tree, position)) {
        if (_subAsksFor(*item))
            noteNotRead(item, outcome);
        readplan::advance(position);
    }
}

void yvProductScanWidget_ReadWindow::finish()
{
    if (m_closing)
        return;
    m_closeTimer->stop();
    m_raiseTimer->stop();
    close();
}

void yvProductScanWidget_ReadWindow::slot_timeoutCloseWidget()
{
    if (m_awaitingProgram && !m_closing) {
        // The device did not answer the entry into programming mode in
        // time; an answer that comes later finds the window gone.
        YV_LOG(2, "Entry program failed: no answer within %d ms!", m_closeTimer->interval());
        m_awaitingProgram = false;
        m_entryFailed = true;
    }
    finish();
}

void yvProductScanWidget_ReadWindow::slot_activeTimeout()
{
    if (!m_progress->updatesEnabled())
        m_progress->setUpdatesEnabled(true);
    raise();
    activateWindow();
}

void yvProductScanWidget_ReadWindow::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        m_closing = true;
        m_closeTimer->stop();
        m_raiseTimer->stop();
        // However the read ends (the user may close the window), what it
        // did not get to is not read.
        noteRestNotRead(m_outstanding);
        if (!m_notRead.isEmpty()) {
            // Long lists are summed up: a device that knows few of the codes
            // must not fill the log.
            QStringList shown = m_notRead.mid(0, kNotReadListed);
            if (m_notRead.size() > kNotReadListed)
                shown << QStringLiteral("(+%1)").arg(m_notRead.size() - kNotReadListed);
            YV_LOG(2, "not read (no value from the device): %d: %s", int(m_notRead.size()),
                   shown.join(QStringLiteral(", ")).toUtf8().constData());
        }
        emit signal_closeWidget();
        deleteLater();
    }
    event->accept();
}

void yvProductScanWidget_ReadWindow::refreshNewLayout()
{
    const int height = QFontMetrics(m_label->font()).height() + 20;
    m_label->setFixedHeight(height);
    m_progress->setFixedHeight(height);
    setFixedHeight(height * 2 + 30);
}

void yvProductScanWidget_ReadWindow::slot_updateEvent(int code, float value)
{
    if (controlscale::takeBroadcast(code, value, m_dpi, m_zoom)) {
        controlscale::applyZoom(m_label, m_zoom);
        refreshNewLayout();
    }
    emit signal_updateEvent(code, value);
}

void yvProductScanWidget_ReadWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_label->setText(yvSVC_translate(QString::fromLatin1(kLoading)));
        refreshNewLayout();
    }
    QWidget::changeEvent(event);
}

void yvProductScanWidget_ReadWindow::resizeEvent(QResizeEvent *event)
{
    m_lastSize = size();
    QWidget::resizeEvent(event);
}

// ---------------------------------------------------------------------------
// Text commands

yvProductScanWidget_ReadConfigsWidget::yvProductScanWidget_ReadConfigsWidget(ConfigItemTree *tree,
                                                                             yvSVC_protocolParser *engine,
                                                                             QWidget *parent)
    : yvProductScanWidget_ReadWindow(tree, engine, 0, parent)
{
}

void yvProductScanWidget_ReadConfigsWidget::_subCreateCmd()
{
    const readplan::TextBatch batch = readplan::nextTextBatch(*m_tree, m_position);
    m_batch = batch.items;
    m_done += batch.items.size();
    if (batch.command.isEmpty()) {
        m_engine->clearReplies();
        YV_LOG(4, "cmd create failed!");
        if (m_done >= m_total)
            finish();
        return;
    }
    postRead(kProtocolText, batch.command, kTextReplyMs);
}

QVector<_sDeviceConfigItemInfo *> yvProductScanWidget_ReadConfigsWidget::_subRequestedItems() const
{
    return m_batch;
}

bool yvProductScanWidget_ReadConfigsWidget::_subAsksFor(const _sDeviceConfigItemInfo &) const
{
    return true;
}

bool yvProductScanWidget_ReadConfigsWidget::_subApplyReadResult()
{
    const yvList *reply = m_engine->getReplyList();
    if (!reply)
        return _subAnswerUnclear(kProtocolText);
    // The nodes are matched to the batch's items by their codes, in any
    // order; an item the answer leaves out is not read.
    const QVector<const _sDeviceConfigItemInfo *> asked(m_batch.cbegin(), m_batch.cend());
    // Each item ends answered, answered without a value of its kind, or
    // without an answer of its own code (left out, refused).
    QVector<deviceknowledge::Outcome> outcomes(m_batch.size(), deviceknowledge::Outcome::OtherCode);
    for (const readplan::TextAnswerPair &pair : readplan::pairTextAnswer(asked, reply))
        outcomes[pair.index] = readplan::storeTextAnswer(m_batch.at(pair.index), pair.node)
                                   ? deviceknowledge::Outcome::Answered
                                   : deviceknowledge::Outcome::NoValue;
    for (int i = 0; i < m_batch.size(); ++i)
        if (outcomes.at(i) != deviceknowledge::Outcome::Answered)
            noteNotRead(m_batch.at(i), outcomes.at(i));
    m_received += reply->count;
    return true;
}

// ---------------------------------------------------------------------------
// STX/ETX commands

yvProductScanWidget_ReadJXConfigsWidget::yvProductScanWidget_ReadJXConfigsWidget(ConfigItemTree *tree,
                                                                                 yvSVC_protocolParser *engine,
                                                                                 QWidget *parent)
    : yvProductScanWidget_ReadWindow(tree, engine, kProtocolStx, parent)
{
    YV_LOG(3, "%d", QFontMetrics(label()->font()).height());
}

void yvProductScanWidget_ReadJXConfigsWidget::_subCreateCmd()
{
    m_requested = nullptr;
    QByteArray code;
    while (_sDeviceConfigItemInfo *item = readplan::currentItem(*m_tree, m_position)) {
        if (!item->read || item->cmd.isEmpty()) {
            ++m_done;
            readplan::advance(m_position);
            continue;
        }
        m_requested = item;
        if (const QStringList *ids = readplan::longTextIds(item->cmd)) {
            if (m_textIds != ids) {
                m_textIds = ids;
                m_textIndex = 0;
            }
            code = ids->at(m_textIndex).toLatin1();
        } else {
            ++m_done;
            readplan::advance(m_position);
            code = item->cmd.toLatin1();
        }
        break;
    }
    // Nothing readable is left: the read is done without a query that
    // names no item.
    if (!m_requested) {
        logCounts();
        finish();
        return;
    }
    postRead(kProtocolStx, readplan::stxQuery(code), kItemReplyMs);
}

QVector<_sDeviceConfigItemInfo *> yvProductScanWidget_ReadJXConfigsWidget::_subRequestedItems() const
{
    if (!m_requested)
        return {};
    return {m_requested};
}

bool yvProductScanWidget_ReadJXConfigsWidget::_subAsksFor(const _sDeviceConfigItemInfo &item) const
{
    return item.read && !item.cmd.isEmpty();
}

bool yvProductScanWidget_ReadJXConfigsWidget::_subApplyReadResult()
{
    const StxReply *reply = m_engine->getStxReply();
    if (!reply) {
        if (!_subAnswerUnclear(kProtocolStx))
            return false;
        // A long text whose character cannot be told is not read.
        if (m_textIds) {
            m_textIds = nullptr;
            m_textIndex = 0;
            ++m_done;
            readplan::advance(m_position);
        }
        return true;
    }
    ++m_received;
    // While a long text is read, the answer is its character, whichever
    // item may also carry the id that was asked for.
    if (m_textIds) {
        _subLongTextAnswer(reply);
        return true;
    }
    // Only an answer under the code asked for is the item's; one of
    // another code (a late answer to an earlier query) is no one's now.
    if (!m_requested || QString::fromLatin1(reply->code) != m_requested->cmd)
        noteNotRead(m_requested, deviceknowledge::Outcome::OtherCode);
    else if (!readplan::storeStxAnswer(m_requested, reply))
        noteNotRead(m_requested, reply->ok == 1 ? deviceknowledge::Outcome::NoValue : deviceknowledge::Outcome::Refused);
    return true;
}

void yvProductScanWidget_ReadJXConfigsWidget::_subLongTextAnswer(const StxReply *reply)
{
    _sDeviceConfigItemInfo *item = m_requested;
    const int character = readplan::longTextCharacter(reply);
    bool finished = character < 0;
    if (item && reply->ok != 1) {
        // Refused: what the text holds from here on is not told.
        noteNotRead(item, deviceknowledge::Outcome::Refused);
    } else if (item && reply->valueTextLength == 0) {
        // Acknowledged without a character: the text is not told.
        noteNotRead(item, deviceknowledge::Outcome::NoValue);
        finished = true;
    } else if (item && m_textIndex == 0) {
        // The first id is the item's own code: its answer is the value.
        deviceknowledge::settle(*item, deviceknowledge::Exchange::Read, deviceknowledge::Outcome::Answered);
        item->deviceValue.setText(character < 0 ? QByteArray() : QByteArray(1, char(character)),
                                  item->deviceValue.maxLength);
    } else if (item && character >= 0) {
        item->deviceValue.setText(item->deviceValue.textBytes() + char(character), item->deviceValue.maxLength);
    }
    if (!finished && ++m_textIndex >= m_textIds->size())
        finished = true;
    if (finished) {
        // The whole text is known now: a pending edit that differs from it
        // stays changed.
        if (item)
            readplan::settleChangedAfterRead(item);
        m_textIds = nullptr;
        m_textIndex = 0;
        ++m_done;
        readplan::advance(m_position);
    }
}

// ---------------------------------------------------------------------------
// 0x7E frames

yvProductScanWidget_ReadWLConfigsWidget::yvProductScanWidget_ReadWLConfigsWidget(ConfigItemTree *tree,
                                                                                 yvSVC_protocolParser *engine,
                                                                                 QWidget *parent)
    : yvProductScanWidget_ReadWindow(tree, engine, kProtocolBinary, parent)
{
}

void yvProductScanWidget_ReadWLConfigsWidget::_subCreateCmd()
{
    m_requested = nullptr;
    while (_sDeviceConfigItemInfo *item = readplan::currentItem(*m_tree, m_position)) {
        ++m_done;
        readplan::advance(m_position);
        if (item->read) {
            m_requested = item;
            break;
        }
    }
    // Nothing readable is left: the read is done without a frame that asks
    // for nothing.
    if (!m_requested) {
        logCounts();
        finish();
        return;
    }
    postRead(kProtocolBinary, readplan::frameQuery(m_requested->cmd.toLatin1()), kItemReplyMs);
}

QVector<_sDeviceConfigItemInfo *> yvProductScanWidget_ReadWLConfigsWidget::_subRequestedItems() const
{
    if (!m_requested)
        return {};
    return {m_requested};
}

bool yvProductScanWidget_ReadWLConfigsWidget::_subAsksFor(const _sDeviceConfigItemInfo &item) const
{
    return item.read;
}

bool yvProductScanWidget_ReadWLConfigsWidget::_subApplyReadResult()
{
    const BinaryReply *reply = m_engine->getBinaryReply();
    if (!reply)
        return _subAnswerUnclear(kProtocolBinary);
    ++m_received;
    // Only an answer under the code asked for is the item's; one of
    // another code (a late answer to an earlier query) is no one's now.
    if (!m_requested || QString::fromLatin1(reply->codeText()) != m_requested->cmd)
        noteNotRead(m_requested, deviceknowledge::Outcome::OtherCode);
    else if (!readplan::storeBinaryAnswer(m_requested, reply))
        noteNotRead(m_requested, reply->ok == 1 ? deviceknowledge::Outcome::NoValue : deviceknowledge::Outcome::Refused);
    return true;
}

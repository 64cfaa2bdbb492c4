/*
 * Shows what the engine receives as text in a read-only view and passes typed lines to the engine.
 * A data signal leads to one read, which is either decoded and appended or, when
 * terminaldisplay::shouldShow() declines it, counted in a note. Beside the view's text, m_pieces
 * keeps how many characters an append took and the bytes behind them, which lets saving write raw
 * bytes and lets old text be cut without losing count. The view, m_pieces, m_viewCharacters,
 * m_column and the decoder describe one capture and have to change together. Without an engine no
 * controls are built, hence the null checks.
 */
#include "controls/yvcontrol_wxpandterminalwidget.h"

#include "controls/control_style.h"
#include "controls/scaling.h"
#include "core/logger.h"
#include "core/translations.h"
#include "device/protocol_parser.h"
#include "platform/clock.h"

#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const char kLineEditStyle[] = "QLineEdit { border: 1px solid gray; border-radius: 5px; background-color: #F8F9FA; }";
const char kActionButtonStyle[] = "QPushButton { border: 2px solid orange; border-radius: 5px; "
                                  "background-color: white; outline: none; }"
                                  "QPushButton:hover { background-color: #EF8200; }";

} // namespace

yvControl_WxpandTerminalWidget::yvControl_WxpandTerminalWidget(const QString &title, const QString &iconPath,
                                                               yvSVC_protocolParser *engine, QWidget *parent)
    : yvControl_WxpandSection(title, iconPath, parent), m_engine(engine)
{
    if (!m_engine)
        return;
    m_receive.resize(size_t(terminaldisplay::kReadCapacity));
    _subBuild();
    connect(m_engine, &yvSVC_protocolParser::signal_dataReady, this, &yvControl_WxpandTerminalWidget::slot_dataReady);
}

yvControl_WxpandTerminalWidget::~yvControl_WxpandTerminalWidget()
{
    // Cut here rather than left to the QObject destructor, which would drop the connection only
    // after the members that slot_dataReady() uses are already destroyed.
    if (m_engine)
        disconnect(m_engine, &yvSVC_protocolParser::signal_dataReady, this,
                   &yvControl_WxpandTerminalWidget::slot_dataReady);
}

QTextEdit *yvControl_WxpandTerminalWidget::_subMakeView()
{
    auto *view = new QTextEdit(m_textArea);
    controlscale::setScaledFont(view, kFontSize, m_zoom);
    view->setReadOnly(true);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Received text is data, never markup, and undo history would only
    // hold on to text the view has already let go of.
    view->setAcceptRichText(false);
    view->setUndoRedoEnabled(false);
    return view;
}

void yvControl_WxpandTerminalWidget::_subBuild()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);

    makeTitleButton(m_dpi / controlscale::kBaseDpi * m_zoom);

    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setSpacing(10);
    m_bodyLayout->setContentsMargins(0, 10, 0, 0);

    m_lineEdit = new QLineEdit(m_body);
    // Accepts the characters from space to tilde, and the empty string, which
    // slot_sendButtonClicked() turns away.
    m_lineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[ -~]*$")), this));
    m_lineEdit->setStyleSheet(QString::fromLatin1(kLineEditStyle));
    controlscale::setScaledFont(m_lineEdit, kFontSize, m_zoom);

    m_sendButton = new QPushButton(m_body);
    controlscale::setScaledFont(m_sendButton, kFontSize, m_zoom);
    connect(m_sendButton, &QPushButton::clicked, this, &yvControl_WxpandTerminalWidget::slot_sendButtonClicked);
    m_inputLayout = new QHBoxLayout;
    m_inputLayout->setSpacing(10);
    m_inputLayout->setContentsMargins(0, 0, 0, 0);
    m_inputLayout->addWidget(m_lineEdit);
    m_inputLayout->addWidget(m_sendButton);
    m_inputLayout->addStretch(1);

    m_textArea = new QWidget(m_body);
    m_textAreaLayout = new QVBoxLayout(m_textArea);
    m_textAreaLayout->setSpacing(10);
    m_textAreaLayout->setContentsMargins(0, 0, 0, 0);
    m_textView = _subMakeView();
    m_standbyView = _subMakeView();
    m_standbyView->hide();
    m_textAreaLayout->addWidget(m_textView);
    m_textAreaLayout->addWidget(m_standbyView);

    m_saveButton = new QPushButton(m_body);
    m_clearButton = new QPushButton(m_body);
    controlscale::setScaledFont(m_saveButton, kFontSize, m_zoom);
    controlscale::setScaledFont(m_clearButton, kFontSize, m_zoom);
    connect(m_saveButton, &QPushButton::clicked, this, &yvControl_WxpandTerminalWidget::slot_saveButtonClicked);
    connect(m_clearButton, &QPushButton::clicked, this, &yvControl_WxpandTerminalWidget::slot_clearButtonClicked);
    m_buttonsLayout = new QHBoxLayout;
    m_buttonsLayout->setSpacing(10);
    m_buttonsLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonsLayout->addWidget(m_saveButton);
    m_buttonsLayout->addWidget(m_clearButton);
    m_buttonsLayout->addStretch(1);

    const QString actionStyle = QString::fromLatin1(kActionButtonStyle);
    m_sendButton->setStyleSheet(actionStyle);
    m_saveButton->setStyleSheet(actionStyle);
    m_clearButton->setStyleSheet(actionStyle);

    m_bodyLayout->addLayout(m_inputLayout);
    m_bodyLayout->addWidget(m_textArea);
    m_bodyLayout->addLayout(m_buttonsLayout);
    m_layout->addWidget(m_titleButton);
    m_layout->addWidget(m_body);
    m_layout->addStretch(0);

    _subRetranslate();
    sections::startClosed(m_body);
}

void yvControl_WxpandTerminalWidget::_subRetranslate()
{
    if (!m_titleButton)
        return;
    m_titleButton->setFullText(yvSVC_translate(m_title));
    m_lineEdit->setPlaceholderText(yvSVC_translate(QStringLiteral("ASCII visible characters")));
    m_sendButton->setText(yvSVC_translate(QStringLiteral("Send")));
    m_saveButton->setText(yvSVC_translate(QStringLiteral("Save")));
    m_clearButton->setText(yvSVC_translate(QStringLiteral("Clear")));
}

void yvControl_WxpandTerminalWidget::_subLayout()
{
    if (!m_titleButton)
        return;
    const int width = this->width();
    layoutTitleButton();
    // The fixed part of the body: the 10 pixel top margin and the two gaps of 10 between its three
    // rows. It must follow the margins and spacing set in _subBuild().
    int body = 30;

    QFont editFont = m_lineEdit->font();
    editFont.setFamily(QString::fromLatin1(controlstyle::kFontFamily));
    editFont.setPointSize(controlscale::editPointSize(controlscale::baseFontSize(m_lineEdit), m_zoom, m_dpi));
    const QFontMetrics editMetrics(editFont);
    const int e = editMetrics.height();
    m_lineEdit->setFixedHeight(e + 20);
    m_lineEdit->setFixedWidth(2 * width / 3);
    m_lineEdit->updateGeometry();
    m_sendButton->setFixedHeight(e + 20);
    // The width follows the translated text, so the texts have to be set before the layout.
    m_sendButton->setFixedWidth(editMetrics.horizontalAdvance(m_sendButton->text()) + 40);
    body += e + 20;

    m_textArea->setFixedHeight(kTextAreaHeight);
    body += kTextAreaHeight;

    const QFontMetrics buttonMetrics(m_saveButton->font());
    const int b = buttonMetrics.height();
    for (QPushButton *button : {m_saveButton, m_clearButton}) {
        button->setFixedHeight(b + 30);
        button->setFixedWidth(buttonMetrics.horizontalAdvance(button->text()) + 40);
    }
    body += b + 30;
    // With both font heights at 20, the sum is 30 + 40 + kTextAreaHeight + 50.
    // slot_titleButtonClicked() hands this height to toggle().
    m_bodyHeight = body;
}

void yvControl_WxpandTerminalWidget::_subRefont()
{
    if (!m_titleButton)
        return;
    // The standby view is left out; it catches up in slot_clearButtonClicked() when it takes over.
    for (QWidget *w : {static_cast<QWidget *>(m_titleButton), static_cast<QWidget *>(m_lineEdit),
                       static_cast<QWidget *>(m_sendButton), static_cast<QWidget *>(m_textView),
                       static_cast<QWidget *>(m_saveButton), static_cast<QWidget *>(m_clearButton)})
        controlscale::applyZoom(w, m_zoom);
}

void yvControl_WxpandTerminalWidget::slot_titleButtonClicked()
{
    toggle(
        m_body, [this] { return m_bodyHeight; }, kAnimationMs);
}

void yvControl_WxpandTerminalWidget::slot_sendButtonClicked()
{
    if (!m_lineEdit || m_lineEdit->text().isEmpty())
        return;
    // Posting mode 1 interrupts whatever the engine does; only its idle
    // modes (the terminal itself and the battery heart-beat) give way.
    if (!m_engine->isOpen()) {
        _subAppendNote(yvSVC_translate(QStringLiteral("[The device is not open; the line was not sent]")));
        return;
    }
    const uint32_t mode = m_engine->runMode();
    if (mode != eRunMode_Terminal && mode != eRunMode_Battery) {
        _subAppendNote(yvSVC_translate(QStringLiteral("[The device is busy; the line was not sent]")));
        return;
    }
    RunModeRequest request;
    request.text = m_lineEdit->text();
    m_engine->setRunMode(eRunMode_Terminal, &request);
}

// Joins the pieces oldest first. Text that was cut from the view has taken its bytes along, so the
// result covers what the view still holds, plus a character still waiting in the decoder.
QByteArray yvControl_WxpandTerminalWidget::capturedBytes() const
{
    QByteArray bytes;
    for (const ShownPiece &piece : m_pieces)
        bytes += piece.bytes;
    // A capture may end inside a character (a binary one often does): its
    // bytes were received all the same.
    return bytes + m_decoder.pendingBytes();
}

void yvControl_WxpandTerminalWidget::slot_saveButtonClicked()
{
    if (!m_textView)
        return;
    // The device's bytes as they came: the view's display breaks, its notes
    // and its forms of a NUL or a malformed byte are not written.
    const QByteArray bytes = capturedBytes();
    if (bytes.isEmpty())
        return;
    const QString path = QFileDialog::getSaveFileName(nullptr, QString::fromUtf8("保存文件"), QDir::currentPath(),
                                                      QString::fromUtf8("文本文件 (*.txt)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target in commit(); if opening, a
    // complete write or the commit fails, an existing file keeps its old contents.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return;
    YV_LOG(2, "Failed to save file[%s]: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
    QMessageBox box(QMessageBox::Warning, yvSVC_translate(QStringLiteral("Warring")),
                    yvSVC_translate(QStringLiteral("The file could not be saved!")), QMessageBox::NoButton, this);
    box.addButton(yvSVC_translate(QStringLiteral("OK")), QMessageBox::AcceptRole);
    box.exec();
}

void yvControl_WxpandTerminalWidget::slot_clearButtonClicked()
{
    if (!m_textView)
        return;
    // Swaps the views instead of emptying the old one. m_textView points to the new view before
    // the old one is deleted, and another hidden standby is made for the next clear.
    QTextEdit *old = m_textView;
    old->hide();
    m_standbyView->show();
    m_textView = m_standbyView;
    // The standby view was made at an earlier zoom.
    controlscale::applyZoom(m_textView, m_zoom);
    m_textAreaLayout->removeWidget(old);
    delete old;
    m_standbyView = _subMakeView();
    m_textAreaLayout->addWidget(m_standbyView);
    m_standbyView->hide();
    // Back to the state that goes with an empty document; leftover pieces or counts would make a
    // later cut remove the wrong text. The byte totals and the time of the last read carry on.
    m_column = 0;
    m_pieces.clear();
    m_viewCharacters = 0;
    // What began a character before the clear belongs to the old capture.
    m_decoder.reset();
}

void yvControl_WxpandTerminalWidget::slot_dataReady()
{
    if (!m_engine || !m_textView)
        return;
    const int n = m_engine->readData(m_receive.data(), int(m_receive.size()));
    if (n <= 0)
        return;
    const uint32_t now = platform::tickCount();
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    const uint32_t elapsed = uint32_t(now - m_lastReadTick);
    QByteArray shown;
    // m_neverRead marks the first read, for which elapsed has no earlier read to count from.
    if (terminaldisplay::shouldShow(n, elapsed, m_neverRead)) {
        // shown receives the bytes behind the returned text; those of an unfinished character wait
        // in the decoder for the next read.
        const QString text = m_decoder.decode(m_receive.data(), n, &shown);
        _subAppend(text, shown);
        m_shownBytes += uint64_t(n);
    } else {
        // Bytes in between are gone: a character begun before them cannot
        // be completed by what follows.
        const QString rest = m_decoder.flush(&shown);
        if (!rest.isEmpty())
            _subAppend(rest, shown);
        _subAppendNote(yvSVC_translate(QStringLiteral("[%1 bytes not shown]")).arg(n));
        m_markedBytes += uint64_t(n);
    }
    m_lastReadTick = now;
    m_neverRead = false;
}

void yvControl_WxpandTerminalWidget::_subAppend(const QString &text, const QByteArray &bytes)
{
    if (text.isEmpty())
        return;
    QTextDocument *document = m_textView->document();
    // characterCount() counts the closing paragraph separator too.
    const int before = document->characterCount() - 1;
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    // m_column carries the position in the current line over to the next append, so a line
    // arriving in parts is broken as one.
    cursor.insertText(terminaldisplay::breakLongLines(text, m_column));
    // Counted in the document, not in text, since breakLongLines() can add breaks. An empty
    // document has a characterCount() of 1; after "abc" and a line break it is 5, so added is 4.
    const int added = document->characterCount() - 1 - before;
    m_pieces.push_back(ShownPiece{added, bytes});
    m_viewCharacters += added;
    // Beyond the limit the oldest pieces leave until three quarters of it
    // are left, so the cut (which rewrites the document) happens once per
    // quarter of new text. A piece holds at most one shown read, far less
    // than that, so the newest always stays.
    if (m_viewCharacters > kViewCharacterLimit) {
        int cut = 0;
        // With a limit of 1000 the goal is 750: at 1040 characters and oldest pieces of 200 and
        // 100, the first step leaves 840, the second 740, and the loop ends. Whole pieces go, so
        // characters and bytes stay matched.
        while (m_pieces.size() > 1 && m_viewCharacters - cut > kViewCharacterLimit * 3 / 4) {
            cut += m_pieces.front().characters;
            m_pieces.pop_front();
        }
        m_viewCharacters -= cut;
        QTextCursor front(document);
        // A new cursor stands at position 0, so this selects the first cut characters, just those
        // of the removed pieces.
        front.setPosition(cut, QTextCursor::KeepAnchor);
        front.removeSelectedText();
    }
    QScrollBar *bar = m_textView->verticalScrollBar();
    // Scrolls to the end after an append, also when the user had scrolled up.
    bar->setValue(bar->maximum());
}

void yvControl_WxpandTerminalWidget::_subAppendNote(const QString &note)
{
    if (!m_textView)
        return;
    // A note stands on a line of its own: after "abc" it starts with a line break, at column 0 it
    // doesn't, and it ends with one either way. It passes through _subAppend() like received text,
    // so it counts towards the limit, but it brings no bytes to the capture.
    _subAppend((m_column == 0 ? QString() : QStringLiteral("\n")) + note + QLatin1Char('\n'));
}

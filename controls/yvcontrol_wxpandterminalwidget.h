// The collapsible raw text terminal of a live device page. The user types a
// line of printable ASCII and sends it unchanged through the protocol
// engine's terminal run mode; what the device sends back is taken from the
// engine on its signal_dataReady() and shown in a read-only view, which can
// be cleared and saved. The view decodes the bytes as UTF-8 for display
// (a NUL as "\00"); Save writes the bytes the view shows exactly as the
// device sent them, without the view's own line breaks and notes.
//
// Under a flood the work per event stays bounded: one read moves at most
// 2 MiB out of the engine, a read is shown only within the display throttle
// (terminaldisplay::shouldShow), every read that is not shown leaves a
// marker line with its byte count, and the view keeps only the newest
// kViewCharacterLimit characters in lines of at most
// terminaldisplay::kViewLineLimit characters (display breaks only).
//
// The engine is borrowed and must outlive the widget.
#pragma once

#include "controls/section_helpers.h"
#include "controls/terminal_display.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <vector>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class yvSVC_protocolParser;

class yvControl_WxpandTerminalWidget : public yvControl_WxpandSection
{
    Q_OBJECT
public:
    static constexpr int kFontSize = 12;
    static constexpr int kAnimationMs = 200;
    static constexpr int kTextAreaHeight = 250;
    // The view keeps at most this many characters, the oldest leaving from
    // the front. Sized so that inserting one shown read into a full view
    // takes well under a frame.
    static constexpr int kViewCharacterLimit = 65536;

    yvControl_WxpandTerminalWidget(const QString &title, const QString &iconPath, yvSVC_protocolParser *engine,
                                   QWidget *parent = nullptr);
    ~yvControl_WxpandTerminalWidget() override;

    int bodyHeight() const { return m_bodyHeight; }
    QWidget *body() const { return m_body; }
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QPushButton *sendButton() const { return m_sendButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *clearButton() const { return m_clearButton; }
    QTextEdit *textView() const { return m_textView; }
    QTextEdit *standbyView() const { return m_standbyView; }
    // Bytes taken from the engine that were shown, and those that only a
    // marker line stands for; together they are every byte read.
    uint64_t shownBytes() const { return m_shownBytes; }
    uint64_t markedBytes() const { return m_markedBytes; }
    // What Save writes: the received bytes the view shows, as received, and
    // after them the start of a character whose rest has not come (yet).
    QByteArray capturedBytes() const;

public slots:
    void slot_titleButtonClicked() override;
    void slot_sendButtonClicked();
    void slot_saveButtonClicked();
    void slot_clearButtonClicked();
    void slot_dataReady();

protected:
    void _subRetranslate() override;
    void _subLayout() override;
    void _subRefont() override;

private:
    void _subBuild();
    QTextEdit *_subMakeView();
    // Appends text at the end of the view (whatever the user selected),
    // breaking overlong lines, trims the front beyond the limit and scrolls
    // to the end. `bytes` are the received bytes the text stands for (none
    // for the terminal's own notes).
    void _subAppend(const QString &text, const QByteArray &bytes = QByteArray());
    // Appends a note of the terminal itself on a line of its own.
    void _subAppendNote(const QString &note);

    yvSVC_protocolParser *m_engine;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QHBoxLayout *m_inputLayout = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QPushButton *m_sendButton = nullptr;
    QTextEdit *m_textView = nullptr;
    QTextEdit *m_standbyView = nullptr;
    QWidget *m_textArea = nullptr;
    QVBoxLayout *m_textAreaLayout = nullptr;
    QHBoxLayout *m_buttonsLayout = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    int m_bodyHeight = 0;
    std::vector<char> m_receive;
    uint32_t m_lastReadTick = 0;
    bool m_neverRead = true;
    terminaldisplay::Utf8Stream m_decoder;
    int m_column = 0; // length of the view's last line
    // The view's text in the pieces it was appended in, oldest first: the
    // characters each added to the view and the received bytes behind them.
    // The view is trimmed by whole pieces, so the bytes kept are always
    // those the view shows.
    struct ShownPiece
    {
        int characters;
        QByteArray bytes;
    };
    std::deque<ShownPiece> m_pieces;
    int m_viewCharacters = 0;
    uint64_t m_shownBytes = 0;
    uint64_t m_markedBytes = 0;
};

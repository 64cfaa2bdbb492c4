// Answers the next message box or Qt file dialog a test's code opens, and
// records what it showed. Works with modal dialogs run by exec(): the
// answerer polls the top-level widgets from the event loop the dialog runs.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

struct ShownDialog
{
    QString kind;    // "message" or "file"
    QString title;   // window title
    QString text;    // message text, or the file dialog's directory
    QStringList buttons; // button texts of a message box
    QPoint position;     // where the dialog was on the screen when answered
};



// While a QtTest function runs, a message box or file dialog that no
// DialogAnswerer is set to answer fails the test at once, with the box's
// title and text in the failure message, and is closed so that the code
// that opened it goes on: no test waits on a box nobody answers. Installed
// in every program that links the test support (see boxguard_install.cpp).
void installBoxGuard();

class DialogAnswerer : public QObject
{
    Q_OBJECT
public:
    DialogAnswerer();
    ~DialogAnswerer() override;

    // The next message box is answered by the button whose text is
    // buttonText (after removing '&'); an empty text takes the default or
    // escape button.
    void answerMessage(const QString &buttonText = QString());
    // The next file dialog gets path typed and accepted; an empty path
    // cancels it.
    void answerFile(const QString &path);

    // Dialogs answered so far, in order.
    const QList<ShownDialog> &shown() const { return m_shown; }
    int count() const { return m_shown.size(); }
    ShownDialog last() const { return m_shown.isEmpty() ? ShownDialog() : m_shown.last(); }
    // True while an answer is still waiting for its dialog.
    bool pending() const { return !m_queue.isEmpty(); }
    // Answers every further message box with its default button (for code
    // paths where a stray box must not hang the test).
    void setAnswerAllMessages(bool on) { m_all = on; }
    // Called with each dialog just before it is answered, while it is still
    // open (to look at the program's state behind it).
    void setOnShown(std::function<void(const ShownDialog &)> onShown) { m_onShown = std::move(onShown); }
    // Answers a dialog only once the condition holds for it (asked at each
    // poll, for example until a window manager has framed and placed it);
    // until then the dialog stays open as one this answerer will answer.
    void setAnswerWhen(std::function<bool(const QWidget *)> ready) { m_ready = std::move(ready); }

    // Whether a live answerer is set to answer this message box or file
    // dialog (an answer of its kind is next in a queue, or every message is
    // answered).
    static bool willAnswer(const QWidget *dialog);

private:
    void poll();
    struct Answer
    {
        bool file;
        QString value;
    };
    QList<Answer> m_queue;
    QList<ShownDialog> m_shown;
    QTimer m_timer;
    bool m_all = false;
    std::function<void(const ShownDialog &)> m_onShown;
    std::function<bool(const QWidget *)> m_ready;
};

} // namespace testsupport

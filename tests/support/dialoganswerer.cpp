/*
 * Answers message boxes and file dialogs from timers while the code that opened them waits, and
 * fails a test on those that nobody expects. Each answerer is in a shared list while it lives; it
 * polls the visible top-level windows and takes its queued answers in order. The guard polls too
 * and asks that list, through willAnswer, whether a window is spoken for. All of this needs a
 * running event loop on the main thread.
 */
#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace testsupport {

namespace {

// The answerers alive now (all on the main thread).
QList<DialogAnswerer *> &liveAnswerers()
{
    // Made on first use, so it does not depend on the order in which static objects are built.
    static QList<DialogAnswerer *> list;
    return list;
}

class BoxGuard : public QObject
{
public:
    explicit BoxGuard(QObject *parent) : QObject(parent)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &BoxGuard::poll);
        m_timer.start();
    }

private:
    void poll()
    {
        if (!QTest::currentTestFunction())
            return; // not inside a test: a demo or a driver answers its own boxes
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget *w : widgets) {
            // willAnswer does not ask m_ready, so a box that an answerer is still holding back is
            // not reported.
            if (!w->isVisible() || DialogAnswerer::willAnswer(w))
                continue;
            QByteArray failure;
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                failure = "unexpected message box \"" + box->windowTitle().toUtf8() + "\": " + box->text().toUtf8();
                // Closed as well as reported, so that code waiting in the box's exec() goes on.
                // The texts are read before this.
                box->reject();
            } else if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
                failure = "unexpected file dialog \"" + dialog->windowTitle().toUtf8() + "\" in " +
                          dialog->directory().absolutePath().toUtf8();
                dialog->reject();
            } else {
                continue;
            }
            QTest::qFail(failure.constData(), __FILE__, __LINE__);
        }
    }

    QTimer m_timer;
};

} // namespace

void installBoxGuard()
{
    // Without a QApplication there are no widgets to watch. The application object owns the guard
    // and deletes it.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        new BoxGuard(QCoreApplication::instance());
}

bool DialogAnswerer::willAnswer(const QWidget *dialog)
{
    const bool message = qobject_cast<const QMessageBox *>(dialog) != nullptr;
    const bool file = qobject_cast<const QFileDialog *>(dialog) != nullptr;
    for (const DialogAnswerer *a : liveAnswerers()) {
        // Only the first queued answer counts: a file answer at the front hides a message answer
        // behind it, unless m_all is set.
        if (message && (a->m_all || (!a->m_queue.isEmpty() && !a->m_queue.first().file)))
            return true;
        if (file && !a->m_queue.isEmpty() && a->m_queue.first().file)
            return true;
    }
    return false;
}

DialogAnswerer::DialogAnswerer()
{
    liveAnswerers().append(this);
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start();
}

DialogAnswerer::~DialogAnswerer()
{
    // From here on the guard reports the boxes this answerer would have taken.
    liveAnswerers().removeAll(this);
}

void DialogAnswerer::answerMessage(const QString &buttonText)
{
    m_queue.append({false, buttonText});
}

void DialogAnswerer::answerFile(const QString &path)
{
    m_queue.append({true, path});
}

static QString plain(QString text)
{
    // Button texts mark their shortcut with an ampersand, so "&Yes" must match "Yes".
    return text.remove(QLatin1Char('&'));
}

void DialogAnswerer::poll()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *w : widgets) {
        if (!w->isVisible())
            continue;
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            // Asked only about a box this answerer could take. A refusal leaves the box open and
            // the queue unchanged, and the next poll asks again.
            if (m_ready && (m_all || (!m_queue.isEmpty() && !m_queue.first().file)) && !m_ready(box))
                continue;
            QString wanted;
            // A queued answer goes before m_all, which leaves wanted empty and so leads to the
            // default choice below.
            if (!m_queue.isEmpty() && !m_queue.first().file) {
                wanted = m_queue.takeFirst().value;
            } else if (!m_all) {
                continue;
            }
            ShownDialog shown{QStringLiteral("message"), box->windowTitle(), box->text(), {}, box->pos()};
            QAbstractButton *target = nullptr;
            const auto buttons = box->buttons();
            for (QAbstractButton *b : buttons) {
                shown.buttons << plain(b->text());
                if (!wanted.isEmpty() && plain(b->text()) == wanted)
                    target = b;
            }
            // With no button named, the order is default button, escape button, then the first
            // one. A named button that is missing gets no substitute.
            if (!target && wanted.isEmpty())
                target = box->defaultButton() ? static_cast<QAbstractButton *>(box->defaultButton())
                                              : box->escapeButton();
            if (!target && !buttons.isEmpty() && wanted.isEmpty())
                target = buttons.first();
            m_shown.append(shown);
            // Called before the click, so the callback still finds the box open.
            if (m_onShown)
                m_onShown(shown);
            if (target)
                target->click();
            else
                box->reject(); // the wanted button does not exist: the test sees it in shown()
            // One dialog per poll: the click can run code that destroys other windows in the
            // copied list.
            return;
        }
        if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
            if (m_queue.isEmpty() || !m_queue.first().file || (m_ready && !m_ready(dialog)))
                continue;
            const QString path = m_queue.takeFirst().value;
            m_shown.append({QStringLiteral("file"), dialog->windowTitle(), dialog->directory().absolutePath(), {},
                             dialog->pos()});
            if (m_onShown)
                m_onShown(m_shown.last());
            // An empty path stands for cancelling the dialog.
            if (path.isEmpty()) {
                dialog->reject();
            } else {
                // Typed into the name field and confirmed as a user does;
                // accept() itself is not public.
                dialog->selectFile(path);
                QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            }
            return;
        }
    }
}

} // namespace testsupport

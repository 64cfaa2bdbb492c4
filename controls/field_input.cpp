#include "controls/field_input.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace {

bool isInvisible(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// The line edit begins a new undo step whenever its cursor moves. Moving it
// away and back (keeping the selection) closes the step before an insert and
// the insert's own step after it, as the line edit's own paste does: Ctrl+Z
// then takes back the paste alone.
void closeUndoStep(QLineEdit *edit)
{
    const int length = edit->text().size();
    if (length == 0)
        return;
    const int pos = edit->cursorPosition();
    const bool selected = edit->hasSelectedText();
    const int start = edit->selectionStart();
    const int count = edit->selectedText().size();
    edit->setCursorPosition(pos > 0 ? pos - 1 : pos + 1);
    if (!selected)
        edit->setCursorPosition(pos);
    else if (pos == start)
        edit->setSelection(start + count, -count); // the cursor at the selection's start, as it was
    else
        edit->setSelection(start, count);
}

// Takes pasted and dropped text into the line edit through a filter; with
// `visibleTyped`, typed and input-method text loses what cannot be seen too.
class FilteredInput : public QObject
{
public:
    FilteredInput(QLineEdit *edit, yvCommon_PasteFilter filter, bool visibleTyped, bool filterComposed)
        : QObject(edit), m_edit(edit), m_filter(std::move(filter)), m_visibleTyped(visibleTyped),
          m_filterComposed(filterComposed)
    {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent *>(event));
        case QEvent::InputMethod:
            inputMethod(static_cast<QInputMethodEvent *>(event));
            return false;
        case QEvent::ContextMenu:
            contextMenu(static_cast<QContextMenuEvent *>(event));
            return true;
        case QEvent::MouseButtonRelease:
            return middleClick(static_cast<QMouseEvent *>(event));
        case QEvent::Drop:
            return drop(static_cast<QDropEvent *>(event));
        default:
            return false;
        }
    }

private:
    void insert(const QString &text)
    {
        if (m_edit->isReadOnly())
            return;
        // A paste of which the field takes nothing it could show changes
        // nothing: the selection it would have replaced stays. One that
        // holds nothing to be seen (an empty clipboard, a line end) takes
        // the selection away, as the line edit's own paste does.
        const QString taken = m_filter(*m_edit, text);
        if (taken.isEmpty() && (!m_edit->hasSelectedText() || !yvCommon_visibleText(text).isEmpty()))
            return;
        closeUndoStep(m_edit);
        m_edit->insert(taken);
        closeUndoStep(m_edit);
    }

    // The line edit then goes on with the event: it takes what is left of
    // the committed text and shows the text still being composed as it is.
    void inputMethod(QInputMethodEvent *input)
    {
        const QString commit = input->commitString();
        QString taken = m_visibleTyped ? yvCommon_visibleText(commit) : commit;
        // Several characters committed at once (an on-screen keyboard's
        // word, an input method's phrase) in place of the selection or at
        // the cursor are taken as a paste of them is. One character goes in
        // as a keystroke does: a backslash the next ones complete included.
        if (m_filterComposed && taken.size() > 1 && input->replacementLength() == 0 && !m_edit->isReadOnly())
            taken = m_filter(*m_edit, taken);
        if (taken != commit)
            input->setCommitString(taken, input->replacementStart(), input->replacementLength());
    }

    bool keyPress(QKeyEvent *key)
    {
        if (key->matches(QKeySequence::Paste)) {
            insert(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            return true;
        }
        if (!m_visibleTyped)
            return false;
        // Typed text with a character that cannot be seen but is no control
        // character (a keyboard layout or a tool that sends a zero-width
        // space or a direction mark): only the visible ones go in. A control
        // character is a command (Backspace, Enter, Ctrl+Z), which the line
        // edit carries out.
        const QString text = key->text();
        bool format = false;
        for (const QChar c : text)
            format = format || (isInvisible(c) && c.category() != QChar::Other_Control);
        if (!format || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const QString visible = yvCommon_visibleText(text);
        if (!visible.isEmpty())
            m_edit->insert(visible);
        return true;
    }

    void contextMenu(QContextMenuEvent *event)
    {
        QMenu *menu = m_edit->createStandardContextMenu();
        if (!menu)
            return;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The menu's Paste is the action that triggers the line edit's own
        // paste: it triggers this one instead.
        for (QAction *action : menu->actions())
            if (QObject::disconnect(action, SIGNAL(triggered()), m_edit, SLOT(paste())))
                QObject::connect(action, &QAction::triggered, this, [this] {
                    insert(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
                });
        menu->popup(event->globalPos());
    }

    bool middleClick(QMouseEvent *event)
    {
        if (event->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection() ||
            m_edit->isReadOnly())
            return false;
        m_edit->deselect();
        insert(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return true;
    }

    bool drop(QDropEvent *event)
    {
        // Text dragged within the field is the field's own already; text
        // from elsewhere goes in where it is dropped, filtered. What the
        // filter leaves as it is the line edit drops itself.
        const QString text = event->mimeData() ? event->mimeData()->text() : QString();
        if (event->source() == m_edit || m_edit->isReadOnly())
            return false;
        m_edit->deselect();
        m_edit->setCursorPosition(m_edit->cursorPositionAt(event->pos()));
        if (m_filter(*m_edit, text) == text)
            return false;
        event->acceptProposedAction();
        insert(text);
        return true;
    }

    QLineEdit *m_edit;
    yvCommon_PasteFilter m_filter;
    bool m_visibleTyped;
    bool m_filterComposed;
};

} // namespace

QString yvCommon_visibleText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isInvisible(c))
            out += c;
    return out;
}

void yvCommon_takeVisibleInput(QLineEdit *edit)
{
    if (edit)
        new FilteredInput(
            edit, [](const QLineEdit &, const QString &text) { return yvCommon_visibleText(text); }, true,
            false);
}

void yvCommon_filterPastedInput(QLineEdit *edit, yvCommon_PasteFilter filter, bool composedToo)
{
    if (edit && filter)
        new FilteredInput(edit, std::move(filter), false, composedToo);
}

QString yvCommon_pastedCode(const QString &text)
{
    auto around = [](QChar c) { return c.isSpace() || isInvisible(c); };
    int from = 0, to = text.size();
    while (from < to && around(text.at(from)))
        ++from;
    while (to > from && around(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

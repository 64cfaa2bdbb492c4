#include "controls/field_input.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>

#include <algorithm>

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

// Where the line edit puts what it is given: in place of its selection, else
// at its cursor.
yvCommon_InsertPlace placeOf(const QLineEdit &edit)
{
    const bool selected = edit.hasSelectedText();
    return {edit.text(), selected ? edit.selectionStart() : edit.cursorPosition(),
            selected ? int(edit.selectedText().size()) : 0};
}

// Where the line edit puts an input method's commit: it takes the selection
// away first, then the range the commit names, counted from the cursor as
// it is then (a range that reaches past the text takes nothing away).
yvCommon_InsertPlace commitPlace(const QLineEdit &edit, const QInputMethodEvent &input)
{
    yvCommon_InsertPlace place = placeOf(edit);
    place.text.remove(place.at, place.removed);
    place.at = std::clamp(place.at + input.replacementStart(), 0, int(place.text.size()));
    const int length = input.replacementLength();
    place.removed = length > 0 && place.at + length <= place.text.size() ? length : 0;
    return place;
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
            return inputMethod(static_cast<QInputMethodEvent *>(event));
        case QEvent::FocusOut:
            // A composition ends before the focus goes (the input method
            // commits it); none is followed across.
            m_composing = false;
            m_overSelection = false;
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
        const QString taken = m_filter(placeOf(*m_edit), text);
        if (taken.isEmpty() && (!m_edit->hasSelectedText() || !yvCommon_visibleText(text).isEmpty()))
            return;
        closeUndoStep(m_edit);
        m_edit->insert(taken);
        closeUndoStep(m_edit);
    }

    // The line edit then goes on with the event (false): it takes what is
    // left of the committed text and shows the text still being composed as
    // it is.
    bool inputMethod(QInputMethodEvent *input)
    {
        if (m_forwarding || m_edit->isReadOnly())
            return false;
        const QString commit = input->commitString();
        const bool composing = !input->preeditString().isEmpty();
        const yvCommon_InsertPlace place = commitPlace(*m_edit, *input);
        if (composing && !m_composing && m_edit->hasSelectedText()) {
            // The line edit takes the selection away as the composition
            // begins; it comes back if the composition ends with nothing
            // taken.
            m_overSelection = true;
            m_tookSome = false;
            m_before = m_edit->text();
            m_left = place.text;
            m_left.remove(place.at, place.removed);
        }
        m_composing = composing;
        QString taken = m_visibleTyped ? yvCommon_visibleText(commit) : commit;
        // Several characters committed at once (an on-screen keyboard's
        // word, an input method's phrase), in place of the selection, at the
        // cursor or in place of the range the commit names, are taken as a
        // paste of them there would be. One character goes in as a
        // keystroke does: a backslash the next ones complete included.
        if (m_filterComposed && taken.size() > 1)
            taken = m_filter(place, taken);
        if (m_overSelection) {
            m_tookSome = m_tookSome || takes(place, taken);
            if (!composing) {
                m_overSelection = false;
                if (!m_tookSome) {
                    endTakingNothing(input);
                    return true;
                }
            }
        }
        if (taken == commit)
            return false;
        // A commit with something to be seen of which nothing is taken
        // changes nothing, as such a paste does: the range it names stays.
        if (taken.isEmpty() && !yvCommon_visibleText(commit).isEmpty())
            input->setCommitString(QString());
        else
            input->setCommitString(taken, input->replacementStart(), input->replacementLength());
        return false;
    }

    // Whether the line edit takes the text at the place: it has room for
    // some of it and its validator lets the result in.
    bool takes(const yvCommon_InsertPlace &place, const QString &text) const
    {
        const int kept = place.text.size() - place.removed;
        if (text.isEmpty() || kept >= m_edit->maxLength())
            return false;
        QString result = place.text;
        result.replace(place.at, place.removed, text.left(m_edit->maxLength() - kept));
        int cursor = place.at;
        const QValidator *validator = m_edit->validator();
        return !validator || validator->validate(result, cursor) != QValidator::Invalid;
    }

    // A composition that took the selection away ends with nothing taken:
    // it ends in the line edit without a commit, and the line edit's undo
    // brings the selected text back, selected, unless the composition
    // changed more than that.
    void endTakingNothing(QInputMethodEvent *input)
    {
        QInputMethodEvent ending(QString(), input->attributes());
        m_forwarding = true;
        QCoreApplication::sendEvent(m_edit, &ending);
        m_forwarding = false;
        input->accept();
        if (m_edit->text() != m_left)
            return;
        // The selection's step, and the range's when the composition began
        // with one.
        int undone = 0;
        while (m_edit->text() != m_before && m_edit->isUndoAvailable() && undone < 2) {
            m_edit->undo();
            ++undone;
        }
        if (m_edit->text() != m_before)
            while (undone-- > 0)
                m_edit->redo();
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
        if (m_filter(placeOf(*m_edit), text) == text)
            return false;
        event->acceptProposedAction();
        insert(text);
        return true;
    }

    QLineEdit *m_edit;
    yvCommon_PasteFilter m_filter;
    bool m_visibleTyped;
    bool m_filterComposed;
    // The input method is composing: the line edit shows text not yet
    // committed.
    bool m_composing = false;
    // The composition began over a selection, which the line edit took away
    // (the text before it, and the text left then), and whether anything of
    // it has been taken since.
    bool m_overSelection = false;
    bool m_tookSome = false;
    QString m_before;
    QString m_left;
    // An event this filter hands the line edit itself.
    bool m_forwarding = false;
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
            edit, [](const yvCommon_InsertPlace &, const QString &text) { return yvCommon_visibleText(text); },
            true, false);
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

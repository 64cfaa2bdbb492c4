// One-line texts that never make their layout wider than the window: a label
// or a button that asks for the room its whole text needs but takes less
// when there is not that much. Short of room it shows the text with its end
// left out ("Larkspur L100[PID:12…"), carries the whole text as its tool tip
// (as text, sized by the zoom like every tip) and is read whole by assistive
// tools, which take the whole text, not the tip's markup, as its description.
// Either shows the text as it is: a label as plain text, a button with no
// "&" taken as the mark of a shortcut key.
//
// Set the text with setFullText: the widget then shows the whole text or its
// start by its width (a text given with setText would be replaced at the
// next resize).
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>

namespace fittedtext {

// What a line of text shows in `room` pixels (measured with the metrics):
// the whole text when it fits, else its start followed by "…"; never less
// than the first character and the ellipsis.
QString shown(const QFontMetrics &metrics, const QString &text, int room);
// The narrowest such a line becomes: its first character and the ellipsis
// (the whole text when that is narrower).
int narrowest(const QFontMetrics &metrics, const QString &text);

// What to give a button's setText so that it shows `text` as it is: a
// button takes "&" as the mark of its shortcut key (draws the next
// character underlined, drops the "&" and answers Alt with that
// character), so each "&" is doubled. For texts that are no caption of the
// program's own, such as a product or device name (also once cut by
// `shown`); the button's accessible name and tip take the text itself.
QString buttonText(const QString &text);

// A label or button (Base) with a one-line text fitted to its width.
template <typename Base>
class yvCommon_Fitted : public Base
{
public:
    explicit yvCommon_Fitted(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_full; }
    // Whether the text is shown cut for want of room.
    bool isCut() const { return m_cut; }
    // The zoom the tool tip's size follows.
    void setToolTipZoom(float zoom);

    // The room the whole text asks for; the least: its first character
    // and the ellipsis.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Shows the whole text, or its start, by the width.
    void _subRefit();

    QString m_full;
    float m_zoom = 1.0f;
    bool m_cut = false;
    // What the widget takes besides its text (frame, padding, an icon),
    // and its own hint for the whole text.
    int m_chrome = 0;
    QSize m_fullHint;
    bool m_fitting = false;
    // The description the widget gave itself (the whole text while cut).
    QString m_ownDescription;
};

} // namespace fittedtext

using yvCommon_FittedLabel = fittedtext::yvCommon_Fitted<QLabel>;
using yvCommon_FittedButton = fittedtext::yvCommon_Fitted<QPushButton>;

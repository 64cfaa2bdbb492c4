// One-line texts that never make their layout wider than the window: a label
// or a button that asks for the room its whole text needs but takes less
// when there is not that much. Short of room it shows the text with its end
// left out ("Larkspur L100[PID:12…"), carries the whole text as its tool tip
// (sized by the zoom like every tip) and is read whole by assistive tools.
//
// Set the text with setFullText, not setText: setText shows a text as it is
// and keeps it, which is what a caller that fits its own text wants.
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

// What a widget with a one-line text keeps: the whole text, what the widget
// takes besides the text, and whether the text is shown cut.
class Fit
{
public:
    // Fits the whole text into the widget's width. showText shows a text,
    // baseHint gives the widget's own size hint for the text it shows.
    template <typename Show, typename Hint>
    void refit(QWidget *widget, Show showText, Hint baseHint);
    QSize sizeHint(const QWidget *widget) const;
    QSize minimumSizeHint(const QWidget *widget) const;

    QString full;
    float zoom = 1.0f;
    bool cut = false;

private:
    void finish(QWidget *widget, const QString &shownText);

    int m_chrome = 0;
    QSize m_fullHint;
    bool m_fitting = false;
};

} // namespace fittedtext

class yvCommon_FittedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit yvCommon_FittedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fit.full; }
    // Whether the label shows its text cut for want of room.
    bool isCut() const { return m_fit.cut; }
    // The zoom the tool tip's size follows.
    void setToolTipZoom(float zoom);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _subRefit();

    fittedtext::Fit m_fit;
};

class yvCommon_FittedButton : public QPushButton
{
    Q_OBJECT
public:
    explicit yvCommon_FittedButton(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fit.full; }
    bool isCut() const { return m_fit.cut; }
    void setToolTipZoom(float zoom);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _subRefit();

    fittedtext::Fit m_fit;
};

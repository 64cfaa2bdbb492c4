// What the collapsible sections of a device page share. The navigation
// groups, the changed-parameter tables and the terminal each open and close
// by animating one widget's fixed height; the tables and the terminal are
// also alike in the rest: a dark title button with an icon, the accordion of
// the right pane (an opening section announces its untranslated title, every
// other open one closes), the DPI and zoom broadcast they take and pass on,
// and a layout 20 ms after the last resize or at a language change.
#pragma once

#include "controls/fitted_text.h"

#include <QEasingCurve>
#include <QPointer>
#include <QPropertyAnimation>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;
class yvCommon_ResizeCoalescer;

namespace sections {

// Animates `animated`'s fixed height from `from` to `to` in ms milliseconds;
// the animation targets `owner`, has no parent and deletes itself when it
// stops, or when `owner` goes. An animation still running in `running` is
// stopped first, so the last toggle decides the final height.
void animateHeight(QPointer<QPropertyAnimation> &running, QObject *owner, QWidget *animated, int from, int to,
                   int ms, QEasingCurve::Type easing = QEasingCurve::Linear);

// A section's body (what its title opens and closes) is closed not only when
// it is 0 px high: a closed body is disabled and hidden, so that it takes no
// focus, no keys and no clicks, and assistive tools do not count it as
// showing. Its layout goes on placing it while hidden, so it opens at the
// width it will have.
//
// startClosed: the body of a new section, 0 px high.
void startClosed(QWidget *body);
// openBody: the body shows and takes input again, then grows from `from` to
// the height `full` gives once it shows (measured at its laid-out width).
void openBody(QPointer<QPropertyAnimation> &running, QObject *owner, QWidget *body, int from,
              const std::function<int()> &full, int ms, QEasingCurve::Type easing = QEasingCurve::Linear);
// closeBody: the keyboard focus leaves the body for `focusHome` (the title
// that closed it) and the body takes no input from now on; it shrinks from
// `from` to 0 and hides when it gets there.
void closeBody(QPointer<QPropertyAnimation> &running, QObject *owner, QWidget *body, QWidget *focusHome,
               int from, int ms, QEasingCurve::Type easing = QEasingCurve::Linear);

} // namespace sections

// Base of the tables and the terminal of the right pane.
class yvControl_WxpandSection : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTitleFontSize = 16;

    ~yvControl_WxpandSection() override;

    QString title() const { return m_title; }
    QString iconPath() const { return m_iconPath; }
    bool isOpen() const { return m_open; }
    float zoom() const { return m_zoom; }
    float dpi() const { return m_dpi; }
    // Null for a terminal made without an engine.
    yvCommon_FittedButton *titleButton() const { return m_titleButton; }
    // The running open or close animation, if any.
    QPropertyAnimation *animation() const { return m_animation.data(); }

signals:
    void signal_updateEvent(int code, float value);
    void signal_noityExpand(QString title);

public slots:
    // Opens or closes (the title button's clicked() is connected to it).
    virtual void slot_titleButtonClicked() = 0;
    void slot_timeoutTimer();
    // Closes the section when it is open and the text is another title.
    void slot_noityExpand(const QString &text);
    // Code 1 stores the DPI, code 3 the zoom, and the section re-fonts and
    // lays itself out; every code is passed on.
    void slot_updateEvent(int code, float value);

protected:
    yvControl_WxpandSection(const QString &title, const QString &iconPath, QWidget *parent);

    // Makes the dark title button (pointing-hand cursor, base point size 16
    // shown at `scale`).
    void makeTitleButton(float scale);
    // Fits the title button to its font: height font height + 20, the icon
    // font height square.
    void layoutTitleButton();
    // The open flag flips; `animated` grows from 0 to `full` or shrinks back
    // in ms milliseconds; an open section shows its title underlined and
    // announces it.
    void toggle(QWidget *animated, const std::function<int()> &full, int ms);
    // While an opening animation runs, it ends at `full` instead (the
    // content was laid out again meanwhile).
    void retargetOpening(int full);

    virtual void _subRetranslate() = 0;
    virtual void _subLayout() = 0;
    virtual void _subRefont() = 0;

    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    QString m_title;
    QString m_iconPath;
    // The title shows its start where the section is narrower than it.
    yvCommon_FittedButton *m_titleButton = nullptr;
    bool m_open = false;
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;

private:
    yvCommon_ResizeCoalescer *m_resize = nullptr;
    QPointer<QPropertyAnimation> m_animation;
};

// What the collapsible sections of a device page share: the navigation
// groups, the changed-parameter tables and the terminal each open and close
// by animating one widget's fixed height, and the tables and the terminal
// have the same dark title button.
#pragma once

#include <QEasingCurve>
#include <QPointer>
#include <QPropertyAnimation>
#include <QString>

class QPushButton;
class QWidget;

namespace sections {

// Style of the dark title button of the tables and the terminal.
extern const char kTitleButtonStyle[];

// Animates `animated`'s fixed height from `from` to `to` in ms milliseconds;
// the animation targets `owner`, has no parent and deletes itself when it
// stops, or when `owner` goes. An animation still running in `running` is
// stopped first, so the last toggle decides the final height.
void animateHeight(QPointer<QPropertyAnimation> &running, QObject *owner, QWidget *animated, int from, int to,
                   int ms, QEasingCurve::Type easing = QEasingCurve::Linear);

// The title button of a table or the terminal: fixed height font height +
// 20, the icon at font-height size, the font set again.
void layoutTitleButton(QPushButton *button, const QString &iconPath);
// Underlines the title of an open section.
void setTitleUnderline(QPushButton *button, bool on);

} // namespace sections

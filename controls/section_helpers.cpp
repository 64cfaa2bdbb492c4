#include "controls/section_helpers.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPushButton>

namespace sections {

const char kTitleButtonStyle[] = "QPushButton { color: white; border: none; background-color: #012B49; "
                                 "border-radius: 5px; font-family: \"Microsoft YaHei\"; font-weight: bold; "
                                 "text-align: center; outline: none; }";

void animateHeight(QPointer<QPropertyAnimation> &running, QObject *owner, QWidget *animated, int from, int to,
                   int ms, QEasingCurve::Type easing)
{
    if (running)
        running->stop();
    auto *animation = new QPropertyAnimation(owner, QByteArray());
    animation->setDuration(ms);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(easing);
    QObject::connect(animation, &QVariantAnimation::valueChanged, animated,
                     [animated](const QVariant &value) { animated->setFixedHeight(value.toInt()); });
    running = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void layoutTitleButton(QPushButton *button, const QString &iconPath)
{
    const QFont font = button->font();
    const int h = QFontMetrics(font).height();
    button->setFixedHeight(h + 20);
    button->setIcon(QIcon(iconPath));
    button->setIconSize(QSize(h, h));
    button->setFont(font);
}

void setTitleUnderline(QPushButton *button, bool on)
{
    QFont font = button->font();
    font.setUnderline(on);
    button->setFont(font);
}

} // namespace sections

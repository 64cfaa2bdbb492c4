#include "navigation/yvmenu_popup.h"

#include "core/onscreen.h"
#include "core/translations.h"
#include "controls/scaling.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVariant>

yvMenu_Popup::yvMenu_Popup(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    qApp->installEventFilter(this);
}

yvMenu_Popup::~yvMenu_Popup()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool yvMenu_Popup::isFading() const
{
    return m_fade && m_fade->state() == QAbstractAnimation::Running;
}

bool yvMenu_Popup::_subOwns(QObject *object) const
{
    for (QObject *o = object; o; o = o->parent())
        if (o == this)
            return true;
    return false;
}

bool yvMenu_Popup::eventFilter(QObject *watched, QEvent *event)
{
    // A press reaches the window first and then the widget under the mouse;
    // the widget's delivery is enough. Presses in the popup's own windows
    // (the list of a combo box, a message box it shows) are not outside,
    // even where those windows stick out of its rectangle.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && !_subOwns(watched)) {
        const QPointF global = static_cast<QMouseEvent *>(event)->screenPos();
        const QPoint at(qRound(global.x()), qRound(global.y()));
        if (!geometry().contains(at))
            _subFadeOutClose();
    }
    return QWidget::eventFilter(watched, event);
}

void yvMenu_Popup::_subFadeOutClose()
{
    if (!m_fade) {
        m_fade = new QPropertyAnimation(this, "windowOpacity", this);
        m_fade->setDuration(kFadeMs);
        m_fade->setEasingCurve(QEasingCurve::OutCubic);
        m_fade->setStartValue(windowOpacity());
        m_fade->setEndValue(0.0);
        raise();
        connect(m_fade, &QPropertyAnimation::finished, this, &QWidget::close);
    }
    m_fade->start(QAbstractAnimation::KeepWhenStopped);
}

void yvMenu_Popup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    QWidget::keyPressEvent(event);
}

void yvMenu_Popup::closeEvent(QCloseEvent *event)
{
    emit signal_closeEvent();
    QWidget::closeEvent(event);
}

void yvMenu_Popup::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void yvMenu_Popup::slot_updateEvent(int event, float value)
{
    if (event == 1)
        m_dpi = value;
    else if (event == 3)
        m_zoom = value;
    else
        return;
    refreshFonts();
    refreshSize();
}

void yvMenu_Popup::fixSize(const QSize &size)
{
    setFixedSize(onscreen::boundedSize(this, size));
    if (isVisible())
        onscreen::keepOnScreen(this);
}

bool yvMenu_Popup::_subWarning(const QString &title, const QString &text)
{
    // On the heap: should the popup go while the box runs, the box goes with
    // it as its child and must not be deleted a second time here.
    QPointer<yvMenu_Popup> self(this);
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::NoButton, this);
    box->addButton(yvSVC_translate(QStringLiteral("OK")), QMessageBox::AcceptRole);
    box->exec();
    delete box.data();
    return !self.isNull();
}

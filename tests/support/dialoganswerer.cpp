#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace testsupport {

DialogAnswerer::DialogAnswerer()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start();
}

DialogAnswerer::~DialogAnswerer() = default;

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
    return text.remove(QLatin1Char('&'));
}

void DialogAnswerer::poll()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *w : widgets) {
        if (!w->isVisible())
            continue;
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            QString wanted;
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
            if (!target && wanted.isEmpty())
                target = box->defaultButton() ? static_cast<QAbstractButton *>(box->defaultButton())
                                              : box->escapeButton();
            if (!target && !buttons.isEmpty() && wanted.isEmpty())
                target = buttons.first();
            m_shown.append(shown);
            if (m_onShown)
                m_onShown(shown);
            if (target)
                target->click();
            else
                box->reject(); // the wanted button does not exist: the test sees it in shown()
            return;
        }
        if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
            if (m_queue.isEmpty() || !m_queue.first().file)
                continue;
            const QString path = m_queue.takeFirst().value;
            m_shown.append({QStringLiteral("file"), dialog->windowTitle(), dialog->directory().absolutePath(), {},
                             dialog->pos()});
            if (m_onShown)
                m_onShown(m_shown.last());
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

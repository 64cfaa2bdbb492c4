#include "navigation/yvwidget_menu.h"

#include "core/logger.h"
#include "core/translations.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVariant>

namespace {
QPushButton *makeButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("fontSize", 12);
    return button;
}
} // namespace

yvWidget_Menu::yvWidget_Menu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yvWidget_Menu"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    yvSVC_getConfig(m_config);

    m_logo = new QLabel(this);
    m_logo->setPixmap(QPixmap(m_config.logo));
    m_home = makeButton(this);
    m_about = makeButton(this);
    m_settings = makeButton(this);
    m_tools = makeButton(this);
    connect(m_home, &QPushButton::clicked, this, &yvWidget_Menu::signal_triggerHomePage);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->addWidget(m_logo);
    layout->addStretch(1);
    layout->addWidget(m_home);
    layout->addWidget(m_about);
    layout->addWidget(m_settings);
    layout->addWidget(m_tools);

    int minimum = 100;
    QScreen *screen = parent ? parent->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen && screen->size().height() > 2000) {
        minimum = 200;
        YV_LOG(3, "yvWidget_Menu Detect high screen resolution, using a height of 200!");
    }
    setMinimumHeight(minimum);
    _subRetranslate();
    _subRelayout();
}

void yvWidget_Menu::slot_updateEvent(int event, float value)
{
    if (event == 1 || event == 3) {
        if (event == 1)
            m_dpi = value;
        else
            m_zoom = value;
        _subRelayout();
    }
    emit signal_updateEvent(event, value);
}

void yvWidget_Menu::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _subRetranslate();
    QWidget::changeEvent(event);
}

void yvWidget_Menu::_subRetranslate()
{
    m_home->setText(yvSVC_translate(QStringLiteral("Home")));
    m_about->setText(yvSVC_translate(QStringLiteral("About")));
    m_settings->setText(yvSVC_translate(QStringLiteral("Settings")));
    m_tools->setText(yvSVC_translate(QStringLiteral("Tools")));
}

void yvWidget_Menu::_subRelayout()
{
    for (QPushButton *button : {m_home, m_about, m_settings, m_tools}) {
        QFont f = button->font();
        f.setPointSizeF(button->property("fontSize").toInt() * double(m_zoom));
        button->setFont(f);
    }
}

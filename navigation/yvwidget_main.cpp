#include "navigation/yvwidget_main.h"

#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvmainwidget_productbutton.h"

#include <QVBoxLayout>

yvWidget_Main::yvWidget_Main(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yvWidget_Main"));
    m_tabBar = new yvMainWidget_ProductButton(this);
    m_content = new QWidget(this);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_homePage = new yvMainWidget_HomePage(m_content);
    m_contentLayout->addWidget(m_homePage);
    connect(this, &yvWidget_Main::signal_updateEvent, m_homePage, &yvMainWidget_HomePage::slot_updateEvent);
    connect(this, &yvWidget_Main::signal_showHomePage, m_homePage, &yvMainWidget_HomePage::slot_showHomePage);
    connect(this, &yvWidget_Main::signal_updateEvent, m_tabBar,
            &yvMainWidget_ProductButton::slot_updateEvent);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_content, 1);
}

void yvWidget_Main::slot_updateEvent(int event, float value)
{
    if (event == 1)
        m_dpi = value;
    else if (event == 3)
        m_zoom = value;
    emit signal_updateEvent(event, value);
}

void yvWidget_Main::slot_triggerHomePage()
{
    // Product pages are children of the content area besides the home page.
    for (QWidget *page : m_content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (page != m_homePage && page->isVisible())
            page->hide();
    if (m_homePage->isHidden())
        m_homePage->show();
    emit signal_showHomePage();
    emit signal_switchHomePage();
}

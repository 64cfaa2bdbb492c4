#include "navigation/yvwidget_main.h"

#include "core/logger.h"
#include "device/protocol_parser.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvmainwidget_productbutton.h"
#include "pages/yvmainwidget_productpage.h"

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
    if (yvHomePageWidget_deviceList *list = m_homePage->deviceList()) {
        connect(list, &yvHomePageWidget_deviceList::signal_openProductPage, this, &yvWidget_Main::slot_openProductPage);
        connect(list, &yvHomePageWidget_deviceList::signal_deviceOffline, this, &yvWidget_Main::slot_deviceOffline);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_content, 1);
}

yvWidget_Main::~yvWidget_Main()
{
    _subCloseProductPage();
}

void yvWidget_Main::slot_openProductPage(_sProductPortAndConfigInfo info)
{
    if (m_page && m_page->request().id == info.id) {
        m_homePage->hide();
        m_page->show();
        return;
    }
    auto *engine = new yvSVC_protocolParser(info.portInfo, this);
    if (engine->yvSVC_openDevice() != 1) {
        YV_LOG(2, "open %s failed!", commuPortName(info.portInfo).constData());
        delete engine;
        return;
    }
    _subCloseProductPage();
    m_engine = engine;
    m_page = new yvMainWidget_ProductPage(info, engine, m_content);
    connect(this, &yvWidget_Main::signal_updateEvent, m_page, &yvMainWidget_ProductPage::slot_updateEvent);
    m_contentLayout->addWidget(m_page);
    m_homePage->hide();
    m_page->show();
    if (yvHomePageWidget_deviceList *list = m_homePage->deviceList())
        list->slot_noityDeviceOpenStatus(info.id, true);
    emit signal_updateEvent(3, m_zoom);
    emit signal_updateEvent(1, m_dpi);
}

void yvWidget_Main::slot_deviceOffline(QString id)
{
    if (!m_page)
        return;
    m_page->slot_deviceOffline(id);
    if (m_page->request().id == id && m_engine)
        m_engine->stopThread();
}

void yvWidget_Main::_subCloseProductPage()
{
    if (!m_page)
        return;
    const QString id = m_page->request().id;
    delete m_page;
    m_page = nullptr;
    delete m_engine;
    m_engine = nullptr;
    if (yvHomePageWidget_deviceList *list = m_homePage->deviceList())
        list->slot_noityDeviceOpenStatus(id, false);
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

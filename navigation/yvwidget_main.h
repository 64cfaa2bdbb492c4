// The page area: the tab bar of open pages above a content area that shows
// the home page or one product page.
#pragma once

#include "pages/device_records.h"

#include <QWidget>

class QVBoxLayout;
class yvMainWidget_HomePage;
class yvMainWidget_ProductButton;
class yvMainWidget_ProductPage;
class yvSVC_protocolParser;

class yvWidget_Main : public QWidget
{
    Q_OBJECT
public:
    explicit yvWidget_Main(QWidget *parent = nullptr);
    ~yvWidget_Main() override;

    float dpi() const { return m_dpi; }
    float zoom() const { return m_zoom; }
    yvMainWidget_HomePage *homePage() const { return m_homePage; }
    // The open product page and its engine (null when none is open).
    yvMainWidget_ProductPage *productPage() const { return m_page; }
    yvSVC_protocolParser *productEngine() const { return m_engine; }

signals:
    void signal_updateEvent(int event, float value);
    void signal_ScrolltoTop();
    void signal_showHomePage();
    void signal_switchHomePage();

public slots:
    void slot_updateEvent(int event, float value);
    void slot_triggerHomePage();
    // Opens the page of a detected device in place of the home page (the
    // page of the same id is only shown again): its engine is opened on
    // the device's port first; when that fails, nothing opens.
    void slot_openProductPage(_sProductPortAndConfigInfo info);
    // A detected device went away: its page turns offline and its engine
    // stops.
    void slot_deviceOffline(QString id);

private:
    // Deletes the open page, then its engine.
    void _subCloseProductPage();

    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    yvMainWidget_ProductButton *m_tabBar = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    yvMainWidget_HomePage *m_homePage = nullptr;
    yvMainWidget_ProductPage *m_page = nullptr;
    yvSVC_protocolParser *m_engine = nullptr;
};

// The page area: the tab bar of open pages above a content area that shows
// the home page or one product page.
#pragma once

#include <QWidget>

class QVBoxLayout;
class yvMainWidget_HomePage;
class yvMainWidget_ProductButton;

class yvWidget_Main : public QWidget
{
    Q_OBJECT
public:
    explicit yvWidget_Main(QWidget *parent = nullptr);

    float dpi() const { return m_dpi; }
    float zoom() const { return m_zoom; }
    yvMainWidget_HomePage *homePage() const { return m_homePage; }

signals:
    void signal_updateEvent(int event, float value);
    void signal_ScrolltoTop();
    void signal_showHomePage();
    void signal_switchHomePage();

public slots:
    void slot_updateEvent(int event, float value);
    void slot_triggerHomePage();

private:
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    yvMainWidget_ProductButton *m_tabBar = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    yvMainWidget_HomePage *m_homePage = nullptr;
};

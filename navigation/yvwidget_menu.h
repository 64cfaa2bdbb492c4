// The top bar of the main window: logo and the Home, About, Settings and
// Tools buttons. Relays the DPI and zoom broadcasts to its popups.
#pragma once

#include "core/runconfig.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QHBoxLayout;

class yvWidget_Menu : public QWidget
{
    Q_OBJECT
public:
    explicit yvWidget_Menu(QWidget *parent = nullptr);

    float dpi() const { return m_dpi; }
    float zoom() const { return m_zoom; }

signals:
    void signal_triggerHomePage();
    void signal_updateChilrenEvent(int event);
    void signal_updateInterfaceZoom(int percent);
    void signal_updateEvent(int event, float value);

public slots:
    void slot_updateEvent(int event, float value);

protected:
    void changeEvent(QEvent *event) override;

private:
    void _subRetranslate();
    void _subRelayout();

    RunConfig m_config;
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    QLabel *m_logo = nullptr;
    QPushButton *m_home = nullptr;
    QPushButton *m_about = nullptr;
    QPushButton *m_settings = nullptr;
    QPushButton *m_tools = nullptr;
};

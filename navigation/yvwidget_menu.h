// The top bar of the main window: the logo and the Home, About, Settings and
// Tools buttons, which move into a column under a "more" button when the
// window is too narrow for them. Opens the three popups, one of each kind at
// a time, and relays between them and the main window: DPI and zoom
// broadcasts go down to the open popups, a language change and a new zoom
// come up from the Settings popup.
#pragma once

#include "core/runconfig.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

class QLabel;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;
class yvMenu_About;
class yvMenu_Popup;
class yvMenu_Setting;
class yvMenu_Tools;

class yvWidget_Menu : public QWidget
{
    Q_OBJECT
public:
    explicit yvWidget_Menu(QWidget *parent = nullptr);

    float dpi() const { return m_dpi; }
    float zoom() const { return m_zoom; }

    // The open popups (null when closed), for the main window's tests and
    // the screenshot driver.
    yvMenu_About *aboutPopup() const;
    yvMenu_Setting *settingPopup() const;
    yvMenu_Tools *toolsPopup() const;
    // True while the buttons sit in the column under the "more" button.
    bool isNarrow() const { return m_narrow; }
    bool isExpanded() const { return m_expanded; }
    int baseMinimumHeight() const { return m_baseHeight; }
    // The width below which (inclusive) the narrow arrangement is used.
    int neededWidth() const;

signals:
    void signal_triggerHomePage();
    void signal_updateEvent(int event, float value);
    void signal_updateChilrenEvent(int event);
    void signal_updateInterfaceZoom(int percent);

public slots:
    void slot_homePageSignal();
    void slot_helpSignal();
    void slot_setPageSignal();
    void slot_toolSignal();
    void slot_updateChilrenEvent(int event);
    void slot_moreButtonClick();
    void slot_closeEvent();
    void slot_updateEvent(int event, float value);
    void slot_updateInterfaceZoom(int percent);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateMenu();
    void refreshMenuFont();
    void refreshMenuLayout();
    void _subSetToolTips();
    int _subWidestText() const;
    void _subFillRow();
    void _subShowPopup(yvMenu_Popup *popup, bool sendDpi);
    QString _subMoreStyle(bool expanded) const;

    RunConfig m_config;
    QHBoxLayout *m_row = nullptr;
    QVBoxLayout *m_column = nullptr;
    QLabel *m_logo = nullptr;
    QPushButton *m_home = nullptr;
    QPushButton *m_about = nullptr;
    QPushButton *m_settings = nullptr;
    QPushButton *m_tools = nullptr;
    QPushButton *m_more = nullptr;
    QPointer<yvMenu_About> m_aboutPopup;
    QPointer<yvMenu_Setting> m_settingPopup;
    QPointer<yvMenu_Tools> m_toolsPopup;
    bool m_narrow = false;
    bool m_expanded = false;
    int m_baseHeight = 100;
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    QSize m_lastSize{0, 0};
};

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
class QSpacerItem;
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
    // The part of the bar's width that its ancestors do not clip: inside the
    // main window's scroll area the bar can be wider than what is seen (the
    // page below sets the content's minimum width and horizontal scrolling
    // is off), and the buttons must fit into what is seen.
    int visibleWidth() const;
    QSize minimumSizeHint() const override;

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
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslateMenu();
    void refreshMenuFont();
    void refreshMenuLayout();
    void _subSetToolTips();
    int _subWidestText() const;
    void _subFillRow();
    void _subAddClipSpacer();
    void _subShowPopup(yvMenu_Popup *popup, bool sendDpi);
    QString _subMoreStyle(bool expanded) const;
    void _subWatchAncestors();
    void _subScheduleLayout();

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
    // Keeps the row's buttons (or the more button) out of the clipped part
    // of the bar: as wide as that part, shrinkable, so it never raises the
    // bar's minimum width.
    QSpacerItem *m_clipSpacer = nullptr;
    QList<QPointer<QWidget>> m_watched;
    bool m_layoutPending = false;
    bool m_rewatch = false;
};

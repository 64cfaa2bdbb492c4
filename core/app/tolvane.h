// The main window: starts the long-lived services, owns the DPI and zoom and
// broadcasts them, passes language changes on, saves its size and asks
// before closing.
#pragma once

#include "core/runconfig.h"

#include <QMetaObject>
#include <QSize>
#include <QWidget>

#include <functional>

class QScreen;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class yvWidget_Menu;
class yvWidget_Main;
class yvWidget_Internal;
class yvWidget_Bottom;

class Tolvane : public QWidget
{
    Q_OBJECT
public:
    explicit Tolvane(QWidget *parent = nullptr);
    ~Tolvane() override;

    float zoom() const { return m_zoom; }
    double dpi() const { return m_dpi; }
    yvWidget_Menu *menuBar() const { return m_menu; }
    yvWidget_Main *pageArea() const { return m_main; }
    QTimer *sizeTimer() const { return m_sizeTimer; }

    // Test support: answers the close question instead of a message box.
    void setCloseAnswerForTesting(std::function<bool()> answer) { m_closeAnswer = std::move(answer); }

signals:
    void signal_updateEvent(int event, float value);

public slots:
    void slot_onDpiChanged(double dpi);
    void slot_updateChilrenEvent(int event);
    void slot_updateInterfaceZoom(int percent);
    void slot_saveAppSize();
    void slot_ScrolltoTop();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Tab and Shift+Tab follow the screen (core/app/focus_order.h).
    bool focusNextPrevChild(bool next) override;

private:
    void _subBindScreen();
    void _subUnbindScreen();
    void _subUpdateMinimumSize();
    void _subApplyMinimumWidth();
    // Moves the window (and cuts a window larger than the screen's available
    // area down to it) so that its frame lies inside that area.
    void _subKeepOnScreen();
    // After the window left the maximised or full-screen state: keeps it on
    // the screen once the window manager has given it its normal geometry.
    void _subKeepOnScreenAfterRestore();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void _subInitWindowGeometry();
    QScreen *_subScreenAtCentre() const;

    QString m_title;
    RunConfig m_config;
    QScreen *m_screen = nullptr;
    QMetaObject::Connection m_dpiConnection;
    int m_screenIndex = -1;
    double m_dpi = 96.0;
    QSize m_screenSize{-1, -1};
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_container = nullptr;
    QVBoxLayout *m_outerLayout = nullptr;
    QVBoxLayout *m_innerLayout = nullptr;
    yvWidget_Menu *m_menu = nullptr;
    yvWidget_Main *m_main = nullptr;
    yvWidget_Internal *m_internal = nullptr;
    yvWidget_Bottom *m_bottom = nullptr;
    float m_zoom = 1.0f;
    QTimer *m_sizeTimer = nullptr;
    QString m_country;
    std::function<bool()> m_closeAnswer;
    bool m_painted = false;
    // The width the minimum-size rule last gave (0 before it ran); the
    // window's minimum is that, raised to what the content needs.
    int m_ruleMinWidth = 0;
    // The minimum size the window was last kept on the screen for.
    QSize m_placedMinimum;
    // The window has left the maximised or full-screen state and waits for
    // its normal geometry, whose size differs from the one the state gave
    // it; meanwhile it is not fitted to the screen.
    bool m_restorePending = false;
    QRect m_stateGeometry;
};

// Registers the record types that travel through queued signals.
void yvSVC_registerQueuedTypes();

// A collapsible section of a device page's right pane listing parameters in
// a five-column table (name, current, device and default value, command).
// The title selects the listing rule: exactly "MODIFIED PARAMETERS" lists
// the user's changes that differ from the device, any other title the
// parameters that differ from the product's default (tablerows::Mode).
//
// The table is refilled from the page's two item trees 20 ms after the last
// change notification; the widget never writes the records. The trees are
// borrowed and must outlive the widget.
#pragma once

#include "controls/table_rows.h"
#include "core/model/config_item.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QPushButton;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class yvCommon_ResizeCoalescer;

class yvControl_WxpandTableWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTitleFontSize = 16;
    static constexpr int kCellFontSize = 9;
    static constexpr int kRefillMs = 20;
    // Opening and closing take min(rows x kAnimationMsPerRow +
    // kAnimationBaseMs, kAnimationMaxMs) milliseconds.
    static constexpr int kAnimationMsPerRow = 20;
    static constexpr int kAnimationBaseMs = 100;
    static constexpr int kAnimationMaxMs = 500;
    static int animationMs(int rows);

    yvControl_WxpandTableWidget(const ConfigItemTree *first, const ConfigItemTree *second, const QString &title,
                                const QString &iconPath, QWidget *parent = nullptr);
    ~yvControl_WxpandTableWidget() override;

    // Same as a click on the title.
    void clickTitleButton();

    QString title() const { return m_title; }
    tablerows::Mode mode() const { return m_mode; }
    bool isOpen() const { return m_open; }
    float zoom() const { return m_zoom; }
    float dpi() const { return m_dpi; }
    QPushButton *titleButton() const { return m_titleButton; }
    QTableWidget *table() const { return m_table; }
    QTimer *refillTimer() const { return m_refill; }
    // The running open or close animation, if any.
    QPropertyAnimation *animation() const { return m_animation.data(); }
    // 1 + the heights of all rows + the header's height.
    int fullHeight() const;
    // Refills so far (construction included).
    int refillCount() const { return m_refills; }

signals:
    void signal_updateEvent(int code, float value);
    void signal_noityExpand(QString title);

public slots:
    void slot_titleButtonClicked();
    void slot_timeoutTimer();
    void slot_timeoutShow();
    void slot_updateEvent(int code, float value);
    void slot_noityExpand(const QString &text);
    void slot_updateValue(bool changed);
    void slot_updateValue();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _subRefreshTable();
    void _subAddTableRow(const QString &name, const QString &current, const QString &device,
                         const QString &defaults, const QString &command);
    void _subRetranslate();
    void _subLayout();
    void _subRefont();
    void _subWrapHeader();

    QVector<const ConfigItemTree *> m_sections;
    QVBoxLayout *m_layout = nullptr;
    QPushButton *m_titleButton = nullptr;
    QTableWidget *m_table = nullptr;
    QString m_title;
    QString m_iconPath;
    QStringList m_headerLabels;
    bool m_open = false;
    yvCommon_ResizeCoalescer *m_resize = nullptr;
    QTimer *m_refill = nullptr;
    tablerows::Mode m_mode;
    float m_zoom = 1.0f;
    float m_dpi = 96.0f;
    QPointer<QPropertyAnimation> m_animation;
    int m_refills = 0;
};

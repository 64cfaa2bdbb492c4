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

#include "controls/section_helpers.h"
#include "controls/table_rows.h"
#include "core/model/config_item.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QTableWidget;
class QTimer;
class QVBoxLayout;

class yvControl_WxpandTableWidget : public yvControl_WxpandSection
{
    Q_OBJECT
public:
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
    // Same as a click on the title.
    void clickTitleButton();

    tablerows::Mode mode() const { return m_mode; }
    QTableWidget *table() const { return m_table; }
    QTimer *refillTimer() const { return m_refill; }
    // 1 + the heights of all rows + the header's height.
    int fullHeight() const;
    // Refills so far (construction included).
    int refillCount() const { return m_refills; }

public slots:
    void slot_titleButtonClicked() override;
    void slot_timeoutShow();
    void slot_updateValue(bool changed);
    void slot_updateValue();

protected:
    void _subRetranslate() override;
    void _subLayout() override;
    void _subRefont() override;
    void _subApplyHeaderFont();

private:
    void _subRefreshTable();
    void _subAddTableRow(const QString &name, const QString &current, const QString &device,
                         const QString &defaults, const QString &command);
    void _subWrapHeader();
    void _subFitHeader();

    QVector<const ConfigItemTree *> m_sections;
    QVBoxLayout *m_layout = nullptr;
    QTableWidget *m_table = nullptr;
    QStringList m_headerLabels;
    QTimer *m_refill = nullptr;
    tablerows::Mode m_mode;
    int m_refills = 0;
};

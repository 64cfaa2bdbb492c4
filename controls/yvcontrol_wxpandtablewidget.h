// A collapsible section of a device page's right pane listing parameters in
// a five-column table (name, current, device and default value, command).
// The title selects the listing rule: exactly "MODIFIED PARAMETERS" lists
// the user's changes that differ from the device, any other title the
// parameters that differ from the product's default (tablerows::Mode).
//
// The table is refilled from the page's two item trees 20 ms after the last
// change notification; the widget never writes the records. The modified
// table offers to drop a listed change: "Discard change" in the context
// menu of a row (the mouse's, the Menu key's or Shift+F10's), or the Delete
// key on the current row, asks for it with signal_discardChange; the page
// drops it. The trees are borrowed and must outlive the widget.
#pragma once

#include "controls/section_helpers.h"
#include "controls/table_rows.h"
#include "core/model/config_item.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QMenu;
class QPoint;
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
    // The trees belong to a page that reads its device: an item the device
    // never reported is listed as not read (tablerows). Refills at once.
    void setReadsDevice(bool readsDevice);
    bool readsDevice() const { return m_readsDevice; }
    QTableWidget *table() const { return m_table; }
    QTimer *refillTimer() const { return m_refill; }
    // 1 + the heights of all rows + the header's height.
    int fullHeight() const;
    // Refills so far (construction included).
    int refillCount() const { return m_refills; }
    // The item a row lists, as of the last refill; null outside the rows.
    const _sDeviceConfigItemInfo *itemAt(int row) const;
    // Modified table: asks to drop the change the row lists (nothing for
    // another table or a row outside the list).
    void discardRow(int row);
    // The row's context menu: "Discard change", enabled for a listed row of
    // the modified table. A child of the table, deleted when it closes.
    QMenu *rowMenu(int row);

signals:
    // The user asked to drop this item's pending change.
    void signal_discardChange(const _sDeviceConfigItemInfo *item);

public slots:
    void slot_titleButtonClicked() override;
    void slot_timeoutShow();
    void slot_updateValue(bool changed);
    void slot_updateValue();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void _subRetranslate() override;
    void _subLayout() override;
    void _subRefont() override;
    void _subApplyHeaderFont();

private:
    void _subRefreshTable();
    void _subShowRowMenu(const QPoint &viewportPos);
    void _subAddTableRow(const QString &name, const QString &current, const QString &device,
                         const QString &defaults, const QString &command);
    void _subWrapHeader();
    void _subFitHeader();

    QVector<const ConfigItemTree *> m_sections;
    QVBoxLayout *m_layout = nullptr;
    QTableWidget *m_table = nullptr;
    QStringList m_headerLabels;
    QVector<const _sDeviceConfigItemInfo *> m_rowItems;
    QTimer *m_refill = nullptr;
    tablerows::Mode m_mode;
    bool m_readsDevice = false;
    int m_refills = 0;
};

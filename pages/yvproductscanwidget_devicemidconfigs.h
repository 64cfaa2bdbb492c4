// The middle pane of a device page, the parameter editor. When the user
// picks a sub-group in the navigation pane it builds that sub-group's
// controls: an item row per ordinary item, a composite per union of items
// (min/max, three-item, two-item) and the special page of a custom item,
// with RESET or COMPLETE below them. Every change is announced as
// signal_updateValue(bool, QString), which refreshes the changed-parameter
// tables and the setting-code image. It also saves all item values to a
// local configuration file and loads such a file back. It never talks to
// the device: the right pane writes, and its result comes back through
// slot_writeResult (a late answer outside a write through
// slot_lateAnswerSettled).
//
// Saving writes the device's values; when changes are pending, a box says
// how many are not in the file. Loading reads and checks the file on a
// worker thread (a file may be up to 16 MiB), so the window stays
// responsive; the load button is disabled meanwhile, and the values are
// taken into the items on the pane's thread once the worker is done.
//
// The pane works on two item sets (product and remote) owned by the page;
// it owns the union descriptions it reads for them.
#pragma once

#include "core/model/config_item.h"
#include "core/model/config_load.h"
#include "core/model/load_report.h"
#include "core/model/union_config.h"
#include "customize/yvproductscanwidget_customizeone.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

#include <atomic>
#include <memory>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QThread;
class QVBoxLayout;
class yvCommon_ResizeCoalescer;
class yvSVC_protocolParser;

// One item set of the editor.
struct _sConfigSetInfo
{
    QString productName;
    QString platform;
    int protocolKind = 0;           // 1, 2 or 4; 0 = no set
    ConfigItemTree *groups = nullptr; // owned by the device page
    UnionConfigList unions;         // owned by the pane
};

class yvProductScanWidget_DeviceMidConfigs : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTitleFontSize = 16;
    static constexpr int kButtonFontSize = 12;

    yvProductScanWidget_DeviceMidConfigs(const QString &firstPlatform, const QString &firstProduct, int firstKind,
                                         ConfigItemTree *firstTree, const QString &secondPlatform,
                                         const QString &secondProduct, int secondKind, ConfigItemTree *secondTree,
                                         yvSVC_protocolParser *engine, const CharNameTable *charNames, bool live,
                                         QWidget *parent = nullptr);
    ~yvProductScanWidget_DeviceMidConfigs() override;

    // Emits signal_Restore(); the page calls it after a re-read it asked for.
    // A shown sub-group with a custom page, which holds what its records held
    // when it was built, is built again from what was read.
    void emitRestore();
    // Enables the (hidden) write button of a live page.
    void setWriteEnabled(bool enabled);
    // Drops the pending change of an item of the page's sets (the user's
    // "Discard change" in the modified table): the shown controls are built
    // again from the records and the tables and the setting code follow.
    // Nothing for an item the sets do not hold or that has no change.
    void dropChange(const _sDeviceConfigItemInfo *item);

    const QVector<_sConfigSetInfo> &sets() const { return m_sets; }
    const QVector<QWidget *> &controls() const { return m_controls; }
    QString currentCategory() const { return m_currentCategory; }
    QString currentItem() const { return m_currentItem; }
    bool customPageShown() const { return m_customPageShown; }
    QWidget *contentWidget() const { return m_content; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *loadButton() const { return m_loadButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *writeButton() const { return m_writeButton; }
    QPushButton *resetButton() const { return m_resetButton; }
    QPushButton *completeButton() const { return m_completeButton; }
    float zoom() const { return m_zoom; }
    float dpi() const { return m_dpi; }
    // A file is being loaded (its worker has not finished yet).
    bool isLoading() const { return m_loadThread != nullptr; }
    // The items a write in progress is setting (the changes pane's
    // isSetting): a loaded value for one of them is pending whatever it
    // equals, as the device's value is about to change.
    void setSettingTest(std::function<bool(const _sDeviceConfigItemInfo &)> test) { m_setting = std::move(test); }

signals:
    void signal_updateEvent(int event, float value);
    void signal_updateValue(bool changed, QString mode);
    void signal_resetValue();
    void signal_Restore();
    void signal_createCustomCmd();

public slots:
    void slot_itemClicked(QString category, QString item);
    void slot_changeConfig();
    void slot_custchangeConfig();
    void slot_cust4changeConfig();
    void slot_resetConfigClicked();
    void slot_confirmConfigClicked();
    void slot_loadJsonClicked();
    void slot_saveJsonClicked();
    void slot_writeResult(bool ok);
    // Outside a write, an answer that came late told what the device holds
    // for these items: their rows on the sub-group shown show their records
    // again, and the tables and the setting code follow. Nothing is built
    // again, so the field the user types in keeps its text (stored or not),
    // the keyboard focus stays where it is and an open character picker
    // stays open.
    void slot_lateAnswerSettled(const QVector<_sDeviceConfigItemInfo *> &items);
    void slot_updateEvent(int event, float value);
    void slot_deviceOffline(QString id);
    void slot_timeoutUpdate();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Why a sub-group is built: picked in the navigation, or shown again
    // after a load, a write, a re-read or a dropped change (the same
    // sub-group, from the item records).
    enum class BuildReason
    {
        Picked,
        Reloaded,
        Written,
        Reread,
        Dropped, // the user dropped a listed change
        Reset,   // the user pressed RESET
    };

    void _subBuildSubGroup(const QString &category, const QString &item, BuildReason reason);
    void _subRebuildShown(BuildReason reason);
    // Tells which entries of a loaded file were not taken (nothing when
    // every entry was).
    void _subShowSkippedEntries(const loadreport::Report &skipped);
    // The worker of a load has finished: its values go into the items.
    void _subFinishLoad(const QString &path, configload::Load &load);
    void _subClearControls();
    void _subAddControl(QWidget *control);
    void _subWireComposite(QWidget *control);
    void _subShowButton(QPushButton *shown, QPushButton *hidden);
    bool _subAnyChanged(bool skipCustomPages) const;
    void _subClearChanged();
    // After a write (the changed-parameter pane has cleared the flags of
    // what the device took): an ordinary item whose new value is the
    // device's own is no longer changed; everything else the box lists as
    // remaining, custom items included, stays changed.
    void _subSettleAfterWrite();
    void _subRetranslate();
    void _subRelayout();
    void _subRefont();

    QVector<_sConfigSetInfo> m_sets;
    const CharNameTable *m_charNames;
    yvSVC_protocolParser *m_engine;
    bool m_live;
    QString m_currentCategory;
    QString m_currentItem;
    QVector<QWidget *> m_controls;
    // A data-editing or OCR page is shown (COMPLETE makes it build its command).
    bool m_customPageShown = false;
    // An OCR page is shown; it drops its pending work when another sub-group
    // replaces it. A data-editing page is never told so: a rule handed over
    // stays queued until it is written.
    bool m_resetOnLeave = false;
    // A custom page is shown; it is built again after a re-read.
    bool m_customPageOnRecords = false;

    QWidget *m_titleBar = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_loadButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_writeButton = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QPushButton *m_resetButton = nullptr;
    QPushButton *m_completeButton = nullptr;
    yvCommon_ResizeCoalescer *m_resize = nullptr;
    QThread *m_loadThread = nullptr;                 // the worker of a running load
    std::function<bool(const _sDeviceConfigItemInfo &)> m_setting;
    std::shared_ptr<std::atomic<bool>> m_loadCancel; // raised when the pane goes first
    float m_zoom = 1.0f;
    float m_dpi = 96.0f;
};

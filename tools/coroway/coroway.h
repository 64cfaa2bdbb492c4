// Coroway's window: the manual as a tree on the left and, for the entry
// clicked, one card per setting code on the right (translated name, barcode,
// tip in the configured language). Without a readable manual it shows one
// red error text instead.
#pragma once

#include "tools/common/screenfit.h"
#include "tools/coroway/barcodecache.h"
#include "tools/coroway/manual.h"

#include <QMainWindow>
#include <QMetaType>

class QLabel;
class QModelIndex;
class QScrollArea;
class QStandardItemModel;
class QTreeView;
class QVBoxLayout;

namespace coroway {

// Where an entry of the third level sits in the manual.
struct EntryPosition
{
    int group = -1;
    int section = -1;
    int item = -1;

    bool isValid() const { return group >= 0 && section >= 0 && item >= 0; }
    bool operator==(const EntryPosition &o) const
    {
        return group == o.group && section == o.section && item == o.item;
    }
    bool operator!=(const EntryPosition &o) const { return !(*this == o); }
};

// The tip shown for a language of config.ini: 2 English, 3 Russian, any
// other (0 follow the system, 1 Chinese) four spaces and the Chinese tip.
QString tipForLanguage(const _sManualCodeInfo &code, int language);

class Coroway : public QMainWindow
{
    Q_OBJECT
public:
    // zintWaitMs: how long one zint run may take (tests shorten it).
    explicit Coroway(QWidget *parent = nullptr, int zintWaitMs = kZintWaitMs);
    ~Coroway() override;

    bool isLoaded() const { return m_loaded; }
    const ManualTree &tree() const { return m_tree; }
    int language() const { return m_language; }

    // The parts a test or a screenshot script drives. The tree view also
    // opens an entry with the keyboard: arrows to move and expand, Enter to
    // show the entry's cards.
    QTreeView *treeView() const { return m_treeView; }
    QWidget *rightPane() const { return m_rightPane; }
    QLabel *errorLabel() const { return m_errorLabel; }
    const toolcommon::ScreenDpiTracker &screenTracker() const { return m_screenTracker; }
    // Shows the cards of the entry at pos, as a click on it does.
    void showEntry(const EntryPosition &pos) { handleThirdLevelClick(pos); }

public slots:
    void slot_onDpiChanged(double dpi);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildSettingsView();
    void buildTreeModel();
    void onTreeItemClicked(const QModelIndex &index);
    void handleThirdLevelClick(const EntryPosition &pos);
    void clearCards();
    QWidget *buildCard(const _sManualCodeInfo &code, BarcodeCache &cache);
    void showError();

    ManualTree m_tree;
    EntryPosition m_lastKey;
    int m_language = 1;
    int m_zintWaitMs;
    bool m_loaded = false;
    QWidget *m_mainPane = nullptr;
    QTreeView *m_treeView = nullptr;
    QStandardItemModel *m_treeModel = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_rightPane = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
    QLabel *m_errorLabel = nullptr;
    toolcommon::ScreenDpiTracker m_screenTracker;
};

} // namespace coroway

Q_DECLARE_METATYPE(coroway::EntryPosition)

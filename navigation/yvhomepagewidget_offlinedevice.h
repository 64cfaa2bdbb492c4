// The right-hand panel of the home page: the recently opened products (at
// most four, newest first), the title "OFFLINE CONFIGURATION" and one tile
// per product category of the catalogue.
//
// A special category asks at once for an offline page of its product, any
// other one for the page of its product series. A history item reopens its
// product: an offline item as a new offline page, a device item by asking
// the page area to find the detected device on the same port. The page area
// reports every page it opens; the panel then moves or adds the matching
// item and has the JSON model store the history. The panel never opens a
// page itself: it only emits requests.
#pragma once

#include "controls/fitted_text.h"
#include "core/model/catalogue.h"
#include "core/types.h"
#include "navigation/home_tiles.h"
#include "pages/device_records.h"

#include <QSize>
#include <QString>
#include <QVector>
#include <QWidget>

#include <mutex>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
class yvSVC_analysisJson;

// One category tile.
struct _sProductTitleInfo : yvhome::TileWidgets
{
    QString buttonName; // shown translated
    bool isSpecial = false;
    int productType = 0;
    QString productName;
};

// One shown history item.
struct _sHistroyButtonInfo
{
    QPushButton *button = nullptr;       // the clickable item, child of the panel
    QPushButton *deleteButton = nullptr; // top-right corner, shown while the mouse is over the item
    QLabel *image = nullptr;             // circular product picture
    // The product name shows its start where the panel is narrower than
    // it (a device may report a long one); port and date are short.
    yvCommon_FittedLabel *nameLabel = nullptr;
    QLabel *portLabel = nullptr;
    QLabel *dateLabel = nullptr;
    QHBoxLayout *rowLayout = nullptr;
    QVBoxLayout *textLayout = nullptr;
    QString imagePath;
    HistroyItem entry;  // as the item shows it (an empty platform filled from the catalogue)
    HistroyItem stored; // as history.json holds it: removing the item removes exactly this entry
};

class yvHomePageWidget_OfflineDevice : public QWidget
{
    Q_OBJECT
public:
    explicit yvHomePageWidget_OfflineDevice(QWidget *parent = nullptr);
    ~yvHomePageWidget_OfflineDevice() override;

    // What the panel shows, for its owner and for tests.
    const QVector<_sProductTitleInfo *> &productTiles() const { return m_tiles; }
    const QVector<_sHistroyButtonInfo *> &histroyItems() const { return m_histroy; }
    int categoryColumns() const { return m_categoryColumns; }
    int histroyColumns() const { return m_histroyColumns; }
    // The width at which the title and the subtitle wrap without cutting a
    // word: the home page leaves the panel that much where it can.
    int titlesWidth() const;

signals:
    void signal_openProductSeries(QString buttonName);
    void signal_productClick(QString product, QString id, u32_t productType);
    void signal_openHistroyProductPage(_sProductPortAndConfigInfo info, QString portName);

public slots:
    void slot_ProductTitleHandle();
    void slot_createHistroyItem(QString productName, QString portName, u32_t productType, u32_t compisteType,
                                QString platform, u32_t portType, u32_t portPID, u32_t portVID,
                                QString deviceID);
    void slot_deleteHistroyItem();
    void slot_openHistroyItem();
    void slot_updateInterface();
    void slot_updateEvent(int event, float value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _subCreateProductListWidget();
    void _subLoadHistroyList();
    _sHistroyButtonInfo *_subCreateHistroyItemWidget(const HistroyItem &entry);
    // Texts, picture and date of an item from its entry.
    void _subFillHistroyItem(_sHistroyButtonInfo *item);
    // Names the item for assistive tools by what its three lines show.
    void _subNameHistroyItem(_sHistroyButtonInfo *item);
    // Takes an item out of the grid and the list; its widgets go when the
    // event loop next runs (a click on one of them may still be under way).
    void _subRemoveHistroyItem(int index);
    // Gives the keyboard focus, when the item at index holds it, to the item
    // a user goes on with once it is gone.
    void _subPassFocusOn(int index);
    // Deletes the item whose button or close button this is.
    void _subDeleteHistroyItem(const QObject *from);
    void _subStoreHistroy(const HistroyItem &entry);
    void _subSetTexts();
    void _subSetFonts();
    void refreshNewHistroyLayout();
    void refreshProductListLayout();
    void refreshOfflineLayout();
    // Puts widgets into a new grid row by row, replacing the old grid.
    QGridLayout *_subRebuildGrid(QGridLayout *old, QVBoxLayout *holder, const QVector<QWidget *> &widgets,
                                 int columns);

    yvSVC_analysisJson *m_model = nullptr;
    QVector<_sProductTitleInfo *> m_tiles;
    QVector<_sHistroyButtonInfo *> m_histroy;
    std::mutex m_histroyLock; // re-entry guard of the history layout, GUI thread only
    float m_zoom = 1.0f;
    float m_dpi = 96.0f;
    QTimer *m_relayoutTimer = nullptr;
    QSize m_lastSize;
    int m_categoryColumns = 0;
    int m_histroyColumns = 0;
    // The narrowest a history item becomes: its lines' least room beside
    // the picture.
    int m_histroyLeastWidth = 0;
    int m_titlesWidth = 0; // titlesWidth() at the last layout

    QVBoxLayout *m_mainLayout = nullptr;
    QVBoxLayout *m_histroyLayout = nullptr;
    QGridLayout *m_histroyGrid = nullptr;
    QVBoxLayout *m_categoryLayout = nullptr;
    QGridLayout *m_categoryGrid = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
};

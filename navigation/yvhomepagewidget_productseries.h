// The page of one product category (a series), shown by the home page in
// place of the offline panel: one tile per product of the series inside an
// orange frame, a BACK button, and beside the tiles a list of the variants
// of the last product clicked. A special product asks at once for an
// offline page; any other one opens the variant list, whose entries ask for
// an offline page of that variant. The page never opens a page itself.
#pragma once

#include "core/types.h"
#include "navigation/home_tiles.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QBoxLayout;
class QFrame;
class QGridLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class yvSVC_analysisJson;

// One product tile of the series.
struct _sSeriesProductInfo : yvhome::TileWidgets
{
    bool isSpecial = false;
    int productType = 0;
    QStringList items; // the variants shown in the detail list
    QSize createdSize; // the tile's size when it was built
};

class yvHomePageWidget_productSeries : public QWidget
{
    Q_OBJECT
public:
    explicit yvHomePageWidget_productSeries(const QString &seriesName, QWidget *parent = nullptr);
    ~yvHomePageWidget_productSeries() override;

    // What the page shows, for its owner and for tests.
    QString seriesName() const { return m_seriesName; }
    const QVector<_sSeriesProductInfo *> &productTiles() const { return m_products; }
    QPushButton *backButton() const { return m_back; }
    QLabel *detailLabel() const { return m_detailLabel; }
    QListWidget *detailList() const { return m_list; }
    QWidget *detailPanel() const { return m_detail; }
    bool detailOpened() const { return m_detailOpened; }
    int columns() const { return m_columns; }

signals:
    void signal_backClickedHandle();
    void signal_productClick(QString product, QString id, u32_t productType);

public slots:
    void slot_backClickHandle();
    void slot_productClickHandle();
    void slot_listWidgetClickHandle(QListWidgetItem *item);
    void slot_updateEvent(int event, float value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _subCreateSeriesProductWidget();
    void refreshSeriesLayout();
    void _subSetTexts();
    void _subSetFonts();
    // Fits the detail label and the list's rows to the panel's width so that
    // every variant's name stays whole or tells itself apart.
    void _subFitDetailNames(int width);

    yvSVC_analysisJson *m_model = nullptr;
    QString m_seriesName;
    int m_lastProductType = 0;
    QVector<_sSeriesProductInfo *> m_products;
    bool m_detailOpened = false;
    QString m_detailName; // the product whose variants the list shows
    float m_zoom = 1.0f;
    float m_dpi = 96.0f;
    QSize m_lastSize{0, 0};
    int m_columns = 0;

    QLabel *m_title = nullptr;
    QPushButton *m_back = nullptr;
    QFrame *m_frame = nullptr;
    QWidget *m_tileArea = nullptr;
    QBoxLayout *m_tileHolder = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_detail = nullptr;
    QLabel *m_detailLabel = nullptr;
    QListWidget *m_list = nullptr;
};

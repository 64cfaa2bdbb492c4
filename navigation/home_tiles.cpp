/*
 * Builds and lays out picture tiles with a caption, and holds the sizing rules for them. A tile
 * starts in buildTile, which needs imagePath already set; later hoverCaption recolours its
 * caption, scaleTilePicture fits its picture and rebuildGrid places the tiles in columns. The
 * design point size lives in the caption's "fontSize" property, which applyScaledFont reads at
 * each zoom.
 */
#include "navigation/home_tiles.h"

#include "controls/scaling.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <climits>

namespace yvhome {

const char *const kFontFamily = "Microsoft YaHei";

const char *const kMainLabelStyle =
    "QLabel {    color: #5A5B5E;    font-family: \"%1\";    font-weight: bold;    border: none;}";

const char *const kCaptionRestStyle = "QLabel {    color: #5A5B5E;    background-color: white;    "
                                      "font-family: \"%1\";    font-weight: bold;    border: none;    "
                                      "outline: none;}";
const char *const kCaptionHoverStyle = "QLabel {    color: white;    background-color: #EF8200;    "
                                       "font-family: \"%1\";    font-weight: bold;    border: none;    "
                                       "outline: none;}";

QString styled(const char *pattern)
{
    return QString::fromLatin1(pattern).arg(QLatin1String(kFontFamily));
}

QFont homeFont(int pointSize)
{
    QFont font{QString::fromLatin1(kFontFamily)};
    font.setBold(true);
    font.setPointSize(std::max(1, pointSize));
    return font;
}

void applyScaledFont(QWidget *widget, float zoom)
{
    // A widget without the property reads as 0 and keeps its font.
    const int size = widget->property("fontSize").toInt();
    if (size <= 0)
        return;
    widget->setFont(homeFont(controlscale::scaledPointSize(size, zoom)));
}

QRect wrappedTextRect(const QLabel *label, int width)
{
    // The height bound is practically unlimited, so only the width makes text wrap; a quarter of
    // INT_MAX leaves headroom for rectangle arithmetic.
    const QFontMetrics metrics(label->font());
    return metrics.boundingRect(QRect(0, 0, std::max(1, width), INT_MAX / 4), Qt::TextWordWrap, label->text());
}

QString newBracedId()
{
    return QUuid::createUuid().toString();
}

int columnsFor(int width, int cellWidth)
{
    if (cellWidth <= 0)
        return 1;
    // Width 1000 with cells of 300 gives 3 columns; width 200 gives 0, raised to 1.
    return std::max(1, width / cellWidth);
}

int categoryTileWidth(float dpi, float zoom)
{
    // At zoom 1, 96 dpi gives 250 and 144 dpi gives 375; 192 dpi gives 500, cut to 420.
    const int d = int(dpi / 96.0f * 250.0f * zoom);
    return std::max(250, std::min(420, d));
}

int seriesTileWidth(int widestCaption, float dpi, float zoom)
{
    // The caption width is clamped before scaling and the result again after it: a caption of 300
    // counts as 250, which at 144 dpi and zoom 1 becomes 375.
    const int m = std::max(220, std::min(250, widestCaption));
    const int c = int(float(m) * dpi / 96.0f * zoom);
    return std::max(250, std::min(420, c));
}

void buildTile(TileWidgets &tile, QWidget *parent, QObject *filter, const QString &captionText,
               const char *captionStyle, const char *tileStyle)
{
    tile.tile = new QPushButton(parent);
    tile.tile->setStyleSheet(QString::fromLatin1(tileStyle));
    tile.tile->setFixedHeight(180);
    tile.tile->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    tile.tile->setCursor(Qt::PointingHandCursor);

    tile.layout = new QVBoxLayout(tile.tile);
    tile.layout->setAlignment(Qt::AlignCenter);
    tile.layout->setContentsMargins(0, 0, 0, 0);
    tile.layout->setSpacing(0);

    tile.image = new QLabel(tile.tile);
    tile.image->setPixmap(QPixmap(tile.imagePath));
    tile.image->setAlignment(Qt::AlignCenter);
    tile.image->setFixedHeight(160);

    // A label, not a button: assistive tools and the keyboard would find a
    // second control in the tile that does nothing.
    tile.caption = new QLabel(captionText, tile.tile);
    tile.caption->setAlignment(Qt::AlignCenter);
    tile.caption->setTextFormat(Qt::PlainText);
    // Lets clicks on the caption reach the button beneath it.
    tile.caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Must match the font set below, as later zooms start from this value.
    tile.caption->setProperty("fontSize", 12);
    tile.caption->setStyleSheet(styled(captionStyle));
    tile.caption->setFont(homeFont(12));
    tile.caption->setFixedHeight(30);

    tile.tile->setAccessibleName(captionText);
    tile.layout->addWidget(tile.image);
    tile.layout->addWidget(tile.caption);
    // The filter watches the button, not the caption, so hovering anywhere on the tile can drive
    // hoverCaption.
    tile.tile->installEventFilter(filter);
}

// Returns true only when it restyled the caption; whether the event goes further is left to the
// caller.
bool hoverCaption(const TileWidgets &tile, const QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        tile.caption->setStyleSheet(styled(kCaptionHoverStyle));
        return true;
    }
    if (event->type() == QEvent::Leave) {
        tile.caption->setStyleSheet(styled(kCaptionRestStyle));
        return true;
    }
    return false;
}

void scaleTilePicture(const TileWidgets &tile, int width, int height)
{
    const int h = std::max(0, height);
    // Every DPI and zoom broadcast lays the tiles out again, mostly at the
    // size they already have (three times at start-up): a picture already
    // scaled from this file to this size is kept, not scaled once more.
    const QString scaled = QStringLiteral("%1 %2x%3").arg(tile.imagePath).arg(width).arg(h);
    if (tile.image->property("scaledPicture").toString() != scaled) {
        const QPixmap source(tile.imagePath);
        if (source.isNull() || width <= 0 || h <= 0)
            tile.image->setPixmap(QPixmap());
        else
            tile.image->setPixmap(source.scaled(width, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // Recorded for a failed load too, so a missing file is not read again until the path or
        // size changes.
        tile.image->setProperty("scaledPicture", scaled);
    }
    // Set even when the picture is kept, because buildTile's initial height may still apply.
    tile.image->setFixedHeight(h);
}

// Deleting the taken items frees only their layout wrappers, so the widgets survive to be placed
// again. The old grid is gone afterwards, so the caller must keep the returned pointer instead.
QGridLayout *rebuildGrid(QGridLayout *old, QBoxLayout *holder, const QVector<QWidget *> &widgets, int columns)
{
    if (old) {
        while (QLayoutItem *item = old->takeAt(0))
            delete item;
        holder->removeItem(old);
        delete old;
    }
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    holder->addLayout(grid);
    const int cols = std::max(1, columns);
    // Fills row by row: with 3 columns, index 4 lands in row 1, column 1.
    for (int k = 0; k < widgets.size(); ++k)
        grid->addWidget(widgets[k], k / cols, k % cols);
    return grid;
}

} // namespace yvhome

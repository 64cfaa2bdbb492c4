// What the offline panel and the product-series page share: the catalogue
// tile (a picture above a caption strip that turns orange under the mouse),
// their look, font scaling and the arithmetic of their grids.
#pragma once

#include <QFont>
#include <QString>
#include <QVector>

class QBoxLayout;
class QEvent;
class QGridLayout;
class QLabel;
class QObject;
class QPushButton;
class QRect;
class QVBoxLayout;
class QWidget;

namespace yvhome {

// The family every text of the home page asks for; fontconfig substitutes.
extern const char *const kFontFamily;

// A style sheet with the font family in place of %1.
QString styled(const char *pattern);

// Titles and main text lines: grey, bold.
extern const char *const kMainLabelStyle;

// Caption strip styles of both kinds of tile.
extern const char *const kCaptionRestStyle;
extern const char *const kCaptionHoverStyle;

// Gives a widget the family, bold weight and int(fontSize x zoom) points,
// where fontSize is the widget's "fontSize" property. The style sheets ask
// for the same family and weight, so what is measured is what is painted.
void applyScaledFont(QWidget *widget, float zoom);
// The font applyScaledFont gives for a point size, as laid out before the
// widget is polished.
QFont homeFont(int pointSize);

// The rectangle a label's text takes word-wrapped within a width, in the
// label's font.
QRect wrappedTextRect(const QLabel *label, int width);

// A new page id: a braced UUID string.
QString newBracedId();

// Grid columns that fit into a width, at least one.
int columnsFor(int width, int cellWidth);

// Width of a catalogue tile of the offline panel: 250 at 96 DPI and zoom 1,
// growing with both, at most 420.
int categoryTileWidth(float dpi, float zoom);

// Width of a product tile of a series page from the widest caption advance
// + 20 (taken as 220 to 250): at least 250, at most 420.
int seriesTileWidth(int widestCaption, float dpi, float zoom);

// The widgets of one catalogue tile.
struct TileWidgets
{
    QPushButton *tile = nullptr;    // the clickable tile
    QLabel *image = nullptr;        // the picture
    // Text inside the tile, transparent for mouse events: not a control of
    // its own (the tile is the button, named by the caption's text).
    QLabel *caption = nullptr;
    QVBoxLayout *layout = nullptr;  // picture above caption
    QString imagePath;
};

// Builds a tile of fixed height 180 with a 160 high picture and a caption
// of the given text and style (12 pt); the tile is named by the text for
// assistive tools; the filter receives the tile's events (for the hover
// colour).
void buildTile(TileWidgets &tile, QWidget *parent, QObject *filter, const QString &captionText,
               const char *captionStyle, const char *tileStyle);

// Hover: an Enter or Leave event on a tile recolours its caption. True when
// the event was one of the two.
bool hoverCaption(const TileWidgets &tile, const QEvent *event);

// Scales the tile's picture from its file to the given size, ignoring the
// aspect ratio (a missing file gives an empty picture).
void scaleTilePicture(const TileWidgets &tile, int width, int height);

// Replaces a grid inside its holder by a new one (margins 0) that takes
// the widgets row by row; the widgets stay where they belong. The new grid
// takes its spacing from the holder until told otherwise.
QGridLayout *rebuildGrid(QGridLayout *old, QBoxLayout *holder, const QVector<QWidget *> &widgets, int columns);

} // namespace yvhome

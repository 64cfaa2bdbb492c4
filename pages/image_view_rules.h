// The decisions of the image window that need no widget: entry names, the
// capture-window rectangle, the grid of thumbnails, the raw grey picture, the
// file names of a save and the line a preview frame adds to config.ini.
#pragma once

#include "device/image_info.h"
#include "pages/image_windows_mode.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QVector>

namespace imageview {

// Capture kinds of an entry.
constexpr uint32_t kKindAuto = 1;
constexpr uint32_t kKindPreview = 3;

// Picture formats of a record.
constexpr uint8_t kFormatRawGrey = 0;
constexpr uint8_t kFormatBmp = 1;
constexpr uint8_t kFormatJpeg = 2;

// "A_" (auto) or "P_" (preview) and the local time as "yyyyMMddhhmmss";
// empty for another kind.
QString entryName(uint32_t kind, const QDateTime &time);

// The capture window drawn on a picture of width x height: (left, top),
// (right, top), (right, bottom), (left, bottom), each coordinate
// percent x size / 100 in unsigned 32-bit arithmetic, truncated.
QVector<QPoint> windowPolygon(const _sImageWindowsMode &mode, uint32_t width, uint32_t height);

// The first four points of a preview frame, in record order.
QVector<QPoint> previewPolygon(const _simageInfo &info);

// Columns of the thumbnail grid: (W - 10) / (cw + ch + 5), at least 1.
int gridColumns(int windowWidth, int cellWidth, int cellHeight);

// 256 opaque greys, entry i = (i, i, i).
QVector<QRgb> greyTable();

// A raw grey record as an 8-bit indexed image of its own (the record's
// buffer may go afterwards). Null when width or height is 0 or the data holds
// fewer than width x height bytes.
QImage rawGreyImage(const _simageInfo &info, const QVector<QRgb> &table);

// The extra bytes of a record up to the first zero byte, as UTF-8.
QString extraText(const _simageInfo &info);

// The line (without its "\n") that saving a preview frame appends to
// config.ini: name, ":", "[w*h]", the text group, the four header values,
// the first four points and the fifth. The text group is "[" + extra + "]"
// cut at the first zero byte, so extra bytes holding a zero lose the
// closing bracket; the line is Latin-1.
QByteArray configLine(const QString &name, const _simageInfo &info);

// The first of folder/base + ext, folder/base_1 + ext, folder/base_2 + ext,
// ... that does not exist yet (the base of the name is returned in *used).
// A file is only ever created new, so an existing one is never replaced;
// the caller creates it exclusively and asks again when it lost a race.
QString freeFileName(const QString &folder, const QString &base, const QString &ext, QString *used);

} // namespace imageview

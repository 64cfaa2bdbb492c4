/*
 * Computes what the image window shows and saves from a picture record, a capture window or a file
 * name. The functions share no state, and apart from freeFileName, which looks at the disk, their
 * results depend on their arguments alone. Values taken from a record are copied into the result,
 * so it stays valid after the record is freed.
 */
#include "pages/image_view_rules.h"

#include <QFileInfo>

namespace imageview {

QString entryName(uint32_t kind, const QDateTime &time)
{
    const QString stamp = time.toString(QStringLiteral("yyyyMMddhhmmss"));
    if (kind == kKindAuto)
        return QStringLiteral("A_") + stamp;
    if (kind == kKindPreview)
        return QStringLiteral("P_") + stamp;
    return QString();
}

QVector<QPoint> windowPolygon(const _sImageWindowsMode &mode, uint32_t width, uint32_t height)
{
    // The products of the device's percentages wrap like the device's own
    // 32-bit arithmetic; the picture sizes are far below that.
    const auto at = [](uint32_t percent, uint32_t size) { return int(uint32_t(percent * size) / 100u); };
    // A left edge of 25 percent on a width of 640 is 16000 / 100 = 160; 33 percent is 21120 / 100,
    // truncated to 211.
    const int left = at(mode.left, width), right = at(mode.right, width);
    const int top = at(mode.top, height), bottom = at(mode.bottom, height);
    return {QPoint(left, top), QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom)};
}

QVector<QPoint> previewPolygon(const _simageInfo &info)
{
    QVector<QPoint> points;
    for (int i = 0; i < 4; ++i)
        points.append(QPoint(int(info.points[i].x), int(info.points[i].y)));
    return points;
}

int gridColumns(int windowWidth, int cellWidth, int cellHeight)
{
    const int step = cellWidth + cellHeight + 5;
    // The test on step avoids a division by zero. A window of 1000 with cells of 100 x 80 has a
    // step of 185, and 990 / 185 gives 5 columns.
    const int columns = step > 0 ? (windowWidth - 10) / step : 0;
    return columns > 0 ? columns : 1;
}

QVector<QRgb> greyTable()
{
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgba(i, i, i, 255);
    return table;
}

QImage rawGreyImage(const _simageInfo &info, const QVector<QRgb> &table)
{
    // Multiplied in 64 bits, because a wrapped 32-bit product could pass the size check below and
    // let the image read beyond the data.
    const uint64_t pixels = uint64_t(info.width) * info.height;
    if (!info.data || info.width == 0 || info.height == 0 || uint64_t(info.size) < pixels ||
        info.width > uint32_t(INT32_MAX) || info.height > uint32_t(INT32_MAX))
        return QImage();
    // Rows are exactly width bytes; QImage would assume 32-bit aligned rows
    // without the explicit row length. copy() detaches from the record.
    QImage view(info.data, int(info.width), int(info.height), int(info.width), QImage::Format_Indexed8);
    if (view.isNull())
        return QImage();
    // Set before the copy so that the returned image carries the table too.
    view.setColorTable(table);
    return view.copy();
}

QString extraText(const _simageInfo &info)
{
    if (!info.extra || info.extraLength == 0)
        return QString();
    const QByteArray bytes(info.extra, int(info.extraLength));
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero >= 0 ? bytes.left(zero) : bytes);
}

QByteArray configLine(const QString &name, const _simageInfo &info)
{
    QByteArray text("[");
    if (info.extra && info.extraLength)
        text.append(info.extra, int(info.extraLength));
    text.append(']');
    // Cut after the bracket was appended: extra bytes "ab" give "[ab]", while "a", zero, "b" give
    // "[a".
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);

    // arg() applies to the literal, not to the joined text, so a percent sign in the name is left
    // alone.
    QString line = name + QStringLiteral(":[%1*%2]").arg(info.width).arg(info.height);
    line += QString::fromUtf8(text);
    for (uint32_t value : {info.extraFlag, info.headerValue, info.extraValue, info.textLength})
        line += QStringLiteral("[%1]").arg(value);
    line += QLatin1Char('[');
    for (int i = 0; i < 4; ++i)
        line += QStringLiteral("[%1,%2]").arg(info.points[i].x).arg(info.points[i].y);
    line += QLatin1Char(']');
    line += QStringLiteral("[%1,%2]").arg(info.points[4].x).arg(info.points[4].y);
    // The extra text was decoded from UTF-8 above, so an accented Latin letter of two bytes is
    // written as one.
    return line.toLatin1();
}

QString freeFileName(const QString &folder, const QString &base, const QString &ext, QString *used)
{
    QString name = base;
    for (int n = 1;; ++n) {
        const QString path = folder + QLatin1Char('/') + name + ext;
        // exists() follows links and reports false for one whose target is gone, so the link
        // itself is tested as well and its name counts as taken. With a.bmp and a_1.bmp present,
        // base "a" gives a_2.bmp.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
            if (used)
                *used = name;
            return path;
        }
        name = base + QStringLiteral("_%1").arg(n);
    }
}

} // namespace imageview

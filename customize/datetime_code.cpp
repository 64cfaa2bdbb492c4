/*
 * Turns a moment into the texts of a setting code and fits the drawn code into a label, keeping no
 * state. The bytes from settingText go through qrArguments to the zint run, and the pixmap that
 * comes back goes through fittedPixmap.
 */
#include "customize/datetime_code.h"

#include "controls/zint_runner.h"

#include <algorithm>

namespace datetimecode {

QByteArray settingText(const QDateTime &time)
{
    return "^^STDT=" + time.toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1() + "^";
}

QString labelText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QStringList qrArguments(const QByteArray &text)
{
    return zintArguments(text, QStringLiteral("QRCODE"),
                         {QStringLiteral("--scale=3"), QStringLiteral("--whitesp=2"), QStringLiteral("--vwhitesp=2")});
}

QSize fittedSize(const QSize &pixmap, const QSize &label)
{
    const int side = std::min(label.width(), label.height());
    // A 120x120 pixmap in a 200x100 label gets side 100 and shrinks to 100x100; in a 200x150 label
    // it stays as it is.
    if (side <= 0 || (side >= pixmap.width() && side >= pixmap.height()))
        return pixmap;
    return pixmap.scaled(side, side, Qt::KeepAspectRatio);
}

QPixmap fittedPixmap(const QPixmap &pixmap, const QSize &label)
{
    const QSize size = fittedSize(pixmap.size(), label);
    if (pixmap.isNull() || size == pixmap.size())
        return pixmap;
    return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace datetimecode

// The date-and-time setting code, without widgets: the setting text a
// scanner reads to take over the local date and time, the time shown under
// the code, the zint arguments of its QR Code and how the code is fitted
// into its label.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace datetimecode {

// "^^STDT=" + yyyyMMddhhmmss (24-hour clock) + "^": 22 characters.
QByteArray settingText(const QDateTime &time);
// "yyyy-MM-dd hh:mm:ss".
QString labelText(const QDateTime &time);

// The zint arguments for the QR Code of a setting text: "--direct"
// "--filetype=PNG" "-b" "QRCODE" "--scale=3" "--whitesp=2" "--vwhitesp=2"
// "-d" and the text.
QStringList qrArguments(const QByteArray &text);

// The size a pixmap is shown at in a label: scaled down, keeping its aspect
// ratio, into the square of the label's smaller side when it does not fit;
// never enlarged; unchanged while the label has no size.
QSize fittedSize(const QSize &pixmap, const QSize &label);
// A copy of the pixmap at fittedSize (smooth scaling); the pixmap itself
// when it fits.
QPixmap fittedPixmap(const QPixmap &pixmap, const QSize &label);

} // namespace datetimecode

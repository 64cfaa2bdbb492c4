// The barcode images of the manual's codes, made once by zint and kept as
// PNG files in a folder private to the user.
//
// A file is named by the SHA-256 of the code's type, setFlag and cmd, so a
// cmd never becomes part of a path and two codes that draw differently never
// share a file. zint writes into a temporary file of the folder; the file is
// renamed into place only when zint ended normally with code 0 and the PNG
// loads. A cached file that no longer loads is deleted and made again.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace coroway {

struct _sManualCodeInfo;

// How long zint may take for one image.
constexpr int kZintWaitMs = 30000;

// The cache folder: "Coroway/tempImage" below the user's private temporary
// folder, created with mode 0700. Empty (logged) when it cannot be had.
QString barcodeCacheFolder();

// "<hex SHA-256 of type, setFlag and cmd>.png".
QString barcodeFileName(quint32 type, bool setFlag, const QString &cmd);

// The arguments that make zint draw cmd into output: Data Matrix for type 1
// (with "--init" when setFlag is set), QR Code for every other type.
QStringList zintArguments(quint32 type, bool setFlag, const QString &cmd, const QString &output);

class BarcodeCache
{
public:
    // folder: where the images live (barcodeCacheFolder()); zintProgram: the
    // zint executable; waitLimitMs: how long one zint run may take.
    BarcodeCache(const QString &folder, const QString &zintProgram, int waitLimitMs = kZintWaitMs);

    // The image of a code: loaded from the cache, or made by zint and kept.
    // A null image when it can be neither loaded nor made (logged).
    QImage image(quint32 type, bool setFlag, const QString &cmd);
    QImage image(const _sManualCodeInfo &code);

    QString folder() const { return m_folder; }

private:
    bool runZint(const QStringList &arguments);

    QString m_folder;
    QString m_zint;
    int m_waitLimitMs;
};

} // namespace coroway

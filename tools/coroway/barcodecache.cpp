/*
 * Turns a manual code into an image, running zint only when no loadable PNG for it is on disk.
 * image() derives the file name, tries that file, and otherwise lets runZint fill a temporary file
 * which it loads and renames. A failure gives a null image and is not remembered, so the next
 * request tries again. The calls block their thread while zint runs.
 */
#include "tools/coroway/barcodecache.h"

#include "core/logger.h"
#include "platform/folders.h"
#include "tools/coroway/manual.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

namespace coroway {

namespace {

// zint's error text is one short line; more is not kept for the log.
constexpr int kErrorTextBytes = 512;

QImage loadPng(const QString &path)
{
    QImage image;
    if (!image.load(path, "PNG"))
        return QImage();
    return image;
}

} // namespace

QString barcodeCacheFolder()
{
    const QString relative = QStringLiteral("Coroway/tempImage");
    const QString folder = platform::privateSubfolder(relative);
    // The folder string is empty on failure, so the log message puts the intended path together
    // again.
    if (folder.isEmpty())
        YV_LOG(3, "Failed to create the folder[%s]!",
               (platform::userTempFolder() + QLatin1Char('/') + relative).toUtf8().constData());
    return folder;
}

// Type 1 with the flag set and the cmd "AB" gives the digest input "1:1:AB". The first two colons
// end the type and the flag, so colons inside the cmd cause no confusion. Changing this format
// leaves existing files unused, and their images are made again.
QString barcodeFileName(quint32 type, bool setFlag, const QString &cmd)
{
    // Type and flag as a fixed prefix ahead of the cmd's bytes: no two
    // (type, setFlag, cmd) triples give the same digest input.
    QByteArray key = QByteArray::number(type) + (setFlag ? ":1:" : ":0:") + cmd.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".png");
}

// The list goes to QProcess without a shell, so spaces and quotes in cmd reach zint as one
// argument. The drawing options are not part of the file name: after a change here, images already
// cached keep their old look until their files are removed.
QStringList zintArguments(quint32 type, bool setFlag, const QString &cmd, const QString &output)
{
    QStringList args;
    if (type == 1) {
        args << QStringLiteral("-b") << QStringLiteral("DATAMATRIX") << QStringLiteral("-d") << cmd
             << QStringLiteral("--square");
        if (setFlag)
            args << QStringLiteral("--init");
    } else {
        args << QStringLiteral("-b") << QStringLiteral("QRCODE") << QStringLiteral("-d") << cmd
             << QStringLiteral("--square");
    }
    args << QStringLiteral("--scale=3") << QStringLiteral("--whitesp=2") << QStringLiteral("--vwhitesp=2")
         << QStringLiteral("-o") << output;
    return args;
}

BarcodeCache::BarcodeCache(const QString &folder, const QString &zintProgram, int waitLimitMs)
    : m_folder(folder), m_zint(zintProgram), m_waitLimitMs(waitLimitMs)
{
}

QImage BarcodeCache::image(const _sManualCodeInfo &code)
{
    return image(code.type, code.setFlag, code.cmd);
}

QImage BarcodeCache::image(quint32 type, bool setFlag, const QString &cmd)
{
    if (m_folder.isEmpty())
        return QImage();
    const QString path = m_folder + QLatin1Char('/') + barcodeFileName(type, setFlag, cmd);
    if (QFileInfo::exists(path)) {
        QImage cached = loadPng(path);
        if (!cached.isNull())
            return cached;
        YV_LOG(2, "cached image %s does not load, made again", path.toUtf8().constData());
        // QFile::rename does not overwrite, so a broken file left here would keep the new image
        // from being stored.
        QFile::remove(path);
    }

    // zint writes into a file of our own, created exclusively in the private
    // folder; only a complete, loadable PNG is renamed into place.
    QTemporaryFile part(m_folder + QStringLiteral("/.zint-XXXXXX.png"));
    // Opening is what creates the file and gives fileName() its final name.
    if (!part.open()) {
        YV_LOG(2, "cannot create a temporary file in %s", m_folder.toUtf8().constData());
        return QImage();
    }
    // Closing releases the handle before zint writes to the path; the file itself stays until part
    // is destroyed.
    part.close();
    if (!runZint(zintArguments(type, setFlag, cmd, part.fileName())))
        return QImage();
    QImage made = loadPng(part.fileName());
    if (made.isNull()) {
        YV_LOG(2, "zint made no loadable PNG for %s", path.toUtf8().constData());
        return QImage();
    }
    // A file that appeared meanwhile (another Coroway made it) is left alone;
    // ours then goes with the temporary file.
    if (QFile::rename(part.fileName(), path))
        part.setAutoRemove(false);
    // The image is already in memory, so it is returned even when the rename did not succeed.
    return made;
}

// True only when zint started, ended within the limit and exited normally with code 0. It does not
// look at the output file, which image() checks by loading it.
bool BarcodeCache::runZint(const QStringList &arguments)
{
    QProcess process;
    process.setProgram(m_zint);
    process.setArguments(arguments);
    process.setWorkingDirectory(m_folder);
    // With an empty input zint cannot wait for typed data. Standard output is dropped, while
    // standard error stays readable for the log message below.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start();
    if (!process.waitForStarted(m_waitLimitMs)) {
        YV_LOG(2, "cannot start %s: %s", m_zint.toUtf8().constData(),
               process.errorString().toUtf8().constData());
        return false;
    }
    // One clock covers starting and running: if the start took 400 ms of 30000, 29600 remain. The
    // lower bound of 0 matters because a wait of -1 would have no time limit.
    const int left = int(qMax<qint64>(0, m_waitLimitMs - clock.elapsed()));
    if (!process.waitForFinished(left)) {
        process.kill();
        // Gives the killed process up to a second to end before the caller removes the temporary
        // file.
        process.waitForFinished(1000);
        YV_LOG(2, "zint did not finish within %d ms, stopped", m_waitLimitMs);
        return false;
    }
    // The exit code means something only after a normal exit, so the status is tested first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QByteArray error = process.readAllStandardError().left(kErrorTextBytes).trimmed();
        YV_LOG(2, "zint failed (status %d, code %d): %s", int(process.exitStatus()), process.exitCode(),
               error.constData());
        return false;
    }
    return true;
}

} // namespace coroway

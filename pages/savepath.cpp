#include "pages/savepath.h"

#include "core/logger.h"
#include "core/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const char *groupOf(SavePathKey key)
{
    return key == SavePathKey::FirmwareFile ? "FirmwareUpdate" : "ImageView";
}

const char *nameOf(SavePathKey key)
{
    return key == SavePathKey::FirmwareFile ? "LastBinFilePath" : "LastSavePath";
}

QString settingsKey(SavePathKey key)
{
    return QString::fromLatin1(groupOf(key)) + QLatin1Char('/') + QString::fromLatin1(nameOf(key));
}

} // namespace

QString yvSVC_savePathFile()
{
    return yvSVC_basePath() + QStringLiteral("/config/savePath.ini");
}

QString yvSVC_readSavePath(SavePathKey key)
{
    QSettings settings(yvSVC_savePathFile(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    return settings.value(settingsKey(key)).toString();
}

bool yvSVC_writeSavePath(SavePathKey key, const QString &folder)
{
    const QString file = yvSVC_savePathFile();
    // QSettings does not report a folder it could not create; make it first.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        YV_LOG(2, "cannot create the folder of %s!", file.toLocal8Bit().constData());
        return false;
    }
    QSettings settings(file, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.setValue(settingsKey(key), folder);
    settings.sync();
    // A format error only means the old file had lines Qt could not parse;
    // they are dropped and the file is written anew.
    if (settings.status() == QSettings::AccessError) {
        YV_LOG(2, "write %s failed!", file.toLocal8Bit().constData());
        return false;
    }
    return true;
}

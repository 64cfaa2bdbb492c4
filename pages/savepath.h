// savePath.ini in the data folder's "config" folder: the folders that the
// firmware-upgrade window and the image window remember between runs.
//
//   [FirmwareUpdate]
//   LastBinFilePath=<folder of the firmware file chosen last>
//   [ImageView]
//   LastSavePath=<folder the captured images were saved into last>
//
// Written and read through QSettings in INI format (UTF-8), so the file stays
// what Qt's INI reader and other INI readers expect; a write rewrites the
// whole file atomically (old or new, never half) and keeps the other key.
// The file is created by its first write. GUI thread only.
#pragma once

#include <QString>

enum class SavePathKey
{
    FirmwareFile, // [FirmwareUpdate] LastBinFilePath
    ImageSave,    // [ImageView] LastSavePath
};

// The file: yvSVC_basePath() + "/config/savePath.ini".
QString yvSVC_savePathFile();

// The stored folder; empty when the file or the key is missing or the file
// cannot be read.
QString yvSVC_readSavePath(SavePathKey key);

// Stores a folder (as given: callers pass an absolute path). False, with a
// WARNING line in the log, when the file could not be written; the previous
// file is then left as it was.
bool yvSVC_writeSavePath(SavePathKey key, const QString &folder);

/*
 * Picks the data folder by creating and deleting a probe file in the application folder, and keeps
 * the answer in two file-level variables until yvSVC_resetBasePath clears them; the temporary
 * folder is worked out afresh on each call.
 */
#include "core/paths.h"

#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace {
bool g_decided = false;
QString g_basePath;
} // namespace

QString yvSVC_basePath()
{
    if (!g_decided) {
        const QString app = platform::applicationFolder();
        // Eight random hex digits make it unlikely that two instances pick the same name, which
        // NewOnly would report like an unwritable folder.
        const QString probe =
            app + QStringLiteral("/.write_test_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        QFile file(probe);
        // NewOnly: the probe never reuses (or follows) something already there.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Text)) {
            file.close();
            file.remove();
            g_basePath = app;
        } else {
            g_basePath = platform::userTempFolder();
        }
        g_decided = true;
    }
    if (!QDir(g_basePath).exists())
        QDir().mkpath(g_basePath);
    return g_basePath;
}

QString yvSVC_tempPath()
{
    const QString folder = platform::userTempFolder() + QStringLiteral("/Tolvane");
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    return folder;
}

void yvSVC_resetBasePath()
{
    g_decided = false;
    g_basePath.clear();
}

/*
 * Opens a local file through the replacement opener if one is set, else through QDesktopServices.
 */
#include "platform/desktop.h"

#include <QDesktopServices>
#include <QUrl>

#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
std::function<bool(const QString &)> g_opener;
} // namespace

bool openDocument(const QString &path)
{
    // Copied under the lock but called outside it, so an opener may itself call
    // setDocumentOpener() without deadlock.
    std::function<bool(const QString &)> opener;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        opener = g_opener;
    }
    if (opener)
        return opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setDocumentOpener(std::function<bool(const QString &)> opener)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_opener = std::move(opener);
}

} // namespace platform

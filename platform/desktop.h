// Handing documents to the desktop.
#pragma once

#include <QString>

#include <functional>

namespace platform {

// Opens a local file with the desktop's default application for its type
// (xdg-open on Linux). False when the desktop refused.
bool openDocument(const QString &path);

// Test support: replace the desktop's opener (the offscreen platform has
// none); an empty function restores it.
void setDocumentOpener(std::function<bool(const QString &path)> opener);

} // namespace platform

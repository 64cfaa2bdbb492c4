// The navigation library's compiled-in pictures. The menu bar's: ":/more"
// lives in this static library, ":/sub" and ":/add" in the controls library.
// The home page's and page area's: ":/close_icon" (history items),
// ":/refresh" (device list) and ":/close" (tabs). A program registers them
// before the first use; each call after the first does nothing.
#pragma once

#include <QIcon>
#include <QString>

void initMenuResources();
void initNavigationResources();

// The icon of a compiled-in picture (":/more", ":/refresh", ":/icon"). The
// same icon as QIcon(path), made from the picture itself: QIcon(path) asks
// the MIME database what a file without a suffix holds, which costs
// milliseconds on every call, several of them before the first paint.
QIcon resourceIcon(const QString &path);

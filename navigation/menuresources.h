// The navigation library's compiled-in pictures. The menu bar's: ":/more"
// lives in this static library, ":/sub" and ":/add" in the controls library.
// The home page's and page area's: ":/close_icon" (history items),
// ":/refresh" (device list) and ":/close" (tabs). A program registers them
// before the first use; each call after the first does nothing.
#pragma once

void initMenuResources();
void initNavigationResources();

// The compiled-in icons of the device page's header and parameter editor
// (":/power", ":/firmwareDownload", ":/pic", ":/fold", ":/saveconfig").
#pragma once

namespace devicepageresources {

// Registers the icons of the static pages library (and those of the
// controls they show); only the first call does the work.
void init();

} // namespace devicepageresources

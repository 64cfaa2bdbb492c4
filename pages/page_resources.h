// The compiled-in resources of the device pages: the icons ":/writeconfig",
// ":/power", ":/firmwareDownload", ":/pic", ":/fold", ":/saveconfig", ":/picload" (save a captured image) and
// ":/close" (delete a thumbnail).
#pragma once

namespace pageresources {

// Registers the resources of the static pages library; safe to call often.
void init();

} // namespace pageresources

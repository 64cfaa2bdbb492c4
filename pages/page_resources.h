// The compiled-in resources of the device pages: the icons ":/writeconfig",
// ":/power", ":/firmwareDownload", ":/pic", ":/fold" and ":/saveconfig".
#pragma once

namespace pageresources {

// Registers the resources of the static pages library; safe to call often.
void init();

} // namespace pageresources

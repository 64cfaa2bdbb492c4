// The compiled-in resources of the device pages (the ":/writeconfig" icon).
#pragma once

namespace pageresources {

// Registers the resources of the static pages library; safe to call often.
void init();

} // namespace pageresources

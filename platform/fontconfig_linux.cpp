#include "platform/fontconfig.h"

#include <fontconfig/fontconfig.h>

namespace platform {

std::shared_future<void> startReadingFontConfiguration()
{
    // FcInit loads the configuration and the font list once per process;
    // Qt's font database then takes the one already loaded.
    return std::async(std::launch::async, [] { FcInit(); }).share();
}

} // namespace platform

// Feeds arbitrary bytes to the config.ini parser: it must never crash, and
// what it publishes must stay within the tables it checks against.
#include "core/runconfig.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunConfig config;
    yvSVC_parseConfigText(QByteArray(reinterpret_cast<const char *>(data), int(size)), config);
    for (int rate : config.baudrates)
        if (!BaudRateTable().contains(rate))
            abort();
    if (config.zoom < 50 || config.zoom > 200 || config.logLevel == 0 || config.dataFormats.isEmpty())
        abort();
    return 0;
}

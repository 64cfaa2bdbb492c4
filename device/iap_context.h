// The state of one firmware upgrade, one record per protocol engine. The
// engine keeps it zero-filled until an upgrade runs; the upgrade sequences
// fill it. The text-mode and wireless upgrades keep their loaded image in
// it as well.
#pragma once

#include <cstdint>

struct yvIapContext
{
    uint8_t *firmware = nullptr; // the image in memory, owned by the upgrade that loaded it
    uint32_t firmwareSize = 0;   // bytes of the image
    uint32_t bytesSent = 0;      // image bytes already sent
    int32_t portType = 0;        // 1, 2 or 3
    int32_t step = 0;            // current step of the exchange
    int32_t progress = 0;        // 0 to 10000
};

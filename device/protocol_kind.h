// The command protocols a device speaks. An identification result is the OR
// of those that answered: 0 nothing, 1, 2, 4 (a dongle alone), 5 (a dongle
// with a text scanner behind it), 6 (a dongle with an STX/ETX scanner).
#pragma once

#include <cstdint>

enum ProtocolKind : uint32_t
{
    kProtocolText = 1,   // "{YV:...}" text commands
    kProtocolStx = 2,    // STX/ETX framed commands
    kProtocolBinary = 4, // 0x7E binary frames
};

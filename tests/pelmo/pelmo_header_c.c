/* The public header is plain C: this file must compile as C11. */
#include "pelmo/pelmo.h"

int pelmo_header_compiles_as_c(void)
{
    static const uint8_t check[] = "123456789";
    return yv_crc16_xmodem(check, 9) == 0x31C3u;
}

/*
 * Bitwise CRCs over byte ranges, from four parameterised cores, and a
 * table-driven CRC-32 that can be continued across ranges.
 *
 * Every bitwise function gives 0 for a null pointer or an empty range, also
 * for the sets whose final XOR is not zero.
 */
#include "pelmo_internal.h"

/* Reduces a byte range to an 8-, 16- or 32-bit checksum by polynomial division, one bit at a time
   except in yv_crc32_update. The msb cores shift left and test the top bit; the lsb cores shift
   right, test bit 0 and need the polynomial mirrored. Each public 8- and 16-bit function screens
   its arguments with EMPTY, then passes fixed parameters to one core, which itself checks nothing.
   The 32-bit functions carry their own loops. No state is kept between calls, so a checksum over
   several ranges works only by handing the last result back to yv_crc32_update. */
static uint32_t crc8_msb_core(const uint8_t *data, int32_t length, uint32_t poly, uint32_t xorout)
{
    uint32_t reg = 0;
    for (int32_t n = 0; n < length; ++n) {
        reg ^= data[n];
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 0x80u) ? ((reg << 1) ^ poly) & 0xFFu : (reg << 1) & 0xFFu;
    }
    /* Worked example with poly 0x07 and the single byte 0x01: seven shifts bring the register to
       0x80, the eighth drops that bit and XORs in the polynomial, leaving 0x07. */
    return (reg ^ xorout) & 0xFFu;
}

/* The caller passes the polynomial already mirrored, unlike crc16_lsb_core, which mirrors it
   itself. Right shifts never carry past bit 7, so the loop needs no mask. */
static uint32_t crc8_lsb_core(const uint8_t *data, int32_t length, uint32_t reflected_poly, uint32_t init)
{
    uint32_t reg = init;
    for (int32_t n = 0; n < length; ++n) {
        reg ^= data[n];
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1u) ? (reg >> 1) ^ reflected_poly : reg >> 1;
    }
    return reg & 0xFFu;
}

/* Entry i holds the four bits of i in reverse order: 3 (0011) gives 0xC (1100). */
static const uint8_t reversed_nibble[16] = {0x0, 0x8, 0x4, 0xC, 0x2, 0xA, 0x6, 0xE,
                                            0x1, 0x9, 0x5, 0xD, 0x3, 0xB, 0x7, 0xF};

/* Mirrors all 16 bits, so bit 0 becomes bit 15. The named cases hold the same values the general
   branch would compute. */
static uint32_t reflect16(uint32_t poly)
{
    switch (poly) {
    case 0x1021u:
        return 0x8408u;
    case 0x8005u:
        return 0xA001u;
    case 0x3D65u:
        return 0xA6BCu;
    default:
        /* Each nibble is reversed and moved to the opposite end: for 0x3D65, 5 gives A, 6 gives 6,
           D gives B and 3 gives C, hence 0xA6BC. */
        return ((uint32_t)reversed_nibble[poly & 0xFu] << 12) |
               ((uint32_t)reversed_nibble[(poly >> 4) & 0xFu] << 8) |
               ((uint32_t)reversed_nibble[(poly >> 8) & 0xFu] << 4) | reversed_nibble[(poly >> 12) & 0xFu];
    }
}

/* poly comes in unmirrored form, but init goes into the register as it is. That makes no
   difference for 0x0000 and 0xFFFF, which read the same both ways; any asymmetric start value
   would have to be passed mirrored. */
static uint32_t crc16_lsb_core(const uint8_t *data, int32_t length, uint32_t poly, uint32_t init,
                               uint32_t xorout)
{
    const uint32_t reflected = reflect16(poly);
    uint32_t reg = init;
    for (int32_t n = 0; n < length; ++n) {
        reg ^= data[n];
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1u) ? (reg >> 1) ^ reflected : reg >> 1;
    }
    return (reg ^ xorout) & 0xFFFFu;
}

/* The polynomial is fixed at 0x1021; only the start value varies. The mask inside the loop
   matters, because the register is returned without a final one. */
static uint32_t crc16_msb_core(const uint8_t *data, int32_t length, uint32_t init)
{
    uint32_t reg = init;
    for (int32_t n = 0; n < length; ++n) {
        /* The byte enters at bits 8 to 15 because the top bit is divided out first. From a zero
           register, byte 0x01 becomes 0x0100, reaches 0x8000 after seven shifts and ends as
           0x1021. */
        reg ^= (uint32_t)data[n] << 8;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 0x8000u) ? ((reg << 1) ^ 0x1021u) & 0xFFFFu : (reg << 1) & 0xFFFFu;
    }
    return reg;
}

/* A negative length counts as empty, which the signed loops in the cores would also skip, but they
   would then return their start value instead of 0. */
#define EMPTY(data, length) (!(data) || (length) <= 0)

uint32_t yv_crc8(const uint8_t *data, int32_t length)
{
    return EMPTY(data, length) ? 0 : crc8_msb_core(data, length, 0x07u, 0x00u);
}

uint32_t yv_crc8_itu(const uint8_t *data, int32_t length)
{
    /* For a non-empty range this is yv_crc8 XOR 0x55: byte 0x01 gives 0x52 instead of 0x07. */
    return EMPTY(data, length) ? 0 : crc8_msb_core(data, length, 0x07u, 0x55u);
}

uint32_t yv_crc8_rohc(const uint8_t *data, int32_t length)
{
    /* 0xE0 is 0x07 mirrored. Starting from 0xFF makes leading zero bytes change the result; with a
       zero start they would go unnoticed. */
    return EMPTY(data, length) ? 0 : crc8_lsb_core(data, length, 0xE0u, 0xFFu);
}

uint32_t yv_crc8_maxim(const uint8_t *data, int32_t length)
{
    /* 0x8C is 0x31 mirrored. */
    return EMPTY(data, length) ? 0 : crc8_lsb_core(data, length, 0x8Cu, 0x00u);
}

uint32_t yv_crc8_5d(const uint8_t *data, int32_t length)
{
    return EMPTY(data, length) ? 0 : crc8_msb_core(data, length, 0x5Du, 0x00u);
}

uint32_t yv_crc16_kermit(const uint8_t *data, int32_t length)
{
    /* Shares its polynomial with the two msb variants below but takes bits in the opposite order,
       so the results are not interchangeable. */
    return EMPTY(data, length) ? 0 : crc16_lsb_core(data, length, 0x1021u, 0x0000u, 0x0000u);
}

uint32_t yv_crc16_ccitt_false(const uint8_t *data, int32_t length)
{
    return EMPTY(data, length) ? 0 : crc16_msb_core(data, length, 0xFFFFu);
}

uint32_t yv_crc16_xmodem(const uint8_t *data, int32_t length)
{
    return EMPTY(data, length) ? 0 : crc16_msb_core(data, length, 0x0000u);
}

uint32_t yv_crc16_modbus(const uint8_t *data, int32_t length)
{
    return EMPTY(data, length) ? 0 : crc16_lsb_core(data, length, 0x8005u, 0xFFFFu, 0x0000u);
}

uint32_t yv_crc16_arc(const uint8_t *data, int32_t length)
{
    return EMPTY(data, length) ? 0 : crc16_lsb_core(data, length, 0x8005u, 0x0000u, 0x0000u);
}

uint32_t yv_crc16_maxim(const uint8_t *data, int32_t length)
{
    /* For a non-empty range, the 16-bit complement of yv_crc16_arc. */
    return EMPTY(data, length) ? 0 : crc16_lsb_core(data, length, 0x8005u, 0x0000u, 0xFFFFu);
}

uint32_t yv_crc16_usb(const uint8_t *data, int32_t length)
{
    /* For a non-empty range, the 16-bit complement of yv_crc16_modbus. */
    return EMPTY(data, length) ? 0 : crc16_lsb_core(data, length, 0x8005u, 0xFFFFu, 0xFFFFu);
}

uint32_t yv_crc16_dnp(const uint8_t *data, int32_t length)
{
    /* A range of zero bytes gives 0xFFFF, while an empty one gives 0. */
    return EMPTY(data, length) ? 0 : crc16_lsb_core(data, length, 0x3D65u, 0x0000u, 0xFFFFu);
}

uint32_t yv_crc32(const uint8_t *data, int32_t length)
{
    if (EMPTY(data, length))
        return 0;
    uint32_t reg = 0xFFFFFFFFu;
    for (int32_t n = 0; n < length; ++n) {
        reg ^= data[n];
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1u) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    }
    /* Equals yv_crc32_update with previous 0 over the same bytes. */
    return reg ^ 0xFFFFFFFFu;
}

uint32_t yv_crc32_mpeg2(const uint8_t *data, int32_t length)
{
    if (EMPTY(data, length))
        return 0;
    uint32_t reg = 0xFFFFFFFFu;
    for (int32_t n = 0; n < length; ++n) {
        /* The cast comes before the shift: a byte of 0x80 or more, promoted to int, would overflow
           when shifted by 24. */
        reg ^= (uint32_t)data[n] << 24;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 0x80000000u) ? (reg << 1) ^ 0x04C11DB7u : reg << 1;
    }
    return reg;
}

/* CRC-32 of the reflected polynomial 0xEDB88320, one entry per byte value. */
static const uint32_t crc32_table[256] = {
    0x00000000u, 0x77073096u, 0xEE0E612Cu, 0x990951BAu, 0x076DC419u, 0x706AF48Fu, 0xE963A535u, 0x9E6495A3u,
    0x0EDB8832u, 0x79DCB8A4u, 0xE0D5E91Eu, 0x97D2D988u, 0x09B64C2Bu, 0x7EB17CBDu, 0xE7B82D07u, 0x90BF1D91u,
    0x1DB71064u, 0x6AB020F2u, 0xF3B97148u, 0x84BE41DEu, 0x1ADAD47Du, 0x6DDDE4EBu, 0xF4D4B551u, 0x83D385C7u,
    0x136C9856u, 0x646BA8C0u, 0xFD62F97Au, 0x8A65C9ECu, 0x14015C4Fu, 0x63066CD9u, 0xFA0F3D63u, 0x8D080DF5u,
    0x3B6E20C8u, 0x4C69105Eu, 0xD56041E4u, 0xA2677172u, 0x3C03E4D1u, 0x4B04D447u, 0xD20D85FDu, 0xA50AB56Bu,
    0x35B5A8FAu, 0x42B2986Cu, 0xDBBBC9D6u, 0xACBCF940u, 0x32D86CE3u, 0x45DF5C75u, 0xDCD60DCFu, 0xABD13D59u,
    0x26D930ACu, 0x51DE003Au, 0xC8D75180u, 0xBFD06116u, 0x21B4F4B5u, 0x56B3C423u, 0xCFBA9599u, 0xB8BDA50Fu,
    0x2802B89Eu, 0x5F058808u, 0xC60CD9B2u, 0xB10BE924u, 0x2F6F7C87u, 0x58684C11u, 0xC1611DABu, 0xB6662D3Du,
    0x76DC4190u, 0x01DB7106u, 0x98D220BCu, 0xEFD5102Au, 0x71B18589u, 0x06B6B51Fu, 0x9FBFE4A5u, 0xE8B8D433u,
    0x7807C9A2u, 0x0F00F934u, 0x9609A88Eu, 0xE10E9818u, 0x7F6A0DBBu, 0x086D3D2Du, 0x91646C97u, 0xE6635C01u,
    0x6B6B51F4u, 0x1C6C6162u, 0x856530D8u, 0xF262004Eu, 0x6C0695EDu, 0x1B01A57Bu, 0x8208F4C1u, 0xF50FC457u,
    0x65B0D9C6u, 0x12B7E950u, 0x8BBEB8EAu, 0xFCB9887Cu, 0x62DD1DDFu, 0x15DA2D49u, 0x8CD37CF3u, 0xFBD44C65u,
    0x4DB26158u, 0x3AB551CEu, 0xA3BC0074u, 0xD4BB30E2u, 0x4ADFA541u, 0x3DD895D7u, 0xA4D1C46Du, 0xD3D6F4FBu,
    0x4369E96Au, 0x346ED9FCu, 0xAD678846u, 0xDA60B8D0u, 0x44042D73u, 0x33031DE5u, 0xAA0A4C5Fu, 0xDD0D7CC9u,
    0x5005713Cu, 0x270241AAu, 0xBE0B1010u, 0xC90C2086u, 0x5768B525u, 0x206F85B3u, 0xB966D409u, 0xCE61E49Fu,
    0x5EDEF90Eu, 0x29D9C998u, 0xB0D09822u, 0xC7D7A8B4u, 0x59B33D17u, 0x2EB40D81u, 0xB7BD5C3Bu, 0xC0BA6CADu,
    0xEDB88320u, 0x9ABFB3B6u, 0x03B6E20Cu, 0x74B1D29Au, 0xEAD54739u, 0x9DD277AFu, 0x04DB2615u, 0x73DC1683u,
    0xE3630B12u, 0x94643B84u, 0x0D6D6A3Eu, 0x7A6A5AA8u, 0xE40ECF0Bu, 0x9309FF9Du, 0x0A00AE27u, 0x7D079EB1u,
    0xF00F9344u, 0x8708A3D2u, 0x1E01F268u, 0x6906C2FEu, 0xF762575Du, 0x806567CBu, 0x196C3671u, 0x6E6B06E7u,
    0xFED41B76u, 0x89D32BE0u, 0x10DA7A5Au, 0x67DD4ACCu, 0xF9B9DF6Fu, 0x8EBEEFF9u, 0x17B7BE43u, 0x60B08ED5u,
    0xD6D6A3E8u, 0xA1D1937Eu, 0x38D8C2C4u, 0x4FDFF252u, 0xD1BB67F1u, 0xA6BC5767u, 0x3FB506DDu, 0x48B2364Bu,
    0xD80D2BDAu, 0xAF0A1B4Cu, 0x36034AF6u, 0x41047A60u, 0xDF60EFC3u, 0xA867DF55u, 0x316E8EEFu, 0x4669BE79u,
    0xCB61B38Cu, 0xBC66831Au, 0x256FD2A0u, 0x5268E236u, 0xCC0C7795u, 0xBB0B4703u, 0x220216B9u, 0x5505262Fu,
    0xC5BA3BBEu, 0xB2BD0B28u, 0x2BB45A92u, 0x5CB36A04u, 0xC2D7FFA7u, 0xB5D0CF31u, 0x2CD99E8Bu, 0x5BDEAE1Du,
    0x9B64C2B0u, 0xEC63F226u, 0x756AA39Cu, 0x026D930Au, 0x9C0906A9u, 0xEB0E363Fu, 0x72076785u, 0x05005713u,
    0x95BF4A82u, 0xE2B87A14u, 0x7BB12BAEu, 0x0CB61B38u, 0x92D28E9Bu, 0xE5D5BE0Du, 0x7CDCEFB7u, 0x0BDBDF21u,
    0x86D3D2D4u, 0xF1D4E242u, 0x68DDB3F8u, 0x1FDA836Eu, 0x81BE16CDu, 0xF6B9265Bu, 0x6FB077E1u, 0x18B74777u,
    0x88085AE6u, 0xFF0F6A70u, 0x66063BCAu, 0x11010B5Cu, 0x8F659EFFu, 0xF862AE69u, 0x616BFFD3u, 0x166CCF45u,
    0xA00AE278u, 0xD70DD2EEu, 0x4E048354u, 0x3903B3C2u, 0xA7672661u, 0xD06016F7u, 0x4969474Du, 0x3E6E77DBu,
    0xAED16A4Au, 0xD9D65ADCu, 0x40DF0B66u, 0x37D83BF0u, 0xA9BCAE53u, 0xDEBB9EC5u, 0x47B2CF7Fu, 0x30B5FFE9u,
    0xBDBDF21Cu, 0xCABAC28Au, 0x53B39330u, 0x24B4A3A6u, 0xBAD03605u, 0xCDD70693u, 0x54DE5729u, 0x23D967BFu,
    0xB3667A2Eu, 0xC4614AB8u, 0x5D681B02u, 0x2A6F2B94u, 0xB40BBE37u, 0xC30C8EA1u, 0x5A05DF1Bu, 0x2D02EF8Du,
};

/* Start with previous 0 and pass each result to the next call. An empty range returns previous
   unchanged, so empty pieces may occur anywhere in the sequence. */
uint32_t yv_crc32_update(uint32_t previous, const uint8_t *data, uint32_t length)
{
    if (!data || length == 0)
        return previous;
    /* Undoes the closing complement of the last call to recover the raw register; a previous of 0
       becomes the start value 0xFFFFFFFF. */
    uint32_t reg = ~previous;
    /* One lookup replaces eight bit steps. For a single zero byte, entry 0xFF (0x2D02EF8D) XOR
       0x00FFFFFF gives 0x2DFD1072, returned complemented as 0xD202EF8D. */
    for (uint32_t n = 0; n < length; ++n)
        reg = crc32_table[(reg ^ data[n]) & 0xFFu] ^ (reg >> 8);
    return ~reg;
}

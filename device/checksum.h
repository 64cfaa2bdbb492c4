// Checksums of the device formats: two CRC-16 variants, a CRC-32 that can be
// continued over several ranges, a byte sum and two 32-bit loads. Stateless;
// callable from any thread.
#pragma once

#include <cstdint>

// CRC-16/KERMIT (polynomial 0x1021 reflected, initial 0, no final XOR), as
// the register holds it (not byte-swapped). 0 for a null pointer or length 0.
uint16_t yvCheck_crc16Reflected(const uint8_t *data, uint32_t length);

// CRC-16/XMODEM (polynomial 0x1021, initial 0, not reflected, no final XOR).
// 0 for a null pointer or length 0.
uint16_t yvCheck_crc16Xmodem(const uint8_t *data, uint32_t length);

// CRC-32/ISO-HDLC (the zlib crc32) continued from previous; a first call
// passes 0. previous is returned unchanged for a null pointer or length 0.
uint32_t yvCheck_crc32(uint32_t previous, const uint8_t *data, uint32_t length);

// Sum of the bytes as unsigned values, wrapping only beyond 2^32. 0 for a
// null pointer or length 0.
uint32_t yvCheck_byteSum(const uint8_t *data, uint32_t length);

// The four bytes at value read most significant first (a big-endian field).
uint32_t yvCheck_swap32(const void *value);
// The four bytes at value read least significant first (a little-endian
// field). Neither needs the pointer to be aligned; both give 0 for null.
uint32_t yvCheck_load32(const void *value);

// The XMODEM-1K sender's side of the text-mode firmware transfer: the
// control bytes, the 1029-byte block and the time a block may take on a
// serial line. Plain functions; no state.
//
// Block: STX, block number n (1 for the first block, counting modulo 256),
// 255 - n, 1024 data bytes (the last block is filled with zeros behind the
// end of the data), CRC-16/XMODEM of the 1024 data bytes, high byte first.
#pragma once

#include <cstdint>

constexpr uint8_t kXmodemSoh = 0x01; // a block of 128 data bytes
constexpr uint8_t kXmodemStx = 0x02;
constexpr uint8_t kXmodemEot = 0x04;
constexpr uint8_t kXmodemAck = 0x06;
constexpr uint8_t kXmodemNak = 0x15;
constexpr uint8_t kXmodemCan = 0x18;
constexpr uint8_t kXmodemCrcRequest = 0x43; // 'C': the receiver is ready (CRC mode)

constexpr uint32_t kXmodemDataSize = 1024;
constexpr uint32_t kXmodemBlockSize = 1029;
constexpr uint32_t kXmodemShortBlockSize = 133; // SOH, number, complement, 128 bytes, CRC
// Sends of one block in all (the first and the repeats after a NAK).
constexpr int kXmodemBlockTries = 10;
// SOH or STX, the block number and its complement.
constexpr uint32_t kXmodemHeadBytes = 3;
// What a block's wait allows beyond the line's time of its bytes.
constexpr uint32_t kXmodemSpareMs = 1000;
// Beyond the line's time of the ACK and of a byte back, how long an ACK may
// take to reach the sender and the sender's answer to come back: a USB
// serial adapter may hold bytes up to its 16 ms latency timer each way, the
// sender may take a moment to turn round and the receiver to look. Counted
// generously: a sender that missed an ACK waits far longer (its own
// time-out, a second or more) before it sends the block again, and a copy
// taken for one sent before the ACK only costs the sender one more time-out.
constexpr uint32_t kXmodemAckReachSlackMs = 150;

// Blocks of an image of size bytes (a remainder is one more block).
uint32_t yvXmodem_blockCount(uint32_t size);

// Builds block `index` (0 for the first) of the image into out, which holds
// kXmodemBlockSize bytes. False (out untouched) for a null argument or an
// index beyond the image.
bool yvXmodem_buildBlock(const uint8_t *image, uint32_t size, uint32_t index, uint8_t *out);

// Milliseconds one block may take on a serial line at baud, plus a second
// for the receiver: 10,290,000 / baud + kXmodemSpareMs (10 bits a byte). A
// baud rate of 0 counts as 9600.
uint32_t yvXmodem_blockTimeoutMs(uint32_t baud);

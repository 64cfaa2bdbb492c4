// Frames of a device's loader ("IAP", in-application programming), the
// request of each step of an upgrade, the handlers of the device's replies
// and the information block at the end of every firmware image.
//
// Frame, N bytes (N by port type and direction, see yvIap_frameLengths):
//   0          0x71
//   1          command; in a reply 0x80 + the command
//   2          data length L
//   3 .. 2+L   data (in a reply, byte 3 is the status: 0 success, else the
//              device's error code)
//   3+L .. N-5 zero
//   N-4        flag: 1 on a data packet that more data follows, else 0
//   N-3, N-2   CRC-16/XMODEM of bytes 1 .. N-4, low byte first
//   N-1        0x88
//
// Information block, the last 128 bytes of a plain image:
//   0 .. 63    model name as Base64 text, NUL-terminated within the 64 bytes
//   64 .. 127  sixteen 32-bit words W0 .. W15, big-endian: W2's low byte is
//              the loader byte, W3 holds two 16-bit identifiers (high, low),
//              W4's low 24 bits the address value, W15's low 16 bits the
//              CRC-16/XMODEM of bytes 0 .. 125.
//
// The exchange (run by the protocol engine): yvIap_beginUpgrade prepares a
// context; then, until the step is 11, the request of the current step is
// built (yvIap_buildRequest) and its frameBytes written to the device, and
// each valid reply frame (yvIap_checkFrame) is handed to its handler
// (yvIap_handleReply), which advances the step. Plain functions on the
// caller's context and buffers; no state of their own.
#pragma once

#include "device/iap_context.h"

#include <cstdint>

constexpr uint8_t kIapFrameStart = 0x71;
constexpr uint8_t kIapFrameEnd = 0x88;
// yvUpgrade_buildFrame zero-fills this many bytes of its destination.
constexpr uint32_t kIapFrameArea = 64;
// Request bytes that are not packet payload: the frame's 7 bytes of
// framing plus a data packet's 2-byte number.
constexpr uint32_t kIapPacketOverhead = 9;
constexpr uint32_t kIapInfoBlockSize = 128;
// The frame buffer the exchange builds requests in, and the data packets
// per step-4 batch: 16 packets of at most 64 bytes fill it.
constexpr uint32_t kIapFrameBufferSize = 1024;
constexpr uint32_t kIapPacketsPerBatch = 16;

// The upgrade request the devices' loader waits for in step 0: on HID ports
// the data of a command-0 frame, on a COM port the six bytes alone. Fixed by
// the loader; the scanner simulator holds the same bytes.
constexpr uint32_t kIapRequestPatternLength = 6;
constexpr uint8_t kIapRequestPattern[kIapRequestPatternLength] = {0xA5, 0x5A, 0x49, 0x41, 0x50, 0x01};

enum IapCommand : uint8_t
{
    kIapUpgradeRequest = 0x00,
    kIapQuery = 0x01,
    kIapDescription = 0x02,
    kIapPrepare = 0x03,
    kIapData = 0x04,
    kIapDataEnd = 0x05,
    kIapProgramming = 0x06,
    kIapVerify = 0x07,
    kIapOverride = 0x08,
    kIapAbort = 0x7E,
    kIapFinish = 0x7F,
};

// Steps of the exchange; the request table holds steps 0 to 10.
enum IapStep : int32_t
{
    kIapStepRequest = 0,
    kIapStepQuery = 1,
    kIapStepDescription = 2,
    kIapStepPrepare = 3,
    kIapStepData = 4,
    kIapStepDataEnd = 5,
    kIapStepProgramming = 6,
    kIapStepVerify = 7,
    kIapStepAbort = 8,
    kIapStepFinish = 9,
    kIapStepOverride = 10,
    kIapStepDone = 11,
};

// Results of the reply handlers besides 0 (success) and the device's status.
constexpr int kIapBadArgument = 1; // null context or bytes, or no whole frame at the offset
constexpr int kIapForeignModel = 4096;
constexpr int kIapNoHandler = -1; // yvIap_handleReply: no handler for the frame's command

// The information block as the program keeps it.
struct yvUpgradeInfo
{
    char modelName[64]; // the decoded model name, zero-filled
    uint32_t words[16]; // W0 .. W15 in host order
};

// Request and reply frame lengths of a port type: 1 (HID, report ID 0) 63
// and 63; 2 (COM port) 64 and 64; 3 (HID, report IDs 2 and 4) 62 and 56.
// False, and both 0, for any other port type.
bool yvIap_frameLengths(int32_t portType, uint32_t *requestLength, uint32_t *replyLength);

// Builds a request frame of the port type in a zero-filled 64-byte area at
// destination: 1 with *frameLength = N, or 0 with *frameLength = 0 when the
// port type has no frames or dataLength exceeds its largest L (N - 7: 56,
// 57 or 55). data may be null only when dataLength is 0.
int yvUpgrade_buildFrame(uint32_t *frameLength, int32_t portType, uint8_t command, uint8_t flag,
                         uint32_t dataLength, const uint8_t *data, uint8_t *destination);

// 1 when the length bytes at frame are one frame: 0x71 first, 0x88 last and
// the CRC-16/XMODEM of bytes 1 .. length-4 in the two bytes before the end,
// low byte first. 0 otherwise (also for fewer than 8 bytes).
int yvIap_checkFrame(const uint8_t *frame, uint32_t length);

// Checks the information block at the end of an image of size bytes and
// fills *info: 1 when the block's CRC is right and its model name decodes
// from Base64 into a name without NUL bytes. 0 for a null image or info, an
// image shorter than the block, a wrong CRC, or a name that is not
// NUL-terminated within its 64 bytes or does not decode (each logged at
// level 2).
int yvUpgrade_CheckFileData(const uint8_t *image, uint32_t size, yvUpgradeInfo *info);

// Prepares context for an exchange with an image checked by
// yvUpgrade_CheckFileData: the values of the information block, finish byte
// 1, override not allowed, the image's CRC-32 and packet count, 16 packets
// per batch, the frame lengths of the port type, the frame buffer, and
// step, progress and the counters at 0. The image is used in place (not
// copied, not freed). 0 for a null argument, an empty image, a port type
// without frames or a buffer below kIapFrameArea bytes.
int yvIap_beginUpgrade(yvIapContext *context, uint8_t *image, uint32_t size, const yvUpgradeInfo &info,
                       int32_t portType, uint8_t *frameBuffer, uint32_t bufferCapacity);

// Request functions: build zero or more frames into the context's frame
// buffer (from its start), set frameBytes, return 1; 0 for a null context,
// no usable frame buffer or a frame that cannot be built.
typedef int (*yvIapRequestFunction)(yvIapContext *context);
struct yvIapRequestEntry
{
    int32_t step;
    yvIapRequestFunction request;
};
// Steps 0 to 10 in order.
extern const yvIapRequestEntry yvIap_requestTable[11];

// Reply handlers: bytes holds length received bytes, the reply frame
// starting at offset (its 0x71). Each returns 0 on success, the device's
// status when it is not 0 (the step then stays), 4096 when the device is
// another model (step 11), or 1 when context or bytes is null or fewer than
// the context's reply length of bytes lie from offset on.
typedef int (*yvIapReplyHandler)(yvIapContext *context, const uint8_t *bytes, uint32_t length,
                                 uint32_t offset);
struct yvIapReplyEntry
{
    uint8_t command;
    yvIapReplyHandler handle;
};
// Commands 0, 1, 2, 3, 4, 5, 6, 7, 0x7E, 0x7F, 8 in this order.
extern const yvIapReplyEntry yvIap_replyTable[11];

// The request function of the context's step: its result, or 0 when the
// step has none (11 and beyond) or the context is null.
int yvIap_buildRequest(yvIapContext *context);
// The entry whose command c satisfies replyByte1 = 0x80 + c (a byte 1 of 0
// also selects command 0), or null.
const yvIapReplyEntry *yvIap_findReplyHandler(uint8_t replyByte1);
// Hands the reply frame at offset to the handler of its command: the
// handler's result, or kIapNoHandler when there is none (or byte 1 is not
// within length).
int yvIap_handleReply(yvIapContext *context, const uint8_t *bytes, uint32_t length, uint32_t offset);

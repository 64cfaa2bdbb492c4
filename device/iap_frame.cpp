/*
 * Drives a firmware upgrade exchange: builds the request for the current step and turns each reply
 * into the next step. yvUpgrade_CheckFileData reads the model name and words from the image, and
 * yvIap_beginUpgrade puts them into a context. Then yvIap_buildRequest picks a builder by the
 * context's step and leaves frames in its buffer, and yvIap_handleReply picks a handler by the
 * reply's command byte. The normal path is request, query, description, prepare, data batches,
 * data end, programming, verify, finish. Sending and receiving are left to the caller.
 */
#include "device/iap_frame.h"

#include "core/logger.h"
#include "device/checksum.h"
#include "pelmo/pelmo.h"

#include <cstring>

namespace {

const char kCheckFileData[] = "yvUpgrade_CheckFileData";

bool frameLengthsOf(int32_t portType, uint32_t &request, uint32_t &reply)
{
    switch (portType) {
    case 1:
        request = 63, reply = 63;
        return true;
    case 2:
        request = 64, reply = 64;
        return true;
    case 3:
        request = 62, reply = 56;
        return true;
    default:
        request = 0, reply = 0;
        return false;
    }
}

// Appends one frame behind the frames already in the context's buffer.
bool appendFrame(yvIapContext *c, uint8_t command, uint8_t flag, uint32_t dataLength, const uint8_t *data)
{
    // A full kIapFrameArea must be free, not just the frame's own length, because
    // yvUpgrade_buildFrame clears that much at the destination. Testing frameBytes against the
    // capacity first keeps the unsigned subtraction from wrapping.
    if (!c->frameBuffer || c->frameBytes > c->bufferCapacity ||
        c->bufferCapacity - c->frameBytes < kIapFrameArea)
        return false;
    uint32_t n = 0;
    if (!yvUpgrade_buildFrame(&n, c->portType, command, flag, dataLength, data,
                              c->frameBuffer + c->frameBytes))
        return false;
    c->frameBytes += n;
    return true;
}

// A request of one frame, built from the start of the buffer.
int singleFrame(yvIapContext *c, uint8_t command, uint32_t dataLength = 0, const uint8_t *data = nullptr)
{
    if (!c)
        return 0;
    c->frameBytes = 0;
    return appendFrame(c, command, 0, dataLength, data) ? 1 : 0;
}

int requestUpgrade(yvIapContext *c)
{
    if (!c || !c->frameBuffer || c->bufferCapacity < kIapFrameArea)
        return 0;
    std::memset(c->frameBuffer, 0, c->bufferCapacity);
    c->frameBytes = 0;
    // Port type 2 gets the bare pattern with no frame around it; the other types carry the same
    // pattern as frame data.
    if (c->portType == 2) {
        std::memcpy(c->frameBuffer, kIapRequestPattern, kIapRequestPatternLength);
        c->frameBytes = kIapRequestPatternLength;
        return 1;
    }
    return appendFrame(c, kIapUpgradeRequest, 0, kIapRequestPatternLength, kIapRequestPattern) ? 1 : 0;
}

int requestQuery(yvIapContext *c)
{
    return singleFrame(c, kIapQuery);
}

// Firmware description, 17 bytes, big-endian: size (4), CRC-32 (4), packet
// count (2, low 16 bits), packet payload size (2), loader byte (1), packets
// per batch (1), address value (3).
int requestDescription(yvIapContext *c)
{
    if (!c)
        return 0;
    // Has to equal the chunk size in requestData and the divisor of packetCount in
    // yvIap_beginUpgrade, because the device is told both. Port type 1 gives 63 - 9 = 54.
    const uint32_t payload =
        c->requestLength > kIapPacketOverhead ? c->requestLength - kIapPacketOverhead : 0;
    uint8_t d[17];
    for (int i = 0; i < 4; ++i) {
        d[i] = uint8_t(c->firmwareSize >> (24 - 8 * i));
        d[4 + i] = uint8_t(c->firmwareCrc >> (24 - 8 * i));
    }
    d[8] = uint8_t(c->packetCount >> 8);
    d[9] = uint8_t(c->packetCount);
    d[10] = uint8_t(payload >> 8);
    d[11] = uint8_t(payload);
    d[12] = c->loaderByte;
    d[13] = uint8_t(c->packetsPerBatch);
    d[14] = uint8_t(c->addressValue >> 16);
    d[15] = uint8_t(c->addressValue >> 8);
    d[16] = uint8_t(c->addressValue);
    return singleFrame(c, kIapDescription, sizeof d, d);
}

int requestPrepare(yvIapContext *c)
{
    return singleFrame(c, kIapPrepare);
}

// A batch of data packets: each is the 16-bit packet number (big-endian)
// and up to requestLength - 9 image bytes, built one behind the other.
int requestData(yvIapContext *c)
{
    if (!c || c->requestLength <= kIapPacketOverhead || c->requestLength > kIapFrameArea)
        return 0;
    if (!c->firmware && c->firmwareSize > 0)
        return 0;
    c->frameBytes = 0;
    const uint32_t payload = c->requestLength - kIapPacketOverhead;
    const uint32_t start = c->bytesSent > c->firmwareSize ? c->firmwareSize : c->bytesSent;
    uint32_t taken = 0;
    uint32_t built = 0;
    uint8_t packet[kIapFrameArea];
    while (built < c->packetsPerBatch && start + taken < c->firmwareSize) {
        const uint32_t remaining = c->firmwareSize - start - taken;
        const uint32_t chunk = remaining < payload ? remaining : payload;
        const uint32_t number = c->sequenceBase + built;
        packet[0] = uint8_t(number >> 8);
        packet[1] = uint8_t(number);
        std::memcpy(packet + 2, c->firmware + start + taken, chunk);
        // Flag 1 says that image bytes follow this packet. An image of 130 bytes at 54 per packet
        // goes out as 54, 54 and 22 bytes with flags 1, 1 and 0.
        const uint8_t more = chunk < remaining ? 1 : 0;
        if (!appendFrame(c, kIapData, more, chunk + 2, packet)) {
            // With no packet built the call fails and bytesSent stays as it was; otherwise the
            // packets already in the buffer form a shorter batch.
            if (built == 0)
                return 0;
            break; // the buffer is full: the batch ends here
        }
        c->lastChunk = chunk;
        taken += chunk;
        ++built;
    }
    // Progress is that of the batch's start, so the first batch reports 0. The product is taken in
    // double because start * 10000 would overflow 32 bits from 429497 bytes on.
    c->progress = c->firmwareSize ? int32_t(double(start) * 10000.0 / double(c->firmwareSize)) : 0;
    // Moves on when the batch is built, before any reply, whereas sequenceBase moves in replyData.
    // One handled reply between two calls keeps packet numbers and image offsets in step; a second
    // build without it would put later bytes under the old numbers.
    c->bytesSent = start + taken;
    c->batchPackets = built;
    return 1;
}

int requestDataEnd(yvIapContext *c)
{
    return singleFrame(c, kIapDataEnd);
}

// Steps 6 and 7: the device reports on its own; nothing is sent.
int requestNothing(yvIapContext *c)
{
    if (!c)
        return 0;
    // Success with zero bytes, so that the frame of the previous step does not go out again.
    c->frameBytes = 0;
    return 1;
}

int requestAbort(yvIapContext *c)
{
    return singleFrame(c, kIapAbort);
}

int requestFinish(yvIapContext *c)
{
    if (!c)
        return 0;
    const uint8_t finish = c->finishByte;
    return singleFrame(c, kIapFinish, 1, &finish);
}

int requestOverride(yvIapContext *c)
{
    const uint8_t yes = 1;
    return singleFrame(c, kIapOverride, 1, &yes);
}

// The reply frame at offset, or null when the arguments do not hold one
// whole frame of the context's reply length.
const uint8_t *replyFrame(const yvIapContext *c, const uint8_t *bytes, uint32_t length, uint32_t offset)
{
    if (!c || !bytes || c->replyLength < 8 || c->replyLength > kIapFrameArea)
        return nullptr;
    if (offset > length || length - offset < c->replyLength)
        return nullptr;
    return bytes + offset;
}

// The common start of a handler: 0 with *frame set when a whole frame with
// status 0 lies at offset; else what the handler returns (1 without a whole
// frame, or the device's status).
int acceptedFrame(const yvIapContext *c, const uint8_t *bytes, uint32_t length, uint32_t offset,
                  const uint8_t **frame)
{
    *frame = replyFrame(c, bytes, length, offset);
    if (!*frame)
        return kIapBadArgument;
    return (*frame)[3];
}

// The handlers that only move on to the next step.
int advanceOnSuccess(yvIapContext *c, const uint8_t *bytes, uint32_t length, uint32_t offset, int32_t next)
{
    const uint8_t *b;
    // A nonzero status is handed back with the step unchanged, so the same request stays current.
    if (const int r = acceptedFrame(c, bytes, length, offset, &b))
        return r;
    c->step = next;
    return 0;
}

int replyUpgrade(yvIapContext *c, const uint8_t *bytes, uint32_t length, uint32_t offset)
{
    // The loader's status is not read: any answer means it is listening.
    if (!replyFrame(c, bytes, length, offset))
        return kIapBadArgument;
    c->step = kIapStepQuery;
    return 0;
}

// Data: status, name length K, K name bytes, address value (3), device byte
// (1), two identifiers (2 + 2). The device must be the image's model: its
// name exactly the image's name. A reply whose fields do not fit inside its
// data is taken as another model too.
int replyQuery(yvIapContext *c, const uint8_t *bytes, uint32_t length, uint32_t offset)
{
    const uint8_t *b;
    if (const int r = acceptedFrame(c, bytes, length, offset, &b))
        return r;
    const uint32_t dataLength = b[2];
    const uint32_t k = b[4];
    const size_t nameLength = strnlen(c->modelName, sizeof c->modelName);
    // The fields besides the name take 10 bytes, and the frame itself takes 7. For K = 5 the data
    // needs at least 15 bytes: address value from b[10], device byte at b[13], identifiers at
    // b[14] to b[17]. The name is compared only after this test has passed.
    const bool inside = dataLength + 7 <= c->replyLength && dataLength >= k + 10;
    if (!inside || k != nameLength || std::memcmp(b + 5, c->modelName, k) != 0) {
        c->step = kIapStepDone;
        return kIapForeignModel;
    }
    c->deviceAddressValue = uint32_t(b[5 + k]) << 16 | uint32_t(b[6 + k]) << 8 | b[7 + k];
    c->deviceByte = b[8 + k];
    c->deviceIds[0] = uint16_t(b[9 + k] << 8 | b[10 + k]);
    c->deviceIds[1] = uint16_t(b[11 + k] << 8 | b[12 + k]);
    c->step = kIapStepDescription;
    return 0;
}

int replyDescription(yvIapContext *c, const uint8_t *bytes, uint32_t length, uint32_t offset)
{
    return advanceOnSuccess(c, bytes, length, offset, kIapStepPrepare);
}

int replyPrepare(yvIapContext *c, const uint8_t *bytes, uint32_t length, uint32_t offset)
{
    return advanceOnSuccess(c, bytes, length, offset, kIapStepData);
}

// The data length tells how many packets the device acknowledges: a status
// byte and two bytes per packet number.
int replyData(yvIapContext *c, const uint8_t *bytes, uint32_t length, uint32_t offset)
{
    const uint8_t *b;
    if (const int r = acceptedFrame(c, bytes, length, offset, &b))
        return r;
    // A data length of 17 acknowledges (17 - 1) / 2 = 8 packets. Signed arithmetic makes a length
    // of 0 count as 0 packets, where unsigned would give a huge number.
    c->sequenceBase += (int(b[2]) - 1) / 2;
    // While image bytes remain the step stays at data, and the next request builds the next batch.
    if (c->bytesSent >= c->firmwareSize)
        c->step = kIapStepDataEnd;
    return 0;
}

int replyDataEnd(yvIapContext *c, const uint8_t *bytes, uint32_t length, uint32_t offset)
{
    return advanceOnSuccess(c, bytes, length, offset, kIapStepProgramming);
}

int replyProgramming(yvIapContext *c, const uint8_t *bytes, uint32_t length, uint32_t offset)
{
    const uint8_t *b;
    if (const int r = acceptedFrame(c, bytes, length, offset, &b))
        return r;
    // Bytes 0x27 0x10 give 39 * 256 + 16 = 10000, the one value that moves on; any other leaves
    // the step here for the next report.
    c->progress = b[4] * 256 + b[5];
    if (c->progress == 10000)
        c->step = kIapStepVerify;
    return 0;
}

// Verification progress; 10001 to 19999 is the device's error code.
int replyVerify(yvIapContext *c, const uint8_t *bytes, uint32_t length, uint32_t offset)
{
    const uint8_t *b;
    if (const int r = acceptedFrame(c, bytes, length, offset, &b))
        return r;
    c->progress = b[4] * 256 + b[5];
    // Below 10000 the step stays. An error code such as 10005 ends the exchange, yet the handler
    // still returns 0, so the caller has to look at progress, which keeps the code.
    if (c->progress == 10000 || c->progress > 19999)
        c->step = kIapStepFinish;
    else if (c->progress > 10000)
        c->step = kIapStepDone;
    return 0;
}

int replyAbort(yvIapContext *c, const uint8_t *bytes, uint32_t length, uint32_t offset)
{
    return advanceOnSuccess(c, bytes, length, offset, kIapStepDone);
}

int replyFinish(yvIapContext *c, const uint8_t *bytes, uint32_t length, uint32_t offset)
{
    return advanceOnSuccess(c, bytes, length, offset, kIapStepDone);
}

int replyOverride(yvIapContext *c, const uint8_t *bytes, uint32_t length, uint32_t offset)
{
    return advanceOnSuccess(c, bytes, length, offset, kIapStepDescription);
}

} // namespace

// Searched by step, so the order of entries is free, but the size is fixed: an entry left out
// would become a zero-filled one with a null function. kIapStepDone has no entry, so no request is
// built after the end. No reply handler leads to the abort or override step; they are entered by
// setting the context's step directly.
const yvIapRequestEntry yvIap_requestTable[11] = {
    {kIapStepRequest, requestUpgrade},
    {kIapStepQuery, requestQuery},
    {kIapStepDescription, requestDescription},
    {kIapStepPrepare, requestPrepare},
    {kIapStepData, requestData},
    {kIapStepDataEnd, requestDataEnd},
    {kIapStepProgramming, requestNothing},
    {kIapStepVerify, requestNothing},
    {kIapStepAbort, requestAbort},
    {kIapStepFinish, requestFinish},
    {kIapStepOverride, requestOverride},
};

const yvIapReplyEntry yvIap_replyTable[11] = {
    {kIapUpgradeRequest, replyUpgrade},  {kIapQuery, replyQuery},       {kIapDescription, replyDescription},
    {kIapPrepare, replyPrepare},         {kIapData, replyData},         {kIapDataEnd, replyDataEnd},
    {kIapProgramming, replyProgramming}, {kIapVerify, replyVerify},     {kIapAbort, replyAbort},
    {kIapFinish, replyFinish},           {kIapOverride, replyOverride},
};

bool yvIap_frameLengths(int32_t portType, uint32_t *requestLength, uint32_t *replyLength)
{
    uint32_t request = 0, reply = 0;
    const bool known = frameLengthsOf(portType, request, reply);
    if (requestLength)
        *requestLength = request;
    if (replyLength)
        *replyLength = reply;
    return known;
}

// Frame layout: start, command, data length, data, zero fill, flag, CRC-16, end. In a 63-byte
// frame the data area is bytes 3 to 58, the flag byte 59, the CRC bytes 60 and 61, and the end
// byte 62. The destination needs kIapFrameArea bytes even when the frame is shorter.
int yvUpgrade_buildFrame(uint32_t *frameLength, int32_t portType, uint8_t command, uint8_t flag,
                         uint32_t dataLength, const uint8_t *data, uint8_t *destination)
{
    if (frameLength)
        *frameLength = 0;
    uint32_t n = 0, reply = 0;
    if (!frameLength || !destination || !frameLengthsOf(portType, n, reply))
        return 0;
    if (dataLength > n - 7 || (dataLength > 0 && !data))
        return 0;
    // Clears before copying, so data must not lie inside the destination area. The zero fill
    // counts in the CRC.
    std::memset(destination, 0, kIapFrameArea);
    destination[0] = kIapFrameStart;
    destination[1] = command;
    destination[2] = uint8_t(dataLength);
    if (dataLength)
        std::memcpy(destination + 3, data, dataLength);
    destination[n - 4] = flag;
    // Covers command to flag, so the flag must be set before this. The CRC is stored low byte
    // first, unlike the big-endian numbers in the data.
    const uint16_t crc = yvCheck_crc16Xmodem(destination + 1, n - 4);
    destination[n - 3] = uint8_t(crc);
    destination[n - 2] = uint8_t(crc >> 8);
    destination[n - 1] = kIapFrameEnd;
    *frameLength = n;
    return 1;
}

// Tests the start byte, end byte and CRC of a frame of exactly length bytes. For the 56-byte reply
// of port type 3 the sum runs over bytes 1 to 52 and is compared with bytes 53 and 54.
int yvIap_checkFrame(const uint8_t *frame, uint32_t length)
{
    if (!frame || length < 8 || frame[0] != kIapFrameStart || frame[length - 1] != kIapFrameEnd)
        return 0;
    const uint16_t crc = yvCheck_crc16Xmodem(frame + 1, length - 4);
    return frame[length - 3] == uint8_t(crc) && frame[length - 2] == uint8_t(crc >> 8) ? 1 : 0;
}

// Reads the information block at the very end of the image: the model name as Base64 text in the
// first 64 bytes, then 16 words. info is written before the checks are done, so its content counts
// only after a return of 1.
int yvUpgrade_CheckFileData(const uint8_t *image, uint32_t size, yvUpgradeInfo *info)
{
    if (!image || !info || size == 0)
        return 0;
    if (size < kIapInfoBlockSize) {
        Logger::log(Logger::instance(), 2, __LINE__, kCheckFileData, "固件信息校验异常!");
        return 0;
    }
    const uint8_t *block = image + (size - kIapInfoBlockSize);
    std::memcpy(info->modelName, block, sizeof info->modelName);
    for (int i = 0; i < 16; ++i)
        info->words[i] = yvCheck_swap32(block + 64 + 4 * i);

    // Word 15 starts at byte 124 and the sum covers bytes 0 to 125, so the word's last two bytes
    // stay outside it.
    if (yvCheck_crc16Xmodem(block, 126) != (info->words[15] & 0xFFFF)) {
        Logger::log(Logger::instance(), 2, __LINE__, kCheckFileData, "固件信息校验异常!");
        return 0;
    }
    // The name text ends at its NUL within the 64 bytes; a block without one
    // is malformed. The decoded name is text: a NUL inside it would hide the
    // rest of the name from the model check.
    const void *nul = std::memchr(block, 0, 64);
    uint8_t decoded[64] = {};
    // Stays 0 when there is no NUL, which sends that case to the same rejection as a failed
    // decoding.
    int32_t produced = 0;
    if (nul) {
        const int32_t textLength = int32_t(static_cast<const uint8_t *>(nul) - block);
        produced =
            yv_base64_decode(reinterpret_cast<const char *>(block), textLength, decoded, sizeof decoded);
    }
    if (produced <= 0 || std::memchr(decoded, 0, size_t(produced))) {
        Logger::log(Logger::instance(), 2, __LINE__, kCheckFileData, "固件标志信息异常!");
        return 0;
    }
    std::memset(info->modelName, 0, sizeof info->modelName);
    std::memcpy(info->modelName, decoded, size_t(produced));
    return 1;
}

// Checks the arguments before it touches the context, so a refused call leaves the old state. The
// image and the frame buffer are kept by pointer, not copied, and must stay valid until the
// exchange ends.
int yvIap_beginUpgrade(yvIapContext *context, uint8_t *image, uint32_t size, const yvUpgradeInfo &info,
                       int32_t portType, uint8_t *frameBuffer, uint32_t bufferCapacity)
{
    uint32_t request = 0, reply = 0;
    if (!context || !image || size == 0 || !frameBuffer || bufferCapacity < kIapFrameArea ||
        !frameLengthsOf(portType, request, reply))
        return 0;
    yvIapContext &c = *context;
    c.loaderByte = uint8_t(info.words[2]);
    std::memset(c.modelName, 0, sizeof c.modelName);
    std::memcpy(c.modelName, info.modelName, strnlen(info.modelName, sizeof info.modelName - 1));
    c.addressValue = info.words[4] & 0xFFFFFF;
    c.fileIds[0] = uint16_t(info.words[3] >> 16);
    c.fileIds[1] = uint16_t(info.words[3]);
    // Both values are reset here, so a caller that wants others has to set them after this call.
    c.finishByte = 1;
    c.overrideAllowed = 0;

    c.firmware = image;
    c.firmwareSize = size;
    c.firmwareCrc = yvCheck_crc32(0, image, size);
    c.packetsPerBatch = kIapPacketsPerBatch;
    c.frameBuffer = frameBuffer;
    c.bufferCapacity = bufferCapacity;
    c.frameBytes = 0;
    c.portType = portType;
    c.requestLength = request;
    c.replyLength = reply;
    const uint32_t payload = request - kIapPacketOverhead;
    // Rounds up: 1000 bytes at 54 per packet are 18 full packets and one of 28, so 19.
    c.packetCount = size / payload + (size % payload ? 1 : 0);
    c.bytesSent = 0;
    c.sequenceBase = 0;
    c.lastChunk = 0;
    c.batchPackets = 0;
    c.progress = 0;
    c.step = kIapStepRequest;
    c.deviceAddressValue = 0;
    c.deviceByte = 0;
    c.deviceIds[0] = c.deviceIds[1] = 0;
    return 1;
}

int yvIap_buildRequest(yvIapContext *context)
{
    if (!context)
        return 0;
    const int32_t step = context->step;
    for (const yvIapRequestEntry &e : yvIap_requestTable)
        if (e.step == step)
            return e.request(context);
    return 0;
}

// A reply carries its request's command plus 0x80, so the query, command 1, is answered by 0x81. A
// 0 byte is also taken as the answer to the upgrade request.
const yvIapReplyEntry *yvIap_findReplyHandler(uint8_t replyByte1)
{
    for (const yvIapReplyEntry &e : yvIap_replyTable)
        if (replyByte1 == uint8_t(0x80 + e.command) || (replyByte1 == 0 && e.command == kIapUpgradeRequest))
            return &e;
    return nullptr;
}

// The reply's command byte selects the handler, not the context's step, and the CRC is tested
// separately by yvIap_checkFrame. Two bytes are enough to find a handler, which then demands a
// whole frame itself.
int yvIap_handleReply(yvIapContext *context, const uint8_t *bytes, uint32_t length, uint32_t offset)
{
    if (!bytes || offset >= length || length - offset < 2)
        return kIapNoHandler;
    const yvIapReplyEntry *e = yvIap_findReplyHandler(bytes[offset + 1]);
    return e ? e->handle(context, bytes, length, offset) : kIapNoHandler;
}

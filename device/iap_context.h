// The state of one firmware upgrade, one record per protocol engine. The
// engine keeps it zero-filled until an upgrade runs; the IAP exchange
// (device/iap_frame.h) fills and advances it. The text-mode and wireless
// upgrades keep their loaded image in it as well (firmware, firmwareSize).
//
// Only the engine thread changes the record. The step may also be read by
// any thread (the text of result 4097 depends on it), so it is atomic.
#pragma once

#include <atomic>
#include <cstdint>

struct yvIapContext
{
    // From the firmware image's information block.
    uint8_t loaderByte = 0;    // W2's low byte
    char modelName[64] = {};   // the decoded model name, NUL-terminated
    uint32_t addressValue = 0; // W4's low 24 bits
    uint16_t fileIds[2] = {};  // W3's high and low halves

    // The image and how far it has gone out.
    uint8_t *firmware = nullptr; // the image in memory, owned by the upgrade that loaded it
    uint32_t firmwareSize = 0;   // bytes of the image
    uint32_t bytesSent = 0;      // image bytes already put into data packets
    uint32_t packetCount = 0;    // packets of the whole image (the last may be short)
    uint32_t firmwareCrc = 0;    // CRC-32 of the whole image
    uint32_t sequenceBase = 0;   // number of the next data packet
    uint32_t lastChunk = 0;      // image bytes in the last packet built
    uint32_t batchPackets = 0;   // packets in the last batch built
    uint32_t packetsPerBatch = 0;

    // Where requests are built; the sequence writes frameBytes bytes from
    // frameBuffer and sets frameBytes to 0.
    uint8_t *frameBuffer = nullptr;
    uint32_t bufferCapacity = 0;
    uint32_t frameBytes = 0;

    // The link: port type 1, 2 or 3 and its frame lengths.
    int32_t portType = 0;
    uint32_t requestLength = 0;
    uint32_t replyLength = 0;

    uint8_t finishByte = 0;       // data byte of the finish request
    uint32_t overrideAllowed = 0; // 1 lets the sequence answer a refused version with command 8

    std::atomic<int32_t> step{0}; // 0 to 10; 11 ends the exchange
    int32_t progress = 0;         // 0 to 10000 (the device may report more)

    // From the device's reply to the query (command 1).
    uint32_t deviceAddressValue = 0; // 24 bits
    uint8_t deviceByte = 0;
    uint16_t deviceIds[2] = {};

    yvIapContext() = default;
    yvIapContext(const yvIapContext &) = delete;
    yvIapContext &operator=(const yvIapContext &) = delete;
};

// Feeds arbitrary received bytes to the IAP reply handlers the way the
// upgrade sequence does (every 0x71 offers a frame), with the input also
// checked as a firmware image. Each frame is copied into a buffer of exactly
// the bytes received, so a handler that reads past them is caught. After
// every reply the request of the new step is built and checked: frames
// stay inside the buffer and are valid, the counters stay consistent.
#include "device/iap_frame.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> makeImage()
{
    std::vector<uint8_t> image(3000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 31 + 7);
    return image;
}

void checkRequest(yvIapContext &c)
{
    if (c.step < 0 || c.step > kIapStepDone)
        abort();
    if (c.step == kIapStepDone)
        return;
    if (!yvIap_buildRequest(&c))
        abort(); // every step of a prepared context has a buildable request
    if (c.frameBytes > c.bufferCapacity || c.bytesSent > c.firmwareSize)
        abort();
    if (c.step == kIapStepRequest && c.portType == 2) {
        if (c.frameBytes != kIapRequestPatternLength)
            abort();
        return;
    }
    if (c.frameBytes % c.requestLength != 0)
        abort();
    for (uint32_t at = 0; at < c.frameBytes; at += c.requestLength)
        if (!yvIap_checkFrame(c.frameBuffer + at, c.requestLength))
            abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 8192)
        return 0;
    // The input as an image: the information block at its end.
    {
        std::vector<uint8_t> exact(data + 1, data + size);
        yvUpgradeInfo info;
        if (yvUpgrade_CheckFileData(exact.data(), uint32_t(exact.size()), &info)) {
            if (strnlen(info.modelName, sizeof info.modelName) == 0 ||
                strnlen(info.modelName, sizeof info.modelName) >= sizeof info.modelName)
                abort();
        }
    }

    static std::vector<uint8_t> image = makeImage();
    std::vector<uint8_t> buffer(kIapFrameBufferSize);
    yvUpgradeInfo model{};
    std::strcpy(model.modelName, "NX-5800");
    model.words[3] = 0x12345678;
    yvIapContext c;
    const int32_t port = 1 + data[0] % 3;
    if (!yvIap_beginUpgrade(&c, image.data(), uint32_t(image.size()), model, port, buffer.data(),
                            uint32_t(buffer.size())))
        abort();
    c.step = (data[0] >> 2) % 11;
    checkRequest(c);
    for (size_t at = 1; at < size; ++at) {
        if (data[at] != kIapFrameStart)
            continue;
        const size_t end = at + c.replyLength < size ? at + c.replyLength : size;
        std::vector<uint8_t> frame(data + at, data + end);
        const int r = yvIap_handleReply(&c, frame.data(), uint32_t(frame.size()), 0);
        if (frame.size() < c.replyLength && r != kIapBadArgument && r != kIapNoHandler)
            abort();
        checkRequest(c);
        if (c.step == kIapStepDone)
            break;
    }
    return 0;
}

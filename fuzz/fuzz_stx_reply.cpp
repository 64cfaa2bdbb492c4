// Feeds an arbitrary command and reply to the STX/ETX reply parser, and the
// reply as received bytes to the search for the command's answer. The first
// byte splits the input: that many following bytes are the command, the
// rest the reply.
#include "device/stx_reply.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const size_t split = std::min<size_t>(data[0], size - 1);
    std::vector<uint8_t> command(data + 1, data + 1 + split);
    std::vector<uint8_t> reply(data + 1 + split, data + size);
    uint32_t consumed = 99;
    StxReply *r = yvCmd_parseStxReply(command.data(), int32_t(command.size()), reply.data(),
                                      int32_t(reply.size()), &consumed);
    if (consumed != 0)
        abort();
    if (r) {
        if (r->length > 511 || (r->commandKind != 1 && r->text[r->length] != 0))
            abort();
        if (r->valueTextLength > 511 || r->valueText[r->valueTextLength] != 0 || r->valueTextCut > 1)
            abort();
        bool terminated = false;
        for (char c : r->code)
            terminated = terminated || c == 0;
        if (!terminated || r->ok > 1)
            abort();
    }
    yvCmd_freeStxReply(r);

    // The same bytes as what arrived after the command: frames of other
    // commands passed over never reach past them.
    uint32_t skipped = 99;
    r = yvCmd_findStxAnswer(command.data(), int32_t(command.size()), reply.data(), int32_t(reply.size()),
                            &skipped);
    if (skipped > reply.size() || (r && skipped >= reply.size()))
        abort();
    yvCmd_freeStxReply(r);
    return 0;
}

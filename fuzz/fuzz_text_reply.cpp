// Feeds arbitrary bytes to the text reply parser: it must never read or
// write out of bounds, and what it returns must stay within its fields.
// Every node is also decoded as the value of each kind of item, as the
// device pages store an answer: a switch is 0 or 1, a two-character code
// fits its 16 bits.
#include "device/command_codes.h"
#include "device/reply_value.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    // An exactly sized copy, so that any read past the length is caught.
    std::vector<uint8_t> bytes(data, data + size);
    uint32_t consumed = 0;
    yvList *list = yvCmd_parseReply(bytes.data(), int32_t(bytes.size()), &consumed);
    if (consumed > size)
        abort();
    if (list) {
        int32_t count = 0;
        for (yvListNode *n = yvList_head(list); n; n = yvList_next(n)) {
            const CommandNode *node = yvCmd_node(n);
            uint32_t packed = 0;
            if (!yvCmd_codeValue(node->code, &packed) || packed != node->codeValue || node->code[6] != 0)
                abort();
            if (node->valueLength > 127 ||
                (node->valueKind >= kCmdValueHex && node->value[node->valueLength] != 0))
                abort();
            if (node->status > 4 || node->valueKind > 3)
                abort();
            for (int32_t kind = 0; kind <= 10; ++kind) {
                for (int32_t valueType = 0; valueType <= 2; ++valueType) {
                    ItemReplyValue value;
                    if (!yvCmd_decodeTextValue(node, kind, valueType, &value))
                        continue;
                    if ((kind == 0 && value.number > 1) || (kind == 1 && value.number > 0xFFFF))
                        abort();
                }
            }
            ++count;
        }
        if (count != list->count)
            abort();
    }
    yvCmd_freeList(&list);
    yvCmd_isAck(bytes.data(), int32_t(bytes.size()));
    return 0;
}

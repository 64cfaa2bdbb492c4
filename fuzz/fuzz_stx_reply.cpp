// Feeds an arbitrary command and reply to the STX/ETX reply parser, the
// reply as received bytes to the search for the command's answer, and the
// frames split from them to the book of owed commands (the command owed
// once before, then in flight). The first byte splits the input: that many
// following bytes are the command, the rest the reply.
#include "device/answer_book.h"
#include "device/protocol_kind.h"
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

    const QByteArray cmd(reinterpret_cast<const char *>(command.data()), int(command.size()));
    AnswerBook book;
    book.begin(kProtocolStx, cmd, 1, nullptr);
    book.finish();
    book.begin(kProtocolText, cmd, 2, nullptr);
    book.finish();
    book.begin(kProtocolStx, AnswerBook::stepQuery(kProtocolStx), 0, nullptr, true);
    book.finish();
    book.begin(kProtocolStx, cmd, 3, nullptr);
    int owed = book.owed();
    size_t at = 0;
    while (at < reply.size()) {
        uint32_t kind = 0;
        const int32_t n = AnswerBook::frameAt(reply.data() + at, int32_t(reply.size() - at), &kind);
        if (n == 0)
            break;
        if (n < 0) {
            ++at;
            continue;
        }
        if (size_t(n) > reply.size() - at)
            abort();
        const AnswerBook::Arrival a =
            book.arrive(kind, QByteArray(reinterpret_cast<const char *>(reply.data() + at), n));
        if (a.dropped && !a.settled.isEmpty())
            abort();
        // Each command is settled once at most.
        owed -= a.settled.size();
        if (owed != book.owed() || owed < 0)
            abort();
        at += size_t(n);
    }
    book.finish();
    return 0;
}

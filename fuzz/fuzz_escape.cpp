// Feeds arbitrary text to the escape decoders and checks how they agree:
// the validity check matches what unescape decodes, the measure counts what
// it decodes to, escaping the result gives it back, and escaping arbitrary
// bytes always decodes to those bytes.
#include "device/command_codes.h"
#include "device/escape.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    std::vector<char> text(data, data + size);
    const uint32_t len = uint32_t(size);
    const char *t = text.data();

    const QByteArray bytes = yvCmd_unescape(t, len);
    const int valid = yvCmd_checkEscapes(t, len);
    if (!valid && !bytes.isEmpty())
        abort();
    uint32_t width = 0, count = 0;
    yvCmd_escapedLength(t, len, &width, &count);
    if (width < count || count > len)
        abort();
    if (valid && (count != uint32_t(bytes.size()) || width != len))
        abort();
    if (valid &&
        yvCmd_unescape(yvCmd_escape(bytes.constData(), uint32_t(bytes.size())).constData(),
                       uint32_t(yvCmd_escape(bytes.constData(), uint32_t(bytes.size())).size())) != bytes)
        abort();
    const QByteArray escaped = yvCmd_escape(t, len);
    if (yvCmd_unescape(escaped.constData(), uint32_t(escaped.size())) != QByteArray(t, int(len)))
        abort();
    yvCmd_escapeAll(t, len);

    // The in-place decoders of reply values never grow their input.
    std::vector<uint8_t> a(data, data + size), b(data, data + size);
    if (yvCmd_unescapeTextValue(a.data(), len) > len || yvCmd_unescapeReplyValue(b.data(), len) > len)
        abort();
    return 0;
}

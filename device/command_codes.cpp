/*
 * Turns command text into a list of CommandNode entries and decodes their values.
 * yvCmd_parseReply() recognises two packings, "{YV:...}" and "!{A|...;}", and passes the body to a
 * parser of its own. Each parser reads a six-character code, looks at the character behind it to
 * choose query, acknowledgement or value, and appends a node; unreadable items are skipped up to
 * the next separator. Values are collected into a bounded local buffer and decoded there in place
 * by storeValue(). The returned list owns its nodes and is released with yvCmd_freeList().
 */
#include "device/command_codes.h"

#include "core/logger.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kMaxValue = sizeof(CommandNode::value) - 1; // 127 bytes and a NUL

// Digits run from 1 to 37 ('0' is 1, 'A' is 11, 'Z' is 36, '_' is 37), which gives base 38 with 0
// unused. Lower-case letters are refused.
int codeDigit(char c)
{
    if (c == '_')
        return 37;
    if (c >= '0' && c <= '9')
        return c - '0' + 1;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 11;
    return -1;
}

// Offset of needle in bytes[from, length), or -1.
int64_t find(const uint8_t *bytes, int64_t from, int64_t length, const char *needle)
{
    const int64_t n = int64_t(std::strlen(needle));
    for (int64_t i = from; i + n <= length; ++i)
        if (std::memcmp(bytes + i, needle, size_t(n)) == 0)
            return i;
    return -1;
}

bool isSeparator(uint8_t c)
{
    return c == ';' || c == ',';
}

bool isMenuCode(const uint8_t *code)
{
    return std::memcmp(code, "MNUCDS", 6) == 0 || std::memcmp(code, "MNUFDL", 6) == 0 ||
           std::memcmp(code, "MNUCDL", 6) == 0;
}

// Returns null when memory runs out; the parsers then stop, and the nodes already listed are kept.
CommandNode *newNode(const uint8_t *code, uint32_t codeValue)
{
    auto *node = new (std::nothrow) CommandNode();
    if (!node)
        return nullptr;
    std::memcpy(node->code, code, 6);
    node->codeValue = codeValue;
    return node;
}

// Decodes collected value characters by kind into the node, after keeping
// them as they stood.
// malformed says the collector met an escape of an answer's string that
// spells no byte.
void storeValue(CommandNode *node, uint32_t kind, uint8_t *chars, uint32_t n, bool replyForm,
                bool malformed = false)
{
    node->valueKind = kind;
    // The text is saved first because the decoders below overwrite chars.
    node->valueTextLength = std::min(n, kMaxValue);
    std::memcpy(node->valueText, chars, node->valueTextLength);
    node->valueText[node->valueTextLength] = 0;
    switch (kind) {
    case kCmdValueDecimal: {
        int32_t number = yvCmd_decimalValue(chars, n);
        // A decimal value is held as the four raw bytes of an int32_t, which CommandNode::number()
        // copies back. It is not text, and valueLength is not set for it.
        std::memcpy(node->value, &number, sizeof number);
        return;
    }
    case kCmdValueHex:
        // Has to be tested before decoding, which would destroy the evidence. "1F2" is malformed
        // for its odd length and decodes to nothing; "1G" is malformed too but still yields the
        // byte 0x10.
        node->valueMalformed = yvCmd_isHexText(chars, n) ? 0 : 1;
        yvCmd_hexToBytes(chars, &n);
        break;
    default:
        if (replyForm) {
            node->valueMalformed = malformed ? 1 : 0;
            n = yvCmd_unescapeReplyValue(chars, n);
        } else {
            // The text form's decoder empties a value with an invalid
            // escape; every other value of one character or more keeps at
            // least one.
            const uint32_t given = n;
            n = yvCmd_unescapeTextValue(chars, n);
            node->valueMalformed = given > 0 && n == 0 ? 1 : 0;
        }
        break;
    }
    // n is at most 127 here, so the closing NUL still fits into the 128 bytes of value.
    n = std::min(n, kMaxValue);
    std::memcpy(node->value, chars, n);
    node->value[n] = 0;
    node->valueLength = n;
}

// Collects plain value characters from i up to a separator (consumed) or end;
// keeps the first 127. Returns the position after the value.
int64_t collectPlain(const uint8_t *t, int64_t i, int64_t end, uint8_t *chars, uint32_t *n)
{
    *n = 0;
    // Goes on to the separator even when the buffer is full, so an overlong value does not spill
    // into the next code.
    while (i < end && !isSeparator(t[i])) {
        if (*n < kMaxValue)
            chars[(*n)++] = t[i];
        ++i;
    }
    return i < end ? i + 1 : i;
}

// The body of a "{YV:" text: bytes [i, end), where end is the closing brace.
void parseTextBody(yvList *list, const uint8_t *t, int64_t i, int64_t end)
{
    uint8_t chars[kMaxValue + 1];
    while (i < end && end - i >= 5) {
        uint32_t codeValue;
        // Six characters from i lie within the text: the sixth is at most the
        // closing brace, which ends the packing.
        if (!yvCmd_codeValue(reinterpret_cast<const char *>(t + i), &codeValue)) {
            // Not a code: skip to the next separator and try again behind it, so one bad item does
            // not cost the rest of the packing.
            while (i < end && !isSeparator(t[i]))
                ++i;
            if (i >= end)
                return;
            ++i;
            continue;
        }
        const int64_t after = i + 6;
        // The packing ends right after the code. Only the three menu codes are accepted like this,
        // as a value command without a value; another code in this place adds no node.
        if (after >= end) {
            if (isMenuCode(t + i)) {
                CommandNode *node = newNode(t + i, codeValue);
                if (!node)
                    return;
                node->status = kCmdValue;
                yvList_pushBack(list, node);
            }
            return;
        }
        CommandNode *node = newNode(t + i, codeValue);
        if (!node)
            return;
        const uint8_t c = t[after];
        if (c == '^' || c == '?') {
            node->status = kCmdQuery;
            yvList_pushBack(list, node);
            // Steps over the mark and the separator behind it: in "ABCDEF?;GHIJKL?" the mark is at
            // 6 and the next code is read from 8.
            i = after + 2;
        } else if (c == ',' || c == '|' || c == '}') {
            node->status = kCmdBare;
            yvList_pushBack(list, node);
            if (c != ',')
                return;
            i = after + 1;
        } else {
            // Without a prefix the value is decimal and starts right behind the code: "ABCDEF25"
            // gives 25, "ABCDEFX1F" the byte 0x1F and "ABCDEF=Hi" the text Hi. A ';' straight
            // after the code leaves no digits, which reads as 0.
            uint32_t kind = kCmdValueDecimal;
            int64_t start = after;
            if (c == 'X' || c == 'x') {
                kind = kCmdValueHex;
                ++start;
            } else if (c == '=') {
                kind = kCmdValueString;
                ++start;
            }
            uint32_t n;
            i = collectPlain(t, start, end, chars, &n);
            node->status = kCmdValue;
            storeValue(node, kind, chars, n, false);
            yvList_pushBack(list, node);
        }
        // A '|' where the next code would start ends the list.
        if (i >= end || t[i] == '|')
            return;
    }
}

// A string value of an answer from i: quoted or not, escapes kept for the
// decoder. Returns the position after the value. *malformed tells whether an
// escape begun with a hexadecimal digit goes on with a character that is
// none (it would decode as if that were 0); a backslash before any other
// character legally stands for that character.
int64_t collectReplyString(const uint8_t *t, int64_t i, int64_t end, uint8_t *chars, uint32_t *n,
                           bool *malformed)
{
    *n = 0;
    *malformed = false;
    bool full = false;
    auto store = [&](const uint8_t *from, uint32_t count) {
        // An item that does not fit ends the stored part, so that the value
        // is never stored with a piece missing from its middle.
        if (full || *n + count > kMaxValue) {
            full = true;
            return;
        }
        std::memcpy(chars + *n, from, count);
        *n += count;
    };
    bool quoted = false;
    // A double quote opens quoting only as the first character of the value. Inside the quotes
    // separators are ordinary characters, so "a;b" in quotes is one value.
    if (i < end && t[i] == '"') {
        quoted = true;
        ++i;
    }
    while (i < end) {
        const uint8_t c = t[i];
        if (quoted && c == '"') {
            quoted = false;
            ++i;
        } else if (!quoted && isSeparator(c)) {
            break;
        } else if (c == '\\' && i + 1 < end && yvCmd_isHexDigit(t[i + 1])) {
            // An escape with a hexadecimal digit is stored whole, as in \41, and decoded later by
            // yvCmd_unescapeReplyValue(). At the end of the body only two characters may be left.
            const uint32_t take = uint32_t(std::min<int64_t>(3, end - i));
            if (take == 3 && !yvCmd_isHexDigit(t[i + 2]))
                *malformed = true;
            store(t + i, take);
            i += take;
        } else if (c == '\\' && i + 1 < end) {
            // The backslash is dropped here and the character behind it kept, so \; puts a
            // separator into an unquoted value.
            store(t + i + 1, 1);
            i += 2;
        } else {
            store(t + i, 1);
            ++i;
        }
    }
    return i < end ? i + 1 : i;
}

// The body of an "!{A|" answer: bytes [i, end), end being the terminator.
void parseAnswerBody(yvList *list, const uint8_t *t, int64_t i, int64_t end)
{
    uint8_t chars[kMaxValue + 1];
    while (i < end) {
        // Question marks in front of a code are passed over.
        if (t[i] == '?') {
            ++i;
            continue;
        }
        uint32_t codeValue;
        // The length is tested first because yvCmd_codeValue() reads up to six characters.
        if (end - i < 6 || !yvCmd_codeValue(reinterpret_cast<const char *>(t + i), &codeValue)) {
            while (i < end && !isSeparator(t[i]))
                ++i;
            if (i >= end)
                return;
            ++i;
            continue;
        }
        CommandNode *node = newNode(t + i, codeValue);
        if (!node)
            return;
        const int64_t after = i + 6;
        // 0 stands for a code that ends the body; it matches no mark or prefix and becomes a
        // decimal value of 0.
        const uint8_t c = after < end ? t[after] : 0;
        if (after < end && (c == '?' || c == '!')) {
            node->status = kCmdReplyAck;
            // '!' behind the code sets the flag and '?' leaves it 0; both produce an
            // acknowledgement node without a value.
            node->ackFlag = c == '!' ? 1 : 0;
            i = after + 2;
        } else {
            node->status = kCmdReplyValue;
            uint32_t n;
            if (c == '=') {
                bool malformed;
                i = collectReplyString(t, after + 1, end, chars, &n, &malformed);
                storeValue(node, kCmdValueString, chars, n, true, malformed);
            } else if (c == 'X' || c == 'x') {
                i = collectPlain(t, after + 1, end, chars, &n);
                storeValue(node, kCmdValueHex, chars, n, true);
            } else {
                i = collectPlain(t, after, end, chars, &n);
                storeValue(node, kCmdValueDecimal, chars, n, true);
            }
        }
        yvList_pushBack(list, node);
        // As in the text form, a '|' in place of the next code ends the list.
        if (i < end && t[i] == '|')
            return;
    }
}

yvList *newList()
{
    auto *list = new (std::nothrow) yvList();
    return list;
}

} // namespace

// Meaningful for decimal nodes only, whose value starts with the bytes of an int32_t. Copying
// avoids reading an int through a byte array.
int32_t CommandNode::number() const
{
    int32_t n;
    std::memcpy(&n, value, sizeof n);
    return n;
}

// Packs two groups of three characters into 16 bits each. The largest group is 37 * 1444 + 37 * 38
// + 37 = 54871, which fits. For "MNUCDS" the high half is 23 * 1444 + 24 * 38 + 31 = 34155 and the
// low half 19333. *out is written only on success, and reading stops at the first invalid
// character.
int yvCmd_codeValue(const char *code, uint32_t *out)
{
    if (!code || !out)
        return 0;
    uint32_t high = 0, low = 0;
    for (int i = 0; i < 6; ++i) {
        const int d = codeDigit(code[i]);
        if (d < 0)
            return 0;
        if (i < 3)
            high = high * 38 + uint32_t(d);
        else
            low = low * 38 + uint32_t(d);
    }
    *out = high << 16 | low;
    return 1;
}

int yvCmd_codeFromText(const char *text, int32_t length, uint32_t *out)
{
    if (!text || !out || length != 6)
        return 0;
    return yvCmd_codeValue(text, out);
}

// Returns null when no complete packing is found or memory runs out, and an empty list for a
// packing without usable commands. *consumed tells the caller how many bytes can be dropped from
// the front of the buffer.
yvList *yvCmd_parseReply(const uint8_t *bytes, int32_t length, uint32_t *consumed)
{
    if (consumed)
        *consumed = 0;
    if (!bytes || length < 4)
        return nullptr;
    // The text form is accepted only when it fills the buffer from first to last byte, so all of
    // it is consumed.
    if (std::memcmp(bytes, "{YV:", 4) == 0 && bytes[length - 1] == '}') {
        yvList *list = newList();
        if (!list)
            return nullptr;
        parseTextBody(list, bytes, 4, length - 1);
        if (consumed)
            *consumed = uint32_t(length);
        return list;
    }
    const int64_t marker = find(bytes, 0, length, "!{A|");
    if (marker < 0)
        return nullptr;
    const int64_t bodyStart = marker + 4;
    // A terminator inside a quoted value does not count: search from the
    // last double quote on.
    int64_t from = bodyStart;
    for (int64_t k = length - 1; k >= bodyStart; --k) {
        if (bytes[k] == '"') {
            from = k;
            break;
        }
    }
    // ";}" is preferred so that the last separator stays out of the body; a lone "}" is the
    // fallback when there is none.
    int64_t terminator = find(bytes, from, length, ";}");
    int64_t terminatorLength = 2;
    if (terminator < 0) {
        terminator = find(bytes, from, length, "}");
        terminatorLength = 1;
    }
    if (terminator < 0) {
        // The answer has begun but not ended. Only the bytes before the marker are reported as
        // consumed, so the caller can keep the rest and parse again when more has arrived.
        if (consumed)
            *consumed = uint32_t(marker);
        return nullptr;
    }
    yvList *list = newList();
    if (!list)
        return nullptr;
    // A body of fewer than two bytes is a valid answer that carries nothing, and the list stays
    // empty.
    if (terminator - bodyStart >= 2)
        parseAnswerBody(list, bytes, bodyStart, terminator);
    // In "xx!{A|ABCDEF?;}" the marker is at 2, the body starts at 6 and the terminator is at 13,
    // so 15 bytes are consumed.
    if (consumed)
        *consumed = uint32_t(terminator + terminatorLength);
    return list;
}

// Deletes the nodes and the list, then clears the caller's pointer, so that a second call does
// nothing.
void yvCmd_freeList(yvList **list)
{
    if (!list || !*list)
        return;
    yvList *l = *list;
    while (l->count > 0 && l->head) {
        yvListNode *node = l->head;
        // A node is unlinked before it is deleted. If that fails, the loop has to end, as it would
        // meet the same head again and again.
        if (!yvList_remove(l, node))
            break;
        delete yvCmd_node(node);
    }
    delete l;
    *list = nullptr;
}

// Only the first three bytes are compared; others may follow them.
int yvCmd_isAck(const uint8_t *bytes, int32_t length)
{
    return bytes && length > 2 && std::memcmp(bytes, "{!}", 3) == 0 ? 1 : 0;
}

// 2 means that the command was not a lone '?', so the reply was not looked at. Otherwise 1 if the
// reply begins with '!', and 0 if it does not or is empty.
int yvCmd_checkSingleQuery(const uint8_t *command, int32_t commandLength, const uint8_t *reply,
                           int32_t replyLength)
{
    if (!command || commandLength != 1 || command[0] != '?')
        return 2;
    if (!reply || replyLength <= 0)
        return 0;
    return reply[0] == '!' ? 1 : 0;
}

void cmd_extract_list_pritnf(const yvList *list)
{
    if (!list) {
        YV_LOG(3, "There is null pointer!");
        return;
    }
    if (yvList_isEmpty(list)) {
        YV_LOG(3, "There is no data in the list!");
        return;
    }
    YV_LOG(3, "There is have %d node in the list!", list->count);
    for (yvListNode *n = list->head; n; n = n->next) {
        const CommandNode *node = yvCmd_node(n);
        // Nodes whose status or value kind lies outside the known ranges are left out, so fewer
        // lines than the count above may appear.
        if (node->status < 1 || node->status > 4 || node->valueKind < 1 || node->valueKind > 3)
            continue;
        // Decimal values are raw integer bytes and need number(). The other kinds are printed as
        // text, which stops at the first zero byte of a decoded value.
        if (node->valueKind == kCmdValueDecimal)
            YV_LOG(3, "%s %d %d %d %d !", node->code, int(node->ackFlag), int(node->status),
                   int(node->valueKind), int(node->number()));
        else
            YV_LOG(3, "%s %d %d %d %d %s !", node->code, int(node->ackFlag), int(node->status),
                   int(node->valueKind), int(node->valueLength), reinterpret_cast<const char *>(node->value));
    }
}

int yvCmd_isHexDigit(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') ? 1 : 0;
}

// A character that is no hexadecimal digit gives 0, the same as '0', so a caller that must tell
// them apart has to use yvCmd_isHexDigit() first.
int yvCmd_hexValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

int yvCmd_isHexPair(const uint8_t *pair)
{
    return pair && yvCmd_isHexDigit(pair[0]) && yvCmd_isHexDigit(pair[1]) ? 1 : 0;
}

// An empty text passes, even with a null pointer; an odd length fails because the last byte would
// be incomplete.
int yvCmd_isHexText(const uint8_t *text, uint32_t length)
{
    if (length % 2 != 0 || (!text && length != 0))
        return 0;
    for (uint32_t i = 0; i < length; ++i)
        if (!yvCmd_isHexDigit(text[i]))
            return 0;
    return 1;
}

// Works in place: byte i is written after characters 2i and 2i + 1 were read, so no unread input
// is overwritten. "1F20" becomes 0x1F 0x20 and the length goes from 4 to 2. An odd length or a
// null buffer sets the length to 0.
void yvCmd_hexToBytes(uint8_t *buffer, uint32_t *length)
{
    if (!length)
        return;
    if (!buffer || *length % 2 != 0) {
        *length = 0;
        return;
    }
    const uint32_t n = *length / 2;
    for (uint32_t i = 0; i < n; ++i)
        buffer[i] = uint8_t(yvCmd_hexValue(buffer[2 * i]) << 4 | yvCmd_hexValue(buffer[2 * i + 1]));
    *length = n;
}

// Skips leading white space, takes one sign and stops at the first character that is no digit: "
// -5x" gives -5, "12.7" gives 12 and no digits at all give 0.
int32_t yvCmd_decimalValue(const uint8_t *text, uint32_t length)
{
    if (!text)
        return 0;
    uint32_t i = 0;
    while (i < length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // Capped at 2^32 in each step, so a long row of digits cannot overflow the 64-bit value. The
    // cap lies beyond the int32_t range, so "9999999999" still ends as INT32_MAX after the clamp.
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(1) << 32);
    if (negative)
        value = -value;
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Decodes in place and returns the new length; the output is never longer than the input. 0 means
// an empty or an invalid value, and the buffer may then be partly overwritten.
uint32_t yvCmd_unescapeTextValue(uint8_t *value, uint32_t length)
{
    if (!value)
        return 0;
    // Checked over the whole value before anything is written: an escaped brace makes all of it
    // invalid.
    for (uint32_t k = 0; k + 1 < length; ++k)
        if (value[k] == '\\' && (value[k + 1] == '{' || value[k + 1] == '}'))
            return 0;
    uint32_t out = 0;
    for (uint32_t k = 0; k < length;) {
        if (value[k] != '\\') {
            value[out++] = value[k++];
            continue;
        }
        const uint32_t rest = length - k - 1;
        // In "A\42C" three characters follow the backslash; the first two give 0x42, so the result
        // is "ABC" with length 3.
        if (rest >= 2) {
            if (!yvCmd_isHexDigit(value[k + 1]) || !yvCmd_isHexDigit(value[k + 2]))
                return 0;
            value[out++] = uint8_t(yvCmd_hexValue(value[k + 1]) << 4 | yvCmd_hexValue(value[k + 2]));
            k += 3;
        } else if (rest == 1) {
            // A lone trailing character after a backslash is kept as it is.
            value[out++] = value[k + 1];
            k += 2;
        } else {
            // A backslash at the very end has nothing to escape and stays.
            value[out++] = value[k++];
        }
    }
    return out;
}

uint32_t yvCmd_unescapeTextValueGuarded(uint8_t *value, uint32_t length)
{
    if (!value || length == 0)
        return 0;
    return yvCmd_unescapeTextValue(value, length);
}

// More lenient than the text form: a bad escape does not empty the value. Decodes in place and
// returns the new length.
uint32_t yvCmd_unescapeReplyValue(uint8_t *value, uint32_t length)
{
    if (!value || length == 0)
        return 0;
    uint32_t start = 0;
    if (value[0] == '"') {
        // Two characters or fewer leave nothing between the quotes.
        if (length <= 2)
            return 0;
        start = 1;
        // The last character is dropped without a look at what it is. For "ab" in quotes the
        // length goes from 4 to 3, and the loop copies positions 1 and 2.
        length -= 1; // the closing character
    }
    uint32_t out = 0;
    for (uint32_t k = start; k < length;) {
        const uint8_t c = value[k];
        if (c != '\\' || k + 1 >= length) {
            value[out++] = c; // also a backslash at the end
            ++k;
        } else if (yvCmd_isHexDigit(value[k + 1]) && k + 2 < length) {
            // The second character is not tested, and one that is no digit counts as 0: \4G gives
            // 0x40. collectReplyString() has already marked such a value as malformed.
            value[out++] = uint8_t(yvCmd_hexValue(value[k + 1]) * 16 + yvCmd_hexValue(value[k + 2]));
            k += 3;
        } else if (yvCmd_isHexDigit(value[k + 1])) {
            // Backslash and one digit at the end: the backslash is dropped.
            value[out++] = value[k + 1];
            k += 2;
        } else {
            value[out++] = value[k + 1];
            k += 2;
        }
    }
    return out;
}

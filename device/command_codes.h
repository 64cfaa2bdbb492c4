// Six-character parameter codes packed into 32-bit values, and the parser of
// text commands "{YV:...}" and of the devices' "!{A|...;}" answers into lists
// of CommandNode records. Plain functions without state; any thread may call
// them on its own buffers.
#pragma once

#include "device/yvlist.h"

#include <cstdint>

// valueKind of a CommandNode.
enum CommandValueKind : uint32_t
{
    kCmdValueNone = 0,
    kCmdValueDecimal = 1, // signed 32-bit number in the first four value bytes
    kCmdValueHex = 2,     // bytes given as hexadecimal digit pairs
    kCmdValueString = 3,  // bytes of an escaped string
};

// status of a CommandNode.
enum CommandStatus : uint32_t
{
    kCmdBare = 0,       // code without value
    kCmdValue = 1,      // code with a value (or a closing MNUCDS/MNUFDL/MNUCDL)
    kCmdQuery = 2,      // code followed by '?' or '^'
    kCmdReplyValue = 3, // value in an "!{A|" answer
    kCmdReplyAck = 4,   // '?' or '!' after a code in an "!{A|" answer
};

// One item of a parsed text command or answer; a node of a yvList. Allocated
// zero-filled by the parser and released with yvCmd_freeList.
struct CommandNode : yvListNode
{
    char code[8];         // the six code characters, NUL-terminated
    uint32_t codeValue;   // the packed code
    uint32_t valueKind;   // CommandValueKind
    uint32_t ackFlag;     // in an answer: 1 when the code was followed by '!'
    uint32_t status;      // CommandStatus
    uint32_t valueLength; // value bytes for the hex and string kinds
    uint8_t value[128];   // at most 127 bytes, always followed by a NUL
    // The value's characters as they stood in the text, before decoding (at
    // most 127, NUL-terminated): a reader that knows the parameter's value
    // kind interprets them itself, for example hexadecimal digits written
    // without the "x" that the text form would read as a decimal number.
    uint8_t valueText[128];
    uint32_t valueTextLength;
    // 1 when the value's characters are malformed for their form: a
    // hexadecimal value with a character that is no hexadecimal digit or an
    // odd number of digits, a string with an escape that spells no byte.
    // What value and valueLength hold then was decoded from nothing the
    // device told.
    uint32_t valueMalformed;

    // The number of a decimal value.
    int32_t number() const;
};

// The node of a list of CommandNode records (null for null).
inline CommandNode *yvCmd_node(yvListNode *node)
{
    return static_cast<CommandNode *>(node);
}

// Packs six characters of 0-9, A-Z and '_': 1 and the value in out; 0 when a
// character is outside the alphabet (out is then unchanged). Reading stops
// at the first character that fails, so a shorter NUL-terminated text is
// safe.
int yvCmd_codeValue(const char *code, uint32_t *out);
// As yvCmd_codeValue, but 0 unless length is exactly 6 and both pointers are
// given.
int yvCmd_codeFromText(const char *text, int32_t length, uint32_t *out);

// Parses a "{YV:...}" text or the first "!{A|" answer in bytes. Returns a new
// list (possibly empty) or null when no text is recognised. consumed (when
// given) receives how many leading bytes the caller may drop: the whole text
// for "{YV:", the answer up to its terminator for "!{A|", the bytes before
// the marker of an answer that is not complete yet, otherwise 0.
yvList *yvCmd_parseReply(const uint8_t *bytes, int32_t length, uint32_t *consumed = nullptr);
// Frees every node and the list head, and clears *list. Null is accepted.
void yvCmd_freeList(yvList **list);
// 1 when bytes begin with the acknowledgement "{!}".
int yvCmd_isAck(const uint8_t *bytes, int32_t length);
// For the one-character command "?": 1 when a reply is given and begins with
// '!', else 0. 2 for any other command or a missing one.
int yvCmd_checkSingleQuery(const uint8_t *command, int32_t commandLength, const uint8_t *reply,
                           int32_t replyLength);
// Writes the list to the log at INFO level, a diagnostic aid.
void cmd_extract_list_pritnf(const yvList *list);

// Helpers of the parser, shared with the other codecs.
int yvCmd_isHexDigit(uint8_t c);
// Value of a hexadecimal digit; 0 for any other character.
int yvCmd_hexValue(uint8_t c);
// 1 when both of the two characters at pair are hexadecimal digits.
int yvCmd_isHexPair(const uint8_t *pair);
// 1 when the length characters at text are hexadecimal digit pairs: an
// even number of them (none included), each a hexadecimal digit.
int yvCmd_isHexText(const uint8_t *text, uint32_t length);
// Turns hexadecimal digit pairs into bytes in place; *length is halved, and
// becomes 0 for an odd length.
void yvCmd_hexToBytes(uint8_t *buffer, uint32_t *length);
// A decimal number as text values carry it: leading white space, an optional
// sign, then digits up to the first other character (0 when there are none);
// clamped to the signed 32-bit range.
int32_t yvCmd_decimalValue(const uint8_t *text, uint32_t length);
// In-place decoders of string values; they return the new length.
// "{YV:" form: "\XX" is a byte; an invalid escape empties the whole value.
uint32_t yvCmd_unescapeTextValue(uint8_t *value, uint32_t length);
uint32_t yvCmd_unescapeTextValueGuarded(uint8_t *value, uint32_t length);
// "!{A|" form: surrounding quotes removed, "\XY" a byte, "\c" the character c.
uint32_t yvCmd_unescapeReplyValue(uint8_t *value, uint32_t length);

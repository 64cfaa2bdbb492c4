// The value a device reported for one configuration item, decoded by what
// the item holds rather than by the form its reply happens to take.
//
// The reply parsers read a value by its form alone: a text-command value
// without "x" or "=" and every STX/ETX query answer are read as decimal
// numbers. Some values are written in other forms: a text-command SELT value
// of the hexadecimal type goes out as hexadecimal digits without "x", text
// values of SELT lists go out as plain characters, and STX/ETX devices answer
// a query in the form the value was written. Read by form, such values come
// back as wrong numbers or as 0. These functions take the characters the
// reply records keep as they stood and interpret them by the item's value
// kind, so that a value written and read back is the value written.
//
// Item kinds and SELT value types are numbered as in the configuration
// item records: kinds 0 RADIO, 1 SELT_TWO_CHAR, 2 SELT_ONE_CHAR, 3 EDIT_NUM,
// 4 EDIT_CHAR, 5 SELT, 6 to 10 the custom kinds; SELT value types 0 number,
// 1 text, 2 number written in hexadecimal.
#pragma once

#include <QByteArray>

#include <cstdint>

struct CommandNode;
struct StxReply;
struct BinaryReply;

struct ItemReplyValue
{
    // RADIO: 0 or 1; SELT_TWO_CHAR: the code, first character in the high
    // byte; EDIT_NUM and SELT of the number types: the number. For the other
    // kinds the value read as a decimal number.
    uint32_t number = 0;
    // EDIT_CHAR: the text's bytes; SELT of the text type: the text; custom
    // kinds: the value bytes. For number kinds the characters of the value.
    QByteArray bytes;
    // The reply held more value characters than its record keeps: `bytes`
    // are only the first of them.
    bool cut = false;
};

// A text-command answer node (value status). False, leaving out unchanged,
// for a null node, one that carries no value (an acknowledgement, a query,
// a bare code), or one whose value is not of the item's kind: a number kind
// takes only a whole number in its field's range (at most ten decimal or
// eight hexadecimal digits, nothing after them) or one to four bytes in
// hexadecimal; the custom keys and the data-editing rules take no empty
// value (it tells none of theirs). Also false, for every kind, when the
// value's characters are malformed for their form (valueMalformed: "x" and
// characters that are no hexadecimal digit pairs, an escape that spells no
// byte).
bool yvCmd_decodeTextValue(const CommandNode *node, int32_t itemKind, int32_t seltValueType,
                           ItemReplyValue *out);
// An acknowledged STX/ETX reply: a query's answer, or the text of a
// "^3^39999" or "RBB" command. False for null, a refusal, a plain
// acknowledgement, or a query's acknowledgement without value characters
// for an item of a number or choice kind, the custom keys or the
// data-editing rules (it tells no value; for an EDIT_CHAR, the OCR template
// and the other custom kinds it is the empty text). A query's answer for a
// number or choice kind must be one of its kind, as for text commands
// ("xZZ" is none); texts and the custom kinds keep their characters.
bool yvCmd_decodeStxValue(const StxReply *reply, int32_t itemKind, int32_t seltValueType,
                          ItemReplyValue *out);
// A successful answer to a 0x7E read frame (type 0x01). These devices take
// and give SELT numbers of every type in decimal. False for null, a refusal,
// an answer of another frame type, or a read acknowledged without a value
// after its code (no digit, nothing after "=" or "X") for an item of a
// number or choice kind, the custom keys or the data-editing rules (as for
// STX/ETX; for an EDIT_CHAR, the OCR template and the other custom kinds it
// is the empty text). Also false, for every kind, for a value malformed for
// its form (BinaryReply::malformed).
bool yvCmd_decodeBinaryValue(const BinaryReply *reply, int32_t itemKind, int32_t seltValueType,
                             ItemReplyValue *out);

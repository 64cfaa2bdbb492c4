// Replies of the STX/ETX command protocol and the 0x7E binary frames.
//
// Binary frame, requests and replies alike (n + 7 bytes):
//   0       0x7E
//   1       frame type
//   2..3    payload length n, little-endian
//   4..     n payload bytes
//   4 + n   CRC-16/XMODEM of bytes 0 .. 3 + n, low byte first
//   6 + n   0x7F
// Plain functions without state; any thread may call them on its own buffers.
#pragma once

#include <QByteArray>

#include <cstdint>

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kFrameStart = 0x7E;
constexpr uint8_t kFrameEnd = 0x7F;
constexpr int kFrameOverhead = 7;

// Frame types the parser knows.
enum BinaryFrameType : uint8_t
{
    kFrameReadParameter = 0x01,
    kFrameWriteParameter = 0x02,
    kFrameEnterProgramming = 0x04,
    kFrameLeaveProgramming = 0x05,
    kFrameProgrammingOther = 0x06,
    kFrameIdentify = 0x50,
};

// The parsed reply to one STX/ETX command. Released with yvCmd_freeStxReply.
struct StxReply
{
    char code[16];        // the command's code characters, NUL-terminated
    uint32_t commandKind; // 0 plain, 1 query, 3 "RBB" command, 4 "^3^39999" command
    uint32_t ok;          // 1 when the device acknowledged
    uint32_t resultKind;  // 1 acknowledgement, 2 "RBB" text, 3 value
    uint32_t length;      // text bytes
    uint8_t text[512];    // a query's number in the first four bytes, else
                          // the text: at most 511 bytes, always NUL-terminated
    // An acknowledged query: the value characters of the answer as they stood
    // (after the code, before the acknowledgement; at most 511, as many as
    // `text` holds, NUL-terminated), for readers that know the value is not
    // a decimal number (texts, hexadecimal digits). A query answer can be
    // long: a data-editing rules item answers four rules in one value.
    uint8_t valueText[512];
    uint32_t valueTextLength;
    // 1 when the answer's value had more characters than valueText holds
    // (it then holds the first 511 of them).
    uint32_t valueTextCut;

    // The number of an acknowledged query.
    int32_t number() const;
};

// The parsed content of one binary frame. Released with
// yvCmd_freeBinaryReply.
struct BinaryReply
{
    uint32_t code;      // types 1 and 2: payload bytes 1 to 4, little-endian
    uint32_t valueKind; // 1 decimal, 2 hexadecimal, 3 string or raw data
    uint32_t ok;        // 1 when the frame reports success
    uint32_t frameKind; // 3 for types 1 and 0x50, 1 for type 2, 0 for 4 to 6
    uint32_t length;    // value bytes
    uint8_t value[64];  // a decimal's u32 in the first four bytes, else bytes
    // 1 for a successful read (type 1) whose answer carries no value after
    // its code: nothing after the code, no digit of a decimal, nothing after
    // '=', no whole hexadecimal pair after 'X'. Its decimal then reads 0 and
    // its bytes are empty, neither of which the device told.
    uint32_t noValue;
    // 1 for a read whose value characters are malformed for their form: a
    // hexadecimal value with a character that is no hexadecimal digit or an
    // odd number of digits, a string with a backslash followed by neither a
    // backslash nor two hexadecimal digits. The value bytes were then decoded
    // from nothing the device told.
    uint32_t malformed;

    // The four code characters in frame order ("BALE"), up to the first NUL.
    QByteArray codeText() const;
    // The number of a decimal value.
    uint32_t number() const;
};

// How a reply frame stands to a command, by what it carries.
enum class ReplyClaim : uint8_t
{
    // It names the command: its code (all of an "RBB" command, the ten
    // characters of a raw "^3^39999" command; a write's code alone or the
    // whole command, value included), or a parameter's code in a 0x7E read
    // or write answer.
    Names,
    // It names no command: a bare acknowledgement or refusal (STX ACK ETX,
    // a 0x7E refusal that is the status byte alone, an answer of a frame
    // type that carries no code), or a text that is no command's
    // ("SAVED", "OK-DONE"). It answers whichever command is owed an answer.
    Bare,
    // It carries another command's answer: another code (or the command's
    // code with another value), another "RBB" or raw command, another frame
    // type or parameter; or it is no whole frame.
    Other,
};
// Whether the answer to an STX/ETX command always names it: a query (its
// answer carries its code) or RBBBB26 (its labelled product information).
bool yvCmd_stxAnswerNamesCommand(const uint8_t *command, int32_t commandLength);
// reply must be one whole STX/ETX frame (optionally after "!").
ReplyClaim yvCmd_stxClaim(const uint8_t *command, int32_t commandLength, const uint8_t *reply, int32_t replyLength);
// frame must be one whole 0x7E frame; command a 0x7E request.
ReplyClaim yvCmd_binaryClaim(const uint8_t *command, int32_t commandLength, const uint8_t *frame, int32_t length);

// Parses reply as the answer to command (both STX ... ETX frames; the reply
// may also begin "!" STX). Null when the reply is not a complete frame or
// when it carries another command's answer (yvCmd_stxClaim gives Other).
// A frame that carries no code (a bare ACK or NAK, "SAVED") answers the
// command as the protocol reads it: ok is the acknowledgement. A query's
// acknowledgement without value characters after its code tells no value:
// valueTextLength is 0. consumed is set to 0.
StxReply *yvCmd_parseStxReply(const uint8_t *command, int32_t commandLength, const uint8_t *reply,
                              int32_t replyLength, uint32_t *consumed = nullptr);
void yvCmd_freeStxReply(StxReply *reply);
// The length of the whole STX/ETX frame (from STX, or "!" STX, to its ETX)
// at the front of bytes; 0 while it is not complete, -1 when bytes do not
// begin with one. The frame ends at the first ETX that is the last byte
// received or that the start of another frame follows (an ETX with other
// bytes behind it is a character of a value).
int32_t yvCmd_stxFrameLength(const uint8_t *bytes, int32_t length);
// Looks for the answer to command in the bytes received since it was sent:
// whole frames at their front that answer another command (a heart-beat
// answered late, an earlier command's acknowledgement) are passed over.
// The answer (as yvCmd_parseStxReply gives it), or null while none is
// there; *skipped is the number of leading bytes such frames take, which
// the caller drops (also when the answer was found behind them).
StxReply *yvCmd_findStxAnswer(const uint8_t *command, int32_t commandLength, const uint8_t *bytes, int32_t length,
                              uint32_t *skipped);

// True when the length bytes at frame are exactly one binary frame: 0x7E
// first, 0x7F last, the length field n with n + 7 = length and the CRC right.
bool yvCmd_isBinaryFrame(const uint8_t *frame, int32_t length);
// Finds the first whole binary frame in bytes (a 0x7E whose length field,
// end byte and CRC agree; a 0x7E inside noise or another frame that does not
// is passed over): true with its offset and length, false when none is
// complete yet.
bool yvCmd_findBinaryFrame(const uint8_t *bytes, int32_t length, int32_t *offset, int32_t *frameLength);

// Parses frame, which must be exactly one binary frame, as the answer to a
// request of type expectedType. Null when no frame is recognised; ok 0 when
// the device refused. A read's acknowledgement without a value after its
// code tells no value: noValue is 1. consumed is the frame's length for an
// accepted identify frame and 0 otherwise.
BinaryReply *yvCmd_parseBinaryFrame(uint8_t expectedType, const uint8_t *frame, int32_t length,
                                    uint32_t *consumed = nullptr);
void yvCmd_freeBinaryReply(BinaryReply *reply);
// Looks for the answer to the binary request command in the bytes received
// since it was sent: whole frames at their front that answer another
// request (yvCmd_binaryClaim gives Other: another type, or a read or write
// that names another parameter) are passed over. The answer (as
// yvCmd_parseBinaryFrame gives it for the request's type), or null while
// none is there; *skipped is the number of leading bytes such frames take,
// which the caller drops (also when the answer was found behind them).
BinaryReply *yvCmd_findBinaryAnswer(const uint8_t *command, int32_t commandLength, const uint8_t *bytes,
                                    int32_t length, uint32_t *skipped);

// Builds a binary frame; empty when the payload is longer than 65,535 bytes
// or missing while length is not 0.
QByteArray yvCmd_buildBinaryFrame(uint8_t type, const uint8_t *payload, uint32_t length);

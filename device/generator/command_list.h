// The write commands of changed configuration items.
//
// generateCommandList turns a list of changed items, each with the protocol
// kind of its item section, into the commands that write them: text commands
// "{YV:...}" (kind 1) carry several settings each, STX/ETX commands (kind 2)
// and 0x7E frames (kind 4) one setting each. The device page posts them one
// at a time to the protocol engine as write requests.
//
// What goes on the wire for each value kind (the value fields come from
// `newValue`, the SELT value type from `defaultValue`; codes and texts are
// Latin-1). A reader that stores a device's answer must take the same form
// back.
//
// Text commands, kind 1. A frame is "{YV:", elements each followed by ",",
// and "}". An element is the code and:
//   RADIO          "1" when `on` is not 0, else "0"
//   SELT_TWO_CHAR  "x" and `charCode` in four upper-case hex digits (x0D0A)
//   EDIT_NUM       `number` in unsigned decimal
//   EDIT_CHAR      "=" and device text of the first `textLength` bytes: ASCII
//                  letters and digits as they are, every other byte as "\"
//                  and two upper-case hex digits (a backslash too: "\5C")
//   SELT           value type 1: `selectedText` as it is (no "="); value
//                  type 2: `selected` in lower-case hex without leading zeros
//                  and WITHOUT an "x" (0x1A is "1a"); otherwise `selected` in
//                  unsigned decimal
//   other kinds    no form: refused (below), never the code alone
// Elements are packed while a frame stays within 57 characters; an element
// that fits into no frame (more than 51 characters) goes in a frame of its
// own, which is then longer than 57 characters.
//
// STX/ETX commands, kind 2: STX, the body, ETX, one command per setting.
//   RADIO, EDIT_NUM, SELT  code and the value text of kind 1
//   EDIT_CHAR "2572A", "2672A"  a long text: one command per byte over the
//                  ten ids of textCommandIdsFirst / textCommandIdsSecond, id
//                  and the byte as three decimal digits (000 to 255); "255"
//                  after the last byte of a text shorter than ten bytes; an
//                  empty text is the code and "255"
//   CUSTOMONE      `bytes` without the code, one command per data-editing
//                  rule it holds (customValuePieces)
//   CUSTOMTWO      `bytes` without the code; a value that begins "^3^3999991"
//                  is split before "^3^3999995" into two commands
//   other kinds    no form: refused (below), never the code alone; EDIT_CHAR
//                  of another code too
//
// Binary frames, kind 4: 7E 02, payload length (16 bits, low byte first), the
// payload = code and value bytes, CRC-16/XMODEM of everything before it (low
// byte first), 7F.
//   RADIO          `on` in decimal
//   EDIT_NUM       `number` in unsigned decimal
//   EDIT_CHAR      "=" and the raw bytes of `text`, at most 32, not escaped
//   SELT           value type 1: "=" and `selectedText` as it is; otherwise
//                  `selected` in unsigned decimal (no hexadecimal form)
//   CUSTOMFOUR     `keyCommand` without its first six bytes and its last byte
//   other kinds    no form: refused (below), never the code alone
//
// Items that cannot be written are refused, logged, left out of the output,
// reported through `refused` and make the call return false; the commands of
// every other item are still generated:
//   - a null item, or a protocol kind other than 1, 2 and 4;
//   - an item whose value has no form in its protocol (carriesValue): the
//     "code alone" rows above are never sent for a changed item, as a
//     scanner that acknowledges a bare code has not been told the value
//     (the Heron's "Device Label", EDIT_CHAR "40C2A" of an STX/ETX device);
//   - a SELT text value that holds a control byte, a byte above 0x7E or one of
//     , ; { } | ^ \ " (it could add commands of its own);
//   - a CUSTOMFOUR item of kind 4 whose keyCommand holds no keys (shorter
//     than 8 bytes: the code alone);
//   - a CUSTOMONE or CUSTOMTWO item of kind 2 without bytes (an empty
//     command);
//   - a kind-4 payload longer than the 65,535 bytes the length field holds.
#pragma once

#include "core/model/config_item.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVector>

#include <cstdint>

// Where an item's value goes: a write command of generateCommandList, or a
// setting code of generateSetCodeText (setcode_text.h).
enum class ValueForm
{
    Command,
    SettingCode,
};

// Whether the value of an item of a section of this protocol kind has a
// form that carries it; both builders leave out (refuse) every item
// without one rather than send or encode its code alone. By value kind:
//   kind 1  RADIO, SELT_TWO_CHAR, EDIT_NUM, EDIT_CHAR, SELT
//   kind 2  RADIO, EDIT_NUM, SELT, the long texts "2572A"/"2672A" (EDIT_CHAR);
//           commands also CUSTOMONE and CUSTOMTWO, whose bytes are the command
//   kind 4  RADIO, EDIT_NUM, EDIT_CHAR, SELT, CUSTOMFOUR
// No other protocol kind has a form. The answer depends on the kinds and
// the code alone, never on the value, so that a page can tell before any
// edit which items it cannot write; for the kinds RADIO to SELT the two
// forms agree.
bool carriesValue(ValueForm form, int protocolKind, const _sDeviceConfigItemInfo &item);

// The tags that begin the command texts of the custom pages: a data-editing
// rule, the OCR command and its template.
constexpr char kDataEditRuleTag[] = "^3^3999992";
constexpr char kOcrCommandTag[] = "^3^3999991";
constexpr char kOcrTemplateTag[] = "^3^3999995";

// The pieces of a custom item's value (its new block's `bytes`), in order,
// each written as a command of its own and drawn as a setting code of its
// own:
//   CUSTOMONE  a value that begins with the rule tag holds the rules of one
//              or more Format IDs one after another (the rules confirmed for
//              one write); it is cut before every further rule tag. Op codes
//              are letters and digits, so a rule the page built holds the
//              tag only at its start;
//   CUSTOMTWO  a value that begins with the OCR command tag and holds the
//              template tag is cut before the template tag, in two;
// any other value (an empty one included) or kind is one piece, as it is.
QList<QByteArray> customValuePieces(int kind, const QByteArray &bytes);

// One input element: a changed item and the protocol kind of its section.
struct KindedConfigItem
{
    int32_t protocolKind = 0;                     // 1, 2 or 4
    const _sDeviceConfigItemInfo *item = nullptr; // not owned
};

// One command, complete and ready for the transport.
struct GeneratedCommand
{
    uint32_t protocolKind = 0; // 1, 2 or 4
    QByteArray bytes;
};

// Empties commands and appends the commands of items in the order in which
// they are completed: STX/ETX commands and frames when their item is met, a
// text frame when the next element no longer fits into it (or it is one
// element's own frame) and the last text frame after all other commands.
// Returns true when every item was turned into commands; false when some were
// refused (see above), whose items are then appended to refused when given.
bool generateCommandList(const QVector<KindedConfigItem> &items, QVector<GeneratedCommand> &commands,
                         QVector<const _sDeviceConfigItemInfo *> *refused = nullptr);

// The ten ids over which an STX/ETX device spreads the long text "2572A"
// ("2572A" ... "2662A") and "2672A" ("2672A" ... "2762A"). Copies.
QStringList textCommandIdsFirst();
QStringList textCommandIdsSecond();

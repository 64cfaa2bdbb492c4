// What the read windows decide without widgets: walking an item tree, the
// requests of each protocol kind, and storing a device's answer in an item.
//
// Requests:
//   text commands  "{YV:" CODE "?," ... with the last "," dropped and "}"; a
//                  batch is closed before the item that would make the
//                  estimated reply longer than 55 characters (5 to start,
//                  then per item: RADIO 8, SELT_TWO_CHAR 12, SELT_ONE_CHAR 7,
//                  EDIT_NUM 7 + the digits of its maximum or 17 without one,
//                  EDIT_CHAR 27, SELT 8, any other kind 7)
//   STX/ETX        02 CODE "?" 03; 02 "?" 03 when nothing is left
//   0x7E frames    7E 01 05 00, four code bytes (zero-padded), 3F, the
//                  CRC-16/XMODEM of these nine bytes low byte first, 7F;
//                  7E 7F when nothing is left
//
// Storing: the answer is decoded by the item's kind and SELT value type
// (device/reply_value.h), so a value written by the command builders reads
// back as it was written, and goes into the device block:
//   RADIO          on = the number is not 0
//   SELT_TWO_CHAR  the low 16 bits of the code
//   SELT_ONE_CHAR  nothing
//   EDIT_NUM       the number
//   EDIT_CHAR      the first min(answer length, the device block's maximum
//                  length, 32) bytes
//   SELT           value type 1 ("str"): the text up to its first zero byte;
//                  otherwise the number
//   custom kinds   STX/ETX answers: CUSTOMONE, CUSTOMTWO, CUSTOMTHREE and
//                  CUSTOMFIVE keep the value bytes as the item's raw reply;
//                  frame answers: CUSTOMFOUR does, and its 12 key bytes
//                  become the device block's bytes (and the new block's
//                  while no change is pending); text answers: nothing
// and the item's device value counts as known (deviceknowledge::settle). A
// change the user made and has not written stays changed while its new value
// still differs from the value read (a re-read after reopening the port or a
// restore keeps pending edits); otherwise the changed flag is cleared. An answer without a value (a
// refusal, a bare acknowledgement) leaves the item as it was.
#pragma once

#include "core/model/config_item.h"

#include <QByteArray>
#include <QVector>

#include <cstdint>

struct CommandNode;
struct yvList;
struct StxReply;
struct BinaryReply;
struct ItemReplyValue;

namespace readplan {

// Where the next request starts: group, subgroup within it, item within that.
struct TreePosition
{
    int group = 0;
    int subgroup = 0;
    int item = 0;
};

// Number of items of the tree (null groups and subgroups count nothing).
int countItems(const ConfigItemTree &tree);
// The item at position, after moving position over the ends of subgroups
// and groups; null when the tree holds no further item.
_sDeviceConfigItemInfo *currentItem(const ConfigItemTree &tree, TreePosition &position);
// Moves past the current item.
inline void advance(TreePosition &position)
{
    ++position.item;
}
// Text commands.
constexpr int kTextEstimateStart = 5;
constexpr int kTextEstimateLimit = 55;
int textReplyEstimate(const _sDeviceConfigItemInfo &item);

struct TextBatch
{
    QByteArray command;                       // empty when no item was left
    QVector<_sDeviceConfigItemInfo *> items;  // the items asked for, in order
};
// The next batch from position on; position moves past its items. An item
// whose estimate alone exceeds the limit still gets a batch of its own.
TextBatch nextTextBatch(const ConfigItemTree &tree, TreePosition &position);

// STX/ETX and frame requests for one item's code.
QByteArray stxQuery(const QByteArray &code);
QByteArray frameQuery(const QByteArray &code);

// Text answers. A scanner may list the items of an answer in another order
// than they were asked for, or leave some out.
// Whether a node refuses its code: "CODE?" (the refusal of the "!{A|"
// form, or a question mark after a code in the "{YV:" form).
bool textNodeRefuses(const CommandNode &node);
// Whether a node of the answer refuses the item with this code.
bool textAnswerRefuses(const yvList *reply, uint32_t code);
// Whether a node carries a value ("CODE905", "CODE=text"), rather than only
// acknowledging its code ("CODE!", or the code alone).
bool textNodeCarriesValue(const CommandNode &node);
// A node of an answer and the item it answers (its index in the items asked
// for).
struct TextAnswerPair
{
    int index;
    const CommandNode *node;
};
// Pairs the nodes of a text answer with the items asked for by their codes,
// in any order: each node goes to the first item not yet paired that
// carries its code; a node that refuses its code, or carries no code of an
// item asked for, pairs with none. Items without a pair were left out.
QVector<TextAnswerPair> pairTextAnswer(const QVector<const _sDeviceConfigItemInfo *> &items,
                                       const yvList *reply);

// Storing answers (see above). False, and the item untouched, when the
// answer carries no value for it (also a value that is not one of the
// item's kind, such as letters for a number).
bool storeTextAnswer(_sDeviceConfigItemInfo *item, const CommandNode *node);
bool storeStxAnswer(_sDeviceConfigItemInfo *item, const StxReply *reply);
bool storeBinaryAnswer(_sDeviceConfigItemInfo *item, const BinaryReply *reply);
// The common part: value decoded for the item, protocol kind of the answer
// (1, 2 or 4: which custom kinds keep their bytes).
void storeDecoded(_sDeviceConfigItemInfo *item, const ItemReplyValue &value, int protocolKind);

// A read that asked for the item got no value of it (how: outcome): what
// the device holds is not known from now on (deviceknowledge::settle). A
// pending change of custom keys made on keys read earlier keeps only the
// bytes the user set; the others take the default value, which stands for
// keys not read, so that nothing of the keys read earlier goes out again.
// The bytes the user set stay the change, also where they equal that
// stand-in, until a read finds the keys they go over.
void settleNotRead(_sDeviceConfigItemInfo *item, deviceknowledge::Outcome outcome);

// Whether the item's new value differs from its device value: kinds 0-5 by
// the value of their kind (SELT_ONE_CHAR by its code; CUSTOMFOUR by its 12
// key bytes), the other custom kinds always
// (their new value is not a device value to compare with).
bool newValueDiffers(const _sDeviceConfigItemInfo &item);
// After a device value was stored: the changed flag stays only on an item
// whose new value still differs from it.
void settleChangedAfterRead(_sDeviceConfigItemInfo *item);

// STX/ETX long texts: "2572A" and "2672A" are read one character per id.
// The ids of the item's long text, or null when the item is no long text.
const QStringList *longTextIds(const QString &code);
// A character of a long text from an answer: its code 0 to 254, or -1 when
// the text ends there (255, no acknowledged number, anything out of range).
int longTextCharacter(const StxReply *reply);

} // namespace readplan

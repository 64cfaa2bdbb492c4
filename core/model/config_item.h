// Configuration items: one record per configurable parameter of a product,
// grouped into an item tree of categories (groups) and their entries
// (subgroups). The tree is a page's working copy of the parameters: the
// description readers create it, the editors write pending values into it,
// the device readers store the device's answers in it and the command
// builders and saved configurations read it.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

#include <cstdint>

// Value kinds; the enumerators are spelled as the type strings of the
// description files.
enum ConfigValueKind : int32_t
{
    RADIO = 0,
    SELT_TWO_CHAR = 1,
    SELT_ONE_CHAR = 2, // only in custom description files
    EDIT_NUM = 3,
    EDIT_CHAR = 4,
    SELT = 5,
    CUSTOMONE = 6,   // data-editing rules
    CUSTOMTWO = 7,   // OCR template
    CUSTOMTHREE = 8, // control-character table (view only)
    CUSTOMFOUR = 9,  // custom keys
    CUSTOMFIVE = 10, // date-and-time code
};

// How a SELT item's value is held ("valueType" of the description).
enum ConfigSeltValueType : int32_t
{
    SELT_VALUE_NUMBER = 0, // `selected`, written in decimal
    SELT_VALUE_TEXT = 1,   // `selectedText` ("str")
    SELT_VALUE_HEX = 2,    // `selected`, written in hexadecimal by the command builders ("hex")
};

// The type string of a value kind ("RADIO" ... "CUSTOMFIVE"); empty for a
// number outside 0..10.
QString configValueKindName(int kind);
// The value kind of a type string, or -1. Configuration descriptions know
// every kind but SELT_ONE_CHAR; custom descriptions know the kinds 0 to 5.
int configValueKindFromName(const QString &type, bool customDescription);

// One choice of a SELT item.
struct _sDeviceConfigItemChildInfo
{
    uint32_t value = 0; // number-list choice; 0 in text lists
    QString textValue;  // text-list choice; empty in number lists
    QString name;       // display name
};

// Entries of SELT lists that stand for "no value".
constexpr uint32_t kSeltNoValueNumber = 2147483647u;
constexpr const char *kSeltNoValueText = "FFFFFFFF";

// One value block; an item has three (default, device, new).
struct ConfigItemValue
{
    // Capacity of `text`. Every copy into it takes at most this many bytes.
    static constexpr uint32_t kTextCapacity = 32;

    uint8_t on = 0;                // RADIO
    uint8_t reverse = 0;           // RADIO, default block: the switch shows the inverse
    uint16_t charCode = 0;         // SELT_TWO_CHAR (first code high byte), SELT_ONE_CHAR (low byte)
    uint32_t number = 0;           // EDIT_NUM
    uint32_t min = 0;              // EDIT_NUM lower bound (unsigned)
    uint32_t max = 0;              // EDIT_NUM upper bound, 0 = none (unsigned)
    char text[kTextCapacity] = {}; // EDIT_CHAR bytes, not terminated
    uint32_t textLength = 0;       // valid bytes in `text`, 0..32
    uint32_t maxLength = 0;        // most bytes the item accepts, 0..32 once read
    uint8_t allowEmpty = 0;        // an empty EDIT_CHAR value is valid
    int32_t valueType = 0;         // SELT, default block: ConfigSeltValueType
    int32_t selected = 0;          // SELT number value (types 0 and 2)
    QString selectedText;          // SELT text value (type 1)
    QVector<_sDeviceConfigItemChildInfo> numberList; // SELT number choices, default block
    QVector<_sDeviceConfigItemChildInfo> textList;   // SELT text choices, default block
    QByteArray bytes;                                // custom kinds: the special editors' value
    QByteArray keyCommand;                           // CUSTOMFOUR: setting text built in the new block
    // CUSTOMFOUR, new block, while the page does not know the device's keys
    // and a change is pending: which of the 12 value bytes the user set (1
    // each; customkeys::userEdits), so that the keys read later are taken
    // under them and none of them is lost where it equals the stand-in.
    QByteArray keysEdited;

    // The valid bytes of `text` (never more than the field holds).
    QByteArray textBytes() const;
    // Stores at most min(limit, 32) leading bytes of `bytes` in `text` and
    // sets `textLength`; returns the number stored.
    uint32_t setText(const QByteArray &bytes, uint32_t limit = kTextCapacity);
};

// Why a page does not know the value its device holds for an item (while
// the item's `deviceValueUnknown` is set).
enum class UnknownDeviceValue : uint8_t
{
    NeverReported = 0, // nothing has told it yet (a new record; every record of a page without a device)
    NotAnswered,       // the latest read asked for it and got no value of its kind under its code
    SentUnanswered,    // the latest write sent it a value and no answer under its code told what became of it
    PartlyWritten,     // the device took part of the value sent and refused the rest
};

// One configuration item.
struct _sDeviceConfigItemInfo
{
    // Size of the raw reply buffer the read windows keep for custom kinds:
    // at most 511 reply bytes and a terminating zero.
    static constexpr uint32_t kRawReplyCapacity = 512;

    QString name;         // key in its description file; shown (translated) and used by saved files
    QString cmd;          // command code: six characters for text commands, five for STX/ETX, four for frames
    uint32_t code = 0;    // `cmd` packed; 0 unless `cmd` is six valid characters
    QString tip;          // hint beside the control; may be empty
    int32_t kind = RADIO; // ConfigValueKind
    uint8_t visible = 1;
    uint8_t read = 1;      // the STX/ETX and frame read windows query the item
    // Set while the page does not know what the device holds for the item
    // (from creation until an exchange about it is answered): `deviceValue`
    // is the device's only once the latest exchange about the item was
    // answered under its code. Every exchange's end sets it through
    // deviceknowledge::settle; `unknown` says why while it is set. While it
    // is set, the reference value is the default block.
    uint8_t deviceValueUnknown = 1;
    UnknownDeviceValue unknown = UnknownDeviceValue::NeverReported;
    // Counts the exchanges about the item that have ended (each
    // deviceknowledge::settle): a late answer to an exchange that ended
    // before tells what the device holds only while no later one has.
    uint32_t exchangesSettled = 0;
    ConfigItemValue defaultValue;
    ConfigItemValue deviceValue;
    // `newValue` is pending: a value that differs from the reference, or,
    // where the page shows no device value for the item (deviceValueShown),
    // any value the user or a loaded file gives it.
    uint8_t changed = 0;
    ConfigItemValue newValue;
    char *rawReply = nullptr; // owned, kRawReplyCapacity bytes once allocated
    uint32_t rawReplyLength = 0;
    // The device's reply held more than `rawReply` keeps: it holds only the
    // first 511 bytes of it.
    uint8_t rawReplyCut = 0;

    _sDeviceConfigItemInfo() = default;
    ~_sDeviceConfigItemInfo();
    _sDeviceConfigItemInfo(const _sDeviceConfigItemInfo &) = delete;
    _sDeviceConfigItemInfo &operator=(const _sDeviceConfigItemInfo &) = delete;

    // The block every change test compares with: the default while the
    // device's value is not known, the device value afterwards.
    const ConfigItemValue &reference() const { return deviceValueUnknown ? defaultValue : deviceValue; }

    // Keeps a device reply: allocates the buffer when needed, copies at most
    // 511 bytes, terminates them and sets `rawReplyLength`; `rawReplyCut`
    // tells whether the reply was longer (cut: its bytes are already only
    // the first of a longer reply).
    void storeRawReply(const char *bytes, uint32_t length, bool cut = false);
    void releaseRawReply();
};

// Identity items name the unit rather than configure it: values its maker
// gives each unit, by which the device finder tells units apart. They are
// the codes a text scanner answers to the finder's "{YV:INF_HW?}",
// "{YV:INFPLT?}" and "{YV:INF_SN?}" (hardware name, platform, serial
// number); of the shipped catalogue only the Larkspur's hidden "Scanner
// Serial Number" (INF_SN) is one. A user-chosen name such as the Heron's
// "Device Label" is a setting: the user types it on purpose.
//
// A page reads and saves an identity item like any other, so that saved
// files stay alike, but never takes its value from a loaded file, writes it
// to the device or puts it into a setting code: copied from another unit it
// would clone that unit's identity (two units with one serial number hide
// each other in the device list).
bool isIdentityItem(const _sDeviceConfigItemInfo &item);

// What the device holds for an item, as far as the page knows: the one
// answer every row, table, setting code, saved file, loaded file and box
// reads.
//
// Whether the latest exchange about the item told it: an answer under the
// item's code gave its value or took the value sent.
inline bool deviceValueKnown(const _sDeviceConfigItemInfo &item)
{
    return !item.deviceValueUnknown;
}
// The value a page shows, compares and saves as the device's: the device
// block once it is known. Until then, on a page that reads its device
// (readsDevice) none -- the item is "Not read" -- except for an item whose
// description leaves it unread (`read` 0) and that no exchange has touched,
// for which, as for every item of a page without a device, the default
// stands: no read is meant to ask for it.
inline const ConfigItemValue *deviceValueShown(const _sDeviceConfigItemInfo &item, bool readsDevice)
{
    if (deviceValueKnown(item))
        return &item.deviceValue;
    if (!readsDevice || (!item.read && item.unknown == UnknownDeviceValue::NeverReported))
        return &item.defaultValue;
    return nullptr;
}

// Custom keys go out in one command, and in one setting code, that sets all
// four keys. On a page that reads its device (readsDevice), while the page
// does not know the keys the device holds (not read, or left unknown by a
// write), a change of them would also set every key the user did not touch
// to the stand-in for keys not read: WRITE and the setting code leave such
// keys out (WRITE after offering a read first) until a read finds them.
inline bool keysOverUnknown(const _sDeviceConfigItemInfo &item, bool readsDevice)
{
    return readsDevice && item.kind == CUSTOMFOUR && !deviceValueKnown(item);
}

namespace deviceknowledge {

// The exchanges that tell what the device holds.
enum class Exchange : uint8_t
{
    Read,  // a query of the item's value
    Write, // a command that sends it a value
};

// How an exchange about an item ended.
enum class Outcome : uint8_t
{
    Answered,    // an answer under the item's code: its value (read), or the value sent taken (write)
    Refused,     // an answer under the item's code refused it; a refused write leaves the device as it was
    NoValue,     // an answer under the item's code carried no value of the item's kind
    OtherCode,   // only an answer under another code came (a late or stale one): none of this item's
    TimedOut,    // no answer came in time
    Unplugged,   // the device went away before it answered
    PartlyTaken, // a write in several commands: the device took some of them and refused one
};

// The one transition of what a page knows of the device's value of an
// item, when an exchange about the item ends. An answered exchange makes
// the device block, which its caller has just filled, the device's value;
// a refused write leaves what was known; any other end leaves the value
// unknown (why: `unknown`) until an exchange is answered again.
//
// The special editors' items (the custom kinds) follow the same rule: what
// their kept answer (`rawReply`) or device block holds is the device's only
// while they are known, and their pages show them as not read otherwise.
void settle(_sDeviceConfigItemInfo &item, Exchange exchange, Outcome outcome);

} // namespace deviceknowledge

// Drops the item's pending change: the new value of the kinds RADIO to SELT
// takes the reference value (the device value once one was read) and
// `changed` is cleared.
void dropPendingChange(_sDeviceConfigItemInfo &item);

// One entry of a parameter category.
struct ConfigSubGroup
{
    QString name;
    QVector<_sDeviceConfigItemInfo *> items; // owned
    uint8_t shown = 1;                       // set by the parameter search
};

// One parameter category.
struct ConfigGroup
{
    QString name;
    QVector<ConfigSubGroup *> subgroups; // owned
    uint8_t shown = 1;
};

// An item tree (owned groups in display order), a flat item list (custom
// editors) and the character-name table (character code to display name).
using ConfigItemTree = QVector<ConfigGroup *>;
using ConfigItemList = QVector<_sDeviceConfigItemInfo *>;
using CharNameTable = QMap<int, QString>;

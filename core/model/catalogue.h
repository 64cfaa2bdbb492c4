// Records of the product catalogue (json/scan/PlatformList.json,
// ProductConfig.json, ProductList.json) and of the history of opened
// products (config/history.json).
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

// One platform: the product names that belong to it.
struct PlatformInfo
{
    QString platformValue;
    QStringList products;
};

// The description files and pictures of one group of platforms; also what
// findProductConfig hands out (the caller owns that copy).
struct ProductConfigInfo
{
    QString configPath;     // configuration description (items and "SELT_CHAR_LIST")
    QString itemPath;       // item list (groups and subgroups)
    QString tablePath;      // union description
    QStringList customList; // custom description per editor position, "NULL" where none
    QString productImage;
    QString productImage1; // second picture (a wireless set); may be empty
    QStringList modelIds;  // platforms served by this entry
};

// Positions in `customList`.
enum CustomListPosition
{
    CUSTOM_DATA_EDITING = 0,  // data-editing rules (CUSTOMONE)
    CUSTOM_OCR = 1,           // OCR template (CUSTOMTWO)
    CUSTOM_CONTROL_TABLE = 2, // control-character table and date-and-time code (CUSTOMTHREE, CUSTOMFIVE)
    CUSTOM_KEYS = 3,          // custom keys (CUSTOMFOUR)
};

// One entry under a category button of the offline catalogue.
struct DetailButtonInfo
{
    QString innerButtonName; // caption and product name
    uint8_t isSpecial = 0;
    int32_t productType = 0;
    QStringList items; // the entry's variants
};

// One category button of the offline catalogue; owns its detail buttons.
struct ProductButtonInfo
{
    QString buttonName;
    QString buttonImage;
    uint8_t isSpecial = 0;
    int32_t productType = 0;
    QString productName;
    QVector<DetailButtonInfo *> detailButtons;

    ProductButtonInfo() = default;
    ~ProductButtonInfo();
    ProductButtonInfo(const ProductButtonInfo &) = delete;
    ProductButtonInfo &operator=(const ProductButtonInfo &) = delete;
};

// Port type of an offline page in the history.
constexpr uint32_t kHistroyOfflinePortType = 100;

// One recently opened product.
struct HistroyItem
{
    QString productName;
    QString portName;      // COM name or HID path; empty offline
    uint32_t portType = 0; // 1 HID vendor reports, 2 COM, 3 HID POS, 100 offline
    uint32_t portPID = 0;
    uint32_t portVID = 0;
    QString platform;
    QString deviceID; // a HID device's serial number; empty when it has none, offline and for COM ports
    uint32_t openTime = 0; // seconds since the Unix epoch (UTC)
    uint32_t productType = 0;
    uint32_t compoistType = 0;
};

// The one rule by which the history finds the entry of an opened product.
// Both of the same product name, and then: offline both (port type 100); an
// entry of a HID device with a serial number: a HID device with the same
// VID, PID and serial number, whichever /dev/hidrawN the kernel gave it at
// this plug (never a unit without a serial number on the node it used); a
// HID device with a serial number: only such an entry (never the entry of a
// unit without one on its node); otherwise (a COM port, a unit without a
// serial number) the same port name, so an entry without a serial number
// is taken over by the unit without one now on its node. Adding and the
// offline panel both use it, so the panel always shows what history.json
// holds.
bool yvSVC_sameHistroyEntry(const HistroyItem &entry, const HistroyItem &item);
// Whether two records are the same entry, every field equal: what removing
// an item of the panel takes, so that exactly the entry it shows goes.
bool yvSVC_identicalHistroyEntry(const HistroyItem &entry, const HistroyItem &item);
// The indices, ascending, of the entries that are the opened item's: the
// first is refreshed, any later one (the same device kept by port before its
// serial number was known) is dropped, so one device has one entry.
QVector<int> yvSVC_histroyMatches(const QVector<const HistroyItem *> &entries, const HistroyItem &item);

// What identifies a history entry for removal.
struct HistroyKey
{
    QString productName;
    QString portName;
    uint32_t portType = 0;
};

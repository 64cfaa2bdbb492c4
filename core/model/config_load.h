// Loading a saved configuration in two steps, so that the long part of a
// large file (reading, parsing, checking every entry) can run on a worker
// thread while the page's window stays responsive:
//   read   reads the file once and decides every entry for each item tree
//          against what never changes in an item (its name, kind, command
//          and limits); it touches no item's values.
//   apply  on the thread that owns the items: compares each value taken
//          with the item's reference now and queues it as a pending change
//          when it differs (what loading does to an item, see
//          yvSVC_analysisJson::yvSVC_analysisJsonReloadConfigmList).
#pragma once

#include "core/model/analysis_json.h"
#include "core/model/config_item.h"
#include "core/model/load_report.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <functional>

namespace configload {

// A value from a file, checked as the item's editor would check it.
struct FileValue
{
    uint8_t on = 0;
    uint16_t charCode = 0;
    uint32_t number = 0;
    QByteArray bytes;
    QString text;
    bool noValue = false; // a SELT entry that stands for "no value"
};

// A value an item takes from the file; reportIndex is its entry in the
// tree's report.
struct Taken
{
    _sDeviceConfigItemInfo *item = nullptr;
    FileValue value;
    int reportIndex = -1;
};

// What the file holds for one item tree: the values taken, and one report
// entry per entry of the file.
struct TreeLoad
{
    QVector<Taken> taken;
    loadreport::Report report;
};

enum class Result
{
    Loaded,            // the file is a configuration; trees holds one TreeLoad per tree
    OpenFailed,        // no such file, or it cannot be read
    TooLarge,          // larger than kMaxFileBytes
    NotAConfiguration, // not JSON, or not an object of groups
    Cancelled,         // the cancel flag was raised
};

struct Load
{
    Result result = Result::OpenFailed;
    QVector<TreeLoad> trees;
    // The entries no tree took, each with its most telling reason
    // (loadreport::skippedEntries of the trees' reports), as read.
    loadreport::Report skipped;
};

// The largest file loaded (16 MiB, as every description file).
constexpr qint64 kMaxFileBytes = yvSVC_analysisJson::kMaxJsonFileBytes;

// Reads the file at path and decides its entries for each tree. Safe on a
// worker thread while the items' values change; the trees themselves (their
// groups, sub-groups and items) must stay. cancel, when given and raised,
// ends the work between entries with Result::Cancelled.
Load read(const QString &path, const QVector<const ConfigItemTree *> &trees,
          const std::atomic<bool> *cancel = nullptr);
// The same for bytes already read; source names them in log lines.
Load fromBytes(const QByteArray &bytes, const QString &source, const QVector<const ConfigItemTree *> &trees,
               const std::atomic<bool> *cancel = nullptr);
// Whether the page can write an item (its protocol has a command and a
// setting code that carry the item's value).
using WritableTest = std::function<bool(const _sDeviceConfigItemInfo &)>;

// Takes the decided values into the items (the thread that owns them). An
// entry that the item's value at this moment makes invalid (an empty text
// the item allows only while it holds one) is marked in the report; true
// when that happened (Load::skipped is then to be made again). With
// writable given, an item it refuses keeps its own value and no pending
// change (a change the page could never write would stay pending after
// every write); an entry with another value is marked NotWritable.
// readsDevice: the items belong to a page that reads its device; a value
// for an item whose device value the page does not know (deviceValueShown
// gives none) is then always pending, never taken as equal to what the
// device keeps. So is a value for an item `given` names: one a write in
// progress is setting, whose value on the device is about to change.
using GivenTest = std::function<bool(const _sDeviceConfigItemInfo &)>;
bool apply(TreeLoad &load, const WritableTest &writable = WritableTest(), bool readsDevice = false,
           const GivenTest &given = GivenTest());

} // namespace configload

// Creation of the custom-setting page of an item, as the parameter editor
// does it: the page of the item's kind, wired to the editor.
//
// The editor object must have the signals signal_updateEvent(int, float),
// signal_resetValue(), signal_Restore() and signal_createCustomCmd(), and the
// slots slot_custchangeConfig() and slot_cust4changeConfig(). Each page gets
// exactly the connections of its kind:
//
//   connection                                      6   7   8   9   10
//   editor signal_updateEvent -> page slot_updateEvent   x   x   x   x   x
//   editor signal_resetValue  -> page slot_updateValue   x   x   x   x   x
//   editor signal_Restore     -> page slot_Restore                   x
//   editor signal_createCustomCmd -> slot_createCustomCmd x  x   x       x
//   page signal_changeConfig  -> editor slot_custchangeConfig  x   x     x
//   page signal_custchangeConfig -> editor slot_custchangeConfig (7)
//   page signal_changeConfig, signal_custchangeConfig
//                             -> editor slot_cust4changeConfig   (9)
//
// A kind joins by one entry in the table of customize_pages.cpp.
#pragma once

#include "core/model/config_item.h"

#include <QString>

class QObject;
class QWidget;

namespace customizepage {

// What a page is created from: the item and the subgroup that holds it, the
// product the editor shows, the editor's character-name table, the editor
// (wired to the page) and the parent (the editor's column).
struct PageRequest
{
    _sDeviceConfigItemInfo *item = nullptr;
    const ConfigSubGroup *subgroup = nullptr;
    QString platform;
    QString productName;
    const CharNameTable *charNames = nullptr;
    QObject *editor = nullptr;
    QWidget *parent = nullptr;
    // The editor is on a device it reads: a record the device did not
    // report is shown as not read.
    bool readsDevice = false;
};

// The OCR-enable value the OCR page starts from: the device value of the
// item named exactly "OCR Enable/Disable" in the subgroup; 0 when there is
// no such item or when the subgroup holds fewer than two items, and while
// it has no device value; on a page that reads its device,
// yvProductScanWidget_CustomizeTwo::kOcrEnableNotRead while the device did
// not report it (deviceValueShown gives none).
int ocrEnableValue(const ConfigSubGroup *subgroup, bool readsDevice = false);

// True when createPage builds a page for items of this kind.
bool hasPage(int kind);

// The page of the item's kind, wired to the editor (when given); null for a
// kind without a page. The caller adds it to its layout; it is deleted with
// its parent.
QWidget *createPage(const PageRequest &request);

} // namespace customizepage

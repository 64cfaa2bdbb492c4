// Progress and result codes of the three firmware-upgrade modes, and the
// fixed texts of their failure codes.
//
// The engine reports on one channel, signal_noityUpdateProessBar(int,
// QString): 0 to 10000 progress, 10001 the device has all data and starts
// writing (no cancel from then on), 10002 the engine still waits on the
// device (a keep-alive, no progress), and from 20000 on a result. The texts
// are the program's English source texts; the firmware window shows them
// through yvSVC_translate (translations/device.*.ts).
#pragma once

#include "device/iap_context.h"

#include <QString>

#include <cstdint>

enum UpgradeSignalCode : int
{
    kUpgradeProgressDone = 10000,
    kUpgradeWriting = 10001, // IAP: the device has all data and writes it
    kUpgradeKeepAlive = 10002, // the engine still waits on a device that works
    kUpgradeSucceeded = 20000,
    kUpgradeFailed = 20001,         // text: upgradeResultText of the failure code
    kUpgradeFileOpenFailed = 20004, // IAP
    kUpgradeUnknownPort = 20005,    // IAP
    kUpgradeCancelled = 20007,      // IAP
    kUpgradeLoaderStarted = 20008,  // wireless: the device switched to its loader
};

// Texts that go with the signal codes above.
extern const char kUpgradeTextSucceeded[];      // "Upgrade completed:Update successful!!"
extern const char kUpgradeTextFileOpenFailed[]; // "Upgrade failed:File opening failed!"
extern const char kUpgradeTextUnknownPort[];    // "Upgrade failed:Unknown communication port!"
extern const char kUpgradeTextCancelled[];      // "Upgrade completed:Manually cancel!"

// The firmware window gives an upgrade up after some seconds without a
// code. While an upgrade runs the engine sends a code at least this often
// (held-back progress, else kUpgradeKeepAlive), however long a wait on the
// device lasts (the verdict of a text-mode upgrade may take 60 s; one per
// cent of a large image takes half a minute at 9600 baud).
constexpr uint32_t kUpgradeKeepAliveMs = 2000;

// Failure code of an upgrade whose device went away (unplugged, its port
// gone): "Upgrade failed:The device was disconnected!".
constexpr uint32_t kUpgradeLinkLost = 4100;

// Failure code 4097 (no reply in time) means different things before and
// after the device has received everything: its text depends on the step
// of the upgrade.
constexpr uint32_t kUpgradeReplyTimeout = 4097;

// The text of a failure code; for 4097, "Upgrade failed:Firmware update
// successful, with abnormal errors!" when step is above 6, else "Upgrade
// failed:Waiting for receipt timeout!". Unknown codes give "Upgrade
// failed:Unknown error!". A pure function: any thread may call it.
QString upgradeResultText(uint32_t code, int32_t step);
// The same with the step of an upgrade context (read atomically).
QString upgradeResultText(uint32_t code, const yvIapContext &context);

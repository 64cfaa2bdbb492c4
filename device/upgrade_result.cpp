/*
 * Turns the result code of an upgrade into the text shown for it. Both public forms end in one
 * switch over string literals: the form that takes a context reads the current step from it and
 * passes it on, and the other converts the literal to a QString. The step changes the text of a
 * single code, the reply timeout. The four constants are texts for results that are reported
 * without going through the switch.
 */
#include "device/upgrade_result.h"

const char kUpgradeTextSucceeded[] = "Upgrade completed:Update successful!!";
const char kUpgradeTextFileOpenFailed[] = "Upgrade failed:File opening failed!";
const char kUpgradeTextUnknownPort[] = "Upgrade failed:Unknown communication port!";
const char kUpgradeTextCancelled[] = "Upgrade completed:Manually cancel!";

namespace {

// Never returns null, and the literals need no freeing.
const char *resultText(uint32_t code, int32_t step)
{
    switch (code) {
    case 2:
    case 4099:
        return "Upgrade failed:Unknown command!";
    case 3:
    case 4:
    case 7:
        return "Upgrade failed:Invalid data frame!";
    case 5:
        return "Upgrade failed:The target partition is invalid!";
    case 6:
    // The IAP exchange ends with 8 when a step overruns its time or a data batch is acknowledged
    // for another number of packets.
    case 8:
        return "Upgrade failed:File data download exception!";
    case 9:
    case 16:
        return "Upgrade failed:Firmware data verification exception!";
    case 10:
        return "Upgrade failed:illegal firmware!";
    case 11:
    case 12:
    case 13:
    case 14:
        return "Upgrade failed:Firmware data exception!";
    case 15:
        return "Upgrade failed:Abnormal firmware data size!";
    case 17:
        return "Upgrade failed:Firmware size exceeds partition limit!";
    case 18:
        return "Upgrade failed:Abnormal firmware version number!";
    case 19:
        return "Upgrade failed:Abnormal firmware starting address!";
    case 20:
        return "Upgrade failed:Manually cancel!";
    case 21:
        return "The device failed to enter IAP mode!";
    case 22:
        return "Upgrade failed:Timeout!";
    case 23:
        return "Firmware file exception!";
    case 24:
        return "Failed to send file name information!";
    case 25:
        return "Failed to send firmware data!";
    case 26:
        return "The waiting for the result timed out!";
    case 27:
    case 10001:
        return "Upgrade failed:Write failed!";
    case 28:
        return "xmodem transmission error!";
    case 29:
        return "Data retrieval timed out!";
    case 4096:
        return "Upgrade failed:Abnormal device model!";
    case kUpgradeReplyTimeout:
        // The same timeout reads differently by step: step 6 gives the receipt timeout, step 7 the
        // text about a successful update with errors. The step must therefore still be the one
        // that failed.
        return step > 6 ? "Upgrade failed:Firmware update successful, with abnormal errors!"
                        : "Upgrade failed:Waiting for receipt timeout!";
    case 4098:
        return "Upgrade failed:timeout!";
    case kUpgradeLinkLost:
        return "Upgrade failed:The device was disconnected!";
    case 10002:
        return "Upgrade failed:Firmware save exception!";
    case 10003:
        return "Upgrade failed:Memory request failed!";
    case 10004:
        return "Upgrade failed:Failed to save factory configuration!";
    case 10005:
        return "Upgrade failed:Failed to save user default configuration!";
    case 10006:
        return "Upgrade failed:Failed to save user's current configuration!";
    case 20000:
        return "Upgrade failed:Updating firmware is the same as updating device firmware!";
    // Code 0 lands here too: the IAP exchange uses it for failures without a code of their own,
    // such as a request that could not be written.
    default:
        return "Upgrade failed:Unknown error!";
    }
}

} // namespace

QString upgradeResultText(uint32_t code, int32_t step)
{
    return QString::fromUtf8(resultText(code, step));
}

QString upgradeResultText(uint32_t code, const yvIapContext &context)
{
    // Relaxed order is enough, since only the step's own value is used.
    return upgradeResultText(code, context.step.load(std::memory_order_relaxed));
}

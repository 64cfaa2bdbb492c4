// What the device page decides without widgets: the engine requests it
// posts on each occasion, the texts and presence of its header, the battery
// style, the panes' layout mode and their minimum widths.
#pragma once

#include "device/commu_types.h"
#include "device/protocol_parser.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <cstdint>

namespace devicepage {

// A wireless dongle whose paired remote speaks STX/ETX commands.
constexpr uint32_t kCompositeStxRemote = 2;
// The remote's product name is the dongle's without this many characters
// ("Wireless " in front of the remote's own name).
constexpr int kRemoteNamePrefixLength = 9;
// Minimum widths of the navigation, editor and changed-parameter panes at
// zoom 1 and 96 DPI.
constexpr int kNavigationMinWidth = 330;
constexpr int kEditorMinWidth = 500;
constexpr int kChangesMinWidth = 360;

// The box at the end of a read that left parameters without a device value
// (untranslated): its title, the sentence for programming mode not
// entered, the heading of the list (%1: how many), and the offer to read
// again.
constexpr char kReadTitle[] = "Read device configuration";
constexpr char kReadEntryFailed[] =
    "The device did not enter programming mode, so its configuration was not read.";
constexpr char kReadNotRead[] = "%1 parameters were not read and hold no device value:";
constexpr char kReadAgain[] = "Read the device configuration again?";

// When the page posts requests of its own.
enum class Occasion
{
    OpenOrReread,  // before every read window of the product
    ReadFinished,  // the last read window closed
    HeartBeat,     // the heart-beat timer, and right after a read or resume
    Resume,        // the firmware or image window closed (a heart-beat follows)
    UpgradeButton, // before the firmware window opens
    ImageButton,   // before the image window opens
    Leave,         // the power button closes the port, and the page is destroyed
};

struct PostedRequest
{
    uint32_t mode = 0;
    RunModeRequest request;
};

// The requests of an occasion for a product, in posting order.
QVector<PostedRequest> requestsFor(Occasion occasion, uint32_t productType, uint32_t compoistType);

// The status the header shows while the port is open but the device has
// stopped answering (untranslated).
constexpr char kStatusNotResponding[] = "NOT RESPONDING";
// How many heart-beats in a row (each with all of its queries), or, on a
// page without a heart-beat, how many commands in a row must go unanswered
// before the page says its device is not responding: one missed answer is
// not enough.
constexpr int kMissedHeartBeats = 2;
constexpr int kMissedCommands = 2;

// Whether a page's device still answers, from the engine's news of each
// exchange that waits for an answer (signal_deviceAnswer). A page with a
// heart-beat watches its battery queries and its entries into programming
// mode (a resume the device does not answer counts); a text-command device
// has none, and its page watches the commands of its reads and writes
// instead. The device turns silent after a run of unanswered watched
// exchanges (for a dongle with a remote, the remote's query alone going
// unanswered never makes a run: a remote may sleep or be out of reach while
// its dongle answers); an answer to any exchange, a write between
// heart-beats included, ends the run and the silence.
class AnswerWatch
{
public:
    enum class Change
    {
        None,
        Silent,  // the device has just stopped answering
        Answers, // a silent device has just answered again
    };

    AnswerWatch(uint32_t productType, uint32_t compoistType);
    // One exchange's news (exchange: the run mode it ran in); exchanges the
    // page does not watch change nothing.
    Change record(int exchange, bool answered);
    bool silent() const { return m_silent; }
    // Unanswered exchanges in a row that make the device silent.
    int limit() const { return m_limit; }
    // The port was closed or opened again: nothing is known.
    void reset();

private:
    bool m_heartBeat;
    int m_limit;
    int m_misses = 0;
    bool m_silent = false;
};

// Whether a product kind gets the device page (1, 2 and 4) rather than the
// "Unknown device type!" label.
bool hasDevicePage(uint32_t productType);
// Whether a product keeps a heart-beat (STX/ETX devices and dongles).
bool hasHeartBeat(uint32_t productType);

// The header's title: the name as received, and for an online page the
// port in brackets: "[" COM name "]", "[PID:1A2B VID:34EB]" (upper-case
// hexadecimal without leading zeros) or "[UNKNOW]".
QString titleText(const QString &titleName, bool online, const _commuPortInfo &port, uint32_t pid, uint32_t vid);

// The firmware version shown: for a dongle the four bytes of "productsfv"
// as "a.b.c.d" (with a remote "<a.b.c.d><remote version>"), for an STX/ETX
// device "productsfv1", else empty.
QString versionText(uint32_t productType, uint32_t compoistType, const QMap<QString, QString> &deviceInfo);

// Which header widgets a page has.
struct HeaderPresence
{
    bool power = false;
    bool battery = false;
    bool upgrade = false;
    bool image = false;
};
HeaderPresence headerPresence(bool online, uint32_t productType, uint32_t pid, uint32_t vid,
                              const QMap<QString, QString> &deviceInfo);

// Whether the page shows the second product picture (a wireless set: a
// dongle whose device information reports "productType" 2).
bool usesSecondPicture(uint32_t productType, const QMap<QString, QString> &deviceInfo);

// Battery bar: chunk colour by level, and the bar's whole style sheet.
QString batteryChunkColour(int level);
QString batteryStyleSheet(int level);

// The pane arrangement for a page width: 3 (one row) when the width exceeds
// (330 + 500 + 360) x f + 60, 2 (two rows) when it exceeds (330 + 500) x f
// + 50, else 1 (three rows), with f = zoom x dpi / 96. The design widths are
// scaled once: below f = 1 the panes' minimum widths are already scaled
// (scaledPaneWidths), and scaling those again would pick a row the panes do
// not fit into.
int layoutMode(int width, float zoom, float dpi);
// The same, when a pane's contents need more than its design width (a
// title that does not fit, a zoomed font): a row is chosen only when the
// panes' actual minimum widths (navigation, editor, changes), their spacing
// and margins fit into it too.
int layoutMode(int width, float zoom, float dpi, const int paneMinimums[3]);

// The panes' minimum widths after a zoom change: scaled by f when f <= 1;
// false (widths unchanged) above.
bool scaledPaneWidths(float zoom, float dpi, int widths[3]);

} // namespace devicepage

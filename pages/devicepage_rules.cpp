/*
 * Answers the page's questions as plain functions of the product type, the device information and
 * the sizes passed in; nothing here posts a request or touches a widget. requestsFor returns lists
 * for the caller to post in order, and AnswerWatch, the one piece with state, derives its limit
 * from the heart-beat list so that the two stay in step. The pane functions share one scale
 * factor, zoom times DPI over 96.
 */
#include "pages/devicepage_rules.h"

#include "device/protocol_kind.h"

namespace devicepage {

namespace {

// Fills in the mode and protocol kind and leaves the request's other fields at their defaults for
// the callers to set.
PostedRequest posted(uint32_t mode, int32_t kind)
{
    PostedRequest p;
    p.mode = mode;
    p.request.protocolKind = kind;
    return p;
}

PostedRequest textCommand(const char *command)
{
    PostedRequest p = posted(eRunMode_WriteConfig, kProtocolText);
    p.request.command = QByteArray(command);
    p.request.timeoutMs = 0; // send only
    return p;
}

// The flag is 0 for each entry into programming mode and for leaving on Occasion::Leave, and 1
// when the upgrade or image button makes the device leave it.
PostedRequest programming(uint32_t mode, int32_t kind, uint8_t flag)
{
    PostedRequest p = posted(mode, kind);
    p.request.flag = flag;
    return p;
}

// The composite type counts only together with the binary protocol; a 2 on another product type is
// ignored.
bool withStxRemote(uint32_t productType, uint32_t compoistType)
{
    return productType == kProtocolBinary && compoistType == kCompositeStxRemote;
}

} // namespace

// An empty list means there is nothing to post. A dongle with a remote gets two requests where
// both have to be addressed, one per protocol, and the order in the list is the posting order.
QVector<PostedRequest> requestsFor(Occasion occasion, uint32_t productType, uint32_t compoistType)
{
    const bool remote = withStxRemote(productType, compoistType);
    switch (occasion) {
    case Occasion::OpenOrReread:
        if (productType == kProtocolText)
            return {textCommand("SETENTER")};
        return {};
    case Occasion::ReadFinished:
        // The one occasion that does not look at the product type: an unknown type gets this
        // request too.
        return {posted(eRunMode_Terminal, 0)};
    case Occasion::HeartBeat:
        if (productType == kProtocolStx)
            return {posted(eRunMode_Battery, kProtocolStx)};
        if (productType == kProtocolBinary) {
            if (remote)
                return {posted(eRunMode_Battery, kProtocolBinary), posted(eRunMode_Battery, kProtocolStx)};
            return {posted(eRunMode_Battery, kProtocolBinary)};
        }
        return {};
    case Occasion::Resume:
        if (productType == kProtocolStx)
            return {programming(eRunMode_EnterProgram, kProtocolStx, 0)};
        if (productType == kProtocolBinary) {
            if (remote)
                return {programming(eRunMode_EnterProgram, kProtocolBinary, 0),
                        programming(eRunMode_EnterProgram, kProtocolStx, 0)};
            return {programming(eRunMode_EnterProgram, kProtocolBinary, 0)};
        }
        return {};
    case Occasion::UpgradeButton:
        // A dongle is asked in STX/ETX terms as well.
        if (productType == kProtocolStx || productType == kProtocolBinary)
            return {programming(eRunMode_LeaveProgram, kProtocolStx, 1)};
        return {};
    // A dongle gets nothing here, in line with headerPresence, which gives it no image button.
    case Occasion::ImageButton:
        if (productType == kProtocolStx)
            return {programming(eRunMode_LeaveProgram, kProtocolStx, 1)};
        return {};
    case Occasion::Leave:
        if (productType == kProtocolText)
            return {textCommand("SETEXIT0")};
        if (productType == kProtocolStx)
            return {programming(eRunMode_LeaveProgram, kProtocolStx, 0)};
        if (productType == kProtocolBinary) {
            // The remote comes first here, the reverse of the order used on Resume.
            if (remote)
                return {programming(eRunMode_LeaveProgram, kProtocolStx, 0),
                        programming(eRunMode_LeaveProgram, kProtocolBinary, 0)};
            return {programming(eRunMode_LeaveProgram, kProtocolBinary, 0)};
        }
        return {};
    }
    // Reached only with a value outside the enumeration.
    return {};
}

// m_limit reads m_heartBeat, so that member must stay declared first. A dongle with a remote posts
// two queries per heart-beat and gets a limit of 2 * 2 = 4; one without a remote, or an STX/ETX
// device, gets 2.
AnswerWatch::AnswerWatch(uint32_t productType, uint32_t compoistType)
    : m_heartBeat(hasHeartBeat(productType)),
      m_limit(m_heartBeat ? kMissedHeartBeats * requestsFor(Occasion::HeartBeat, productType, compoistType).size()
                          : kMissedCommands)
{
}

// Reports transitions only. With a limit of 2, the first miss gives None, the second Silent,
// further misses None, and the next answer Answers. When a dongle answers and its remote does not,
// each dongle answer sets the count back to 0, so it never gets past 1.
AnswerWatch::Change AnswerWatch::record(int exchange, bool answered)
{
    // The conditional binds more loosely than ||, so each arm is a whole pair of modes.
    const bool watched = m_heartBeat ? exchange == eRunMode_Battery || exchange == eRunMode_EnterProgram
                                     : exchange == eRunMode_ReadConfig || exchange == eRunMode_WriteConfig;
    // An answer to any exchange shows that the device answers: a unit that
    // never answers its battery query still answers the commands between
    // heart-beats. Only the watched exchanges' misses count.
    if (!watched && !answered)
        return Change::None;
    if (answered) {
        m_misses = 0;
        if (!m_silent)
            return Change::None;
        m_silent = false;
        return Change::Answers;
    }
    // While silent the count is not raised, as the first test ends the condition.
    if (m_silent || ++m_misses < m_limit)
        return Change::None;
    m_silent = true;
    return Change::Silent;
}

// Returns no Change, so a caller showing the silent state has to update it itself.
void AnswerWatch::reset()
{
    m_misses = 0;
    m_silent = false;
}

bool hasDevicePage(uint32_t productType)
{
    return productType == kProtocolText || productType == kProtocolStx || productType == kProtocolBinary;
}

// Must agree with the heart-beat branch of requestsFor: a type accepted here but given an empty
// list there would have a limit of 0 and turn silent at its first miss.
bool hasHeartBeat(uint32_t productType)
{
    return productType == kProtocolStx || productType == kProtocolBinary;
}

QString titleText(const QString &titleName, bool online, const _commuPortInfo &port, uint32_t pid, uint32_t vid)
{
    // An offline page has no port to name, so the title stays as received.
    if (!online)
        return titleName;
    QString where;
    switch (port.portType) {
    case kPortSerial:
        where = QString::fromLatin1(commuPortName(port));
        break;
    case kPortHidDev:
    case kPortHidPos:
        where = QStringLiteral("PID:") + QString::number(pid, 16).toUpper() + QStringLiteral(" VID:") +
                QString::number(vid, 16).toUpper();
        break;
    default:
        where = QStringLiteral("UNKNOW");
        break;
    }
    return titleName + QLatin1Char('[') + where + QLatin1Char(']');
}

QString versionText(uint32_t productType, uint32_t compoistType, const QMap<QString, QString> &deviceInfo)
{
    if (productType == kProtocolBinary) {
        // The value is a decimal string: "16909060" is 0x01020304 and shows as 1.2.3.4. A missing
        // or non-numeric entry reads as 0 and shows as 0.0.0.0.
        const uint32_t v = deviceInfo.value(QStringLiteral("productsfv")).toUInt();
        const QString version = QStringLiteral("%1.%2.%3.%4")
                                    .arg((v >> 24) & 0xFF)
                                    .arg((v >> 16) & 0xFF)
                                    .arg((v >> 8) & 0xFF)
                                    .arg(v & 0xFF);
        if (compoistType == kCompositeStxRemote)
            return QLatin1Char('<') + version + QStringLiteral("><") +
                   deviceInfo.value(QStringLiteral("productsfv1")) + QLatin1Char('>');
        return version;
    }
    if (productType == kProtocolStx)
        return deviceInfo.value(QStringLiteral("productsfv1"));
    return QString();
}

namespace {

// A missing or non-numeric entry gives 0, which matches neither of the kinds 1 and 2 tested by the
// callers.
int reportedKind(const QMap<QString, QString> &deviceInfo)
{
    return deviceInfo.value(QStringLiteral("productType")).toInt();
}

} // namespace

HeaderPresence headerPresence(bool online, uint32_t productType, uint32_t pid, uint32_t vid,
                              const QMap<QString, QString> &deviceInfo)
{
    HeaderPresence p;
    p.power = online;
    p.battery = productType == kProtocolBinary && reportedKind(deviceInfo) == 1;
    // One non-zero ID is enough; a wireless set gets no upgrade button even when online.
    p.upgrade = online && (pid != 0 || vid != 0) && !usesSecondPicture(productType, deviceInfo);
    p.image = online && productType != kProtocolBinary;
    return p;
}

bool usesSecondPicture(uint32_t productType, const QMap<QString, QString> &deviceInfo)
{
    return productType == kProtocolBinary && reportedKind(deviceInfo) == 2;
}

// The bounds belong to the upper band: 29 is red, 30 and 59 are yellow, 60 is green. Levels are
// not clamped, so a negative one is red and one above 100 green.
QString batteryChunkColour(int level)
{
    if (level < 30)
        return QStringLiteral("#e74c3c");
    if (level < 60)
        return QStringLiteral("#f1c40f");
    return QStringLiteral("#2ecc71");
}

QString batteryStyleSheet(int level)
{
    return QStringLiteral("QProgressBar { border: none; background-color: #e0e0e0; color: #fff; "
                          "font: 12px \"Microsoft YaHei\"; border-radius: 4px; }"
                          "QProgressBar::chunk { background-color: %1; border-radius: 4px; margin: 0px; }")
        .arg(batteryChunkColour(level));
}

// At f = 1 the limits are 1190 + 60 = 1250 and 830 + 50 = 880: a width of 1251 gives 3, 1250 gives
// 2 and 880 gives 1. The 60 and 50 are not scaled; at f = 1.5 the upper limit is 1785 + 60 = 1845.
int layoutMode(int width, float zoom, float dpi)
{
    const double f = double(zoom) * double(dpi) / 96.0;
    if (width > (kNavigationMinWidth + kEditorMinWidth + kChangesMinWidth) * f + 60)
        return 3;
    if (width > (kNavigationMinWidth + kEditorMinWidth) * f + 50)
        return 2;
    return 1;
}

// Can only lower the design mode, never raise it. With minimums of 400, 500 and 360 and a width of
// 1280 at f = 1, the design says 3, but the panes need more than 1260 + 40 = 1300; 1280 is above
// 900 + 30, so the result is 2.
int layoutMode(int width, float zoom, float dpi, const int paneMinimums[3])
{
    const int mode = layoutMode(width, zoom, dpi);
    // Row margins 10 + 10 and a spacing of 10 between panes.
    if (mode == 3 && width <= paneMinimums[0] + paneMinimums[1] + paneMinimums[2] + 40)
        return width > paneMinimums[0] + paneMinimums[1] + 30 ? 2 : 1;
    if (mode == 2 && width <= paneMinimums[0] + paneMinimums[1] + 30)
        return 1;
    return mode;
}

// At f = 0.5 the widths are 165, 250 and 180, with fractions cut off. Exactly 1 still counts as
// scaled and returns the design widths, so going back to zoom 1 at 96 DPI restores them. Above 1
// the array is left untouched.
bool scaledPaneWidths(float zoom, float dpi, int widths[3])
{
    const float f = zoom * dpi / 96.0f;
    if (f > 1.0f)
        return false;
    widths[0] = int(kNavigationMinWidth * f);
    widths[1] = int(kEditorMinWidth * f);
    widths[2] = int(kChangesMinWidth * f);
    return true;
}

} // namespace devicepage

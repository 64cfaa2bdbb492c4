/*
 * Answers the firmware window's questions from plain values and keeps no state, so the functions
 * can be called in any order. The device questions read the record's information map through
 * infoText, where a missing key gives an empty text and so falls into the same branch as an
 * unreadable value. The others classify a code, pick a loader, build a frame or compute a size
 * from their arguments alone.
 */
#include "pages/firmware_rules.h"

#include "device/commu_types.h"
#include "device/stx_reply.h"

#include <algorithm>
#include <cmath>

namespace firmwarerules {

QString infoText(const _sdevicePortInfo &device, const char *key)
{
    return device.deviceInfo.value(QString::fromLatin1(key));
}

int infoNumber(const _sdevicePortInfo &device, const char *key)
{
    bool ok = false;
    const int value = infoText(device, key).toInt(&ok, 10);
    return ok ? value : 0;
}

QString rowText(const _sdevicePortInfo &device)
{
    switch (device.portInfo.portType) {
    case kPortHidDev:
    case kPortSerial:
    case kPortHidPos:
        return QString::fromLatin1(commuPortName(device.portInfo));
    default:
        return QString();
    }
}

QString deviceName(const _sdevicePortInfo &device)
{
    QString name = infoText(device, "productName");
    if (device.productType == 4) {
        bool ok = false;
        // A missing or unreadable number gives 0 and so the DONGLE ending.
        const uint kind = infoText(device, "productType").toUInt(&ok, 10);
        name += (ok && kind == 1) ? QStringLiteral(" \"REMOTE\"") : QStringLiteral(" \"DONGLE\"");
    }
    return name;
}

QString hexId(uint32_t value)
{
    // The prefix is added after toUpper, which would turn its x into X. 0x1A becomes "1a", "1A",
    // then "001A"; 0x12345 keeps its five digits, as padding does not cut.
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

bool needsDecryption(const _sdevicePortInfo &device)
{
    const bool textMode = device.productType == 2 || (device.productType == 4 && device.compoistType == 2);
    return textMode && infoText(device, "platform") == QLatin1String("desktop");
}

CodeAction classifyCode(int code)
{
    // The tests run in ascending order and each relies on those before it, so 10002 is the first
    // KeepAlive code, and 20001 to 20007 fall through to Failure.
    if (code <= 10000)
        return CodeAction::Progress;
    if (code == 10001)
        return CodeAction::NoCancel;
    if (code < 20000)
        return CodeAction::KeepAlive;
    if (code == 20000)
        return CodeAction::Success;
    if (code == 20008)
        return CodeAction::LoaderSwitched;
    return CodeAction::Failure;
}

int chooseLoader(const QVector<_sWLHIDDeviceInfo> &present, const QString &serial)
{
    const QString fallback = QString::fromLatin1(kFallbackLoaderSerial);
    if (!serial.isEmpty() && serial != fallback) {
        for (int i = 0; i < present.size(); ++i)
            if (present[i].serial == serial)
                return i;
        // A known serial without a match gives none, even if a single loader is present, because
        // that one reports another number.
        return -1;
    }
    // Without a usable serial, two loaders cannot be told apart, so neither is taken.
    if (present.size() != 1)
        return -1;
    if (serial == fallback && present[0].serial != fallback)
        return -1;
    return 0;
}

QByteArray enterModuleFrame()
{
    return yvCmd_buildBinaryFrame(0x06, nullptr, 0);
}

QByteArray leaveModuleFrame()
{
    return yvCmd_buildBinaryFrame(0x07, nullptr, 0);
}

QSize minimumSize(int w, int h, float zoom, float dpi)
{
    float s = zoom * (dpi / 96.0f);
    float m = 50.0f;
    // Written as a negated range so that NaN, which fails both comparisons, also falls back to a
    // scale of 1.
    if (!(s > 0.1f && s <= 8.0f))
        s = 1.0f;
    else
        m = 50.0f * s;
    // Truncated like int(); computed in double so that no size overflows.
    const double side = 2.0 * (double(w) + 20.0);
    // At scale 1, w = 300 gives side 640 and width 750; w = 400 gives side 840 and width 890.
    const double width = side <= 700.0 ? std::trunc(750.0 * s) : std::trunc(side * s) + 50.0;
    const double height = std::trunc(9.0 * h + 270.0 + m);
    // Clamped while still a double, because converting an out-of-range double to int is undefined.
    // The upper bound is Qt's largest widget size.
    auto clamp = [](double v) { return int(std::min(16777215.0, std::max(1.0, v))); };
    return QSize(clamp(width), clamp(height));
}

} // namespace firmwarerules

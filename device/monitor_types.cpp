/*
 * Compares device serial numbers so that an empty or all-zero one matches nothing, itself
 * included.
 */
#include "device/monitor_types.h"

bool yvSVC_hasSerialNumber(const QString &serial)
{
    return !serial.isEmpty() && serial != QLatin1String("00000000");
}

bool yvSVC_sameSerialNumber(const QString &a, const QString &b)
{
    return yvSVC_hasSerialNumber(a) && yvSVC_hasSerialNumber(b) && a == b;
}

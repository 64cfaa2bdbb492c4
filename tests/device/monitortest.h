// What a monitor test sees of a monitor: its announcements and losses, the
// busy-indicator ticks, collected on the test's thread.
#pragma once

#include "device/monitor_types.h"

#include <QObject>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace monitortest {

template <typename Record> struct Seen
{
    QVector<Record> announced;
    QStringList lost;
    int refreshes = 0;

    int announcedCount(const QString &name) const
    {
        return int(std::count_if(announced.begin(), announced.end(),
                                 [&name](const Record &r) { return identity(r) == name; }));
    }
    Record last(const QString &name) const
    {
        for (int i = announced.size() - 1; i >= 0; --i)
            if (identity(announced[i]) == name)
                return announced[i];
        return Record();
    }
    static QString identity(const _HIDDeviceInformation &r) { return r.path; }
    static QString identity(const _serialInformation &r) { return r.serialName; }
};

// The record of name among a monitor's known records; false when absent.
template <typename Record>
bool knownRecord(const QVector<Record> &known, const QString &name, Record *out = nullptr)
{
    for (const Record &r : known) {
        if (Seen<Record>::identity(r) == name) {
            if (out)
                *out = r;
            return true;
        }
    }
    return false;
}

} // namespace monitortest

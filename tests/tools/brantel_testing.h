// Small helpers of Brantel's tests: a HID report laid out as the device
// sends it, and the text of a program's log files.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

namespace brantel_testing {

// A 64-byte report: the ID, the payload's length, the payload, zeros.
inline QByteArray report(int id, const QByteArray &payload)
{
    QByteArray bytes(64, '\0');
    bytes[0] = char(id);
    bytes[1] = char(payload.size());
    bytes.replace(2, payload.size(), payload);
    return bytes.left(64);
}

// Every log file below folder, concatenated.
inline QString readLogs(const QString &folder)
{
    QString text;
    QDirIterator it(folder, {"*.txt"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

} // namespace brantel_testing

// Stand-ins for the zint program: small shell scripts written where the
// program expects bin/zint, and the real zint for scripts that pass through.
#pragma once

#include "testsupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace fakezint {

// The real zint: the link of the build's application folder.
inline QString realZint()
{
    const QString link = testsupport::buildAppDir() + "/bin/zint";
    return QFileInfo::exists(link) ? link : QStringLiteral("/usr/bin/zint");
}

// Writes a /bin/sh script with the body at path (folders created).
inline bool writeScript(const QString &path, const QByteArray &body, bool executable = true)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        perms |= QFile::ExeOwner;
    return file.setPermissions(perms);
}

// A script that appends its process id to <countFile>, waits the given
// seconds (0: not at all) and then becomes the real zint with its arguments.
inline QByteArray passThrough(const QString &countFile, const QByteArray &sleepSeconds = "0")
{
    QByteArray body = "echo $$ >> '" + countFile.toLocal8Bit() + "'\n";
    if (sleepSeconds != "0")
        body += "sleep " + sleepSeconds + "\n";
    body += "exec '" + realZint().toLocal8Bit() + "' \"$@\"";
    return body;
}

// Like passThrough, but the script waits until the file gateFile exists (two
// minutes at most) before it becomes the real zint: a test decides when the
// drawing ends, instead of racing a fixed delay against the panel's timers.
inline QByteArray gatedPassThrough(const QString &countFile, const QString &gateFile)
{
    return "echo $$ >> '" + countFile.toLocal8Bit() + "'\n" + "n=0\nwhile [ ! -e '" + gateFile.toLocal8Bit() +
           "' ] && [ $n -lt 2400 ]; do sleep 0.05; n=$((n + 1)); done\n" + "exec '" + realZint().toLocal8Bit() +
           "' \"$@\"";
}

} // namespace fakezint

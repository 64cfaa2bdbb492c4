/*
 * Reads the order file, lists the programs of a folder and joins both by program name, so that an
 * entry needs a line in the file as well as an executable. The functions share no state: the
 * results of the first two are the arguments of the third. An unreadable file or an absent folder
 * gives an empty list.
 */
#include "navigation/toollist.h"

#include "core/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>

QVector<_sToolSortInfo> func_parseConfigFile(const QString &path, bool *ok)
{
    QVector<_sToolSortInfo> result;
    if (ok)
        *ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > kToolSortMaxBytes) {
        YV_LOG(2, "Cannot open sort file!");
        return result;
    }
    // One byte more than allowed is requested, so a file that grew after the size check above
    // still shows itself as too long.
    const QByteArray bytes = file.read(kToolSortMaxBytes + 1);
    if (bytes.size() > kToolSortMaxBytes) {
        YV_LOG(2, "Cannot open sort file!");
        return result;
    }
    if (ok)
        *ok = true;

    static const QRegularExpression line(QStringLiteral("^\\[(\\d+)\\]:\\[([^\\]]*)\\]\\[([^\\]]*)\\]$"));
    QTextStream in(bytes);
    in.setCodec("UTF-8");
    in.setAutoDetectUnicode(true);
    while (!in.atEnd()) {
        const QString text = in.readLine().trimmed();
        if (text.isEmpty())
            continue;
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        bool fits = false;
        const int order = match.captured(1).toInt(&fits);
        result.append({fits ? order : 0, match.captured(2), match.captured(3)});
    }
    return result;
}

QVector<_sToolProgramInfo> _subListProgramExes(const QString &folder)
{
    QVector<_sToolProgramInfo> result;
    QDir dir(folder);
    if (!dir.exists())
        return result;
    QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Executable, QDir::Unsorted);
    // The order decides which file keeps a shared name: "tool.bin" comes before "tool.sh" and wins
    // it.
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return QString::compare(a.fileName(), b.fileName(), Qt::CaseSensitive) < 0;
    });
    QSet<QString> seen;
    for (const QFileInfo &info : files) {
        const QString fileName = info.fileName();
        // "tool.v2.sh" gives "tool", and ".hidden" gives an empty name, which is skipped below.
        const QString name = fileName.section(QLatin1Char('.'), 0, 0);
        if (name.isEmpty() || !info.isFile() || !info.isExecutable() || seen.contains(name))
            continue;
        seen.insert(name);
        result.append({name, info.absoluteFilePath()});
    }
    return result;
}

QVector<_sToolEntryInfo> _subMergeToolList(const QVector<_sToolProgramInfo> &programs,
                                           const QVector<_sToolSortInfo> &entries)
{
    QHash<QString, _sToolSortInfo> byName;
    // Inserting under an existing key replaces its value, which is how the last line of a name
    // wins.
    for (const _sToolSortInfo &entry : entries)
        byName.insert(entry.name, entry);
    QVector<_sToolEntryInfo> result;
    for (const _sToolProgramInfo &program : programs) {
        const auto it = byName.constFind(program.name);
        if (it != byName.constEnd())
            result.append({it.value(), program.path});
    }
    std::stable_sort(result.begin(), result.end(), [](const _sToolEntryInfo &a, const _sToolEntryInfo &b) {
        // The cast would put a negative order after the others; the stable sort keeps equal orders
        // in folder order.
        return quint32(a.sort.order) < quint32(b.sort.order);
    });
    return result;
}

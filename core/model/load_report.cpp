#include "core/model/load_report.h"

#include <QHash>

namespace loadreport {

namespace {

QString keyOf(const Entry &e)
{
    return e.group + QChar(0) + e.subgroup + QChar(0) + QString::number(e.index);
}

// A set that knew the item says more than one that did not.
int weight(Skip skip)
{
    switch (skip) {
    case Skip::Taken:
        return 3;
    case Skip::NotAnEntry:
    case Skip::NotInProduct:
        return 1;
    default:
        return 2;
    }
}

} // namespace

Report skippedEntries(const QVector<Report> &reports)
{
    Report merged;
    QHash<QString, int> at;
    for (const Report &report : reports) {
        for (const Entry &entry : report) {
            const QString key = keyOf(entry);
            const auto found = at.constFind(key);
            if (found == at.constEnd()) {
                at.insert(key, merged.size());
                merged.append(entry);
            } else if (weight(entry.skip) > weight(merged.at(*found).skip)) {
                merged[*found] = entry;
            }
        }
    }
    Report skipped;
    for (const Entry &entry : qAsConst(merged))
        if (entry.skip != Skip::Taken)
            skipped.append(entry);
    return skipped;
}

const char *skipText(Skip skip)
{
    switch (skip) {
    case Skip::Taken:
        return "taken";
    case Skip::NotAnEntry:
        return "not a configuration entry";
    case Skip::NotInProduct:
        return "unknown item";
    case Skip::OtherItem:
        return "kind or command of another item";
    case Skip::NotAValue:
        return "not a valid value";
    case Skip::OutOfRange:
        return "out of range";
    case Skip::NotInList:
        return "not in the list";
    case Skip::TooLong:
        return "too long";
    }
    return "";
}

QString shownText(const QString &text, int most)
{
    QString out;
    for (const QChar c : text) {
        if (out.size() > most)
            break;
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QLatin1String("\\x") + QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    if (out.size() > most)
        out = out.left(most - 3) + QLatin1String("...");
    return out;
}

} // namespace loadreport

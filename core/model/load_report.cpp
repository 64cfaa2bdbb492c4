#include "core/model/load_report.h"

#include <QHash>

namespace loadreport {

namespace {

QString keyOf(const Entry &e)
{
    return e.group + QChar(0) + e.subgroup + QChar(0) + QString::number(e.index) + QChar(0) +
           QString::number(e.part);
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
    case Skip::Replaced:
        return "given again later in the file";
    case Skip::Identity:
        return "kept: it identifies this unit";
    case Skip::NotWritable:
        return "kept: it cannot be written to this device";
    }
    return "";
}

QString shownText(const QString &text, int most)
{
    QString out;
    int cut = 0; // where a shortened text ends: after a whole character or escape
    for (int i = 0; i < text.size() && out.size() <= most; ++i) {
        if (out.size() <= most - 3)
            cut = out.size();
        uint code = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(code) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pair)
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
        const QChar::Category category = QChar::category(code);
        const bool hidden = category == QChar::Other_Control || category == QChar::Other_Format ||
                            category == QChar::Separator_Line || category == QChar::Separator_Paragraph ||
                            (!pair && QChar::isSurrogate(code));
        if (hidden) {
            const int digits = code < 0x100 ? 2 : code < 0x10000 ? 4 : 8;
            out += QLatin1String(digits == 2 ? "\\x" : digits == 4 ? "\\u" : "\\U") +
                   QString::number(code, 16).rightJustified(digits, QLatin1Char('0')).toUpper();
        } else {
            out += text.at(i);
            if (pair)
                out += text.at(i + 1);
        }
        if (pair)
            ++i;
    }
    if (out.size() > most)
        out = out.left(cut) + QLatin1String("...");
    return out;
}

} // namespace loadreport

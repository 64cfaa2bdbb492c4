#include "customize/dataedit_rule.h"

#include "core/logger.h"
#include "device/generator/command_list.h"

namespace dataedit {

namespace {

QString padded(const QString &digits, int width)
{
    return digits.size() < width ? QString(width - digits.size(), QLatin1Char('0')) + digits : digits;
}

// The text of a stored answer up to its first NUL.
QByteArray storedText(const QByteArray &stored)
{
    const int end = stored.indexOf('\0');
    return end < 0 ? stored : stored.left(end);
}

} // namespace

QString ruleHead(uint32_t formatId, uint32_t codeId, uint32_t length)
{
    return QString::fromLatin1(kRuleTag) + QString::number(formatId) + padded(QString::number(codeId, 16).toUpper(), 2) +
           padded(QString::number(length), 4);
}

QString ruleOperations(const QString &rule)
{
    return rule.size() >= kHeadLength ? rule.mid(kHeadLength) : QString();
}

bool fitsRule(int ruleLength, int opLength)
{
    return ruleLength + opLength <= kMaxRuleLength;
}

bool canHandOver(const QString &rule)
{
    return rule.size() > kHeadLength && rule.startsWith(QLatin1String(kRuleTag)) &&
           rule.indexOf(QLatin1String(kRuleTag), 1) < 0;
}

int ruleSlot(const QString &rule)
{
    if (rule.size() <= kTagLength || !rule.startsWith(QLatin1String(kRuleTag)))
        return -1;
    const int slot = rule.at(kTagLength).digitValue();
    return slot >= 0 && slot < kRuleSlots ? slot : -1;
}

QStringList handedOverRules(const QByteArray &value)
{
    QStringList rules;
    for (const QByteArray &piece : customValuePieces(CUSTOMONE, value)) {
        const QString rule = QString::fromLatin1(piece);
        const int slot = ruleSlot(rule);
        if (slot < 0 || !canHandOver(rule))
            continue;
        for (int k = rules.size() - 1; k >= 0; --k)
            if (ruleSlot(rules.at(k)) == slot)
                rules.removeAt(k);
        rules << rule;
    }
    return rules;
}

QByteArray handOverValue(const QStringList &rules)
{
    return rules.join(QString()).toLatin1();
}

QStringList parseStoredRules(const QByteArray &stored)
{
    const QString text = QString::fromLatin1(storedText(stored));
    const QString tag = text.left(kTagLength);
    const QStringList parts = text.mid(kTagLength).split(QLatin1Char('|'));
    if (parts.size() != kRuleSlots)
        return {};
    QStringList rules;
    for (int k = 0; k < kRuleSlots; ++k)
        rules << (parts.at(k) == QLatin1String("0") ? QString() : tag + QString::number(k) + parts.at(k));
    return rules;
}

QByteArray rewriteStoredRules(const QByteArray &stored, int formatIndex, const QString &rule)
{
    QList<QByteArray> parts = storedText(stored).mid(kTagLength).split('|');
    if (formatIndex < 0 || formatIndex >= parts.size())
        return QByteArray();
    parts[formatIndex] = rule.isEmpty() ? QByteArray("0") : rule.mid(kTagAndFormatLength).toLatin1();
    return QByteArray(kRuleTag) + parts.join('|');
}

QByteArray storedRulesText(const _sDeviceConfigItemInfo &record)
{
    if (!record.rawReply)
        return QByteArray();
    return QByteArray(record.rawReply, int(qstrnlen(record.rawReply, _sDeviceConfigItemInfo::kRawReplyCapacity)));
}

bool commitWrittenRule(_sDeviceConfigItemInfo *record)
{
    if (!record || !record->changed)
        return false;
    record->changed = 0;
    // Only the device's own answer of all four rules can be brought up to
    // date. Where the page does not know it (never read, or no longer the
    // device's), or holds only the first part of it, or a text that is not
    // four rules, a rewritten text would claim what the other Format IDs
    // hold: the written rules leave the record as unknown as it was.
    if (!deviceValueKnown(*record) || record->rawReplyCut)
        return false;
    const QByteArray kept = storedRulesText(*record);
    if (parseStoredRules(kept).size() != kRuleSlots)
        return false;
    QByteArray rewritten = kept;
    bool rewrote = false;
    for (const QString &rule : handedOverRules(record->newValue.bytes)) {
        // Each rule names its Format ID in the digit behind the tag; a part
        // of the stored text must not hold the separator.
        if (rule.indexOf(QLatin1Char('|')) >= 0 || rule.indexOf(QChar(0)) >= 0)
            continue;
        rewritten = rewriteStoredRules(rewritten, ruleSlot(rule), rule);
        rewrote = true;
    }
    if (!rewrote || rewritten.isEmpty())
        return true;
    if (rewritten.size() > kMaxStoredText) {
        Logger::log(Logger::instance(), 2, __LINE__, "commitWrittenRule",
                    "stored rules would take %d bytes, more than %d: kept as they were", int(rewritten.size()),
                    kMaxStoredText);
        return false;
    }
    record->storeRawReply(rewritten.constData(), uint32_t(rewritten.size()));
    return true;
}

QByteArray withoutRules(const QByteArray &value, const QStringList &taken)
{
    QStringList left = handedOverRules(value);
    for (const QString &rule : taken)
        left.removeAll(rule);
    return handOverValue(left);
}

} // namespace dataedit

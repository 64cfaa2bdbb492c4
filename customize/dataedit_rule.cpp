#include "customize/dataedit_rule.h"

#include "core/logger.h"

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
    return rule.size() > kHeadLength && rule.startsWith(QLatin1String(kRuleTag));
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

void commitWrittenRule(_sDeviceConfigItemInfo *record)
{
    if (!record || !record->changed)
        return;
    record->changed = 0;
    // A stored text that is only the first part of the device's answer
    // cannot be brought up to date: rewritten, it would claim the rest.
    if (record->rawReplyCut)
        return;
    const QString rule = QString::fromLatin1(record->newValue.bytes);
    if (!canHandOver(rule))
        return;
    // The rule names its Format ID in the digit behind the tag; a part of
    // the stored text must not hold the separator.
    const int formatIndex = rule.at(kTagLength).digitValue();
    if (formatIndex < 0 || formatIndex >= kRuleSlots || rule.indexOf(QLatin1Char('|')) >= 0 ||
        rule.indexOf(QChar(0)) >= 0)
        return;
    // Without a kept answer the page reads (none, or not four parts) the
    // written rule starts a text of its own: the other Format IDs are shown
    // without a rule, as they were before.
    QByteArray stored = storedRulesText(*record);
    if (parseStoredRules(stored).size() != kRuleSlots)
        stored = QByteArray(kRuleTag) + "0|0|0|0";
    const QByteArray rewritten = rewriteStoredRules(stored, formatIndex, rule);
    if (rewritten.isEmpty())
        return;
    if (rewritten.size() > kMaxStoredText) {
        Logger::log(Logger::instance(), 2, __LINE__, "commitWrittenRule",
                    "stored rules would take %d bytes, more than %d: kept as they were", int(rewritten.size()),
                    kMaxStoredText);
        return;
    }
    record->storeRawReply(rewritten.constData(), uint32_t(rewritten.size()));
}

} // namespace dataedit

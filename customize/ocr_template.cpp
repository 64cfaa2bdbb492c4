/*
 * Writes, splits and reads back the texts of the OCR setting. A template from buildTemplate goes
 * into storedCommand, whose result is kept in the item record until it is written. After the
 * write, commitWrittenTemplate cuts the template out again with commandTemplate and stores it as
 * the record's raw reply, in the form parseTemplate reads.
 */
#include "customize/ocr_template.h"

#include "core/logger.h"

namespace ocrtemplate {

namespace {

// Two characters that are both decimal digits give their value, anything
// else 0.
uint32_t twoDigitValue(const QString &text, int at)
{
    if (at + 2 > text.size())
        return 0;
    const QChar a = text.at(at), b = text.at(at + 1);
    if (a < QLatin1Char('0') || a > QLatin1Char('9') || b < QLatin1Char('0') || b > QLatin1Char('9'))
        return 0;
    return uint32_t(a.unicode() - '0') * 10 + uint32_t(b.unicode() - '0');
}

} // namespace

QString twoDigits(uint32_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString dataRowsText(const QVector<DataRow> &rows)
{
    QString text;
    for (int k = 0; k < rows.size() && k < kMaxDataRows; ++k) {
        const DataRow &row = rows.at(k);
        if (row.type == kNoType || row.length == 0)
            break;
        if (k > 0)
            text += QLatin1String("02");
        // A second row of type 3 and length 8 adds "02" and then "031408".
        text += twoDigits(row.type) + QLatin1String("14") + twoDigits(row.length);
    }
    return text;
}

QString buildTemplate(uint32_t ocrType, const QVector<DataRow> &rows)
{
    return QLatin1String(kTemplateTag) + twoDigits(ocrType) + dataRowsText(rows);
}

Parsed parseTemplate(const QString &text)
{
    Parsed parsed;
    QString s = text.mid(kTagLength);
    if (s.size() < 2)
        return parsed;
    parsed.hasType = true;
    parsed.ocrType = twoDigitValue(s, 0);
    s.remove(0, 2);
    for (int k = 0; k < kMaxDataRows && s.size() > 5; ++k) {
        DataRow row;
        row.type = twoDigitValue(s, 0);
        row.length = twoDigitValue(s, 4);
        parsed.rows << row;
        s.remove(0, 6);
        // Eight characters are a separator and one whole row. After "031408" is taken from
        // "03140802051410", "02051410" is left; dropping "02" leaves "051410", the next row.
        if (s.size() > 7)
            s.remove(0, 2);
    }
    return parsed;
}

QByteArray storedCommand(const QString &enableCode, uint32_t on, const QString &templateText)
{
    QByteArray text = QByteArray(kCommandTag) + enableCode.toLatin1() + QByteArray::number(on) + ';';
    if (on != 0 && templateText.size() > kHeadLength)
        text += templateText.toUtf8();
    return text;
}

bool commandSwitch(const QByteArray &command, QByteArray *code, uint8_t *on)
{
    const int tag = int(sizeof kCommandTag) - 1;
    // The digit right before the first ';' is the value and what lies between the tag and that
    // digit is the code, so ';' must stand at position 12 or later for the code to have at least
    // one character.
    const int end = command.indexOf(';');
    if (!command.startsWith(kCommandTag) || end < tag + 2)
        return false;
    const char value = command.at(end - 1);
    if (value != '0' && value != '1')
        return false;
    if (code)
        *code = command.mid(tag, end - tag - 1);
    if (on)
        *on = uint8_t(value - '0');
    return true;
}

QByteArray commandTemplate(const QByteArray &command)
{
    if (!command.startsWith(kCommandTag) && !command.startsWith(kTemplateTag))
        return QByteArray();
    // The search passes over the enable part, so a full command and a bare template both give the
    // text from the template tag on. A bare head of 12 characters has no rows and counts as none.
    const int at = command.indexOf(kTemplateTag);
    if (at < 0 || command.size() - at <= kHeadLength)
        return QByteArray();
    return command.mid(at);
}

bool commitWrittenTemplate(_sDeviceConfigItemInfo *record)
{
    if (!record || !record->changed)
        return false;
    // Cleared before the template is looked at, because the command counts as written even when it
    // carries no template to keep.
    record->changed = 0;
    const QByteArray written = commandTemplate(record->newValue.bytes);
    // A template with a zero byte inside is not kept either; the earlier answer stays.
    if (written.isEmpty() || written.contains('\0'))
        return false;
    constexpr int kMaxKept = int(_sDeviceConfigItemInfo::kRawReplyCapacity) - 1;
    if (written.size() > kMaxKept) {
        Logger::log(Logger::instance(), 2, __LINE__, "commitWrittenTemplate",
                    "written template of %d bytes is longer than %d: the kept one stays", int(written.size()),
                    kMaxKept);
        return false;
    }
    record->storeRawReply(written.constData(), uint32_t(written.size()));
    return true;
}

} // namespace ocrtemplate

// The texts of the OCR setting, without widgets.
//
// An OCR template is the tag "^3^3999995", the OCR type code and up to four
// data rows, all in decimal digits: a row is its data type, the fixed "14"
// and its length, rows after the first are preceded by "02". Numbers are
// written with at least two digits and never cut.
//
// The command a page stores for the OCR item is "^3^3999991", the enable
// item's command code, "0" or "1" and ";", followed by the template when OCR
// is on and the template holds more than its head. The command builder and
// the setting-code panel split it before "^3^3999995".
#pragma once

#include "core/model/config_item.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

namespace ocrtemplate {

constexpr char kTemplateTag[] = "^3^3999995";
constexpr int kTagLength = 10;
constexpr char kCommandTag[] = "^3^3999991";
// Tag and a two-digit OCR type code: a template without data rows.
constexpr int kHeadLength = 12;
constexpr int kMaxDataRows = 4;
// The data type entry that stands for no value.
constexpr uint32_t kNoType = 2147483647u;

struct DataRow
{
    uint32_t type = 0;
    uint32_t length = 0;
};
inline bool operator==(const DataRow &a, const DataRow &b)
{
    return a.type == b.type && a.length == b.length;
}

// The number in decimal, padded with '0' to two digits.
QString twoDigits(uint32_t value);

// The data-row part of a template: rows in order, ending before the first
// row whose type is kNoType or whose length is 0, at most four.
QString dataRowsText(const QVector<DataRow> &rows);
// A whole template: tag, OCR type code, data rows.
QString buildTemplate(uint32_t ocrType, const QVector<DataRow> &rows);

// What a stored template gives back. Numbers are read two digits at a time;
// two characters that are not both digits read as 0.
struct Parsed
{
    bool hasType = false; // at least the OCR type code was there
    uint32_t ocrType = 0;
    QVector<DataRow> rows;
};
// Reads a template as a device keeps it: the text after the 10-character
// tag gives the OCR type code, then each data row while more than five
// characters remain (type in characters 0-1, length in 4-5), skipping the
// "02" separator when more than seven characters remain after a row. At
// most four rows are read.
Parsed parseTemplate(const QString &text);

// The command text stored in the OCR item record.
QByteArray storedCommand(const QString &enableCode, uint32_t on, const QString &templateText);

// The enable part of a stored command text: "^3^3999991", the switch's
// code, its value as one digit "0" or "1" and ";". False (code and value
// left alone) for a text without that part.
bool commandSwitch(const QByteArray &command, QByteArray *code, uint8_t *on);

// The template a stored command text carries (from its "^3^3999995" on);
// empty when it carries none (OCR switched off, or no data row). A text
// that is the template alone (the page does not know the device's switch
// and the user did not set it: the switch is not sent) is its own template.
QByteArray commandTemplate(const QByteArray &command);

// After the record's command text (its new block's `bytes`) was written to
// the device: the template it carried becomes the record's kept answer, the
// text the OCR page reads its rows from, and `changed` is cleared. A command
// without a template leaves the kept answer as it was (the device keeps its
// template), and so does a template longer than the record's buffer holds
// (logged at level 2). True when the template written is now the kept
// answer. Does nothing, false, to a record that holds no handed-over
// command (`changed` clear).
bool commitWrittenTemplate(_sDeviceConfigItemInfo *record);

} // namespace ocrtemplate

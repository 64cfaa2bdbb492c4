// Input validators of the controls and the number parsing they share.
#pragma once

#include <QIntValidator>
#include <QString>

#include <cstdint>

class QValidator;

// Most digits an unsigned 32-bit number field takes.
constexpr int kUnsignedDigitsMax = 10;

// Reads an unsigned 32-bit decimal: one to ten ASCII digits (leading zeros
// allowed) whose value is at most 4294967295. No sign, no spaces. False for
// anything else, including the empty text; *value is then untouched.
bool yvCommon_parseUnsigned(const QString &text, uint32_t *value);
// The same, with 0 for a text that is not such a number.
uint32_t yvCommon_unsignedOrZero(const QString &text);

// Validator of number fields with a range. It works over unsigned 32-bit
// values, so a top above 2147483647 still admits every smaller number:
// the empty text is Acceptable, a text that is not an unsigned decimal is
// Invalid, a value above the top is Invalid, any other value Acceptable.
// The bottom is not tested while typing (the field shows a value below it
// as invalid instead), and Intermediate is never returned.
class yvCommon_CustomIntValidator : public QIntValidator
{
    Q_OBJECT
public:
    explicit yvCommon_CustomIntValidator(QObject *parent = nullptr);
    yvCommon_CustomIntValidator(int bottom, int top, QObject *parent = nullptr);
    yvCommon_CustomIntValidator(uint32_t bottom, uint32_t top, QObject *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    // A number above the top becomes the top; anything else stays.
    void fixup(QString &input) const override;
    // The base class's range; a negative bound counts as 0 here.
    void setRange(int bottom, int top) override;

    uint32_t unsignedBottom() const { return m_bottom; }
    uint32_t unsignedTop() const { return m_top; }

private:
    uint32_t m_bottom = 0;
    uint32_t m_top = UINT32_MAX;
};

// "0" or digits without a leading zero ("^(0|[1-9]\d*)$"); number fields
// without a range and the character picker's search field use it.
QValidator *yvCommon_newUnsignedDecimalValidator(QObject *parent);
// Printable ASCII only ("^[ -~]*$"), so control bytes can be entered only as
// escapes.
QValidator *yvCommon_newPrintableAsciiValidator(QObject *parent);
// True when every character is printable ASCII (0x20 to 0x7E).
bool yvCommon_isPrintableAscii(const QString &text);

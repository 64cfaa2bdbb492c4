// Input validators of the controls and the number parsing they share.
#pragma once

#include <QIntValidator>
#include <QString>

#include <cstdint>
#include <functional>

class QValidator;

// Most digits an unsigned 32-bit number has.
constexpr int kUnsignedDigitsMax = 10;
// Most characters a number field takes: one digit more than any number it
// can store, so that a digit too many shows (red) instead of being cut off
// and leaving a shorter number that would be stored.
constexpr int kNumberFieldLength = kUnsignedDigitsMax + 1;

// Reads an unsigned 32-bit decimal: one to ten ASCII digits (leading zeros
// allowed) whose value is at most 4294967295. No sign, no spaces. False for
// anything else, including the empty text; *value is then untouched.
bool yvCommon_parseUnsigned(const QString &text, uint32_t *value);
// The same, with 0 for a text that is not such a number.
uint32_t yvCommon_unsignedOrZero(const QString &text);

// Number fields refuse only control characters. Line ends at the end of the
// text (a pasted line) are taken off first; a text that still holds a
// control character is Invalid (the keystroke or paste is refused). Any
// other text that is not ASCII digits alone ("2.5", "-500", "1,5",
// "\u221250", full-width or Arabic-Indic digits) is Intermediate: the field
// shows it as typed, the row marks it red and stores nothing of it.
// Refusing only the odd character would leave the rest standing as another
// valid number ("25" for "2.5", "50" for "\u221250").
//
// Validator of number fields with a range. It works over unsigned 32-bit
// values, so a top above 2147483647 still admits every smaller number:
// the empty text is Acceptable; digits above the top or beyond 32 bits are
// Intermediate; any other value is Acceptable. The bottom is not tested
// while typing (the field shows a value below it as invalid instead).
class yvCommon_CustomIntValidator : public QIntValidator
{
    Q_OBJECT
public:
    explicit yvCommon_CustomIntValidator(QObject *parent = nullptr);
    yvCommon_CustomIntValidator(int bottom, int top, QObject *parent = nullptr);
    yvCommon_CustomIntValidator(uint32_t bottom, uint32_t top, QObject *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    // Leaves the input as it is: a number above the top stays what the user
    // typed (and red) rather than silently becoming the top.
    void fixup(QString &input) const override;
    // The base class's range; a negative bound counts as 0 here.
    void setRange(int bottom, int top) override;

    uint32_t unsignedBottom() const { return m_bottom; }
    uint32_t unsignedTop() const { return m_top; }

private:
    uint32_t m_bottom = 0;
    uint32_t m_top = UINT32_MAX;
};

// "0" or digits without a leading zero ("^(0|[1-9]\d*)$"); the character
// picker's search field uses it.
QValidator *yvCommon_newUnsignedDecimalValidator(QObject *parent);
// Number fields without a range: "0" or digits without a leading zero that
// fit 32 bits are Acceptable; any other text without control characters (a
// leading zero, beyond 32 bits, a sign, a point, a letter, a digit of
// another script) and the empty text Intermediate, so what was typed shows
// (red) instead of the keystroke being refused; line ends at the end are
// taken off as by the range validator.
QValidator *yvCommon_newNumberFieldValidator(QObject *parent);
// Printable ASCII only ("^[ -~]*$"), so control bytes can be entered only as
// escapes.
QValidator *yvCommon_newPrintableAsciiValidator(QObject *parent);
// Printable ASCII for which `fits` holds (a text field's room); any other
// text is Invalid, so the keystroke or paste is refused. Unlike a change of
// the line edit's maximum length, a room that follows the text keeps the
// field's undo history.
QValidator *yvCommon_newFittingTextValidator(std::function<bool(const QString &)> fits, QObject *parent);
// True when every character is printable ASCII (0x20 to 0x7E).
bool yvCommon_isPrintableAscii(const QString &text);

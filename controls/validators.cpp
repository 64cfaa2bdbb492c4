/*
 * Judges what is typed or pasted into input fields and parses the unsigned decimals they hold. The
 * two number field validators first run takeNumberFieldText, which may shorten the input in place,
 * then check for digits and parse with yvCommon_parseUnsigned. Digits they cannot accept give
 * Intermediate, which a line edit still shows, whereas the fitting-text validator answers Invalid,
 * which makes it refuse the edit. The yvCommon_new functions hand the new object to the given
 * parent; with a null parent the caller must delete it.
 */
#include "controls/validators.h"

#include <QRegExp>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <climits>

bool yvCommon_parseUnsigned(const QString &text, uint32_t *value)
{
    if (text.isEmpty() || text.size() > kUnsignedDigitsMax)
        return false;
    // The length check keeps this sum at 9999999999 or less, so 64 bits cannot overflow before the
    // comparison with UINT32_MAX.
    uint64_t n = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // An explicit range, because QChar::isDigit would also accept digits of other scripts.
        if (u < '0' || u > '9')
            return false;
        n = n * 10 + (u - '0');
    }
    if (n > UINT32_MAX)
        return false;
    if (value)
        *value = uint32_t(n);
    return true;
}

uint32_t yvCommon_unsignedOrZero(const QString &text)
{
    uint32_t value = 0;
    // A result of 0 stands for both "0" and unusable text; callers that must tell them apart need
    // yvCommon_parseUnsigned.
    return yvCommon_parseUnsigned(text, &value) ? value : 0;
}

namespace {
// True for the empty text too, so both validators test for that separately.
bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

// What a number field does before it judges its text: line ends at the end
// (a pasted line, "1500\n") go, the cursor kept inside the text; a text that
// still holds a control character is refused whole. Any other character --
// a minus sign, a decimal separator, a digit of another script -- stays and
// shows (the row marks the text red and stores nothing of it): dropping
// one would leave another number standing ("50" of "\u221250").
bool takeNumberFieldText(QString &input, int &pos)
{
    int end = input.size();
    while (end > 0 && (input.at(end - 1) == QLatin1Char('\n') || input.at(end - 1) == QLatin1Char('\r')))
        --end;
    if (end < input.size()) {
        input.truncate(end);
        // The cursor may stand behind the removed line end: for "1500\n" with pos 5, the text
        // shrinks to four characters and pos becomes 4.
        pos = std::min(pos, end);
    }
    // Line ends inside the text are still there and count as control characters, so "15\n00" is
    // refused rather than joined to 1500.
    for (const QChar c : qAsConst(input))
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

class NumberFieldValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        if (!takeNumberFieldText(input, pos))
            return Invalid;
        if (!allDigits(input))
            return Intermediate;
        // The parser alone would take "007" as 7, hence the separate test for a leading zero; the
        // size check lets a single "0" through.
        if (input.isEmpty() || (input.size() > 1 && input.at(0) == QLatin1Char('0')) ||
            !yvCommon_parseUnsigned(input, nullptr))
            return Intermediate;
        return Acceptable;
    }
};

uint32_t unsignedBound(int bound)
{
    // Without the test, a bound of -1 would turn into 4294967295.
    return bound < 0 ? 0 : uint32_t(bound);
}
int signedBound(uint32_t bound)
{
    // The base class stores int bounds, so a top of 4000000000 is kept there as 2147483647 while
    // m_top holds the full value.
    return bound > uint32_t(INT_MAX) ? INT_MAX : int(bound);
}
} // namespace

yvCommon_CustomIntValidator::yvCommon_CustomIntValidator(QObject *parent) : QIntValidator(parent)
{
    // QIntValidator starts with the full int range, so m_bottom becomes 0 and m_top 2147483647,
    // replacing the member's initial UINT32_MAX.
    m_bottom = unsignedBound(bottom());
    m_top = unsignedBound(top());
}

yvCommon_CustomIntValidator::yvCommon_CustomIntValidator(int bottom, int top, QObject *parent)
    : QIntValidator(bottom, top, parent), m_bottom(unsignedBound(bottom)), m_top(unsignedBound(top))
{
}

yvCommon_CustomIntValidator::yvCommon_CustomIntValidator(uint32_t bottom, uint32_t top, QObject *parent)
    : QIntValidator(signedBound(bottom), signedBound(top), parent), m_bottom(bottom), m_top(top)
{
}

QValidator::State yvCommon_CustomIntValidator::validate(QString &input, int &pos) const
{
    if (!takeNumberFieldText(input, pos))
        return Invalid;
    if (input.isEmpty())
        return Acceptable;
    if (!allDigits(input))
        return Intermediate;
    uint32_t value = 0;
    // With a top of 1500, "1501" is Intermediate and "007" is Acceptable, since leading zeros are
    // not tested here.
    if (!yvCommon_parseUnsigned(input, &value) || value > m_top)
        return Intermediate;
    return Acceptable;
}

void yvCommon_CustomIntValidator::fixup(QString &) const {}

void yvCommon_CustomIntValidator::setRange(int bottom, int top)
{
    // validate reads m_top, not the base's top, so both copies must change together. A top above
    // 2147483647 can only come from the unsigned constructor.
    QIntValidator::setRange(bottom, top);
    m_bottom = unsignedBound(bottom);
    m_top = unsignedBound(top);
}

QValidator *yvCommon_newUnsignedDecimalValidator(QObject *parent)
{
    // A text such as "01" cannot match however it goes on, so it is Invalid. The pattern sets no
    // limit on length or value.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^(0|[1-9]\\d*)$")), parent);
}

QValidator *yvCommon_newNumberFieldValidator(QObject *parent)
{
    return new NumberFieldValidator(parent);
}

QValidator *yvCommon_newPrintableAsciiValidator(QObject *parent)
{
    return new QRegExpValidator(QRegExp(QStringLiteral("^[ -~]*$"), Qt::CaseSensitive, QRegExp::RegExp), parent);
}

namespace {

class FittingTextValidator : public QValidator
{
public:
    FittingTextValidator(std::function<bool(const QString &)> fits, QObject *parent)
        : QValidator(parent), m_fits(std::move(fits))
    {
    }
    State validate(QString &input, int &) const override
    {
        // Without a fits function only the character test applies. As there is no Intermediate,
        // fits must also hold for the partial texts on the way to a valid one, or that one cannot
        // be typed.
        return yvCommon_isPrintableAscii(input) && (!m_fits || m_fits(input)) ? Acceptable : Invalid;
    }

private:
    // Called on each validation, so whatever it captures must outlive the validator.
    std::function<bool(const QString &)> m_fits;
};

} // namespace

QValidator *yvCommon_newFittingTextValidator(std::function<bool(const QString &)> fits, QObject *parent)
{
    return new FittingTextValidator(std::move(fits), parent);
}

bool yvCommon_isPrintableAscii(const QString &text)
{
    // Characters beyond 16 bits arrive as surrogates, which lie above 0x7E and fail as well; the
    // empty text passes.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

/*
 * Reads strict decimal text by hand, checking sign and digits and building a 64-bit magnitude, so
 * any text outside the rule throws ConvertError.
 */
#include "conversions.h"

#include "errors.h"

#include <cstdint>
#include <limits>

int StrToInt(const QString& text)
{
    const auto fail = [&text] { return ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text)); };
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Catches empty text, blanks only, or a sign with nothing after it.
    if (i == text.size())
        throw fail();
    // Accumulated as a magnitude in 64 bits, which holds 2^31 and one more digit without overflowing.
    const std::int64_t limit =
        negative ? -std::int64_t(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            throw fail();
        magnitude = magnitude * 10 + (c - u'0');
        // This is checked after each digit, so the magnitude never grows past the limit times ten
        // plus nine. For a minus sign the limit is 2147483648, one above the positive limit.
        if (magnitude > limit)
            throw fail();
    }
    // Negating 2147483648 gives -2147483648, which fits in int.
    return int(negative ? -magnitude : magnitude);
}

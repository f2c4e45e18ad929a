/*
 * Checks StrToInt against a table where each text maps to a value or to none (a ConvertError), and
 * checks that the error message quotes the text as given.
 */
#include "conversions.h"
#include "errors.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
struct IntCase
{
    const char* name;
    QString text;
    std::optional<int> value; // none: the conversion error
};

// With this printer, gtest reports a failing case by its name.
void PrintTo(const IntCase& c, std::ostream* os)
{
    *os << c.name;
}

class StrToIntTable : public testing::TestWithParam<IntCase>
{
};

TEST_P(StrToIntTable, ReadsStrictDecimalOrRaisesTheConversionError)
{
    const IntCase& c = GetParam();
    if (c.value)
        EXPECT_EQ(StrToInt(c.text), *c.value);
    else
        EXPECT_THROW(StrToInt(c.text), ConvertError);
}

TEST(StrToInt, ErrorNamesTheTextAsTheErrorBoxShowsIt)
{
    // Empty text, a trailing tab and one above the largest int fail at three different checks, yet
    // all give the same message.
    for (const char* bad : {"", "5\t", "2147483648"}) {
        try {
            StrToInt(bad);
            // Reached only when no exception was thrown.
            ADD_FAILURE() << bad;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(bad));
        }
    }
}

// Covers boundaries of the 32-bit range, blanks and signs in each position, and digits or
// separators from other scripts and notations. Smallest is written -2147483647 - 1 because
// 2147483648 does not fit in int.
const IntCase Cases[] = {
    {"Digits", "12", 12},
    {"Nine", "9", 9},
    {"EveryDigit", "-1234567890", -1234567890},
    {"Zero", "0", 0},
    {"LeadingZeros", "007", 7},
    {"Minus", "-7", -7},
    {"Plus", "+7", 7},
    {"MinusZero", "-0", 0},
    {"LeadingBlank", " 5", 5},
    {"LeadingBlanks", "   500", 500},
    {"BlanksBeforeSign", "  -42", -42},
    {"Largest", "2147483647", 2147483647},
    {"Smallest", "-2147483648", -2147483647 - 1},
    {"LargestWithZeros", "0002147483647", 2147483647},
    {"Empty", "", std::nullopt},
    {"BlankOnly", " ", std::nullopt},
    {"SignOnly", "-", std::nullopt},
    {"BlankThenSign", " +", std::nullopt},
    {"TwoSigns", "+-5", std::nullopt},
    {"BlankAfterSign", "- 5", std::nullopt},
    {"Letters", "abc", std::nullopt},
    {"DigitThenLetter", "1x", std::nullopt},
    {"TrailingBlank", "12 ", std::nullopt},
    {"InnerBlank", "1 2", std::nullopt},
    {"TrailingTab", "500\t", std::nullopt},
    {"LeadingTab", "\t500", std::nullopt},
    {"TrailingLineFeed", "5\n", std::nullopt},
    {"LeadingLineFeed", "\n5", std::nullopt},
    {"TrailingCarriageReturn", "5\r", std::nullopt},
    {"NoBreakSpace", QStringLiteral("\u00a05"), std::nullopt},
    {"FullWidthDigit", QStringLiteral("\uff15"), std::nullopt},
    {"ArabicIndicDigit", QStringLiteral("\u0665"), std::nullopt},
    {"HexPrefix", "0x1F", std::nullopt},
    {"DollarHex", "$1F", std::nullopt},
    {"Decimal", "1.0", std::nullopt},
    {"Exponent", "1e3", std::nullopt},
    {"GroupSeparator", "1,000", std::nullopt},
    {"Underscore", "1_000", std::nullopt},
    {"OneAboveLargest", "2147483648", std::nullopt},
    {"OneBelowSmallest", "-2147483649", std::nullopt},
    {"FarTooLarge", "99999999999999999999999", std::nullopt},
    {"NulInside", QString::fromUtf16(u"5\u00005", 3), std::nullopt},
};

// One test per array element, named by its name field, so names must stay unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntTable, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<IntCase>& info) { return std::string(info.param.name); });
} // namespace

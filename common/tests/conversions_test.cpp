#include "conversions.h"
#include "errors.h"

#include <gtest/gtest.h>

TEST(StrToInt, AcceptsSignedDecimal)
{
    EXPECT_EQ(StrToInt("12"), 12);
    EXPECT_EQ(StrToInt("-7"), -7);
    EXPECT_EQ(StrToInt(" 5"), 5);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
}

TEST(StrToInt, RejectsOtherTextWithTheErrorBoxMessage)
{
    for (const char* bad : {"", "abc", "12 ", "1x", "2147483648", " "}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << bad;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(bad));
        }
    }
}

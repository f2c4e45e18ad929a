/*
 * Checks, for each of the nine check encodings, that Encode is value times Multiplier plus Addend,
 * stays within 32 bits over the encoding's range and comes back unchanged through Decode and
 * through the line forms; a line that is no integer must raise ConvertError.
 */
#include "errors.h"
#include "score_encoding.h"

#include <gtest/gtest.h>

#include <limits>

class EncodingTest : public testing::TestWithParam<CheckEncoding>
{
};

// The writer, the send-score window and the score server rely on every value that can occur coming back
// exactly: no product or sum may leave the signed 32-bit range.
TEST_P(EncodingTest, EveryValueThatCanOccurStaysInRangeAndDecodesExactly)
{
    const CheckEncoding encoding = GetParam();
    const AffineMap map = EncodingConstants(encoding);
    // With Multiplier 0 every value would encode to Addend and could not be decoded.
    ASSERT_NE(map.Multiplier, 0);
    ASSERT_NE(map.Multiplier, -1);
    const ValueRange range = EncodedValues(encoding);
    for (const std::int32_t value :
         {range.Low, range.Low + 1, (range.Low + range.High) / 2, range.High - 1, range.High}) {
        // Worked out in 64 bits so that a result beyond 32 bits shows up in the two checks below
        // instead of overflowing.
        const std::int64_t exact = std::int64_t{value} * map.Multiplier + map.Addend;
        ASSERT_GE(exact, std::numeric_limits<std::int32_t>::min()) << value;
        ASSERT_LE(exact, std::numeric_limits<std::int32_t>::max()) << value;
        EXPECT_EQ(Encode(encoding, value), exact) << value;
        EXPECT_EQ(Decode(encoding, Encode(encoding, value)), value) << value;
        EXPECT_EQ(DecodeLine(encoding, EncodeLine(encoding, value)), value) << value;
    }
}

INSTANTIATE_TEST_SUITE_P(AllNine, EncodingTest,
                         testing::Values(ScoreCheckEncodingA, ScoreCheckEncodingB, ScoreCheckEncodingC,
                                         ScoreCheckEncodingD, ScoreCheckEncodingE, SpeedCheckEncodingA,
                                         SpeedCheckEncodingB, DayCheckEncodingA, DayCheckEncodingB));

TEST(Encoding, ALineThatIsNoIntegerRaisesTheConversionError)
{
    EXPECT_THROW(DecodeLine(ScoreCheckEncodingE, "12a"), ConvertError);
    EXPECT_THROW(DecodeLine(DayCheckEncodingA, ""), ConvertError);
}

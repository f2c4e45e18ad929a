#ifndef RECORDS_SCORE_ENCODING_H
#define RECORDS_SCORE_ENCODING_H

#include <QString>

#include <cstdint>

// The nine encodings of the best-score files. Every value that counts is stored more than once, each copy
// in an encoding of its own, so that a reader can tell an edited file: all copies must decode alike.
// The send-score window, the upload and the score server decode the stored lines with these same
// constants; changing one of them makes every file already written unreadable to them.
enum CheckEncoding
{
    ScoreCheckEncodingA,
    ScoreCheckEncodingB,
    ScoreCheckEncodingC,
    ScoreCheckEncodingD,
    ScoreCheckEncodingE,
    SpeedCheckEncodingA,
    SpeedCheckEncodingB,
    DayCheckEncodingA,
    DayCheckEncodingB,
};

// stored = value * Multiplier + Addend, in 32-bit two's-complement arithmetic.
struct AffineMap
{
    std::int32_t Multiplier; // never 0 (nor -1, so that decoding never divides INT_MIN by -1)
    std::int32_t Addend;
};

// The values each encoding must carry exactly, with room to spare. Points grow with the speed and with the
// combo, which a perfect trial run keeps raising; reaching 100 million takes some 900 "Great!!" answers in a
// row, far past any run a person plays. The speed is capped by the keyer at 600 WPM (3000 characters a
// minute). Day numbers cover the years 1 to 9999.
inline constexpr std::int32_t HighestScore = 100'000'000;
inline constexpr std::int32_t HighestMaxWpm = 10'000;
inline constexpr std::int32_t LowestDayNumber = -693'593;   // 1 January 1
inline constexpr std::int32_t HighestDayNumber = 2'958'465; // 31 December 9999

struct ValueRange
{
    std::int32_t Low;
    std::int32_t High;
};

AffineMap EncodingConstants(CheckEncoding encoding);
// Scores and max WPM from 0 to their highest value; day numbers from the lowest to the highest.
ValueRange EncodedValues(CheckEncoding encoding);

std::int32_t Encode(CheckEncoding encoding, std::int32_t value);
// The inverse map, the division truncating toward zero: exact for every value the writer stored; a line
// the writer did not produce decodes to some integer, which only a comparison of copies can expose.
std::int32_t Decode(CheckEncoding encoding, std::int32_t stored);

// The stored line: the encoded value as signed decimal text.
QString EncodeLine(CheckEncoding encoding, std::int32_t value);
// A stored line back to its value. Raises ConvertError when the line is no decimal integer.
std::int32_t DecodeLine(CheckEncoding encoding, const QString& line);

#endif

#include "score_encoding.h"

#include "conversions.h"

namespace {
// Each product and sum stays inside the signed 32-bit range for every value of EncodedValues; the
// encoding test checks that for the extremes. Negative multipliers make the sign of a copy differ from its
// neighbours', so a copy edited by hand rarely lands on a consistent value.
constexpr AffineMap Maps[] = {
    {13, 8'191'137},     // ScoreCheckEncodingA
    {-7, 51'234'009},    // ScoreCheckEncodingB
    {19, -96'400'317},   // ScoreCheckEncodingC
    {-17, 734'227},      // ScoreCheckEncodingD
    {11, 271'828'183},   // ScoreCheckEncodingE
    {4'099, 1'300'051},  // SpeedCheckEncodingA
    {-9'973, -26'417},   // SpeedCheckEncodingB
    {613, -314'159'265}, // DayCheckEncodingA
    {-389, 777'215'661}, // DayCheckEncodingB
};
static_assert(sizeof Maps / sizeof Maps[0] == DayCheckEncodingB + 1);
} // namespace

AffineMap EncodingConstants(CheckEncoding encoding)
{
    return Maps[encoding];
}

ValueRange EncodedValues(CheckEncoding encoding)
{
    switch (encoding) {
    case SpeedCheckEncodingA:
    case SpeedCheckEncodingB:
        return {0, HighestMaxWpm};
    case DayCheckEncodingA:
    case DayCheckEncodingB:
        return {LowestDayNumber, HighestDayNumber};
    default:
        return {0, HighestScore};
    }
}

std::int32_t Encode(CheckEncoding encoding, std::int32_t value)
{
    const AffineMap map = Maps[encoding];
    // Unsigned arithmetic wraps as two's complement does, without undefined behaviour.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) * static_cast<std::uint32_t>(map.Multiplier) +
                                     static_cast<std::uint32_t>(map.Addend));
}

std::int32_t Decode(CheckEncoding encoding, std::int32_t stored)
{
    const AffineMap map = Maps[encoding];
    const auto shifted =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(stored) - static_cast<std::uint32_t>(map.Addend));
    return shifted / map.Multiplier;
}

QString EncodeLine(CheckEncoding encoding, std::int32_t value)
{
    return QString::number(Encode(encoding, value));
}

std::int32_t DecodeLine(CheckEncoding encoding, const QString& line)
{
    return Decode(encoding, StrToInt(line));
}

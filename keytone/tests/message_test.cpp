#include "message.h"

#include "tone_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace keytone {
namespace {

std::vector<std::uint8_t> Bytes(const RenderedMessage& message)
{
    return {message.samples.get(), message.samples.get() + message.count};
}

TEST(RenderMorseTextTest, CountsAndLengths)
{
    const struct
    {
        const char* text;
        int speedCpm;
        int rate;
        std::uint32_t count;
        int lengthMs;
    } rows[] = {
        {"[AR] ", 125, 22050, 21162, 959},
        {"de QQ1ABC{200}", 125, 22050, 114457, 5190},
        {"de QQ1ABC{200}", 125, 4000, 20768, 5192},
        {"E", 10, 22050, 13230 + 3 * 13230, 2400}, // a 600 ms unit
        {"E", 3000, 22050, 44 * 4, 7},             // a 2 ms unit
        {"", 125, 22050, 0, 0},
        {";{0}{-3}", 125, 22050, 0, 0},
    };
    for (const auto& row : rows) {
        const RenderedMessage message = RenderMorseText(row.text, 650, 100, row.speedCpm, 100, row.rate, 0);
        ASSERT_EQ(message.result, 0) << row.text;
        ASSERT_NE(message.samples, nullptr) << row.text;
        EXPECT_EQ(message.count, row.count) << row.text << " at " << row.rate;
        EXPECT_EQ(message.lengthMs, row.lengthMs) << row.text << " at " << row.rate;
    }
}

TEST(RenderMorseTextTest, LowerCaseKeysLikeUpperCase)
{
    const RenderedMessage lower = RenderMorseText("de qq1abc", 700, 100, 125, 100, 22050, 0);
    const RenderedMessage upper = RenderMorseText("DE QQ1ABC", 700, 100, 125, 100, 22050, 0);
    EXPECT_EQ(Bytes(lower), Bytes(upper));
}

TEST(RenderMorseTextTest, StartsWithToneAndScalesTheVolumeBySignal)
{
    // 650 Hz at 22050 is a period of 33 samples; 127 * 51 / 100 truncates to 64.
    const RenderedMessage message = RenderMorseText("E", 650, 127, 125, 51, 22050, 7);
    ASSERT_EQ(message.result, 0);
    std::vector<std::uint8_t> noiseless(message.count);
    RenderElements("1000", noiseless.data(), 22050, 650, 64, 48);
    AddNoise(noiseless.data(), noiseless.size(), 51, 127, 7);
    EXPECT_EQ(Bytes(message), noiseless);
}

TEST(RenderMorseTextTest, ToneAndNoiseStayWithinTheVolume)
{
    for (const int signal : {1, 37, 99}) {
        const RenderedMessage message = RenderMorseText("PARIS", 900, 127, 125, signal, 22050, 1700000000);
        const auto [low, high] = std::minmax_element(message.samples.get(), message.samples.get() + message.count);
        EXPECT_GE(*low, 1) << signal;
        EXPECT_GT(*high - *low, 0) << signal;
    }
}

TEST(RenderMorseTextTest, RefusesCountsPastThe32BitRange)
{
    const int rate = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(RenderMorseText("{999999}", 1, 0, 10, 100, rate, 0).result, NoMemory);
    EXPECT_EQ(RenderMorseText("T", 1, 0, 10, 100, rate, 0).result, NoMemory);
    // A pause of 100 s at 22050 has a product past 2^31 but a count well inside it.
    EXPECT_EQ(RenderMorseText("{100000}", 650, 0, 10, 100, 22050, 0).count, 2205000u);
}

TEST(SineWaveTest, CountAndLength)
{
    EXPECT_EQ(SineWaveSampleCount(22050, 1000), 22050u);
    EXPECT_EQ(SineWaveSampleCount(4000, 1), 4u);
    EXPECT_EQ(SineWaveSampleCount(22050, 1), 22u);
    EXPECT_FALSE(SineWaveSampleCount(std::numeric_limits<std::int32_t>::max(), 3000));
    EXPECT_EQ(LengthMs(22050, 22050), 1000);
    EXPECT_EQ(LengthMs(21162, 22050), 959);
    EXPECT_FALSE(LengthMs(std::numeric_limits<std::int32_t>::max(), 2));
}

TEST(SineWaveTest, OneContinuousToneTrimmedAtTheEndOnly)
{
    std::vector<std::uint8_t> samples(22050);
    RenderSineWave(samples.data(), 22050, 22050, 650, 100, 100, 0);
    std::vector<std::uint8_t> expected(22050);
    SineSamples(expected.data(), expected.size(), 33, 100);
    TrimTail(expected.data(), expected.size());
    EXPECT_EQ(samples, expected);
}

TEST(SineWaveTest, NoiseAtFullVolumeIsClipped)
{
    std::vector<std::uint8_t> samples(22050);
    RenderSineWave(samples.data(), 22050, 22050, 650, 127, 1, 1000000000);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_EQ(*low, 0);
    EXPECT_EQ(*high, 255);
}

} // namespace
} // namespace keytone

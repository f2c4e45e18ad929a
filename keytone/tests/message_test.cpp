#include "message.h"

#include "tone_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace keytone {
namespace {

// "de QQ1ABC{200}" as the conversion gives it: D E, a blank, Q Q 1 A B C, each with its letter gap, the pause.
const char* const DeQq1abc = "20101000"
                             "1000"
                             "0000"
                             "2020102000"
                             "2020102000"
                             "102020202000"
                             "102000"
                             "2010101000"
                             "2010201000"
                             "{200}";

std::vector<std::uint8_t> Bytes(const RenderedMessage& message)
{
    return {message.samples.get(), message.samples.get() + message.count};
}

// A message's waveform straight from the formulas, one sine per sample and the tail trim written out again,
// sharing no code with the renderer: where the golden digests below come from.
std::vector<std::uint8_t> PlainRender(const std::string& elements, int rate, int frequencyHz, int amplitude, int unitMs)
{
    const int period = rate / frequencyHz;
    std::vector<std::uint8_t> samples;
    for (std::size_t p = 0; p < elements.size(); ++p) {
        std::int64_t ms = unitMs;
        bool tone = true;
        if (elements[p] == '2') {
            ms = 3 * unitMs;
        } else if (elements[p] == '0') {
            tone = false;
        } else if (elements[p] == '{') {
            const std::size_t close = elements.find('}', p);
            ms = std::max(0, std::atoi(elements.substr(p + 1, close - p - 1).c_str()));
            tone = false;
            p = close;
        }
        const std::int64_t count = rate * ms / 1000;
        const std::size_t first = samples.size();
        for (std::int64_t i = 0; i < count; ++i) {
            samples.push_back(tone ? 128 + static_cast<int>(amplitude * std::sin(6.283184 / period * i)) : 128);
        }
        // Back from the tone's end, at most 100 samples: after the first one from 119 to 137 all become 128.
        for (std::size_t i = samples.size(); tone && i > first && samples.size() - i < 100; --i) {
            if (samples[i - 1] >= 119 && samples[i - 1] <= 137) {
                std::fill(samples.begin() + i, samples.end(), 128);
                break;
            }
        }
    }
    return samples;
}

// 64-bit FNV-1a.
std::uint64_t Digest(const std::uint8_t* bytes, std::size_t count)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

TEST(RenderMorseTextTest, CountsLengthsAndWaveforms)
{
    const struct
    {
        const char* text;
        const char* elements; // as the conversion gives them, for the plain rendering
        int speedCpm;
        int rate;
        int frequencyHz;
        int volume;
        std::uint32_t count;
        int lengthMs;
        std::uint64_t digest; // of the whole waveform, computed once by PlainRender
    } rows[] = {
        {"[AR] ", "1020102010000000", 125, 22050, 650, 100, 21162, 959, 0xdd8d08c16e417a1d},
        {"de QQ1ABC{200}", DeQq1abc, 125, 22050, 650, 100, 114457, 5190, 0xcf825203c7740a43},
        {"de QQ1ABC{200}", DeQq1abc, 125, 4000, 650, 100, 20768, 5192, 0x9e384e15f045410d},
        // Settings whose tones end right at the edges of the trim's band, so that the waveform holds both edges.
        {"de QQ1ABC{200}", DeQq1abc, 55, 22050, 690, 90, 254337, 11534, 0x2fa6e6fa7a6de492},
        {"[AR] ", "1020102010000000", 30, 4000, 650, 7, 16000, 4000, 0x2730fb3ce75dc20b},
        {"E", "1000", 10, 22050, 650, 100, 13230 + 3 * 13230, 2400, 0x380ae8228409f47a}, // a 600 ms unit
        {"E", "1000", 3000, 22050, 650, 100, 44 * 4, 7, 0x8d565deacd87b6c5},             // a 2 ms unit
        {"", "", 125, 22050, 650, 100, 0, 0, 0xcbf29ce484222325},
        {";{0}{-3}", "{0}{-3}", 125, 22050, 650, 100, 0, 0, 0xcbf29ce484222325},
    };
    for (const auto& row : rows) {
        const RenderedMessage message =
            RenderMorseText(row.text, row.frequencyHz, row.volume, row.speedCpm, 100, row.rate, 0);
        ASSERT_EQ(message.result, 0) << row.text;
        ASSERT_NE(message.samples, nullptr) << row.text;
        EXPECT_EQ(message.count, row.count) << row.text << " at " << row.rate;
        EXPECT_EQ(message.lengthMs, row.lengthMs) << row.text << " at " << row.rate;
        EXPECT_EQ(Digest(message.samples.get(), message.count), row.digest) << row.text << " at " << row.rate;
        const std::vector<std::uint8_t> plain =
            PlainRender(row.elements, row.rate, row.frequencyHz, row.volume, 6000 / row.speedCpm);
        EXPECT_EQ(Digest(plain.data(), plain.size()), row.digest) << row.elements << " at " << row.rate;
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
    // The buffer below is rendered with the count of "1000", so a wrong count must stop here.
    ASSERT_EQ(message.count, CountSamples("1000", 48, 22050));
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

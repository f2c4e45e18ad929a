/*
 * Checks the keyer's tone rendering against simple reference computations: sample counts for
 * element strings, sine bytes against the direct formula, tail trimming, tones and element strings
 * rendered in place, and seeded noise. DirectTone repeats the sample formula with the same
 * near-2-pi constant, so any shortcut SineSamples takes must reproduce its bytes exactly. Sine
 * wraps SineSamples in a vector so that results compare as whole sequences.
 */
#include "tone_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace keytone {
namespace {

using Samples = std::vector<std::uint8_t>;

// The sample formula evaluated directly, one sine per sample.
Samples DirectTone(std::uint64_t count, int period, int amplitude)
{
    Samples samples(count);
    // Same constant as the renderer's turn, and the int cast truncates toward zero, so a value of
    // -126.99 gives -126.
    const double step = 6.283184 / period;
    for (std::uint64_t i = 0; i < count; ++i) {
        samples[i] = static_cast<std::uint8_t>(128 + static_cast<int>(amplitude * std::sin(step * i)));
    }
    return samples;
}

Samples Sine(std::uint64_t count, int period, int amplitude)
{
    Samples samples(count);
    SineSamples(samples.data(), count, period, amplitude);
    return samples;
}

TEST(CountSamplesTest, SumsTheTruncatedCountOfEveryElement)
{
    // Each row pairs an element string, unit length and rate with the count expected. "{-5}" and
    // "{}" add nothing, and "{ 20}" shows a leading space before a pause number is accepted. At
    // 4000 Hz a unit is 192 samples and a dash 576: 14 × 192 + 2 × 576 = 3840.
    const struct
    {
        const char* elements;
        int unitMs;
        int rate;
        std::int64_t count;
    } rows[] = {
        {"1020102010000000", 48, 22050, 21162}, // fourteen units of 1058 and two dashes of 3175
        {"1020102010000000", 48, 4000, 3840},
        {"{200}", 48, 22050, 4410},
        {"{200}", 48, 4000, 800},
        {"{-5}", 48, 22050, 0},
        {"{}", 48, 22050, 0},
        {"{ 20}", 48, 22050, 441},
        {"{1212}", 48, 22050, 26724}, // digits inside a pause are not elements
        {"", 48, 22050, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CountSamples(row.elements, row.unitMs, row.rate), row.count) << row.elements << " at " << row.rate;
    }
}

TEST(CountSamplesTest, ReportsACountPastThe32BitRange)
{
    // CountSamples stops adding once its total passes the 32-bit maximum, so only "more than the
    // maximum" is checked, not the full sum.
    EXPECT_GT(CountSamples("{999999}", 600, std::numeric_limits<std::int32_t>::max()),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_GT(CountSamples("2{999999}{999999}{999999}", 600, 1000000), std::numeric_limits<std::int32_t>::max());
}

TEST(SineSamplesTest, WorkedSamples)
{
    EXPECT_EQ(Sine(8, 33, 64), (Samples{128, 140, 151, 162, 172, 180, 186, 190}));
    // With period 4 the step is just under pi/2, so sin is just under 1 and 127 × sin truncates to
    // 126, giving 254. At sample 3, -126.99 truncates to -126, giving 2.
    EXPECT_EQ(Sine(6, 4, 127), (Samples{128, 254, 128, 2, 128, 254})); // the peak falls short of 255
    EXPECT_EQ(Sine(6, 5, 127), (Samples{128, 248, 202, 54, 8, 128}));
}

struct ToneRow
{
    const char* name;
    int period;
    int amplitude;
    std::uint64_t count;
};

class SineSamplesExactTest : public testing::TestWithParam<ToneRow>
{
};

// However the samples are computed, they must be those of the formula, byte for byte.
TEST_P(SineSamplesExactTest, EqualsTheDirectFormula)
{
    const ToneRow& row = GetParam();
    const Samples expected = DirectTone(row.count, row.period, row.amplitude);
    const Samples actual = Sine(row.count, row.period, row.amplitude);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::uint64_t i = 0; i < row.count; ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "sample " << i;
    }
}

// The rows reach each branch of SineSamples: amplitude 0 fills with the midline, 65 samples is
// under two periods of 33, and period 513 is past the 512-entry table, so these three take the
// direct or memset path. The minute-long and ten-minute tones run through many 64-period blocks,
// where the drift from the short turn grows largest.
INSTANTIATE_TEST_SUITE_P(
    Tones, SineSamplesExactTest,
    testing::Values(ToneRow{"Dash650HzAt22050", 33, 127, 3175}, ToneRow{"Dash899HzAt22050", 24, 100, 3175},
                    ToneRow{"QuarterPeriodPeaks", 4, 127, 20000}, ToneRow{"FifthPeriod", 5, 127, 20000},
                    ToneRow{"HalfPeriod", 2, 127, 20000}, ToneRow{"SixthPeriod", 6, 77, 20000},
                    ToneRow{"OddAmplitude", 29, 13, 50000}, ToneRow{"AmplitudeOne", 7, 1, 5000},
                    ToneRow{"Silent", 33, 0, 1000}, ToneRow{"ShorterThanTwoPeriods", 33, 127, 65},
                    ToneRow{"LargestTablePeriod", 512, 127, 100000}, ToneRow{"PeriodBeyondTable", 513, 127, 5000},
                    ToneRow{"MinuteLongTone", 33, 127, 22050 * 60}, ToneRow{"TenMinuteTone", 24, 127, 22050ull * 600}),
    [](const auto& info) { return info.param.name; });

TEST(SineSamplesExactTest, EveryPeriodAndAmplitudeOverSeveralBlocks)
{
    for (int period = 2; period <= 80; ++period) {
        for (const int amplitude : {1, 9, 10, 50, 64, 100, 126, 127}) {
            // 150 periods make two full 64-period blocks and a partial block of 22 periods, plus
            // 17 extra samples that cut the last period short.
            const std::uint64_t count = 150 * period + 17;
            ASSERT_EQ(Sine(count, period, amplitude), DirectTone(count, period, amplitude))
                << "period " << period << ", amplitude " << amplitude;
        }
    }
}

TEST(TrimTailTest, SilencesTheTailAfterTheLastSampleNearTheMidline)
{
    // The band kept by TrimTail is 119 to 137 inclusive, as the edge rows show. TrimTail searches
    // back from the end for the last sample inside it and sets every later sample to 128. In
    // JustBelowTheBand only sample 0 lies in the band, so the whole rest becomes 128.
    const struct
    {
        const char* name;
        Samples samples;
        Samples trimmed;
    } rows[] = {
        {"TailSilenced", {128, 200, 200, 130, 250, 250}, {128, 200, 200, 130, 128, 128}},
        {"LowerEdgeOfTheBand", {128, 200, 119, 60}, {128, 200, 119, 128}},
        {"UpperEdgeOfTheBand", {128, 60, 137, 200}, {128, 60, 137, 128}},
        {"JustBelowTheBand", {128, 200, 118, 60}, {128, 128, 128, 128}},
        {"JustAboveTheBand", {128, 60, 138, 200}, {128, 128, 128, 128}},
        {"FirstSampleFound", {128, 255, 255}, {128, 128, 128}},
        {"LastSampleNearMidline", {128, 200, 131}, {128, 200, 131}},
        {"Empty", {}, {}},
    };
    for (const auto& row : rows) {
        Samples samples = row.samples;
        TrimTail(samples.data(), samples.size());
        EXPECT_EQ(samples, row.trimmed) << row.name;
    }
}

TEST(TrimTailTest, LooksBackAtMostOneHundredSamples)
{
    Samples samples(150, 200);
    samples[0] = 128;
    const Samples before = samples;
    TrimTail(samples.data(), samples.size());
    // The only in-band sample is at index 0, 150 from the end, beyond the 100 searched, so nothing
    // changes.
    EXPECT_EQ(samples, before);

    samples[49] = 128; // exactly 101st from the end: out of reach
    samples[50] = 128; // 100th from the end
    TrimTail(samples.data(), samples.size());
    EXPECT_EQ(samples[50], 128);
    // The sample at index 50 is found, and the 99 samples after it become 128.
    EXPECT_EQ(Samples(samples.begin() + 51, samples.end()), Samples(99, 128));
}

TEST(RenderToneTest, LowPitchAtHighRateKeepsItsTail)
{
    // 20 Hz at 22050: the last 100 samples of a 40 ms tone are all far from the midline.
    Samples samples(882);
    // 22050 / 20 gives period 1102, beyond the table, and 40 ms gives 882 samples, less than one
    // period.
    ASSERT_EQ(RenderTone(samples.data(), 22050, 20, 127, 40, 0), 882);
    EXPECT_EQ(samples, DirectTone(882, 1102, 127));
}

TEST(RenderToneTest, SmallAmplitudeIsNeverTrimmed)
{
    Samples samples(1058);
    // 650 Hz gives period 33. With amplitude 9 every sample lies within 119 to 137, so the last
    // sample is already in the band and nothing is cut.
    RenderTone(samples.data(), 22050, 650, 9, 48, 0);
    EXPECT_EQ(samples, DirectTone(1058, 33, 9));
}

// Rendering an element string copies repeated elements; the result must equal each element rendered
// on its own where it falls.
TEST(RenderElementsTest, EqualsEveryElementRenderedInPlace)
{
    // The string mixes dots, dashes, unit gaps, pauses with a space, an empty pause and a short
    // pause. Rendering at three rates varies the unit and dash counts.
    const std::string elements = "1020102010000000{ 37}2020100{2}1000{}20102000";
    for (const int rate : {22050, 4000, 8001}) {
        const int unitMs = 48;
        const std::int64_t count = CountSamples(elements.c_str(), unitMs, rate);
        // Zero-filled, so any byte the renderer leaves unwritten would differ from the midline
        // silence.
        Samples expected(count, 0);
        std::int64_t offset = 0;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            switch (elements[i]) {
            case '1':
                offset += RenderTone(expected.data(), rate, 700, 90, unitMs, offset);
                break;
            case '2':
                offset += RenderTone(expected.data(), rate, 700, 90, 3 * unitMs, offset);
                break;
            case '0':
                offset += RenderSilence(expected.data(), rate, unitMs, offset);
                break;
            case '{': {
                const std::size_t close = elements.find('}', i);
                // atoi skips the leading space in "{ 37}" and returns 0 for "{}". Setting i to the
                // brace lets the loop's ++i step past it.
                offset += RenderSilence(expected.data(), rate, std::atoi(elements.substr(i + 1).c_str()), offset);
                i = close;
                break;
            }
            }
        }
        ASSERT_EQ(offset, count);
        Samples actual(count, 0);
        // The target buffer is zero-filled as well, so silence that RenderElements fails to write
        // shows up as a mismatch.
        EXPECT_EQ(RenderElements(elements.c_str(), actual.data(), rate, 700, 90, unitMs), count);
        EXPECT_EQ(actual, expected) << "at " << rate;
    }
}

TEST(AddNoiseTest, StepsTheGeneratorOncePerSample)
{
    // Seeds 1000000000, 27782302, -60923372, -43071019 give 18686, 23522, 17236, 21237; at 50 % of 100 the
    // noise is r mod 100 - 50.
    Samples samples(4, 128);
    // At 50 % of 100 the span is 100 and the half 50: 18686 mod 100 is 86, and 86 - 50 gives +36,
    // so 128 becomes 164. 23522 gives 22 - 50 = -28, so 128 becomes 100.
    AddNoise(samples.data(), samples.size(), 50, 100, 1000000000);
    EXPECT_EQ(samples, (Samples{164, 100, 114, 115}));
}

TEST(AddNoiseTest, ClipsInsteadOfWrapping)
{
    // At 1 % of 127 the span is 251 and the offsets -13, +54, +43, +28.
    Samples samples{5, 255, 128, 128};
    // The share 0.99 gives span int(251.46) = 251 and half 125. 5 - 13 clamps to 0, and 255 + 54
    // clamps to 255.
    AddNoise(samples.data(), samples.size(), 1, 127, 1000000000);
    EXPECT_EQ(samples, (Samples{0, 255, 171, 156}));
}

TEST(AddNoiseTest, LeavesSamplesWithoutNoise)
{
    const Samples tone = DirectTone(200, 33, 127);
    const struct
    {
        const char* name;
        double percentage;
        int amplitude;
    } rows[] = {{"FullSignal", 100, 127}, {"SilentVolume", 37, 0}, {"SpanBelowOne", 99.9, 1}};
    for (const auto& row : rows) {
        Samples samples = tone;
        AddNoise(samples.data(), samples.size(), row.percentage, row.amplitude, 12345);
        EXPECT_EQ(samples, tone) << row.name;
    }
}

} // namespace
} // namespace keytone

#include "tone_render.h"

#include "element_string.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace keytone {
namespace {

// Slightly less than 2 pi, and the pitch heard follows from it; the samples must match it byte for byte.
constexpr double TurnConstant = 6.283184;
constexpr double TwoPiHigh = 6.283185307179586;
constexpr double TwoPiLow = 2.4492935982947064e-16;

constexpr int TrimLookBack = 100;
constexpr int TrimLow = Midline - 9;
constexpr int TrimHigh = Midline + 9;

int ExactOffset(double amplitude, double step, std::uint64_t i)
{
    return static_cast<int>(amplitude * std::sin(step * static_cast<double>(i)));
}

void DirectSine(std::uint8_t* buffer, std::uint64_t count, double step, double amplitude)
{
    for (std::uint64_t i = 0; i < count; ++i) {
        buffer[i] = static_cast<std::uint8_t>(Midline + ExactOffset(amplitude, step, i));
    }
}

// One libm sine per sample would be most of the rendering time. The angle of sample q * period + j is that
// of sample j plus q turns less q * delta, where delta is what period steps fall short of a true turn, so
//   sin(step * (q * period + j)) = sin(step * j - q * delta).
// Over a block of periods the angle of each j drifts by less than BlockPeriods * delta, and the value by at
// most amplitude times that: for almost every j the truncated sample is the same in every period of the
// block, and the block is its first period repeated. Only the few j whose value lies close enough to an
// integer to cross it are evaluated period by period.
//
// The evaluation differs from the direct formula by at most `bound` (the rounding of the direct formula's
// angle, libm, the table recurrence and the drift angles). A sample that could truncate differently within that bound
// is computed by the direct formula itself, so the bytes are those of the direct formula exactly.
constexpr int MaxTablePeriod = 512;
constexpr int RecurrenceRestart = 32; // table steps between exact values, which caps the accumulated error
constexpr std::uint64_t BlockPeriods = 64;

struct Evaluator
{
    double step;
    double amplitude;
    double bound;
    double ampSin[MaxTablePeriod]; // amplitude * sin(step * j)
    double ampCos[MaxTablePeriod]; // amplitude * cos(step * j)

    // Value of sample j of a period whose drift angle has cosine c and sine s.
    double Value(int j, double c, double s) const { return ampSin[j] * c - ampCos[j] * s; }
    // Minus the derivative of that value by the drift angle: its sign says which way the value moves.
    double Slope(int j, double c, double s) const { return ampCos[j] * c + ampSin[j] * s; }

    std::uint8_t Sample(double value, std::uint64_t index) const
    {
        const int low = static_cast<int>(value - bound);
        if (low == static_cast<int>(value + bound)) {
            return static_cast<std::uint8_t>(Midline + low);
        }
        return static_cast<std::uint8_t>(Midline + ExactOffset(amplitude, step, index));
    }
};

struct Angle
{
    double c;
    double s;
};

// The drift angle k * delta on from the block's start angle (cos0, sin0). k * delta stays below 1e-4, where
// a few terms of the series give cosine and sine to the last bit.
Angle DriftAngle(std::uint64_t k, double delta, double cos0, double sin0)
{
    const double t = static_cast<double>(k) * delta;
    const double t2 = t * t;
    const double c = 1.0 - t2 * 0.5 + t2 * t2 * (1.0 / 24.0);
    const double s = t * (1.0 - t2 * (1.0 / 6.0) + t2 * t2 * (1.0 / 120.0));
    return {cos0 * c - sin0 * s, sin0 * c + cos0 * s};
}

// Far above the rounding error of a slope, so that its sign is certain.
constexpr double MinSlope = 1e-6;

bool FastSine(std::uint8_t* buffer, std::uint64_t count, int period, double step, double amplitude)
{
    const std::uint64_t periods = (count + period - 1) / period;
    const double hi = step * period;
    const double lo = std::fma(step, static_cast<double>(period), -hi);
    const double delta = ((TwoPiHigh - hi) - lo) + TwoPiLow;
    const double lastAngle = step * static_cast<double>(count);
    const double angleUlp = std::nextafter(lastAngle, std::numeric_limits<double>::infinity()) - lastAngle;
    const double thetaMax = static_cast<double>(periods) * delta;

    Evaluator eval;
    eval.step = step;
    eval.amplitude = amplitude;
    eval.bound = 2.0 * (amplitude * (angleUlp + 1e-13 + thetaMax * 1e-15) + 1e-12);
    if (eval.bound > 1e-3) {
        return false;
    }
    double sinJ = 0.0;
    double cosJ = 1.0;
    const double stepCos = std::cos(step);
    const double stepSin = std::sin(step);
    for (int j = 0; j < period; ++j) {
        if (j == 0) {
            sinJ = 0.0;
            cosJ = 1.0;
        } else if (j % RecurrenceRestart == 0) {
            sinJ = std::sin(step * j);
            cosJ = std::cos(step * j);
        } else {
            const double next = sinJ * stepCos + cosJ * stepSin;
            cosJ = cosJ * stepCos - sinJ * stepSin;
            sinJ = next;
        }
        eval.ampSin[j] = amplitude * sinJ;
        eval.ampCos[j] = amplitude * cosJ;
    }

    const double drift = amplitude * delta * static_cast<double>(BlockPeriods) * (1.0 + 1e-9);
    int drifting[MaxTablePeriod];
    for (std::uint64_t q0 = 0; q0 < periods; q0 += BlockPeriods) {
        const std::uint64_t first = q0 * period;
        const std::uint64_t blockLength = std::min<std::uint64_t>(BlockPeriods * period, count - first);
        std::uint8_t* out = buffer + first;
        const double theta = static_cast<double>(q0) * delta;
        const double cos0 = q0 == 0 ? 1.0 : std::cos(theta);
        const double sin0 = q0 == 0 ? 0.0 : std::sin(theta);

        const int n = static_cast<int>(std::min<std::uint64_t>(period, blockLength));
        int driftingCount = 0;
        for (int j = 0; j < n; ++j) {
            const double value = eval.Value(j, cos0, sin0);
            out[j] = eval.Sample(value, first + j);
            const double margin = eval.bound + drift;
            if (static_cast<int>(value - margin) != static_cast<int>(value + margin)) {
                drifting[driftingCount++] = j;
            }
        }
        for (std::uint64_t filled = n; filled < blockLength;) {
            const std::uint64_t copied = std::min(filled, blockLength - filled);
            std::memcpy(out + filled, out, copied);
            filled += copied;
        }
        // Of the values near an integer, most move away from it or stay short of it within the block. Away
        // from a crest the value moves one way only and so stays between its ends: when both ends truncate
        // alike, the first period's sample holds throughout.
        int crossing = 0;
        for (int d = 0; d < driftingCount; ++d) {
            const int j = drifting[d];
            const std::uint64_t lastPeriod = (blockLength - 1 - j) / period;
            if (lastPeriod == 0) {
                continue;
            }
            const Angle end = DriftAngle(lastPeriod, delta, cos0, sin0);
            const double slope0 = eval.Slope(j, cos0, sin0);
            const double slopeEnd = eval.Slope(j, end.c, end.s);
            if ((slope0 > MinSlope && slopeEnd > MinSlope) || (slope0 < -MinSlope && slopeEnd < -MinSlope)) {
                const double value0 = eval.Value(j, cos0, sin0);
                const double valueEnd = eval.Value(j, end.c, end.s);
                if (static_cast<int>(std::min(value0, valueEnd) - eval.bound) ==
                    static_cast<int>(std::max(value0, valueEnd) + eval.bound)) {
                    continue;
                }
            }
            drifting[crossing++] = j;
        }
        for (std::uint64_t k = 1; k * period < blockLength && crossing > 0; ++k) {
            const Angle angle = DriftAngle(k, delta, cos0, sin0);
            for (int d = 0; d < crossing; ++d) {
                const std::uint64_t i = k * period + drifting[d];
                if (i < blockLength) {
                    out[i] = eval.Sample(eval.Value(drifting[d], angle.c, angle.s), first + i);
                }
            }
        }
    }
    return true;
}

} // namespace

std::int64_t CountSamples(const char* elements, int unitMs, int rate)
{
    constexpr std::int64_t Limit = std::numeric_limits<std::int32_t>::max();
    const std::int64_t unitCount = SamplesOf(rate, unitMs);
    const std::int64_t dashCount = SamplesOf(rate, 3 * static_cast<std::int64_t>(unitMs));
    std::int64_t total = 0;
    const char* p = elements;
    while (*p != '\0' && total <= Limit) {
        switch (*p) {
        case '0':
        case '1':
            total += unitCount;
            break;
        case '2':
            total += dashCount;
            break;
        case '{':
            total += SamplesOf(rate, ReadPauseNumber(p + 1, &p));
            continue;
        default:
            break;
        }
        ++p;
    }
    return total;
}

void SineSamples(std::uint8_t* buffer, std::uint64_t count, int period, int amplitude)
{
    const double step = TurnConstant / period;
    if (amplitude == 0) {
        std::memset(buffer, Midline, count);
        return;
    }
    if (period <= MaxTablePeriod && count >= 2 * static_cast<std::uint64_t>(period) &&
        FastSine(buffer, count, period, step, amplitude)) {
        return;
    }
    DirectSine(buffer, count, step, amplitude);
}

void TrimTail(std::uint8_t* samples, std::uint64_t count)
{
    const std::uint64_t look = std::min<std::uint64_t>(count, TrimLookBack);
    for (std::uint64_t back = 1; back <= look; ++back) {
        const std::uint64_t i = count - back;
        if (samples[i] >= TrimLow && samples[i] <= TrimHigh) {
            std::memset(samples + i + 1, Midline, back - 1);
            return;
        }
    }
}

std::int64_t RenderTone(std::uint8_t* buffer, int rate, int frequencyHz, int amplitude, int lengthMs,
                        std::int64_t offset)
{
    const std::int64_t count = SamplesOf(rate, lengthMs);
    if (count > 0) {
        SineSamples(buffer + offset, count, rate / frequencyHz, amplitude);
        TrimTail(buffer + offset, count);
    }
    return count;
}

std::int64_t RenderSilence(std::uint8_t* buffer, int rate, int lengthMs, std::int64_t offset)
{
    const std::int64_t count = SamplesOf(rate, lengthMs);
    if (count > 0) {
        std::memset(buffer + offset, Midline, count);
    }
    return count;
}

std::int64_t RenderElements(const char* elements, std::uint8_t* buffer, int rate, int frequencyHz, int amplitude,
                            int unitMs)
{
    const std::int64_t dotCount = SamplesOf(rate, unitMs);
    const std::int64_t dashCount = SamplesOf(rate, 3 * static_cast<std::int64_t>(unitMs));

    // Every tone starts at phase 0: all dots are alike, all dashes are alike, and before its tail is trimmed
    // a dot is the start of a dash. So one sine is computed, where the first dash falls (or the first dot
    // when there is no dash), and every other tone is copied.
    std::int64_t firstDot = -1;
    std::int64_t firstDash = -1;
    std::int64_t offset = 0;
    for (const char* p = elements; *p != '\0' && (firstDot < 0 || firstDash < 0);) {
        if (*p == '{') {
            offset += SamplesOf(rate, ReadPauseNumber(p + 1, &p));
            continue;
        }
        if (*p == '1' && firstDot < 0) {
            firstDot = offset;
        } else if (*p == '2' && firstDash < 0) {
            firstDash = offset;
        }
        offset += *p == '2' ? dashCount : (*p == '0' || *p == '1') ? dotCount : 0;
        ++p;
    }
    if (firstDash >= 0) {
        RenderTone(buffer, rate, frequencyHz, amplitude, 3 * unitMs, firstDash);
    }
    if (firstDot >= 0) {
        if (firstDash >= 0 && dotCount + TrimLookBack <= dashCount) {
            std::memcpy(buffer + firstDot, buffer + firstDash, dotCount); // clear of the dash's trimmed tail
            TrimTail(buffer + firstDot, dotCount);
        } else {
            RenderTone(buffer, rate, frequencyHz, amplitude, unitMs, firstDot);
        }
    }

    // Runs of silence (the gaps after a character, pauses) are written in one go.
    offset = 0;
    std::int64_t silenceFrom = 0;
    const auto writeSilence = [&] { std::memset(buffer + silenceFrom, Midline, offset - silenceFrom); };
    const char* p = elements;
    while (*p != '\0') {
        switch (*p) {
        case '1':
        case '2': {
            writeSilence();
            const bool dot = *p == '1';
            const std::int64_t first = dot ? firstDot : firstDash;
            const std::int64_t count = dot ? dotCount : dashCount;
            if (offset != first) {
                std::memcpy(buffer + offset, buffer + first, count);
            }
            offset += count;
            silenceFrom = offset;
            break;
        }
        case '0':
            offset += dotCount;
            break;
        case '{':
            offset += SamplesOf(rate, ReadPauseNumber(p + 1, &p));
            continue;
        default:
            break;
        }
        ++p;
    }
    writeSilence();
    return offset;
}

void AddNoise(std::uint8_t* buffer, std::uint64_t count, double percentage, int amplitude, std::int32_t seed)
{
    if (percentage == 100.0) {
        return;
    }
    const double noiseShare = 1.0 - percentage / 100.0;
    const int span = static_cast<int>(2 * amplitude * noiseShare);
    const int half = static_cast<int>(amplitude * noiseShare);
    if (span <= 0) {
        return;
    }
    // A linear congruential generator (multiplier 214013, increment 2531011, bits 16 to 30 out) of our own,
    // not rand(), whose sequence differs between C libraries: a seed gives the same noise on every system.
    // Its state is seeded anew for every sample.
    std::uint32_t state = static_cast<std::uint32_t>(seed);
    for (std::uint64_t i = 0; i < count; ++i) {
        const int random = static_cast<int>(((state * 214013u + 2531011u) >> 16) & 0x7FFFu);
        const int sample = buffer[i] + random % span - half;
        buffer[i] = static_cast<std::uint8_t>(std::clamp(sample, 0, 255));
        state = static_cast<std::uint32_t>(static_cast<std::int32_t>(state * 91u) / 29);
    }
}

} // namespace keytone

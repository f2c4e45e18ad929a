#ifndef KEYTONE_TONE_RENDER_H
#define KEYTONE_TONE_RENDER_H

#include <cstddef>
#include <cstdint>

namespace keytone {

inline constexpr std::uint8_t Midline = 128;

// Samples of ms milliseconds at rate: rate * ms / 1000, product first, quotient truncated. Counted in 64 bits
// so that no product wraps; the callers refuse messages whose count leaves the 32-bit range.
constexpr std::int64_t SamplesOf(std::int64_t rate, std::int64_t ms)
{
    return rate * ms / 1000;
}

// Samples of a whole ElementString with the unit in milliseconds. Stops adding once the sum passes
// INT32_MAX, so a result above INT32_MAX means "too long".
std::int64_t CountSamples(const char* elements, int unitMs, int rate);

// buffer[i] = 128 + trunc(amplitude * sin(6.283184 / period * i)) for i in [0, count): one tone from phase 0.
void SineSamples(std::uint8_t* buffer, std::uint64_t count, int period, int amplitude);

// Sets the samples after the last one within 9 of the midline to 128, looking back at most 100 samples.
void TrimTail(std::uint8_t* samples, std::uint64_t count);

// One tone element of lengthMs at buffer + offset: its sine from phase 0, tail trimmed. Returns its count.
std::int64_t RenderTone(std::uint8_t* buffer, int rate, int frequencyHz, int amplitude, int lengthMs,
                        std::int64_t offset);

// lengthMs of silence at buffer + offset. Returns its count.
std::int64_t RenderSilence(std::uint8_t* buffer, int rate, int lengthMs, std::int64_t offset);

// Renders every element of an ElementString one after the other from the start of buffer, which holds
// CountSamples(elements, unitMs, rate) samples. Returns the count written.
std::int64_t RenderElements(const char* elements, std::uint8_t* buffer, int rate, int frequencyHz, int amplitude,
                            int unitMs);

// Adds noise of the share 1 - percentage / 100 of amplitude to every sample, from a generator seeded with
// seed; a sum outside 0 .. 255 is clipped. Does nothing when percentage is 100.
void AddNoise(std::uint8_t* buffer, std::uint64_t count, double percentage, int amplitude, std::int32_t seed);

} // namespace keytone

#endif

#ifndef KEYTONE_MESSAGE_H
#define KEYTONE_MESSAGE_H

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace keytone {

struct FreeDeleter
{
    void operator()(void* p) const noexcept { std::free(p); }
};
using SampleBuffer = std::unique_ptr<std::uint8_t[], FreeDeleter>;

inline constexpr int NoMemory = -6;

// A message rendered into memory, or NoMemory (also for a message whose sample count or length in
// milliseconds would not fit a signed 32-bit number).
struct RenderedMessage
{
    int result = 0;
    SampleBuffer samples;
    std::uint32_t count = 0;
    int lengthMs = 0;
};

// Everything StartCW does between its checks and the device: the upper-cased copy of cwText, its
// ElementString, the tones at volume * signalPercent / 100 and the noise seeded with noiseSeed. The
// arguments must already have passed the checks.
RenderedMessage RenderMorseText(const char* cwText, int frequencyHz, int volume, int speedCpm, int signalPercent,
                                int rate, std::int32_t noiseSeed);

// GenerateSineWave's count: rate / 1000 * durationMs in floating point, truncated; none when it would not
// fit the 32-bit count.
std::optional<std::uint32_t> SineWaveSampleCount(int rate, int durationMs);

// At least one byte, so that a message of no samples still has a buffer to hand to the device.
SampleBuffer AllocateSamples(std::uint64_t count);

// GenerateSineWave's samples: one tone at the full volume from phase 0 over the whole buffer, the tail
// trimmed, then the noise (clipped to 0 .. 255).
void RenderSineWave(std::uint8_t* buffer, std::uint32_t count, int rate, int frequencyHz, int volume, int signalPercent,
                    std::int32_t noiseSeed);

// count / rate * 1000 in floating point, truncated; none beyond INT32_MAX.
std::optional<int> LengthMs(std::uint64_t count, int rate);

} // namespace keytone

#endif

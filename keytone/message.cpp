/*
 * Renders messages into malloc'd sample buffers and does the length arithmetic for both starts.
 * RenderMorseText copies and upper-cases the text, converts it to an ElementString, counts and
 * allocates the samples, then renders the tones and the noise. Every early return leaves result at
 * NoMemory. The free functions below give GenerateSineWave its count, buffer and samples.
 */
#include "message.h"

#include "element_string.h"
#include "tone_render.h"

#include <cstring>
#include <limits>

namespace keytone {
namespace {

using TextBuffer = std::unique_ptr<char[], FreeDeleter>;

TextBuffer AllocateText(std::size_t size)
{
    return TextBuffer(static_cast<char*>(std::calloc(size, 1)));
}

} // namespace

RenderedMessage RenderMorseText(const char* cwText, int frequencyHz, int volume, int speedCpm, int signalPercent,
                                int rate, std::int32_t noiseSeed)
{
    RenderedMessage message;
    message.result = NoMemory;
    // Example: 100 cpm gives a 60 ms unit, and 3000 cpm a 2 ms unit.
    const int unitMs = 6000 / speedCpm;

    const std::size_t length = std::strlen(cwText);
    TextBuffer text = AllocateText(length + 1);
    if (!text) {
        return message;
    }
    std::memcpy(text.get(), cwText, length);
    for (std::size_t i = 0; i < length; ++i) {
        // Only ASCII letters change; bytes above 0x7F, the katakana among them, stay as they are.
        if (text[i] >= 'a' && text[i] <= 'z') {
            text[i] = static_cast<char>(text[i] - 'a' + 'A');
        }
    }

    TextBuffer elements = AllocateText(ElementStringCapacity(text.get()));
    if (!elements) {
        return message;
    }
    TextToElements(text.get(), elements.get());

    const std::int64_t count = CountSamples(elements.get(), unitMs, rate);
    const std::optional<int> lengthMs = LengthMs(count, rate);
    if (count > std::numeric_limits<std::int32_t>::max() || !lengthMs) {
        return message;
    }
    SampleBuffer samples = AllocateSamples(count);
    if (!samples) {
        return message;
    }

    // Example: volume 100 at 80 percent gives an amplitude of 80.
    const int amplitude = static_cast<int>(static_cast<double>(volume * signalPercent) / 100.0);
    RenderElements(elements.get(), samples.get(), rate, frequencyHz, amplitude, unitMs);
    AddNoise(samples.get(), count, signalPercent, volume, noiseSeed);

    message.result = 0;
    message.samples = std::move(samples);
    message.count = static_cast<std::uint32_t>(count);
    message.lengthMs = *lengthMs;
    return message;
}

std::optional<std::uint32_t> SineWaveSampleCount(int rate, int durationMs)
{
    const double count = rate / 1000.0 * durationMs;
    // Example: 22050 Hz and 1500 ms give 33075 samples, while 1 ms gives 22.05, truncated to 22.
    if (!(count < 4294967296.0)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(count);
}

SampleBuffer AllocateSamples(std::uint64_t count)
{
    // A count of zero gets a one-byte block, so a null result means failure.
    if (count >= std::numeric_limits<std::size_t>::max()) {
        return nullptr;
    }
    // Every sample is written by the renderer, so the block needs no zero fill.
    return SampleBuffer(static_cast<std::uint8_t*>(std::malloc(count > 0 ? count : 1)));
}

void RenderSineWave(std::uint8_t* buffer, std::uint32_t count, int rate, int frequencyHz, int volume, int signalPercent,
                    std::int32_t noiseSeed)
{
    // The period is a whole number of samples: at 22050 Hz a 1000 Hz tone repeats every 22 samples
    // and sounds near 1002 Hz.
    SineSamples(buffer, count, rate / frequencyHz, volume);
    TrimTail(buffer, count);
    AddNoise(buffer, count, signalPercent, volume, noiseSeed);
}

std::optional<int> LengthMs(std::uint64_t count, int rate)
{
    // Example: 22 samples at 22050 Hz give 0.998 ms, truncated to 0.
    const double ms = static_cast<double>(count) / rate * 1000.0;
    if (!(ms < 2147483648.0)) {
        return std::nullopt;
    }
    return static_cast<int>(ms);
}

} // namespace keytone

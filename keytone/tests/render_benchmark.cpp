// The rendering inside StartCW of a typical call beside a plain copy of as many bytes.
#include "element_string.h"
#include "message.h"
#include "tone_render.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace keytone {
namespace {

// A lower-case text with a pause in braces, so the run covers case folding and pause handling as
// well as elements.
constexpr const char* Call = "de QQ1ABC{200}";
constexpr int Pitch = 650;
constexpr int Volume = 100;
constexpr int SpeedCpm = 125;
constexpr int Rate = 22050;
// The length both renderers must produce for Call; if either differs, the benchmark is skipped.
constexpr std::size_t CallSamples = 114457;

// One sine per sample, every element rendered where it falls: the reference the fast path must match.
std::vector<std::uint8_t> DirectRender()
{
    std::string text = Call;
    for (char& c : text) {
        // The table codes only upper-case letters, so lower case is folded first.
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    std::vector<char> elements(ElementStringCapacity(text.c_str()));
    TextToElements(text.c_str(), elements.data());
    // 6000 / 125 gives a unit of 48 ms, and a dash takes three units.
    const int unitMs = 6000 / SpeedCpm;
    // The integer division gives 22050 / 650 = 33 samples per period, so the step is 2π/33, about
    // 0.1904 rad.
    const double step = 6.283184 / (Rate / Pitch);
    std::vector<std::uint8_t> samples;
    for (const char* p = elements.data(); *p != '\0'; ++p) {
        if (*p == '{') {
            samples.insert(samples.end(), SamplesOf(Rate, ReadPauseNumber(p + 1, &p)), 128);
            // Cancels the loop's ++p, so scanning resumes exactly where ReadPauseNumber left p.
            --p;
            continue;
        }
        const std::int64_t count = SamplesOf(Rate, *p == '2' ? 3 * unitMs : unitMs);
        const std::size_t first = samples.size();
        for (std::int64_t i = 0; i < count; ++i) {
            // i restarts at 0 for each element, so every tone element begins at the midline 128.
            // With Volume 100, samples stay within 28..228.
            samples.push_back(
                *p == '0' ? 128 : static_cast<std::uint8_t>(128 + static_cast<int>(Volume * std::sin(step * i))));
        }
        if (*p != '0') {
            // Only tone elements are trimmed; gaps and pauses stay flat at 128.
            TrimTail(samples.data() + first, count);
        }
    }
    return samples;
}

void RenderInsideStartCW(benchmark::State& state)
{
    const std::vector<std::uint8_t> reference = DirectRender();
    {
        const RenderedMessage message = RenderMorseText(Call, Pitch, Volume, SpeedCpm, 100, Rate, 0);
        // Checks the renderer against the reference once, outside the timed loop, so a wrong
        // renderer reports an error instead of a timing.
        if (message.count != CallSamples || reference.size() != CallSamples ||
            std::memcmp(message.samples.get(), reference.data(), CallSamples) != 0) {
            state.SkipWithError("rendered samples differ from the direct formula");
            return;
        }
    }
    for (auto _ : state) {
        RenderedMessage message = RenderMorseText(Call, Pitch, Volume, SpeedCpm, 100, Rate, 0);
        // DoNotOptimize and ClobberMemory keep the render from being optimised away.
        benchmark::DoNotOptimize(message.samples.get());
        benchmark::ClobberMemory();
    }
    // Throughput is counted in output bytes, which makes it comparable across all three
    // benchmarks.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * CallSamples);
}
BENCHMARK(RenderInsideStartCW);

void DirectFormula(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::uint8_t> samples = DirectRender();
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * CallSamples);
}
BENCHMARK(DirectFormula);

void MemcpyOfTheSameSize(benchmark::State& state)
{
    std::vector<std::uint8_t> from(CallSamples, 128);
    std::vector<std::uint8_t> to(CallSamples);
    for (auto _ : state) {
        // This sets a lower bound: the cost of writing as many bytes without computing any of
        // them.
        std::memcpy(to.data(), from.data(), CallSamples);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * CallSamples);
}
BENCHMARK(MemcpyOfTheSameSize);

} // namespace
} // namespace keytone

BENCHMARK_MAIN();

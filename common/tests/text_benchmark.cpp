// Text the code page cannot hold, at its worst: a megabyte of bytes CP932 does not define read in, and
// a megabyte of characters it cannot hold written out (a damaged file loaded and saved again costs both).
#include "text_lines.h"

#include <benchmark/benchmark.h>

namespace {
constexpr qsizetype Megabyte = 1 << 20;

void FromCp932UndefinedBytes(benchmark::State& state)
{
    const QByteArray bytes(Megabyte, '\xFF');
    for (auto _ : state)
        benchmark::DoNotOptimize(FromCp932(bytes));
    state.SetBytesProcessed(state.iterations() * Megabyte);
}
BENCHMARK(FromCp932UndefinedBytes)->Unit(benchmark::kMillisecond);

void ToCp932UnconvertibleCharacters(benchmark::State& state)
{
    // What the undefined bytes became when read, and an accented letter.
    const QString text = QString(Megabyte / 2, QChar(0xFFFD)) + QString(Megabyte / 2, QChar(0xE9));
    for (auto _ : state)
        benchmark::DoNotOptimize(ToCp932(text));
    state.SetBytesProcessed(state.iterations() * Megabyte);
}
BENCHMARK(ToCp932UnconvertibleCharacters)->Unit(benchmark::kMillisecond);

void ToCp932Convertible(benchmark::State& state)
{
    const QString text = QString(Megabyte, QChar(0x65E5)); // a kanji: two bytes each
    for (auto _ : state)
        benchmark::DoNotOptimize(ToCp932(text));
    state.SetBytesProcessed(state.iterations() * Megabyte);
}
BENCHMARK(ToCp932Convertible)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

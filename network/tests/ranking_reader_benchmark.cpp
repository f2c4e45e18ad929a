// The network ranking reader: one reply in one read, and the same reply in many reads. A read should cost
// what its own bytes cost, whatever came before it.
#include "network_ranking_reader.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

namespace {
const QByteArray Head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n\r\n\r\n\r\n\r\n\r\n";

QByteArray Rows(qsizetype count)
{
    QByteArray rows;
    for (qsizetype i = 0; i < count; ++i)
        rows += QByteArray::number(100000 - i) + ',' + QByteArray::number(30 + i % 20) + ",Q" + QByteArray::number(i) +
                "AB,2011/01/31,Q" + QByteArray::number(i) + "AB\r\n";
    return rows;
}

// The reply cut into `reads` pieces of equal size, cut wherever that falls.
QList<QByteArray> Pieces(const QByteArray& reply, qsizetype reads)
{
    QList<QByteArray> pieces;
    const qsizetype size = (reply.size() + reads - 1) / reads;
    for (qsizetype at = 0; at < reply.size(); at += size)
        pieces << reply.mid(at, size);
    return pieces;
}

void ReadAll(benchmark::State& state, const QList<QByteArray>& pieces)
{
    for (auto _ : state) {
        NetworkRankingReader reader(20);
        for (const QByteArray& piece : pieces)
            benchmark::DoNotOptimize(reader.Read(piece, QStringLiteral("Q5AB")));
    }
    state.counters["reads"] = static_cast<double>(pieces.size());
    state.counters["per_read"] = benchmark::Counter(static_cast<double>(state.iterations() * pieces.size()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void OneRead(benchmark::State& state)
{
    ReadAll(state, {Head + Rows(state.range(0))});
}
BENCHMARK(OneRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void ManyReads(benchmark::State& state)
{
    ReadAll(state, Pieces(Head + Rows(state.range(0)), state.range(1)));
}
BENCHMARK(ManyReads)->Args({100000, 1000})->Args({100000, 10000})->Unit(benchmark::kMillisecond);

// A read of 100 rows after `range` rows came in earlier reads: flat when a read costs its own bytes only. The
// 1,000 reads measured add 100,000 rows themselves.
void ReadAfter(benchmark::State& state)
{
    NetworkRankingReader reader(20);
    reader.Read(Head + Rows(state.range(0)), QStringLiteral("Q5AB"));
    const QByteArray read = Rows(100);
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.Read(read, QStringLiteral("Q5AB")));
}
BENCHMARK(ReadAfter)->Arg(0)->Arg(10000)->Arg(100000)->Arg(300000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Rows that all need rule c: every one is added to the row before it.
void RuleC(benchmark::State& state)
{
    const QByteArray reply = Head + "1,2,A,d,K\r\n" + QByteArray("x\r\n").repeated(state.range(0)) + "1,2,B,d,K\r\n";
    ReadAll(state, Pieces(reply, state.range(1)));
}
BENCHMARK(RuleC)->Args({1000000, 1})->Args({1000000, 1000})->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

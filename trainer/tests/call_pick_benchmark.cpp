// The pick (one GO) from an external list of 9,999,999 comment lines and one call, and from one of
// empty lines: the cost of a pick must not grow with the lines it can never take. The list is opened
// once, outside the timing, as "External spc." does.
#include "call_list.h"
#include "random.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int OtherLines = 9'999'999;

void PickAmongOtherLines(benchmark::State& state, const QByteArray& otherLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sparse.spc"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the list");
            return;
        }
        const QByteArray block = otherLine.repeated(100000);
        for (int written = 0; written < OtherLines; written += 100000)
            file.write(written + 100000 <= OtherLines ? block : otherLine.repeated(OtherLines - written));
        file.write("QQ1ABC\r\n");
    }
    CallLists lists;
    const ActiveList list = lists.OpenExternal(path);
    SetRandomSeed(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(lists.Pick(list.ListFile, list.CallCount));
}
BENCHMARK_CAPTURE(PickAmongOtherLines, comments, QByteArray(";\r\n"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PickAmongOtherLines, empty_lines, QByteArray("\r\n"))->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

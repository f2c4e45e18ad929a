// How long a local ranking takes to show for a file of many entries: the sort alone, and the whole "20QSOs
// Ranking" command from the menu until the window with its rows is painted (offscreen).
#include "local_ranking_20_window.h"
#include "local_ranking_rows.h"
#include "main_window.h"
#include "program.h"
#include "text_lines.h"
#include "ui/dialog_recorder.h"
#include "ui/list_box.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {
// Entries as runs append them; the points come from a narrow range so that many of them tie.
QStringList RankingLines(int count)
{
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> points(1000, 60000);
    std::uniform_int_distribution<int> day(1, 28);
    std::uniform_int_distribution<int> wpm(10, 60);
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        lines << QStringLiteral("%1,2011/03/%2,QQ%3ABC,%4,Official,")
                     .arg(points(random))
                     .arg(day(random), 2, 10, QLatin1Char('0'))
                     .arg(i % 10)
                     .arg(wpm(random));
    }
    return lines;
}

void BM_SortByPoints(benchmark::State& state)
{
    const QStringList lines = RankingLines(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SortByPoints(lines));
}
BENCHMARK(BM_SortByPoints)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the menu item until the window is shown and painted with its rows.
void BM_ShowLocalRanking20(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    SaveLines(QStringLiteral("20.txt"), RankingLines(int(state.range(0))));
    DialogRecorder dialogs;
    CreateWindows();
    Form1->show();
    QApplication::processEvents();
    for (auto _ : state) {
        Form1->N20QSOs1->trigger();
        QApplication::processEvents();
        state.PauseTiming();
        if (!Form3->isVisible() || Form3->ListBox1->count() != state.range(0))
            state.SkipWithError("the window does not show every row");
        Form3->hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    DestroyWindows();
    QDir::setCurrent(previous);
}
BENCHMARK(BM_ShowLocalRanking20)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

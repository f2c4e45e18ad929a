// A 200 MB external call-sign list (20 million lines) through the main window as the user meets it:
// "External spc." opens it (time, peak and kept memory), then Enter in the idle answer box starts a run
// and keys its first call (the time from Enter until StartCW has been called), beside the built-in list.
// Runs offscreen with the fake keyer, in a folder of its own that holds the list while it runs.
#include "fake_keytone.h"
#include "main_window.h"
#include "program.h"
#include "run_state.h"
#include "settings_file.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/upper_case_edit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace {
constexpr std::int64_t ListLines = 20'000'000;

// Resident and peak resident memory of this process in bytes; the peak restarts from the present size.
std::int64_t StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::string(field).size())) * 1024;
    return 0;
}
std::int64_t ResidentBytes()
{
    return StatusBytes("VmRSS:");
}
std::int64_t PeakBytes()
{
    return StatusBytes("VmHWM:");
}
void RestartPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Call signs of 3 to 12 characters, a few with fields after a blank, a comment every 1000 lines and an
// empty line every 5000: about 10 bytes a line with CR LF.
QByteArray ListChunk(std::uint64_t& state, std::int64_t firstLine, std::int64_t lines)
{
    static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
    QByteArray chunk;
    chunk.reserve(lines * 12);
    for (std::int64_t n = firstLine; n < firstLine + lines; ++n) {
        const auto next = [&state](std::uint64_t range) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<int>((state >> 33) % range);
        };
        if (n % 1000 == 999) {
            chunk.append("; comment\r\n");
            continue;
        }
        if (n % 5000 == 4999) {
            chunk.append("\r\n");
            continue;
        }
        const int length = 4 + next(9);
        for (int i = 0; i < length; ++i)
            chunk.append(Alphabet[next(i == 0 ? 36 : 37)]);
        if (n % 97 == 0)
            chunk.append(" 599");
        chunk.append("\r\n");
    }
    return chunk;
}

// The program's working folder with its settings and the big list, made once.
class Folder
{
public:
    Folder() : previous_(QDir::currentPath())
    {
        QDir::setCurrent(dir_.path());
        QFile settings(SettingsFileName);
        if (settings.open(QIODevice::WriteOnly))
            settings.write("JA1ZZZ\r\nDE/on\r\nSaveLogs/off\r\nMode/PracticeA\r\nInitSpeed/25\r\nMaxQSOs/5\r\n"
                           "Farnsworth/on\r\nPCspec/high\r\n");
        QFile list(ListPath());
        if (!list.open(QIODevice::WriteOnly))
            return;
        std::uint64_t state = 20261216;
        constexpr std::int64_t ChunkLines = 1'000'000;
        for (std::int64_t line = 0; line < ListLines; line += ChunkLines)
            list.write(ListChunk(state, line, ChunkLines));
    }
    ~Folder() { QDir::setCurrent(previous_); }

    QString ListPath() const { return dir_.filePath(QStringLiteral("big.spc")); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

std::unique_ptr<Folder> folder;
QString lastError;

// From an idle main window, as the menu item is disabled during a run.
void Open200MbList()
{
    Form1->Button2Click();
    DialogSeams seams;
    seams.openFileDialog = [](QWidget*, const QString&, const QString&) { return folder->ListPath(); };
    seams.showErrorBox = [](const QString& message) { lastError = message; };
    seams.sleep = [](int) {};
    ReplaceDialogSeams(seams);
    Form1->Openspc1->trigger();
}

void BM_OpenList200Mb(benchmark::State& state)
{
    std::int64_t peak = 0;
    std::int64_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Form1->Button2Click();
        Form1->Officialspc1->trigger();
        const std::int64_t before = ResidentBytes();
        RestartPeak();
        state.ResumeTiming();
        Open200MbList();
        state.PauseTiming();
        peak = std::max(peak, PeakBytes() - before);
        kept = std::max(kept, ResidentBytes() - before);
        state.ResumeTiming();
    }
    // The most any of the openings took above what the program held before it.
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["kept_MB"] = static_cast<double>(kept) / 1e6;
    if (!lastError.isEmpty() || Form1->CallCount != ListLines)
        state.SkipWithError(qPrintable(QStringLiteral("not opened: ") + lastError));
    state.counters["file_MB"] = static_cast<double>(QFile(folder->ListPath()).size()) / 1e6;
}
BENCHMARK(BM_OpenList200Mb)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Enter on the idle answer box runs GO, which picks the call and keys it; Stop ends the run again.
void EnterToStartCw(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Form1->Button2Click();
        FakeKeytoneReset();
        state.ResumeTiming();
        QTest::keyClick(Form1->Edit1, Qt::Key_Return);
        state.PauseTiming();
        if (FakeKeytoneCallsOf("StartCW").size() != 1 || Form1->Run.QsoIndex != 1)
            state.SkipWithError("no call keyed");
        state.ResumeTiming();
    }
}

void BM_EnterToStartCwBuiltIn(benchmark::State& state)
{
    Form1->Officialspc1->trigger();
    EnterToStartCw(state);
}
BENCHMARK(BM_EnterToStartCwBuiltIn)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EnterToStartCwList200Mb(benchmark::State& state)
{
    if (Form1->OfficialList)
        Open200MbList();
    if (Form1->CallCount != ListLines)
        state.SkipWithError("the list is not open");
    EnterToStartCw(state);
}
BENCHMARK(BM_EnterToStartCwList200Mb)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    folder = std::make_unique<Folder>();
    CreateWindows();
    Form1->show();
    benchmark::RunSpecifiedBenchmarks();
    DestroyWindows();
    folder.reset();
    benchmark::Shutdown();
    return 0;
}

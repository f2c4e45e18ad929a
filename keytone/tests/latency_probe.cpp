// Times the keyer on a desktop audio server through its null sink's monitor: how long StartCW takes to
// return, from StartCW to the first sample heard, how long sound goes on after StopCW, and from StopCW to
// idle. Run by keytone/tools/latency.sh.
//   keytone_latency_probe [ROUNDS]
#include "keytone.h"

#include "monitor_capture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using keytone::MonitorCapture;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

bool WaitIdle(Clock::time_point since)
{
    while (GetState() != 0) {
        if (Clock::now() - since > std::chrono::seconds(20)) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

struct Round
{
    double startReturnMs;
    double firstSampleMs;
    double soundAfterStopMs;
    double stopToIdleMs;
};

// Milliseconds of monitor samples from the one at index from to the one at index to.
double SinkMs(std::size_t from, std::size_t to)
{
    return (static_cast<double>(to) - static_cast<double>(from)) * 1000.0 / keytone::SinkRate;
}

// The first sample counts from the call of StartCW until it arrived from the monitor; the sound after the
// stop counts in monitor samples from the last one that had arrived at the stop. Each is thus too long by the
// monitor's own latency, the same before and after a change.
std::optional<Round> Failed(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    return std::nullopt;
}

std::optional<Round> MeasureRound(int rate)
{
    MonitorCapture capture;
    if (!capture.Start()) {
        return Failed("no monitor to record");
    }
    SetSamplingFreq(rate);
    const auto starting = Clock::now();
    if (StartCW(650, 100, 125, "E", 100) < 0) {
        return Failed("StartCW refused");
    }
    const auto started = Clock::now();
    const std::optional<std::size_t> tone = capture.WaitForTone();
    const auto heard = Clock::now();
    if (!tone) {
        return Failed("the message was not heard");
    }
    if (!WaitIdle(Clock::now())) {
        return Failed("the message did not end");
    }

    // A steady tone, so that the stop does not fall into a gap between elements.
    if (GenerateSineWave(650, 100, 3000, 100) < 0) {
        return Failed("GenerateSineWave refused");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const std::size_t atStop = capture.Size();
    const auto stopped = Clock::now();
    StopCW();
    if (!WaitIdle(stopped)) {
        return Failed("StopCW did not free the keyer");
    }
    const auto idle = Clock::now();
    capture.WaitForSamples(capture.Size() + keytone::SinkRate / 4);
    const std::vector<std::uint8_t> samples = capture.Samples();
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](auto s) { return s != keytone::Silence; });
    return Round{Ms(started - starting), Ms(heard - starting),
                 SinkMs(atStop, static_cast<std::size_t>(samples.rend() - last)), Ms(idle - stopped)};
}

// From taking the sink away 0.5 s into a message to idle; nothing when the fixture cannot take it away.
std::optional<double> SinkRemovedToIdleMs()
{
    const std::string control = keytone::Environment("KEYTONE_SINK_CONTROL");
    if (control.empty()) {
        return std::nullopt;
    }
    SetSamplingFreq(keytone::SinkRate);
    if (StartCW(650, 100, 125, "PARIS PARIS PARIS", 100) < 0) {
        return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto removed = Clock::now();
    if (std::system((control + " remove").c_str()) != 0) {
        return std::nullopt;
    }
    const bool idle = WaitIdle(removed);
    const double ms = Ms(Clock::now() - removed);
    std::system((control + " add").c_str());
    return idle ? std::optional(ms) : std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    std::printf("%-12s %5s  %18s  %18s  %18s  %18s   (medians of %d)\n", keytone::Environment("KEYTONE_SERVER").c_str(),
                "rate", "StartCW return ms", "first sample ms", "sound after stop ms", "stop to idle ms", rounds);
    for (const int rate : {22050, 4000}) {
        std::vector<double> start, first, after, idle;
        for (int i = 0; i < rounds; ++i) {
            const std::optional<Round> round = MeasureRound(rate);
            if (!round) {
                std::printf("round failed at %d Hz\n", rate);
                return 1;
            }
            start.push_back(round->startReturnMs);
            first.push_back(round->firstSampleMs);
            after.push_back(round->soundAfterStopMs);
            idle.push_back(round->stopToIdleMs);
        }
        std::printf("%-12s %5d  %18.1f  %18.1f  %18.1f  %18.1f\n", "", rate, Median(start), Median(first),
                    Median(after), Median(idle));
    }
    if (!keytone::Environment("KEYTONE_SINK_CONTROL").empty()) {
        if (const std::optional<double> ms = SinkRemovedToIdleMs()) {
            std::printf("%-12s sink removed 0.5 s into a message: idle %.0f ms later\n", "", *ms);
        } else {
            std::printf("%-12s sink removed 0.5 s into a message: still busy after 20 s\n", "");
        }
    }
    return 0;
}

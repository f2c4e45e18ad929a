/*
 * Tests the keyer against a fake wave-out device and a fake timer, so that every playback and
 * every timer step happens when a test says so. A start renders the message, opens and writes the
 * device, and returns its length in milliseconds. Once the buffer is done, step 1 fires on a
 * timer, unprepares and closes the device, and arms step 2. Step 2 ends the timer period, kills
 * its own event and makes the keyer idle again. GetState stays 1 from the start until step 2, and
 * any start in that time is refused. The parameterised suites list the device failures and the
 * order in which the argument checks run.
 */
#include "keyer.h"

#include "message.h"
#include "platform/fake_timer.h"
#include "platform/fake_wave_out.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace keytone {
namespace {

using namespace std::chrono_literals;

// Bounds every wait on the fakes, so a keyer that never arms a step or never goes idle fails the
// test instead of hanging it.
constexpr auto Patience = 10s; // only ever reached when something is broken

// The keyer's noise seed source; a fixed value makes the rendered bytes repeatable, so tests can
// compare them with RenderMorseText or RenderSineWave called on the same seed.
std::int32_t FixedSeed()
{
    return 1000000000;
}

class KeyerTest : public testing::Test
{
protected:
    // The next armed event: its delay, resolution and step, fired on this thread.
    FakeTimer::Event FireNext(std::uintptr_t expectedStep)
    {
        // The step may be armed from another thread after the buffer is done, so this waits for it
        // rather than expecting it already pending.
        const std::optional<FakeTimer::Event> event = timer.WaitForPending(Patience);
        EXPECT_TRUE(event.has_value()) << "no event armed for step " << expectedStep;
        if (!event) {
            // A default event keeps the caller going; the EXPECT above has already marked the test
            // failed.
            return {};
        }
        EXPECT_EQ(event->user, expectedStep);
        // Both release steps are armed with a 100 ms delay at 100 ms resolution.
        EXPECT_EQ(event->delayMs, 100u);
        EXPECT_EQ(event->resolutionMs, 100u);
        // Firing on the test thread runs the step synchronously, so GetState and the call counts
        // read right after it are settled.
        timer.Fire(event->id);
        return *event;
    }

    // Runs the close and the release step of a message whose buffer is done.
    void Release()
    {
        FireNext(1);
        EXPECT_EQ(keyer.GetState(), 1) << "busy until the release step";
        const FakeTimer::Event release = FireNext(2);
        EXPECT_EQ(keyer.GetState(), 0);
        // Copied, since the fake keeps recording while the keyer runs.
        const std::vector<unsigned> killed = timer.CallCounts().killed;
        EXPECT_FALSE(killed.empty());
        if (!killed.empty()) {
            EXPECT_EQ(killed.back(), release.id) << "the release step kills its own event";
        }
    }

    // Used where no timer step can be fired by hand; polls every millisecond up to Patience.
    void WaitUntilIdle()
    {
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        while (keyer.GetState() != 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(keyer.GetState(), 0);
    }

    FakeWaveOut waveOut;
    FakeTimer timer;
    // Declared after the fakes, so they are built before the keyer and destroyed after it.
    Keyer keyer{waveOut, timer, &FixedSeed};
};

TEST_F(KeyerTest, PlaysTheRenderedMessageAndReleasesItInTwoSteps)
{
    // 959 is the message's length in milliseconds at 125 cpm and the default rate of 22050.
    ASSERT_EQ(keyer.StartCW(650, 100, 125, "[AR] ", 100), 959);
    EXPECT_EQ(keyer.GetState(), 1);

    // Signal 100 and the same seed must give the very bytes the keyer wrote.
    const RenderedMessage expected = RenderMorseText("[AR] ", 650, 100, 125, 100, 22050, FixedSeed());
    EXPECT_EQ(waveOut.LastWritten(),
              std::vector<std::uint8_t>(expected.samples.get(), expected.samples.get() + expected.count));
    const WaveFormat format = waveOut.LastFormat();
    // PCM tag 1, one channel of 8 bits: one byte per sample, so the byte rate equals the sample
    // rate.
    EXPECT_EQ(format.wFormatTag, 1);
    EXPECT_EQ(format.nChannels, 1);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    EXPECT_EQ(format.nAvgBytesPerSec, 22050u);
    EXPECT_EQ(format.nBlockAlign, 1);
    EXPECT_EQ(format.wBitsPerSample, 8);

    FireNext(1);
    EXPECT_EQ(keyer.GetState(), 1);
    const FakeWaveOut::Calls afterClose = waveOut.CallCounts();
    EXPECT_EQ(afterClose.unprepare, 1);
    EXPECT_EQ(afterClose.close, 1);
    EXPECT_FALSE(waveOut.HeaderPrepared());

    FireNext(2);
    EXPECT_EQ(keyer.GetState(), 0);
    const FakeTimer::Calls calls = timer.CallCounts();
    EXPECT_EQ(calls.beginPeriod, 1);
    EXPECT_EQ(calls.endPeriod, 1);
    // The keyer begins the period once per message and ends the same period at the release.
    EXPECT_EQ(calls.periods, (std::vector<unsigned>{100, 100}));
    EXPECT_EQ(timer.PendingCount(), 0u);
}

TEST_F(KeyerTest, RefusesWhileBusyUntilTheRelease)
{
    // The buffer stays unfinished until the device is reset, so the keyer stays busy until StopCW.
    waveOut.doneWhen = FakeWaveOut::DoneWhen::OnReset;
    ASSERT_GE(keyer.StartCW(650, 100, 125, "PARIS", 100), 0);
    const std::vector<std::uint8_t> playing = waveOut.LastWritten();

    // -5 while busy, for both kinds of start.
    EXPECT_EQ(keyer.StartCW(700, 50, 100, "E", 100), -5);
    EXPECT_EQ(keyer.GenerateSineWave(700, 50, 100, 100), -5);
    // Volume 128 is out of range; its -2 shows the arguments are checked before the busy state.
    EXPECT_EQ(keyer.StartCW(700, 128, 100, "E", 100), -2) << "an argument's code goes before busy";
    EXPECT_EQ(keyer.GenerateSineWave(700, 50, 0, 100), -3);

    ASSERT_EQ(keyer.StopCW(), 0);
    FireNext(1);
    // Step 1 has closed the device, but the keyer stays busy until step 2.
    EXPECT_EQ(keyer.StartCW(700, 50, 100, "E", 100), -5) << "still busy while waiting to release";
    FireNext(2);
    EXPECT_EQ(keyer.GetState(), 0);

    const FakeWaveOut::Calls calls = waveOut.CallCounts();
    EXPECT_EQ(calls.open, 1);
    EXPECT_EQ(calls.write, 1);
    EXPECT_EQ(waveOut.LastWritten(), playing) << "the refused starts left the message alone";

    EXPECT_GE(keyer.StartCW(700, 50, 100, "E", 100), 0);
    EXPECT_EQ(waveOut.CallCounts().open, 2);
    keyer.StopCW();
    Release();
}

TEST_F(KeyerTest, StopCutsShortAndTheSameReleaseFollows)
{
    EXPECT_EQ(keyer.StopCW(), -1) << "idle";
    waveOut.doneWhen = FakeWaveOut::DoneWhen::OnReset;
    ASSERT_GE(keyer.StartCW(650, 100, 125, "PARIS PARIS", 100), 0);
    // Nothing is armed while the buffer plays; the chain starts only when the device reports it
    // done.
    EXPECT_EQ(timer.PendingCount(), 0u);

    EXPECT_EQ(keyer.StopCW(), 0);
    // A second stop is also accepted and resets the device again, yet the buffer is reported done
    // only once.
    EXPECT_EQ(keyer.StopCW(), 0);
    EXPECT_EQ(waveOut.CallCounts().reset, 2);
    Release();
    EXPECT_EQ(waveOut.CallCounts().done, 1);
    EXPECT_EQ(timer.CallCounts().beginPeriod, 1);
    EXPECT_EQ(timer.CallCounts().endPeriod, 1);
    EXPECT_EQ(keyer.StopCW(), -1);
}

TEST_F(KeyerTest, StopAfterTheBufferIsDoneChangesNothing)
{
    ASSERT_GE(keyer.StartCW(650, 100, 125, "E", 100), 0);
    // Waiting for step 1 first means the buffer is already done when StopCW arrives.
    ASSERT_TRUE(timer.WaitForPending(Patience).has_value());
    EXPECT_EQ(keyer.StopCW(), 0);
    FireNext(1);
    EXPECT_EQ(keyer.StopCW(), 0);
    FireNext(2);
    EXPECT_EQ(waveOut.CallCounts().done, 1);
    // Exactly the two release steps are armed; the late stops add none.
    EXPECT_EQ(timer.CallCounts().setEvent, 2);
    EXPECT_EQ(keyer.GetState(), 0);
}

TEST_F(KeyerTest, DoneAfterADelayOrEarlierOnStop)
{
    // Done arrives on its own 50 ms after the write.
    waveOut.doneWhen = FakeWaveOut::DoneWhen::AfterDelay;
    waveOut.delay = 50ms;
    ASSERT_GE(keyer.StartCW(650, 100, 125, "E", 100), 0);
    Release();

    // A done an hour away: only the reset from StopCW brings it early enough for the release.
    waveOut.delay = 1h;
    ASSERT_GE(keyer.StartCW(650, 100, 125, "E", 100), 0);
    EXPECT_EQ(keyer.StopCW(), 0);
    Release();
}

TEST_F(KeyerTest, RateGovernsTheNextStartOnly)
{
    EXPECT_EQ(keyer.SetSamplingFreq(0), -1);
    EXPECT_EQ(keyer.SetSamplingFreq(-5), -1);
    // The frequency may be at most half the rate: 11026 is past 22050 / 2, and the refused rates
    // did not replace 22050.
    EXPECT_EQ(keyer.StartCW(11026, 10, 125, "E", 100), -1) << "the rate stayed 22050";

    waveOut.doneWhen = FakeWaveOut::DoneWhen::OnReset;
    ASSERT_GE(keyer.StartCW(11025, 10, 125, "E", 100), 0);
    // Accepted while a message plays, yet the playing format keeps 22050; only the next start uses
    // 4000.
    EXPECT_EQ(keyer.SetSamplingFreq(4000), 0) << "no busy check";
    EXPECT_EQ(waveOut.LastFormat().nSamplesPerSec, 22050u);
    keyer.StopCW();
    Release();

    waveOut.doneWhen = FakeWaveOut::DoneWhen::AtOnce;
    // Half of 4000 is 2000, so 2001 is refused and 2000 passes.
    EXPECT_EQ(keyer.StartCW(2001, 10, 125, "E", 100), -1);
    ASSERT_EQ(keyer.StartCW(2000, 10, 125, "de QQ1ABC{200}", 100), 5192);
    const WaveFormat format = waveOut.LastFormat();
    EXPECT_EQ(format.nSamplesPerSec, 4000u);
    EXPECT_EQ(format.nAvgBytesPerSec, 4000u);
    EXPECT_EQ(format.nBlockAlign, 1);
    // 5192 ms at 4000 samples a second renders as 20768 bytes.
    EXPECT_EQ(waveOut.LastWritten().size(), 20768u);
    Release();
}

TEST_F(KeyerTest, GenerateSineWavePlaysOneTone)
{
    // A sine wave returns its duration; 1000 ms at 22050 is 22050 samples.
    ASSERT_EQ(keyer.GenerateSineWave(650, 100, 1000, 100), 1000);
    std::vector<std::uint8_t> expected(22050);
    RenderSineWave(expected.data(), 22050, 22050, 650, 100, 100, FixedSeed());
    EXPECT_EQ(waveOut.LastWritten(), expected);
    Release();
}

TEST_F(KeyerTest, MessageOfNoSamplesIsBusyUntilItsRelease)
{
    // An empty pause renders no samples and a length of 0, yet the keyer still goes through both
    // release steps.
    ASSERT_EQ(keyer.StartCW(650, 100, 125, ";{0}", 100), 0);
    EXPECT_EQ(keyer.GetState(), 1);
    EXPECT_TRUE(waveOut.LastWritten().empty());
    Release();
}

TEST_F(KeyerTest, WithoutTimersTheReleaseStillHappens)
{
    // No step can be armed, and the keyer still closes the device and goes idle by itself, so the
    // test polls instead of firing steps.
    timer.failArming = true;
    ASSERT_GE(keyer.StartCW(650, 100, 125, "E", 100), 0);
    WaitUntilIdle();
    const FakeWaveOut::Calls calls = waveOut.CallCounts();
    EXPECT_EQ(calls.unprepare, 1);
    EXPECT_EQ(calls.close, 1);
    EXPECT_EQ(timer.CallCounts().beginPeriod, 1);
    EXPECT_EQ(timer.CallCounts().endPeriod, 1);

    timer.failArming = false;
    EXPECT_GE(keyer.StartCW(650, 100, 125, "E", 100), 0) << "the keyer is usable again";
    Release();
}

// One device failure, with the codes the two kinds of start return for it.
struct DeviceFailureRow
{
    const char* name;
    bool failOpen;
    bool failPrepare;
    bool failWrite;
    int startCode;
    int sineCode;
    // An open that fails leaves nothing to close; a failed prepare closes; a failed write also
    // unprepares.
    int closes;     // per start
    int unprepares; // per start
};

class KeyerDeviceFailureTest : public KeyerTest, public testing::WithParamInterface<DeviceFailureRow>
{
};

// A failed start gives the device back at once and arms nothing: no release of a buffer that was never
// handed over, no period left open.
TEST_P(KeyerDeviceFailureTest, FailsWithoutReleaseChain)
{
    const DeviceFailureRow& row = GetParam();
    waveOut.failOpen = row.failOpen;
    waveOut.failPrepare = row.failPrepare;
    waveOut.failWrite = row.failWrite;

    EXPECT_EQ(keyer.StartCW(650, 100, 125, "E", 100), row.startCode);
    EXPECT_EQ(keyer.GetState(), 0);
    EXPECT_EQ(keyer.GenerateSineWave(650, 100, 100, 100), row.sineCode);
    EXPECT_EQ(keyer.GetState(), 0);
    EXPECT_EQ(keyer.StopCW(), -1);

    const FakeWaveOut::Calls calls = waveOut.CallCounts();
    // Doubled because both StartCW and GenerateSineWave meet the same failure.
    EXPECT_EQ(calls.close, 2 * row.closes);
    EXPECT_EQ(calls.unprepare, 2 * row.unprepares);
    EXPECT_EQ(calls.done, 0);
    EXPECT_EQ(timer.CallCounts().setEvent, 0);
    EXPECT_EQ(timer.CallCounts().beginPeriod, 0);
    EXPECT_FALSE(waveOut.HeaderPrepared());

    // Clearing the failures shows that the failed starts left the keyer fit for a normal message.
    waveOut.failOpen = waveOut.failPrepare = waveOut.failWrite = false;
    EXPECT_GE(keyer.StartCW(650, 100, 125, "E", 100), 0);
    Release();
}

INSTANTIATE_TEST_SUITE_P(Failures, KeyerDeviceFailureTest,
                         testing::Values(DeviceFailureRow{"Open", true, false, false, -5, -6, 0, 0},
                                         DeviceFailureRow{"Prepare", false, true, false, -5, -6, 1, 0},
                                         DeviceFailureRow{"Write", false, false, true, -5, -6, 1, 1}),
                         [](const auto& info) { return info.param.name; });

struct CheckRow
{
    const char* name;
    int rate;
    bool sineWave;
    int frequencyHz;
    int volume;
    // Speed bounds a StartCW row and duration a GenerateSineWave row.
    int third; // speedCpm or durationMs
    int signalPercent;
    int code;
};

class KeyerCheckTest : public KeyerTest, public testing::WithParamInterface<CheckRow>
{
};

TEST_P(KeyerCheckTest, ChecksInOrder)
{
    const CheckRow& row = GetParam();
    // Each row has a fresh keyer, so the rate set here governs only that row's start.
    ASSERT_EQ(keyer.SetSamplingFreq(row.rate), 0);
    const int code = row.sineWave ? keyer.GenerateSineWave(row.frequencyHz, row.volume, row.third, row.signalPercent)
                                  : keyer.StartCW(row.frequencyHz, row.volume, row.third, "E", row.signalPercent);
    // A code of 0 in a row means the start passes, whatever length it returns.
    if (row.code == 0) {
        EXPECT_GE(code, 0);
        Release();
    } else {
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(waveOut.CallCounts().open, 0) << "nothing happens before the checks pass";
        EXPECT_EQ(keyer.GetState(), 0);
    }
}

// The rows with two bad arguments fix the order of the checks: volume before frequency, and speed
// or duration before a signal of 0. Volume passes from 0 and fails at -1 and 128, speed passes
// from 10 to 3000, and signal passes from 1 to 100.
INSTANTIATE_TEST_SUITE_P(Arguments, KeyerCheckTest,
                         testing::Values(CheckRow{"VolumeBeforeFrequency", 22050, false, 0, 128, 125, 100, -2},
                                         CheckRow{"FrequencyZero", 22050, false, 0, 64, 125, 100, -1},
                                         CheckRow{"VolumeBelowZero", 22050, true, 650, -1, 100, 100, -2},
                                         CheckRow{"VolumeZeroPasses", 22050, false, 650, 0, 125, 100, 0},
                                         CheckRow{"HalfTheRatePasses", 22050, false, 11025, 64, 125, 100, 0},
                                         CheckRow{"PastHalfTheRate", 22050, true, 11026, 64, 100, 100, -1},
                                         CheckRow{"HalfOf4000Passes", 4000, true, 2000, 64, 100, 100, 0},
                                         CheckRow{"PastHalfOf4000", 4000, false, 2001, 64, 125, 100, -1},
                                         CheckRow{"SpeedBelow10", 22050, false, 650, 64, 9, 0, -3},
                                         CheckRow{"SpeedAbove3000", 22050, false, 650, 64, 3001, 100, -3},
                                         CheckRow{"Speed10Passes", 22050, false, 650, 64, 10, 100, 0},
                                         CheckRow{"Speed3000Passes", 22050, false, 650, 64, 3000, 100, 0},
                                         CheckRow{"DurationZero", 22050, true, 650, 64, 0, 0, -3},
                                         CheckRow{"LongDurationPasses", 22050, true, 650, 64, 100000, 100, 0},
                                         CheckRow{"SignalZero", 22050, false, 650, 64, 125, 0, -4},
                                         CheckRow{"SignalAbove100", 22050, true, 650, 64, 100, 101, -4},
                                         CheckRow{"SignalOnePasses", 22050, true, 650, 64, 100, 1, 0}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace keytone

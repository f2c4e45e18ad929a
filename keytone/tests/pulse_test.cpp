// The real libkeytone.so playing in real time through a PulseAudio null sink, whose monitor gives every
// played byte back. Needs the server of the pulse fixture (PULSE_SERVER points at it).
#include "keytone.h"

#include "message.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace keytone {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The capture runs at the rate that SetUp gives the keyer, so each played byte comes back as one
// captured byte and the two streams can be compared position by position.
constexpr int Rate = 22050;
// This is the midline of unsigned 8-bit samples, which the monitor returns for silence; any other
// value marks tone.
constexpr std::uint8_t Silence = 128;

// Records the sink's monitor on a thread of its own.
class MonitorCapture
{
public:
    // Stop joins the reading thread before the handle is closed, and this also holds when Start
    // failed halfway with the handle already open.
    ~MonitorCapture() { Stop(); }

    bool Start()
    {
        // Opens the monitor of the fixture's test sink as a capture device.
        if (snd_pcm_open(&pcm_, "pulse:DEVICE=test_sink.monitor", SND_PCM_STREAM_CAPTURE, 0) < 0) {
            return false;
        }
        // Mono unsigned 8-bit at Rate, with no resampling and half a second (500000 µs) of
        // latency.
        if (snd_pcm_set_params(pcm_, SND_PCM_FORMAT_U8, SND_PCM_ACCESS_RW_INTERLEAVED, 1, Rate, 0, 500000) < 0) {
            return false;
        }
        thread_ = std::thread([this] { Run(); });
        // Returns only once the monitor delivers data, so recording is already running when a test
        // starts playing; returns false after 20 s.
        return WaitForSamples(1);
    }

    void Stop()
    {
        // Set before the join so that Run leaves its loop after its current read, which returns
        // because the monitor keeps delivering samples.
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (pcm_ != nullptr) {
            snd_pcm_close(pcm_);
            pcm_ = nullptr;
        }
    }

    std::vector<std::uint8_t> Samples()
    {
        std::lock_guard lock(mutex_);
        // Returns a copy, so the caller can scan it while Run keeps appending.
        return samples_;
    }

    std::size_t Size()
    {
        std::lock_guard lock(mutex_);
        return samples_.size();
    }

    bool WaitForSamples(std::size_t count)
    {
        const auto deadline = Clock::now() + 20s;
        // Polls every 2 ms and gives false if the count is not reached within 20 s.
        while (Size() < count) {
            if (Clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // Index of the first sample off the midline, once one has arrived.
    std::optional<std::size_t> WaitForTone()
    {
        const auto deadline = Clock::now() + 20s;
        while (Clock::now() < deadline) {
            {
                std::lock_guard lock(mutex_);
                // Scans from the start on every pass, so the result is an absolute index into all
                // captured samples.
                const auto it = std::find_if(samples_.begin(), samples_.end(), [](auto s) { return s != Silence; });
                if (it != samples_.end()) {
                    return it - samples_.begin();
                }
            }
            std::this_thread::sleep_for(2ms);
        }
        return std::nullopt;
    }

private:
    void Run()
    {
        std::uint8_t chunk[256];
        while (!stop_) {
            // With one channel of one byte, 256 frames fill the 256-byte chunk exactly.
            snd_pcm_sframes_t n = snd_pcm_readi(pcm_, chunk, sizeof chunk);
            if (n < 0) {
                // Recovers silently from overruns. If recovery fails, the thread ends and the
                // sample count stops growing, so the waits above time out.
                n = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
                if (n < 0) {
                    return;
                }
                continue;
            }
            std::lock_guard lock(mutex_);
            // n is the number of frames read, which here is also the number of bytes.
            samples_.insert(samples_.end(), chunk, chunk + n);
        }
    }

    snd_pcm_t* pcm_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::uint8_t> samples_; // guarded by mutex_
};

// Where the heard samples from begin on first differ from the expected ones, or nothing.
std::optional<std::size_t> FirstDifference(const std::vector<std::uint8_t>& heard, std::size_t begin,
                                           const std::vector<std::uint8_t>& expected, std::size_t count)
{
    // The caller must already have waited for at least begin + count heard samples, because
    // mismatch reads that far into heard.
    const auto [at, _] = std::mismatch(expected.begin(), expected.begin() + count, heard.begin() + begin);
    if (at == expected.begin() + count) {
        return std::nullopt;
    }
    // The offset is relative to the message start, not to the start of the capture.
    return at - expected.begin();
}

std::vector<std::uint8_t> Rendered(const char* text)
{
    // Uses the same pitch, volume, speed and following argument that the tests pass to StartCW, so
    // this is the byte sequence the library should play.
    const RenderedMessage message = RenderMorseText(text, 650, 100, 125, 100, Rate, 0);
    return {message.samples.get(), message.samples.get() + message.count};
}

Clock::duration BusyFrom(Clock::time_point since)
{
    const auto deadline = since + 30s;
    // Polls every millisecond. After 30 s it stops waiting, and the large duration it returns
    // fails the callers' upper bounds.
    while (GetState() != 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    return Clock::now() - since;
}

class PulseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each test sets the keyer to the capture's rate before recording starts.
        ASSERT_EQ(SetSamplingFreq(Rate), 0);
        ASSERT_TRUE(capture_.Start()) << "no PulseAudio monitor to record";
    }

    MonitorCapture capture_;
};

TEST_F(PulseTest, MessagePlaysBitExactInRealTimeThenReleases)
{
    const std::vector<std::uint8_t> expected = Rendered("[AR] ");
    // 21162 samples at 22050 Hz last 0.9597 s, which is the 959 ms that StartCW returns for this
    // text.
    ASSERT_EQ(expected.size(), 21162u);

    ASSERT_EQ(StartCW(650, 100, 125, "[AR] ", 100), 959);
    const auto started = Clock::now();
    // A second start while the first message plays is refused with -5.
    EXPECT_EQ(StartCW(650, 100, 125, "E", 100), -5);
    const auto busy = BusyFrom(started);
    // 959 ms of samples, then the close and the release steps 100 ms apart; generous above for a busy machine.
    EXPECT_GE(busy, 1100ms);
    EXPECT_LE(busy, 4000ms);

    const std::optional<std::size_t> tone = capture_.WaitForTone();
    ASSERT_TRUE(tone.has_value());
    const std::size_t begin = *tone - 1; // every element starts with a midline sample
    // Waits until the whole message, counted from its first midline sample, has been captured.
    ASSERT_TRUE(capture_.WaitForSamples(begin + expected.size()));
    const std::vector<std::uint8_t> heard = capture_.Samples();
    EXPECT_EQ(FirstDifference(heard, begin, expected, expected.size()), std::nullopt);
}

TEST_F(PulseTest, StopSilencesAtOnceAndReleasesAbout200msLater)
{
    // The message lasts several seconds, so a stop half a second in cuts it well before its end.
    const char* text = "PARIS PARIS PARIS";
    const std::vector<std::uint8_t> expected = Rendered(text);
    ASSERT_GE(StartCW(650, 100, 125, text, 100), 7000);

    const std::optional<std::size_t> tone = capture_.WaitForTone();
    ASSERT_TRUE(tone.has_value());
    const std::size_t begin = *tone - 1;
    // Lets half a second of the message play before stopping.
    ASSERT_TRUE(capture_.WaitForSamples(begin + Rate / 2));

    const auto stopped = Clock::now();
    EXPECT_EQ(StopCW(), 0);
    // A repeated stop while the keyer is still releasing also returns 0.
    EXPECT_EQ(StopCW(), 0);
    const auto busy = BusyFrom(stopped);
    // The keyer stays busy for at least 150 ms after the stop, since the release follows it.
    EXPECT_GE(busy, 150ms);
    EXPECT_LE(busy, 2500ms);

    // Half a second more of the monitor: the message does not go on.
    ASSERT_TRUE(capture_.WaitForSamples(capture_.Size() + Rate / 2));
    const std::vector<std::uint8_t> heard = capture_.Samples();
    // The last non-midline sample marks where the sound ended.
    const auto last = std::find_if(heard.rbegin(), heard.rend(), [](auto s) { return s != Silence; });
    // heard.rend() - last is one past that sample's index, so played counts the samples from the
    // message start through the last tone sample.
    const std::size_t played = heard.rend() - last - begin;
    EXPECT_LT(played, 3u * Rate) << "the message played on after the stop";
    ASSERT_LE(played, expected.size());
    // What was heard must be an exact prefix of the message: the stop cuts it off without altering
    // any earlier sample.
    EXPECT_EQ(FirstDifference(heard, begin, expected, played), std::nullopt);
}

} // namespace
} // namespace keytone

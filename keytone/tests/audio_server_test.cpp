// The real libkeytone.so playing in real time through a desktop audio server's null sink, whose monitor
// gives every played byte back. Needs the server of the pulse or the PipeWire fixture; the environment says
// which (KEYTONE_SERVER), where the monitor is (KEYTONE_MONITOR_PCM), how the fixture takes the sink away
// and brings it back (KEYTONE_SINK_CONTROL), and why the server is missing, if it is (KEYTONE_SKIP_FILE).
#include "keytone.h"

#include "message.h"
#include "monitor_capture.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace keytone {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Where the heard samples from begin on first differ from the expected ones, or nothing.
std::optional<std::size_t> FirstDifference(const std::vector<std::uint8_t>& heard, std::size_t begin,
                                           const std::vector<std::uint8_t>& expected, std::size_t count)
{
    const auto [at, _] = std::mismatch(expected.begin(), expected.begin() + count, heard.begin() + begin);
    if (at == expected.begin() + count) {
        return std::nullopt;
    }
    return at - expected.begin();
}

std::vector<std::uint8_t> Rendered(const char* text)
{
    const RenderedMessage message = RenderMorseText(text, 650, 100, 125, 100, SinkRate, 0);
    return {message.samples.get(), message.samples.get() + message.count};
}

Clock::duration BusyFrom(Clock::time_point since)
{
    const auto deadline = since + 30s;
    while (GetState() != 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    return Clock::now() - since;
}

// Runs the fixture's command that takes the sink away ("remove") or brings it back ("add").
bool SinkControl(const char* action)
{
    const std::string command = Environment("KEYTONE_SINK_CONTROL") + " " + action;
    return std::system(command.c_str()) == 0;
}

class AudioServerTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::ifstream skip(Environment("KEYTONE_SKIP_FILE"));
        std::getline(skip, skipReason_);
        if (skipReason_.empty()) {
            // In the log: the figures of a run mean little without the server they were measured on.
            std::printf("Audio server: %s\n", Environment("KEYTONE_SERVER").c_str());
        }
    }

    void SetUp() override
    {
        if (!skipReason_.empty()) {
            GTEST_SKIP() << skipReason_;
        }
        ASSERT_EQ(SetSamplingFreq(SinkRate), 0);
        ASSERT_TRUE(capture_.Start()) << "no " << Environment("KEYTONE_SERVER") << " monitor to record";
    }

    static inline std::string skipReason_;
    MonitorCapture capture_;
};

TEST_F(AudioServerTest, MessagePlaysBitExactInRealTimeThenReleases)
{
    const std::vector<std::uint8_t> expected = Rendered("[AR] ");
    ASSERT_EQ(expected.size(), 21162u);

    ASSERT_EQ(StartCW(650, 100, 125, "[AR] ", 100), 959);
    const auto started = Clock::now();
    EXPECT_EQ(StartCW(650, 100, 125, "E", 100), -5);
    const auto busy = BusyFrom(started);
    // 959 ms of samples, then the close and the release steps 100 ms apart; generous above for a busy machine.
    EXPECT_GE(busy, 1100ms);
    EXPECT_LE(busy, 4000ms);

    const std::optional<std::size_t> tone = capture_.WaitForTone();
    ASSERT_TRUE(tone.has_value());
    const std::size_t begin = *tone - 1; // every element starts with a midline sample
    ASSERT_TRUE(capture_.WaitForSamples(begin + expected.size()));
    const std::vector<std::uint8_t> heard = capture_.Samples();
    EXPECT_EQ(FirstDifference(heard, begin, expected, expected.size()), std::nullopt);
}

TEST_F(AudioServerTest, StopSilencesAtOnceAndReleasesAbout200msLater)
{
    const char* text = "PARIS PARIS PARIS";
    const std::vector<std::uint8_t> expected = Rendered(text);
    ASSERT_GE(StartCW(650, 100, 125, text, 100), 7000);

    const std::optional<std::size_t> tone = capture_.WaitForTone();
    ASSERT_TRUE(tone.has_value());
    const std::size_t begin = *tone - 1;
    ASSERT_TRUE(capture_.WaitForSamples(begin + SinkRate / 2));

    const auto stopped = Clock::now();
    EXPECT_EQ(StopCW(), 0);
    EXPECT_EQ(StopCW(), 0);
    const auto busy = BusyFrom(stopped);
    EXPECT_GE(busy, 150ms);
    EXPECT_LE(busy, 2500ms);

    // Half a second more of the monitor: the message does not go on.
    ASSERT_TRUE(capture_.WaitForSamples(capture_.Size() + SinkRate / 2));
    const std::vector<std::uint8_t> heard = capture_.Samples();
    const auto last = std::find_if(heard.rbegin(), heard.rend(), [](auto s) { return s != Silence; });
    const std::size_t played = heard.rend() - last - begin;
    EXPECT_LT(played, 3u * SinkRate) << "the message played on after the stop";
    ASSERT_LE(played, expected.size());
    EXPECT_EQ(FirstDifference(heard, begin, expected, played), std::nullopt);
}

// As when a USB headset is unplugged: the server has nowhere to play the message, and the keyer must come
// back to idle whether or not the caller stops it.
TEST_F(AudioServerTest, SinkRemovedMidMessageFreesTheKeyer)
{
    const char* text = "PARIS PARIS PARIS";
    ASSERT_GE(StartCW(650, 100, 125, text, 100), 7000);
    ASSERT_TRUE(capture_.WaitForTone().has_value());
    std::this_thread::sleep_for(500ms);
    capture_.Stop();
    const auto removed = Clock::now();
    ASSERT_TRUE(SinkControl("remove"));
    // On its own: generous above for a busy machine, well short of the seven seconds of the message.
    EXPECT_LE(BusyFrom(removed), 4000ms) << "the keyer stayed busy after its sink went";

    // A start with no sink at all: refused, or taken and then stopped.
    if (StartCW(650, 100, 125, text, 100) >= 0) {
        std::this_thread::sleep_for(200ms);
        const auto stopped = Clock::now();
        EXPECT_EQ(StopCW(), 0);
        EXPECT_LE(BusyFrom(stopped), 2500ms) << "StopCW left the keyer busy";
    }
    EXPECT_EQ(GetState(), 0);
    ASSERT_TRUE(SinkControl("add"));
}

} // namespace
} // namespace keytone

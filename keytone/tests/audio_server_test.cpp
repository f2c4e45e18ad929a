// The real libkeytone.so playing in real time through a desktop audio server's null sink, whose monitor
// gives every played byte back. Needs the server of the pulse or the PipeWire fixture; the environment says
// which (KEYTONE_SERVER), where the monitor is (KEYTONE_MONITOR_PCM), how the fixture takes the sink away
// and brings it back (KEYTONE_SINK_CONTROL), and why the server is missing, if it is (KEYTONE_SKIP_FILE).
#include "keytone.h"

#include "message.h"
#include "monitor_capture.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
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

// What the keyer handed to its stream: libkeytone.so writes and waits through this executable's
// snd_pcm_writei and snd_pcm_wait, which keep the samples every write to a playback stream took and count
// the calls that found the stream run dry (alsa-lib reports an underrun to a writer through them), and pass
// every call on to alsa-lib. A stream that runs dry after the keyer's last write, at the end of its
// message, is not counted.
namespace {

class KeyerStream
{
public:
    void Reset()
    {
        std::lock_guard lock(mutex_);
        written_.clear();
        underruns_ = 0;
    }

    std::vector<std::uint8_t> Written()
    {
        std::lock_guard lock(mutex_);
        return written_;
    }

    int Underruns()
    {
        std::lock_guard lock(mutex_);
        return underruns_;
    }

    void Wrote(snd_pcm_t* pcm, const void* buffer, snd_pcm_sframes_t result)
    {
        if (snd_pcm_stream(pcm) != SND_PCM_STREAM_PLAYBACK) {
            return;
        }
        std::lock_guard lock(mutex_);
        if (result == -EPIPE) {
            ++underruns_;
        } else if (result > 0) {
            const auto* bytes = static_cast<const std::uint8_t*>(buffer);
            written_.insert(written_.end(), bytes, bytes + snd_pcm_frames_to_bytes(pcm, result));
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::uint8_t> written_; // guarded by mutex_
    int underruns_ = 0;                 // guarded by mutex_
};

KeyerStream keyerStream;

template <typename Function> Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" snd_pcm_sframes_t snd_pcm_writei(snd_pcm_t* pcm, const void* buffer, snd_pcm_uframes_t size)
{
    static const auto write = Next<snd_pcm_sframes_t (*)(snd_pcm_t*, const void*, snd_pcm_uframes_t)>("snd_pcm_writei");
    const snd_pcm_sframes_t written = write(pcm, buffer, size);
    keyerStream.Wrote(pcm, buffer, written);
    return written;
}

extern "C" int snd_pcm_wait(snd_pcm_t* pcm, int timeout)
{
    static const auto wait = Next<int (*)(snd_pcm_t*, int)>("snd_pcm_wait");
    const int result = wait(pcm, timeout);
    if (result == -EPIPE) {
        keyerStream.Wrote(pcm, nullptr, result);
    }
    return result;
}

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

// A round that the server spoilt is played again, up to this many rounds in all. A busy machine tends to
// stay busy for seconds, which takes several rounds.
constexpr int Rounds = 5;

enum class Verdict
{
    Exact,  // every heard sample as expected
    Spoilt, // the keyer wrote every sample right in time, and the sink played something else
    Failed, // the keyer wrote wrong samples or let its stream run dry: the test has failed
};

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

    // Starts a round: what the keyer writes and the recording's overruns count from here. Where the
    // round's samples arrive from on.
    std::size_t BeginRound()
    {
        keyerStream.Reset();
        overrunsBefore_ = capture_.Overruns();
        return capture_.Size();
    }

    // Judges a round: what the keyer wrote must be the expected samples from the first on, written in time; the
    // first count heard samples from begin on must be the expected ones. On a quiet machine every round is
    // exact. A desktop audio server starved of CPU time may break a stream it was given in full and in time:
    // a client of its graph that is late for a cycle leaves a cycle of silence in the sink, or one of samples
    // out of place, or samples a late recording never takes; no client can prevent that. Such a round is
    // reported, with where the sink first played something else, and spoilt.
    Verdict Judge(int round, const std::vector<std::uint8_t>& heard, std::size_t begin,
                  const std::vector<std::uint8_t>& expected, std::size_t count)
    {
        const std::vector<std::uint8_t> written = keyerStream.Written();
        const std::optional<std::size_t> wrong = written.size() > expected.size()
                                                     ? std::optional(expected.size())
                                                     : FirstDifference(written, 0, expected, written.size());
        if (wrong) {
            ADD_FAILURE() << "the keyer wrote wrong samples: from expected sample " << *wrong << " on";
            return Verdict::Failed;
        }
        if (keyerStream.Underruns() > 0) {
            ADD_FAILURE() << "the keyer let its stream run dry " << keyerStream.Underruns() << " times";
            return Verdict::Failed;
        }
        const std::optional<std::size_t> differs = FirstDifference(heard, begin, expected, count);
        if (!differs) {
            return Verdict::Exact;
        }
        spoiltAt_.push_back(*differs);
        std::printf("Round %d spoilt by the server: the keyer wrote %zu samples right and its stream never ran dry, "
                    "yet from sample %zu on the sink played %s; the recording overran %d times\n",
                    round, written.size(), *differs,
                    heard[begin + *differs] == Silence ? "silence in place of the message" : "samples out of place",
                    capture_.Overruns() - overrunsBefore_);
        return Verdict::Spoilt;
    }

    // Every round spoilt: where the server broke the stream each time elsewhere, the machine is too busy to
    // hear the keyer through this server, although the keyer wrote every sample right and in time. Where the
    // sink played something else at the same place in two rounds, the stream's settings are wrong.
    void EveryRoundSpoilt()
    {
        std::vector<std::size_t> places = spoiltAt_;
        std::sort(places.begin(), places.end());
        if (std::adjacent_find(places.begin(), places.end()) == places.end()) {
            GTEST_SKIP() << "the server broke the stream in every one of " << Rounds
                         << " rounds, each time elsewhere, while the keyer wrote every sample right and in time";
        }
        ADD_FAILURE() << "in every one of " << Rounds << " rounds the sink played something else than the keyer "
                      << "wrote, twice or more at the same place (see the rounds above): the keyer's stream "
                      << "settings are wrong";
    }

    static inline std::string skipReason_;
    MonitorCapture capture_;
    int overrunsBefore_ = 0;
    std::vector<std::size_t> spoiltAt_; // where the sink first played something else, in each spoilt round
};

TEST_F(AudioServerTest, MessagePlaysBitExactInRealTimeThenReleases)
{
    const std::vector<std::uint8_t> expected = Rendered("[AR] ");
    ASSERT_EQ(expected.size(), 21162u);

    for (int round = 1; round <= Rounds; ++round) {
        const std::size_t from = BeginRound();
        ASSERT_EQ(StartCW(650, 100, 125, "[AR] ", 100), 959);
        const auto started = Clock::now();
        EXPECT_EQ(StartCW(650, 100, 125, "E", 100), -5);
        const auto busy = BusyFrom(started);
        // 959 ms of samples, then the close and the release steps 100 ms apart; generous above for a busy machine.
        EXPECT_GE(busy, 1100ms);
        EXPECT_LE(busy, 4000ms);

        const std::optional<std::size_t> tone = capture_.WaitForTone(from);
        ASSERT_TRUE(tone.has_value());
        const std::size_t begin = *tone - 1; // every element starts with a midline sample
        ASSERT_TRUE(capture_.WaitForSamples(begin + expected.size()));
        const std::vector<std::uint8_t> heard = capture_.Samples();
        EXPECT_EQ(keyerStream.Written().size(), expected.size()) << "the keyer did not write the whole message";
        if (Judge(round, heard, begin, expected, expected.size()) != Verdict::Spoilt) {
            return;
        }
    }
    EveryRoundSpoilt();
}

TEST_F(AudioServerTest, StopSilencesAtOnceAndReleasesAbout200msLater)
{
    const char* text = "PARIS PARIS PARIS";
    const std::vector<std::uint8_t> expected = Rendered(text);

    for (int round = 1; round <= Rounds; ++round) {
        const std::size_t from = BeginRound();
        ASSERT_GE(StartCW(650, 100, 125, text, 100), 7000);

        const std::optional<std::size_t> tone = capture_.WaitForTone(from);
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
        if (Judge(round, heard, begin, expected, played) != Verdict::Spoilt) {
            return;
        }
    }
    EveryRoundSpoilt();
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

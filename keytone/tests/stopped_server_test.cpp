// The real libkeytone.so on a desktop audio server that stops answering, or whose sink holds still: the keyer
// must neither hold its caller nor stay stuck once the server answers again. Needs the server of the pulse
// or the PipeWire fixture; the environment says how to stop and continue the server
// (KEYTONE_SERVER_CONTROL), how to hold its sink still (KEYTONE_SINK_CONTROL, where the fixture can), where
// the sink's monitor is (KEYTONE_MONITOR_PCM), and why the server is missing, if it is (KEYTONE_SKIP_FILE).
#include "keytone.h"

#include "message.h"
#include "monitor_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace keytone {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The most a starting function may take, whatever the server does. A start that is taken makes the player's
// threads, and under ThreadSanitizer making a thread waits until the new thread runs, which a loaded machine
// can put off for a second.
#if defined(__SANITIZE_THREAD__)
constexpr auto StartBound = 3s;
#else
constexpr auto StartBound = 1s;
#endif

bool Control(const char* variable, const char* action)
{
    const std::string command = Environment(variable) + " " + action;
    return std::system(command.c_str()) == 0;
}

bool IdleWithin(Clock::duration limit)
{
    const auto deadline = Clock::now() + limit;
    while (GetState() != 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
    }
    return GetState() == 0;
}

// A message much shorter than the device's buffer, which the player must start itself.
constexpr const char* ShortText = "E";
constexpr int ShortSpeedCpm = 600;

// A start of the text, repeated while it is refused for a device still held by the server, for at most 5 s.
int StartOnceTaken(const char* text, int speedCpm)
{
    const auto deadline = Clock::now() + 5s;
    int code = StartCW(650, 100, speedCpm, text, 100);
    while (code == -5 && Clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        code = StartCW(650, 100, speedCpm, text, 100);
    }
    return code;
}

// Lets the server answer again however the test ends.
struct ServerStopped
{
    ServerStopped() { stopped = Control("KEYTONE_SERVER_CONTROL", "stop"); }
    ~ServerStopped() { Continue(); }
    void Continue()
    {
        if (stopped) {
            stopped = !Control("KEYTONE_SERVER_CONTROL", "continue");
        }
    }
    bool stopped = false;
};

class StoppedServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string skipReason;
        std::ifstream skip(Environment("KEYTONE_SKIP_FILE"));
        std::getline(skip, skipReason);
        if (!skipReason.empty()) {
            GTEST_SKIP() << skipReason;
        }
        ASSERT_EQ(SetSamplingFreq(SinkRate), 0);
    }
};

TEST_F(StoppedServerTest, StartsReturnWithinTheBoundAndPlayOnceTheServerAnswers)
{
    {
        ServerStopped server;
        ASSERT_TRUE(server.stopped);
        // PulseAudio holds the open until it answers, so the keyer gives it up; PipeWire's plugin may open
        // without an answer, and then the message stalls. Either way the caller is not held.
        for (int i = 0; i < 3; ++i) {
            const auto start = Clock::now();
            const int code = StartCW(650, 100, 125, "E", 100);
            EXPECT_LT(Clock::now() - start, StartBound) << "StartCW waited on the server";
            EXPECT_TRUE(code == -5 || code == 191) << code;
            const auto sine = Clock::now();
            const int sineCode = GenerateSineWave(650, 100, 500, 100);
            EXPECT_LT(Clock::now() - sine, StartBound) << "GenerateSineWave waited on the server";
            EXPECT_TRUE(sineCode == -5 || sineCode == -6 || sineCode == 500) << sineCode;
            StopCW();
            EXPECT_TRUE(IdleWithin(4s)) << "the keyer stayed busy on a server that does not answer";
        }
    }

    MonitorCapture capture;
    ASSERT_TRUE(capture.Start()) << "no monitor to record";
    ASSERT_GE(StartOnceTaken(ShortText, ShortSpeedCpm), 0) << "the keyer stayed refused once the server answered";
    const RenderedMessage message = RenderMorseText(ShortText, 650, 100, ShortSpeedCpm, 100, SinkRate, 0);
    const std::vector<std::uint8_t> expected(message.samples.get(), message.samples.get() + message.count);
    const std::optional<std::size_t> tone = capture.WaitForTone();
    ASSERT_TRUE(tone.has_value()) << "the message was not heard";
    const std::size_t begin = *tone - 1; // every element starts with a midline sample
    ASSERT_TRUE(capture.WaitForSamples(begin + expected.size()));
    const std::vector<std::uint8_t> heard = capture.Samples();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin() + begin)) << "not the message";
    EXPECT_TRUE(IdleWithin(5s));
}

// A sink that holds still takes no samples while the server answers: the player notices by itself, in
// waits that each end, and gives the device back, so the next message is taken.
TEST_F(StoppedServerTest, SinkHeldStillEndsTheMessageAndTheNextIsTaken)
{
    if (Environment("KEYTONE_SINK_CONTROL").empty()) {
        GTEST_SKIP() << "the fixture cannot hold its sink still";
    }
    ASSERT_GE(StartCW(650, 100, 125, "PARIS PARIS PARIS", 100), 7000);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Control("KEYTONE_SINK_CONTROL", "suspend"));
    EXPECT_TRUE(IdleWithin(4s)) << "the keyer stayed busy on a sink that takes nothing";
    const int next = StartCW(650, 100, 125, "PARIS", 100);
    EXPECT_GE(next, 0) << "the last player is still stuck in its wait";
    if (next >= 0) {
        EXPECT_EQ(StopCW(), 0);
        EXPECT_TRUE(IdleWithin(4s));
    }
    ASSERT_TRUE(Control("KEYTONE_SINK_CONTROL", "resume"));
}

} // namespace
} // namespace keytone

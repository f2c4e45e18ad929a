// The real libkeytone.so on a PulseAudio server that stops answering, or whose sink holds still: the keyer
// must neither hold its caller nor stay stuck once the server answers again. Needs the pulse fixture; the
// environment says how to stop and continue the server (KEYTONE_SERVER_CONTROL) and its sink
// (KEYTONE_SINK_CONTROL), and where the sink's monitor is (KEYTONE_MONITOR_PCM).
#include "keytone.h"

#include "message.h"
#include "monitor_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace keytone {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The most a starting function may take, whatever the server does.
constexpr auto StartBound = 1s;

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

// A start of the text, repeated while it is refused for a device still held by the server, for at most 5 s.
int StartOnceTaken(const char* text)
{
    const auto deadline = Clock::now() + 5s;
    int code = StartCW(650, 100, 125, text, 100);
    while (code == -5 && Clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        code = StartCW(650, 100, 125, text, 100);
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
    void SetUp() override { ASSERT_EQ(SetSamplingFreq(SinkRate), 0); }
};

TEST_F(StoppedServerTest, StartsReturnWithinTheBoundAndPlayOnceTheServerAnswers)
{
    {
        ServerStopped server;
        ASSERT_TRUE(server.stopped);
        for (int i = 0; i < 3; ++i) {
            const auto start = Clock::now();
            EXPECT_EQ(StartCW(650, 100, 125, "E", 100), -5);
            EXPECT_LT(Clock::now() - start, StartBound) << "StartCW waited on the server";
            const auto sine = Clock::now();
            EXPECT_EQ(GenerateSineWave(650, 100, 500, 100), -6);
            EXPECT_LT(Clock::now() - sine, StartBound) << "GenerateSineWave waited on the server";
        }
        EXPECT_EQ(GetState(), 0);
    }

    // A message shorter than the device's buffer, which the player must start itself.
    MonitorCapture capture;
    ASSERT_TRUE(capture.Start()) << "no monitor to record";
    ASSERT_GE(StartOnceTaken("E"), 0) << "the keyer stayed refused once the server answered again";
    const RenderedMessage message = RenderMorseText("E", 650, 100, 125, 100, SinkRate, 0);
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

// The real libkeytone.so against an ALSA "default" device whose writes block: the file plugin writing into a
// FIFO that is held open and never read, as a desktop audio server behaves once its sink has gone.
#include "keytone.h"

#include "file_device.h"
#include "process_counts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace keytone {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* LongText = "PARIS PARIS PARIS PARIS PARIS";
// The most a starting function may take, whatever the device does.
constexpr auto StartBound = 1s;
// A player given up may still send what was inside its blocked call once the device takes samples again:
// the first chunk of a message is the device's buffer, half a second, which the device may round up to whole
// periods (10 ms each).
constexpr std::size_t OneChunk = 22050 / 2 + 2 * 22050 / 100;

// A start that may meet the last test's given-up player in the moment it comes back.
int StartOnceFree(const char* text, int frequencyHz = 650, int speedCpm = 125)
{
    const auto deadline = Clock::now() + 2s;
    int code = StartCW(frequencyHz, 100, speedCpm, text, 100);
    while (code == -5 && Clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
        code = StartCW(frequencyHz, 100, speedCpm, text, 100);
    }
    return code;
}

// Time from since until the keyer reads idle, or nothing within limit.
std::optional<Clock::duration> IdleWithin(Clock::time_point since, Clock::duration limit)
{
    while (GetState() != 0) {
        if (Clock::now() - since > limit) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(2ms);
    }
    return Clock::now() - since;
}

class StalledDeviceTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/keytone-stalled-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        const fs::path fifo = folder_ / "never-read";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Held open so that the plugin's open does not wait for a reader; a small pipe so that its writes
        // block after a few hundred milliseconds of samples.
        reader_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader_, 0);
        fcntl(reader_, F_SETPIPE_SZ, 4096);
        UseFileDevice(folder_, fifo, false);
    }

    void SetUp() override { ASSERT_EQ(SetSamplingFreq(22050), 0); }

    // Reading the FIFO at last lets a player that was given up end on its own: it closes the plugin's end of
    // the FIFO. How many bytes reached the FIFO meanwhile, or nothing when the player did not end.
    static std::optional<std::size_t> DrainUntilWritersGone()
    {
        std::size_t total = 0;
        const auto deadline = Clock::now() + 5s;
        char chunk[4096];
        while (Clock::now() < deadline) {
            const ssize_t n = read(reader_, chunk, sizeof chunk);
            if (n == 0) {
                return total;
            }
            if (n > 0) {
                total += static_cast<std::size_t>(n);
            } else {
                std::this_thread::sleep_for(5ms);
            }
        }
        return std::nullopt;
    }

    void TearDown() override
    {
        EXPECT_TRUE(DrainUntilWritersGone().has_value())
            << "a player given up did not end once the device took samples again";
    }

    static void TearDownTestSuite()
    {
        close(reader_);
        fs::remove_all(folder_);
    }

    static inline fs::path folder_;
    static inline int reader_ = -1;
};

TEST_F(StalledDeviceTest, StopFreesTheKeyerAndTheNextStartWaitsForTheDevice)
{
    ASSERT_GE(StartOnceFree(LongText), 7000);
    std::this_thread::sleep_for(300ms); // the pipe is full and the player stuck in its write
    EXPECT_EQ(GetState(), 1);
    const auto stopped = Clock::now();
    EXPECT_EQ(StopCW(), 0);
    // Idle within a second as a rule (stop_timing.py measures it); generous here for a busy machine.
    EXPECT_TRUE(IdleWithin(stopped, 3s).has_value()) << "StopCW left the keyer busy";

    // The player given up is still stuck in the device: refused at once, and nothing more is started.
    const auto refused = Clock::now();
    EXPECT_EQ(StartCW(650, 100, 125, "E", 100), -5);
    EXPECT_EQ(GenerateSineWave(650, 100, 100, 100), -6);
    EXPECT_LT(Clock::now() - refused, StartBound);

    ASSERT_TRUE(DrainUntilWritersGone().has_value());
    EXPECT_GE(StartOnceFree(LongText), 7000) << "the device took samples again, and the keyer did not";
    EXPECT_EQ(StopCW(), 0);
    EXPECT_TRUE(IdleWithin(Clock::now(), 3s).has_value());
}

// A Trial run keys dozens of messages: on a device that stays stuck they must not pile up threads and
// descriptors, and when it comes back it must not play what was given up long before.
TEST_F(StalledDeviceTest, OneGivenUpPlayerAtMostAndItSendsNothingMore)
{
    const auto started = Clock::now();
    ASSERT_GE(StartOnceFree(LongText), 7000);
    ASSERT_TRUE(IdleWithin(started, 5s).has_value()) << "the keyer stayed busy on a device that takes no samples";

    const ProcessCounts stuck = CountsNow();
    for (int i = 0; i < 100; ++i) {
        const auto start = Clock::now();
        ASSERT_EQ(StartCW(650, 100, 125, LongText, 100), -5) << "start " << i;
        ASSERT_LT(Clock::now() - start, StartBound) << "start " << i;
        ASSERT_EQ(GetState(), 0);
    }
    const ProcessCounts after = CountsNow();
    EXPECT_EQ(after.threads, stuck.threads);
    EXPECT_EQ(after.descriptors, stuck.descriptors);

    const std::optional<std::size_t> sent = DrainUntilWritersGone();
    ASSERT_TRUE(sent.has_value()) << "the player given up did not end once the device took samples again";
    // What filled the pipe before the give-up, and at most the chunk the blocked call held.
    EXPECT_LE(*sent, 4096 + OneChunk);
}
// A player that does not answer a stop is given up after a limit of its own, which a device with a long
// buffer shows: at 2 samples per second the device's buffer is one sample, half a second, so a stalled
// device counts as failed only 0.8 s after its last sample, while a stop is answered within 0.3 s.
TEST_F(StalledDeviceTest, AStopThatIsNotAnsweredIsGivenUpBeforeTheDeviceCountsAsStalled)
{
    // The pipe full before the message starts, so that its first sample already blocks.
    {
        const int writer = open((folder_ / "never-read").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        const std::vector<char> fill(4096, 0);
        std::size_t filled = 0;
        for (ssize_t n = 0; n >= 0; n = write(writer, fill.data(), fill.size())) {
            filled += static_cast<std::size_t>(n);
        }
        ASSERT_GE(filled, fill.size());
        close(writer);
    }
    ASSERT_EQ(SetSamplingFreq(2), 0);
    ASSERT_GE(StartOnceFree(LongText, 1, 10), 0);
    std::this_thread::sleep_for(100ms); // the player stuck in its write
    const auto stopped = Clock::now();
    EXPECT_EQ(StopCW(), 0);
    const std::optional<Clock::duration> busy = IdleWithin(stopped, 3s);
    ASSERT_TRUE(busy.has_value()) << "StopCW left the keyer busy";
    // The stop's limit and the release's 200 ms come to about 0.5 s; the stall limit, counted from the
    // player's last sample just after the start, and the release could not end before 0.9 s.
    EXPECT_LT(*busy, 850ms) << "the stop was not given up before the device counted as stalled";
}

TEST_F(StalledDeviceTest, ADeviceThatTakesNothingEndsTheMessage)
{
    const auto started = Clock::now();
    ASSERT_GE(StartOnceFree(LongText), 7000);
    // The device counts as failed once it took nothing for its buffer time and a margin, well within the
    // seven seconds the message would last.
    const std::optional<Clock::duration> busy = IdleWithin(started, 5s);
    ASSERT_TRUE(busy.has_value()) << "the keyer stayed busy on a device that takes no samples";
    EXPECT_EQ(StopCW(), -1);
}

TEST_F(StalledDeviceTest, ExitIsNotHeldByAStuckPlayer)
{
    char* argv[] = {const_cast<char*>(KEYTONE_EXIT_PROBE), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, KEYTONE_EXIT_PROBE, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    pid_t ended = 0;
    const auto deadline = Clock::now() + 10s;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the process did not exit with a message stuck in the device";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace keytone

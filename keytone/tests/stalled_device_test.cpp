// The real libkeytone.so against an ALSA "default" device whose writes block: the file plugin writing into a
// FIFO that is held open and never read, as a desktop audio server behaves once its sink has gone.
#include "keytone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* LongText = "PARIS PARIS PARIS PARIS PARIS";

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
        const fs::path config = folder_ / "asound.conf";
        std::ofstream(config) << "pcm.!default {\n"
                                 "    type file\n"
                                 "    slave { pcm { type null } }\n"
                                 "    file \""
                              << fifo.string()
                              << "\"\n"
                                 "    format \"raw\"\n"
                                 "}\n";
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
        ASSERT_EQ(SetSamplingFreq(22050), 0);
    }

    // Reading the FIFO at last lets the players that were given up end on their own: the last one closes
    // the plugin's end of the FIFO.
    static void TearDownTestSuite()
    {
        bool writersGone = false;
        const auto deadline = Clock::now() + 5s;
        char chunk[4096];
        while (!writersGone && Clock::now() < deadline) {
            const ssize_t n = read(reader_, chunk, sizeof chunk);
            writersGone = n == 0;
            if (n < 0) {
                std::this_thread::sleep_for(5ms);
            }
        }
        EXPECT_TRUE(writersGone) << "a player given up did not end once the device took samples again";
        close(reader_);
        fs::remove_all(folder_);
    }

    static inline fs::path folder_;
    static inline int reader_ = -1;
};

TEST_F(StalledDeviceTest, StopFreesTheKeyerAndTheNextStartPlays)
{
    // Twice: the second start meets a device whose last player is still stuck in it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_GE(StartCW(650, 100, 125, LongText, 100), 7000);
        std::this_thread::sleep_for(300ms); // the pipe is full and the player stuck in its write
        EXPECT_EQ(GetState(), 1);
        const auto stopped = Clock::now();
        EXPECT_EQ(StopCW(), 0);
        // Idle within a second as a rule (stop_timing.py measures it); generous here for a busy machine.
        EXPECT_TRUE(IdleWithin(stopped, 3s).has_value()) << "StopCW left the keyer busy";
    }
}

TEST_F(StalledDeviceTest, ADeviceThatTakesNothingEndsTheMessage)
{
    const auto started = Clock::now();
    ASSERT_GE(StartCW(650, 100, 125, LongText, 100), 7000);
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

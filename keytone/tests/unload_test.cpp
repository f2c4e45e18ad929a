// A host that unloads libkeytone.so while one of the keyer's threads is stuck in the device: the thread
// returns into the library's code later, and the host must live through it. Each case in a process of its
// own (keytone_unload_probe).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

class UnloadTest : public testing::TestWithParam<const char*>
{
};

TEST_P(UnloadTest, HostLivesThroughTheStuckThreadsReturn)
{
    char* argv[] = {const_cast<char*>(KEYTONE_UNLOAD_PROBE), const_cast<char*>(KEYTONE_LIBRARY),
                    const_cast<char*>(GetParam()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, KEYTONE_UNLOAD_PROBE, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the probe did not end";
    }
    ASSERT_FALSE(WIFSIGNALED(status)) << "the host died of " << strsignal(WTERMSIG(status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(StuckIn, UnloadTest, testing::Values("write", "open"));

} // namespace

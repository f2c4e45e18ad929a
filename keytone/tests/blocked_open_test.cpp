// The real libkeytone.so against an ALSA "default" device whose open blocks: the file plugin opening a FIFO
// that nobody reads yet, as a sound server that has stopped answering holds every client that connects.
#include "keytone.h"

#include "file_device.h"
#include "message.h"
#include "process_counts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keytone {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The most a starting function may take, whatever the device does.
constexpr auto StartBound = 1s;

// Reads the FIFO on a thread of its own from the moment it is opened, keeping every byte.
class FifoReader
{
public:
    explicit FifoReader(const fs::path& fifo) : fd_(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        thread_ = std::thread([this] { Run(); });
    }

    ~FifoReader()
    {
        stop_ = true;
        thread_.join();
        close(fd_);
    }

    bool Opened() const { return fd_ >= 0; }

    std::vector<std::uint8_t> Bytes()
    {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

private:
    void Run()
    {
        std::uint8_t chunk[4096];
        while (!stop_) {
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n > 0) {
                std::lock_guard lock(mutex_);
                bytes_.insert(bytes_.end(), chunk, chunk + n);
            } else {
                std::this_thread::sleep_for(2ms); // no writer yet, or nothing written
            }
        }
    }

    const int fd_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::uint8_t> bytes_; // guarded by mutex_
    std::thread thread_;
};

class BlockedOpenTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/keytone-blocked-open-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        fifo_ = folder_ / "no-reader";
        ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
        UseFileDevice(folder_, fifo_, false);
        ASSERT_EQ(SetSamplingFreq(22050), 0);
    }

    static void TearDownTestSuite() { fs::remove_all(folder_); }

    static inline fs::path folder_;
    static inline fs::path fifo_;
};

TEST_F(BlockedOpenTest, StartsReturnWithinTheBoundAndTheKeyerPlaysOnceTheDeviceOpens)
{
    auto start = Clock::now();
    EXPECT_EQ(StartCW(650, 100, 125, "PARIS", 100), -5);
    EXPECT_LT(Clock::now() - start, StartBound) << "StartCW waited on the device's open";
    EXPECT_EQ(GetState(), 0);

    // The open given up is still stuck: every start is refused at once and adds no thread and no descriptor.
    const ProcessCounts stuck = CountsNow();
    for (int i = 0; i < 100; ++i) {
        start = Clock::now();
        ASSERT_EQ(StartCW(650, 100, 125, "PARIS", 100), -5) << "start " << i;
        ASSERT_EQ(GenerateSineWave(650, 100, 500, 100), -6) << "start " << i;
        ASSERT_LT(Clock::now() - start, StartBound) << "start " << i;
    }
    const ProcessCounts after = CountsNow();
    EXPECT_EQ(after.threads, stuck.threads);
    EXPECT_EQ(after.descriptors, stuck.descriptors);
    EXPECT_EQ(StopCW(), -1);

    // A reader lets the open go on: the open given up closes its device and the keyer plays again.
    FifoReader reader(fifo_);
    ASSERT_TRUE(reader.Opened());
    int lengthMs = -5;
    const auto deadline = Clock::now() + 5s;
    while (lengthMs == -5 && Clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        lengthMs = StartCW(650, 100, 125, "E", 100);
    }
    ASSERT_GE(lengthMs, 0) << "the keyer stayed refused once the device could be opened";
    const auto played = Clock::now();
    while (GetState() != 0 && Clock::now() - played < 5s) {
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(GetState(), 0);
    const RenderedMessage expected = RenderMorseText("E", 650, 100, 125, 100, 22050, 0);
    EXPECT_EQ(reader.Bytes(),
              std::vector<std::uint8_t>(expected.samples.get(), expected.samples.get() + expected.count))
        << "the device got other bytes than the message";
}

} // namespace
} // namespace keytone

// What the keyer relies on from a wave-out device, held against the fake device of the keyer's tests and
// against the ALSA device playing into a file: a header must be prepared before it is written, the whole
// buffer is played and reported done no earlier than it can have sounded, and a reset hands it back at once.
#include "platform/alsa_wave_out.h"
#include "platform/fake_wave_out.h"

#include "file_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <unistd.h>

namespace keytone {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Used as both the sample rate and the bytes per second, so one byte per sample frame.
constexpr unsigned Rate = 22050;

// Every message a device reports, with the time it came.
class Reports
{
public:
    // instance is the Reports object handed to Open. The notify comes after the lock is released,
    // and doneAt_ holds the time of the latest Done.
    static void Callback(WaveOutDevice*, WaveOutMessage message, void* instance)
    {
        auto* reports = static_cast<Reports*>(instance);
        {
            std::lock_guard lock(reports->mutex_);
            reports->messages_.push_back(message);
            if (message == WaveOutMessage::Done) {
                reports->doneAt_ = Clock::now();
            }
        }
        reports->changed_.notify_all();
    }

    // When Done came, waiting for it at most the given time.
    std::optional<Clock::time_point> WaitForDone(Clock::duration limit)
    {
        std::unique_lock lock(mutex_);
        // Returns nullopt when no Done arrives within the limit. The predicate also catches a Done
        // that came before the wait began.
        if (!changed_.wait_for(lock, limit, [this] { return doneAt_.has_value(); })) {
            return std::nullopt;
        }
        return doneAt_;
    }

    int Count(WaveOutMessage message)
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count(messages_.begin(), messages_.end(), message));
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<WaveOutMessage> messages_;    // guarded by mutex_
    std::optional<Clock::time_point> doneAt_; // guarded by mutex_
};

// A device under test: how to make it, and what it played.
struct DeviceKind
{
    const char* name;
    // The buffer length is used only by the fake, as its playing delay. The ALSA kind ignores it.
    std::function<std::unique_ptr<WaveOut>(std::chrono::milliseconds bufferLength)> make;
    std::function<std::vector<std::uint8_t>(WaveOut&)> played;
};

void PrintTo(const DeviceKind& kind, std::ostream* out)
{
    *out << kind.name;
}

fs::path PlayedFile()
{
    // Built once per process: the first call makes a temporary folder and points the file device
    // at played.raw. Later calls return the same path.
    static const fs::path file = [] {
        char pattern[] = "/tmp/keytone-contract-XXXXXX";
        const fs::path folder = mkdtemp(pattern);
        const fs::path played = folder / "played.raw";
        UseFileDevice(folder, played, true);
        return played;
    }();
    return file;
}

const DeviceKind Kinds[] = {
    {"Fake",
     [](std::chrono::milliseconds bufferLength) -> std::unique_ptr<WaveOut> {
         // Plays in real time: done once the buffer's length has passed, or on a reset.
         auto fake = std::make_unique<FakeWaveOut>();
         fake->doneWhen = FakeWaveOut::DoneWhen::AfterDelay;
         fake->delay = bufferLength;
         return fake;
     },
     [](WaveOut& waveOut) { return static_cast<FakeWaveOut&>(waveOut).LastWritten(); }},
    {"AlsaFile",
     [](std::chrono::milliseconds) -> std::unique_ptr<WaveOut> {
         // Called for its side effect, so that the file device is set up before the ALSA device is
         // made.
         PlayedFile();
         return std::make_unique<AlsaWaveOut>();
     },
     [](WaveOut&) {
         // Reads the whole file that the ALSA device wrote, for comparison with what was written.
         std::ifstream in(PlayedFile(), std::ios::binary);
         return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
     }},
};

class WaveOutContractTest : public testing::TestWithParam<DeviceKind>
{
protected:
    static WaveFormat Format()
    {
        WaveFormat format;
        format.nSamplesPerSec = Rate;
        format.nAvgBytesPerSec = Rate;
        return format;
    }

    static std::vector<std::uint8_t> Samples(std::chrono::milliseconds length)
    {
        // 700 ms gives 15435 samples, 100 ms gives 2205 and 5000 ms gives 110250. The repeating
        // ramp from 103 to 152 is never flat silence, so a comparison of the played bytes means
        // something.
        std::vector<std::uint8_t> samples(Rate * length.count() / 1000);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<std::uint8_t>(128 + (i % 50) - 25);
        }
        return samples;
    }

    static WaveHeader HeaderOf(std::vector<std::uint8_t>& samples)
    {
        WaveHeader header;
        // The header points into the caller's vector, so the vector must outlive every use of the
        // header.
        header.lpData = samples.data();
        header.dwBufferLength = static_cast<std::uint32_t>(samples.size());
        header.dwLoops = 1;
        return header;
    }

    Reports reports;
};

TEST_P(WaveOutContractTest, AnUnpreparedHeaderIsRefused)
{
    std::unique_ptr<WaveOut> waveOut = GetParam().make(100ms);
    std::unique_ptr<WaveOutDevice> device = waveOut->Open(Format(), &Reports::Callback, &reports);
    ASSERT_NE(device, nullptr);
    std::vector<std::uint8_t> samples = Samples(100ms);
    WaveHeader header = HeaderOf(samples);
    // Without PrepareHeader the write must fail. The 300 ms wait then checks that no Done follows.
    EXPECT_FALSE(device->Write(header));
    EXPECT_FALSE(reports.WaitForDone(300ms).has_value()) << "a buffer that was refused was reported done";
    device->Close();
    EXPECT_EQ(reports.Count(WaveOutMessage::Close), 1);
}

// Longer than the ALSA device's buffer, and shorter, which the player must start itself.
TEST_P(WaveOutContractTest, TheWholeBufferPlaysAndIsDoneNoEarlierThanItsLength)
{
    for (const auto length : {700ms, 100ms}) {
        SCOPED_TRACE(length.count());
        // A fresh Reports for each length, since doneAt_ from the first iteration would otherwise
        // satisfy the second wait at once.
        Reports played;
        std::unique_ptr<WaveOut> waveOut = GetParam().make(length);
        std::unique_ptr<WaveOutDevice> device = waveOut->Open(Format(), &Reports::Callback, &played);
        ASSERT_NE(device, nullptr);
        std::vector<std::uint8_t> samples = Samples(length);
        WaveHeader header = HeaderOf(samples);
        ASSERT_TRUE(device->PrepareHeader(header));
        // Taken before Write, so the measured time to Done includes the whole of the write.
        const auto written = Clock::now();
        ASSERT_TRUE(device->Write(header));
        const std::optional<Clock::time_point> done = played.WaitForDone(10s);
        ASSERT_TRUE(done.has_value());
        EXPECT_GE(*done - written, length) << "done before the last sample can have sounded";
        // Besides the message, the header itself must carry the done flag.
        EXPECT_NE(header.dwFlags & WhdrDone, 0u);
        device->UnprepareHeader(header);
        device->Close();
        EXPECT_EQ(played.Count(WaveOutMessage::Done), 1);
        EXPECT_EQ(played.Count(WaveOutMessage::Close), 1);
        EXPECT_EQ(GetParam().played(*waveOut), samples);
    }
}

TEST_P(WaveOutContractTest, AResetHandsTheBufferBackAtOnce)
{
    std::unique_ptr<WaveOut> waveOut = GetParam().make(5000ms);
    std::unique_ptr<WaveOutDevice> device = waveOut->Open(Format(), &Reports::Callback, &reports);
    ASSERT_NE(device, nullptr);
    std::vector<std::uint8_t> samples = Samples(5000ms);
    WaveHeader header = HeaderOf(samples);
    ASSERT_TRUE(device->PrepareHeader(header));
    ASSERT_TRUE(device->Write(header));
    // The 100 ms sleep lets playback start. About 4.9 s of the buffer is still left, so a Done
    // within 2 s can only come from the reset.
    std::this_thread::sleep_for(100ms);
    const auto reset = Clock::now();
    device->Reset();
    const std::optional<Clock::time_point> done = reports.WaitForDone(10s);
    ASSERT_TRUE(done.has_value());
    EXPECT_LT(*done - reset, 2s) << "the reset did not hand the buffer back";
    device->UnprepareHeader(header);
    device->Close();
    EXPECT_EQ(reports.Count(WaveOutMessage::Done), 1);
}

// Names each instantiation after its device kind, Fake or AlsaFile.
INSTANTIATE_TEST_SUITE_P(Devices, WaveOutContractTest, testing::ValuesIn(Kinds),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace keytone

// The real libkeytone.so against an ALSA "default" device that writes every played byte to a file.
#include "keytone.h"

#include "file_device.h"
#include "message.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace keytone {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A missing or unreadable file gives an empty vector.
std::vector<std::uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls GetState every 2 ms until it reports 0, and gives up with false after 20 s.
bool WaitUntilIdle()
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (GetState() != 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class AlsaFileTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp overwrites the Xs in place, so pattern then holds the created folder's path.
        char pattern[] = "/tmp/keytone-alsa-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        played_ = folder_ / "played.raw";
        // Set once for the whole suite, before any test plays.
        UseFileDevice(folder_, played_, true);
    }

    static void TearDownTestSuite() { fs::remove_all(folder_); }

    static inline fs::path folder_;
    static inline fs::path played_;
};

struct PlayRow
{
    const char* name;
    int rate;
    const char* text; // nullptr: GenerateSineWave
    int frequencyHz;
    int volume;
    // The speed for the text rows and the tone's length in milliseconds for the sine row, as the
    // length check below shows.
    int speedOrDuration;
};

TEST_F(AlsaFileTest, EveryPlayedByteIsTheRenderedOne)
{
    // Rows vary the rate (4000, 11111, 22050), the volume, the speed and the text, and include a
    // tone and a text named for having no samples.
    const PlayRow rows[] = {
        {"Prosign", 22050, "[AR] ", 650, 100, 125},
        {"CallAtLowSpec", 4000, "de QQ1ABC{200}", 899, 127, 125},
        {"KatakanaFast", 22050, "\xB1\xB2\xB3 \xDD", 1000, 64, 600},
        {"OddRate", 11111, "[SK]", 1500, 30, 250},
        {"SineWave", 8000, nullptr, 440, 90, 300},
        {"NoSamples", 22050, ";{0}", 650, 100, 125},
    };
    for (const PlayRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(SetSamplingFreq(row.rate), 0);
        std::vector<std::uint8_t> expected;
        int lengthMs = 0;
        if (row.text != nullptr) {
            // The expected bytes are rendered from the same arguments StartCW gets, so the file
            // must match them byte for byte and StartCW must return the rendered length.
            const RenderedMessage message =
                RenderMorseText(row.text, row.frequencyHz, row.volume, row.speedOrDuration, 100, row.rate, 0);
            expected.assign(message.samples.get(), message.samples.get() + message.count);
            lengthMs = StartCW(row.frequencyHz, row.volume, row.speedOrDuration, row.text, 100);
            ASSERT_EQ(lengthMs, message.lengthMs);
        } else {
            // The size comes from SineWaveSampleCount for the row's rate and duration, so the
            // buffer holds exactly the tone.
            expected.resize(*SineWaveSampleCount(row.rate, row.speedOrDuration));
            RenderSineWave(expected.data(), expected.size(), row.rate, row.frequencyHz, row.volume, 100, 0);
            lengthMs = GenerateSineWave(row.frequencyHz, row.volume, row.speedOrDuration, 100);
            ASSERT_EQ(lengthMs, row.speedOrDuration);
        }
        // Just after a start the state reads 1; the file is read only once it is back at 0, so the
        // whole message has been written.
        EXPECT_EQ(GetState(), 1);
        ASSERT_TRUE(WaitUntilIdle());
        EXPECT_EQ(ReadFile(played_), expected);
    }
}

TEST_F(AlsaFileTest, StopWhileIdleAndRefusalsLeaveNothingBehind)
{
    ASSERT_EQ(SetSamplingFreq(22050), 0);
    // StopCW while idle gives -1, volume 128 gives -2, a zero-length tone gives -3, and a start
    // while a message plays gives -5; the stop and wait at the end leave the keyer idle for the
    // next test.
    EXPECT_EQ(StopCW(), -1);
    EXPECT_EQ(StartCW(650, 128, 125, "E", 100), -2);
    EXPECT_EQ(GenerateSineWave(650, 100, 0, 100), -3);
    ASSERT_GE(StartCW(650, 100, 125, "PARIS PARIS", 100), 0);
    EXPECT_EQ(StartCW(650, 100, 125, "E", 100), -5);
    StopCW();
    ASSERT_TRUE(WaitUntilIdle());
}

} // namespace
} // namespace keytone

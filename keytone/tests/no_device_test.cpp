// The real libkeytone.so with no ALSA "default" device at all.
#include "keytone.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <atomic>

#include <cstdio>
#include <unistd.h>

namespace {

TEST(NoDeviceTest, StartsFailWithTheirCodesAndNothingOnStderr)
{
    std::FILE* captured = std::tmpfile();
    ASSERT_NE(captured, nullptr);
    std::fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    ASSERT_GE(savedStderr, 0);
    ASSERT_GE(dup2(fileno(captured), STDERR_FILENO), 0);

    const int startCode = StartCW(650, 100, 125, "de QQ1ABC", 100);
    const int sineCode = GenerateSineWave(650, 100, 500, 100);
    const unsigned char state = GetState();
    const int stopCode = StopCW();

    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    std::fseek(captured, 0, SEEK_END);
    const long written = std::ftell(captured);
    std::fclose(captured);

    EXPECT_EQ(startCode, -5);
    EXPECT_EQ(sineCode, -6);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(stopCode, -1);
    EXPECT_EQ(written, 0) << "alsa-lib wrote to stderr";
}

std::atomic<int> hostMessages{0};

void HostHandler(const char*, int, const char*, int, const char*, ...)
{
    ++hostMessages;
}

// A host with an ALSA error handler of its own keeps it, and hears alsa-lib's reasons, also those from the
// keyer's threads.
TEST(NoDeviceTest, TheHostsAlsaErrorHandlerStaysTheHosts)
{
    ASSERT_EQ(snd_lib_error_set_handler(&HostHandler), 0);
    EXPECT_EQ(StartCW(650, 100, 125, "E", 100), -5);
    EXPECT_EQ(GenerateSineWave(650, 100, 500, 100), -6);
    EXPECT_EQ(snd_lib_error, &HostHandler) << "the keyer replaced the host's handler";
    EXPECT_GT(hostMessages.load(), 0);
    snd_lib_error_set_handler(nullptr);
}

} // namespace

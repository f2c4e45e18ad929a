#include "keytone.h"

#include "keyer.h"
#include "platform/alsa_wave_out.h"
#include "platform/thread_timer.h"

#include <chrono>
#include <thread>

namespace {

using keytone::AlsaWaveOut;
using keytone::Keyer;
using keytone::ThreadTimer;

struct ProcessKeyer
{
    ThreadTimer timer;
    AlsaWaveOut waveOut;
    Keyer keyer{waveOut, timer};
};

// Created on first use. At exit a message still sounding is stopped and released before the threads are
// ended; should the release not come, everything is left in place rather than torn down under a thread
// that still uses it.
class ProcessKeyerHolder
{
public:
    ProcessKeyer& Get() { return *keyer_; }

    ~ProcessKeyerHolder()
    {
        if (keyer_->keyer.StopCW() == 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (keyer_->keyer.GetState() != 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        keyer_->timer.Shutdown();
        delete keyer_;
    }

private:
    ProcessKeyer* keyer_ = new ProcessKeyer;
};

Keyer& TheKeyer()
{
    static ProcessKeyerHolder holder;
    return holder.Get().keyer;
}

} // namespace

extern "C" {

int StartCW(int frequencyHz, int volume, int speedCpm, const char* cwText, int signalPercent)
{
    return TheKeyer().StartCW(frequencyHz, volume, speedCpm, cwText, signalPercent);
}

int StopCW(void)
{
    return TheKeyer().StopCW();
}

unsigned char GetState(void)
{
    return TheKeyer().GetState();
}

int SetSamplingFreq(int rateHz)
{
    return TheKeyer().SetSamplingFreq(rateHz);
}

int GenerateSineWave(int frequencyHz, int volume, int durationMs, int signalPercent)
{
    return TheKeyer().GenerateSineWave(frequencyHz, volume, durationMs, signalPercent);
}
}

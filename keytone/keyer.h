#ifndef KEYTONE_KEYER_H
#define KEYTONE_KEYER_H

#include "message.h"
#include "platform/timer.h"
#include "platform/wave_out.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace keytone {

// The keyer behind the exported functions: checks, renders, plays a message on a wave-out device and,
// when the device is done, closes it and frees the buffer on timer events 100 ms apart.
//
// Threads: the exported functions run on the caller's thread (one at a time); WaveOutCallback runs on the
// device's thread (Done) or the closing thread (Close); ReleaseTimerProc on the timer's thread.
class Keyer
{
public:
    using NoiseSeedSource = std::int32_t (*)();

    // seedSource gives the noise seed of each start; by default the calendar time in seconds.
    Keyer(WaveOut& waveOut, MultimediaTimer& timer, NoiseSeedSource seedSource = nullptr);
    Keyer(const Keyer&) = delete;
    Keyer& operator=(const Keyer&) = delete;
    ~Keyer();

    int StartCW(int frequencyHz, int volume, int speedCpm, const char* cwText, int signalPercent);
    int StopCW();
    std::uint8_t GetState() const;
    int SetSamplingFreq(int rateHz);
    int GenerateSineWave(int frequencyHz, int volume, int durationMs, int signalPercent);

private:
    static void WaveOutCallback(WaveOutDevice* device, WaveOutMessage message, void* instance);
    static void ReleaseTimerProc(unsigned timerId, std::uintptr_t user, void* context);

    int CheckArguments(int frequencyHz, int volume, bool thirdValid, int thirdCode, int signalPercent) const;
    void FillWaveFormat();
    bool OpenDevice();
    bool PrepareAndWrite(SampleBuffer samples, std::uint32_t count);
    void GiveBackDevice(bool prepared);
    void ArmStep(std::uintptr_t step);
    void CloseStep();
    void ReleaseStep(unsigned timerId);

    WaveOut& waveOut_;
    MultimediaTimer& timer_;
    NoiseSeedSource seedSource_;

    int samplingRate_ = 22050; // caller's thread only

    // 1 from a successful start until the release step has freed the buffer. The caller writes the fields
    // below only while it reads 0 here; the timer's thread reads them only between the device's Done and
    // its own store of 0, which is its last act.
    std::atomic<std::uint8_t> KeyerState{0};

    std::unique_ptr<WaveOutDevice> device_; // replaced at the next open, so a late StopCW never dangles
    WaveFormat waveFormat_;
    WaveHeader waveHeader_;
    SampleBuffer sampleBuffer_;
    std::atomic<bool> givingBackDevice_{false}; // a failed start closes its device without the release chain
};

} // namespace keytone

#endif

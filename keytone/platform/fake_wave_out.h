#ifndef KEYTONE_PLATFORM_FAKE_WAVE_OUT_H
#define KEYTONE_PLATFORM_FAKE_WAVE_OUT_H

#include "wave_out.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace keytone {

// A wave-out backend for tests: keeps what was written, reports Done on a thread of its own when the test
// says, and counts every call.
class FakeWaveOut final : public WaveOut
{
public:
    enum class DoneWhen
    {
        AtOnce,
        AfterDelay, // or earlier on Reset
        OnReset,
    };

    struct Calls
    {
        int open = 0;
        int prepare = 0;
        int write = 0;
        int reset = 0;
        int unprepare = 0;
        int close = 0;
        int done = 0;
    };

    // Set before the keyer opens the device.
    DoneWhen doneWhen = DoneWhen::AtOnce;
    std::chrono::milliseconds delay{0};
    bool failOpen = false;
    bool failPrepare = false;
    bool failWrite = false;

    std::unique_ptr<WaveOutDevice> Open(const WaveFormat& format, WaveOutProc callback, void* instance) override;

    Calls CallCounts() const;
    WaveFormat LastFormat() const;
    std::vector<std::uint8_t> LastWritten() const;
    // The header the device holds is prepared (between PrepareHeader and UnprepareHeader).
    bool HeaderPrepared() const;

private:
    friend class FakeWaveOutDevice;
    mutable std::mutex mutex_;
    Calls calls_;                       // guarded by mutex_
    WaveFormat format_;                 // guarded by mutex_
    std::vector<std::uint8_t> written_; // guarded by mutex_
    bool prepared_ = false;             // guarded by mutex_
};

} // namespace keytone

#endif

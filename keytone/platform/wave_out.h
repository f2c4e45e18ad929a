#ifndef KEYTONE_PLATFORM_WAVE_OUT_H
#define KEYTONE_PLATFORM_WAVE_OUT_H

#include <cstdint>
#include <memory>

namespace keytone {

// The shape of a waveform-audio output API: a device is opened with a format and a callback, a header
// describing one buffer is prepared and written, and the device reports when the buffer is done and when
// it has been closed.

enum class WaveOutMessage
{
    Open,
    Done, // the buffer has played to its end, or was handed back by Reset
    Close,
};

struct WaveFormat
{
    std::uint16_t wFormatTag = 1; // PCM
    std::uint16_t nChannels = 1;
    std::uint32_t nSamplesPerSec = 0;
    std::uint32_t nAvgBytesPerSec = 0;
    std::uint16_t nBlockAlign = 1;
    std::uint16_t wBitsPerSample = 8;
    std::uint16_t cbSize = 0;
};

inline constexpr std::uint32_t WhdrDone = 0x1;
inline constexpr std::uint32_t WhdrPrepared = 0x2;

struct WaveHeader
{
    std::uint8_t* lpData = nullptr;
    std::uint32_t dwBufferLength = 0;
    std::uint32_t dwBytesRecorded = 0;
    std::uintptr_t dwUser = 0;
    std::uint32_t dwFlags = 0;
    std::uint32_t dwLoops = 0;
    WaveHeader* lpNext = nullptr;
    std::uintptr_t reserved = 0;
};

class WaveOutDevice;

// Called with the device, the message and the instance value given to Open.
using WaveOutProc = void (*)(WaveOutDevice* device, WaveOutMessage message, void* instance);

// One open device, playing one buffer at a time.
//
// Threads: Write returns at once and plays on the backend's own thread, which reports Done as its last act.
// Reset may be called from any thread, also while another thread unprepares or closes the device. Close
// reports Close on the calling thread as its last act: from then on the owner may destroy the device.
class WaveOutDevice
{
public:
    virtual ~WaveOutDevice() = default;
    virtual bool PrepareHeader(WaveHeader& header) = 0;
    virtual bool Write(WaveHeader& header) = 0;
    // Stops at once; the buffer in flight is reported Done. Does nothing once it was reported.
    virtual void Reset() = 0;
    virtual void UnprepareHeader(WaveHeader& header) = 0;
    virtual void Close() = 0;
};

class WaveOut
{
public:
    virtual ~WaveOut() = default;
    // The default output device in format, or nullptr when it cannot be opened. Reports Open.
    virtual std::unique_ptr<WaveOutDevice> Open(const WaveFormat& format, WaveOutProc callback, void* instance) = 0;
};

} // namespace keytone

#endif

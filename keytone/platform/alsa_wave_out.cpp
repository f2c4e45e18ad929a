#include "alsa_wave_out.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

namespace keytone {
namespace {

constexpr unsigned BufferTimeUs = 200000;
constexpr unsigned PeriodTimeUs = 10000;
constexpr auto LongestPlayedPoll = std::chrono::microseconds(20000);
constexpr auto PlayedSlack = std::chrono::milliseconds(200);

// The keyer reports failures by its result codes only; alsa-lib would print its own reasons on stderr.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

bool Configure(snd_pcm_t* pcm, unsigned rate, snd_pcm_uframes_t& periodFrames, snd_pcm_uframes_t& bufferFrames)
{
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    unsigned bufferTime = BufferTimeUs;
    unsigned periodTime = PeriodTimeUs;
    if (snd_pcm_hw_params_any(pcm, hw) < 0 || snd_pcm_hw_params_set_rate_resample(pcm, hw, 1) < 0 ||
        snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
        snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_U8) < 0 ||
        snd_pcm_hw_params_set_channels(pcm, hw, 1) < 0 || snd_pcm_hw_params_set_rate(pcm, hw, rate, 0) < 0 ||
        snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &bufferTime, nullptr) < 0 ||
        snd_pcm_hw_params_set_period_time_near(pcm, hw, &periodTime, nullptr) < 0 || snd_pcm_hw_params(pcm, hw) < 0 ||
        snd_pcm_hw_params_get_period_size(hw, &periodFrames, nullptr) < 0 || periodFrames == 0 ||
        snd_pcm_hw_params_get_buffer_size(hw, &bufferFrames) < 0 || bufferFrames < periodFrames) {
        return false;
    }
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    // The player fills the whole buffer at once and the device starts when it is full: the first sample
    // sounds at once, and the player may fall behind by a whole buffer before the sound breaks up.
    return snd_pcm_sw_params_current(pcm, sw) >= 0 &&
           snd_pcm_sw_params_set_start_threshold(pcm, sw, bufferFrames) >= 0 &&
           snd_pcm_sw_params_set_avail_min(pcm, sw, periodFrames) >= 0 && snd_pcm_sw_params(pcm, sw) >= 0;
}

class AlsaDevice final : public WaveOutDevice
{
public:
    AlsaDevice(snd_pcm_t* pcm, unsigned rate, snd_pcm_uframes_t periodFrames, snd_pcm_uframes_t bufferFrames,
               WaveOutProc callback, void* instance)
        : pcm_(pcm), rate_(rate), periodFrames_(periodFrames), bufferFrames_(bufferFrames), callback_(callback),
          instance_(instance)
    {
    }

    ~AlsaDevice() override
    {
        StopPlayer();
        if (pcm_ != nullptr) {
            snd_pcm_close(pcm_);
        }
    }

    bool PrepareHeader(WaveHeader& header) override
    {
        header.dwFlags |= WhdrPrepared;
        return true;
    }

    bool Write(WaveHeader& header) override
    {
        std::lock_guard lock(mutex_);
        if (pcm_ == nullptr || player_.joinable() || (header.dwFlags & WhdrPrepared) == 0) {
            return false;
        }
        try {
            player_ = std::thread(&AlsaDevice::Play, this, &header);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    void Reset() override
    {
        {
            std::lock_guard lock(mutex_);
            resetRequested_ = true;
        }
        wake_.notify_all();
    }

    void UnprepareHeader(WaveHeader& header) override { header.dwFlags &= ~WhdrPrepared; }

    void Close() override
    {
        StopPlayer();
        {
            std::lock_guard lock(mutex_);
            if (pcm_ != nullptr) {
                snd_pcm_close(pcm_);
                pcm_ = nullptr;
            }
        }
        callback_(this, WaveOutMessage::Close, instance_);
    }

private:
    bool ResetRequested()
    {
        std::lock_guard lock(mutex_);
        return resetRequested_;
    }

    void StopPlayer()
    {
        std::thread player;
        {
            std::lock_guard lock(mutex_);
            if (!player_.joinable()) {
                return;
            }
            resetRequested_ = true;
            player = std::move(player_);
        }
        wake_.notify_all();
        // A release that could not wait for its timer closes the device from the player's own callback.
        if (player.get_id() == std::this_thread::get_id()) {
            player.detach();
        } else {
            player.join();
        }
    }

    // Waits until at most a period is left to play, or until a reset; the drain then plays that rest.
    // Bounded by what was queued, in case the delay a plugin reports never falls that far.
    void WaitUntilPlayed()
    {
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm_, &delay) < 0) {
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + FramesToTime(delay) + PlayedSlack;
        while (delay > static_cast<snd_pcm_sframes_t>(periodFrames_) && std::chrono::steady_clock::now() < deadline) {
            {
                std::unique_lock lock(mutex_);
                if (wake_.wait_for(lock,
                                   std::min(LongestPlayedPoll,
                                            FramesToTime(delay - static_cast<snd_pcm_sframes_t>(periodFrames_))),
                                   [this] { return resetRequested_; })) {
                    return;
                }
            }
            if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm_, &delay) < 0) {
                return;
            }
        }
    }

    std::chrono::microseconds FramesToTime(snd_pcm_sframes_t frames) const
    {
        return std::chrono::microseconds(frames * 1000000LL / rate_);
    }

    // The player thread: the only user of pcm_ until Close has stopped it.
    void Play(WaveHeader* header)
    {
        const std::uint8_t* data = header->lpData;
        const snd_pcm_uframes_t total = header->dwBufferLength;
        snd_pcm_uframes_t written = 0;
        while (written < total && !ResetRequested()) {
            const snd_pcm_uframes_t chunk = std::min(written == 0 ? bufferFrames_ : periodFrames_, total - written);
            snd_pcm_sframes_t n = snd_pcm_writei(pcm_, data + written, chunk);
            if (n < 0) {
                n = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
                if (n < 0) {
                    break;
                }
                continue;
            }
            written += static_cast<snd_pcm_uframes_t>(n);
        }
        WaitUntilPlayed();
        if (ResetRequested()) {
            snd_pcm_drop(pcm_);
        } else {
            snd_pcm_drain(pcm_);
        }
        header->dwFlags |= WhdrDone;
        callback_(this, WaveOutMessage::Done, instance_);
    }

    snd_pcm_t* pcm_; // the player thread's while it runs; otherwise under mutex_
    const unsigned rate_;
    const snd_pcm_uframes_t periodFrames_;
    const snd_pcm_uframes_t bufferFrames_;
    const WaveOutProc callback_;
    void* const instance_;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool resetRequested_ = false; // guarded by mutex_
    std::thread player_;          // guarded by mutex_
};

} // namespace

std::unique_ptr<WaveOutDevice> AlsaWaveOut::Open(const WaveFormat& format, WaveOutProc callback, void* instance)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(&QuietAlsaErrors); });

    if (format.wFormatTag != 1 || format.nChannels != 1 || format.wBitsPerSample != 8) {
        return nullptr;
    }
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        return nullptr;
    }
    snd_pcm_uframes_t periodFrames = 0;
    snd_pcm_uframes_t bufferFrames = 0;
    std::unique_ptr<WaveOutDevice> device;
    if (Configure(pcm, format.nSamplesPerSec, periodFrames, bufferFrames)) {
        device.reset(new (std::nothrow)
                         AlsaDevice(pcm, format.nSamplesPerSec, periodFrames, bufferFrames, callback, instance));
    }
    if (!device) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    callback(device.get(), WaveOutMessage::Open, instance);
    return device;
}

} // namespace keytone

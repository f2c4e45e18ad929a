#ifndef KEYTONE_TESTS_MONITOR_CAPTURE_H
#define KEYTONE_TESTS_MONITOR_CAPTURE_H

// Records a null sink's monitor, which gives back every byte the sink played: for the tests and the latency
// probe on a desktop audio server. The environment names the monitor's ALSA PCM (KEYTONE_MONITOR_PCM).

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace keytone {

// The null sinks of both fixtures run at the keyer's usual rate.
inline constexpr int SinkRate = 22050;
inline constexpr std::uint8_t Silence = 128;

inline std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Records the sink's monitor on a thread of its own.
class MonitorCapture
{
public:
    ~MonitorCapture() { Stop(); }

    bool Start()
    {
        if (snd_pcm_open(&pcm_, Environment("KEYTONE_MONITOR_PCM").c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) <
            0) {
            return false;
        }
        if (snd_pcm_set_params(pcm_, SND_PCM_FORMAT_U8, SND_PCM_ACCESS_RW_INTERLEAVED, 1, SinkRate, 0, 500000) < 0) {
            return false;
        }
        thread_ = std::thread([this] { Run(); });
        return WaitForSamples(1);
    }

    void Stop()
    {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (pcm_ != nullptr) {
            snd_pcm_close(pcm_);
            pcm_ = nullptr;
        }
    }

    std::vector<std::uint8_t> Samples()
    {
        std::lock_guard lock(mutex_);
        return samples_;
    }

    std::size_t Size()
    {
        std::lock_guard lock(mutex_);
        return samples_.size();
    }

    // How often the recording itself fell behind the monitor and lost samples (an overrun of its own stream).
    int Overruns() const { return overruns_; }

    bool WaitForSamples(std::size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Size() < count) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Index of the first sample off the midline from the one at index from on, once one has arrived.
    std::optional<std::size_t> WaitForTone(std::size_t from = 0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lock(mutex_);
                const auto it =
                    std::find_if(samples_.begin() + static_cast<std::ptrdiff_t>(std::min(from, samples_.size())),
                                 samples_.end(), [](auto s) { return s != Silence; });
                if (it != samples_.end()) {
                    return it - samples_.begin();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return std::nullopt;
    }

private:
    void Run()
    {
        std::uint8_t chunk[256];
        // Without blocking, so that a monitor whose sink went away still lets the capture end.
        while (!stop_) {
            snd_pcm_sframes_t n = snd_pcm_readi(pcm_, chunk, sizeof chunk);
            if (n == -EAGAIN) {
                snd_pcm_wait(pcm_, 20);
                continue;
            }
            if (n < 0) {
                if (n == -EPIPE) {
                    ++overruns_;
                }
                n = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
                if (n < 0) {
                    return;
                }
                continue;
            }
            std::lock_guard lock(mutex_);
            samples_.insert(samples_.end(), chunk, chunk + n);
        }
    }

    snd_pcm_t* pcm_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> overruns_{0};
    std::mutex mutex_;
    std::vector<std::uint8_t> samples_; // guarded by mutex_
};

} // namespace keytone

#endif

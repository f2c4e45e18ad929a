#include "alsa_wave_out.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace keytone {
namespace {

// Half a second: on a machine whose cores are all busy the player thread can wait a fifth of a second and
// more for its turn, and the ring must not run dry meanwhile. Its length costs neither the first sample (the
// whole ring is written at once) nor the silence after a stop (a reset drops it).
constexpr unsigned BufferTimeUs = 500000;
constexpr unsigned PeriodTimeUs = 10000;
constexpr auto LongestPlayedPoll = std::chrono::microseconds(20000);
constexpr auto PlayedSlack = std::chrono::milliseconds(200);
// The longest the player waits for the device before it looks at the reset again.
constexpr int WaitSliceMs = 5;
// How much longer than its buffer time a device may go without taking a sample before it counts as failed.
constexpr auto StallMargin = std::chrono::milliseconds(300);
// How long a player may take to answer a reset before the watchdog gives it up.
constexpr auto ResetAnswerLimit = std::chrono::milliseconds(300);
constexpr auto WatchdogPoll = std::chrono::milliseconds(25);
// How long the caller waits for the device to be opened and configured. A sound server answers within tens
// of milliseconds, a little over a hundred on a loaded machine; one that has stopped answering holds the
// open for as long as it is stopped. What is left of a second goes to rendering and starting the player.
constexpr auto OpenLimit = std::chrono::milliseconds(700);

// The keyer reports failures by its result codes only; alsa-lib would print its own reasons on stderr. Only
// the keyer's own threads are silenced, and only while the host keeps alsa-lib's default handler: the
// process-wide handler is the host's.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, va_list) {}

// alsa-lib's header declares the thread's own error handler outside its extern "C" block: named here by its
// C symbol.
extern "C" snd_local_error_handler_t
SetThreadAlsaErrorHandler(snd_local_error_handler_t handler) __asm__("snd_lib_error_set_local");

void QuietThisThread()
{
    SetThreadAlsaErrorHandler(&QuietAlsaErrors);
}

// The one thread of the keyer's that was given up while stuck inside alsa-lib: an open that did not end in
// time, or a player the watchdog gave up. While it is stuck no device is opened, so a device that holds
// threads costs one thread and its descriptors, not one more with every message, and nothing but that
// thread's last chunk can reach it when it comes back. Never destroyed: that thread may come back while the
// process exits.
class GivenUpThread
{
public:
    static GivenUpThread& Instance()
    {
        static GivenUpThread* const instance = new GivenUpThread;
        return *instance;
    }

    bool Stuck()
    {
        std::lock_guard lock(mutex_);
        return stuck_;
    }

    // Called while the given-up thread cannot yet have come back: under the lock it reads its fate with.
    void GiveUp()
    {
        std::lock_guard lock(mutex_);
        stuck_ = true;
    }

    void CameBack()
    {
        std::lock_guard lock(mutex_);
        stuck_ = false;
    }

private:
    GivenUpThread() = default;

    std::mutex mutex_;
    bool stuck_ = false; // guarded by mutex_
};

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

// What the player thread shares with its device. The player may outlive the device: a plugin that blocks
// inside a system call holds it there, and the device gives it up (see Watch) rather than hold the keyer.
struct PlayerState
{
    PlayerState(snd_pcm_t* pcm, unsigned rate, snd_pcm_uframes_t periodFrames, snd_pcm_uframes_t bufferFrames)
        : pcm(pcm), rate(rate), periodFrames(periodFrames), bufferFrames(bufferFrames)
    {
    }

    snd_pcm_t* const pcm; // the player's alone; it closes it as its last use
    const unsigned rate;
    const snd_pcm_uframes_t periodFrames;
    const snd_pcm_uframes_t bufferFrames;

    std::mutex mutex;
    std::condition_variable wake;
    bool resetRequested = false;                   // guarded by mutex
    std::chrono::steady_clock::time_point resetAt; // guarded by mutex
    std::chrono::steady_clock::time_point alive;   // guarded by mutex: the player's last return from alsa-lib
    bool doneClaimed = false;                      // guarded by mutex: Done is reported by whoever sets it
    bool abandoned = false;                        // guarded by mutex: the player must not touch the header again
};

// An open handed to a thread of its own, so that a sound server that stops answering holds that thread and
// not the caller.
struct OpenRequest
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;                  // guarded by mutex
    bool abandoned = false;             // guarded by mutex: the caller gave up waiting
    snd_pcm_t* pcm = nullptr;           // guarded by mutex: the configured device, the caller's once done
    snd_pcm_uframes_t periodFrames = 0; // guarded by mutex
    snd_pcm_uframes_t bufferFrames = 0; // guarded by mutex
};

// Opens and configures the default device. When the caller has given up waiting, closes what it opened
// and lets the next open go ahead.
void OpenOnThread(const std::shared_ptr<OpenRequest>& request, unsigned rate)
{
    QuietThisThread();
    snd_pcm_t* pcm = nullptr;
    snd_pcm_uframes_t periodFrames = 0;
    snd_pcm_uframes_t bufferFrames = 0;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        pcm = nullptr;
    } else if (!Configure(pcm, rate, periodFrames, bufferFrames)) {
        snd_pcm_close(pcm);
        pcm = nullptr;
    }
    {
        std::lock_guard lock(request->mutex);
        request->done = true;
        if (!request->abandoned) {
            request->pcm = pcm;
            request->periodFrames = periodFrames;
            request->bufferFrames = bufferFrames;
            request->finished.notify_all();
            return;
        }
    }
    if (pcm != nullptr) {
        snd_pcm_close(pcm);
    }
    GivenUpThread::Instance().CameBack();
}

class AlsaDevice final : public WaveOutDevice
{
public:
    AlsaDevice(snd_pcm_t* pcm, unsigned rate, snd_pcm_uframes_t periodFrames, snd_pcm_uframes_t bufferFrames,
               WaveOutProc callback, void* instance)
        : state_(std::make_shared<PlayerState>(pcm, rate, periodFrames, bufferFrames)), callback_(callback),
          instance_(instance)
    {
    }

    ~AlsaDevice() override { Close(false); }

    bool PrepareHeader(WaveHeader& header) override
    {
        header.dwFlags |= WhdrPrepared;
        return true;
    }

    bool Write(WaveHeader& header) override
    {
        std::lock_guard lock(threadsMutex_);
        if (pcmGone_ || (header.dwFlags & WhdrPrepared) == 0) {
            return false;
        }
        try {
            std::vector<std::uint8_t> chunk(state_->bufferFrames);
            {
                std::lock_guard stateLock(state_->mutex);
                state_->alive = std::chrono::steady_clock::now();
            }
            player_ = std::thread(&AlsaDevice::Play, state_, std::move(chunk), &header, header.dwBufferLength,
                                  callback_, this, instance_);
            pcmGone_ = true;
            watchdog_ = std::thread(&AlsaDevice::Watch, this, &header);
        } catch (const std::exception&) {
            if (!pcmGone_) {
                return false;
            }
            // The player runs unwatched: a device that blocks inside alsa-lib can then hold the keyer.
        }
        return true;
    }

    void Reset() override { RequestReset(*state_); }

    void UnprepareHeader(WaveHeader& header) override { header.dwFlags &= ~WhdrPrepared; }

    void Close() override { Close(true); }

private:
    void Close(bool report)
    {
        StopThreads();
        {
            std::lock_guard lock(threadsMutex_);
            if (!pcmGone_) {
                snd_pcm_close(state_->pcm);
                pcmGone_ = true;
            }
        }
        if (report) {
            callback_(this, WaveOutMessage::Close, instance_);
        }
    }

    static void RequestReset(PlayerState& state)
    {
        {
            std::lock_guard lock(state.mutex);
            if (!state.resetRequested) {
                state.resetRequested = true;
                state.resetAt = std::chrono::steady_clock::now();
            }
        }
        state.wake.notify_all();
    }

    // Stops the player and its watchdog. A player the watchdog gave up is left to end on its own; so is one
    // whose own Done callback closes the device (a release that could not wait for its timer).
    void StopThreads()
    {
        std::thread player;
        std::thread watchdog;
        {
            std::lock_guard lock(threadsMutex_);
            player = std::move(player_);
            watchdog = std::move(watchdog_);
        }
        RequestReset(*state_);
        // The watchdog first: it may still give the player up.
        JoinUnlessSelf(watchdog);
        bool abandoned = false;
        {
            std::lock_guard lock(state_->mutex);
            abandoned = state_->abandoned;
        }
        if (abandoned && player.joinable()) {
            player.detach();
        }
        JoinUnlessSelf(player);
    }

    static void JoinUnlessSelf(std::thread& thread)
    {
        if (!thread.joinable()) {
            return;
        }
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
        } else {
            thread.join();
        }
    }

    // Reports Done for a player that has not come back from alsa-lib for longer than a stalled device may
    // take, or that has not answered a reset in time. That player then ends on its own whenever its call
    // returns, closing the device, and never touches the header or the callback again.
    void Watch(WaveHeader* header)
    {
        PlayerState& state = *state_;
        std::unique_lock lock(state.mutex);
        while (!state.doneClaimed) {
            const auto now = std::chrono::steady_clock::now();
            const bool resetIgnored = state.resetRequested && now - state.resetAt > ResetAnswerLimit;
            if (resetIgnored || now - state.alive > StallLimit(state)) {
                state.doneClaimed = true;
                state.abandoned = true;
                GivenUpThread::Instance().GiveUp();
                lock.unlock();
                header->dwFlags |= WhdrDone;
                callback_(this, WaveOutMessage::Done, instance_);
                return;
            }
            state.wake.wait_for(lock, WatchdogPoll);
        }
    }

    static std::chrono::microseconds FramesToTime(const PlayerState& state, snd_pcm_sframes_t frames)
    {
        return std::chrono::microseconds(frames * 1000000LL / state.rate);
    }

    // A device that takes no samples for this long has failed.
    static std::chrono::microseconds StallLimit(const PlayerState& state)
    {
        return FramesToTime(state, static_cast<snd_pcm_sframes_t>(state.bufferFrames)) + StallMargin;
    }

    // Waits up to the given time for a reset; true when one came. Marks the player alive.
    static bool WaitForReset(PlayerState& state, std::chrono::microseconds time)
    {
        std::unique_lock lock(state.mutex);
        state.alive = std::chrono::steady_clock::now();
        return state.wake.wait_for(lock, time, [&state] { return state.resetRequested; });
    }

    // Waits, in slices that each look at the reset, until the device has played what it holds: until its
    // delay is gone, but not before the last sample can have sounded (a server may report no delay, or
    // none at all, before its stream runs). Bounded by what was queued, in case the delay a plugin reports
    // never falls to nothing, and ends early when the delay stops falling for longer than a stalled device
    // may take.
    static void WaitUntilPlayed(PlayerState& state, snd_pcm_uframes_t written,
                                std::chrono::steady_clock::time_point earliestEnd)
    {
        if (written == 0) {
            return;
        }
        auto now = std::chrono::steady_clock::now();
        snd_pcm_sframes_t delay = 0;
        const bool delayKnown = snd_pcm_delay(state.pcm, &delay) >= 0 && delay > 0;
        const auto deadline = std::max(now + FramesToTime(state, delayKnown ? delay : 0), earliestEnd) + PlayedSlack;
        snd_pcm_sframes_t lowest = delayKnown ? delay : std::numeric_limits<snd_pcm_sframes_t>::max();
        auto fell = earliestEnd;
        for (;;) {
            const snd_pcm_state_t pcmState = snd_pcm_state(state.pcm);
            if (pcmState == SND_PCM_STATE_PREPARED) {
                snd_pcm_start(state.pcm); // less than a buffer never reached the start threshold
            } else if (pcmState != SND_PCM_STATE_RUNNING) {
                // Run dry, or failed. A sound server plays on from a buffer of its own beyond the ring, and a
                // loaded machine can let the ring run dry early: not before the last sample can have sounded.
                WaitUntil(state, earliestEnd);
                return;
            }
            const bool known = snd_pcm_delay(state.pcm, &delay) >= 0;
            now = std::chrono::steady_clock::now();
            if ((known && delay <= 0 && now >= earliestEnd) || now >= deadline) {
                return;
            }
            if (known && delay < lowest) {
                lowest = delay;
                fell = std::max(now, earliestEnd);
            } else if (now - fell > StallLimit(state)) {
                return;
            }
            const auto rest = known && delay > 0
                                  ? FramesToTime(state, delay)
                                  : std::chrono::duration_cast<std::chrono::microseconds>(earliestEnd - now);
            if (WaitForReset(state, std::clamp(rest, std::chrono::microseconds(1000), LongestPlayedPoll))) {
                return;
            }
        }
    }

    // Waits, in slices that each look at the reset and keep the player alive, until the given time.
    static void WaitUntil(PlayerState& state, std::chrono::steady_clock::time_point end)
    {
        for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
            const auto rest = std::chrono::duration_cast<std::chrono::microseconds>(end - now);
            if (WaitForReset(state, std::clamp(rest, std::chrono::microseconds(1000), LongestPlayedPoll))) {
                return;
            }
        }
    }

    // Marks the player alive; true when a reset asks it to stop or the watchdog has given it up.
    static bool Alive(PlayerState& state)
    {
        std::lock_guard lock(state.mutex);
        state.alive = std::chrono::steady_clock::now();
        return state.resetRequested || state.abandoned;
    }

    // Copies the next chunk out of the caller's buffer, unless a reset came or the watchdog has given the
    // player up: from then on the buffer may be freed. alsa-lib only ever sees the player's own copy.
    static bool TakeChunk(PlayerState& state, const WaveHeader* header, snd_pcm_uframes_t from, snd_pcm_uframes_t count,
                          std::vector<std::uint8_t>& chunk)
    {
        std::lock_guard lock(state.mutex);
        state.alive = std::chrono::steady_clock::now();
        if (state.abandoned || state.resetRequested) {
            return false;
        }
        std::copy_n(header->lpData + from, count, chunk.begin());
        return true;
    }

    // Writes without blocking, waiting for room in short slices that each look at the reset. Gives up on a
    // device that takes no samples for longer than a stalled device may take. How much the device took of
    // the whole buffer, or nothing after a reset or when the device failed.
    static std::optional<snd_pcm_uframes_t> WriteAll(PlayerState& state, const WaveHeader* header,
                                                     snd_pcm_uframes_t total, std::vector<std::uint8_t>& chunk)
    {
        snd_pcm_uframes_t written = 0;    // taken by the device
        snd_pcm_uframes_t copied = 0;     // taken from the buffer
        snd_pcm_uframes_t chunkStart = 0; // where chunk begins in the buffer
        auto tookLast = std::chrono::steady_clock::now();
        while (written < total) {
            if (written == copied) {
                const snd_pcm_uframes_t count =
                    std::min(written == 0 ? state.bufferFrames : state.periodFrames, total - written);
                if (!TakeChunk(state, header, written, count, chunk)) {
                    return std::nullopt;
                }
                chunkStart = written;
                copied = written + count;
            }
            const snd_pcm_sframes_t n =
                snd_pcm_writei(state.pcm, chunk.data() + (written - chunkStart), copied - written);
            if (n > 0) {
                written += static_cast<snd_pcm_uframes_t>(n);
                tookLast = std::chrono::steady_clock::now();
                // A write that was held up may return long after the message was stopped or given up:
                // not one more sample then.
                if (Alive(state)) {
                    return std::nullopt;
                }
                continue;
            }
            int err = static_cast<int>(n);
            if (n == 0 || n == -EAGAIN) {
                if (std::chrono::steady_clock::now() - tookLast > StallLimit(state)) {
                    return std::nullopt;
                }
                err = snd_pcm_wait(state.pcm, WaitSliceMs);
            }
            if ((err < 0 && snd_pcm_recover(state.pcm, err, 1) < 0) || Alive(state)) {
                return std::nullopt;
            }
        }
        return written;
    }

    // The player thread. It holds the state, not the device, so that a player given up by the watchdog
    // may outlive the device.
    static void Play(std::shared_ptr<PlayerState> statePointer, std::vector<std::uint8_t> chunk, WaveHeader* header,
                     snd_pcm_uframes_t total, WaveOutProc callback, AlsaDevice* device, void* instance)
    {
        QuietThisThread();
        PlayerState& state = *statePointer;
        const auto begun = std::chrono::steady_clock::now();
        const std::optional<snd_pcm_uframes_t> written = WriteAll(state, header, total, chunk);
        if (written && !Alive(state)) {
            WaitUntilPlayed(state, *written, begun + FramesToTime(state, static_cast<snd_pcm_sframes_t>(*written)));
        }
        snd_pcm_drop(state.pcm);
        snd_pcm_close(state.pcm);
        {
            std::lock_guard lock(state.mutex);
            if (state.abandoned) {
                GivenUpThread::Instance().CameBack();
                return;
            }
            if (state.doneClaimed) {
                return;
            }
            state.doneClaimed = true;
        }
        state.wake.notify_all();
        header->dwFlags |= WhdrDone;
        callback(device, WaveOutMessage::Done, instance);
    }

    const std::shared_ptr<PlayerState> state_;
    const WaveOutProc callback_;
    void* const instance_;

    std::mutex threadsMutex_;
    bool pcmGone_ = false; // guarded by threadsMutex_: closed, or the player's to close
    std::thread player_;   // guarded by threadsMutex_
    std::thread watchdog_; // guarded by threadsMutex_
};

} // namespace

std::unique_ptr<WaveOutDevice> AlsaWaveOut::Open(const WaveFormat& format, WaveOutProc callback, void* instance)
{
    if (format.wFormatTag != 1 || format.nChannels != 1 || format.wBitsPerSample != 8) {
        return nullptr;
    }
    GivenUpThread& givenUp = GivenUpThread::Instance();
    if (givenUp.Stuck()) {
        return nullptr;
    }
    std::shared_ptr<OpenRequest> request;
    std::thread opener;
    try {
        request = std::make_shared<OpenRequest>();
        opener = std::thread(&OpenOnThread, request, format.nSamplesPerSec);
    } catch (const std::exception&) {
        return nullptr;
    }
    {
        std::unique_lock lock(request->mutex);
        if (!request->finished.wait_for(lock, OpenLimit, [&request] { return request->done; })) {
            request->abandoned = true;
            givenUp.GiveUp();
            lock.unlock();
            opener.detach();
            return nullptr;
        }
    }
    opener.join();
    if (request->pcm == nullptr) {
        return nullptr;
    }
    std::unique_ptr<WaveOutDevice> device(new (std::nothrow) AlsaDevice(
        request->pcm, format.nSamplesPerSec, request->periodFrames, request->bufferFrames, callback, instance));
    if (!device) {
        snd_pcm_close(request->pcm);
        return nullptr;
    }
    callback(device.get(), WaveOutMessage::Open, instance);
    return device;
}

} // namespace keytone

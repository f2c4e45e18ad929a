/*
 * Simulates a wave-out device in tests. Every call is counted, and the written bytes are kept in
 * the owning FakeWaveOut under its mutex. Each Write starts a player thread that marks the header
 * WhdrDone and sends Done once doneWhen allows: at once, after the delay or an earlier reset, or
 * only on reset. Reset and destruction set reset_ under the device mutex to release a waiting
 * player. Close joins the player before sending Close.
 */
#include "fake_wave_out.h"

#include <thread>

namespace keytone {

class FakeWaveOutDevice final : public WaveOutDevice
{
public:
    FakeWaveOutDevice(FakeWaveOut& owner, WaveOutProc callback, void* instance)
        : owner_(owner), callback_(callback), instance_(instance)
    {
    }

    // Setting reset_ first ends an OnReset or AfterDelay wait; without it, the join in StopPlayer
    // could block forever.
    ~FakeWaveOutDevice() override
    {
        {
            std::lock_guard lock(mutex_);
            reset_ = true;
        }
        wake_.notify_all();
        StopPlayer();
    }

    bool PrepareHeader(WaveHeader& header) override
    {
        std::lock_guard lock(owner_.mutex_);
        ++owner_.calls_.prepare;
        if (owner_.failPrepare) {
            return false;
        }
        header.dwFlags |= WhdrPrepared;
        owner_.prepared_ = true;
        return true;
    }

    bool Write(WaveHeader& header) override
    {
        {
            std::lock_guard lock(owner_.mutex_);
            ++owner_.calls_.write;
            // A header that was not prepared fails like a failWrite, and either failure is still
            // counted.
            if (owner_.failWrite || (header.dwFlags & WhdrPrepared) == 0) {
                return false;
            }
            // The bytes are copied, so LastWritten stays valid after the caller reuses its buffer.
            owner_.written_.assign(header.lpData, header.lpData + header.dwBufferLength);
        }
        std::lock_guard lock(mutex_);
        // doneWhen and delay are read now, so changing them later does not affect this buffer. The
        // thread keeps a pointer to the header, so the header must outlive it.
        player_ = std::thread(&FakeWaveOutDevice::Play, this, &header, owner_.doneWhen, owner_.delay);
        return true;
    }

    void Reset() override
    {
        {
            std::lock_guard lock(owner_.mutex_);
            ++owner_.calls_.reset;
        }
        {
            std::lock_guard lock(mutex_);
            // reset_ is never cleared, so any buffer written later on this device is reported Done
            // at once.
            reset_ = true;
        }
        wake_.notify_all();
    }

    void UnprepareHeader(WaveHeader& header) override
    {
        std::lock_guard lock(owner_.mutex_);
        ++owner_.calls_.unprepare;
        header.dwFlags &= ~WhdrPrepared;
        owner_.prepared_ = false;
    }

    void Close() override
    {
        // The player is joined first, so its Done arrives before Close, unless Close runs on the
        // player thread itself.
        StopPlayer();
        {
            std::lock_guard lock(owner_.mutex_);
            ++owner_.calls_.close;
        }
        callback_(this, WaveOutMessage::Close, instance_);
    }

private:
    void StopPlayer()
    {
        std::thread player;
        {
            std::lock_guard lock(mutex_);
            player = std::move(player_);
        }
        if (!player.joinable()) {
            return;
        }
        // Close or destruction from inside the Done callback runs on the player thread, and a
        // thread cannot join itself, so it is detached.
        if (player.get_id() == std::this_thread::get_id()) {
            player.detach();
        } else {
            player.join();
        }
    }

    void Play(WaveHeader* header, FakeWaveOut::DoneWhen when, std::chrono::milliseconds delay)
    {
        {
            std::unique_lock lock(mutex_);
            if (when == FakeWaveOut::DoneWhen::AfterDelay) {
                wake_.wait_for(lock, delay, [this] { return reset_; });
            } else if (when == FakeWaveOut::DoneWhen::OnReset) {
                wake_.wait(lock, [this] { return reset_; });
            }
        }
        {
            std::lock_guard lock(owner_.mutex_);
            // Done is counted and flagged even when a reset ended the wait, so a reset buffer
            // still comes back.
            ++owner_.calls_.done;
        }
        header->dwFlags |= WhdrDone;
        callback_(this, WaveOutMessage::Done, instance_);
    }

    FakeWaveOut& owner_;
    const WaveOutProc callback_;
    void* const instance_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool reset_ = false; // guarded by mutex_
    std::thread player_; // guarded by mutex_
};

std::unique_ptr<WaveOutDevice> FakeWaveOut::Open(const WaveFormat& format, WaveOutProc callback, void* instance)
{
    {
        std::lock_guard lock(mutex_);
        // The format and the open count are recorded even when the open then fails.
        ++calls_.open;
        format_ = format;
        if (failOpen) {
            return nullptr;
        }
    }
    auto device = std::make_unique<FakeWaveOutDevice>(*this, callback, instance);
    // The Open message reaches the callback before the caller receives the device.
    callback(device.get(), WaveOutMessage::Open, instance);
    return device;
}

FakeWaveOut::Calls FakeWaveOut::CallCounts() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

WaveFormat FakeWaveOut::LastFormat() const
{
    std::lock_guard lock(mutex_);
    return format_;
}

std::vector<std::uint8_t> FakeWaveOut::LastWritten() const
{
    std::lock_guard lock(mutex_);
    return written_;
}

bool FakeWaveOut::HeaderPrepared() const
{
    std::lock_guard lock(mutex_);
    return prepared_;
}

} // namespace keytone

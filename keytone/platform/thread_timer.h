#ifndef KEYTONE_PLATFORM_THREAD_TIMER_H
#define KEYTONE_PLATFORM_THREAD_TIMER_H

#include "timer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace keytone {

// One-shot timers run one after the other on a thread of their own, started by the first event. The
// period calls are kept for the call pattern only: the thread's waits are precise enough without them.
class ThreadTimer final : public MultimediaTimer
{
public:
    ThreadTimer() = default;
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;
    ~ThreadTimer() override;

    void TimeBeginPeriod(unsigned) override {}
    void TimeEndPeriod(unsigned) override {}
    unsigned TimeSetEvent(unsigned delayMs, unsigned resolutionMs, TimerProc proc, std::uintptr_t user,
                          void* context) override;
    void TimeKillEvent(unsigned timerId) override;

    // Drops the pending events and ends the thread; events armed later fail.
    void Shutdown();

private:
    struct Event
    {
        unsigned id;
        std::chrono::steady_clock::time_point due;
        TimerProc proc;
        std::uintptr_t user;
        void* context;
    };

    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Event> pending_; // guarded by mutex_
    unsigned lastId_ = 0;        // guarded by mutex_
    bool stopping_ = false;      // guarded by mutex_
    std::thread thread_;         // started under mutex_; joined by Shutdown
};

} // namespace keytone

#endif

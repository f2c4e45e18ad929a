#ifndef KEYTONE_PLATFORM_FAKE_TIMER_H
#define KEYTONE_PLATFORM_FAKE_TIMER_H

#include "timer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace keytone {

// Timers for tests: nothing runs by itself; the test waits for an event to be armed and fires it on its
// own thread. Counts every call.
class FakeTimer final : public MultimediaTimer
{
public:
    struct Event
    {
        unsigned id = 0;
        unsigned delayMs = 0;
        unsigned resolutionMs = 0;
        std::uintptr_t user = 0;
    };

    struct Calls
    {
        int beginPeriod = 0;
        int endPeriod = 0;
        int setEvent = 0;
        std::vector<unsigned> killed;
        std::vector<unsigned> periods; // the period of every begin and end call
    };

    // Set before use: every TimeSetEvent fails.
    bool failArming = false;

    void TimeBeginPeriod(unsigned periodMs) override;
    void TimeEndPeriod(unsigned periodMs) override;
    unsigned TimeSetEvent(unsigned delayMs, unsigned resolutionMs, TimerProc proc, std::uintptr_t user,
                          void* context) override;
    void TimeKillEvent(unsigned timerId) override;

    // The oldest pending event, once one is armed (by any thread) within timeout.
    std::optional<Event> WaitForPending(std::chrono::milliseconds timeout);
    // Runs the pending event id on the calling thread.
    void Fire(unsigned id);
    std::size_t PendingCount() const;
    Calls CallCounts() const;

private:
    struct Pending
    {
        Event event;
        TimerProc proc;
        void* context;
    };

    mutable std::mutex mutex_;
    std::condition_variable armed_;
    std::vector<Pending> pending_; // guarded by mutex_
    unsigned lastId_ = 0;          // guarded by mutex_
    Calls calls_;                  // guarded by mutex_
};

} // namespace keytone

#endif

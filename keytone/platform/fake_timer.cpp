/*
 * Stands in for the multimedia timer in tests: it records every call under one mutex and keeps
 * each armed event in a list until the test fires or kills it, so nothing fires on its own.
 * TimeSetEvent appends an event under the next id and wakes WaitForPending. Fire takes the event
 * out under the lock and runs its proc after releasing it, so the proc may call back into the
 * timer.
 */
#include "fake_timer.h"

#include <algorithm>

namespace keytone {

void FakeTimer::TimeBeginPeriod(unsigned periodMs)
{
    std::lock_guard lock(mutex_);
    ++calls_.beginPeriod;
    calls_.periods.push_back(periodMs);
}

void FakeTimer::TimeEndPeriod(unsigned periodMs)
{
    std::lock_guard lock(mutex_);
    ++calls_.endPeriod;
    calls_.periods.push_back(periodMs);
}

unsigned FakeTimer::TimeSetEvent(unsigned delayMs, unsigned resolutionMs, TimerProc proc, std::uintptr_t user,
                                 void* context)
{
    std::lock_guard lock(mutex_);
    ++calls_.setEvent;
    // A failed arming returns 0 and stores no event, but it is still counted in setEvent.
    if (failArming) {
        return 0;
    }
    // Ids start at 1 and only grow, so 0 never names an event and fired ids are not reused.
    pending_.push_back(Pending{Event{++lastId_, delayMs, resolutionMs, user}, proc, context});
    armed_.notify_all();
    return lastId_;
}

void FakeTimer::TimeKillEvent(unsigned timerId)
{
    std::lock_guard lock(mutex_);
    calls_.killed.push_back(timerId);
    // Killing an unknown or already fired id is still recorded and simply removes nothing.
    std::erase_if(pending_, [timerId](const Pending& p) { return p.event.id == timerId; });
}

std::optional<FakeTimer::Event> FakeTimer::WaitForPending(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // The predicate is checked before any wait, so an event already pending returns at once; the
    // front is the oldest one armed.
    if (!armed_.wait_for(lock, timeout, [this] { return !pending_.empty(); })) {
        return std::nullopt;
    }
    return pending_.front().event;
}

void FakeTimer::Fire(unsigned id)
{
    Pending fired;
    {
        std::lock_guard lock(mutex_);
        const auto it =
            std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.event.id == id; });
        if (it == pending_.end()) {
            return;
        }
        fired = *it;
        pending_.erase(it);
    }
    // The proc runs without the mutex held, so it can arm or kill timers without deadlocking.
    fired.proc(fired.event.id, fired.event.user, fired.context);
}

std::size_t FakeTimer::PendingCount() const
{
    std::lock_guard lock(mutex_);
    return pending_.size();
}

FakeTimer::Calls FakeTimer::CallCounts() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

} // namespace keytone

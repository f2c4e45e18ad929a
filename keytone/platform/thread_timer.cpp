/*
 * Runs one-shot timer callbacks on one worker thread that TimeSetEvent starts on first use, under
 * the mutex. Armed events sit unsorted in pending_; each pass of Run takes the earliest due one,
 * waits on wake_ until it is due or a new event or Shutdown notifies, then calls its proc with the
 * lock released. Shutdown sets stopping_, drops the pending events and joins the thread, or
 * detaches it when called from a callback.
 */
#include "thread_timer.h"

#include <algorithm>
#include <system_error>

namespace keytone {

ThreadTimer::~ThreadTimer()
{
    Shutdown();
}

unsigned ThreadTimer::TimeSetEvent(unsigned delayMs, unsigned, TimerProc proc, std::uintptr_t user, void* context)
{
    // The due time is taken before the lock, so waiting for the lock does not lengthen the delay.
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    std::lock_guard lock(mutex_);
    if (stopping_) {
        return 0;
    }
    try {
        if (!thread_.joinable()) {
            thread_ = std::thread(&ThreadTimer::Run, this);
        }
        // Identifiers wrap from ~0u to 1, never 0, which stays the failure value.
        lastId_ = lastId_ == ~0u ? 1 : lastId_ + 1;
        pending_.push_back(Event{lastId_, due, proc, user, context});
    } catch (const std::exception&) {
        return 0;
    }
    wake_.notify_all();
    return lastId_;
}

void ThreadTimer::TimeKillEvent(unsigned timerId)
{
    std::lock_guard lock(mutex_);
    // An event whose proc is running was already erased by Run, so killing it finds nothing.
    std::erase_if(pending_, [timerId](const Event& event) { return event.id == timerId; });
}

void ThreadTimer::Shutdown()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        // Called from a callback, the thread would join itself, which throws; it is detached
        // instead.
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
}

void ThreadTimer::Run()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (pending_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto next = std::min_element(pending_.begin(), pending_.end(),
                                           [](const Event& a, const Event& b) { return a.due < b.due; });
        if (std::chrono::steady_clock::now() < next->due) {
            // An earlier event armed meanwhile or Shutdown notifies wake_ and ends the wait early;
            // the loop then looks again for the earliest.
            wake_.wait_until(lock, next->due);
            continue;
        }
        // Copied before erase, which invalidates next.
        const Event event = *next;
        pending_.erase(next);
        // Unlocked so proc can call TimeSetEvent, TimeKillEvent or Shutdown without deadlocking on
        // mutex_.
        lock.unlock();
        event.proc(event.id, event.user, event.context);
        lock.lock();
    }
}

} // namespace keytone

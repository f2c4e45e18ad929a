/*
 * Exercises ThreadTimer's one-shot events. Each test arms callbacks with TimeSetEvent and passes a
 * Log as context. The callbacks append their user value and firing time under the Log's mutex,
 * from the timer's thread, while the test thread polls Count and then inspects the Log under the
 * same lock. The tests check firing order by due time, that killing an event and Shutdown both
 * prevent firing, and that a callback may arm a further event on the same timer.
 */
#include "platform/thread_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace keytone {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Log
{
    std::mutex mutex;
    std::vector<std::uintptr_t> fired; // user values in firing order
    // Parallel to fired, holding the time of each firing.
    std::vector<Clock::time_point> firedAt;
    // The thread of the latest firing, which is compared with the test thread.
    std::thread::id thread;
    // Set only when a callback must arm a follow-up event.
    ThreadTimer* timer = nullptr;

    std::size_t Count()
    {
        std::lock_guard lock(mutex);
        return fired.size();
    }

    bool WaitFor(std::size_t count)
    {
        const auto deadline = Clock::now() + 10s;
        // Polls every millisecond and gives up after 10 s.
        while (Count() < count) {
            if (Clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
};

void Record(unsigned, std::uintptr_t user, void* context)
{
    auto* log = static_cast<Log*>(context);
    std::lock_guard lock(log->mutex);
    log->fired.push_back(user);
    log->firedAt.push_back(Clock::now());
    log->thread = std::this_thread::get_id();
}

// Arms a follow-up from inside the timer's own thread, as the close step's device callback does.
void RecordAndArm(unsigned id, std::uintptr_t user, void* context)
{
    Record(id, user, context);
    auto* log = static_cast<Log*>(context);
    // Arms from the timer thread while the timer is inside a callback; the follow-up carries user
    // + 1.
    log->timer->TimeSetEvent(10, 10, &Record, user + 1, context);
}

TEST(ThreadTimerTest, FiresOnceEachInDueOrderOnItsOwnThreadNeverEarly)
{
    ThreadTimer timer;
    Log log;
    const auto armedAt = Clock::now();
    ASSERT_NE(timer.TimeSetEvent(300, 300, &Record, 2, &log), 0u);
    // Armed after the 300 ms event but due first, so the expected order 1, 2 shows ordering by due
    // time rather than by arming.
    ASSERT_NE(timer.TimeSetEvent(20, 20, &Record, 1, &log), 0u);
    ASSERT_TRUE(log.WaitFor(2));
    std::this_thread::sleep_for(100ms); // a one-shot event must not come back
    std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.fired, (std::vector<std::uintptr_t>{1, 2}));
    // No event may fire before its delay, counted from the moment of arming.
    EXPECT_GE(log.firedAt[0] - armedAt, 20ms);
    EXPECT_GE(log.firedAt[1] - armedAt, 300ms);
    EXPECT_NE(log.thread, std::this_thread::get_id());
}

TEST(ThreadTimerTest, KilledEventNeverFires)
{
    ThreadTimer timer;
    Log log;
    // The witness is armed after the kill and falls due after the killed event would have.
    const unsigned killed = timer.TimeSetEvent(300, 300, &Record, 1, &log);
    timer.TimeKillEvent(killed);
    timer.TimeSetEvent(400, 400, &Record, 2, &log);
    ASSERT_TRUE(log.WaitFor(1));
    std::lock_guard lock(log.mutex);
    // The witness is due 100 ms after the killed event, so if the kill had failed, value 1 would
    // have come first.
    EXPECT_EQ(log.fired, (std::vector<std::uintptr_t>{2}));
}

TEST(ThreadTimerTest, EventArmedFromAnEventFires)
{
    ThreadTimer timer;
    Log log;
    log.timer = &timer;
    timer.TimeSetEvent(10, 10, &RecordAndArm, 1, &log);
    ASSERT_TRUE(log.WaitFor(2));
    std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.fired, (std::vector<std::uintptr_t>{1, 2}));
}

TEST(ThreadTimerTest, AfterShutdownNothingFiresAndArmingFails)
{
    ThreadTimer timer;
    Log log;
    timer.TimeSetEvent(300, 300, &Record, 1, &log);
    timer.Shutdown();
    // Shutdown returns with the 300 ms event still unfired.
    EXPECT_EQ(log.Count(), 0u);
    // Arming after Shutdown returns 0, the same value the other tests treat as failure.
    EXPECT_EQ(timer.TimeSetEvent(1, 1, &Record, 2, &log), 0u);
}

} // namespace
} // namespace keytone

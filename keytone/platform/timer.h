#ifndef KEYTONE_PLATFORM_TIMER_H
#define KEYTONE_PLATFORM_TIMER_H

#include <cstdint>

namespace keytone {

// Called on the timer's thread with the event's identifier, its user value and its context.
using TimerProc = void (*)(unsigned timerId, std::uintptr_t user, void* context);

// One-shot timers in the shape of a multimedia-timer API.
class MultimediaTimer
{
public:
    virtual ~MultimediaTimer() = default;
    virtual void TimeBeginPeriod(unsigned periodMs) = 0;
    virtual void TimeEndPeriod(unsigned periodMs) = 0;
    // Runs proc once, delayMs from now. Returns the event's identifier, or 0 when it cannot be armed.
    virtual unsigned TimeSetEvent(unsigned delayMs, unsigned resolutionMs, TimerProc proc, std::uintptr_t user,
                                  void* context) = 0;
    // Cancels an event that has not run yet; harmless for one that has run or is running.
    virtual void TimeKillEvent(unsigned timerId) = 0;
};

} // namespace keytone

#endif

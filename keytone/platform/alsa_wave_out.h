#ifndef KEYTONE_PLATFORM_ALSA_WAVE_OUT_H
#define KEYTONE_PLATFORM_ALSA_WAVE_OUT_H

#include "wave_out.h"

namespace keytone {

// Plays on the ALSA "default" PCM: unsigned 8-bit, mono, the format's rate. The buffer (500 ms in periods of
// 10 ms) is filled in one write that also starts the device, so the first sample sounds at once; a reset
// drops what is buffered, so the sound stops at once; and a player held up by a busy machine has half a
// second before the sound breaks up.
//
// No call into the device may hold the keyer: the device is opened and configured on a thread of its own,
// which the caller waits for 0.7 s at most; the player writes without blocking and waits for the
// device in short slices that each look at the reset, ends the message when the device takes no samples for
// longer than its buffer time and a margin, and never drains. A plugin that blocks inside a system call all
// the same is given up by a watchdog, which reports the buffer done in the player's place. A thread given up
// writes nothing more and closes the device when its call returns; until then no device is opened, so
// a stuck device holds one thread, not one per message.
class AlsaWaveOut final : public WaveOut
{
public:
    std::unique_ptr<WaveOutDevice> Open(const WaveFormat& format, WaveOutProc callback, void* instance) override;
};

} // namespace keytone

#endif

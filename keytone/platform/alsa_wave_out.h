#ifndef KEYTONE_PLATFORM_ALSA_WAVE_OUT_H
#define KEYTONE_PLATFORM_ALSA_WAVE_OUT_H

#include "wave_out.h"

namespace keytone {

// Plays on the ALSA "default" PCM: unsigned 8-bit, mono, the format's rate, a buffer of tens of
// milliseconds so that the first sample sounds promptly and a reset is heard at once.
class AlsaWaveOut final : public WaveOut
{
public:
    std::unique_ptr<WaveOutDevice> Open(const WaveFormat& format, WaveOutProc callback, void* instance) override;
};

} // namespace keytone

#endif

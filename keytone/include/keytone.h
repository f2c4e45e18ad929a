#ifndef KEYTONE_H
#define KEYTONE_H

// Morse tone keyer: renders a text as 8-bit mono sine tones and plays it on the default audio device.
// One keyer per process. All functions return at once; playback and the release of the device happen
// on the library's own threads.

#ifdef __cplusplus
extern "C" {
#endif

#define KEYTONE_API __attribute__((visibility("default")))

KEYTONE_API int StartCW(int frequencyHz, int volume, int speedCpm, const char* cwText, int signalPercent);
KEYTONE_API int StopCW(void);
KEYTONE_API unsigned char GetState(void);
KEYTONE_API int SetSamplingFreq(int rateHz);
KEYTONE_API int GenerateSineWave(int frequencyHz, int volume, int durationMs, int signalPercent);

#ifdef __cplusplus
}
#endif

#endif

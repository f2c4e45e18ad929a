#ifndef KEYTONE_H
#define KEYTONE_H

/*
 * Morse tone keyer: renders a text as 8-bit mono sine tones and plays it on the ALSA "default" device.
 *
 * One keyer per process. Every function returns at once, the starting functions within about a second
 * whatever the sound server does: the device is opened on a thread of the library's, and a device that
 * cannot be opened in time counts as failed. Playback, and the release of device and sample buffer about
 * 200 ms after the last sample, happen on the library's own threads. A device that stays stuck holds one of
 * those threads; until it lets go, starts fail at once. Call the functions from one thread at a time.
 *
 * Once loaded, the library stays in memory until the process ends, also after dlclose: a thread of its own
 * may still be waiting in a stuck device.
 *
 * Samples are unsigned 8-bit, one channel, 128 being silence. The Morse unit (a dot, and the gap inside a
 * character) is 6000 / speedCpm milliseconds, integer division.
 */

#ifdef __cplusplus
extern "C" {
#endif

#define KEYTONE_API __attribute__((visibility("default")))

/*
 * Keys cwText as Morse code.
 *
 * frequencyHz    1 .. current sampling rate / 2 (integer division); the pitch heard is
 *                rate / (rate / frequencyHz)
 * volume         0 .. 127, peak amplitude around the midline 128; 0 keys silence
 * speedCpm       10 .. 3000 characters per minute (five times words per minute)
 * cwText         NUL-terminated 8-bit text, never NULL; copied before the call returns. Letters, digits,
 *                punctuation and half-width katakana (Shift-JIS bytes 0xA4..0xDF but for the middle dot
 *                0xA5 and the small kana 0xA7..0xAF) are keyed, lower case as upper case; a blank is a word
 *                space; "{200}" is a pause of 200 ms; "[AR]" keys its characters as one prosign; every
 *                other byte is skipped
 * signalPercent  1 .. 100, share of the volume given to the tone; the rest is noise
 *
 * Result: the length of the message in milliseconds (0 or more) once the device has accepted it, or
 *   -1  frequencyHz out of range      -4  signalPercent out of range
 *   -2  volume out of range           -5  busy (a message or its release is still running), or the
 *   -3  speedCpm out of range             device could not be opened (in time), prepared or written
 *                                     -6  out of memory, or a message too long for a 32-bit sample count
 * Checks run in the order volume, frequency, speed, signal, busy; the first failing one decides.
 */
KEYTONE_API int StartCW(int frequencyHz, int volume, int speedCpm, const char* cwText, int signalPercent);

/*
 * Cuts the playing message short. The release follows about 200 ms later, as after a complete message.
 * Result: 0, or -1 when the keyer is idle.
 */
KEYTONE_API int StopCW(void);

/*
 * Result: 1 from a successful start until device and buffer are released (about 200 ms after the last
 * sample), 0 when idle. No other value occurs.
 */
KEYTONE_API unsigned char GetState(void);

/*
 * Sets the sampling rate of later starts (22050 at load). A message that is playing keeps its rate.
 * rateHz  1 or more; no upper bound and no busy check
 * Result: 0, or -1 for rateHz 0 or below (the rate is then unchanged).
 */
KEYTONE_API int SetSamplingFreq(int rateHz);

/*
 * Plays one continuous tone of full volume, with noise added when signalPercent is below 100; samples that
 * the noise would push past 0 .. 255 are clipped.
 *
 * frequencyHz    1 .. current sampling rate / 2 (integer division)
 * volume         0 .. 127
 * durationMs     1 or more
 * signalPercent  1 .. 100
 *
 * Result: the length of the tone in milliseconds (0 or more), or
 *   -1  frequencyHz out of range      -4  signalPercent out of range
 *   -2  volume out of range           -5  busy
 *   -3  durationMs below 1            -6  out of memory, a tone too long for a 32-bit sample count, or the
 *                                         device could not be opened (in time), prepared or written
 * Checks run in the order volume, frequency, duration, signal, busy.
 */
KEYTONE_API int GenerateSineWave(int frequencyHz, int volume, int durationMs, int signalPercent);

#ifdef __cplusplus
}
#endif

#endif

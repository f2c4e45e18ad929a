/*
 * Links in place of the keyer and sounds nothing: starts report busy and StopCW reports idle.
 */
#include "keytone.h"

int StartCW(int, int, int, const char*, int) { return -5; }
int StopCW() { return -1; }
unsigned char GetState() { return 0; }
int SetSamplingFreq(int rateHz) { return rateHz > 0 ? 0 : -1; }
int GenerateSineWave(int, int, int, int) { return -5; }

#include "keytone.h"

int StartCW(int, int, int, const char*, int) { return 0; }
int StopCW() { return -1; }
unsigned char GetState() { return 0; }
int SetSamplingFreq(int) { return 0; }
int GenerateSineWave(int, int, int, int) { return 0; }

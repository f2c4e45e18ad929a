#ifndef KEYTONE_FAKE_KEYTONE_H
#define KEYTONE_FAKE_KEYTONE_H

#include "keytone.h"

#include <string>
#include <vector>

// Test control of the fake keyer that window tests link in place of libkeytone.so. It sounds nothing:
// it records every call of the five functions and returns what the test has set.

struct KeytoneCall
{
    std::string Function;       // "StartCW", "StopCW", "GetState", "SetSamplingFreq" or "GenerateSineWave"
    std::vector<int> Arguments; // the integer arguments in their order (StartCW: frequency, volume, cpm, percent)
    std::string Text;           // StartCW's text, copied as the real keyer copies it

    bool operator==(const KeytoneCall&) const = default;
};

// Every call since the last reset, oldest first.
const std::vector<KeytoneCall>& FakeKeytoneCalls();
// Only the calls of one function, oldest first.
std::vector<KeytoneCall> FakeKeytoneCallsOf(const std::string& function);

void FakeKeytoneSetState(unsigned char state); // what GetState returns from now on (starts at 0)
void FakeKeytoneSetStartResult(int result);    // what StartCW returns from now on (starts at 1000, a length in ms)
void FakeKeytoneSetStopResult(int result);     // what StopCW returns from now on (starts at -1: nothing sounding)

// Forgets the calls and restores the starting results and state.
void FakeKeytoneReset();

#endif

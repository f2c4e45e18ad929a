/*
 * Stands in for the keyer in tests: each exported function records its name, integer arguments and
 * text in one process-wide FakeKeyer and returns the result the test has set. The FakeKeytone
 * functions read those records and set the results, and FakeKeytoneReset restores the starting
 * values.
 */
#include "fake_keytone.h"

namespace {
struct FakeKeyer
{
    std::vector<KeytoneCall> calls;
    unsigned char state = 0;
    int startResult = 1000;
    int stopResult = -1;
};

FakeKeyer& Keyer()
{
    // Created on first use, so calls made before any reset see the defaults.
    static FakeKeyer keyer;
    return keyer;
}

void Record(const char* function, std::vector<int> arguments, std::string text = {})
{
    Keyer().calls.push_back(KeytoneCall{function, std::move(arguments), std::move(text)});
}
} // namespace

const std::vector<KeytoneCall>& FakeKeytoneCalls()
{
    return Keyer().calls;
}

std::vector<KeytoneCall> FakeKeytoneCallsOf(const std::string& function)
{
    std::vector<KeytoneCall> selected;
    // Copies the matching calls, so the result stays valid after later calls.
    for (const KeytoneCall& call : Keyer().calls)
        if (call.Function == function)
            selected.push_back(call);
    return selected;
}

void FakeKeytoneSetState(unsigned char state)
{
    Keyer().state = state;
}

void FakeKeytoneSetStartResult(int result)
{
    Keyer().startResult = result;
}

void FakeKeytoneSetStopResult(int result)
{
    Keyer().stopResult = result;
}

void FakeKeytoneReset()
{
    Keyer() = FakeKeyer{};
}

int StartCW(int frequencyHz, int volume, int speedCpm, const char* cwText, int signalPercent)
{
    // A null text is recorded as empty.
    Record("StartCW", {frequencyHz, volume, speedCpm, signalPercent}, cwText ? cwText : "");
    return Keyer().startResult;
}

int StopCW()
{
    Record("StopCW", {});
    return Keyer().stopResult;
}

unsigned char GetState()
{
    Record("GetState", {});
    return Keyer().state;
}

int SetSamplingFreq(int rateHz)
{
    Record("SetSamplingFreq", {rateHz});
    return 0;
}

int GenerateSineWave(int frequencyHz, int volume, int durationMs, int signalPercent)
{
    Record("GenerateSineWave", {frequencyHz, volume, durationMs, signalPercent});
    return 0;
}

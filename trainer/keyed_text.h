#ifndef TRAINER_KEYED_TEXT_H
#define TRAINER_KEYED_TEXT_H

#include <QString>

// What one call sign is keyed as. GO builds it through PrepareCall (run_control.h); the keying poll asks
// FarnsworthApplies whether to show "FW" while the call sounds.

// Slow calls keep their characters at 10 WPM and stretch the gaps before them instead.
bool FarnsworthApplies(bool farnsworthOn, int speed);

// The pause written before every character of a slow call, e.g. "{214}" at 7 WPM; speed must be 1 or more.
QString FarnsworthGap(int speed);

struct CallKeying
{
    QString KeyedText;
    int CharSpeed = 0; // WPM of the characters
    int KeyingCpm = 0; // what StartCW gets
};

// "de " (when addDe), the call with a Farnsworth gap before each of its characters when that applies,
// then the closing "{200}" that gives the keyer's idle report time to come after the last tone.
CallKeying KeyCall(const QString& trueCall, int speed, bool addDe, bool farnsworthOn);

#endif

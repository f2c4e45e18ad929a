/*
 * Moves a RunState through a run: BeginGo at each go, PrepareCall before each call is keyed,
 * CallStarted with the result of starting it, and StopRun to return to QsoIndex 0.
 */
#include "run_control.h"

#include "keyed_text.h"

#include "random.h"

bool BeginGo(RunState& run, RunMode mode, int practiceBQsos)
{
    // Only the first go of a run resets speed to 25 and keying to 125 (25 × 5); later goes keep
    // the last call's values.
    const bool firstCall = run.QsoIndex == 0;
    if (firstCall) {
        run.Speed = 25;
        run.KeyingCpm = 125;
    }
    run.PracticeBQsos = practiceBQsos;
    run.QsoLimit = QsoLimitOf(mode, run.PracticeBQsos);
    return firstCall;
}

void PrepareCall(RunState& run, RunMode mode, int speedSlider, int volumeSlider, bool addDe, bool farnsworthOn)
{
    if (mode == RunMode::PracticeA || (mode == RunMode::PracticeB && run.QsoIndex == 0))
        run.Speed = speedSlider;
    run.KeyingCpm = run.Speed * 5;
    run.Pitch = 650 + Random(250);
    run.ToneVolume = volumeSlider;
    const CallKeying keying = KeyCall(run.TrueCall, run.Speed, addDe, farnsworthOn);
    run.KeyedText = keying.KeyedText;
    run.CharSpeed = keying.CharSpeed;
    run.KeyingCpm = keying.KeyingCpm;
}

std::optional<QString> CallStarted(RunState& run, int startResult)
{
    // A negative result leaves QsoIndex unchanged, so the failed call is not counted.
    if (startResult < 0)
        return QStringLiteral("Error(%1)").arg(startResult);
    run.QsoIndex += 1;
    return std::nullopt;
}

void StopRun(RunState& run)
{
    run.QsoIndex = 0;
    ClearRunCounters(run);
    run.KeyedText.clear();
}

QString FwMark(bool farnsworthOn, int speed)
{
    return FarnsworthApplies(farnsworthOn, speed) ? QStringLiteral("FW") : QString();
}

/*
 * Keeps the run's speed at a speed control's position, and decides what the speed shortcut keys
 * and Enter on the volume slider do.
 */
#include "speed_control.h"

#include <algorithm>

void FollowSpeedControl(RunState& run, int position)
{
    run.Speed = position;
    // Five characters per minute for each WPM, so 25 WPM keys at 125.
    run.KeyingCpm = position * 5;
}

int SteppedSpeed(int position, int step)
{
    // At 80 a step of +1 stays at 80, and at 5 a step of -1 stays at 5.
    return std::clamp(position + step, SlowestSpeed, FastestSpeed);
}

bool IsSpeedKey(int key)
{
    return key == Qt::Key_Y || key == Qt::Key_U;
}

int SpeedKeyStep(RunMode mode, bool upDown1Enabled, bool trackBar1Enabled, int key, Qt::KeyboardModifiers modifiers)
{
    const bool allowed = (mode == RunMode::PracticeA || mode == RunMode::PracticeB) && upDown1Enabled &&
                         trackBar1Enabled && modifiers.testFlag(Qt::ShiftModifier);
    if (!allowed)
        return 0;
    if (key == Qt::Key_Y)
        return 1;
    if (key == Qt::Key_U)
        return -1;
    return 0;
}

bool RaisesInitialSpeed(RunMode mode, QChar key)
{
    return (mode == RunMode::PracticeA || mode == RunMode::PracticeB) && key == QLatin1Char('Y');
}

VolumeEnter VolumeSliderEnter(int qsoIndex, bool callSignSet)
{
    // An active run only moves the focus, whatever the call sign.
    if (qsoIndex != 0)
        return VolumeEnter::FocusAnswer;
    return callSignSet ? VolumeEnter::Go : VolumeEnter::Refuse;
}

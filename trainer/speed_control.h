#ifndef TRAINER_SPEED_CONTROL_H
#define TRAINER_SPEED_CONTROL_H

#include "run_mode.h"
#include "run_state.h"

#include <QChar>
#include <Qt>

// The speed and volume controls' rules.
//   Speed slider, Practice A arrows or Practice B initial-speed arrows moved to p: bring the other controls
//     to p, both labels show QString::number(p), and FollowSpeedControl(run, p).
//   Edit1KeyDown / TrackBar1KeyDown: step = SpeedKeyStep(...); when not 0, make the answer box read-only (answer
//     box only), UpDown1 := SteppedSpeed(UpDown1, step), labels and slider follow. Edit1KeyUp: IsSpeedKey
//     makes the box writable again.
//   FormKeyPress: when RaisesInitialSpeed, UpDown1 := SteppedSpeed(UpDown1, +1) and nothing else.
//   TrackBar2KeyPress with Enter: VolumeSliderEnter says what follows.

constexpr int SlowestSpeed = 5;
constexpr int FastestSpeed = 80;

// Every speed control keeps Speed and KeyingCpm at its position.
void FollowSpeedControl(RunState& run, int position);

// One WPM up or down, held within 5..80.
int SteppedSpeed(int position, int step);

// Y or U, the keys of the speed shortcuts.
bool IsSpeedKey(int key);

// +1 for Shift+Y, -1 for Shift+U, 0 when the key is anything else or the shortcuts may not act: only in
// Practice A and B, and only while the initial-speed arrows and the speed slider are enabled (so not while
// a call sounds, and in Practice B not during a run).
int SpeedKeyStep(RunMode mode, bool upDown1Enabled, bool trackBar1Enabled, int key, Qt::KeyboardModifiers modifiers);

// An upper-case "Y" that reaches the window itself raises the initial-speed arrows in Practice A and B.
bool RaisesInitialSpeed(RunMode mode, QChar key);

enum class VolumeEnter
{
    Go,          // run GO, then give the answer box the focus
    FocusAnswer, // a run is active: only move the focus to the answer box
    Refuse,      // no own call sign: GO's button is disabled, and no run starts without a call sign
};
// Enter on the volume slider; the key is consumed in every case.
VolumeEnter VolumeSliderEnter(int qsoIndex, bool callSignSet);

#endif

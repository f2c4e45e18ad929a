#ifndef TRAINER_RUN_CONTROL_H
#define TRAINER_RUN_CONTROL_H

#include "run_mode.h"
#include "run_state.h"

#include <QString>

#include <optional>

// The rules of GO, Stop, the keying poll and the mode change. The handlers keep the order of their steps
// and do the widget work between these calls:
//   GO:    if (BeginGo(...)) clear the list and the board; ...; the pick sets TrueCall and CallLen;
//          PrepareCall(...); result = StartCW(Pitch, ToneVolume, KeyingCpm, KeyedText, 100);
//          if (auto error = CallStarted(run, result)) { Stop; show *error in red in the own call box; }
//   Stop:  StopRun(run) for the run's values.
//   Poll:  FwMark(...) for the two "FW" labels while GetState reads 1.
//   Mode:  ClearRunCounters(run) (run_state.h), and QsoIndex := 0 for a run whose end failed at a save.

// GO's start of every call: a run's first call (QsoIndex 0) restarts at 25 WPM; the QSO count of the
// Practice B arrows and the mode's QSO limit are taken anew. True at a run's first call, when the handler
// empties the result list and the board.
bool BeginGo(RunState& run, RunMode mode, int practiceBQsos);

// After the pick: the speed of the call (Practice A follows the speed slider at every call, Practice B only
// at a run's first call, the trials keep what the answers made of it), a fresh pitch of 650..899 Hz from the
// program's generator, the volume slider's value and the keyed text with its keying speed.
void PrepareCall(RunState& run, RunMode mode, int speedSlider, int volumeSlider, bool addDe, bool farnsworthOn);

// StartCW's result: the call counts once the keyer took it; a negative code gives the text the own call sign
// box shows after Stop, e.g. "Error(-5)", and leaves the run to Stop.
std::optional<QString> CallStarted(RunState& run, int startResult);

// A stopped run leaves nothing behind; Speed and TrueCall stay for what comes next.
void StopRun(RunState& run);

// "FW" while a call sounds with Farnsworth spacing, else empty.
QString FwMark(bool farnsworthOn, int speed);

#endif

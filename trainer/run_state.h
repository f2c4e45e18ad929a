#ifndef TRAINER_RUN_STATE_H
#define TRAINER_RUN_STATE_H

#include <QString>

// The values of the run in progress. The main window owns one RunState as a member, passes it to the
// run rules (run_control.h, evaluation.h, speed_control.h) and shows what they return; no other window
// touches it. QsoIndex lives here too, so that every rule sees whether a run is active.
struct RunState
{
    int QsoIndex = 0;  // calls keyed in the run; 0 = no run; numbers the result rows
    QString KeyedText; // what the last StartCW was given
    QString TrueCall;  // the call sign being answered, set by the pick
    int CallLen = 0;   // its length, set by the pick with it
    QString ResultRow; // result row of the last answer
    int AnswerCount = 0;
    int Speed = 0;     // WPM
    int KeyingCpm = 0; // what StartCW gets: Speed * 5, or 50 while Farnsworth spacing keys the call
    int Pitch = 0;
    int CharSpeed = 0; // WPM of the characters themselves
    int RunScore = 0;
    int QsoLimit = 0;
    int GreatCount = 0;
    int SoSoCount = 0;
    int BadCount = 0;
    int TerribleCount = 0;
    int Combo = 0;
    int MaxCombo = 0;
    int MaxSpeed = 0;
    int ToneVolume = 0;
    int PracticeBQsos = 0;
    bool RankingEntrySaved = false; // the end of the run has written its ranking line
};

// Whether the run's answers have reached its QSO limit: the run is over. It is still open only when its end
// stopped at a save that failed; the next GO or answer then ends it again, trying the saves anew.
bool RunReachedLimit(const RunState& run);

// AnswerCount, RunScore, the four word counts, Combo, MaxCombo and MaxSpeed back to 0, and no ranking line
// written: what a mode change, Stop and the end of a run clear besides QsoIndex.
void ClearRunCounters(RunState& run);

#endif

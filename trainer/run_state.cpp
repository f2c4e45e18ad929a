/*
 * Resets a run's counters, and tells whether an active run (QsoIndex above 0) has answered its QSO
 * limit.
 */
#include "run_state.h"

void ClearRunCounters(RunState& run)
{
    run.AnswerCount = 0;
    run.RunScore = 0;
    run.GreatCount = 0;
    run.SoSoCount = 0;
    run.BadCount = 0;
    run.TerribleCount = 0;
    run.Combo = 0;
    run.MaxCombo = 0;
    run.MaxSpeed = 0;
    run.RankingEntrySaved = false;
}

bool RunReachedLimit(const RunState& run)
{
    return run.QsoIndex > 0 && run.AnswerCount >= run.QsoLimit;
}

#ifndef TRAINER_RUN_MODE_H
#define TRAINER_RUN_MODE_H

// The mode selector's item index as a type. A handler converts RadioGroup1's item index with
// static_cast<RunMode>(index) and hands it to the run rules; the values are the item indices.
enum class RunMode
{
    PracticeA = 0,
    PracticeB = 1,
    Trial20 = 2,
    Trial50 = 3,
    Monthly = 4,
};

// Only the trial modes score points, count combos and are graded.
bool IsTrialMode(RunMode mode);

// Answers that end a run of the mode; Practice B takes the count of its QSO arrows.
int QsoLimitOf(RunMode mode, int practiceBQsos);

#endif

/*
 * Sorts run modes into trial and practice, and gives each mode the number of answers that ends its
 * run.
 */
#include "run_mode.h"

bool IsTrialMode(RunMode mode)
{
    return mode == RunMode::Trial20 || mode == RunMode::Trial50 || mode == RunMode::Monthly;
}

int QsoLimitOf(RunMode mode, int practiceBQsos)
{
    switch (mode) {
    case RunMode::PracticeA:
        return 9999;
    case RunMode::PracticeB:
        return practiceBQsos;
    case RunMode::Trial20:
        return 20;
    case RunMode::Trial50:
        return 50;
    case RunMode::Monthly:
        return 25;
    }
    // An index outside 0..4 gets Practice A's limit.
    return 9999;
}

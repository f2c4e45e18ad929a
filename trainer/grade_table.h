#ifndef TRAINER_GRADE_TABLE_H
#define TRAINER_GRADE_TABLE_H

#include "run_mode.h"
#include "run_state.h"

#include <QString>

// The grade of a finished run: the highest grade of the mode's column whose lower bound the score
// reaches ("F " below the bound of "E ", "Velmo!! " from the last bound on); "---" outside the trial modes.
QString Grade(RunMode mode, int runScore);

// The texts the end of a run writes into the score sheet. The sheet reads Score and MaxWpm back as
// numbers, so they hold nothing but decimal digits in the trial modes.
struct RunResultTexts
{
    QString Rank;         // Labe1: the Grade, "---" outside the trial modes
    QString Score;        // Label2: RunScore, "---" outside the trial modes
    QString MaxWpm;       // Label15: MaxSpeed in every mode
    QString MaxCombo;     // Label3: MaxCombo, "---" outside the trial modes
    QString Great;        // Label4 to Label7: the four counts in every mode
    QString SoSo;         // Label5
    QString Bad;          // Label6
    QString Terrible;     // Label7
    QString FrameCaption; // GroupBox1: " " + OwnCall + " "
};

RunResultTexts RunResult(RunMode mode, const RunState& run, const QString& ownCall);

#endif

/*
 * Turns a finished run's score into a grade by comparing it with a table of lower bounds, one
 * column per mode, and gathers the texts the score sheet shows for the run. Grade and RunResult
 * share the NotGraded text, so both show "---" outside the trial modes.
 */
#include "grade_table.h"

namespace {
struct GradeBounds
{
    const char* Grade;
    int Trial20;
    int Trial50;
    int Monthly;
};

// Lower bounds, lowest first; a score equal to a bound gets that bound's grade.
constexpr GradeBounds GradeTable[] = {
    {"E ", 10000, 15000, 20000},          {"D ", 17000, 35000, 27000},    {"C ", 24000, 60000, 34000},
    {"B- ", 31000, 95000, 41000},         {"B ", 38000, 110000, 48000},   {"B+ ", 43000, 125000, 55000},
    {"A- ", 52000, 145000, 66000},        {"A ", 62000, 165000, 77000},   {"A+ ", 72000, 185000, 88000},
    {"S ", 82000, 208000, 99000},         {"SS ", 92000, 245000, 120000}, {"SSS ", 103000, 280000, 145000},
    {"Velmo!! ", 120000, 330000, 180000},
};

int BoundOf(const GradeBounds& row, RunMode mode)
{
    switch (mode) {
    case RunMode::Trial50:
        return row.Trial50;
    case RunMode::Monthly:
        return row.Monthly;
    // Every mode other than Trial50 and Monthly reads the Trial20 column.
    default:
        return row.Trial20;
    }
}

const QString NotGraded = QStringLiteral("---");
} // namespace

QString Grade(RunMode mode, int runScore)
{
    if (!IsTrialMode(mode))
        return NotGraded;
    // The grade starts at "F " and is replaced by each row whose bound the score reaches. Every
    // column rises row by row, so the last match is the highest grade. For example, a Trial20
    // score of 40000 reaches "B " at 38000 but not "B+ " at 43000, so the result is "B ".
    QString grade = QStringLiteral("F ");
    for (const GradeBounds& row : GradeTable) {
        if (runScore >= BoundOf(row, mode))
            grade = QString::fromLatin1(row.Grade);
    }
    return grade;
}

RunResultTexts RunResult(RunMode mode, const RunState& run, const QString& ownCall)
{
    const bool trial = IsTrialMode(mode);
    return {Grade(mode, run.RunScore),
            trial ? QString::number(run.RunScore) : NotGraded,
            QString::number(run.MaxSpeed),
            trial ? QString::number(run.MaxCombo) : NotGraded,
            QString::number(run.GreatCount),
            QString::number(run.SoSoCount),
            QString::number(run.BadCount),
            QString::number(run.TerribleCount),
            QLatin1Char(' ') + ownCall + QLatin1Char(' ')};
}

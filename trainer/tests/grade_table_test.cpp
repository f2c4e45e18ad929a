/*
 * Checks Grade's score bounds for each mode and the texts RunResult gives for the end-of-run
 * summary. Each Grade case sits on a bound or one below it, so moving a bound by one breaks a
 * case. RunResult is given one RunState twice: once as a trial and once as a practice run.
 */
#include "grade_table.h"

#include <QStringList>

#include <gtest/gtest.h>

struct GradeCase
{
    const char* name;
    RunMode mode;
    int runScore;
    // Compared exactly: scored grades carry a trailing blank, and the practice grade "---" has
    // none.
    QString grade;
};

class GradeTableTest : public testing::TestWithParam<GradeCase>
{
};

TEST_P(GradeTableTest, EachBoundBelongsToItsGrade)
{
    EXPECT_EQ(Grade(GetParam().mode, GetParam().runScore), GetParam().grade);
}

// Trial20 reaches E at 10000 and the top grade at 120000, Trial50 the top grade at 330000, and
// Monthly E at 20000. Both practice modes grade "---" whatever the score.
INSTANTIATE_TEST_SUITE_P(Bounds, GradeTableTest,
                         testing::Values(GradeCase{"trial20_below_e", RunMode::Trial20, 9999, "F "},
                                         GradeCase{"trial20_e", RunMode::Trial20, 10000, "E "},
                                         GradeCase{"trial20_below_velmo", RunMode::Trial20, 119999, "SSS "},
                                         GradeCase{"trial20_velmo", RunMode::Trial20, 120000, "Velmo!! "},
                                         GradeCase{"trial20_zero", RunMode::Trial20, 0, "F "},
                                         GradeCase{"trial20_b_minus", RunMode::Trial20, 31000, "B- "},
                                         GradeCase{"trial50_below_velmo", RunMode::Trial50, 329999, "SSS "},
                                         GradeCase{"trial50_velmo", RunMode::Trial50, 330000, "Velmo!! "},
                                         GradeCase{"trial50_b_plus", RunMode::Trial50, 125000, "B+ "},
                                         GradeCase{"monthly_below_e", RunMode::Monthly, 19999, "F "},
                                         GradeCase{"monthly_e", RunMode::Monthly, 20000, "E "},
                                         GradeCase{"monthly_ss", RunMode::Monthly, 144999, "SS "},
                                         GradeCase{"monthly_far_above", RunMode::Monthly, 38000000, "Velmo!! "},
                                         GradeCase{"practice_a", RunMode::PracticeA, 500000, "---"},
                                         GradeCase{"practice_b", RunMode::PracticeB, 0, "---"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunResult, TrialRunsShowTheirScorePracticeRunsDashes)
{
    RunState run;
    run.RunScore = 123456;
    run.MaxSpeed = 45;
    run.MaxCombo = 12;
    run.GreatCount = 18;
    run.SoSoCount = 1;
    run.BadCount = 0;
    run.TerribleCount = 2;

    const RunResultTexts trial = RunResult(RunMode::Trial20, run, "QQ1ABC/P");
    // 123456 is above Trial20's bound of 120000, so the rank is the top grade.
    EXPECT_EQ(trial.Rank, "Velmo!! ");
    EXPECT_EQ(trial.Score, "123456");
    EXPECT_EQ(trial.MaxWpm, "45");
    EXPECT_EQ(trial.MaxCombo, "12");
    EXPECT_EQ(QStringList({trial.Great, trial.SoSo, trial.Bad, trial.Terrible}), QStringList({"18", "1", "0", "2"}));
    // The call sign is framed by one blank on each side.
    EXPECT_EQ(trial.FrameCaption, " QQ1ABC/P ");

    // In a practice run the rank, score and max combo turn into dashes, while the max speed and
    // the word counts are still shown.
    const RunResultTexts practice = RunResult(RunMode::PracticeB, run, "QQ1ABC");
    EXPECT_EQ(practice.Rank, "---");
    EXPECT_EQ(practice.Score, "---");
    EXPECT_EQ(practice.MaxWpm, "45");
    EXPECT_EQ(practice.MaxCombo, "---");
    EXPECT_EQ(practice.Great, "18");
    EXPECT_EQ(practice.FrameCaption, " QQ1ABC ");
}

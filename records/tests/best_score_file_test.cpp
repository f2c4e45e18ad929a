/*
 * Tests how the best-score files are named, when a finished run's score replaces them, and the
 * exact bytes they hold. RunStep repeats what the score sheet's show does: it makes the plan,
 * saves only when the plan has lines, and reports whether it saved. The RecordsFolder fixture
 * supplies the folder, the byte read and write helpers, and SetNow, which fixes the time the
 * monthly cases see. Parameterised suites cover names, trial and monthly replacement, day rounding
 * and damaged files, each case labelled by its name field.
 */
#include "best_score_file.h"
#include "errors.h"
#include "records_folder.h"
#include "score_encoding.h"
#include "text_lines.h"

#include <optional>

namespace {
// What the score sheet's show does with the plan.
bool RunStep(int runMode, const QString& ownCall, const QString& score, const QString& maxWpm)
{
    // The BestScoreStepApplies gate is left out here and tested on its own, so every case reaches
    // the plan directly.
    const BestScorePlan plan = PlanBestScoreStep(runMode, ownCall, score, maxWpm);
    if (plan.Lines)
        SaveLines(plan.FileName, *plan.Lines);
    return plan.Lines.has_value();
}

// second and msec default to 0, so At(2011, 3, 15, 11, 0) is 11:00:00.000.
QDateTime At(int year, int month, int day, int hour, int minute, int second = 0, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}
} // namespace

struct FileNameCase
{
    // Becomes the test's name suffix through the instantiation's name generator, so it may hold
    // only letters, digits and underscores.
    const char* name;
    QString ownCall;
    int runMode;
    QString fileName;
};

class BestScoreFileNameTest : public testing::TestWithParam<FileNameCase>
{
};

TEST_P(BestScoreFileNameTest, NamedByTheBaseCallInTheWorkingFolder)
{
    EXPECT_EQ(BestScoreFileName(GetParam().ownCall, GetParam().runMode), GetParam().fileName);
}

// A "/P" suffix and a "QQ9/" prefix are both dropped, a trailing slash survives the base call and
// is escaped as %2F, and run mode 1 gets an empty name.
INSTANTIATE_TEST_SUITE_P(Names, BestScoreFileNameTest,
                         testing::Values(FileNameCase{"trial20", "QQ1ABC/P", 2, "QQ1ABC20.zrt"},
                                         FileNameCase{"trial50", "QQ1ABC/P", 3, "QQ1ABC50.zrt"},
                                         FileNameCase{"monthly", "QQ9/QQ1ABC", 4, "QQ1ABC.mon"},
                                         FileNameCase{"empty_call", "", 4, ".mon"},
                                         FileNameCase{"slash_kept_by_the_base_call", "QQ1ABC/", 2, "QQ1ABC%2F20.zrt"},
                                         FileNameCase{"practice_has_none", "QQ1ABC", 1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BestScoreGate, OnlyTrialRunsOnTheBuiltInList)
{
    // For run modes 0 to 4 the gate opens only from mode 2 upward with the second argument true,
    // and it stays shut for every mode when that argument is false.
    for (int runMode = 0; runMode <= 4; ++runMode) {
        EXPECT_EQ(BestScoreStepApplies(runMode, true), runMode >= 2) << runMode;
        EXPECT_FALSE(BestScoreStepApplies(runMode, false)) << runMode;
    }
}

using BestScoreFiles = RecordsFolder;

// These bytes are what the send-score window, the upload and the score server decode.
TEST_F(BestScoreFiles, FirstTrialResultWritesElevenLines)
{
    // Run mode 3 writes the 50 file: the call, seven encoded lines, one empty line, then the
    // bracketed score and speed, each line ending in CR LF.
    EXPECT_TRUE(RunStep(3, "QQ1ABC/P", "123456", "45"));
    EXPECT_EQ(ReadBytes("QQ1ABC50.zrt"), QByteArray("QQ1ABC/P\r\n9796065\r\n50369817\r\n-94054653\r\n-1364525\r\n"
                                                    "273186199\r\n1484506\r\n-475202\r\n\r\n[123456 Pts.]\r\n"
                                                    "[45 WPM]\r\n"));
    // Only that one file may appear; the step creates nothing else in the folder.
    EXPECT_EQ(FilesHere(), QStringList{"QQ1ABC50.zrt"});
}

TEST_F(BestScoreFiles, FirstMonthlyResultWritesElevenLines)
{
    // Monthly files carry the date, so the time is fixed before the run.
    SetNow(At(2011, 3, 15, 11, 0));
    EXPECT_TRUE(RunStep(4, "QQ1ABC", "123456", "45"));
    // A monthly file holds the call, six encoded lines, an empty line, and then the bracketed
    // date, score and speed.
    EXPECT_EQ(ReadBytes("QQ1ABC.mon"), QByteArray("QQ1ABC\r\n1484506\r\n-475202\r\n-289261044\r\n761415648\r\n"
                                                  "273186199\r\n50369817\r\n\r\n[2011/03/15]\r\n[123456 Pts.]\r\n"
                                                  "[45 WPM]\r\n"));
    // The month is stored without a leading zero: March is "3", not "03".
    EXPECT_EQ(StoredMonthText("QQ1ABC.mon"), "3");
    EXPECT_EQ(StoredYearText("QQ1ABC.mon"), "2011");
}

struct TrialCase
{
    const char* name;
    QString storedScore;
    QString newScore;
    bool written;
};

class TrialReplacementTest : public RecordsFolder, public testing::WithParamInterface<TrialCase>
{
};

TEST_P(TrialReplacementTest, OnlyAStrictlyHigherScoreReplacesTheFile)
{
    const TrialCase& c = GetParam();
    // With no file yet the first run writes whatever the score, and the later checks depend on
    // that, hence ASSERT.
    ASSERT_TRUE(RunStep(2, "QQ1ABC", c.storedScore, "40"));
    const QByteArray before = ReadBytes("QQ1ABC20.zrt");

    EXPECT_EQ(RunStep(2, "QQ1ABC/P", c.newScore, "41"), c.written);

    const QStringList lines = LoadLines("QQ1ABC20.zrt");
    if (c.written) {
        EXPECT_EQ(lines.value(0), "QQ1ABC/P");
        EXPECT_EQ(StoredBestScore(lines), c.newScore.toInt());
        EXPECT_EQ(lines.value(10), "[41 WPM]");
    } else {
        // Unchanged bytes show that a refused score left the file exactly as the first run wrote
        // it.
        EXPECT_EQ(ReadBytes("QQ1ABC20.zrt"), before);
    }
}

// Equal points keep the file; replacing it takes at least one point more.
INSTANTIATE_TEST_SUITE_P(Scores, TrialReplacementTest,
                         testing::Values(TrialCase{"equal_keeps_the_file", "50000", "50000", false},
                                         TrialCase{"one_point_more_replaces", "50000", "50001", true},
                                         TrialCase{"lower_keeps_the_file", "50000", "49999", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StoredDayCase
{
    const char* name;
    QDateTime now;
    int storedDay;
    QString dateLine;
};

class StoredDayTest : public testing::TestWithParam<StoredDayCase>
{
};

TEST_P(StoredDayTest, RoundsToTheNearestDayWithinTheCurrentMonth)
{
    const StoredDayCase& c = GetParam();
    // With no earlier lines (nullopt) a replacement is expected every time, so only the stored day
    // and the date line are under test.
    const std::optional<QStringList> lines = MonthlyReplacement(std::nullopt, "QQ1ABC", "1000", "30", c.now);
    ASSERT_TRUE(lines);
    EXPECT_EQ(StoredDayOfLines(*lines), c.storedDay);
    EXPECT_EQ(DecodeLine(DayCheckEncodingB, lines->value(4)), c.storedDay);
    EXPECT_EQ(lines->value(8), c.dateLine);
}

// From noon onward the next day number is stored while the date line keeps the calendar date:
// 11:59:59.999 on 15 March gives 40617, and 12:00 gives 40618; 23:59 on 31 December stores 40908
// but writes [2011/12/31].
INSTANTIATE_TEST_SUITE_P(
    Times, StoredDayTest,
    testing::Values(StoredDayCase{"morning_is_today", At(2011, 3, 15, 11, 0), 40617, "[2011/03/15]"},
                    StoredDayCase{"just_before_noon", At(2011, 3, 15, 11, 59, 59, 999), 40617, "[2011/03/15]"},
                    StoredDayCase{"noon_is_tomorrow", At(2011, 3, 15, 12, 0), 40618, "[2011/03/15]"},
                    StoredDayCase{"afternoon_is_tomorrow", At(2011, 3, 10, 15, 0), 40613, "[2011/03/10]"},
                    StoredDayCase{"last_day_of_a_month", At(2011, 3, 31, 15, 0), 40633, "[2011/03/31]"},
                    StoredDayCase{"last_minute_of_the_year", At(2011, 12, 31, 23, 59), 40908, "[2011/12/31]"}),
    [](const auto& info) { return std::string(info.param.name); });

struct MonthlyCase
{
    const char* name;
    QDateTime storedAt;
    QDateTime now;
    QString newScore;
    bool written;
};

class MonthlyReplacementTest : public RecordsFolder, public testing::WithParamInterface<MonthlyCase>
{
};

TEST_P(MonthlyReplacementTest, ANewMonthOrAHigherScoreReplacesTheFile)
{
    const MonthlyCase& c = GetParam();
    // The first run is written at storedAt, and the second is judged at now.
    SetNow(c.storedAt);
    ASSERT_TRUE(RunStep(4, "QQ1ABC", "50000", "40"));
    const QByteArray before = ReadBytes("QQ1ABC.mon");

    SetNow(c.now);
    EXPECT_EQ(RunStep(4, "QQ1ABC/P", c.newScore, "41"), c.written);

    if (c.written) {
        EXPECT_EQ(LoadLines("QQ1ABC.mon").value(0), "QQ1ABC/P");
        EXPECT_EQ(StoredBestScore(LoadLines("QQ1ABC.mon")), c.newScore.toInt());
        EXPECT_EQ(StoredMonthText("QQ1ABC.mon"), QString::number(c.now.date().month()));
        EXPECT_EQ(StoredYearText("QQ1ABC.mon"), QString::number(c.now.date().year()));
    } else {
        EXPECT_EQ(ReadBytes("QQ1ABC.mon"), before);
    }
}

// Within one month only a strictly higher score replaces the file; a new month or a new year
// replaces it even with 100 points; with the clock set back from June to March a lower score is
// kept out and a higher one replaces.
INSTANTIATE_TEST_SUITE_P(
    Months, MonthlyReplacementTest,
    testing::Values(MonthlyCase{"same_month_lower", At(2011, 3, 2, 10, 0), At(2011, 3, 20, 10, 0), "40000", false},
                    MonthlyCase{"same_month_equal", At(2011, 3, 2, 10, 0), At(2011, 3, 20, 10, 0), "50000", false},
                    MonthlyCase{"same_month_higher", At(2011, 3, 2, 10, 0), At(2011, 3, 20, 10, 0), "50001", true},
                    MonthlyCase{"next_month_lower", At(2011, 3, 31, 15, 0), At(2011, 4, 1, 9, 0), "100", true},
                    MonthlyCase{"new_year_lower", At(2011, 12, 31, 23, 59), At(2012, 1, 1, 0, 1), "100", true},
                    MonthlyCase{"same_month_of_next_year", At(2010, 3, 15, 10, 0), At(2011, 3, 15, 10, 0), "100", true},
                    MonthlyCase{"clock_set_back_lower", At(2011, 6, 15, 10, 0), At(2011, 3, 15, 10, 0), "100", false},
                    MonthlyCase{"clock_set_back_higher", At(2011, 6, 15, 10, 0), At(2011, 3, 15, 10, 0), "60000",
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

// Which exception a damaged-file case expects.
enum class Raised
{
    Conversion,
    File,
};

struct DamagedCase
{
    const char* name;
    int runMode;
    QString fileName;
    QByteArray content;
    Raised raised;
};

class DamagedFileTest : public RecordsFolder, public testing::WithParamInterface<DamagedCase>
{
};

TEST_P(DamagedFileTest, FailsAndLeavesTheFileAsItWas)
{
    const DamagedCase& c = GetParam();
    SetNow(At(2011, 3, 15, 10, 0));
    WriteBytes(c.fileName, c.content);
    try {
        // Only the plan is made, never a save, so the file must come out unchanged whichever error
        // is raised.
        PlanBestScoreStep(c.runMode, "QQ1ABC", "999999", "99");
        // Reached only if the plan accepted the damaged file without raising.
        ADD_FAILURE() << "nothing raised";
    } catch (const ConvertError&) {
        EXPECT_EQ(c.raised, Raised::Conversion);
    } catch (const FileError&) {
        EXPECT_EQ(c.raised, Raised::File);
    }
    // Checked after either catch, so both error paths must leave the bytes as written.
    EXPECT_EQ(ReadBytes(c.fileName), c.content);
}

// Line 4 of the last two holds day 40587, 13 February 2011, in DayCheckEncodingA.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    testing::Values(DamagedCase{"trial_best_not_a_number", 2, "QQ1ABC20.zrt", "QQ1ABC\r\n1\r\n2\r\n3\r\n4\r\nx\r\n",
                                Raised::Conversion},
                    DamagedCase{"trial_too_few_lines", 3, "QQ1ABC50.zrt", "QQ1ABC\r\n1\r\n2\r\n3\r\n4\r\n",
                                Raised::File},
                    DamagedCase{"monthly_best_read_before_the_month", 4, "QQ1ABC.mon",
                                "QQ1ABC\r\n1\r\n2\r\n-289279434\r\n5\r\nx\r\n7\r\n", Raised::Conversion},
                    DamagedCase{"monthly_day_not_a_number", 4, "QQ1ABC.mon",
                                "QQ1ABC\r\n1\r\n2\r\n2011/02/13\r\n5\r\n273186199\r\n7\r\n", Raised::Conversion}),
    [](const auto& info) { return std::string(info.param.name); });

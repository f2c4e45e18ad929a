/*
 * Checks the making of a ranking entry line, the reading of a line's year and month texts, the
 * rule that keeps or empties the monthly file, and the appending of entries to the file of each
 * mode under a clock fixed by SetNow. File tests use the RecordsFolder fixture and compare exact
 * bytes, line ends included.
 */
#include "errors.h"
#include "local_ranking.h"
#include "records_folder.h"

namespace {
QDateTime At(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(10, 0));
}
} // namespace

TEST(LocalRankingEntry, FiveFieldsEachEndedByAComma)
{
    // Each field is followed by a comma, the date is written yyyy/MM/dd with zeros, and only the
    // list file's name is kept, not its folder.
    EXPECT_EQ(LocalRankingEntry(123456, QDate(2011, 3, 15), "QQ1ABC", 45, "Official"),
              "123456,2011/03/15,QQ1ABC,45,Official,");
    EXPECT_EQ(LocalRankingEntry(0, QDate(2011, 3, 5), "QQ1ABC/P", 0, "/home/qq/lists/MASTER.SPC"),
              "0,2011/03/05,QQ1ABC/P,0,MASTER.SPC,");
    // A list file whose name holds line breaks still gives one line.
    EXPECT_EQ(LocalRankingEntry(7, QDate(2011, 3, 5), "QQ1ABC", 20, "/home/u/lists/a\nb\r\u2028.spc"),
              "7,2011/03/05,QQ1ABC,20,a?b??.spc,");
}

struct DateCase
{
    const char* name;
    QString line;
    QString yearText;
    QString monthText;
};

class RankingDateTest : public testing::TestWithParam<DateCase>
{
};

TEST_P(RankingDateTest, ReadsOnlyInsideTheLine)
{
    const RankingDate date = RankingDateOf(GetParam().line);
    EXPECT_EQ(date.YearText, GetParam().yearText);
    EXPECT_EQ(date.MonthText, GetParam().monthText);
}

// The year text runs from the first comma to a slash or the field's end, the month text from that
// slash to the next slash or comma; with no comma both are empty, with no slash the whole field is
// the year.
INSTANTIATE_TEST_SUITE_P(Lines, RankingDateTest,
                         testing::Values(DateCase{"entry", "123456,2011/03/15,QQ1ABC,45,Official,", "2011", "03"},
                                         DateCase{"short_fields", "1,2011/3/5,Q,0,Official,", "2011", "3"},
                                         DateCase{"one_comma", "1,2011/03/15", "2011", "03"},
                                         DateCase{"no_comma", "2011/03/15", "", ""},
                                         DateCase{"one_slash", "1,2011/03,Q,", "2011", "03"},
                                         DateCase{"no_slash", "1,20110315,Q,", "20110315", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RestartCase
{
    const char* name;
    QStringList lines;
    QDate today;
    bool kept;
};

class MonthlyRestartTest : public testing::TestWithParam<RestartCase>
{
};

TEST_P(MonthlyRestartTest, KeepsTheLinesOnlyWhileTheFirstIsOfThisMonth)
{
    const RestartCase& c = GetParam();
    EXPECT_EQ(MonthlyRestart(c.lines, c.today), c.kept ? c.lines : QStringList());
}

// In bad_month_in_another_year the years differ and the unreadable month is never converted, so no
// error is raised; an empty file is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Months, MonthlyRestartTest,
    testing::Values(RestartCase{"december_to_january", {"1,2010/12/31,Q,0,Official,"}, QDate(2011, 1, 1), false},
                    RestartCase{"same_month_other_year", {"1,2010/01/15,Q,0,Official,"}, QDate(2011, 1, 15), false},
                    RestartCase{"leading_zeros_do_not_matter", {"1,2011/3/5,Q,0,Official,"}, QDate(2011, 3, 15), true},
                    RestartCase{"only_the_first_line_counts",
                                {"1,2011/03/01,Q,0,Official,", "2,2010/07/01,Q,0,Official,"},
                                QDate(2011, 3, 15),
                                true},
                    RestartCase{"bad_month_in_another_year", {"1,2010/xx/01,Q,"}, QDate(2011, 3, 15), false},
                    RestartCase{"empty_file", {}, QDate(2011, 3, 15), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MonthlyRestart, ADateThatIsNoNumberRaisesTheConversionError)
{
    // "garbage" has no comma, so its year text is empty; "2011-03-15" has no slash, so the whole
    // field is the year text; "xx" is a month in the current year, so it is converted and fails.
    for (const QString line : {"garbage", "1,2011-03-15,Q,", "1,2011/xx/15,Q,"})
        EXPECT_THROW(MonthlyRestart({line}, QDate(2011, 3, 15)), ConvertError) << line.toStdString();
}

using LocalRankingFiles = RecordsFolder;

TEST_F(LocalRankingFiles, TrialRunsAppendToTheFileOfTheirMode)
{
    // With a first argument of 0 or 1 no file is written; 2 appends to 20.txt and 3 to 50.txt,
    // each entry ending in CRLF with the date SetNow gave.
    SetNow(At(2011, 3, 15));
    AppendLocalRankingEntry(0, 0, 30, "QQ1ABC", "Official");
    AppendLocalRankingEntry(1, 0, 30, "QQ1ABC", "Official");
    EXPECT_TRUE(FilesHere().isEmpty());

    AppendLocalRankingEntry(2, 123456, 45, "QQ1ABC", "Official");
    EXPECT_EQ(ReadBytes("20.txt"), QByteArray("123456,2011/03/15,QQ1ABC,45,Official,\r\n"));

    SetNow(At(2011, 3, 16));
    AppendLocalRankingEntry(2, 2000, 0, "QQ1ABC/P", "/lists/MASTER.SPC");
    AppendLocalRankingEntry(3, 3000, 31, "QQ1ABC", "Official");
    EXPECT_EQ(ReadBytes("20.txt"),
              QByteArray("123456,2011/03/15,QQ1ABC,45,Official,\r\n2000,2011/03/16,QQ1ABC/P,0,MASTER.SPC,\r\n"));
    EXPECT_EQ(ReadBytes("50.txt"), QByteArray("3000,2011/03/16,QQ1ABC,31,Official,\r\n"));
    EXPECT_EQ(FilesHere(), (QStringList{"20.txt", "50.txt"}));
}

TEST_F(LocalRankingFiles, MonthlyFileStartsAfreshInANewMonth)
{
    // Two December entries read in January: the first line's month is not today's, so only the new
    // entry remains; a second append in the same month keeps the first.
    WriteBytes("monthly.txt", "5000,2010/12/20,QQ1ABC,40,Official,\r\n6000,2010/12/21,QQ2XYZ,41,Official,\r\n");
    SetNow(At(2011, 1, 1));
    AppendLocalRankingEntry(4, 100, 25, "QQ1ABC", "Official");
    EXPECT_EQ(ReadBytes("monthly.txt"), QByteArray("100,2011/01/01,QQ1ABC,25,Official,\r\n"));

    AppendLocalRankingEntry(4, 200, 27, "QQ1ABC", "Official");
    EXPECT_EQ(ReadBytes("monthly.txt"),
              QByteArray("100,2011/01/01,QQ1ABC,25,Official,\r\n200,2011/01/01,QQ1ABC,27,Official,\r\n"));
}

TEST_F(LocalRankingFiles, AnEmptyMonthlyFileJustGetsTheEntry)
{
    WriteBytes("monthly.txt", "");
    SetNow(At(2011, 3, 15));
    AppendLocalRankingEntry(4, 100, 25, "QQ1ABC", "Official");
    EXPECT_EQ(ReadBytes("monthly.txt"), QByteArray("100,2011/03/15,QQ1ABC,25,Official,\r\n"));
}

TEST_F(LocalRankingFiles, AnUnreadableFirstDateLeavesTheFileAsItWas)
{
    // A first date without slashes fails to convert; the error comes before anything is written,
    // so the new entry is not added.
    const QByteArray content("5000,15.03.2011,QQ1ABC,40,Official,\r\n");
    WriteBytes("monthly.txt", content);
    SetNow(At(2011, 3, 15));
    EXPECT_THROW(AppendLocalRankingEntry(4, 100, 25, "QQ1ABC", "Official"), ConvertError);
    EXPECT_EQ(ReadBytes("monthly.txt"), content);
}

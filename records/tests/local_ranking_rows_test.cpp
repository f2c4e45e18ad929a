/*
 * Checks how a local ranking line becomes a listed row: which characters are searched for the five
 * comma-ended fields, the columns the row puts them at, the seven-character points key, the
 * exchange sort that ranks lines highest first, the reading of a ranking file, and the month
 * suffix of the monthly title. The sort is held against SortByPointsPerComparison, a plain
 * exchange sort that converts both keys at every comparison. It runs on random files full of ties,
 * with and without keys that fail to convert, and both sorts must give the same order or the same
 * error message. File tests use the RecordsFolder fixture and check that reading leaves the bytes
 * as they were.
 */
#include "conversions.h"
#include "errors.h"
#include "local_ranking_rows.h"
#include "records_folder.h"

#include <random>
#include <variant>

namespace {
// A run of `count` spaces, for the trailing blanks the expected rows carry.
QString Blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}
} // namespace

// One row case: the rank and line given to LocalRankingRow through RankingFieldsOf with
// `commaSearch`, and the exact row expected, trailing blanks included, so any shift of a column or
// change of length fails.
struct RowCase
{
    const char* name;
    int rank;
    QString line;
    int commaSearch;
    QString row;
};

class LocalRankingRowTest : public testing::TestWithParam<RowCase>
{
};

TEST_P(LocalRankingRowTest, FieldsAtTheirColumns)
{
    const RowCase& c = GetParam();
    EXPECT_EQ(LocalRankingRow(c.rank, RankingFieldsOf(c.line, c.commaSearch)), c.row);
}

// In the usual entry the rank fills 5 columns, the call 10, the points 9, the speed 6 and the date
// 13, then the list name. A ten-character call leaves no blank before the points. An
// eleven-character call shows its first ten before the points and its last far to the right.
// Eight-digit points show whole, and a line with no comma puts its whole text in the points
// column.
INSTANTIATE_TEST_SUITE_P(
    Lines, LocalRankingRowTest,
    testing::Values(RowCase{"usual_entry", 1, "123456,2011/03/15,QQ1ABC,45,Official,", 50,
                            "1    QQ1ABC    123456   45    2011/03/15   Official" + Blanks(49)},
                    RowCase{"call_of_ten_touches_the_points", 2, "700,2011/03/15,QQ1ABCDEFG,30,Official,", 50,
                            "2    QQ1ABCDEFG700      30    2011/03/15   Official" + Blanks(50)},
                    RowCase{"call_of_eleven_is_split_by_the_points", 3, "5000,2011/03/15,QQ1ABCDEFGH,30,Official,", 50,
                            "3    QQ1ABCDEFG5000     30    2011/03/15   Official" + Blanks(36) + "H" + Blanks(15)},
                    RowCase{"eight_digit_points_shown_whole", 1, "12345678,2011/03/15,QQ1ABC,45,Official,", 50,
                            "1    QQ1ABC    12345678 45    2011/03/15   Official" + Blanks(51)},
                    RowCase{"list_name_comma_past_the_20_search", 1, "123456,2011/03/15,QQ1ABCDEFG,45,Official,", 40,
                            "1    QQ1ABCDEFG123456   45    2011/03/15   Official" + Blanks(53)},
                    RowCase{"line_without_commas", 1, "500", 50, "1    " + Blanks(10) + "500" + Blanks(53)}),
    [](const auto& info) { return std::string(info.param.name); });

// One fields case: the line, how many of its leading characters are searched for commas, and the
// five fields expected.
struct FieldsCase
{
    const char* name;
    QString line;
    int commaSearch;
    QStringList fields; // points, date, call, max WPM, list name
};

class RankingFieldsTest : public testing::TestWithParam<FieldsCase>
{
};

TEST_P(RankingFieldsTest, OnlyTheSearchedCharactersAreRead)
{
    const RankingFields f = RankingFieldsOf(GetParam().line, GetParam().commaSearch);
    EXPECT_EQ((QStringList{f.Points, f.Date, f.Call, f.MaxWpm, f.ListName}), GetParam().fields);
}

// Counting characters shows the limit: in the long-name line the fifth field starts at character
// 29, so a 40-character search ends it after "MASTERLIST_L", while 50 reaches its closing comma; a
// line with fewer fields leaves the rest empty.
INSTANTIATE_TEST_SUITE_P(
    Lines, RankingFieldsTest,
    testing::Values(FieldsCase{"five_fields",
                               "1,2011/03/15,QQ1ABC,45,Official,",
                               40,
                               {"1", "2011/03/15", "QQ1ABC", "45", "Official"}},
                    FieldsCase{"further_commas_ignored",
                               "1,2011/03/15,QQ1ABC,45,MY,LIST.SPC,",
                               50,
                               {"1", "2011/03/15", "QQ1ABC", "45", "MY"}},
                    FieldsCase{"long_list_name_cut_at_the_20_search",
                               "123456,2011/03/15,QQ1ABC,45,MASTERLIST_LONG.SPC,",
                               40,
                               {"123456", "2011/03/15", "QQ1ABC", "45", "MASTERLIST_L"}},
                    FieldsCase{"same_line_in_the_50_search",
                               "123456,2011/03/15,QQ1ABC,45,MASTERLIST_LONG.SPC,",
                               50,
                               {"123456", "2011/03/15", "QQ1ABC", "45", "MASTERLIST_LONG.SPC"}},
                    FieldsCase{"missing_fields_are_empty", "1,2011/03/15", 50, {"1", "2011/03/15", "", "", ""}},
                    FieldsCase{"empty_line", "", 50, {"", "", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// The key is the text up to the first comma, cut to seven characters, or the whole line when it
// has no comma; nothing is converted here, so "-5" and "" come back as text.
TEST(PointsKey, TextBeforeTheCommaWithinSevenCharacters)
{
    EXPECT_EQ(PointsKey("123456,2011/03/15,"), "123456");
    EXPECT_EQ(PointsKey("1234567,2011/03/15,"), "1234567");
    EXPECT_EQ(PointsKey("12345678,2011/03/15,"), "1234567");
    EXPECT_EQ(PointsKey("-5,"), "-5");
    EXPECT_EQ(PointsKey("42"), "42");
    EXPECT_EQ(PointsKey(""), "");
}

struct SortCase
{
    const char* name;
    QStringList lines;
    QStringList sorted;
};

class SortByPointsTest : public testing::TestWithParam<SortCase>
{
};

TEST_P(SortByPointsTest, HighestFirstTiesAsTheExchangeLeavesThem)
{
    EXPECT_EQ(SortByPoints(GetParam().lines), GetParam().sorted);
}

// Traced for tie_before_higher: 700 at index 2 beats 500 at index 0 and swaps with it, giving 700,
// 500B, 500A, so the tie ends reversed; in tie_around_higher the swap is with index 1 and the tie
// keeps its order. Eight-digit points rank by their first seven digits, 1234567 below 2000000.
INSTANTIATE_TEST_SUITE_P(
    Files, SortByPointsTest,
    testing::Values(SortCase{"tie_before_higher", {"500,A,", "500,B,", "700,C,"}, {"700,C,", "500,B,", "500,A,"}},
                    SortCase{"tie_around_higher", {"500,A,", "700,C,", "500,B,"}, {"700,C,", "500,A,", "500,B,"}},
                    SortCase{"four_lines", {"1,A,", "2,B,", "3,C,", "2,D,"}, {"3,C,", "2,B,", "2,D,", "1,A,"}},
                    SortCase{
                        "eight_digits_rank_by_seven", {"12345678,A,", "2000000,B,"}, {"2000000,B,", "12345678,A,"}},
                    SortCase{"negative_points_last", {"-10,A,", "0,B,"}, {"0,B,", "-10,A,"}},
                    SortCase{"one_line_is_never_converted", {"junk"}, {"junk"}}, SortCase{"no_lines", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A key is converted only when compared: an empty key or "x1" makes the sort throw ConvertError,
// while a lone line of junk passes untouched.
TEST(SortByPoints, KeyThatIsNoNumberFailsOnceCompared)
{
    EXPECT_THROW(SortByPoints({"500,A,", ""}), ConvertError);
    EXPECT_THROW(SortByPoints({"x1,A,", "500,B,"}), ConvertError);
}

namespace {
// The exchange sort written plainly, both keys converted at every comparison: the oracle of the kept keys.
QStringList SortByPointsPerComparison(const QStringList& lines)
{
    // The keys are cut once but kept as text and swapped with their lines, so keys[i] always
    // belongs to sorted[i].
    QStringList sorted = lines;
    QStringList keys;
    for (const QString& line : lines)
        keys << PointsKey(line);
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        for (qsizetype k = i + 1; k < sorted.size(); ++k) {
            // The key at i is converted afresh for each k, before the key at k, because a swap may
            // have put a new line at i; this order also decides which bad key's message comes
            // first, which the failure test compares.
            const int atI = StrToInt(keys[i]);
            if (StrToInt(keys[k]) > atI) {
                sorted.swapItemsAt(i, k);
                keys.swapItemsAt(i, k);
            }
        }
    }
    return sorted;
}

// The sorted lines, or the message of the conversion error.
std::variant<QStringList, QString> Outcome(QStringList (*sort)(const QStringList&), const QStringList& lines)
{
    try {
        return sort(lines);
    } catch (const ConvertError& e) {
        return e.Message();
    }
}

// The lines' points and call signs, short enough to read in a failure.
std::string Calls(const QStringList& lines)
{
    QStringList calls;
    for (const QString& line : lines)
        calls << line.section(QLatin1Char(','), 0, 0) + QLatin1Char(':') + line.section(QLatin1Char(','), 2, 2);
    return calls.join(QLatin1Char(' ')).toStdString();
}

// A ranking file of `count` lines whose points come from a few values, so that ties abound; each line
// carries its number so that the order of ties shows. With `badEvery` > 0 about one line in that many has
// a key that is no decimal integer.
QStringList RandomRanking(std::mt19937& random, int count, int distinctPoints, int badEvery)
{
    static const QStringList badKeys = {"", "x1", "5\t", " ", "1 2", "99999999", "--1", "+"};
    // Points span `distinctPoints` values from -2 upward, so negative and zero keys occur, and a
    // single value gives a file of ties alone.
    std::uniform_int_distribution<int> points(-2, distinctPoints - 3);
    std::uniform_int_distribution<int> bad(0, badEvery > 0 ? badEvery - 1 : 0);
    std::uniform_int_distribution<qsizetype> badKey(0, badKeys.size() - 1);
    QStringList lines;
    for (int n = 0; n < count; ++n) {
        // When `badEvery` is 0 the && skips the `bad` draw, so such files take no draw for it.
        const QString key =
            badEvery > 0 && bad(random) == 0 ? badKeys[badKey(random)] : QString::number(points(random));
        lines << key + QStringLiteral(",2011/03/15,QQ%1,30,Official,").arg(n);
    }
    return lines;
}
} // namespace

TEST(SortByPoints, SameOrderAsConvertingAtEveryComparison)
{
    std::mt19937 random(9);
    std::uniform_int_distribution<int> count(0, 120);
    std::uniform_int_distribution<int> distinct(1, 12);
    // 400 random files of 0 to 120 lines over 1 to 12 point values; a mismatch prints the file and
    // stops the test.
    for (int table = 0; table < 400; ++table) {
        const QStringList lines = RandomRanking(random, count(random), distinct(random), 0);
        ASSERT_EQ(Calls(SortByPoints(lines)), Calls(SortByPointsPerComparison(lines))) << Calls(lines);
    }
}

TEST(SortByPoints, SameOrderOnALongFile)
{
    std::mt19937 random(11);
    const QStringList lines = RandomRanking(random, 3000, 40, 0);
    EXPECT_EQ(Calls(SortByPoints(lines)), Calls(SortByPointsPerComparison(lines)));
}

TEST(SortByPoints, SameFailureAsConvertingAtEveryComparison)
{
    std::mt19937 random(10);
    std::uniform_int_distribution<int> count(0, 60);
    std::uniform_int_distribution<int> distinct(1, 6);
    std::uniform_int_distribution<int> badEvery(1, 40);
    int failures = 0;
    for (int table = 0; table < 400; ++table) {
        const QStringList lines = RandomRanking(random, count(random), distinct(random), badEvery(random));
        // Same file, both sorts: equal only if both give the same order or both fail with the same
        // message.
        const auto fast = Outcome(SortByPoints, lines);
        ASSERT_TRUE(fast == Outcome(SortByPointsPerComparison, lines)) << Calls(lines);
        failures += std::holds_alternative<QString>(fast) ? 1 : 0;
    }
    EXPECT_GT(failures, 100); // the tables did reach the error
}

class BuildLocalRankingRowsTest : public RecordsFolder
{
};

TEST_F(BuildLocalRankingRowsTest, MissingFileIsCreatedEmpty)
{
    // The folder starts without the file; reading gives no rows and leaves an empty file behind.
    const LocalRankingRows ranking = BuildLocalRankingRows("20.txt", Ranking20CommaSearch);
    EXPECT_TRUE(ranking.Rows.isEmpty());
    EXPECT_EQ(ReadBytes("20.txt"), QByteArray());
}

TEST_F(BuildLocalRankingRowsTest, RowsInRankOrderAndTheDateOfTheLowest)
{
    // Three CRLF lines out of order: rows come back by points, LastDate is the date of the last
    // row (the 100-point one, 2011/02/27), and the bytes are not rewritten.
    const QByteArray bytes = "300,2011/03/02,QQ1A,30,Official,\r\n900,2011/03/09,QQ1B,40,Official,\r\n"
                             "100,2011/02/27,QQ1C,20,Official,\r\n";
    WriteBytes("monthly.txt", bytes);
    const LocalRankingRows ranking = BuildLocalRankingRows("monthly.txt", MonthlyCommaSearch);
    ASSERT_EQ(ranking.Rows.size(), 3);
    EXPECT_TRUE(ranking.Rows[0].startsWith("1    QQ1B      900"));
    EXPECT_TRUE(ranking.Rows[1].startsWith("2    QQ1A      300"));
    EXPECT_TRUE(ranking.Rows[2].startsWith("3    QQ1C      100"));
    EXPECT_EQ(ranking.LastDate, "2011/02/27");
    EXPECT_EQ(ReadBytes("monthly.txt"), bytes);
}

TEST_F(BuildLocalRankingRowsTest, KeyThatIsNoNumberLeavesTheFileAsItWas)
{
    // The trailing empty line has an empty key, which fails once compared with the first; the
    // error leaves the file untouched.
    const QByteArray bytes = "300,2011/03/02,QQ1A,30,Official,\r\n\r\n";
    WriteBytes("50.txt", bytes);
    EXPECT_THROW(BuildLocalRankingRows("50.txt", Ranking50CommaSearch), ConvertError);
    EXPECT_EQ(ReadBytes("50.txt"), bytes);
}

struct MonthCase
{
    const char* name;
    QString date;
    QDate today;
    std::optional<QString> suffix;
};

class CurrentMonthSuffixTest : public testing::TestWithParam<MonthCase>
{
};

TEST_P(CurrentMonthSuffixTest, OnlyTodaysMonthAndYear)
{
    EXPECT_EQ(CurrentMonthSuffix(GetParam().date, GetParam().today), GetParam().suffix);
}

// Year and month are compared as numbers, so "2011/3/1" matches March 2011; a month of 13 gives no
// suffix rather than an error, unlike the texts below that are no numbers.
INSTANTIATE_TEST_SUITE_P(
    Dates, CurrentMonthSuffixTest,
    testing::Values(MonthCase{"this_month", "2011/03/15", QDate(2011, 3, 15), QStringLiteral(" (MAR,2011)")},
                    MonthCase{"no_leading_zero", "2011/3/1", QDate(2011, 3, 31), QStringLiteral(" (MAR,2011)")},
                    MonthCase{"december", "2010/12/01", QDate(2010, 12, 31), QStringLiteral(" (DEC,2010)")},
                    MonthCase{"last_month", "2011/03/31", QDate(2011, 4, 1), std::nullopt},
                    MonthCase{"same_month_last_year", "2010/03/15", QDate(2011, 3, 15), std::nullopt},
                    MonthCase{"month_out_of_range", "2011/13/01", QDate(2011, 1, 1), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CurrentMonthSuffix, TextsThatAreNoNumbersFail)
{
    EXPECT_THROW(CurrentMonthSuffix("2011/xx/01", QDate(2011, 3, 15)), ConvertError);
    EXPECT_THROW(CurrentMonthSuffix("03-15-2011", QDate(2011, 3, 15)), ConvertError);
    EXPECT_THROW(CurrentMonthSuffix("", QDate(2011, 3, 15)), ConvertError);
}

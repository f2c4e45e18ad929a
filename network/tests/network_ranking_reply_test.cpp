#include "errors.h"
#include "network_ranking_reply.h"
#include "qstring_printer.h"
#include "reply_lines.h"

#include <gtest/gtest.h>

namespace {
// Pads expected display lines, whose trailing blanks differ by kind and by row.
QString Blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// A reply whose first data line is line 8, as the score server writes it.
QByteArray ReplyText(const QByteArray& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + body;
}

// Complete kind-20 rows, each with the four field commas that RankingCommaCount(20) asks for. They
// stand around the cut pieces so that each case also shows which neighbours stay untouched.
const QByteArray Row20A = "1,2,A,2011/01/01,A";
const QByteArray Row20B = "5,6,B,2011/01/02,B";
const QByteArray Row20Z = "9,9,Z,2011/01/09,Z";
} // namespace

// kind picks the comma count through RankingCommaCount; rows are the lines as read, and joined is
// the list expected back.
struct JoinCase
{
    const char* name;
    int kind;
    QList<QByteArray> rows;
    QList<QByteArray> joined;
};

class JoinCutRowsTest : public testing::TestWithParam<JoinCase>
{
};

TEST_P(JoinCutRowsTest, JoinsWhatReadBoundariesCut)
{
    EXPECT_EQ(JoinCutRows(GetParam().rows, RankingCommaCount(GetParam().kind)), GetParam().joined);
}

// Rule a joins a row short of commas with a following piece that starts with a comma. For example
// "1234,45" plus ",Q1AA,2011/01/31,Q1AA" gives one row with four commas, and the joined row is
// checked again. Rule b joins a bare digit piece to the next row, never for the first row and only
// before a complete row. Rule c joins a piece without commas to the row before it, never for the
// last row or for digits. With fewer than three rows, nothing is joined.
INSTANTIATE_TEST_SUITE_P(
    Rows, JoinCutRowsTest,
    testing::Values(
        JoinCase{"a_cut_inside_the_fields",
                 20,
                 {Row20A, "1234,45", ",Q1AA,2011/01/31,Q1AA", Row20Z},
                 {Row20A, "1234,45,Q1AA,2011/01/31,Q1AA", Row20Z}},
        JoinCase{"a_complete_row_before_the_cut_stays_whole",
                 20,
                 {Row20A, Row20B, "1234,45", ",Q1AA,2011/01/31,Q1AA", Row20Z},
                 {Row20A, Row20B, "1234,45,Q1AA,2011/01/31,Q1AA", Row20Z}},
        JoinCase{"a_joined_row_is_looked_at_again",
                 50,
                 {Row20A, "1234,45", ",Q1AA", ",2011/01/31,Q1AA", Row20Z},
                 {Row20A, "1234,45,Q1AA,2011/01/31,Q1AA", Row20Z}},
        JoinCase{"a_monthly_rows_have_six_commas",
                 25,
                 {"1,2,A,0,2011,1,A", "987,38,Q1AB/P", ",1,2011,1,Q1AB", "9,9,Z,0,2011,1,Z"},
                 {"1,2,A,0,2011,1,A", "987,38,Q1AB/P,1,2011,1,Q1AB", "9,9,Z,0,2011,1,Z"}},
        JoinCase{"b_cut_inside_the_points",
                 20,
                 {Row20A, "12", "34,45,Q1AA,2011/01/31,Q1AA", Row20Z},
                 {Row20A, "1234,45,Q1AA,2011/01/31,Q1AA", Row20Z}},
        JoinCase{"b_complete_row_before_the_cut_stays_whole",
                 50,
                 {Row20A, Row20B, "12", "34,45,Q1AA,2011/01/31,Q1AA", Row20Z},
                 {Row20A, Row20B, "1234,45,Q1AA,2011/01/31,Q1AA", Row20Z}},
        JoinCase{"b_never_for_the_first_row",
                 20,
                 {"12", "34,45,Q1AA,2011/01/31,Q1AA", Row20Z},
                 {"12", "34,45,Q1AA,2011/01/31,Q1AA", Row20Z}},
        JoinCase{"b_a_key_cut_into_digits_goes_to_the_next_row",
                 20,
                 {Row20A, "1,2,B,2011/01/02,Q1B", "12", "5,6,C,2011/01/03,C", Row20Z},
                 {Row20A, "1,2,B,2011/01/02,Q1B", "125,6,C,2011/01/03,C", Row20Z}},
        JoinCase{"c_cut_inside_the_key", 20, {"1,2,A,2011/01/01,Q1", "AA", Row20Z}, {"1,2,A,2011/01/01,Q1AA", Row20Z}},
        JoinCase{"c_complete_rows_before_the_cut_stay_whole",
                 20,
                 {Row20A, Row20B, "1,2,C,2011/01/03,Q1", "AA", Row20Z},
                 {Row20A, Row20B, "1,2,C,2011/01/03,Q1AA", Row20Z}},
        JoinCase{"c_never_for_the_last_row",
                 20,
                 {Row20A, "1,2,B,2011/01/02,Q1", "AA"},
                 {Row20A, "1,2,B,2011/01/02,Q1", "AA"}},
        JoinCase{"b_only_before_a_complete_row",
                 20,
                 {"9,9,AA,0101,AA", "123", "4,5,BB,0101"},
                 {"9,9,AA,0101,AA", "123", "4,5,BB,0101"}},
        JoinCase{"c_never_for_digits", 20, {"9,9,AA,0101,AA", "123", "X"}, {"9,9,AA,0101,AA", "123", "X"}},
        JoinCase{"fewer_than_three_rows_stay",
                 20,
                 {"1234,45", ",Q1AA,2011/01/31,Q1AA"},
                 {"1234,45", ",Q1AA,2011/01/31,Q1AA"}}),
    [](const auto& info) { return std::string(info.param.name); });

// bytes are Cp932 as the server sends them; text is the string expected after decoding.
struct ShownCase
{
    const char* name;
    QByteArray bytes;
    QString text;
};

class ShownTextTest : public testing::TestWithParam<ShownCase>
{
};

TEST_P(ShownTextTest, DecodesCp932)
{
    EXPECT_EQ(ShownText(GetParam().bytes), GetParam().text);
}

// Covers plain ASCII, two-byte characters and a one-byte half-width katakana, so both byte lengths
// are decoded.
INSTANTIATE_TEST_SUITE_P(Texts, ShownTextTest,
                         testing::Values(ShownCase{"ascii", "Q1AA/P", QStringLiteral("Q1AA/P")},
                                         ShownCase{"full_width_letters", "Q\x82\x60\x82\x61",
                                                   QString::fromUtf8("QＡＢ")},
                                         ShownCase{"hiragana", "\x82\xa0", QString::fromUtf8("あ")},
                                         ShownCase{"long_vowel_mark", "\x81\x5b", QString::fromUtf8("ー")},
                                         ShownCase{"half_width_katakana", "\xb1", QString::fromUtf8("ｱ")}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GatherCase
{
    const char* name;
    QList<QByteArray> lines; // from line 0 on
    QList<QByteArray> rows;
};

class GatherRankingRowsTest : public testing::TestWithParam<GatherCase>
{
};

TEST_P(GatherRankingRowsTest, FindsTheRowsFromLineEightOn)
{
    EXPECT_EQ(GatherRankingRows(GetParam().lines), GetParam().rows);
}

namespace {
// Puts each text at its line number and fills the gaps with empty lines. For example, {{12, "r1"},
// {16, "r2"}} gives 17 lines, all empty except 12 and 16.
QList<QByteArray> Lines(std::initializer_list<std::pair<int, QByteArray>> placed)
{
    QList<QByteArray> lines;
    for (const auto& [number, text] : placed) {
        while (lines.size() <= number)
            lines << QByteArray();
        lines[number] = text;
    }
    return lines;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Lines, GatherRankingRowsTest,
    testing::Values(GatherCase{"headers_before_line_8_are_no_rows",
                               Lines({{0, "HTTP/1.0 200 OK"}, {7, "X: 1"}, {8, "r1"}}),
                               {"r1"}},
                    GatherCase{"header_past_line_7_is_data",
                               Lines({{0, "HTTP/1.0 200 OK"}, {8, "X: 1"}, {9, "r1"}}),
                               {"X: 1", "r1"}},
                    GatherCase{"three_empty_lines_are_skipped", Lines({{12, "r1"}, {16, "r2"}}), {"r1", "r2"}},
                    GatherCase{"four_empty_lines_end_the_rows", Lines({{8, "r1"}, {13, "r2"}}), {"r1"}},
                    GatherCase{"first_row_at_line_100", Lines({{100, "r1"}, {101, "r2"}}), {"r1", "r2"}},
                    GatherCase{"nothing_up_to_line_100_reads_from_101", Lines({{101, "r1"}}), {"r1"}},
                    GatherCase{"a_short_reply_has_no_rows", Lines({{0, "HTTP/1.0 200 OK"}, {7, ""}}), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second argument is the number of field commas. The key is everything after that many commas,
// so later commas stay in the key, and a row with too few commas has an empty key.
TEST(RankingKeyTest, IsEverythingAfterTheLastFieldComma)
{
    EXPECT_EQ(RankingKey("1,2,A,d,Q1AA", 4), "Q1AA");
    EXPECT_EQ(RankingKey("1,2,A,d,Q1AA,more,commas", 4), "Q1AA,more,commas");
    EXPECT_EQ(RankingKey("1,2,A,0,2011,1,Q1AA", 6), "Q1AA");
    EXPECT_EQ(RankingKey("1,2,A,d", 4), "");
}

struct LayoutCase
{
    const char* name;
    int rank;
    QByteArray row;
    int kind;
    QString line;
};

class RankingDisplayLineTest : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(RankingDisplayLineTest, PutsTheFieldsInFixedColumns)
{
    EXPECT_EQ(RankingDisplayLine(GetParam().rank, GetParam().row, GetParam().kind), GetParam().line);
}

// The first case fixes the column widths: 6 characters for rank, 11 for call, 9 for points and 6
// for speed, then the date. A call longer than 11 characters fills its column, and the rest
// appears after the last field. The monthly flag 1 shows NEW, and 0 shows blanks. Cut rows show
// blanks where their fields are missing.
INSTANTIATE_TEST_SUITE_P(
    Lines, RankingDisplayLineTest,
    testing::Values(LayoutCase{"qso_row", 1, "1234,45,Q1AA,2011/01/31,Q1AA", 20,
                               "1     Q1AA       1234     45    2011/01/31" + Blanks(44)},
                    LayoutCase{"monthly_new_entry", 1, "987,38,Q1AB/P,1,2011,1,Q1AB", 25,
                               "1     Q1AB/P     987      38    NEW" + Blanks(47)},
                    LayoutCase{"monthly_old_entry", 2, "987,38,Q1AB/P,0,2011,1,Q1AB", 25,
                               "2     Q1AB/P     987      38    " + Blanks(47)},
                    LayoutCase{"rank_from_10_on", 10, "1234,45,Q1AA,2011/01/31,Q1AA", 50,
                               "10    Q1AA       1234     45    2011/01/31" + Blanks(45)},
                    LayoutCase{"long_call_goes_on_behind_the_last_field", 1, "1234,45,Q1ABCDEFGHIJK,2011/01/31,Q1", 20,
                               "1     Q1ABCDEFGHI1234     45    2011/01/31" + Blanks(30) + "JK" + Blanks(21)},
                    LayoutCase{"cut_row_shows_blanks_for_missing_fields", 3, "1234,45", 20,
                               "3" + Blanks(16) + "1234" + Blanks(49)},
                    LayoutCase{"monthly_cut_row_without_its_flag_is_no_new_entry", 4, "987,38,Q1AB", 25,
                               "4" + Blanks(16) + "987" + Blanks(6) + "38" + Blanks(45)}),
    [](const auto& info) { return std::string(info.param.name); });

// The monthly flag is converted as an integer, so text there raises ConvertError instead of being
// shown.
TEST(RankingDisplayLineTest, MonthlyFlagThatIsNoNumberRaisesConvertError)
{
    EXPECT_THROW(RankingDisplayLine(1, "987,38,Q1AB,x,2011,1,Q1AB", 25), ConvertError);
}

struct TitleCase
{
    const char* name;
    QByteArray firstRow;
    // std::nullopt means no title can be made, so the window keeps whatever title it had.
    std::optional<QString> title;
};

class MonthlyRankingTitleTest : public testing::TestWithParam<TitleCase>
{
};

TEST_P(MonthlyRankingTitleTest, NamesMonthAndYearOfTheFirstRow)
{
    EXPECT_EQ(MonthlyRankingTitle(GetParam().firstRow), GetParam().title);
}

// The year and month are the fifth and sixth fields. Months 1 to 12 show their three-letter names,
// any other number is shown as it stands, and every title ends in a blank.
INSTANTIATE_TEST_SUITE_P(
    Titles, MonthlyRankingTitleTest,
    testing::Values(TitleCase{"january", "987,38,Q1AB/P,1,2011,1,Q1AB", "Monthly Ranking (JAN,2011) "},
                    TitleCase{"december", "987,38,Q1AB,0,2010,12,Q1AB", "Monthly Ranking (DEC,2010) "},
                    TitleCase{"month_outside_the_table_shows_its_number", "987,38,Q1AB,0,2010,13,Q1AB",
                              "Monthly Ranking (13,2010) "},
                    TitleCase{"cut_row_without_a_month_leaves_the_title", "987,38,Q1AB,0,2010", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MonthlyRankingTitleTest, MonthThatIsNoNumberRaisesConvertError)
{
    EXPECT_THROW(MonthlyRankingTitle("987,38,Q1AB,0,2011,Jan,Q1AB"), ConvertError);
}

// selected is the index of the selected row, or -1 for none; entryCount is the label text, with
// its trailing blank.
struct ViewCase
{
    const char* name;
    int kind;
    QList<QByteArray> rows;
    QString ownCall;
    int selected;
    QString entryCount;
};

class ReadNetworkRankingTest : public testing::TestWithParam<ViewCase>
{
};

TEST_P(ReadNetworkRankingTest, CountsTheRowsAndSelectsTheOwnOne)
{
    const NetworkRankingView view = ReadNetworkRanking(ReplyText(QByteArrayList(GetParam().rows).join("\r\n") + "\r\n"),
                                                       GetParam().kind, GetParam().ownCall);
    EXPECT_EQ(view.Selected, GetParam().selected);
    EXPECT_EQ(view.EntryCount, GetParam().entryCount);
    // Every row, matched or not, gives exactly one display line.
    EXPECT_EQ(view.Lines.size(), GetParam().rows.size());
}

// Keys are compared without regard to case, and the first matching row wins. A call with a slash
// is matched by the part before it. "PSE INPUT" selects nothing, while an empty call selects the
// first row with an empty key. The count label says "Entry" for one row and "Entries" otherwise.
INSTANTIATE_TEST_SUITE_P(
    Views, ReadNetworkRankingTest,
    testing::Values(
        ViewCase{"no_rows", 20, {}, "Q1AA", -1, "0 Entry "},
        ViewCase{"one_row", 20, {"5,5,Q1AA,d,Q1AA"}, "Q1AA", 0, "1 Entry "},
        ViewCase{"key_matches_whatever_the_case", 20, {Row20A, "5,5,q1aa,d,q1Aa"}, "Q1AA", 1, "2 Entries "},
        ViewCase{"first_of_two_matches", 50, {Row20A, "5,5,X,d,Q1AA", "4,4,Y,d,Q1AA"}, "Q1AA", 1, "3 Entries "},
        ViewCase{"base_call_of_a_portable_call", 20, {Row20A, "5,5,Q1AA/P,d,Q1AA"}, "Q1AA/P", 1, "2 Entries "},
        ViewCase{"placeholder_selects_nothing", 20, {Row20A, "5,5,Q1AA,d,Q1AA"}, "PSE INPUT", -1, "2 Entries "},
        ViewCase{"empty_call_selects_the_first_empty_key", 20, {Row20A, "5,5,X,d,", "5,5,Y,d,"}, "", 1, "3 Entries "},
        ViewCase{"short_row_leaves_the_next_key_alone", 20, {"1,2", "5,5,X,d,C"}, "C", 1, "2 Entries "},
        ViewCase{"monthly_row", 25, {"987,38,Q1AB/P,1,2011,1,Q1AB"}, "Q1AB", 0, "1 Entry "}),
    [](const auto& info) { return std::string(info.param.name); });

// A title is made only for kind 25 when at least one row is present. An empty monthly reply and a
// kind-20 reply both leave Title empty.
TEST(ReadNetworkRankingTest, MonthlyTitleOnlyForTheMonthlyRankingWithRows)
{
    const QByteArray monthlyRow = "987,38,Q1AB/P,1,2011,1,Q1AB\r\n";
    EXPECT_EQ(ReadNetworkRanking(ReplyText(monthlyRow), 25, "Q1AB").Title, "Monthly Ranking (JAN,2011) ");
    EXPECT_EQ(ReadNetworkRanking(ReplyText(""), 25, "Q1AB").Title, std::nullopt);
    EXPECT_EQ(ReadNetworkRanking(ReplyText("1234,45,Q1AA,2011/01/31,Q1AA\r\n"), 20, "Q1AA").Title, std::nullopt);
}

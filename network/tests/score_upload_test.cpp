#include "day_number.h"
#include "errors.h"
#include "qstring_printer.h"
#include "score_encoding.h"
#include "score_upload.h"

#include <gtest/gtest.h>

namespace {
// Stored lines as a file holds them; the trial numbers go out unread, so any text shows where each one lands.
const QStringList TrialLines = {"QQ1ABC/p", "-11", "22", "33", "44", "55", "66", "77", "", "[1 Pts.]", "[2 WPM]"};

QStringList MonthlyLines(const QDate& storedDay)
{
    return {"QQ9/QQ1ABC",        "22",       "33",     EncodeLine(DayCheckEncodingA, DayNumberOfDate(storedDay)),
            "day copy not sent", "66",       "77",     "",
            "[2010/01/31]",      "[1 Pts.]", "[2 WPM]"};
}
} // namespace

struct BodyCase
{
    const char* name;
    QString body;
    QString expected;
};

class UploadBodyTest : public testing::TestWithParam<BodyCase>
{
};

TEST_P(UploadBodyTest, JoinsTheFieldsWithEqualSignsAndNoLineEnd)
{
    EXPECT_EQ(GetParam().body, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, UploadBodyTest,
    testing::Values(BodyCase{"trial_20_names_the_base_call_and_its_ranking",
                             ScoreUploadBody(TrialLines, "QQ1ABC/P", "20"),
                             "QQ1ABC/p=-11=22=33=44=55=66=77=QQ1ABC=ranking20.csv"},
                    BodyCase{"trial_50_with_the_call_as_it_is_now", ScoreUploadBody(TrialLines, "QQ9/QQ1ABD", "50"),
                             "QQ1ABC/p=-11=22=33=44=55=66=77=QQ1ABD=ranking50.csv"},
                    BodyCase{"exactly_eight_lines_are_enough", ScoreUploadBody(TrialLines.mid(0, 8), "QQ1ABC", "20"),
                             "QQ1ABC/p=-11=22=33=44=55=66=77=QQ1ABC=ranking20.csv"},
                    BodyCase{"monthly_sends_year_and_month_in_place_of_the_day",
                             MonthlyUploadBody(MonthlyLines(QDate(2010, 1, 31)), "QQ1ABC/P"),
                             "QQ9/QQ1ABC=22=33=2010=1=66=77=QQ1ABC"},
                    BodyCase{"monthly_december", MonthlyUploadBody(MonthlyLines(QDate(2011, 12, 1)), "QQ1ABC"),
                             "QQ9/QQ1ABC=22=33=2011=12=66=77=QQ1ABC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UploadBodyTest, AFileTooShortOrADayThatIsNoNumberRaises)
{
    EXPECT_THROW(ScoreUploadBody(TrialLines.mid(0, 7), "QQ1ABC", "20"), FileError);
    EXPECT_THROW(MonthlyUploadBody(MonthlyLines(QDate(2010, 1, 31)).mid(0, 6), "QQ1ABC"), FileError);
    QStringList badDay = MonthlyLines(QDate(2010, 1, 31));
    badDay[3] = "2010/01";
    EXPECT_THROW(MonthlyUploadBody(badDay, "QQ1ABC"), ConvertError);
}

struct VerdictCase
{
    const char* name;
    QByteArray reply;
    QString previous;
    QString verdict;
    bool improved;
};

class UploadVerdictTest : public testing::TestWithParam<VerdictCase>
{
};

TEST_P(UploadVerdictTest, IsTheLastNonEmptyLineFromLine8To100)
{
    const QString verdict = UploadVerdict(GetParam().reply, GetParam().previous);
    EXPECT_EQ(verdict, GetParam().verdict);
    EXPECT_EQ(VerdictImproved(verdict), GetParam().improved);
}

namespace {
// The status line, two headers and the empty line, then blank lines up to line 7.
const QByteArray Head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nX: y\r\n\r\n\r\n\r\n\r\n\r\n";

QByteArray BlankLines(int count)
{
    return QByteArray("\r\n").repeated(count);
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Replies, UploadVerdictTest,
    testing::Values(VerdictCase{"one_improves", Head + "1\r\n", "", "1", true},
                    VerdictCase{"zero_does_not", Head + "0\r\n", "1", "0", false},
                    VerdictCase{"one_with_a_blank_does_not", Head + "1 \r\n", "", "1 ", false},
                    VerdictCase{"leading_zero_does_not", Head + "01", "", "01", false},
                    VerdictCase{"the_last_line_counts", Head + "1\r\n\r\n0\r\n\r\n", "", "0", false},
                    VerdictCase{"line_100_is_the_last_read", Head + BlankLines(92) + "1\r\n0\r\n", "", "1", true},
                    VerdictCase{"a_one_on_line_7_keeps_the_previous",
                                "HTTP/1.0 200 OK\r\n\r\n\r\n\r\n\r\n\r\n\r\n1\r\n", "0", "0", false},
                    VerdictCase{"nothing_from_line_8_keeps_an_earlier_one", Head, "1", "1", true},
                    VerdictCase{"no_earlier_verdict", Head, "", "", false},
                    VerdictCase{"lone_line_feeds_do_not_cut_lines", "HTTP/1.0 200 OK\n\n\n\n\n\n\n\n1\n", "", "",
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

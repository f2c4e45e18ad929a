/*
 * Tests the two request bodies that carry a stored record to the score server, and the judge that
 * reads the server's reply. ScoreUploadBody joins the first eight stored lines with '=' and adds
 * the base call and the ranking file name. MonthlyUploadBody sends the year and month of the
 * stored day in place of the day line. JudgeUploadReply is given the bytes received so far and
 * whether the connection has closed, and answers Waiting, Verdict or Failed. VerdictImproved then
 * decides whether the verdict text counts as an improvement.
 */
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
    // Also the generated test's name.
    const char* name;
    // Built when the suite is instantiated, so a builder that throws here would fail before any
    // test runs; the cases that throw are therefore kept in the separate test below.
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

// The call that ends each trial body comes from the call passed in with its prefix and suffix
// stripped ("QQ9/QQ1ABD" gives QQ1ABD), not from the stored first line, which is sent as stored,
// "/p" included. The month is not zero-padded: December gives "2011=12".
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
    // Seven lines are one fewer than the eight that a trial body sends.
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
    // JudgeUploadReply needs this flag because a close makes the last line whole even without its
    // CRLF.
    bool ended; // the connection has closed
    UploadReplyJudgement::Kind state;
    QString verdict;
    bool improved;
};

class UploadVerdictTest : public testing::TestWithParam<VerdictCase>
{
};

TEST_P(UploadVerdictTest, IsTheLastNonEmptyLineFromLine8To100OfASuccessfulReply)
{
    // The same function is fed the same growing reply again and again as pieces arrive, so one
    // case is one snapshot of a reply.
    const UploadReplyJudgement judgement = JudgeUploadReply(GetParam().reply, GetParam().ended);
    EXPECT_EQ(judgement.State, GetParam().state);
    EXPECT_EQ(judgement.Verdict, GetParam().verdict);
    // According to these cases, only the exact text "1" counts as improved: "1 " and "01" do not.
    EXPECT_EQ(VerdictImproved(judgement.Verdict), GetParam().improved);
}

namespace {
// The status line, two headers and the empty line, then blank lines up to line 7.
const QByteArray Head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nX: y\r\n\r\n\r\n\r\n\r\n\r\n";

// Empty CRLF lines, used to push a verdict onto a chosen line number.
QByteArray BlankLines(int count)
{
    return QByteArray("\r\n").repeated(count);
}

// An error page of a web server, long enough to reach line 8, whose last line is "1".
const QByteArray NotFoundPage =
    "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n<html>\r\n<head><title>404 "
    "Not Found</title></head>\r\n<body>\r\n<h1>Not Found</h1>\r\n</body>\r\n</html>\r\n1\r\n";

// Short names for the three states, so that each case fits on a line or two.
constexpr auto Verdict = UploadReplyJudgement::Kind::Verdict;
constexpr auto Failed = UploadReplyJudgement::Kind::Failed;
constexpr auto Waiting = UploadReplyJudgement::Kind::Waiting;
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Replies, UploadVerdictTest,
    testing::Values(
        VerdictCase{"one_improves", Head + "1\r\n", false, Verdict, "1", true},
        VerdictCase{"zero_does_not", Head + "0\r\n", false, Verdict, "0", false},
        VerdictCase{"one_with_a_blank_does_not", Head + "1 \r\n", false, Verdict, "1 ", false},
        VerdictCase{"leading_zero_does_not", Head + "01", true, Verdict, "01", false},
        VerdictCase{"the_last_line_counts", Head + "1\r\n\r\n0\r\n\r\n", false, Verdict, "0", false},
        VerdictCase{"line_100_is_the_last_read", Head + BlankLines(92) + "1\r\n0\r\n", false, Verdict, "1", true},
        VerdictCase{"http_1_1_and_any_success", "HTTP/1.1 201 Created\r\n" + BlankLines(7) + "1\r\n", false, Verdict,
                    "1", true},
        // A line is whole once its line end or the close is in: "1" of "10" is no verdict yet.
        VerdictCase{"a_verdict_line_not_yet_whole_waits", Head + "1", false, Waiting, "", false},
        VerdictCase{"the_close_ends_the_last_line", Head + "1", true, Verdict, "1", true},
        VerdictCase{"a_status_line_not_yet_whole_waits", "HTTP/1.0 200", false, Waiting, "", false},
        VerdictCase{"a_head_without_data_waits_for_more", Head, false, Waiting, "", false},
        VerdictCase{"nothing_yet", "", false, Waiting, "", false},
        // A line's first 4096 bytes are all that is read of it: once they are in, the line is whole.
        VerdictCase{"a_long_line_is_whole_at_4096_bytes", Head + QByteArray(4096, 'x'), false, Verdict,
                    QString(4096, QLatin1Char('x')), false},
        // Replies that hold no verdict fail the upload, whatever an earlier upload was told.
        VerdictCase{"a_bare_server_error", "HTTP/1.0 500 Internal Server Error", true, Failed, "", false},
        VerdictCase{"a_server_error_fails_as_soon_as_its_status_line_is_in", "HTTP/1.0 500 Internal Server Error\r\n",
                    false, Failed, "", false},
        VerdictCase{"an_error_page_whose_last_line_is_one", NotFoundPage, true, Failed, "", false},
        VerdictCase{"a_server_error_with_a_verdict_line", "HTTP/1.0 500 Oops\r\n" + BlankLines(7) + "1\r\n", true,
                    Failed, "", false},
        VerdictCase{"no_reply_at_all", "", true, Failed, "", false},
        VerdictCase{"a_one_on_line_7", "HTTP/1.0 200 OK\r\n\r\n\r\n\r\n\r\n\r\n\r\n1\r\n", true, Failed, "", false},
        VerdictCase{"nothing_from_line_8", Head, true, Failed, "", false},
        VerdictCase{"fewer_lines", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n", true, Failed, "", false},
        VerdictCase{"nothing_up_to_line_100", Head + BlankLines(93) + "1\r\n", false, Failed, "", false},
        VerdictCase{"no_status_line", "1\r\n" + BlankLines(7) + "1\r\n", true, Failed, "", false},
        VerdictCase{"a_status_of_four_digits", "HTTP/1.0 2000 OK\r\n" + BlankLines(7) + "1\r\n", true, Failed, "",
                    false},
        VerdictCase{"lone_line_feeds_do_not_cut_lines", "HTTP/1.0 200 OK\n\n\n\n\n\n\n\n1\n", true, Failed, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

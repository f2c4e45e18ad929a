/*
 * Checks the request builders and reply readers against literal bytes, each parameterized case
 * shown under its own name. GET and POST requests are built for one host, replies are split into
 * CR LF lines and read by number, and ReplyLength is checked for when head and Content-Length give
 * a reply's full size, when it stays open and when the reply must fail.
 */
#include "qstring_printer.h"
#include "reply_lines.h"
#include "server_request.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {
// Every expected request line and address below embeds this host, so changing it means changing
// each literal.
const QString Host = QStringLiteral("zrt.example.net");
}

struct GetCase
{
    const char* name;
    QString path;
    QByteArray bytes;
};

class GetRequestTest : public testing::TestWithParam<GetCase>
{
};

// A GET carries no headers: only the request line and the empty line that ends the head, each
// ended by LF without CR.
TEST_P(GetRequestTest, IsTheRequestLineAndAnEmptyLineEndedByLoneLineFeeds)
{
    EXPECT_EQ(GetRequest(RequestTarget(Host, GetParam().path)), GetParam().bytes);
}

// Only 20 and 50 pick the per-count ranking script with its CSV query; 25 and an unknown 0 both go
// to the monthly script, with no query.
INSTANTIATE_TEST_SUITE_P(
    Rankings, GetRequestTest,
    testing::Values(GetCase{"ranking_20", RankingRequestPath(20),
                            "GET http://zrt.example.net/cgi-bin/zrt/cw_velmo3.cgi?ranking20.csv HTTP/1.0\n\n"},
                    GetCase{"ranking_50", RankingRequestPath(50),
                            "GET http://zrt.example.net/cgi-bin/zrt/cw_velmo3.cgi?ranking50.csv HTTP/1.0\n\n"},
                    GetCase{"monthly", RankingRequestPath(25),
                            "GET http://zrt.example.net/cgi-bin/zrt/cw_velmo_mon.cgi HTTP/1.0\n\n"},
                    GetCase{"unknown_kind_is_monthly", RankingRequestPath(0),
                            "GET http://zrt.example.net/cgi-bin/zrt/cw_velmo_mon.cgi HTTP/1.0\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PostRequestTest, WritesRequestLineLengthAndBodyAsThreePieces)
{
    // Content-Length counts the bytes of the encoded body, 15 here: five for "Q1AA " and two for
    // each of the five non-ASCII characters, not the ten characters of the QString.
    const QList<QByteArray> writes = PostRequest(RequestTarget(Host, CommentPostPath(QStringLiteral("comment_j.cgi"))),
                                                 QStringLiteral("Q1AA ") + QString::fromUtf8("こんにちは"));
    // The request line, the length with its empty line, and the body come back as three separate
    // writes in this order.
    const QList<QByteArray> expected = {"POST http://zrt.example.net/cgi-bin/zrt/comment_j.cgi HTTP/1.0\n",
                                        "Content-Length: 15\n\n", "Q1AA \x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd"};
    EXPECT_EQ(writes, expected);
}

TEST(BoardPageTest, NamesTheRoomsPages)
{
    EXPECT_EQ(BoardPageAddress(Host, false), QStringLiteral("http://zrt.example.net/cgi-bin/zrt/oneline.cgi"));
    EXPECT_EQ(BoardPageAddress(Host, true), QStringLiteral("http://zrt.example.net/cgi-bin/zrt/oneline_j.cgi"));
}

struct LineCase
{
    const char* name;
    QByteArray reply;
    int number;
    QByteArray line;
};

class ReplyLineTest : public testing::TestWithParam<LineCase>
{
};

TEST_P(ReplyLineTest, CutsAtCarriageReturnLineFeedOnly)
{
    EXPECT_EQ(ReplyLine(SplitReplyLines(GetParam().reply), GetParam().number), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplyLineTest,
    testing::Values(LineCase{"status_is_line_0", "HTTP/1.0 200 OK\r\nX: 1\r\n", 0, "HTTP/1.0 200 OK"},
                    LineCase{"numbered_on", "a\r\nb\r\nc", 2, "c"},
                    LineCase{"ending_pair_leaves_an_empty_line", "a\r\n", 1, ""},
                    LineCase{"past_the_end_is_empty", "a\r\nb", 9, ""},
                    LineCase{"lone_line_feed_stays_inside", "a\nb\r\nc", 0, "a\nb"},
                    LineCase{"lone_carriage_return_stays_inside", "a\rb\r\nc", 0, "a\rb"},
                    LineCase{"long_line_is_cut_at_4096", QByteArray(5000, 'x') + "\r\n", 0, QByteArray(4096, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplyLengthCase
{
    const char* name;
    QByteArray start;
    ReplyFrame frame;
    // Caps head plus body together; a case that sets no limit gets 64 MiB.
    qint64 limit = 64 * 1024 * 1024;
};

void PrintTo(const ReplyFrame& frame, std::ostream* out)
{
    // The kind's integer value indexes this array, so its order follows ReplyFrame::Kind; Google
    // Test calls PrintTo to show frames in failure messages.
    static const char* const Kinds[] = {"Open", "Length", "Bad"};
    *out << Kinds[static_cast<int>(frame.End)] << ' ' << frame.Length;
}

class ReplyLengthTest : public testing::TestWithParam<ReplyLengthCase>
{
};

TEST_P(ReplyLengthTest, IsTheHeadAndTheBodyOfContentLength)
{
    // The expected length is the head plus the declared body, not the number of bytes in `start`.
    EXPECT_EQ(ReplyLength(GetParam().start, GetParam().limit), GetParam().frame);
}

namespace {
constexpr ReplyFrame Open{};
constexpr ReplyFrame Bad{ReplyFrame::Kind::Bad, 0};
constexpr ReplyFrame Length(qint64 bytes)
{
    return {ReplyFrame::Kind::Length, bytes};
}
// As a limit this means no ceiling; in the last case the 56-byte head plus 9223372036854775751
// sums to exactly this value, while 9223372036854775807 overflows the sum and fails.
constexpr qint64 Largest = std::numeric_limits<qint64>::max();
const QByteArray Status = "HTTP/1.0 200 OK\r\n";
} // namespace

// In crlf_head the head is 17 bytes of status, 19 of "Content-Length: 5\r\n" and 2 of the empty
// line, 38 in all, so 38 + 5 = 43 and the trailing "ab" does not count. In reply_of_the_limit the
// head is 39 and 39 + 61 is exactly 100; one more body byte fails. A head over 9000 bytes stays
// Open.
INSTANTIATE_TEST_SUITE_P(
    Heads, ReplyLengthTest,
    testing::Values(
        ReplyLengthCase{"crlf_head", Status + "Content-Length: 5\r\n\r\nab", Length(43)},
        ReplyLengthCase{"lf_head_any_case", "HTTP/1.0 200 OK\ncontent-LENGTH:12\n\n", Length(47)},
        ReplyLengthCase{"blanks_around_the_number", Status + "Content-Length: \t7 \r\n\r\n", Length(47)},
        ReplyLengthCase{"the_same_length_twice", Status + "Content-Length: 5\r\nContent-Length: 5\r\n\r\n", Length(62)},
        ReplyLengthCase{"no_length", Status + "Content-Type: text/plain\r\n\r\n1", Open},
        ReplyLengthCase{"head_not_whole", Status + "Content-Length: 5\r\n", Open},
        ReplyLengthCase{"head_past_the_limit", Status + "X: " + QByteArray(9000, 'x') + "\r\nContent-Length: 1\r\n\r\n",
                        Open},
        // A length that cannot be trusted fails the reply.
        ReplyLengthCase{"not_a_number", Status + "Content-Length: x\r\n\r\n", Bad},
        ReplyLengthCase{"negative", Status + "Content-Length: -1\r\n\r\n", Bad},
        ReplyLengthCase{"plus_sign", Status + "Content-Length: +5\r\n\r\n", Bad},
        ReplyLengthCase{"empty", Status + "Content-Length:\r\n\r\n", Bad},
        ReplyLengthCase{"two_numbers", Status + "Content-Length: 5 5\r\n\r\n", Bad},
        ReplyLengthCase{"digits_then_text", Status + "Content-Length: 5x\r\n\r\n", Bad},
        ReplyLengthCase{"two_lengths_that_differ", Status + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n", Bad},
        // Head and body up to the limit, and not one byte past it.
        ReplyLengthCase{"reply_of_the_limit", Status + "Content-Length: 61\r\n\r\n", Length(100), 100},
        ReplyLengthCase{"reply_a_byte_past_the_limit", Status + "Content-Length: 62\r\n\r\n", Bad, 100},
        ReplyLengthCase{"largest_qint64", Status + "Content-Length: 9223372036854775807\r\n\r\n", Bad},
        ReplyLengthCase{"largest_qint64_without_a_ceiling", Status + "Content-Length: 9223372036854775807\r\n\r\n", Bad,
                        Largest},
        ReplyLengthCase{"twenty_digits", Status + "Content-Length: 18446744073709551616\r\n\r\n", Bad, Largest},
        ReplyLengthCase{"largest_that_fits_without_a_ceiling", Status + "Content-Length: 9223372036854775751\r\n\r\n",
                        Length(Largest), Largest}),
    [](const auto& info) { return std::string(info.param.name); });

#include "qstring_printer.h"
#include "reply_lines.h"
#include "server_request.h"

#include <gtest/gtest.h>

namespace {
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

TEST_P(GetRequestTest, IsTheRequestLineAndAnEmptyLineEndedByLoneLineFeeds)
{
    EXPECT_EQ(GetRequest(RequestTarget(Host, GetParam().path)), GetParam().bytes);
}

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
    const QList<QByteArray> writes = PostRequest(RequestTarget(Host, CommentPostPath(QStringLiteral("comment_j.cgi"))),
                                                 QStringLiteral("Q1AA ") + QString::fromUtf8("こんにちは"));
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
    std::optional<qint64> length;
};

class ReplyLengthTest : public testing::TestWithParam<ReplyLengthCase>
{
};

TEST_P(ReplyLengthTest, IsTheHeadAndTheBodyOfContentLength)
{
    EXPECT_EQ(ReplyLength(GetParam().start), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, ReplyLengthTest,
    testing::Values(ReplyLengthCase{"crlf_head", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nab", 43},
                    ReplyLengthCase{"lf_head_any_case", "HTTP/1.0 200 OK\ncontent-LENGTH:12\n\n", 47},
                    ReplyLengthCase{"no_length", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n1", std::nullopt},
                    ReplyLengthCase{"head_not_whole", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n", std::nullopt},
                    ReplyLengthCase{"not_a_number", "HTTP/1.0 200 OK\r\nContent-Length: x\r\n\r\n", std::nullopt},
                    ReplyLengthCase{"negative", "HTTP/1.0 200 OK\r\nContent-Length: -1\r\n\r\n", std::nullopt},
                    ReplyLengthCase{"head_past_the_limit",
                                    "HTTP/1.0 200 OK\r\nX: " + QByteArray(9000, 'x') + "\r\nContent-Length: 1\r\n\r\n",
                                    std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

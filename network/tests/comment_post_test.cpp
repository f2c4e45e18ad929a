/*
 * Checks the bytes of a comment post and the address of a room's board page with parameterised
 * cases. Each CommentCase gives the room, the own call, the comment, and the expected length line
 * and body. The request line is built from the case's script name, so only the last two pieces
 * vary between cases. Each BoardCase pairs a server address and room with the URL the board page
 * must have.
 */
#include "comment_post.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

struct CommentCase
{
    const char* name;
    bool japanese;
    QString ownCall;
    QString comment;
    // Includes the blank line that ends the header; its number counts body bytes, for example
    // "QQ1ABC/P,HELLO," is 8 + 1 + 5 + 1 = 15.
    QByteArray lengthLine;
    QByteArray body;
};

class CommentPostTest : public testing::TestWithParam<CommentCase>
{
};

TEST_P(CommentPostTest, PostsCallAndCommentToTheRoomsScript)
{
    const CommentCase& c = GetParam();
    // The Japanese room posts to its own script; the test builds the request line from this name,
    // so both scripts must share the path and the HTTP/1.0 form.
    const QByteArray script = c.japanese ? "comment_j.cgi" : "comment.cgi";
    const QList<QByteArray> expected = {"POST http://zrt.example.net/cgi-bin/zrt/" + script + " HTTP/1.0\n",
                                        c.lengthLine, c.body};
    // The request comes back as a list of three byte arrays (request line, length line, body), so
    // each piece is compared on its own.
    EXPECT_EQ(CommentPostRequest(QStringLiteral("zrt.example.net"), CommentScriptOf(c.japanese), c.ownCall, c.comment),
              expected);
}

// Bodies are call, comma, comment, comma. A pasted CR LF becomes one blank and a lone CR or LF one
// blank each: "one two three four" is 18, plus 5 + 1 makes 24. The lookalike header keeps its two
// blanks (20 + 6 = 26). Six double-byte characters count 12, plus 7 for "JA1XYZ," and 3 for "CW,",
// making 22.
INSTANTIATE_TEST_SUITE_P(
    Comments, CommentPostTest,
    testing::Values(CommentCase{"call_comment_and_closing_comma", false, "QQ1ABC/P", "HELLO", "Content-Length: 15\n\n",
                                "QQ1ABC/P,HELLO,"},
                    CommentCase{"commas_go_as_typed", false, "Q1AA", "a,b,,c", "Content-Length: 12\n\n",
                                "Q1AA,a,b,,c,"},
                    CommentCase{"double_byte_characters_count_two", true, "JA1XYZ", QString::fromUtf8("こんにちは、CW"),
                                "Content-Length: 22\n\n",
                                "JA1XYZ,\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x41"
                                "CW,"},
                    CommentCase{"half_width_katakana_count_one", true, "JA1XYZ", QString::fromUtf8("ｱｲｳ"),
                                "Content-Length: 11\n\n", "JA1XYZ,\xb1\xb2\xb3,"},
                    CommentCase{"pasted_line_breaks_become_blanks", false, "Q1AA", "one\r\ntwo\nthree\rfour",
                                "Content-Length: 24\n\n", "Q1AA,one two three four,"},
                    CommentCase{"header_lookalike_stays_in_the_body", false, "Q1AA", "x\n\nContent-Length: 0",
                                "Content-Length: 26\n\n", "Q1AA,x  Content-Length: 0,"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BoardCase
{
    const char* name;
    ServerAddress server;
    bool japanese;
    QString url;
};

class BoardPageUrlTest : public testing::TestWithParam<BoardCase>
{
};

TEST_P(BoardPageUrlTest, NamesThePortOnlyWhenItIsNotTheUsualOne)
{
    // Port 80 is left out of the URL text; any other port, such as 40123, is written after the
    // host.
    EXPECT_EQ(BoardPageUrl(GetParam().server, GetParam().japanese).toString(), GetParam().url);
}

INSTANTIATE_TEST_SUITE_P(Rooms, BoardPageUrlTest,
                         testing::Values(BoardCase{"english_on_port_80",
                                                   {"zrt.example.net", 80},
                                                   false,
                                                   "http://zrt.example.net/cgi-bin/zrt/oneline.cgi"},
                                         BoardCase{"japanese_on_a_test_port",
                                                   {"127.0.0.1", 40123},
                                                   true,
                                                   "http://127.0.0.1:40123/cgi-bin/zrt/oneline_j.cgi"}),
                         [](const auto& info) { return std::string(info.param.name); });

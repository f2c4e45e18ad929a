// The reader that goes on from read to read against the plain reader that reads all bytes afresh: random
// replies, cut into random reads, must show the same after every read.
#include "errors.h"
#include "network_ranking_reader.h"
#include "network_ranking_reply.h"
#include "qstring_printer.h"
#include "reply_lines.h"

#include <gtest/gtest.h>

#include <random>

namespace {
using Random = std::mt19937;

// Both ends are included: Pick(random, 0, 9) can return 0 and 9.
int Pick(Random& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

// A roll from 1 to 100 against the percent, so 0 never holds and 100 always does.
bool Chance(Random& random, int percent)
{
    return Pick(random, 1, 100) <= percent;
}

// Text of a field: letters, digits, a CP932 double-byte character now and then (whose trail byte may be a
// letter), a half-width katakana, a lone CR or LF.
QByteArray Text(Random& random, int maxLength)
{
    // With 85% chance only the first five pieces are used; otherwise any of the twelve, so the
    // multi-byte pieces, CR and LF come up in about 15% of picks.
    static const QByteArray pieces[] = {"A",        "q",        "1",    "7",  "/",  "\x82\xa0",
                                        "\x83\x41", "\x8e\x43", "\xb1", "\r", "\n", "\x81"};
    QByteArray text;
    const int length = Pick(random, 0, maxLength);
    for (int i = 0; i < length; ++i)
        text += pieces[Pick(random, 0, Chance(random, 85) ? 4 : 11)];
    return text;
}

QByteArray Digits(Random& random, int maxLength)
{
    QByteArray digits;
    // At least one digit, so a digits field is never empty.
    const int length = Pick(random, 1, maxLength);
    for (int i = 0; i < length; ++i)
        digits += char('0' + Pick(random, 0, 9));
    return digits;
}

// An empty key, a lower-case copy, a key with a double-byte character and a key holding a comma
// test how the own row is matched and how a row's fields are counted.
const QList<QByteArray> Keys = {"Q1AA", "q1aa", "Q1AB", "", "Q1\x82\xa0", "Q1AA,X"};

// 30% of rows are malformed (only digits, no comma, or commas anywhere); the rest have two digit
// fields, a text, the kind's own fields and a key.
QByteArray Row(Random& random, int kind)
{
    switch (Pick(random, 0, 9)) {
    case 0:
        return Digits(random, 6); // only digits
    case 1:
        return Text(random, 8); // no comma
    case 2: {
        QByteArray row = Text(random, 4); // a few commas anywhere
        for (int i = Pick(random, 1, 7); i > 0; --i)
            row += ',' + Text(random, 4);
        return row;
    }
    default:
        break;
    }
    QByteArray row = Digits(random, 5) + ',' + Digits(random, 2) + ',' + Text(random, 10) + ',';
    // Kind 25 rows carry a flag, a year and a month; about 5% of flags are "x" and about 3% of
    // months "Jan", and numeric months run 0 to 13, outside 1 to 12.
    if (kind == 25) {
        const QByteArray flag = Chance(random, 5) ? QByteArray("x") : QByteArray::number(Pick(random, 0, 2));
        const QByteArray month = Chance(random, 3) ? QByteArray("Jan") : QByteArray::number(Pick(random, 0, 13));
        row += flag + ",2011," + month + ',';
    } else {
        row += "2011/01/" + Digits(random, 2) + ',';
    }
    return row + Keys.at(Pick(random, 0, static_cast<int>(Keys.size()) - 1));
}

QByteArray RandomReply(Random& random, int kind)
{
    QByteArray reply = "HTTP/1.0 200 OK\r\n";
    // Up to twelve lines after the status line, 70% of them empty, so the number of lines before
    // the first row varies from reply to reply.
    for (int i = Pick(random, 0, 12); i > 0; --i)
        reply += Chance(random, 70) ? QByteArray("\r\n") : QByteArray("X: y\r\n");
    for (int i = Pick(random, 0, 40); i > 0; --i) {
        if (Chance(random, 10)) {
            reply += QByteArray("\r\n").repeated(Pick(random, 1, 5));
            continue;
        }
        reply += Row(random, kind) + "\r\n";
    }
    // About 30% of replies end in a row with no line end, which a reader must still take in.
    if (Chance(random, 30))
        reply += Row(random, kind); // no line end at the very end
    return reply;
}

// Cut points, many of them where a cut does harm: inside a CR LF pair or a double-byte character.
QList<QByteArray> RandomReads(Random& random, const QByteArray& reply)
{
    QList<QByteArray> reads;
    qsizetype at = 0;
    while (at < reply.size()) {
        // Half of the reads are 1 to 3 bytes, which cuts most pairs and characters somewhere.
        qsizetype length = Pick(random, 1, Chance(random, 50) ? 3 : 40);
        const qsizetype cr = reply.indexOf('\r', at);
        // A 20% chance of ending the read right after the next CR: at the start of "HTTP/1.0 200
        // OK\r\n" the CR is at 15, so the read is 16 bytes and "\n" opens the next one.
        if (Chance(random, 20) && cr >= 0)
            length = cr + 1 - at;
        const qsizetype lead = reply.indexOf('\x82', at);
        // Checked after the CR cut, so when both chances hold this one sets the length.
        if (Chance(random, 20) && lead >= 0)
            length = lead + 1 - at;
        // The last read is shortened to what is left, so the reads joined give the reply exactly.
        length = std::min(length, reply.size() - at);
        reads << reply.mid(at, length);
        at += length;
    }
    return reads;
}

// What the window would show after applying every update so far, to compare with what the plain
// reader gives for the whole reply.
struct Shown
{
    QStringList Lines;
    QString EntryCount;
    qsizetype Selected = -1;
    std::optional<QString> Title;
};

// Runs the reply through both readers read by read: the plain reader on everything collected so
// far, the incremental reader on the new read only. Errors, shown lines, entry count, selection,
// title and each stored row and line must agree.
void CompareReadByRead(int kind, const QList<QByteArray>& reads, Random& random, const std::string& trace)
{
    SCOPED_TRACE(trace);
    NetworkRankingReader reader(kind);
    QByteArray collected;
    Shown shown;
    bool failed = false;
    QString ownCall = QStringLiteral("Q1AA");
    for (qsizetype read = 0; read < reads.size(); ++read) {
        SCOPED_TRACE("read " + std::to_string(read));
        // About 5% of reads switch the own call, including an empty one, and both readers get the
        // same value for that read.
        if (Chance(random, 5))
            ownCall = QStringList{"Q1AA", "Q1AB/P", "", "PSE INPUT"}.at(Pick(random, 0, 3));
        collected += reads.at(read) + "\r\n";
        std::optional<QString> plainError;
        NetworkRankingView view;
        try {
            view = ReadNetworkRanking(collected, kind, ownCall);
        } catch (const ConvertError& error) {
            plainError = error.Message();
        }
        std::optional<NetworkRankingUpdate> update;
        std::optional<QString> error;
        try {
            update = reader.Read(reads.at(read), ownCall);
        } catch (const ConvertError& failure) {
            error = failure.Message();
        }
        // After a failure the incremental reader neither throws nor updates.
        if (failed) {
            // Every read after a failed one fails again in the plain reader; the window stays.
            ASSERT_TRUE(plainError.has_value());
            ASSERT_FALSE(update.has_value());
            ASSERT_FALSE(error.has_value());
            continue;
        }
        // Both must fail on the same read with the same message, or neither may fail.
        ASSERT_EQ(error, plainError);
        if (error) {
            failed = true;
            continue;
        }
        ASSERT_TRUE(update.has_value());
        // An update replaces lines from FirstChanged on, so it may not point past the lines
        // already shown.
        ASSERT_LE(update->FirstChanged, shown.Lines.size());
        shown.Lines = shown.Lines.mid(0, update->FirstChanged) + update->Lines;
        ASSERT_EQ(shown.Lines, view.Lines);
        ASSERT_EQ(update->EntryCount, view.EntryCount);
        ASSERT_EQ(update->Selected, view.Selected);
        ASSERT_EQ(update->Title, view.Title);
        // The rows the incremental reader stores must equal the plain helpers' rows for the
        // collected bytes, cut rows joined by the kind's comma count.
        const QList<QByteArray> rows =
            JoinCutRows(GatherRankingRows(SplitReplyLines(collected)), RankingCommaCount(kind));
        ASSERT_EQ(reader.RowCount(), rows.size());
        for (qsizetype t = 0; t < rows.size(); ++t) {
            ASSERT_EQ(reader.Row(t), rows.at(t));
            ASSERT_EQ(reader.Line(t), view.Lines.at(t));
        }
    }
}
} // namespace

class NetworkRankingReaderTest : public testing::TestWithParam<int>
{
};

TEST_P(NetworkRankingReaderTest, ShowsWhatTheWholeReplyReadAfreshShowsAfterEveryRead)
{
    const int kind = GetParam();
    // A fixed seed per kind repeats the same 1500 replies on every run, so a failing round can be
    // found again.
    Random random(static_cast<unsigned>(kind) * 7919u);
    for (int round = 0; round < 1500; ++round) {
        const QByteArray reply = RandomReply(random, kind);
        CompareReadByRead(kind, RandomReads(random, reply), random, "round " + std::to_string(round));
        // Stops at the first fatal failure, so one fault does not report 1500 times.
        if (testing::Test::HasFatalFailure())
            return;
    }
}

// Kind 25 is the one whose rows carry the flag, year and month fields.
INSTANTIATE_TEST_SUITE_P(Kinds, NetworkRankingReaderTest, testing::Values(20, 50, 25));

// The first read ends one byte into a double-byte character; the second read finishes it, so row 1
// is redrawn from FirstChanged 1 with the whole character, and row 2, keyed with the own call
// Q1AB, is selected.
TEST(NetworkRankingReaderTest, ADoubleByteCharacterCutByAReadIsWholeAgainInItsJoinedRow)
{
    const QByteArray head = "HTTP/1.0 200 OK\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    NetworkRankingReader reader(20);
    reader.Read(head + "5,6,B,2011/01/02,B\r\n1234,45,Q1\x82", QStringLiteral("Q1AB"));
    const std::optional<NetworkRankingUpdate> update =
        reader.Read("\xa0,2011/01/31,Q1AA\r\n98,7,Q1AB,2011/01/30,Q1AB", QStringLiteral("Q1AB"));
    ASSERT_TRUE(update.has_value());
    ASSERT_EQ(reader.RowCount(), 3);
    EXPECT_EQ(update->FirstChanged, 1);
    EXPECT_EQ(reader.Line(1), QStringLiteral("2     Q1") + QString::fromUtf8("あ") + QString(8, QLatin1Char(' ')) +
                                  QStringLiteral("1234     45    2011/01/31") + QString(43, QLatin1Char(' ')));
    EXPECT_EQ(update->Selected, 2);
}

// A 3 MiB row is kept only up to ReplyLineLimit bytes, and the next row is read normally after it.
TEST(NetworkRankingReaderTest, KeepsTheFirst4096BytesOfALine)
{
    NetworkRankingReader reader(20);
    const QByteArray head = "HTTP/1.0 200 OK\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    const QByteArray row = "1,2,A,d," + QByteArray(3 * 1024 * 1024, 'K');
    reader.Read(head + row + "\r\n1,2,B,d,B", QStringLiteral("B"));
    ASSERT_EQ(reader.RowCount(), 2);
    EXPECT_EQ(reader.Row(0), row.left(ReplyLineLimit));
    EXPECT_EQ(reader.Row(1), "1,2,B,d,B");
}

TEST(NetworkRankingReaderTest, ReadsNoLinePast999999)
{
    NetworkRankingReader reader(20);
    const QByteArray head = "HTTP/1.0 200 OK\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    // Lines 8 to 999,999 are rows; line 1,000,000 is not read.
    const std::optional<NetworkRankingUpdate> update =
        reader.Read(head + QByteArray("x\r\n").repeated(LastRowLine - FirstDataLine) + "last\r\nnot read", QString());
    // The repeated "x" rows and "last" fill every row line up to LastRowLine.
    ASSERT_EQ(reader.RowCount(), LastRowLine - FirstDataLine + 1);
    EXPECT_EQ(reader.Row(reader.RowCount() - 1), "last");
    // The list says that it is cut, and nothing later can change it.
    ASSERT_TRUE(update.has_value());
    EXPECT_TRUE(update->Cut);
    EXPECT_TRUE(reader.Ended());
}

// A reply of a given number of lines: cut only when a row stands past line 999,999 or the reply reaches the
// byte ceiling.
struct CutCase
{
    const char* name;
    qsizetype rows;
    QByteArray after;
    bool cut;
};

class ReaderCutTest : public testing::TestWithParam<CutCase>
{
};

TEST_P(ReaderCutTest, SaysWhetherTheListIsCut)
{
    // In the 64 MiB case, 31 bytes of head, one 11-byte row and 67,108,824 bytes of "x" make
    // 67,108,866 bytes, two over the ceiling.
    NetworkRankingReader reader(20);
    const QByteArray reply = "HTTP/1.0 200 OK\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n" +
                             QByteArray("1,2,A,d,A\r\n").repeated(GetParam().rows) + GetParam().after;
    const std::optional<NetworkRankingUpdate> update = reader.Read(reply, QString());
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(update->Cut, GetParam().cut);
}

INSTANTIATE_TEST_SUITE_P(Ends, ReaderCutTest,
                         testing::Values(CutCase{"rows_up_to_line_999999", 999992, "", false},
                                         CutCase{"a_row_at_line_1000000", 999992, "1,2,B,d,B", true},
                                         CutCase{"empty_lines_past_line_999999", 999992, "\r\n\r\n", false},
                                         CutCase{"a_few_rows", 3, "", false},
                                         CutCase{"a_reply_of_64_mib", 1, QByteArray(67108864 - 40, 'x'), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkRankingReaderTest, ReadsUpTo64MiBOfAReply)
{
    // 64 MiB, that is 64 × 1024 × 1024 bytes.
    EXPECT_EQ(RankingReplyByteCeiling, 67108864);
}

struct OwnRowCase
{
    const char* name;
    QByteArray row;
    QString ownCall;
    qsizetype selected;
};

class ReaderOwnRowTest : public testing::TestWithParam<OwnRowCase>
{
};

// The reader compares only keys that can equal the base call sign: at most two bytes a character.
TEST_P(ReaderOwnRowTest, SelectsTheRowKeyedWithTheBaseCall)
{
    // Row 0 never matches the own calls used here, so a match selects index 1 and no match gives
    // -1.
    NetworkRankingReader reader(20);
    const std::optional<NetworkRankingUpdate> update = reader.Read(
        "HTTP/1.0 200 OK\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n1,2,A,d,A\r\n" + GetParam().row, GetParam().ownCall);
    ASSERT_TRUE(update.has_value());
    // The single-byte case shows that "q1ab" matches "Q1AB" in any case; a double-byte key one
    // character longer than the call is not selected.
    EXPECT_EQ(update->Selected, GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReaderOwnRowTest,
    testing::Values(OwnRowCase{"double_byte_key", "5,6,X,d,\x82\x60\x82\x61", QString::fromUtf8("ＡＢ"), 1},
                    OwnRowCase{"double_byte_key_any_case", "5,6,X,d,\x82\x81\x82\x82", QString::fromUtf8("ＡＢ"), 1},
                    OwnRowCase{"longer_double_byte_key", "5,6,X,d,\x82\x60\x82\x61\x82\x62", QString::fromUtf8("ＡＢ"),
                               -1},
                    OwnRowCase{"single_byte_key", "5,6,X,d,q1ab", QStringLiteral("Q1AB"), 1}),
    [](const auto& info) { return std::string(info.param.name); });

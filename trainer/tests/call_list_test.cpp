#include "call_list.h"
#include "errors.h"
#include "random.h"
#include "text_lines.h"

#include <QDateTime>
#include <QFile>
#include <QResource>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>

namespace {
struct LineCase
{
    const char* name;
    QString line;
    QString call;
};

class CallOfLineTest : public testing::TestWithParam<LineCase>
{
};

TEST_P(CallOfLineTest, TakesTextBeforeFirstBlank)
{
    EXPECT_EQ(CallOfLine(GetParam().line), GetParam().call);
}

INSTANTIATE_TEST_SUITE_P(Lines, CallOfLineTest,
                         testing::Values(LineCase{"with_fields", "QQ1ABC 599 TOKYO", "QQ1ABC"},
                                         LineCase{"without_blank", "QQ1ABC/P", "QQ1ABC/P"},
                                         LineCase{"starting_with_blank", " QQ1ABC", ""},
                                         LineCase{"lower_case_kept", "qq1abc", "qq1abc"},
                                         LineCase{"tab_is_no_blank", "QQ1ABC\tX", "QQ1ABC\tX"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pick as it was first written, the list loaded whole for every call: the kept lists must give the
// same calls from the same draws.
// The lines of a file or of one of the test's resources, which the program's file reader never opens.
QStringList LinesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? SplitLines(FromCp932(file.readAll())) : QStringList();
}

// The pick as it was first written, on the list loaded whole: the oracle of the kept lists' pick.
QString PlainPickCall(const QString& listPath, int callCount)
{
    const QStringList lines = LinesOf(listPath);
    const qsizetype count = std::clamp<qsizetype>(callCount, 0, lines.size());
    if (std::all_of(lines.cbegin(), lines.cbegin() + count, IsSkippedLine))
        throw FileError(QStringLiteral("no call"));
    for (;;) {
        const QString& line = lines[Random(static_cast<int>(count))];
        if (!IsSkippedLine(line))
            return CallOfLine(line);
    }
}

// `times` picks from the seed, up to the first that finds no call.
QStringList Draws(int seed, int times, const std::function<QString()>& pick)
{
    SetRandomSeed(static_cast<std::uint32_t>(seed));
    QStringList calls;
    for (int i = 0; i < times; ++i) {
        try {
            calls << pick();
        } catch (const FileError&) {
            calls << QStringLiteral("<no call>");
            break;
        }
    }
    return calls;
}

// The kept list's lines, skips and first call line against the lines of the list loaded whole.
void ExpectLinesOf(const CallListText& kept, const QStringList& lines, int round)
{
    ASSERT_EQ(kept.LineCount(), lines.size()) << round;
    qsizetype firstCall = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(kept.Line(i), lines[i]) << round << " line " << i;
        ASSERT_EQ(kept.IsSkipped(i), IsSkippedLine(lines[i])) << round << " line " << i;
        if (!IsSkippedLine(lines[i]))
            firstCall = std::min(firstCall, i);
    }
    ASSERT_EQ(kept.FirstCallLine(), firstCall) << round;
}

class CallListFileTest : public testing::Test
{
protected:
    QString Write(const QByteArray& bytes, const QString& name = "list.spc")
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Rewrites the file with its modification time set, as an edit on disk leaves it.
    void Rewrite(const QString& path, const QByteArray& bytes, const QDateTime& modified)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    QSet<QString> Picks(const QString& path, int callCount, int times = 200)
    {
        SetRandomSeed(7);
        QSet<QString> calls;
        for (int i = 0; i < times; ++i)
            calls.insert(lists.Pick(path, callCount));
        return calls;
    }

    QTemporaryDir dir;
    CallLists lists;
};

TEST_F(CallListFileTest, OpeningCountsEveryLineAndShowsTheFileName)
{
    const QString path = Write("; header\r\nQQ1ABC 599\r\n\r\nqq2xyz\r\n;end");
    const ActiveList list = lists.OpenExternal(path);
    EXPECT_FALSE(list.OfficialList);
    EXPECT_EQ(list.ListFile, path);
    EXPECT_EQ(list.CallCount, 5);
    EXPECT_EQ(list.Indicator.Text, "list.spc");
    EXPECT_EQ(list.Indicator.Rgb, 0x000080u);

    const ActiveList official = lists.Official(Write("AA1A\r\nBB2B\r\nCC3C\r\n", "builtin.spc"));
    EXPECT_TRUE(official.OfficialList);
    EXPECT_EQ(official.ListFile, "Official");
    EXPECT_EQ(official.CallCount, 3);
    EXPECT_EQ(official.Indicator.Text, "Official");
    EXPECT_EQ(official.Indicator.Rgb, 0xFF0000u);
}

TEST_F(CallListFileTest, ListWithoutCallIsRefusedWhenOpened)
{
    const QString good = Write("AA1A\r\n", "good.spc");
    const int callCount = lists.OpenExternal(good).CallCount;
    for (const QByteArray& bytes : {QByteArray(), QByteArray("; only\r\n;comments\r\n"), QByteArray("\r\n;x\r\n\r\n")})
        EXPECT_THROW(lists.OpenExternal(Write(bytes)), FileError) << bytes.toStdString();
    EXPECT_THROW(lists.OpenExternal(dir.filePath("missing.spc")), FileError);
    EXPECT_EQ(lists.Pick(good, callCount), "AA1A") << "the list active before still gives its calls";
}

TEST_F(CallListFileTest, PickSkipsCommentAndEmptyLines)
{
    const QString path = Write(";a\r\n;b\r\nQQ1ABC 599\r\n\r\n;c");
    EXPECT_EQ(Picks(path, 5), QSet<QString>({"QQ1ABC"}));

    const QString several = Write("; x\r\nAA1A\r\n\r\nbb2b\r\n;y\r\n CC3C\r\n", "several.spc");
    EXPECT_EQ(Picks(several, 6), QSet<QString>({"AA1A", "bb2b", ""}));
}

// A list of a few calls among many comment and empty lines: the pick draws among the calls alone (one
// draw, whatever the number of other lines), and only among those below the count.
TEST_F(CallListFileTest, SparseListPicksOnlyCallsBelowTheCount)
{
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += i == 10 ? "AA1A\r\n" : i == 2500 ? "BB2B 599\r\n" : i == 4998 ? "CC3C\n" : i % 3 ? ";\r\n" : "\r\n";
    const QString path = Write(bytes);
    const int callCount = lists.OpenExternal(path).CallCount;
    ASSERT_EQ(callCount, 5000);
    const CallListText text = CallListText::Read(path);
    ASSERT_NE(text.SparseCallLines(), nullptr);
    EXPECT_EQ(*text.SparseCallLines(), (std::vector<qsizetype>{10, 2500, 4998}));

    EXPECT_EQ(Picks(path, callCount), QSet<QString>({"AA1A", "BB2B", "CC3C"}));
    EXPECT_EQ(Picks(path, 4998), QSet<QString>({"AA1A", "BB2B"}));
    EXPECT_EQ(Picks(path, 11), QSet<QString>({"AA1A"}));
    EXPECT_THROW(lists.Pick(path, 10), FileError);
    SetRandomSeed(3);
    lists.Pick(path, callCount);
    const int afterOnePick = Random(1000000);
    SetRandomSeed(3);
    Random(3);
    EXPECT_EQ(Random(1000000), afterOnePick) << "one draw per pick";

    // A list where calls are many is not kept twice: the pick draws again on the others, as it always did.
    EXPECT_EQ(CallListText::Read(Write("AA1A\r\n;\r\nBB2B\r\n", "dense.spc")).SparseCallLines(), nullptr);
}

// Random sparse lists: the pick among the calls alone takes the calls the first pick takes, and no other
// line.
TEST_F(CallListFileTest, SparsePickTakesTheCallsThePlainPickTakes)
{
    std::mt19937 generator(23);
    std::uniform_int_distribution<int> kind(0, 99);
    for (int round = 0; round < 8; ++round) {
        QByteArray bytes;
        for (int i = 0; i < 400; ++i) {
            const int k = kind(generator);
            bytes += k < 2 ? "QQ" + QByteArray::number(i) + (k == 0 ? " 599\r\n" : "\n")
                           : QByteArray(k < 60 ? ";c\r\n" : "\r\n");
        }
        const QString path = Write(bytes, QStringLiteral("sparse%1.spc").arg(round));
        const CallListText text = CallListText::Read(path);
        if (text.FirstCallLine() >= text.LineCount())
            continue;
        ASSERT_NE(text.SparseCallLines(), nullptr) << round;
        for (const int count : {400, 200}) {
            QSet<QString> plain;
            try {
                SetRandomSeed(round);
                for (int i = 0; i < 200; ++i)
                    plain.insert(PlainPickCall(path, count));
            } catch (const FileError&) {
                EXPECT_THROW(lists.Pick(path, count), FileError);
                continue;
            }
            EXPECT_EQ(Picks(path, count), plain) << round << " count " << count;
        }
    }
}

TEST_F(CallListFileTest, PickSeesTheFileAsItIsNow)
{
    const QString path = Write("AA1A\r\nBB2B\r\nCC3C\r\nDD4D\r\n");
    const int callCount = lists.OpenExternal(path).CallCount;

    Write("EE5E\r\n;\r\n");
    EXPECT_EQ(Picks(path, callCount), QSet<QString>({"EE5E"})) << "shortened: counted again";

    Write("FF6F\r\nGG7G\r\nHH8H\r\nJJ9J\r\nKK0K\r\nLL1L\r\n");
    EXPECT_EQ(Picks(path, 2), QSet<QString>({"FF6F", "GG7G"})) << "grown: the count opened with stands";

    Write(";\r\n\r\n");
    EXPECT_THROW(lists.Pick(path, callCount), FileError) << "no call left";
    QFile::remove(path);
    EXPECT_THROW(lists.Pick(path, callCount), FileError);
}

// The list is read again only when its size or modification time changed: an edit that keeps both (set
// back on purpose here) is not seen, one that changes either is.
TEST_F(CallListFileTest, ListIsReadAgainOnlyWhenItsFileChanged)
{
    const QDateTime opened = QDateTime::currentDateTime().addSecs(-60);
    const QString path = Write("AA1A\r\n");
    Rewrite(path, "AA1A\r\n", opened);
    const int callCount = lists.OpenExternal(path).CallCount;

    Rewrite(path, "BB2B\r\n", opened);
    EXPECT_EQ(lists.Pick(path, callCount), "AA1A") << "unchanged stamp: kept in memory";
    Rewrite(path, "CC3C\r\n", opened.addSecs(1));
    EXPECT_EQ(lists.Pick(path, callCount), "CC3C") << "newer modification time";
    Rewrite(path, "DD4D/P\r\n", opened.addSecs(1));
    EXPECT_EQ(lists.Pick(path, callCount), "DD4D/P") << "other size";
    Rewrite(path, "DD4X/P\r\n", opened.addSecs(1).addMSecs(500));
    EXPECT_EQ(lists.Pick(path, callCount), "DD4X/P") << "same size, later within the same second";

    const QString builtIn = Write("EE5E\r\n", "builtin.spc");
    EXPECT_EQ(lists.Official(builtIn).CallCount, 1);
    Write("FF6F\r\nGG7G\r\n", "builtin.spc");
    EXPECT_EQ(lists.Official(builtIn).CallCount, 1) << "the built-in list is read once";
    EXPECT_EQ(lists.Pick(builtIn, 1), "EE5E");
}

// Lines as the file reader cuts them: CR LF, LF alone, a CR elsewhere, a last line without its end, bytes
// of the code page's double-byte and undefined ranges, comments, blanks and empty lines.
QByteArray RandomList(std::mt19937& generator, int lines)
{
    static const QByteArray Pieces[] = {"QQ1ABC", "ja1",  "/",    " ",  " 599", ";",      "\r",   "\x81\x40",
                                        "\x82",   "\xB1", "\xFF", "\t", "7",    "\x81\n", "\r\r", "W"};
    std::uniform_int_distribution<int> piece(0, static_cast<int>(std::size(Pieces)) - 1);
    std::uniform_int_distribution<int> length(0, 6);
    std::uniform_int_distribution<int> end(0, 3);
    QByteArray bytes;
    for (int i = 0; i < lines; ++i) {
        for (int n = length(generator); n > 0; --n)
            bytes += Pieces[piece(generator)];
        if (i + 1 < lines || end(generator) != 0)
            bytes += end(generator) == 0 ? "\n" : "\r\n";
    }
    return bytes;
}

TEST_F(CallListFileTest, KeptListGivesTheLinesAndPicksOfTheListLoadedWhole)
{
    std::mt19937 generator(20261216);
    for (int round = 0; round < 300; ++round) {
        const int lineCount = round < 100 ? round % 10 : 50 + round * 3;
        const QByteArray bytes = RandomList(generator, lineCount);
        const QString path = Write(bytes, QStringLiteral("r%1.spc").arg(round));
        const QStringList lines = LoadLines(path);
        ExpectLinesOf(CallListText::Read(path), lines, round);
        ExpectLinesOf(CallListText::InPlace(bytes), lines, round);
        if (HasFailure())
            return;

        for (const int callCount : {0, 1, static_cast<int>(lines.size()) / 2, static_cast<int>(lines.size()) + 5})
            EXPECT_EQ(Draws(round, 20, [&] { return lists.Pick(path, callCount); }),
                      Draws(round, 20, [&] { return PlainPickCall(path, callCount); }))
                << round << " count " << callCount;
    }
}

// Lists far longer than one piece of reading, with lines across the pieces' borders, and runs of empty
// lines that put many line ends in one word.
TEST_F(CallListFileTest, LongListIsCountedAndIndexedAsTheListLoadedWhole)
{
    std::mt19937 generator(7);
    for (int round = 0; round < 4; ++round) {
        QByteArray bytes = round % 2 == 0 ? QByteArray("\n\n\n\n\n\n\n\n\n\n\n;x\n") : QByteArray();
        bytes += RandomList(generator, 60000);
        bytes += QByteArray(1000, '\n') + "LAST\r";
        const QString path = Write(bytes, QStringLiteral("long%1.spc").arg(round));
        const QStringList lines = LoadLines(path);
        ExpectLinesOf(CallListText::Read(path), lines, round);
        ExpectLinesOf(CallListText::InPlace(bytes), lines, round);
        if (HasFailure())
            return;
    }
}

// The built-in list is a resource: stored as it is, its lines are used where they lie; compressed (as rcc
// stores a file by default), it is read. Either way it gives the lines and picks of the list loaded whole.
struct BuiltInCase
{
    const char* path;
    bool stored; // as it is, not compressed
};

class BuiltInListTest : public testing::TestWithParam<BuiltInCase>
{
};

TEST_P(BuiltInListTest, GivesTheLinesAndPicksOfTheListLoadedWhole)
{
    const QString path = QString::fromLatin1(GetParam().path);
    const QStringList lines = LinesOf(path);
    ASSERT_FALSE(lines.isEmpty());
    const QResource resource(path);
    ASSERT_EQ(resource.compressionAlgorithm() == QResource::NoCompression, GetParam().stored);
    if (GetParam().stored)
        ExpectLinesOf(CallListText::InPlace(QByteArrayView(reinterpret_cast<const char*>(resource.data()),
                                                           static_cast<qsizetype>(resource.size()))),
                      lines, 0);

    CallLists lists;
    const int callCount = lists.Official(path).CallCount;
    ASSERT_EQ(callCount, lines.size());
    for (const int count : {1, 2, 3, callCount / 2, callCount})
        EXPECT_EQ(Draws(count, 40, [&] { return lists.Pick(path, count); }),
                  Draws(count, 40, [&] { return PlainPickCall(path, count); }))
            << "count " << count;
}

INSTANTIATE_TEST_SUITE_P(Resources, BuiltInListTest,
                         testing::Values(BuiltInCase{":/SPC", true}, // the program's: nothing to unpack at start
                                         BuiltInCase{":/test/stored.spc", true},
                                         BuiltInCase{":/test/compressed.spc", false},
                                         BuiltInCase{":/test/compressed-official.spc", false}));
} // namespace

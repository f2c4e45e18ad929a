#include "call_list.h"
#include "errors.h"
#include "random.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

    QSet<QString> Picks(const QString& path, int callCount, int times = 200)
    {
        SetRandomSeed(7);
        QSet<QString> calls;
        for (int i = 0; i < times; ++i)
            calls.insert(PickCall(path, callCount));
        return calls;
    }

    QTemporaryDir dir;
};

TEST_F(CallListFileTest, OpeningCountsEveryLineAndShowsTheFileName)
{
    const QString path = Write("; header\r\nQQ1ABC 599\r\n\r\nqq2xyz\r\n;end");
    const ActiveList list = OpenExternalList(path);
    EXPECT_FALSE(list.OfficialList);
    EXPECT_EQ(list.ListFile, path);
    EXPECT_EQ(list.CallCount, 5);
    EXPECT_EQ(list.Indicator.Text, "list.spc");
    EXPECT_EQ(list.Indicator.Rgb, 0x000080u);

    const ActiveList official = OfficialCallList(Write("AA1A\r\nBB2B\r\nCC3C\r\n", "builtin.spc"));
    EXPECT_TRUE(official.OfficialList);
    EXPECT_EQ(official.ListFile, "Official");
    EXPECT_EQ(official.CallCount, 3);
    EXPECT_EQ(official.Indicator.Text, "Official");
    EXPECT_EQ(official.Indicator.Rgb, 0xFF0000u);
}

TEST_F(CallListFileTest, ListWithoutCallIsRefusedWhenOpened)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray("; only\r\n;comments\r\n"), QByteArray("\r\n;x\r\n\r\n")})
        EXPECT_THROW(OpenExternalList(Write(bytes)), FileError) << bytes.toStdString();
    EXPECT_THROW(OpenExternalList(dir.filePath("missing.spc")), FileError);
}

TEST_F(CallListFileTest, PickSkipsCommentAndEmptyLines)
{
    const QString path = Write(";a\r\n;b\r\nQQ1ABC 599\r\n\r\n;c");
    EXPECT_EQ(Picks(path, 5), QSet<QString>({"QQ1ABC"}));

    const QString several = Write("; x\r\nAA1A\r\n\r\nbb2b\r\n;y\r\n CC3C\r\n", "several.spc");
    EXPECT_EQ(Picks(several, 6), QSet<QString>({"AA1A", "bb2b", ""}));
}

TEST_F(CallListFileTest, PickSeesTheFileAsItIsNow)
{
    const QString path = Write("AA1A\r\nBB2B\r\nCC3C\r\nDD4D\r\n");
    const int callCount = OpenExternalList(path).CallCount;

    Write("EE5E\r\n;\r\n");
    EXPECT_EQ(Picks(path, callCount), QSet<QString>({"EE5E"})) << "shortened: counted again";

    Write("FF6F\r\nGG7G\r\nHH8H\r\nJJ9J\r\nKK0K\r\nLL1L\r\n");
    EXPECT_EQ(Picks(path, 2), QSet<QString>({"FF6F", "GG7G"})) << "grown: the count opened with stands";

    Write(";\r\n\r\n");
    EXPECT_THROW(PickCall(path, callCount), FileError) << "no call left";
    QFile::remove(path);
    EXPECT_THROW(PickCall(path, callCount), FileError);
}
} // namespace

#include "errors.h"
#include "text_lines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct SplitCase
{
    const char* name;
    QString text;
    QStringList lines;
};

class SplitLinesTest : public testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitLinesTest, SplitsAtLfAndCrLf)
{
    EXPECT_EQ(SplitLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Lines, SplitLinesTest,
                         testing::Values(SplitCase{"empty", "", {}}, SplitCase{"crlf", "A\r\nB\r\n", {"A", "B"}},
                                         SplitCase{"lf", "A\nB\n", {"A", "B"}},
                                         SplitCase{"last_without_end", "A\r\nB", {"A", "B"}},
                                         SplitCase{"empty_lines_kept", "\r\n\r\nX", {"", "", "X"}},
                                         SplitCase{"lone_cr_stays_in_line", "A\rB", {"A\rB"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ControlCase
{
    const char* name;
    QString text;
    QString kept;
};

class WithoutControlCharactersTest : public testing::TestWithParam<ControlCase>
{
};

TEST_P(WithoutControlCharactersTest, KeepsTheTextOnOneLine)
{
    EXPECT_EQ(WithoutControlCharacters(GetParam().text), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WithoutControlCharactersTest,
    testing::Values(ControlCase{"plain_call_kept", "QQ1ABC/P_", "QQ1ABC/P_"},
                    ControlCase{"blanks_and_punctuation_kept", " A-B ", " A-B "},
                    ControlCase{"crlf_pasted", "qq1x\r\nyz\r\n", "qq1xyz"},
                    ControlCase{"cr_only_line_ends", "QQ1X\rDE/on\r", "QQ1XDE/on"},
                    ControlCase{"tab_escape_soh_del",
                                QString::fromUtf16(u"\tQ\x1bQ\x01"
                                                   u"1\x7f"),
                                "QQ1"},
                    ControlCase{"c1_next_line", QString::fromUtf16(u"QQ\u00851"), "QQ1"},
                    ControlCase{"unicode_line_and_paragraph_separators", QString::fromUtf16(u"Q\u2028Q\u20291"), "QQ1"},
                    ControlCase{"katakana_kept", QString::fromUtf16(u"\uFF71QQ"), QString::fromUtf16(u"\uFF71QQ")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLines, SaveWritesCrLfAndLoadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.txt");
    SaveLines(path, {"QQ1ABC", "", "DE/on"});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("QQ1ABC\r\n\r\nDE/on\r\n"));
    EXPECT_EQ(LoadLines(path), QStringList({"QQ1ABC", "", "DE/on"}));
}

TEST(TextLines, HalfWidthKatakanaIsOneByteOnDisk)
{
    const QString katakana = QString::fromUtf8("ｱｲｳ");
    EXPECT_EQ(ToCp932(katakana), QByteArray("\xB1\xB2\xB3"));
    EXPECT_EQ(FromCp932(QByteArray("\xB1\xB2\xB3")), katakana);
    EXPECT_EQ(FromCp932(ToCp932(QString::fromUtf8("日本"))), QString::fromUtf8("日本"));
}

// ASCII text skips the converter; the converter, made to run by a double-byte character after the text, is
// the oracle for every ASCII code in both directions.
TEST(TextLines, AsciiConvertsAsTheConverterDoes)
{
    const QByteArray hiragana("\x82\xA0");
    QByteArray all;
    for (int code = 0; code < 0x80; ++code)
        all.append(static_cast<char>(code));
    for (const QByteArray& ascii : {all, QByteArray("QQ1ABC,2398,20\\~"), QByteArray()}) {
        const QString converted = FromCp932(ascii + hiragana);
        ASSERT_EQ(converted.size(), ascii.size() + 1);
        EXPECT_EQ(FromCp932(ascii), converted.left(ascii.size()));
        EXPECT_EQ(ToCp932(FromCp932(ascii)), ascii);
        EXPECT_EQ(ToCp932(converted), ascii + hiragana);
    }
}

TEST(TextLines, MissingFileRaisesFileError)
{
    QTemporaryDir dir;
    EXPECT_THROW(LoadLines(dir.filePath("none.txt")), FileError);
    EXPECT_THROW(SaveLines(dir.filePath("no/such/folder.txt"), {"x"}), FileError);
}

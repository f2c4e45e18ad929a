#include "../fuzz/cp932_reference.h"
#include "errors.h"
#include "text_lines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <iterator>
#include <random>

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

// Random texts of ASCII, half-width katakana, kanji, Latin letters the code page lacks, the replacement
// character, lone and paired surrogates: each unit converts as the converter converts it in the whole text.
TEST(TextLines, ConversionOutMatchesTheWholeTextConverter)
{
    static const char16_t Units[] = {u'Q',   u'1',   u'?',   u'\r',  0xFF71, 0x65E5, 0x3042, 0x00E9, 0x00D8,
                                     0xFFFD, 0xD83D, 0xDE00, 0x2028, 0x00A5, 0x203E, 0xFF5E, 0x2225};
    std::mt19937 generator(19);
    std::uniform_int_distribution<int> unit(0, static_cast<int>(std::size(Units)) - 1);
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    for (int round = 0; round < 300; ++round) {
        QString text;
        for (int i = round % 40; i > 0; --i)
            text += QChar(i % 5 == 0 ? char16_t(any(generator)) : Units[unit(generator)]);
        ASSERT_EQ(ToCp932(text), WholeTextToCp932(text)) << round;
        EXPECT_EQ(FromCp932(ToCp932(FromCp932(ToCp932(text)))), FromCp932(ToCp932(text))) << round;
    }
}

TEST(TextLines, MissingFileRaisesFileError)
{
    QTemporaryDir dir;
    EXPECT_THROW(LoadLines(dir.filePath("none.txt")), FileError);
    EXPECT_THROW(SaveLines(dir.filePath("no/such/folder.txt"), {"x"}), FileError);
}

namespace {
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The names in a folder, to see that a failed save leaves no temporary file behind.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

struct FailedStepCase
{
    const char* name;
    SaveStep step;
    int error;
};

class FailedSaveStepTest : public testing::TestWithParam<FailedStepCase>
{
protected:
    void TearDown() override { FailSaveStepForTesting(GetParam().step, 0); }
};

// Whichever step the system refuses, the old file stays as it was, nothing else is left in the folder and
// the caller hears of it with the system's message.
TEST_P(FailedSaveStepTest, LeavesTheOldFileAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("20.txt");
    SaveLines(path, {"98,2026/12/01,QQ1ABC,30,Official,"});
    const QByteArray before = FileBytes(path);
    FailSaveStepForTesting(GetParam().step, GetParam().error);
    try {
        SaveLines(path, {"98,2026/12/01,QQ1ABC,30,Official,", "99,2026/12/02,QQ1ABC,31,Official,"});
        ADD_FAILURE() << "the save reported success";
    } catch (const FileError& error) {
        EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains(QString::fromLocal8Bit(std::strerror(GetParam().error))))
            << error.Message().toStdString();
    }
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(Entries(dir.path()), QStringList{"20.txt"});
    // The next save, with the system willing again, goes through.
    FailSaveStepForTesting(GetParam().step, 0);
    SaveLines(path, {"X"});
    EXPECT_EQ(FileBytes(path), QByteArray("X\r\n"));
    EXPECT_EQ(Entries(dir.path()), QStringList{"20.txt"});
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedSaveStepTest,
                         testing::Values(FailedStepCase{"create_enospc", SaveStep::Create, ENOSPC},
                                         FailedStepCase{"create_eio", SaveStep::Create, EIO},
                                         FailedStepCase{"write_enospc", SaveStep::Write, ENOSPC},
                                         FailedStepCase{"write_eio", SaveStep::Write, EIO},
                                         FailedStepCase{"sync_enospc", SaveStep::Sync, ENOSPC},
                                         FailedStepCase{"sync_eio", SaveStep::Sync, EIO},
                                         FailedStepCase{"close_enospc", SaveStep::Close, ENOSPC},
                                         FailedStepCase{"close_eio", SaveStep::Close, EIO},
                                         FailedStepCase{"rename_enospc", SaveStep::Rename, ENOSPC},
                                         FailedStepCase{"rename_eio", SaveStep::Rename, EIO}),
                         [](const auto& info) { return std::string(info.param.name); });

// A small file system filled to the last block: the write itself is refused (the data would fit in Qt's
// buffer, which is where QSaveFile lost the error). Needs root to mount, as CI runs.
TEST(TextLines, FullFileSystemKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath("full");
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    if (::geteuid() != 0)
        GTEST_SKIP() << "not root: cannot mount a small tmpfs to fill";
    if (::mount("cw_velmo_test", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount
    {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(mountPoint)};

    const QString path = mountPoint + "/cw_velmo.ini";
    SaveLines(path, {"QQ1ABC", "DE/on"});
    const QByteArray before = FileBytes(path);
    {
        QFile filler(mountPoint + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    for (const qsizetype lineLength : {8, 100000}) {
        EXPECT_THROW(SaveLines(path, {QString(lineLength, 'Q'), "DE/off"}), FileError) << lineLength;
        EXPECT_EQ(FileBytes(path), before);
        EXPECT_EQ(Entries(mountPoint), QStringList({"cw_velmo.ini", "filler"}));
    }
}

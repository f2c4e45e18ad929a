#include "../fuzz/cp932_reference.h"
#include "errors.h"
#include "text_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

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
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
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
                         testing::Values(FailedStepCase{"access_eacces", SaveStep::Access, EACCES},
                                         FailedStepCase{"access_erofs", SaveStep::Access, EROFS},
                                         FailedStepCase{"create_enospc", SaveStep::Create, ENOSPC},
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

class WritesInPartsTest : public testing::TestWithParam<std::size_t>
{
protected:
    void TearDown() override { TakeWritesInPartsForTesting(0); }
};

// The system may take a write only in part: the save goes on from where it stopped until the last byte is
// written, whatever the sizes of the parts and of the text.
TEST_P(WritesInPartsTest, EveryByteReachesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QQ1ABC1.log");
    TakeWritesInPartsForTesting(GetParam());
    for (const QStringList& lines : {QStringList{"Q"}, QStringList{"QQ1ABC", ""}, QStringList{QString(8190, 'Q'), "Z"},
                                     QStringList(1000, "Great!! QQ1ABC 25WPM")}) {
        QByteArray expected;
        for (const QString& line : lines)
            expected += line.toLatin1() + "\r\n";
        SaveLines(path, lines);
        EXPECT_EQ(FileBytes(path), expected) << GetParam() << " bytes a write, " << expected.size() << " in all";
    }
}

INSTANTIATE_TEST_SUITE_P(PartSizes, WritesInPartsTest, testing::Values(1, 2, 3, 7, 4096),
                         [](const auto& info) { return "at_most_" + std::to_string(info.param) + "_bytes"; });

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

namespace {
QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

struct stat StatusOf(const QString& path)
{
    struct stat status = {};
    ::lstat(Native(path).constData(), &status);
    return status;
}

// What a symbolic link holds, empty for a file that is none.
QString LinkHolds(const QString& path)
{
    char holds[4096];
    const ssize_t length = ::readlink(Native(path).constData(), holds, sizeof holds);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(holds, length));
}

mode_t ModeOf(const QString& path)
{
    return StatusOf(path).st_mode & 07777;
}

// The error a save raised, empty when it went through.
QString SaveError(const QString& path, const QStringList& lines)
{
    try {
        SaveLines(path, lines);
        return QString();
    } catch (const FileError& error) {
        return error.Message();
    }
}

QString SystemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The user and group of a process without root's rights.
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

// What a save did as a user without root's rights: its error (empty when it went through), or the reason why
// no such save could be made.
struct UnprivilegedSave
{
    std::optional<QString> error;
    QString reason;
};

// Saves as a user without root's rights: in this process when it has none; as root in a child process that
// gives them up for the user "nobody" with the given groups (its own group first), since the tests run as
// root, who may write any file.
UnprivilegedSave SaveAsUnprivilegedUser(const QString& path, const QStringList& lines,
                                        const std::vector<gid_t>& groups = {NoGroup})
{
    if (::geteuid() != 0)
        return {SaveError(path, lines), QString()};
    int channel[2];
    if (::pipe(channel) != 0)
        return {std::nullopt, "no pipe: " + SystemMessage(errno)};
    const pid_t child = ::fork();
    if (child < 0)
        return {std::nullopt, "no child process: " + SystemMessage(errno)};
    if (child == 0) {
        ::close(channel[0]);
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(groups.front()) != 0 || ::setuid(Nobody) != 0 ||
            ::geteuid() == 0)
            ::_exit(2);
        const QByteArray message = ("!" + SaveError(path, lines)).toUtf8();
        const bool sent = ::write(channel[1], message.constData(), message.size()) == message.size();
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    QByteArray message;
    char piece[4096];
    for (ssize_t got; (got = ::read(channel[0], piece, sizeof piece)) != 0;) {
        if (got > 0)
            message.append(piece, got);
        else if (errno != EINTR)
            break;
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2)
        return {std::nullopt, "cannot give up root's rights in a child process"};
    if (WEXITSTATUS(status) != 0 || !message.startsWith('!'))
        return {std::nullopt, "the child process reported nothing"};
    return {QString::fromUtf8(message.mid(1)), QString()};
}

// A folder that the user of SaveAsUnprivilegedUser may write, as a user's own folder is.
struct SharedFolder
{
    SharedFolder() { ::chmod(Native(dir.path()).constData(), 0777); }
    QString FilePath(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};
} // namespace

struct LinkCase
{
    const char* name;
    QStringList links; // each link (relative to the folder) and, after a tab, what it holds
    QString saved;     // the name the save is given
    QString target;    // the file that takes the lines
    bool targetExists; // whether the target holds lines before the save
};

class SaveThroughLinkTest : public testing::TestWithParam<LinkCase>
{
};

// A link stays a link and still leads where it led; the file it leads to takes the lines, with no temporary
// file left beside the link or the target.
TEST_P(SaveThroughLinkTest, WritesTheFileTheLinkLeadsTo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("records"));
    if (GetParam().targetExists)
        SaveLines(dir.filePath(GetParam().target), {"old"});
    for (const QString& link : GetParam().links) {
        const QString name = link.section('\t', 0, 0);
        QString holds = link.section('\t', 1);
        holds.replace("$DIR", dir.path());
        ASSERT_EQ(::symlink(Native(holds).constData(), Native(dir.filePath(name)).constData()), 0)
            << name.toStdString();
    }

    SaveLines(dir.filePath(GetParam().saved), {"QQ1ABC", "DE/on"});

    EXPECT_EQ(FileBytes(dir.filePath(GetParam().target)), QByteArray("QQ1ABC\r\nDE/on\r\n"));
    for (const QString& link : GetParam().links) {
        const QString name = link.section('\t', 0, 0);
        QString holds = link.section('\t', 1);
        holds.replace("$DIR", dir.path());
        EXPECT_TRUE(S_ISLNK(StatusOf(dir.filePath(name)).st_mode)) << name.toStdString();
        EXPECT_EQ(LinkHolds(dir.filePath(name)), holds) << name.toStdString();
    }
    QStringList everything = Entries(dir.path()) + Entries(dir.filePath("records"));
    everything.sort();
    QStringList expected;
    for (const QString& link : GetParam().links)
        expected << QFileInfo(link.section('\t', 0, 0)).fileName();
    expected << "records" << QFileInfo(GetParam().target).fileName();
    expected.sort();
    EXPECT_EQ(everything, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, SaveThroughLinkTest,
    testing::Values(LinkCase{"beside_the_target", {"cw_velmo.ini\tkept.ini"}, "cw_velmo.ini", "kept.ini", true},
                    LinkCase{"into_a_folder", {"20.txt\trecords/20.txt"}, "20.txt", "records/20.txt", true},
                    LinkCase{"absolute", {"20.txt\t$DIR/records/20.txt"}, "20.txt", "records/20.txt", true},
                    LinkCase{"relative_to_the_link_not_the_working_folder",
                             {"records/20.txt\t../kept.txt"},
                             "records/20.txt",
                             "kept.txt",
                             true},
                    LinkCase{"chain_of_links",
                             {"20.txt\tfirst.txt", "first.txt\trecords/second.txt", "records/second.txt\t../kept.txt"},
                             "20.txt",
                             "kept.txt",
                             true},
                    LinkCase{"to_a_missing_file", {"20.txt\trecords/new.txt"}, "20.txt", "records/new.txt", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A link that leads back to itself leads to no file: the save fails and the link stays.
TEST(TextLines, SaveThroughALinkLoopFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("20.txt");
    ASSERT_EQ(::symlink("loop.txt", Native(path).constData()), 0);
    ASSERT_EQ(::symlink("20.txt", Native(dir.filePath("loop.txt")).constData()), 0);
    const QString error = SaveError(path, {"x"});
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(error.contains(SystemMessage(ELOOP))) << error.toStdString();
    EXPECT_TRUE(S_ISLNK(StatusOf(path).st_mode));
    EXPECT_EQ(Entries(dir.path()), QStringList({"20.txt", "loop.txt"}));
}

class SaveKeepsModeTest : public testing::TestWithParam<mode_t>
{
};

TEST_P(SaveKeepsModeTest, ReplacedFileKeepsItsMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QQ1ABC20.zrt");
    SaveLines(path, {"old"});
    ASSERT_EQ(::chmod(Native(path).constData(), GetParam()), 0);
    SaveLines(path, {"new"});
    EXPECT_EQ(FileBytes(path), QByteArray("new\r\n"));
    EXPECT_EQ(ModeOf(path), GetParam()) << std::oct << ModeOf(path);
}

INSTANTIATE_TEST_SUITE_P(Modes, SaveKeepsModeTest, testing::Values(0600, 0640, 0604, 0660, 0751, 0777),
                         [](const auto& info) {
                             return "mode_0" + std::to_string(info.param / 64) + std::to_string(info.param / 8 % 8) +
                                    std::to_string(info.param % 8);
                         });

// A new file gets the permissions every new file of the user gets.
TEST(TextLines, NewFileGetsTheUsualMode)
{
    QTemporaryDir dir;
    const mode_t mask = ::umask(0027);
    SaveLines(dir.filePath("20.txt"), {"x"});
    ::umask(mask);
    EXPECT_EQ(ModeOf(dir.filePath("20.txt")), mode_t(0640)) << std::oct << ModeOf(dir.filePath("20.txt"));
}

// Root, saving a user's file, leaves it the user's.
TEST(TextLines, SaveByRootKeepsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "not root: cannot give a file to another user";
    QTemporaryDir dir;
    const QString path = dir.filePath("cw_velmo.ini");
    SaveLines(path, {"old"});
    ASSERT_EQ(::chown(Native(path).constData(), Nobody, 4242), 0);
    ASSERT_EQ(::chmod(Native(path).constData(), 0640), 0);
    SaveLines(path, {"new"});
    EXPECT_EQ(FileBytes(path), QByteArray("new\r\n"));
    EXPECT_EQ(StatusOf(path).st_uid, Nobody);
    EXPECT_EQ(StatusOf(path).st_gid, gid_t(4242));
    EXPECT_EQ(ModeOf(path), mode_t(0640));
}

struct UnprivilegedCase
{
    const char* name;
    mode_t mode;
    bool ownFile;              // the user's own file, else root's
    gid_t groupBefore;         // the file's group
    std::vector<gid_t> groups; // the user's groups, its own first
    int refusedWith;           // the system's error for the save, 0 when it goes through
    uid_t ownerAfter;          // the file's owner and group after a save that went through
    gid_t groupAfter;
};

class UnprivilegedSaveTest : public testing::TestWithParam<UnprivilegedCase>
{
};

// A user without root's rights saves a file he may write, keeping its mode and, where he may, its group; a
// file he may not write is refused, though the folder would let the save replace it, and stays as it was.
TEST_P(UnprivilegedSaveTest, SavesWhatTheUserMayWrite)
{
    const UnprivilegedCase& c = GetParam();
    if (::geteuid() != 0 && !c.ownFile)
        GTEST_SKIP() << "not root: cannot make a file of another user";
    SharedFolder folder;
    const QString path = folder.FilePath("20.txt");
    SaveLines(path, {"98,2026/12/01,QQ1ABC,30,Official,"});
    const QByteArray before = FileBytes(path);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(Native(path).constData(), c.ownFile ? Nobody : 0, c.groupBefore), 0);
    }
    ASSERT_EQ(::chmod(Native(path).constData(), c.mode), 0);
    const struct stat old = StatusOf(path);

    const UnprivilegedSave save = SaveAsUnprivilegedUser(path, {"X"}, c.groups);

    if (!save.error)
        GTEST_SKIP() << save.reason.toStdString();
    if (c.refusedWith != 0) {
        EXPECT_TRUE(save.error->contains(path)) << save.error->toStdString();
        EXPECT_TRUE(save.error->contains(SystemMessage(c.refusedWith))) << save.error->toStdString();
        EXPECT_EQ(FileBytes(path), before);
        EXPECT_EQ(StatusOf(path).st_ino, old.st_ino);
    } else {
        EXPECT_EQ(*save.error, QString());
        EXPECT_EQ(FileBytes(path), QByteArray("X\r\n"));
        if (::geteuid() == 0) {
            EXPECT_EQ(StatusOf(path).st_uid, c.ownerAfter);
            EXPECT_EQ(StatusOf(path).st_gid, c.groupAfter);
        }
    }
    EXPECT_EQ(ModeOf(path), c.mode) << std::oct << ModeOf(path);
    EXPECT_EQ(Entries(folder.dir.path()), QStringList{"20.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Users, UnprivilegedSaveTest,
    testing::Values(
        UnprivilegedCase{"own_read_only_file", 0444, true, NoGroup, {NoGroup}, EACCES, Nobody, NoGroup},
        UnprivilegedCase{"own_file_without_any_write_bit", 0555, true, NoGroup, {NoGroup}, EACCES, Nobody, NoGroup},
        UnprivilegedCase{"own_writable_file", 0640, true, NoGroup, {NoGroup}, 0, Nobody, NoGroup},
        UnprivilegedCase{"root_file_for_reading_only", 0644, false, NoGroup, {NoGroup}, EACCES, 0, NoGroup},
        UnprivilegedCase{"root_file_the_group_writes", 0664, false, NoGroup, {NoGroup}, 0, Nobody, NoGroup},
        UnprivilegedCase{"root_file_everyone_writes_group_kept", 0666, false, 4242, {NoGroup, 4242}, 0, Nobody, 4242},
        UnprivilegedCase{
            "root_file_everyone_writes_group_not_the_users", 0666, false, 4242, {NoGroup}, 0, Nobody, NoGroup}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
// A save in a child process that stops between writing its temporary file and renaming it over the file: it
// reaches the file size limit, and the signal that brings ends the process there. With `hold`, the process
// instead waits (as a slow disk would hold it) until the test closes `hold`'s other end, then ends.
// Returns the child's id once its temporary file is written as far as it goes.
pid_t StartSaveThatStops(const QString& path, int* hold)
{
    int ready[2];
    int wait[2];
    if (::pipe(ready) != 0 || ::pipe(wait) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child != 0) {
        ::close(ready[1]);
        ::close(wait[0]);
        char byte = 0;
        const bool reached = child > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (hold)
            *hold = wait[1];
        else
            ::close(wait[1]);
        return reached ? child : -1;
    }
    static int readyFd;
    static int waitFd;
    readyFd = ready[1];
    waitFd = wait[0];
    ::close(ready[0]);
    ::close(wait[1]);
    struct sigaction stop = {};
    stop.sa_handler = [](int) {
        char byte = 1;
        if (::write(readyFd, &byte, 1) == 1)
            while (::read(waitFd, &byte, 1) > 0) {
            }
        ::_exit(0);
    };
    ::sigaction(SIGXFSZ, &stop, nullptr);
    const struct rlimit limit = {16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    SaveLines(path, {QString(100, 'Q')});
    ::_exit(1);
}
} // namespace

// A save that ended between write and rename (the program was killed, the power failed) leaves a temporary
// file whose name begins with the file's; the next save of the same file removes it, and only it.
TEST(TextLines, NextSaveRemovesTheTemporaryFileOfAnEndedSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("20.txt");
    SaveLines(path, {"old"});
    SaveLines(dir.filePath("50.txt"), {"old"});
    const pid_t child = StartSaveThatStops(dir.filePath("50.txt"), nullptr);
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    const pid_t other = StartSaveThatStops(path, nullptr);
    ASSERT_GT(other, 0);
    ::waitpid(other, &status, 0);
    ASSERT_EQ(Entries(dir.path()).size(), 4) << Entries(dir.path()).join(' ').toStdString();
    const QStringList left = Entries(dir.path()).filter(QRegularExpression("^20\\.txt."));
    ASSERT_EQ(left.size(), 1);
    const QStringList otherLeft = Entries(dir.path()).filter(QRegularExpression("^50\\.txt."));
    ASSERT_EQ(otherLeft.size(), 1);
    EXPECT_EQ(FileBytes(path), QByteArray("old\r\n"));

    SaveLines(path, {"new"});

    EXPECT_EQ(FileBytes(path), QByteArray("new\r\n"));
    EXPECT_EQ(Entries(dir.path()), (QStringList{"20.txt", "50.txt"} + otherLeft));
}

// A save of the same file under way in another process (another copy of the program) keeps its temporary file
// and ends as it would have.
TEST(TextLines, SaveLeavesTheTemporaryFileOfASaveUnderWay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("20.txt");
    SaveLines(path, {"old"});
    int hold = -1;
    const pid_t child = StartSaveThatStops(path, &hold);
    ASSERT_GT(child, 0);
    const QStringList during = Entries(dir.path());
    ASSERT_EQ(during.size(), 2);

    SaveLines(path, {"new"});

    EXPECT_EQ(Entries(dir.path()), during);
    EXPECT_EQ(FileBytes(path), QByteArray("new\r\n"));
    ::close(hold);
    int status = 0;
    ::waitpid(child, &status, 0);
    SaveLines(path, {"last"});
    EXPECT_EQ(Entries(dir.path()), QStringList{"20.txt"});
}

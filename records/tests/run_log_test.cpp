/*
 * Tests SaveRunLog in the fresh working folder RecordsFolder gives each test: which number the log
 * takes, that nothing is written without the option, that a call still holding a slash becomes one
 * escaped file name rather than a path, and that a log that cannot be opened raises FileError.
 */
#include "errors.h"
#include "records_folder.h"
#include "run_log.h"

#include <QDir>

struct LogCase
{
    const char* name;
    QList<int> existing;
    QString next;
};

class RunLogNumberTest : public RecordsFolder, public testing::WithParamInterface<LogCase>
{
};

TEST_P(RunLogNumberTest, TakesTheFirstFreeNumberUpTo999ThenWritesOver1000)
{
    for (const int number : GetParam().existing)
        WriteBytes(QStringLiteral("QQ1ABC%1.log").arg(number), "old\r\n");
    // A log of another call sits beside them and must not shift the numbering.
    WriteBytes("QQ2XYZ1.log", "another call\r\n");

    // As the expected names show, the log is named after QQ1ABC without the "/P", and each row is
    // written with a CR LF after it and its leading blanks kept.
    EXPECT_EQ(SaveRunLog(true, "QQ1ABC/P", {"row 1", "   ooox"}), GetParam().next);
    EXPECT_EQ(ReadBytes(GetParam().next), QByteArray("row 1\r\n   ooox\r\n"));
}

namespace {
QList<int> Numbers(int from, int to)
{
    QList<int> numbers;
    for (int n = from; n <= to; ++n)
        numbers.append(n);
    return numbers;
}
} // namespace

// With 1 to 1000 all present the search stops at 1000 and writes over that file instead of making
// 1001.
INSTANTIATE_TEST_SUITE_P(Numbers, RunLogNumberTest,
                         testing::Values(LogCase{"first_log", {}, "QQ1ABC1.log"},
                                         LogCase{"next_log", {1, 2}, "QQ1ABC3.log"},
                                         LogCase{"first_gap", {1, 3}, "QQ1ABC2.log"},
                                         LogCase{"all_999_exist", Numbers(1, 999), "QQ1ABC1000.log"},
                                         LogCase{"1000_written_over", Numbers(1, 1000), "QQ1ABC1000.log"}),
                         [](const auto& info) { return std::string(info.param.name); });

using RunLogs = RecordsFolder;

TEST_F(RunLogs, NothingWithoutTheOption)
{
    EXPECT_EQ(SaveRunLog(false, "QQ1ABC", {"row"}), QString());
    EXPECT_TRUE(FilesHere().isEmpty());
}

TEST_F(RunLogs, ACallThatStillHoldsASlashStaysInTheFolder)
{
    EXPECT_EQ(SaveRunLog(true, "QQ1ABC/", {"row"}), "QQ1ABC%2F1.log");
    // The escaped "." and "/" keep the name inside the folder, so no folder is made (checked
    // below).
    EXPECT_EQ(SaveRunLog(true, "A/../../B", {"row"}), "%2E%2E%2F%2E%2E%2FB1.log");
    EXPECT_EQ(FilesHere(), (QStringList{"%2E%2E%2F%2E%2E%2FB1.log", "QQ1ABC%2F1.log"}));
    EXPECT_TRUE(QDir::current().entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(RunLogs, AnUnwritableLogRaisesTheFileError)
{
    // A folder under the first log's name makes the open fail.
    ASSERT_TRUE(QDir::current().mkdir("QQ1ABC1.log"));
    EXPECT_THROW(SaveRunLog(true, "QQ1ABC", {"row"}), FileError);
}

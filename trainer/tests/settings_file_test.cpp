/*
 * Checks ReadStartupSettings against settings files that are written to a temporary folder with
 * CR-LF line ends. Each test compares the parsed values, and for the parameterised tests also the
 * file's bytes afterwards. The layout cases show that a missing file, or one with one, four or six
 * lines, is completed with the default lines. Eight lines parse fully and stay untouched, while
 * zero, two, seven or nine lines give at most the call sign. The value cases change one of the
 * eight lines to show whole-line, case-sensitive matching, clamping and conversion failures.
 */
#include "settings_file.h"
#include "text_lines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {
// An absent optional shows as "-", so an unset field never looks like a set one; a bool goes
// through std::to_string as an int, so true shows as "1".
template <typename T> std::string Show(const std::optional<T>& value)
{
    if (!value)
        return "-";
    // if constexpr is needed because std::to_string has no QString overload, and the discarded
    // branch is never instantiated.
    if constexpr (std::is_same_v<T, QString>)
        return value->toStdString();
    else
        return std::to_string(*value);
}

// One line per settings value, so a failing comparison names the value that differs.
std::string Describe(const StartupSettings& s)
{
    // Error is part of the string, so an unexpected error message also fails the comparison.
    return "call=" + s.DefaultCall.toStdString() + " de=" + Show(s.AddDe) + " logs=" + Show(s.SaveLogsOn) +
           " mode=" + Show(s.RunMode) + " speed=" + Show(s.Speed) + " qsos=" + Show(s.PracticeBQsos) +
           " fw=" + Show(s.FarnsworthOn) + " pc=" + Show(s.PcSpecLevel) + " error=" + s.Error.toStdString();
}

// Every line, the last included, gets CR-LF, so {"A", "B"} becomes "A\r\nB\r\n" and an empty list
// gives an empty array.
QByteArray CrLf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// A complete eight-line file, and EightLinesParsed below gives the values the reader must produce
// from it.
const QStringList EightLines = {"QQ1ABC",       "DE/off",     "SaveLogs/on",    "Mode/Trial20",
                                "InitSpeed/40", "MaxQSOs/12", "Farnsworth/off", "PCspec/low"};

StartupSettings EightLinesParsed()
{
    StartupSettings s;
    s.DefaultCall = "QQ1ABC";
    s.AddDe = false;
    s.SaveLogsOn = true;
    // "Mode/Trial20" maps to 2; the value cases give PracticeB 1, Trial50 3, Monthly 4, and a
    // lower-case "mode/trial20" line gives 0.
    s.RunMode = 2;
    s.Speed = 40;
    s.PracticeBQsos = 12;
    s.FarnsworthOn = false;
    s.PcSpecLevel = "low";
    return s;
}

class SettingsFileTest : public testing::Test
{
protected:
    // The temporary folder goes away with the fixture, so each test starts with no settings file.
    QString Path() const { return dir.filePath(SettingsFileName); }
    void Write(const QByteArray& bytes)
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray Contents() const
    {
        QFile file(Path());
        // The marker keeps an absent file apart from an empty one, which reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

struct LayoutCase
{
    const char* name;
    std::optional<QByteArray> before; // nullopt: no file
    QByteArray after;
    // Fills a default-constructed StartupSettings with the values that should come out of the
    // file.
    std::function<void(StartupSettings&)> expect;
};

class SettingsLayoutTest : public SettingsFileTest, public testing::WithParamInterface<LayoutCase>
{
};

TEST_P(SettingsLayoutTest, CompletesAndParsesByLineCount)
{
    const LayoutCase& c = GetParam();
    // With no before bytes nothing is written, so the reader finds no file; an empty QByteArray
    // still creates an empty file.
    if (c.before)
        Write(*c.before);
    StartupSettings expected;
    c.expect(expected);

    EXPECT_EQ(Describe(ReadStartupSettings(Path())), Describe(expected));
    // Checks whether the reader completed the file with defaults or left its bytes alone.
    EXPECT_EQ(Contents(), c.after);
}

const QByteArray DefaultFile = CrLf(DefaultSettingsLines());

INSTANTIATE_TEST_SUITE_P(
    Layouts, SettingsLayoutTest,
    testing::Values(LayoutCase{"missing_file_is_created", std::nullopt, DefaultFile, [](StartupSettings&) {}},
                    LayoutCase{"one_line_gets_seven_defaults", QByteArray("QQ1ABC\r\n"), "QQ1ABC" + DefaultFile,
                               [](StartupSettings& s) { s.DefaultCall = "QQ1ABC"; }},
                    LayoutCase{"four_lines_parse_one_to_three", CrLf(EightLines.mid(0, 4)),
                               CrLf(EightLines.mid(0, 4) + DefaultSettingsLines().mid(4)),
                               [](StartupSettings& s) {
                                   // The case name counts the values after the call sign, so four
                                   // lines give the call sign plus DE, SaveLogs and Mode.
                                   s.DefaultCall = "QQ1ABC";
                                   s.AddDe = false;
                                   s.SaveLogsOn = true;
                                   s.RunMode = 2;
                               }},
                    LayoutCase{"six_lines_parse_one_to_five", CrLf(EightLines.mid(0, 6)),
                               CrLf(EightLines.mid(0, 6) + DefaultSettingsLines().mid(6)),
                               [](StartupSettings& s) {
                                   s = EightLinesParsed();
                                   // The default lines appended for seven and eight are written
                                   // but not parsed, so these two stay unset.
                                   s.FarnsworthOn.reset();
                                   s.PcSpecLevel.reset();
                               }},
                    LayoutCase{"eight_lines_parse_all_unchanged", CrLf(EightLines), CrLf(EightLines),
                               [](StartupSettings& s) { s = EightLinesParsed(); }},
                    LayoutCase{"nine_lines_only_call_sign", CrLf(EightLines + QStringList{""}),
                               CrLf(EightLines + QStringList{""}),
                               [](StartupSettings& s) { s.DefaultCall = "QQ1ABC"; }},
                    LayoutCase{"seven_lines_only_call_sign", CrLf(EightLines.mid(0, 7)), CrLf(EightLines.mid(0, 7)),
                               [](StartupSettings& s) { s.DefaultCall = "QQ1ABC"; }},
                    LayoutCase{"two_lines_only_call_sign", CrLf(EightLines.mid(0, 2)), CrLf(EightLines.mid(0, 2)),
                               [](StartupSettings& s) { s.DefaultCall = "QQ1ABC"; }},
                    LayoutCase{"empty_file_empty_call_sign", QByteArray(), QByteArray(), [](StartupSettings&) {}},
                    // CR-only line ends make one line; the call sign loses its CRs (and any control).
                    LayoutCase{"cr_only_line_ends_one_line_call_without_crs", QByteArray("QQ1X\rDE/\ton\r"),
                               "QQ1X\rDE/\ton\r" + DefaultFile,
                               [](StartupSettings& s) { s.DefaultCall = "QQ1XDE/on"; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct ValueCase
{
    const char* name;
    // Index into EightLines, 0 being the call-sign line and 7 the PCspec line.
    int line;
    QString text;
    std::function<void(StartupSettings&)> expect; // applied to the eight lines' values
};

class SettingsValueTest : public SettingsFileTest, public testing::WithParamInterface<ValueCase>
{
};

TEST_P(SettingsValueTest, ComparesWholeLinesWithCase)
{
    const ValueCase& c = GetParam();
    QStringList lines = EightLines;
    // Only one line is replaced, so the file keeps eight lines and is parsed in full.
    lines[c.line] = c.text;
    Write(CrLf(lines));
    StartupSettings expected = EightLinesParsed();
    c.expect(expected);

    EXPECT_EQ(Describe(ReadStartupSettings(Path())), Describe(expected));
    EXPECT_EQ(Contents(), CrLf(lines)) << "an eight-line file is never rewritten";
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingsValueTest,
    testing::Values(
        ValueCase{"de_capital_o_stays_on", 1, "DE/Off", [](StartupSettings& s) { s.AddDe = true; }},
        ValueCase{"de_trailing_blank_stays_on", 1, "DE/off ", [](StartupSettings& s) { s.AddDe = true; }},
        ValueCase{"savelogs_capitals_off", 2, "SAVELOGS/ON", [](StartupSettings& s) { s.SaveLogsOn = false; }},
        ValueCase{"mode_practice_b", 3, "Mode/PracticeB", [](StartupSettings& s) { s.RunMode = 1; }},
        ValueCase{"mode_trial50", 3, "Mode/Trial50", [](StartupSettings& s) { s.RunMode = 3; }},
        ValueCase{"mode_monthly", 3, "Mode/Monthly", [](StartupSettings& s) { s.RunMode = 4; }},
        ValueCase{"mode_lower_case_practice_a", 3, "mode/trial20", [](StartupSettings& s) { s.RunMode = 0; }},
        ValueCase{"speed_12", 4, "InitSpeed/12", [](StartupSettings& s) { s.Speed = 12; }},
        ValueCase{"speed_leading_blank_in_number", 4, "InitSpeed/ 12", [](StartupSettings& s) { s.Speed = 12; }},
        ValueCase{"speed_3_to_5", 4, "InitSpeed/3", [](StartupSettings& s) { s.Speed = 5; }},
        ValueCase{"speed_100_to_80", 4, "InitSpeed/100", [](StartupSettings& s) { s.Speed = 80; }},
        ValueCase{"speed_other_key_not_parsed", 4, "initspeed/12", [](StartupSettings& s) { s.Speed.reset(); }},
        ValueCase{"speed_empty_line_not_parsed", 4, "", [](StartupSettings& s) { s.Speed.reset(); }},
        ValueCase{"qsos_0_to_1", 5, "MaxQSOs/0", [](StartupSettings& s) { s.PracticeBQsos = 1; }},
        ValueCase{"qsos_negative_to_1", 5, "MaxQSOs/-4", [](StartupSettings& s) { s.PracticeBQsos = 1; }},
        ValueCase{"qsos_150_to_99", 5, "MaxQSOs/150", [](StartupSettings& s) { s.PracticeBQsos = 99; }},
        ValueCase{"qsos_blank_before_key_not_parsed", 5, " MaxQSOs/7",
                  [](StartupSettings& s) { s.PracticeBQsos.reset(); }},
        ValueCase{"farnsworth_capitals_on", 6, "FARNSWORTH/OFF", [](StartupSettings& s) { s.FarnsworthOn = true; }},
        ValueCase{"pcspec_capitals_high", 7, "PCSPEC/LOW", [](StartupSettings& s) { s.PcSpecLevel = "high"; }},
        // A conversion failure ends the reading there: the lines before it stay applied, the rest keep
        // their start values.
        ValueCase{"speed_not_a_number", 4, "InitSpeed/fast",
                  [](StartupSettings& s) {
                      s.Speed.reset();
                      s.PracticeBQsos.reset();
                      s.FarnsworthOn.reset();
                      s.PcSpecLevel.reset();
                      // The message quotes the text after the slash; a leading blank is accepted,
                      // as "InitSpeed/ 12" gives 12, but trailing letters are not.
                      s.Error = "'fast' is not a valid integer value";
                  }},
        ValueCase{"qsos_not_a_number", 5, "MaxQSOs/5x",
                  [](StartupSettings& s) {
                      s.PracticeBQsos.reset();
                      s.FarnsworthOn.reset();
                      s.PcSpecLevel.reset();
                      s.Error = "'5x' is not a valid integer value";
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, FileThatCannotBeCreatedReportsAndParsesNothing)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(SettingsFileName)); // a folder where the file should be
    const StartupSettings settings = ReadStartupSettings(Path());
    // Only the presence of an error is required, and copying it into expected leaves the check to
    // the other fields, which must all stay at their start values.
    EXPECT_FALSE(settings.Error.isEmpty());
    StartupSettings expected;
    expected.Error = settings.Error;
    EXPECT_EQ(Describe(settings), Describe(expected));
}

TEST_F(SettingsFileTest, SavedLinesReadBackAsSaved)
{
    SettingsValues values;
    // Default SettingsValues build the same lines as DefaultSettingsLines, so what is saved by
    // default and what the reader completes a file with agree.
    EXPECT_EQ(BuildSettingsLines(values), DefaultSettingsLines());

    // Field order follows the aggregate; the eighth value, true, reads back as PcSpecLevel "low",
    // and 4 reads back as RunMode 4.
    values = {"QQ1ABC", false, true, 4, 80, 99, false, true};
    SaveLines(Path(), BuildSettingsLines(values));
    const StartupSettings read = ReadStartupSettings(Path());
    StartupSettings expected;
    expected.DefaultCall = "QQ1ABC";
    expected.AddDe = false;
    expected.SaveLogsOn = true;
    expected.RunMode = 4;
    expected.Speed = 80;
    expected.PracticeBQsos = 99;
    expected.FarnsworthOn = false;
    expected.PcSpecLevel = "low";
    EXPECT_EQ(Describe(read), Describe(expected));

    // 7 is not one of the modes the reader maps, so the mode line, index 3, falls back to
    // "Mode/PracticeA".
    values.RunMode = 7;
    EXPECT_EQ(BuildSettingsLines(values)[3], "Mode/PracticeA");
}
} // namespace

/*
 * Parameterised GoogleTest suites build best-score files with the program's own writers,
 * TrialBestScoreLines and MonthlyBestScoreLines, then change one line of them at a time. They pass
 * each file to CheckTrialRecord or CheckMonthlyRecord and compare the RecordView that comes back
 * with Shown, Missing or Refused. Each case carries a factory rather than a finished list, so
 * every run builds its own file, and std::nullopt stands for a file that does not exist. PrintTo
 * and operator== let EXPECT_EQ compare RecordView values and print them on failure. The monthly
 * cases all check against the fixed date Today and the call Own.
 */
#include "best_score_file.h"
#include "day_number.h"
#include "qstring_printer.h"
#include "record_check.h"
#include "score_encoding.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Fixed to mid-March 2011 so that the monthly cases never depend on the clock: 2011-02-28 and
// 2010-03-15 then fall outside the current month, and 2011-03-01 falls inside it.
const QDate Today(2011, 3, 15);

// Numbers go in as text, the form the writer takes them in, so a case can state its score and
// speed as plain integers.
QStringList Trial(const QString& call, int score, int maxWpm)
{
    return TrialBestScoreLines(call, QString::number(score), QString::number(maxWpm));
}

QStringList Monthly(const QString& call, int score, int maxWpm, const QDate& day)
{
    // The day number and the date both come from the same QDate, so the file's copies of the day
    // agree unless a case edits one of them.
    return MonthlyBestScoreLines(call, QString::number(score), QString::number(maxWpm), DayNumberOfDate(day), day);
}

// The same file with one line (numbered from 1) replaced.
QStringList Edited(QStringList lines, int line, const QString& text)
{
    lines[line - 1] = text;
    return lines;
}

// A copy that a user edited: the same encoding, one more.
QStringList Bumped(const QStringList& lines, int line, CheckEncoding encoding)
{
    // Decoding the line with its own encoding, adding 1 and encoding it again keeps the line well
    // formed, but it then disagrees with the other copies. For example, a score copy of 500
    // becomes an encoded 501, and the check must refuse the file on that disagreement alone.
    return Edited(lines, line, EncodeLine(encoding, DecodeLine(encoding, lines.at(line - 1)) + 1));
}

// Both of these views go through RecordView::Refused and differ only in their text, which tells
// "no file or no record for this month" apart from "a record that was refused".
const RecordView Missing = RecordView::Refused(NoRecordText);
const RecordView Refused = RecordView::Refused(RefusedRecordText);

RecordView Shown(const char* score, const char* maxWpm)
{
    // A view that the check accepted: its two texts exactly as they will be displayed, and true
    // for Valid.
    return {QString::fromLatin1(score), QString::fromLatin1(maxWpm), true};
}
} // namespace

// GoogleTest calls this to print a RecordView when a check fails, in the form "score/maxWpm", with
// " valid" added when Valid is set.
void PrintTo(const RecordView& view, std::ostream* out)
{
    *out << view.ScoreText.toStdString() << '/' << view.MaxWpmText.toStdString() << (view.Valid ? " valid" : "");
}

bool operator==(const RecordView& a, const RecordView& b)
{
    // Compares all three fields; EXPECT_EQ in both suites relies on it.
    return a.ScoreText == b.ScoreText && a.MaxWpmText == b.MaxWpmText && a.Valid == b.Valid;
}

struct TrialCase
{
    // Becomes the test's name through the name generator at the end of INSTANTIATE_TEST_SUITE_P.
    const char* name;
    // Called inside the test body; returning std::nullopt plays a missing file.
    std::function<std::optional<QStringList>()> file;
    QString ownCall;
    // Passed to CheckTrialRecord. With true, a score of 90001 at 29 WPM is refused; the case named
    // for 50 QSOs passes false and gets the same file shown.
    bool plausibility;
    RecordView expected;
};

class TrialRecordTest : public testing::TestWithParam<TrialCase>
{
};

TEST_P(TrialRecordTest, ShowsOnlyTheUsersOwnUnalteredRecord)
{
    EXPECT_EQ(CheckTrialRecord(GetParam().file(), GetParam().ownCall, GetParam().plausibility), GetParam().expected);
}

// The user's call carries a /P suffix, yet files written as QQ1ABC are shown, while "qq1abc" is
// refused: the match ignores the suffix but not letter case.
const QString Own = QStringLiteral("QQ1ABC/P");

// The last four cases probe the score and speed limit: 90000 at 29 WPM is shown, 90001 at 29 is
// refused, 90001 at 30 is shown, and 130001 at 49 is refused.
INSTANTIATE_TEST_SUITE_P(
    BestScoreCheck, TrialRecordTest,
    testing::Values(
        TrialCase{"valid_shows_score_and_max_wpm", [] { return Trial("QQ1ABC", 12345, 47); }, Own, true,
                  Shown("12345", "47")},
        TrialCase{"no_file", [] { return std::nullopt; }, Own, true, Missing},
        TrialCase{"written_under_another_prefix", [] { return Trial("QQ9/QQ1ABC", 500, 30); }, QStringLiteral("QQ1ABC"),
                  true, Shown("500", "30")},
        TrialCase{"another_users_file", [] { return Trial("QQ1XYZ", 500, 30); }, Own, true, Refused},
        TrialCase{"call_in_other_case", [] { return Trial("qq1abc", 500, 30); }, Own, true, Refused},
        TrialCase{"score_copy_a_edited", [] { return Bumped(Trial("QQ1ABC", 500, 30), 2, ScoreCheckEncodingA); }, Own,
                  true, Refused},
        TrialCase{"score_copy_b_edited", [] { return Bumped(Trial("QQ1ABC", 500, 30), 3, ScoreCheckEncodingB); }, Own,
                  true, Refused},
        TrialCase{"score_copy_c_edited", [] { return Bumped(Trial("QQ1ABC", 500, 30), 4, ScoreCheckEncodingC); }, Own,
                  true, Refused},
        TrialCase{"shown_score_copy_edited", [] { return Bumped(Trial("QQ1ABC", 500, 30), 5, ScoreCheckEncodingD); },
                  Own, true, Refused},
        TrialCase{"score_copy_e_edited", [] { return Bumped(Trial("QQ1ABC", 500, 30), 6, ScoreCheckEncodingE); }, Own,
                  true, Refused},
        TrialCase{"max_wpm_copy_a_edited", [] { return Bumped(Trial("QQ1ABC", 500, 30), 7, SpeedCheckEncodingA); }, Own,
                  true, Refused},
        TrialCase{"shown_max_wpm_copy_edited", [] { return Bumped(Trial("QQ1ABC", 500, 30), 8, SpeedCheckEncodingB); },
                  Own, true, Refused},
        TrialCase{"number_line_not_an_integer", [] { return Edited(Trial("QQ1ABC", 500, 30), 3, "12x"); }, Own, true,
                  Refused},
        TrialCase{"file_cut_short", [] { return Trial("QQ1ABC", 500, 30).mid(0, 7); }, Own, true, Refused},
        TrialCase{"empty_file", [] { return QStringList(); }, Own, true, Refused},
        TrialCase{"high_score_at_low_speed", [] { return Trial("QQ1ABC", 90'001, 29); }, Own, true, Refused},
        TrialCase{"high_score_at_low_speed_in_50_qsos", [] { return Trial("QQ1ABC", 90'001, 29); }, Own, false,
                  Shown("90001", "29")},
        TrialCase{"score_at_the_bound", [] { return Trial("QQ1ABC", 90'000, 29); }, Own, true, Shown("90000", "29")},
        TrialCase{"speed_at_the_bound", [] { return Trial("QQ1ABC", 90'001, 30); }, Own, true, Shown("90001", "30")},
        TrialCase{"beyond_the_last_pair", [] { return Trial("QQ1ABC", 130'001, 49); }, Own, true, Refused}),
    [](const auto& info) { return std::string(info.param.name); });

// Monthly cases need no own-call or plausibility column, because every one of them runs with Own
// and Today.
struct MonthlyCase
{
    const char* name;
    std::function<std::optional<QStringList>()> file;
    RecordView expected;
};

class MonthlyRecordTest : public testing::TestWithParam<MonthlyCase>
{
};

TEST_P(MonthlyRecordTest, ShowsOnlyAnUnalteredRecordOfThisMonth)
{
    EXPECT_EQ(CheckMonthlyRecord(GetParam().file(), Own, Today), GetParam().expected);
}

// A record from last month or from March of last year comes back as Missing, not Refused, so an
// old month counts as having no record. A record from February with an edited copy is still
// Refused, which shows that the copies are checked before the month.
INSTANTIATE_TEST_SUITE_P(
    BestScoreCheck, MonthlyRecordTest,
    testing::Values(
        MonthlyCase{"this_month", [] { return Monthly("QQ1ABC", 4321, 33, QDate(2011, 3, 1)); }, Shown("4321", "33")},
        MonthlyCase{"no_file", [] { return std::nullopt; }, Missing},
        MonthlyCase{"last_month", [] { return Monthly("QQ1ABC", 4321, 33, QDate(2011, 2, 28)); }, Missing},
        MonthlyCase{"this_month_of_last_year", [] { return Monthly("QQ1ABC", 4321, 33, QDate(2010, 3, 15)); }, Missing},
        MonthlyCase{"another_users_file", [] { return Monthly("QQ2ABC", 4321, 33, QDate(2011, 3, 1)); }, Refused},
        MonthlyCase{"max_wpm_copy_edited",
                    [] { return Bumped(Monthly("QQ1ABC", 4321, 33, QDate(2011, 3, 1)), 2, SpeedCheckEncodingA); },
                    Refused},
        MonthlyCase{"day_copy_edited",
                    [] { return Bumped(Monthly("QQ1ABC", 4321, 33, QDate(2011, 3, 1)), 5, DayCheckEncodingB); },
                    Refused},
        MonthlyCase{"score_copy_edited",
                    [] { return Bumped(Monthly("QQ1ABC", 4321, 33, QDate(2011, 3, 1)), 6, ScoreCheckEncodingE); },
                    Refused},
        MonthlyCase{"copies_are_checked_before_the_month",
                    [] { return Bumped(Monthly("QQ1ABC", 4321, 33, QDate(2011, 2, 1)), 7, ScoreCheckEncodingB); },
                    Refused},
        MonthlyCase{"file_cut_short", [] { return Monthly("QQ1ABC", 4321, 33, QDate(2011, 3, 1)).mid(0, 6); },
                    Refused}),
    [](const auto& info) { return std::string(info.param.name); });

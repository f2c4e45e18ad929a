/*
 * Checks how one answer to the first call of a run is graded and scored. MatchAnswer supplies the
 * hit, miss and mark counts, EvaluateAnswer supplies the word, points, combo, speed change, rows
 * and spoken texts, and LookOf supplies each word's label and colour. Each case builds a RunState
 * with FirstCallAt25 and calls EvaluateAnswer with a mode, a flag for the built-in call list and
 * the typed answer. It then compares both the returned run state and the view. Where a Great on
 * the built-in list adds a random part, the seed is set before the call so the expected value can
 * be drawn the same way.
 */
#include "answer_match.h"
#include "evaluation.h"
#include "random.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {
QString Blanks(int count)
{
    // Expected rows are padded with blanks, so their widths are built here rather than typed out.
    return QString(count, QLatin1Char(' '));
}

// Call 1 of a run keyed at 25 WPM, as GO leaves it before the answer.
RunState FirstCallAt25(const QString& call, int qsoLimit)
{
    // Fields not set below keep what a default-constructed RunState holds.
    RunState run;
    run.QsoIndex = 1;
    run.TrueCall = call;
    run.CallLen = static_cast<int>(call.size());
    run.Speed = 25;
    // 125 = 25 × 5, the same ratio the speed table expects after a change, such as 26 → 130 or 23
    // → 115.
    run.KeyingCpm = 125;
    // 20 for the Trial20 answer table and 99 elsewhere; either way one answer is expected not to
    // end the run.
    run.QsoLimit = qsoLimit;
    return run;
}

struct AnswerRow
{
    // A std::string so that AnswerRows can prefix it, keeping instance names unique when the table
    // is repeated for each call case.
    std::string name;
    const char* call;
    const char* answer;
    // The hit, miss and mark columns are compared with MatchAnswer only for rows not graded Great.
    int hits;
    int misses;
    // One mark per answer character, as the rows show: "QQ1AB" gets five, "QQ1ABCD" seven and an
    // empty answer none.
    const char* marks;
    Evaluation word;
    // At 25 WPM the rows below that are not Great pay 175 a hit: 5 hits give 875, 6 give 1050, 4
    // give 700 and 2 give 350.
    int points; // for a Great on the built-in list: without the random part
};

class AnswerTable : public testing::TestWithParam<AnswerRow>
{
};

TEST_P(AnswerTable, GradesAndScoresATrial20AnswerOnTheBuiltInList)
{
    const AnswerRow& row = GetParam();
    const QString call = QString::fromUtf8(row.call);
    const QString answer = QString::fromUtf8(row.answer);
    // Only a Great on the built-in list carries a random part, so this flag decides both the draw
    // for the expected points and the expected combo.
    const bool great = row.word == Evaluation::Great;

    // Great rows leave their hit, miss and mark columns unchecked.
    if (!great) {
        const AnswerMatch match = MatchAnswer(answer, call);
        EXPECT_EQ(match.Hits, row.hits);
        EXPECT_EQ(match.Misses, row.misses);
        EXPECT_EQ(match.Marks, QString::fromLatin1(row.marks));
    }

    // Seed 11 is set twice so that the draw taken here repeats inside EvaluateAnswer; the expected
    // points assume its random part is that one Random(10) draw.
    SetRandomSeed(11);
    const int random = great ? Random(10) : 0;
    SetRandomSeed(11);
    // Built-in list (true) and Trial20 with a limit of 20.
    const Evaluated result = EvaluateAnswer(FirstCallAt25(call, 20), RunMode::Trial20, true, answer);

    EXPECT_EQ(result.View.Word, row.word);
    ASSERT_TRUE(result.View.Points.has_value());
    // On the first call the run score equals that call's points.
    EXPECT_EQ(*result.View.Points, row.points + random);
    EXPECT_EQ(result.Run.RunScore, row.points + random);
    // The marks sit under the answer column at 15 and are followed by 28 blanks, so the row's
    // width follows the marks: "ooooox" gives 15 + 6 + 28 = 49 characters.
    EXPECT_EQ(result.View.MarksRow, Blanks(15) + QString::fromLatin1(row.marks) + Blanks(28));
    // A Great counts a combo of 1 from the start state; any other word leaves it at 0.
    EXPECT_EQ(result.Run.Combo, great ? 1 : 0);
    // In a trial the optional always holds a value, false unless Great; PracticeModes expects it
    // absent.
    EXPECT_EQ(result.View.ComboVisible, std::optional<bool>(great));
    EXPECT_EQ(result.View.ComboText, great ? QStringLiteral("1 COMBO!! ") : QStringLiteral("0 COMBO!! "));
    // The score text carries a trailing blank, like the combo text.
    EXPECT_EQ(result.View.ScoreText, QString::number(row.points + random) + QLatin1Char(' '));
    EXPECT_FALSE(result.View.RunEnds);
}

// The worked answers to QQ1ABC; the user cannot hear case, so a call listed in lower or mixed case is
// answered in the upper case the box types and graded alike.
const AnswerRow WorkedAnswers[] = {
    {"Exact", "QQ1ABC", "QQ1ABC", 0, 0, "", Evaluation::Great, 2450 + 123},
    {"LastWrong", "QQ1ABC", "QQ1ABD", 5, 1, "ooooox", Evaluation::SoSo, 875},
    {"OneShort", "QQ1ABC", "QQ1AB", 5, 1, "ooooo", Evaluation::SoSo, 875},
    {"OneExtra", "QQ1ABC", "QQ1ABCD", 6, 1, "oooooox", Evaluation::SoSo, 1050},
    {"Swapped", "QQ1ABC", "QQ1ACB", 6, 0, "oooooo", Evaluation::Bad, 1050},
    {"TwoWrong", "QQ1ABC", "QQ1AXX", 4, 2, "ooooxx", Evaluation::Bad, 700},
    {"RepeatedLetter", "QQ1ABC", "QQQ", 2, 4, "oox", Evaluation::Bad, 350},
    {"NoHit", "QQ1ABC", "ZZZ", 0, 6, "xxx", Evaluation::Terrible, 0},
    {"Empty", "QQ1ABC", "", 0, 6, "", Evaluation::Terrible, 0},
};

// Repeats the worked answers for an upper, a lower and a mixed case call, then adds the
// one-character, full-width and "z" rows: 3 × 9 + 3 + 1 = 31 cases.
std::vector<AnswerRow> AnswerRows()
{
    std::vector<AnswerRow> rows;
    for (const auto& [prefix, call] :
         {std::pair{"", "QQ1ABC"}, std::pair{"LowerCaseCall", "qq1abc"}, std::pair{"MixedCaseCall", "Qq1aBc"}}) {
        for (AnswerRow row : WorkedAnswers) {
            // Prefixes are letters only, so the names stay valid test names; the first prefix is
            // empty, so the upper case rows keep their plain names.
            row.name = prefix + row.name;
            row.call = call;
            rows.push_back(row);
        }
    }
    // A one-character call: a miss or no answer still grades so-so, with 0 hits and so 0 points.
    const AnswerRow more[] = {
        {"OneCharCallMissed", "Q", "X", 0, 1, "x", Evaluation::SoSo, 0},
        {"OneCharCallEmpty", "Q", "", 0, 1, "", Evaluation::SoSo, 0},
        // Case is set aside for a to z only: a full-width letter is another character than its capital.
        {"FullWidthLetterKeepsItsCase", "QQ1\uff41BC", "QQ1\uff21BC", 5, 1, "oooxoo", Evaluation::SoSo, 875},
    };
    rows.insert(rows.end(), std::begin(more), std::end(more));
    // "z" is the last letter the case folding must reach.
    rows.push_back({"LowerCaseCallWithZ", "ja1xyz", "JA1XYZ", 0, 0, "", Evaluation::Great, 2450 + 123});
    return rows;
}

// Each row's name becomes its instance's name, so a failure names the case, such as
// LowerCaseCallExact.
INSTANTIATE_TEST_SUITE_P(Answers, AnswerTable, testing::ValuesIn(AnswerRows()),
                         [](const testing::TestParamInfo<AnswerRow>& info) { return info.param.name; });

TEST(GreatPoints, ExternalListPaysForTheCallLengthWithoutRandomPart)
{
    // With an external list (false), a Great on a six-character call pays 2398 and draws nothing
    // random, so no seed is set.
    const Evaluated result = EvaluateAnswer(FirstCallAt25("QQ1ABC", 20), RunMode::Trial20, false, "QQ1ABC");
    EXPECT_EQ(result.View.Points, std::optional<int>(2398));
}

TEST(EvaluationLook, WordsLabelsAndColours)
{
    struct Row
    {
        Evaluation word;
        const char* rowWord;
        const char* label;
        std::uint32_t colour;
    };
    // Each label is its row word with a trailing blank; the colours are compared as plain numbers.
    for (const Row& row :
         {Row{Evaluation::Great, "Great!!", "Great!! ", 0x0000FF}, Row{Evaluation::SoSo, "so-so", "so-so ", 0xFF00FF},
          Row{Evaluation::Bad, "Bad...", "Bad... ", 0xFF0000},
          Row{Evaluation::Terrible, "Terrible!", "Terrible! ", 0x800000}}) {
        const EvaluationLook look = LookOf(row.word);
        EXPECT_EQ(look.RowWord, QString::fromLatin1(row.rowWord));
        EXPECT_EQ(look.Label.Text, QString::fromLatin1(row.label));
        // The row word names the failing case.
        EXPECT_EQ(look.Label.Colour, row.colour) << row.rowWord;
    }
}

struct RowCase
{
    const char* name;
    RunMode mode;
    const char* call;
    const char* answer;
    // Columns as the expectations show: number at 0, call at 4, answer at 15, speed at 26, points
    // at 30 and word at 37; the so-so row is 37 + 5 + 26 = 68 characters long.
    QString resultRow;
    QString marksRow;
};

class ResultRows : public testing::TestWithParam<RowCase>
{
};

TEST_P(ResultRows, ColumnsComeFromTheInserts)
{
    const RowCase& row = GetParam();
    const QString call = QString::fromLatin1(row.call);
    // A limit of 99 keeps the run open; Latin-1 is enough because these calls are plain ASCII.
    const Evaluated result = EvaluateAnswer(FirstCallAt25(call, 99), row.mode, true, QString::fromLatin1(row.answer));
    EXPECT_EQ(result.View.ResultRow, row.resultRow);
    // The run state keeps the same row that the view shows.
    EXPECT_EQ(result.Run.ResultRow, row.resultRow);
    EXPECT_EQ(result.View.MarksRow, row.marksRow);
    // The first call's two rows are expected at places 0 and 1.
    EXPECT_EQ(result.View.ResultRowIndex, 0);
    EXPECT_EQ(result.View.MarksRowIndex, 1);
}

// Practice B leaves the points column blank, and its Great has an empty marks row of 43 blanks.
// For the twelve-character call the answer goes in at column 15, so the call's twelfth character
// "P" ends up after the answer and the speed still starts at 26.
INSTANTIATE_TEST_SUITE_P(Rows, ResultRows,
                         testing::Values(RowCase{"Trial20SoSo68", RunMode::Trial20, "QQ1ABC", "QQ1ABD",
                                                 "1   QQ1ABC     QQ1ABD     25  875    so-so" + Blanks(26),
                                                 Blanks(15) + "ooooox" + Blanks(28)},
                                         RowCase{"LowerCaseCallShownAsListed", RunMode::Trial20, "qq1abc", "QQ1ABD",
                                                 "1   qq1abc     QQ1ABD     25  875    so-so" + Blanks(26),
                                                 Blanks(15) + "ooooox" + Blanks(28)},
                                         RowCase{"PracticeBGreat55", RunMode::PracticeB, "QQ1ABC", "QQ1ABC",
                                                 "1   QQ1ABC     QQ1ABC     25         Great!!" + Blanks(11),
                                                 Blanks(43)},
                                         RowCase{"TwelveCharCallSplitByTheAnswer", RunMode::PracticeA, "DL1ABC/P/QRP",
                                                 "DL1ABC", "1   DL1ABC/P/QRDL1ABCP    25         Bad..." + Blanks(17),
                                                 Blanks(15) + "oooooo" + Blanks(28)}),
                         [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

struct SpeedCase
{
    const char* name;
    RunMode mode;
    int speed;
    int keyingCpm; // as GO left it
    const char* answer;
    int speedAfter;
    int keyingCpmAfter;
    // std::nullopt when no note is expected at all; an empty text when a note is set but blank.
    std::optional<QString> note;
    // Compared only when the note is not empty.
    std::uint32_t noteColour;
};

class SpeedChanges : public testing::TestWithParam<SpeedCase>
{
};

TEST_P(SpeedChanges, FollowTheWordAndTheMode)
{
    const SpeedCase& row = GetParam();
    RunState run = FirstCallAt25("QQ1ABC", 99);
    // Speed and keying rate are set separately, so a case can start outside the 5-to-1 ratio (7
    // WPM at 50) and show which answers recompute the rate.
    run.Speed = row.speed;
    run.KeyingCpm = row.keyingCpm;
    const Evaluated result = EvaluateAnswer(run, row.mode, true, QString::fromLatin1(row.answer));
    EXPECT_EQ(result.Run.Speed, row.speedAfter);
    EXPECT_EQ(result.Run.KeyingCpm, row.keyingCpmAfter);
    // A present but empty note is not the same as none: the Practice A Great expects none, and the
    // no-change cases expect an empty one.
    ASSERT_EQ(result.View.SpeedNote.has_value(), row.note.has_value());
    if (row.note) {
        EXPECT_EQ(result.View.SpeedNote->Text, *row.note);
        if (!row.note->isEmpty()) {
            EXPECT_EQ(result.View.SpeedNote->Colour, row.noteColour);
        }
    }
    // The row shows the speed the call was keyed at, before the change.
    EXPECT_EQ(result.View.ResultRow.mid(26, QString::number(row.speed).size()), QString::number(row.speed));
}

// Great gives +1 in Trial50 and +2 in Trial20, Monthly and Practice B; so-so gives −2, bad −3 and
// terrible −4 (9 → 5), with no change at all from 8; Practice A keeps its speed. After each change
// the rate is speed × 5 (82 → 410), and a Practice A Great still resets 50 to 7 × 5 = 35.
INSTANTIATE_TEST_SUITE_P(
    Speeds, SpeedChanges,
    testing::Values(
        SpeedCase{"Trial50GreatPlusOne", RunMode::Trial50, 25, 125, "QQ1ABC", 26, 130, "+1 WPM!", 0x800080},
        SpeedCase{"Trial20GreatPlusTwo", RunMode::Trial20, 25, 125, "QQ1ABC", 27, 135, "+2 WPM!", 0x800080},
        SpeedCase{"MonthlyGreatPlusTwo", RunMode::Monthly, 25, 125, "QQ1ABC", 27, 135, "+2 WPM!", 0x800080},
        SpeedCase{"PracticeBGreatPlusTwo", RunMode::PracticeB, 80, 400, "QQ1ABC", 82, 410, "+2 WPM!", 0x800080},
        SpeedCase{"PracticeAGreatKeepsSpeedAndNote", RunMode::PracticeA, 7, 50, "QQ1ABC", 7, 35, std::nullopt, 0},
        SpeedCase{"SoSoMinusTwo", RunMode::Trial20, 25, 125, "QQ1ABD", 23, 115, "-2 WPM...", 0x008080},
        SpeedCase{"BadMinusThree", RunMode::PracticeB, 25, 125, "QQ1ACB", 22, 110, "-3 WPM...", 0x008080},
        SpeedCase{"TerribleAtNineGivesFive", RunMode::Monthly, 9, 50, "ZZZ", 5, 25, "-4 WPM...", 0x008080},
        SpeedCase{"NoDecreaseAtEight", RunMode::Trial20, 8, 50, "ZZZ", 8, 50, QString(), 0},
        SpeedCase{"PracticeANeverSlows", RunMode::PracticeA, 25, 125, "ZZZ", 25, 125, QString(), 0}),
    [](const testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

// What a screen reader says of an answer: short enough to be heard before the next call, in words only.
struct AnnouncementCase
{
    const char* name;
    RunMode mode;
    int speed;
    // Sets both Combo and MaxCombo before the answer.
    int comboBefore;
    const char* answer;
    // What AnswerAnnouncement returns for the view.
    const char* spoken;
    // The result row as it is read out: the fields joined by single blanks, then the word and its
    // marks.
    const char* spokenRow;
};

class Announcements : public testing::TestWithParam<AnnouncementCase>
{
};

TEST_P(Announcements, SayTheWordPointsComboAndSpeedChange)
{
    const AnnouncementCase& row = GetParam();
    RunState run = FirstCallAt25("QQ1ABC", 99);
    run.Speed = row.speed;
    // MaxCombo is set along with Combo so that the state holds a combo the run has already
    // reached.
    run.Combo = row.comboBefore;
    run.MaxCombo = row.comboBefore;
    // An external list: the points of a Great have no random part.
    const Evaluated result = EvaluateAnswer(run, row.mode, false, QString::fromLatin1(row.answer));
    // Built from the view alone, so it can only use what EvaluateAnswer put there.
    const QString spoken = AnswerAnnouncement(result.View);
    EXPECT_EQ(spoken, QString::fromLatin1(row.spoken));
    EXPECT_EQ(result.View.SpokenResultRow, QString::fromLatin1(row.spokenRow));
    // Nothing a reader spells out with its usual punctuation ("Bad..." is "Bad dot dot dot").
    for (const QString& text : {spoken, result.View.SpokenResultRow})
        for (const QChar mark : QStringLiteral(".!-()/:"))
            EXPECT_FALSE(text.contains(mark)) << text.toStdString();
    // Six words at most, a number counted as one.
    EXPECT_LE(spoken.split(QLatin1Char(' ')).size(), 6) << spoken.toStdString();
}

// Trial cases say the word, the points, the combo and the speed change. A combo of 3 is said but a
// first Great's combo of 1 is not, and a terrible answer at 8 says no speed word. Practice B drops
// the points and Practice A also drops the speed. An empty answer drops its field from the spoken
// row, and so-so is said as "So so".
INSTANTIATE_TEST_SUITE_P(
    Spoken, Announcements,
    testing::Values(AnnouncementCase{"TrialFirstGreat", RunMode::Trial20, 25, 0, "QQ1ABC", "Great 2398 up 2",
                                     "1 QQ1ABC QQ1ABC 25 2398 Great, no marks"},
                    AnnouncementCase{"TrialGreatInACombo", RunMode::Trial50, 25, 2, "QQ1ABC", "Great 2644 combo 3 up 1",
                                     "1 QQ1ABC QQ1ABC 25 2644 Great, no marks"},
                    AnnouncementCase{"TrialBad", RunMode::Trial20, 25, 3, "QQ1AXX", "Bad 700 down 3",
                                     "1 QQ1ABC QQ1AXX 25 700 Bad, marks ooooxx"},
                    AnnouncementCase{"TrialSoSo", RunMode::Monthly, 25, 0, "QQ1ABD", "So so 875 down 2",
                                     "1 QQ1ABC QQ1ABD 25 875 So so, marks ooooox"},
                    AnnouncementCase{"TrialTerribleAtEightKeepsTheSpeed", RunMode::Trial20, 8, 0, "ZZZ", "Terrible 0",
                                     "1 QQ1ABC ZZZ 8 0 Terrible, marks xxx"},
                    AnnouncementCase{"EmptyAnswer", RunMode::Trial20, 25, 0, "", "Terrible 0 down 4",
                                     "1 QQ1ABC 25 0 Terrible, no marks"},
                    AnnouncementCase{"PracticeBGreat", RunMode::PracticeB, 25, 0, "QQ1ABC", "Great up 2",
                                     "1 QQ1ABC QQ1ABC 25 Great, no marks"},
                    AnnouncementCase{"PracticeAWrong", RunMode::PracticeA, 25, 0, "QQ1ACB", "Bad",
                                     "1 QQ1ABC QQ1ACB 25 Bad, marks oooooo"}),
    [](const testing::TestParamInfo<AnnouncementCase>& info) { return std::string(info.param.name); });

TEST(PracticeModes, ScoreNothingAndCountNoCombo)
{
    // Practice B with a limit of 5: the Great is counted and its speed recorded, yet nothing is
    // scored.
    const Evaluated result = EvaluateAnswer(FirstCallAt25("QQ1ABC", 5), RunMode::PracticeB, true, "QQ1ABC");
    EXPECT_FALSE(result.View.Points.has_value());
    EXPECT_EQ(result.Run.RunScore, 0);
    EXPECT_EQ(result.Run.Combo, 0);
    EXPECT_FALSE(result.View.ComboVisible.has_value());
    // MaxSpeed holds 25, the speed the call was keyed at, even though a Practice B Great raises
    // the speed to 27.
    EXPECT_EQ(result.Run.MaxSpeed, 25);
    EXPECT_EQ(result.Run.GreatCount, 1);
}
} // namespace

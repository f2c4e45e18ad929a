/*
 * Grades one answer against the call just keyed and turns the grade into the run's next state and
 * the texts the window shows. EvaluateAnswer works on a copy of the state: it compares the answer
 * with TrueCall, and on a miss it takes hits, misses and marks from MatchAnswer. It then picks the
 * word, scores it in the trial modes and changes the speed. Next it counts the word, builds the
 * result and marks rows with their spoken forms, and tests whether the run ends. The helpers above
 * it map a word or mode to a speed step, a counter, a look or a spoken word.
 */
#include "evaluation.h"

#include "answer_match.h"
#include "result_row.h"

#include "random.h"

#include <QStringList>

namespace {
constexpr std::uint32_t Blue = 0x0000FF;
constexpr std::uint32_t Fuchsia = 0xFF00FF;
constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Maroon = 0x800000;
constexpr std::uint32_t Purple = 0x800080;
constexpr std::uint32_t Teal = 0x008080;

// WPM a Great adds: none in Practice A, 1 in the 50-QSO trial, 2 in the other modes.
int SpeedUp(RunMode mode)
{
    switch (mode) {
    case RunMode::PracticeA:
        return 0;
    case RunMode::Trial50:
        return 1;
    case RunMode::PracticeB:
    case RunMode::Trial20:
    case RunMode::Monthly:
        return 2;
    }
    // Reached only by a value outside the named modes.
    return 0;
}

// WPM a wrong answer takes off; a Great takes none.
int SlowDown(Evaluation word)
{
    switch (word) {
    case Evaluation::SoSo:
        return 2;
    case Evaluation::Bad:
        return 3;
    case Evaluation::Terrible:
        return 4;
    case Evaluation::Great:
        break;
    }
    return 0;
}

// Great falls through to GreatCount, which is also the fallback for any other value.
int& CounterOf(RunState& run, Evaluation word)
{
    switch (word) {
    case Evaluation::SoSo:
        return run.SoSoCount;
    case Evaluation::Bad:
        return run.BadCount;
    case Evaluation::Terrible:
        return run.TerribleCount;
    case Evaluation::Great:
        break;
    }
    return run.GreatCount;
}

// Past the QSO limit a perfect trial takes back the count of its last answer, so the end test keeps failing
// until an answer that is not "Great!!" is counted.
bool ExtendsPerfectRun(const RunState& run, RunMode mode)
{
    // The limits are 20, 50 and 25 QSOs; a Trial20 run at QsoIndex 20 with no so-so, Bad or
    // Terrible counted is past its limit.
    const bool pastLimit = (mode == RunMode::Trial20 && run.QsoIndex > 19) ||
                           (mode == RunMode::Trial50 && run.QsoIndex > 49) ||
                           (mode == RunMode::Monthly && run.QsoIndex > 24);
    return pastLimit && run.SoSoCount == 0 && run.BadCount == 0 && run.TerribleCount == 0;
}
} // namespace

EvaluationLook LookOf(Evaluation word)
{
    switch (word) {
    case Evaluation::Great:
        return {QStringLiteral("Great!!"), {QStringLiteral("Great!! "), Blue}};
    case Evaluation::SoSo:
        return {QStringLiteral("so-so"), {QStringLiteral("so-so "), Fuchsia}};
    case Evaluation::Bad:
        return {QStringLiteral("Bad..."), {QStringLiteral("Bad... "), Red}};
    case Evaluation::Terrible:
        return {QStringLiteral("Terrible!"), {QStringLiteral("Terrible! "), Maroon}};
    }
    return {};
}

QString SpokenWord(Evaluation word)
{
    switch (word) {
    case Evaluation::Great:
        return QStringLiteral("Great");
    case Evaluation::SoSo:
        return QStringLiteral("So so");
    case Evaluation::Bad:
        return QStringLiteral("Bad");
    case Evaluation::Terrible:
        return QStringLiteral("Terrible");
    }
    return {};
}

// Order decides ties: hits 3 and misses 2 give Bad, while hits 4 and misses 0 on a five-character
// call give so-so, one short. No hits on a longer call is Terrible.
Evaluation ChooseWord(int hits, int misses, int callLength)
{
    if (misses > 1 && hits != 0)
        return Evaluation::Bad;
    if (misses == 1)
        return Evaluation::SoSo;
    if (hits == callLength - 1)
        return Evaluation::SoSo;
    if (hits == 0)
        return Evaluation::Terrible;
    return Evaluation::Bad;
}

// Built-in list, speed 20, combo 3: 1960 + 369 + 0..9, so 2329 to 2338. External list, call length
// 5: 12 * 20 * 7 + 369 = 2049.
int GreatPoints(int speed, int combo, int callLen, bool officialList)
{
    if (officialList)
        return speed * 98 + combo * 123 + Random(10);
    return (callLen + 7) * speed * 7 + combo * 123;
}

// Hits 5 at 20 WPM pay 700.
int WrongAnswerPoints(int hits, int speed)
{
    return hits * speed * 7;
}

SpeedChange SpeedChangeOf(Evaluation word, RunMode mode, int speed)
{
    SpeedChange change;
    if (word == Evaluation::Great) {
        change.Delta = SpeedUp(mode);
        if (change.Delta != 0)
            change.Note = ColouredText{QStringLiteral("+%1 WPM!").arg(change.Delta), Purple};
        return change;
    }
    // Above 8 WPM the full step applies, so at 9 WPM a Terrible leaves 5.
    if (speed > 8 && mode != RunMode::PracticeA) {
        change.Delta = -SlowDown(word);
        change.Note = ColouredText{QStringLiteral("-%1 WPM...").arg(SlowDown(word)), Teal};
    } else {
        // An empty text in Teal clears the note rather than leaving it as it is.
        change.Note = ColouredText{QString(), Teal};
    }
    return change;
}

QString ScoreText(int runScore)
{
    return QString::number(runScore) + QLatin1Char(' ');
}

QString ComboText(int combo)
{
    return QString::number(combo) + QStringLiteral(" COMBO!! ");
}

QString AnswerAnnouncement(const AnswerView& view)
{
    QStringList parts{SpokenWord(view.Word)};
    if (view.Points)
        parts << QString::number(*view.Points);
    if (view.Word == Evaluation::Great && view.Combo >= 2)
        parts << QStringLiteral("combo %1").arg(view.Combo);
    if (view.SpeedDelta > 0)
        parts << QStringLiteral("up %1").arg(view.SpeedDelta);
    else if (view.SpeedDelta < 0)
        parts << QStringLiteral("down %1").arg(-view.SpeedDelta);
    return parts.join(QLatin1Char(' '));
}

Evaluated EvaluateAnswer(const RunState& before, RunMode mode, bool officialList, const QString& answer)
{
    Evaluated result{before, {}};
    RunState& run = result.Run;
    AnswerView& view = result.View;
    const bool trial = IsTrialMode(mode);
    // Kept because run.Speed changes below; points, rows and MaxSpeed use the speed the call was
    // keyed at.
    const int keyedSpeed = run.Speed;
    QString marks;

    run.AnswerCount += 1;
    if (SameCall(answer, run.TrueCall)) {
        view.Word = Evaluation::Great;
        if (trial) {
            run.Combo += 1;
            view.ComboVisible = true;
            // The combo already counts this answer, so it only needs to reach MaxCombo to be kept.
            if (run.Combo >= run.MaxCombo)
                run.MaxCombo = run.Combo;
            view.Points = GreatPoints(keyedSpeed, run.Combo, run.CallLen, officialList);
        }
        if (keyedSpeed > run.MaxSpeed)
            run.MaxSpeed = keyedSpeed;
    } else {
        run.Combo = 0;
        view.ComboVisible = false;
        const AnswerMatch match = MatchAnswer(answer, run.TrueCall);
        if (trial)
            view.Points = WrongAnswerPoints(match.Hits, keyedSpeed);
        // The call's length in UTF-16 units is what decides the one-short so-so.
        view.Word = ChooseWord(match.Hits, match.Misses, static_cast<int>(run.TrueCall.size()));
        marks = match.Marks;
    }
    if (view.Points)
        run.RunScore += *view.Points;

    const SpeedChange change = SpeedChangeOf(view.Word, mode, keyedSpeed);
    run.Speed += change.Delta;
    // After a Great even Practice A drops a Farnsworth keying speed; the closing "[AR] " depends on it.
    if (view.Word == Evaluation::Great || change.Delta != 0)
        run.KeyingCpm = run.Speed * 5;
    view.SpeedNote = change.Note;
    view.SpeedDelta = change.Delta;

    const EvaluationLook look = LookOf(view.Word);
    // Counted before ExtendsPerfectRun, which reads the wrong-answer counters including this
    // answer.
    CounterOf(run, view.Word) += 1;
    view.WordLabel = look.Label;
    run.ResultRow = BuildResultRow(run.QsoIndex, run.TrueCall, answer, keyedSpeed, view.Points, look.RowWord);
    view.ResultRow = run.ResultRow;
    view.MarksRow = BuildMarksRow(marks);
    QStringList spoken{QString::number(run.QsoIndex), run.TrueCall, answer.simplified(), QString::number(keyedSpeed)};
    if (view.Points)
        spoken << QString::number(*view.Points);
    spoken << SpokenWord(view.Word);
    // Drops empty parts, such as a blank answer, so the joined text has no doubled blanks.
    spoken.removeAll(QString());
    view.SpokenMarksRow = marks.isEmpty() ? QStringLiteral("no marks") : QStringLiteral("marks ") + marks;
    view.SpokenResultRow = spoken.join(QLatin1Char(' ')) + QStringLiteral(", ") + view.SpokenMarksRow;
    view.Combo = run.Combo;
    view.ComboText = ComboText(run.Combo);
    view.ScoreText = ScoreText(run.RunScore);
    // Each QSO adds two list rows: at QsoIndex 3 the result row is item 4 and its marks row item
    // 5.
    view.MarksRowIndex = 2 * run.QsoIndex - 1;
    view.ResultRowIndex = 2 * run.QsoIndex - 2;

    // Runs after the counter update, so a non-Great answer here already ends the extension.
    if (ExtendsPerfectRun(run, mode))
        run.AnswerCount -= 1;
    view.RunEnds = RunReachedLimit(run);
    return result;
}

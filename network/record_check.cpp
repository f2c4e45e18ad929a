/*
 * Checks a stored best-score record before the send-score window offers it for sending.
 * CheckBestRecord finds the file, loads its lines and passes them to the trial or monthly check.
 * Each check decodes the duplicated number lines with their own encodings and compares the copies.
 * RefuseUnreadable turns any CwError raised during a check into the "xxxxx" refusal. Every outcome
 * is a RecordView: either the score and max WPM as text, or one refusal text in both fields.
 */
#include "record_check.h"

#include "base_call.h"
#include "best_score_file.h"
#include "clock.h"
#include "day_number.h"
#include "errors.h"
#include "score_encoding.h"
#include "text_lines.h"
#include "trial_modes.h"

#include <initializer_list>

namespace {
// Decoded number lines, numbered from 1 as the file's lines are. Raises ConvertError or FileError.
class NumberLines
{
public:
    // The length is checked once, up front, so every later call with a line up to lastLine can use
    // at() without another bound check.
    NumberLines(const QStringList& lines, int lastLine) : lines_(lines)
    {
        if (lines.size() < lastLine)
            throw FileError(QStringLiteral("Record too short"));
    }
    // Lines are numbered from 1, so number(5, ...) decodes lines_.at(4); decoding may raise
    // ConvertError, which RefuseUnreadable catches.
    int operator()(int line, CheckEncoding encoding) const { return DecodeLine(encoding, lines_.at(line - 1)); }

private:
    // A reference, not a copy: the list must outlive this object, as it does where both are locals
    // of one call.
    const QStringList& lines_;
};

// Compares each value with the first; an empty list is true. Every argument is decoded before the
// call, so a bad line raises even when an earlier copy already differs.
bool AllEqual(std::initializer_list<int> values)
{
    for (int value : values)
        if (value != *values.begin())
            return false;
    return true;
}

// Compares base call signs with QString ==, so letter case counts. It reads lines.at(0) unchecked,
// which is why NumberLines is always built before this call.
bool SameUser(const QStringList& lines, const QString& ownCall)
{
    return BaseCall(lines.at(0)) == BaseCall(ownCall);
}

RecordView Shown(int score, int maxWpm)
{
    return {QString::number(score), QString::number(maxWpm), true};
}

RecordView CheckTrialLines(const QStringList& lines, const QString& ownCall, bool plausibility)
{
    const NumberLines number(lines, 8);
    if (!SameUser(lines, ownCall))
        return RecordView::Refused(RefusedRecordText);
    const int score = number(5, ScoreCheckEncodingD);
    const int maxWpm = number(8, SpeedCheckEncodingB);
    if (!AllEqual({number(2, ScoreCheckEncodingA), number(3, ScoreCheckEncodingB), number(4, ScoreCheckEncodingC),
                   score, number(6, ScoreCheckEncodingE)}) ||
        number(7, SpeedCheckEncodingA) != maxWpm)
        return RecordView::Refused(RefusedRecordText);
    // Example: score 95000 with max WPM 28 is past the 90000 bound with 28 under 30, so it is
    // refused; score 95000 with max WPM 35 passes all three pairs.
    if (plausibility)
        for (const PlausibilityPair& pair : ScorePlausibilityLimits)
            if (score > pair.ScoreBound && maxWpm < pair.MaxWpmBound)
                return RecordView::Refused(RefusedRecordText);
    return Shown(score, maxWpm);
}

RecordView CheckMonthlyLines(const QStringList& lines, const QString& ownCall, const QDate& today)
{
    const NumberLines number(lines, 7);
    if (!SameUser(lines, ownCall))
        return RecordView::Refused(RefusedRecordText);
    const int maxWpm = number(3, SpeedCheckEncodingB);
    const int storedDay = number(4, DayCheckEncodingA);
    const int score = number(7, ScoreCheckEncodingB);
    if (number(2, SpeedCheckEncodingA) != maxWpm || number(5, DayCheckEncodingB) != storedDay ||
        number(6, ScoreCheckEncodingE) != score)
        return RecordView::Refused(RefusedRecordText);
    // The copies first: a tampered file is "xxxxx" whatever its month.
    const QDate stored = DateOfDayNumber(storedDay);
    // A sound record from an earlier month shows "-----", not "xxxxx": only year and month are
    // compared.
    if (stored.year() != today.year() || stored.month() != today.month())
        return RecordView::Refused(NoRecordText);
    return Shown(score, maxWpm);
}

// A file that cannot be taken as a record is refused like an altered one: an error box would come back at
// every activation of the window, and the box itself reactivates it when it closes.
template <typename Check> RecordView RefuseUnreadable(Check check)
{
    try {
        return check();
    } catch (const CwError&) {
        return RecordView::Refused(RefusedRecordText);
    }
}
} // namespace

RecordView CheckTrialRecord(const std::optional<QStringList>& lines, const QString& ownCall, bool plausibility)
{
    // No lines means no file, which shows "-----" rather than a refusal.
    if (!lines)
        return RecordView::Refused(NoRecordText);
    return RefuseUnreadable([&] { return CheckTrialLines(*lines, ownCall, plausibility); });
}

RecordView CheckMonthlyRecord(const std::optional<QStringList>& lines, const QString& ownCall, const QDate& today)
{
    if (!lines)
        return RecordView::Refused(NoRecordText);
    return RefuseUnreadable([&] { return CheckMonthlyLines(*lines, ownCall, today); });
}

QString BestRecordFileName(BestRecord record, const QString& ownCall)
{
    switch (record) {
    case BestRecord::Trial20:
        return TrialBestScoreFileName(ownCall, Trial20ModeIndex);
    case BestRecord::Trial50:
        return TrialBestScoreFileName(ownCall, Trial50ModeIndex);
    case BestRecord::Monthly:
        // Monthly breaks out of the switch to the final return, as does any value outside the
        // enum.
        break;
    }
    return MonthlyBestScoreFileName(ownCall);
}

RecordView CheckBestRecord(BestRecord record, const QString& ownCall)
{
    const QString fileName = BestRecordFileName(record, ownCall);
    // A missing file shows "-----"; a file that exists but raises FileError when loaded shows
    // "xxxxx".
    if (!FileExists(fileName))
        return RecordView::Refused(NoRecordText);
    std::optional<QStringList> lines;
    try {
        lines = LoadLines(fileName);
    } catch (const FileError&) {
        return RecordView::Refused(RefusedRecordText);
    }
    // The month is taken from the clock at the moment of checking; plausibility limits apply only
    // to Trial20.
    if (record == BestRecord::Monthly)
        return CheckMonthlyRecord(lines, ownCall, Now().date());
    return CheckTrialRecord(lines, ownCall, record == BestRecord::Trial20);
}

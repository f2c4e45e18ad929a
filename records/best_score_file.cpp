#include "best_score_file.h"

#include "base_call.h"
#include "clock.h"
#include "conversions.h"
#include "day_number.h"
#include "errors.h"
#include "score_encoding.h"
#include "text_lines.h"
#include "trial_modes.h"

namespace {
// A line by its index from 0; a damaged file with too few lines fails like a string list would.
const QString& LineAt(const QStringList& lines, qsizetype index)
{
    if (index >= lines.size())
        throw FileError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return lines[index];
}

QString ScoreLine(const QString& scoreText)
{
    return QStringLiteral("[%1 Pts.]").arg(scoreText);
}

QString WpmLine(const QString& maxWpmText)
{
    return QStringLiteral("[%1 WPM]").arg(maxWpmText);
}

std::optional<QStringList> LinesIfExists(const QString& fileName)
{
    if (!FileExists(fileName))
        return std::nullopt;
    return LoadLines(fileName);
}
} // namespace

QString TrialBestScoreFileName(const QString& ownCall, int runMode)
{
    // Any mode other than Trial50ModeIndex gets "20", monthly included; BestScoreFileName routes
    // the monthly mode away before this is reached.
    const QString kind = runMode == Trial50ModeIndex ? QStringLiteral("50") : QStringLiteral("20");
    return CallFileStem(BaseCall(ownCall)) + kind + QStringLiteral(".zrt");
}

QString MonthlyBestScoreFileName(const QString& ownCall)
{
    return CallFileStem(BaseCall(ownCall)) + QStringLiteral(".mon");
}

QString BestScoreFileName(const QString& ownCall, int runMode)
{
    if (runMode == Trial20ModeIndex || runMode == Trial50ModeIndex)
        return TrialBestScoreFileName(ownCall, runMode);
    if (runMode == MonthlyModeIndex)
        return MonthlyBestScoreFileName(ownCall);
    // The empty name is what makes PlanBestScoreStep return an empty plan.
    return {};
}

bool BestScoreStepApplies(int runMode, bool officialList)
{
    // The range test relies on the three trial indices being consecutive.
    return runMode >= Trial20ModeIndex && runMode <= MonthlyModeIndex && officialList;
}

QStringList TrialBestScoreLines(const QString& ownCall, const QString& scoreText, const QString& maxWpmText)
{
    // Both captions are converted before any line is built, so a bad caption raises without a
    // partial list.
    const int score = StrToInt(scoreText);
    const int maxWpm = StrToInt(maxWpmText);
    // Index 5 holds ScoreCheckEncodingE, the line StoredBestScore decodes; index 8 is the empty
    // ninth line.
    return {ownCall,
            EncodeLine(ScoreCheckEncodingA, score),
            EncodeLine(ScoreCheckEncodingB, score),
            EncodeLine(ScoreCheckEncodingC, score),
            EncodeLine(ScoreCheckEncodingD, score),
            EncodeLine(ScoreCheckEncodingE, score),
            EncodeLine(SpeedCheckEncodingA, maxWpm),
            EncodeLine(SpeedCheckEncodingB, maxWpm),
            QString(),
            ScoreLine(scoreText),
            WpmLine(maxWpmText)};
}

QStringList MonthlyBestScoreLines(const QString& ownCall, const QString& scoreText, const QString& maxWpmText,
                                  int storedDay, const QDate& today)
{
    const int score = StrToInt(scoreText);
    const int maxWpm = StrToInt(maxWpmText);
    // ScoreCheckEncodingE sits at index 5 here too, so StoredBestScore reads both kinds of file;
    // index 3 holds DayCheckEncodingA for StoredDayOfLines.
    return {ownCall,
            EncodeLine(SpeedCheckEncodingA, maxWpm),
            EncodeLine(SpeedCheckEncodingB, maxWpm),
            EncodeLine(DayCheckEncodingA, storedDay),
            EncodeLine(DayCheckEncodingB, storedDay),
            EncodeLine(ScoreCheckEncodingE, score),
            EncodeLine(ScoreCheckEncodingB, score),
            QString(),
            QStringLiteral("[%1]").arg(ShortDateText(today)),
            ScoreLine(scoreText),
            WpmLine(maxWpmText)};
}

int StoredDay(const QDateTime& now)
{
    // Rounding half up in whole milliseconds: exact, where a fraction of a day in floating point is not.
    constexpr int Noon = 12 * 60 * 60 * 1000;
    const QDate today = now.date();
    // Example: 31 March at 13:00 gives the number of 1 April. Its month differs, so the loop steps
    // back once to 31 March. At 10:00 the day stays 31 March and the loop does not run.
    int day = DayNumberOfDate(today) + (now.time().msecsSinceStartOfDay() >= Noon ? 1 : 0);
    const QString month = MonthText(today);
    // The loop stops after 1000 steps even if the month never matches.
    for (int step = 0; step < 1000 && DayMonthText(day) != month; ++step)
        --day;
    return day;
}

QDateTime PassDateTime(const QDateTime& dateTime)
{
    return dateTime;
}

int StoredBestScore(const QStringList& lines)
{
    return DecodeLine(ScoreCheckEncodingE, LineAt(lines, 5));
}

int StoredDayOfLines(const QStringList& lines)
{
    return DecodeLine(DayCheckEncodingA, LineAt(lines, 3));
}

QString StoredMonthText(const QString& fileName)
{
    // The file is loaded anew on each call; LoadLines failures pass through.
    return DayMonthText(StoredDayOfLines(LoadLines(fileName)));
}

QString StoredYearText(const QString& fileName)
{
    return DayYearText(StoredDayOfLines(LoadLines(fileName)));
}

std::optional<QStringList> TrialReplacement(const std::optional<QStringList>& current, const QString& ownCall,
                                            const QString& scoreText, const QString& maxWpmText)
{
    if (current) {
        const int previousBest = StoredBestScore(*current);
        // An equal score keeps the file: stored 500 and new 500 give nothing.
        if (previousBest >= StrToInt(scoreText))
            return std::nullopt;
    }
    // Without a file, any score is written.
    return TrialBestScoreLines(ownCall, scoreText, maxWpmText);
}

std::optional<QStringList> MonthlyReplacement(const std::optional<QStringList>& current, const QString& ownCall,
                                              const QString& scoreText, const QString& maxWpmText, const QDateTime& now)
{
    if (!current)
        return MonthlyBestScoreLines(ownCall, scoreText, maxWpmText, StoredDay(now), now.date());
    // Line 6 first: a damaged previous best stops the step even where a new month would replace the file.
    const int previousBest = StoredBestScore(*current);
    // The score caption is converted before the date tests, so a bad caption raises even in a new
    // month.
    const int score = StrToInt(scoreText);
    const int storedDay = StoredDayOfLines(*current);
    // Evaluation stops at the first true test. Example: stored March 2011, now April 2011: the
    // month test writes the file even for a lower score.
    const bool written = StrToInt(YearText(now)) > StrToInt(DayYearText(storedDay)) ||
                         StrToInt(MonthText(now)) > StrToInt(DayMonthText(storedDay)) || score > previousBest;
    if (written)
        return MonthlyBestScoreLines(ownCall, scoreText, maxWpmText, StoredDay(now), now.date());
    return std::nullopt;
}

BestScorePlan PlanBestScoreStep(int runMode, const QString& ownCall, const QString& scoreText,
                                const QString& maxWpmText)
{
    const QString fileName = BestScoreFileName(ownCall, runMode);
    // Practice modes get no file name and no lines.
    if (fileName.isEmpty())
        return {};
    // The file is read before any decision, so read and decode errors raise before the caller
    // writes.
    const std::optional<QStringList> current = LinesIfExists(fileName);
    if (runMode == MonthlyModeIndex)
        return {fileName, MonthlyReplacement(current, ownCall, scoreText, maxWpmText, PassDateTime(Now()))};
    return {fileName, TrialReplacement(current, ownCall, scoreText, maxWpmText)};
}

#ifndef RECORDS_BEST_SCORE_FILE_H
#define RECORDS_BEST_SCORE_FILE_H

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The best-score files: the user's best "Trial (20QSOs)" and "Trial (50QSOs)" results
// (TrialBestScoreFile) and the best "Monthly (25Qs)" result of the current month (MonthlyBestScoreFile),
// eleven lines each, named by the base call sign in the working folder. runMode is the mode selector's
// item index: 2 Trial (20QSOs), 3 Trial (50QSOs), 4 Monthly (25Qs).

// CallFileStem(BaseCall(ownCall)) + "20.zrt" (mode 2) or "50.zrt" (mode 3); QQ1ABC/P gives QQ1ABC20.zrt.
QString TrialBestScoreFileName(const QString& ownCall, int runMode);
// CallFileStem(BaseCall(ownCall)) + ".mon".
QString MonthlyBestScoreFileName(const QString& ownCall);
// The file of a trial mode (2, 3 or 4); empty for any other mode.
QString BestScoreFileName(const QString& ownCall, int runMode);

// The score sheet's gate: the best-score step runs only after a trial run (mode 2, 3 or 4) on the
// built-in call-sign list.
bool BestScoreStepApplies(int runMode, bool officialList);

// The eleven lines of a TrialBestScoreFile. scoreText and maxWpmText are the score sheet's captions: the
// encoded lines take them as integers, the bracketed lines as they stand. Raises ConvertError.
QStringList TrialBestScoreLines(const QString& ownCall, const QString& scoreText, const QString& maxWpmText);
// The eleven lines of a MonthlyBestScoreFile; today goes into line 9. Raises ConvertError.
QStringList MonthlyBestScoreLines(const QString& ownCall, const QString& scoreText, const QString& maxWpmText,
                                  int storedDay, const QDate& today);

// The day number the monthly file stores for a result at now: now rounded to the nearest day (from noon
// on the next day's number), stepped back while that day lies in another month, so that it always lies in
// the month and year of now. Only its month and year are ever read back.
int StoredDay(const QDateTime& now);

// The current date-time the monthly step works with, unchanged.
QDateTime PassDateTime(const QDateTime& dateTime);

// Line 6 of a best-score file of either kind decoded: the previous best score. Raises FileError when the
// file has fewer than six lines, ConvertError when the line is no decimal integer.
int StoredBestScore(const QStringList& lines);
// Line 4 of a MonthlyBestScoreFile decoded: the StoredDay. Raises like StoredBestScore.
int StoredDayOfLines(const QStringList& lines);
// The month and the year of the StoredDay of the named monthly file, loaded now. Raise FileError and
// ConvertError.
QString StoredMonthText(const QString& fileName);
QString StoredYearText(const QString& fileName);

// The replacement rules. current holds the file's lines, or nothing when the file does not exist. The
// result is the eleven lines to write, or nothing when the file keeps its content.
// A trial file is replaced only by a strictly higher score.
std::optional<QStringList> TrialReplacement(const std::optional<QStringList>& current, const QString& ownCall,
                                            const QString& scoreText, const QString& maxWpmText);
// A monthly file is replaced when, tested in this order, the year of now is greater than the stored year,
// the month of now is greater than the stored month (month numbers alone), or the score is strictly
// higher than the stored one. Line 6 is read before any date test.
std::optional<QStringList> MonthlyReplacement(const std::optional<QStringList>& current, const QString& ownCall,
                                              const QString& scoreText, const QString& maxWpmText,
                                              const QDateTime& now);

// The best-score step of the score sheet, up to the write: reads the mode's file when it exists and, for
// the monthly file, the clock (through PassDateTime). The sheet shows " Your Best Score! " when Lines is
// set and then writes them whole with SaveLines. Raises FileError and ConvertError; nothing has been
// written then.
struct BestScorePlan
{
    QString FileName;
    std::optional<QStringList> Lines;
};
BestScorePlan PlanBestScoreStep(int runMode, const QString& ownCall, const QString& scoreText,
                                const QString& maxWpmText);

#endif

/*
 * Builds ranking lines and appends them to the file of a run's mode. AppendLocalRankingEntry names
 * the file, loads its lines or starts empty, and for the monthly mode passes them through
 * MonthlyRestart. MonthlyRestart reads the first line's date with RankingDateOf, which takes
 * fields with SecondField. The new entry is appended last and the whole list is saved.
 */
#include "local_ranking.h"

#include "clock.h"
#include "conversions.h"
#include "day_number.h"
#include "text_lines.h"
#include "trial_modes.h"

namespace {
// The text between the first and the second separator: to the end without a second one, empty without a
// first one.
QString SecondField(const QString& text, QChar separator)
{
    const qsizetype first = text.indexOf(separator);
    if (first < 0)
        return {};
    const qsizetype second = text.indexOf(separator, first + 1);
    // Examples with ',': "a,b,c" gives "b", "a,b" gives "b", "ab" gives "".
    return second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1);
}
} // namespace

QString LocalRankingFileName(int runMode)
{
    switch (runMode) {
    case Trial20ModeIndex:
        return QStringLiteral("20.txt");
    case Trial50ModeIndex:
        return QStringLiteral("50.txt");
    case MonthlyModeIndex:
        return QStringLiteral("monthly.txt");
    default:
        return {};
    }
}

QString ListNameOf(const QString& listFile)
{
    // A file name may hold a line break, which would split the ranking line.
    return WithControlCharactersAsQuestionMarks(listFile.mid(listFile.lastIndexOf(QLatin1Char('/')) + 1));
}

QString LocalRankingEntry(int runScore, const QDate& date, const QString& ownCall, int maxSpeed,
                          const QString& listFile)
{
    // The empty last element makes join end the line with a comma.
    return QStringList{QString::number(runScore), ShortDateText(date),  ownCall,
                       QString::number(maxSpeed), ListNameOf(listFile), QString()}
        .join(QLatin1Char(','));
}

RankingDate RankingDateOf(const QString& line)
{
    const QString date = SecondField(line, QLatin1Char(','));
    // Example: "2011/03/15" gives year "2011" and month "03"; the day is ignored.
    return {date.section(QLatin1Char('/'), 0, 0), SecondField(date, QLatin1Char('/'))};
}

QStringList MonthlyRestart(const QStringList& lines, const QDate& today)
{
    if (lines.isEmpty())
        return lines;
    // Only the first, oldest line is tested; later lines are kept or dropped with it.
    const RankingDate first = RankingDateOf(lines.first());
    if (StrToInt(first.YearText) != StrToInt(YearText(today)))
        return {};
    if (StrToInt(first.MonthText) != StrToInt(MonthText(today)))
        return {};
    return lines;
}

void AppendLocalRankingEntry(int runMode, int runScore, int maxSpeed, const QString& ownCall, const QString& listFile)
{
    const QString fileName = LocalRankingFileName(runMode);
    if (fileName.isEmpty())
        return;
    const QDate today = Now().date();
    // A missing file starts an empty list rather than raising.
    QStringList lines = FileExists(fileName) ? LoadLines(fileName) : QStringList();
    if (runMode == MonthlyModeIndex)
        lines = MonthlyRestart(lines, today);
    // Appending at the end keeps the file oldest first.
    lines.append(LocalRankingEntry(runScore, today, ownCall, maxSpeed, listFile));
    SaveLines(fileName, lines);
}

#ifndef RECORDS_LOCAL_RANKING_H
#define RECORDS_LOCAL_RANKING_H

#include <QDate>
#include <QString>
#include <QStringList>

// The local ranking files "20.txt", "50.txt" and "monthly.txt" in the working folder: one
// LocalRankingEntry per finished trial run, oldest first, such as '123456,2011/03/15,QQ1ABC,45,Official,'
// (points, date, own call sign as typed, max WPM, list name, each followed by a comma).

// "20.txt", "50.txt" or "monthly.txt" for the mode selector's item index 2, 3 or 4; empty otherwise.
QString LocalRankingFileName(int runMode);

// The list name of a ranking line: the file-name part of ListFile (after its last "/"), so "Official"
// while the built-in list is active.
QString ListNameOf(const QString& listFile);

// One entry. Nothing is quoted: a list name holding a comma gives readers one more field.
QString LocalRankingEntry(int runScore, const QDate& date, const QString& ownCall, int maxSpeed,
                          const QString& listFile);

// The year and month texts of a ranking line's date field: the field is the text between the line's first
// and second comma (to the end of the line without a second comma; empty without any comma), the year
// the field's text before its first "/", the month the text between its first and second "/" (again to
// the end without a second one; empty without any "/"). Nothing outside the line is read.
struct RankingDate
{
    QString YearText;
    QString MonthText;
};
RankingDate RankingDateOf(const QString& line);

// The lines "monthly.txt" keeps before a new entry: all of them while its first line is of the month and
// year of today (compared as numbers, so 2011/3/5 and 2011/03/05 are alike), none otherwise. Raises
// ConvertError when the year, or in the year of today the month, is no decimal integer.
QStringList MonthlyRestart(const QStringList& lines, const QDate& today);

// Appends the run's entry, dated with today of the program's clock, to the file of its mode, monthly
// restart included; practice modes add nothing, the active list does not matter. The whole file is
// replaced atomically. Raises FileError and ConvertError, leaving the file as it was.
void AppendLocalRankingEntry(int runMode, int runScore, int maxSpeed, const QString& ownCall, const QString& listFile);

#endif

#ifndef RECORDS_LOCAL_RANKING_ROWS_H
#define RECORDS_LOCAL_RANKING_ROWS_H

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// How the local ranking windows show a ranking file: its lines sorted by points, highest first, each as one
// fixed-column row such as '1    QQ1ABC    123456   45    2011/03/15   Official' (then blanks): rank from
// character 1, call from 6, points from 16, max WPM from 25, date from 31, list name from 44.

// How many characters of a line are searched for its field commas: the 20 ranking looks at fewer than the
// others, which decides where a long field is cut in its rows.
constexpr int Ranking20CommaSearch = 40;
constexpr int Ranking50CommaSearch = 50;
constexpr int MonthlyCommaSearch = 50;

// The sort key of a line: the text before its first comma within its first 7 characters, or those (up to
// 7) characters when none of them is a comma. Points of eight digits or more thus rank by their first seven.
QString PointsKey(const QString& line);

// The lines by their keys as integers, highest first, with an exchange sort, which decides the order of
// ties (A 500, B 500, C 700 gives C, B, A). Each key is converted once; a single line converts
// none. Two or more lines raise ConvertError for the first key that is no decimal integer.
QStringList SortByPoints(const QStringList& lines);

// The five fields of a line, each ended by a comma found among the line's first `commaSearch` characters.
// A field whose comma lies beyond them runs to the end of the searched characters and the fields after it
// are empty, so a long list name is cut there. Nothing outside the line is read.
struct RankingFields
{
    QString Points;
    QString Date;
    QString Call;
    QString MaxWpm;
    QString ListName;
};
RankingFields RankingFieldsOf(const QString& line, int commaSearch);

// The row of rank `rank`. Each field goes in with 12 blanks behind it at its column; a field longer than its
// column is split by the next one, as the rows have always looked.
QString LocalRankingRow(int rank, const RankingFields& fields);

struct LocalRankingRows
{
    QStringList Rows; // in rank order; none for an empty file
    QString LastDate; // the date field of the last row (the lowest points)
};

// Reads a ranking file and returns its rows. A missing file is created empty (0 bytes) first. Raises
// FileError when the file cannot be read or created and ConvertError from the sort; the file is then as it
// was.
LocalRankingRows BuildLocalRankingRows(const QString& fileName, int commaSearch);

// The monthly title's suffix for the date field of the lowest monthly entry: " (MAR,2011)" while it is of
// today's month and year (compared as numbers), nothing when it is of another month. Raises ConvertError
// when its month or year text is no decimal integer.
std::optional<QString> CurrentMonthSuffix(const QString& dateField, const QDate& today);

#endif

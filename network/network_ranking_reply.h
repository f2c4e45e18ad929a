#ifndef NETWORK_NETWORK_RANKING_REPLY_H
#define NETWORK_NETWORK_RANKING_REPLY_H

#include <QString>
#include <QStringList>

#include <optional>

// A network ranking reply, read from all the text of one connection collected so far. A 20 or 50 QSO row is
// "points,max WPM,call,entry date,key"; a monthly row "points,max WPM,call,new-entry flag,year,month,key".
// The key, everything after the last of those commas, is the base call sign of the user the row belongs to.

// The commas of a complete row: 4 for the 20 and 50 QSO rankings, 6 for any other kind (the monthly one).
int RankingCommaCount(int rankingKind);

// The rows of the reply, unchanged: from the first non-empty line among lines 8 to 100 (or line 101) on,
// every non-empty line, until four empty lines in a row.
QStringList GatherRankingRows(const QStringList& replyLines);

// Joins again the rows that read boundaries cut; see the comments in the source for the three rules.
QStringList JoinCutRows(QStringList rows, int commaCount);

// Field `number` (1 up to commaCount): the text between comma number - 1 and comma number. A field whose
// closing comma the row lacks is empty.
QString RowField(const QString& row, int number);

// Everything after the row's commaCount-th comma; empty for a row with fewer commas.
QString RankingKey(const QString& row, int commaCount);

// The row at `rank` (from 1) in the fixed columns of the list: rank at character 1, call at 7, points at
// 18, max WPM at 27, entry date (monthly: "NEW" for a new entry) at 33. Raises ConvertError when a monthly
// row's new-entry flag is not an integer.
QString RankingDisplayLine(int rank, const QString& row, int rankingKind);

// The monthly window's title from the first row: "Monthly Ranking (JAN,2011) ". Nothing when the row has
// no month field; raises ConvertError when its month is not an integer.
std::optional<QString> MonthlyRankingTitle(const QString& firstRow);

// "0 Entry ", "1 Entry ", "2 Entries ".
QString EntryCountText(int count);

// The first row whose key equals the base call sign, letter case aside; -1 when there is none.
int OwnRowIndex(const QStringList& keys, const QString& baseCall);

// What one read shows in the window of its kind.
struct NetworkRankingView
{
    QStringList Lines;
    QString EntryCount;
    int Selected = -1;
    std::optional<QString> Title; // monthly only, and only with at least one row
};

// The whole reader: rows gathered and joined, keys taken, rows laid out, own row found (by the BaseCall of
// the own call sign as the box holds it). Raises ConvertError as RankingDisplayLine and MonthlyRankingTitle.
NetworkRankingView ReadNetworkRanking(const QString& collectedText, int rankingKind, const QString& ownCall);

#endif

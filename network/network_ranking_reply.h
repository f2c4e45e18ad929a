#ifndef NETWORK_NETWORK_RANKING_REPLY_H
#define NETWORK_NETWORK_RANKING_REPLY_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A network ranking reply, read from all the bytes of one connection collected so far (each read followed by
// CR LF). A 20 or 50 QSO row is "points,max WPM,call,entry date,key"; a monthly row "points,max WPM,call,
// new-entry flag,year,month,key". The key, everything after the last of those commas, is the base call sign
// of the user the row belongs to. Rows stay CP932 bytes until a field is shown or a key compared, so that a
// double-byte character that a read boundary cut is whole again once its row is joined; no CP932 trail byte
// is a comma, a digit, CR or LF, so commas and digits are found in the bytes.
//
// ReadNetworkRanking reads the whole text afresh: the plain form of the rules, which the reader that goes on
// from read to read (network_ranking_reader.h) must always agree with.

// Bytes of a reply as text: CP932, whose first 128 codes are ASCII, so that nearly every field of a real reply
// needs no converter.
QString ShownText(QByteArrayView bytes);

// The commas of a complete row: 4 for the 20 and 50 QSO rankings, 6 for any other kind (the monthly one).
int RankingCommaCount(int rankingKind);

// Rows are read up to this line at most; the first row is looked for up to line 100.
constexpr qsizetype LastFirstRowLine = 100;
constexpr qsizetype LastRowLine = 999999;
constexpr int EmptyLinesEndingRows = 4;

// The rows of the reply, unchanged: from the first non-empty line among lines 8 to 100 (or line 101) on,
// every non-empty line, until four empty lines in a row.
QList<QByteArray> GatherRankingRows(const QList<QByteArray>& replyLines);

// Joins again the rows that read boundaries cut; see the comments in the source for the three rules.
QList<QByteArray> JoinCutRows(const QList<QByteArray>& rows, int commaCount);

// The rule that joins cur with the row before it (prev) or after it (next), given their comma counts k, l, m
// and whether cur is only digits.
enum class JoinRule
{
    None,
    NextOntoCur, // rules a and b
    CurOntoPrev, // rule c
};
JoinRule CutRowJoin(qsizetype k, qsizetype l, qsizetype m, bool curIsDigits, int commaCount);

// Field `number` (1 up to commaCount): the bytes between comma number - 1 and comma number. A field whose
// closing comma the row lacks is empty.
QByteArray RowField(const QByteArray& row, int number);

// Everything after the row's commaCount-th comma; empty for a row with fewer commas.
QByteArray RankingKey(const QByteArray& row, int commaCount);

// The row at `rank` (from 1) in the fixed columns of the list: rank at character 1, call at 7, points at
// 18, max WPM at 27, entry date (monthly: "NEW" for a new entry) at 33. Raises ConvertError when a monthly
// row's new-entry flag is not an integer.
QString RankingDisplayLine(qsizetype rank, const QByteArray& row, int rankingKind);

// The monthly window's title from the first row: "Monthly Ranking (JAN,2011) ". Nothing when the row has
// no month field; raises ConvertError when its month is not an integer.
std::optional<QString> MonthlyRankingTitle(const QByteArray& firstRow);

// "0 Entry ", "1 Entry ", "2 Entries ".
QString EntryCountText(qsizetype count);

// The first row whose key equals the base call sign, letter case aside; -1 when there is none.
qsizetype OwnRowIndex(const QList<QByteArray>& keys, const QString& baseCall);

// What one read shows in the window of its kind.
struct NetworkRankingView
{
    QStringList Lines;
    QString EntryCount;
    qsizetype Selected = -1;
    std::optional<QString> Title; // monthly only, and only with at least one row
};

// The whole reader: rows gathered and joined, keys taken, rows laid out, own row found (by the BaseCall of
// the own call sign as the box holds it). Raises ConvertError as RankingDisplayLine and MonthlyRankingTitle.
NetworkRankingView ReadNetworkRanking(const QByteArray& collectedReply, int rankingKind, const QString& ownCall);

#endif

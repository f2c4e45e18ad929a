#include "network_ranking_reply.h"

#include "base_call.h"
#include "conversions.h"
#include "reply_lines.h"

namespace {
constexpr int LastFirstRowLine = 100;
constexpr int LastRowLine = 999999;
constexpr int EmptyLinesEndingRows = 4;

const QStringList MonthNames = {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"),
                                QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                                QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
                                QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};

qsizetype CommaCount(const QString& text)
{
    return text.count(QLatin1Char(','));
}

// The place of the row's n-th comma (from 1), or -1; comma 0 stands before the row.
qsizetype CommaPlace(const QString& row, int n)
{
    qsizetype place = -1;
    for (int i = 0; i < n; ++i) {
        place = row.indexOf(QLatin1Char(','), place + 1);
        if (place < 0)
            return -1;
    }
    return place;
}

bool OnlyDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool Between(qsizetype value, qsizetype low, qsizetype high)
{
    return value >= low && value <= high;
}

// Puts `text` in front of the character at `place` (from 1), or at the end when the line is shorter.
void InsertAt(QString& line, const QString& text, int place)
{
    line.insert(std::min<qsizetype>(place - 1, line.size()), text);
}

QString Blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}
} // namespace

int RankingCommaCount(int rankingKind)
{
    return rankingKind == 20 || rankingKind == 50 ? 4 : 6;
}

QStringList GatherRankingRows(const QStringList& replyLines)
{
    int line = FirstDataLine;
    while (line <= LastFirstRowLine && ReplyLine(replyLines, line).isEmpty())
        ++line;
    QStringList rows;
    int emptyInARow = 0;
    // Past the end every line reads as empty, so the end of the text ends the rows too.
    for (; line <= LastRowLine && emptyInARow < EmptyLinesEndingRows; ++line) {
        const QString text = ReplyLine(replyLines, line);
        if (text.isEmpty()) {
            ++emptyInARow;
        } else {
            emptyInARow = 0;
            rows << text;
        }
    }
    return rows;
}

// Each read's text ends a line, so a row that a read boundary cut arrives as two rows. Each pass looks at a
// row (cur) with the rows before (prev) and after it (next), counting their commas (k, l, m), F being the
// comma count of a complete row. The first rule that fits joins two rows with nothing between them:
//   a) cur and next both hold 1 to F - 1 commas: the cut lies inside the fields; next is added to cur;
//   b) cur is only digits and next holds F commas: the cut lies inside the points; next is added to cur;
//   c) cur holds no comma, not only digits, and prev holds F commas: the cut lies inside prev's key; cur
//      is added to prev.
// The number of passes is fixed beforehand at n - 2: the first row is never cur, nor is the last.
QStringList JoinCutRows(QStringList rows, int commaCount)
{
    const qsizetype n = rows.size();
    qsizetype joins = 0;
    for (qsizetype pass = 1; pass <= n - 2; ++pass) {
        const qsizetype at = pass - joins;
        const qsizetype k = CommaCount(rows.at(at - 1));
        const qsizetype l = CommaCount(rows.at(at));
        const qsizetype m = CommaCount(rows.at(at + 1));
        const bool digits = l == 0 && OnlyDigits(rows.at(at));
        if ((Between(l, 1, commaCount - 1) && Between(m, 1, commaCount - 1)) || (digits && m == commaCount)) {
            rows[at] += rows.takeAt(at + 1);
            ++joins;
        } else if (l == 0 && !digits && k == commaCount) {
            rows[at - 1] += rows.takeAt(at);
            ++joins;
        }
    }
    return rows;
}

QString RowField(const QString& row, int number)
{
    const qsizetype opening = CommaPlace(row, number - 1);
    const qsizetype closing = CommaPlace(row, number);
    if (closing < 0 || (number > 1 && opening < 0))
        return QString();
    return row.mid(opening + 1, closing - opening - 1);
}

QString RankingKey(const QString& row, int commaCount)
{
    const qsizetype last = CommaPlace(row, commaCount);
    return last < 0 ? QString() : row.mid(last + 1);
}

QString RankingDisplayLine(int rank, const QString& row, int rankingKind)
{
    QString line = QString::number(rank) + Blanks(11);
    InsertAt(line, RowField(row, 3) + Blanks(15), 7);
    InsertAt(line, RowField(row, 1) + Blanks(15), 18);
    InsertAt(line, RowField(row, 2) + Blanks(12), 27);
    if (RankingCommaCount(rankingKind) == 4) {
        InsertAt(line, RowField(row, 4) + Blanks(12), 33);
    } else {
        // A cut row that lacks the flag is no new entry; a flag that is there must be a number.
        const QString flag = RowField(row, 4);
        const bool newEntry = CommaPlace(row, 4) >= 0 && StrToInt(flag) == 1;
        InsertAt(line, newEntry ? QStringLiteral("NEW") + Blanks(14) : Blanks(14), 33);
    }
    return line;
}

std::optional<QString> MonthlyRankingTitle(const QString& firstRow)
{
    if (CommaPlace(firstRow, 6) < 0)
        return std::nullopt;
    const int month = StrToInt(RowField(firstRow, 6));
    // A month the table does not know shows as its number rather than as nothing.
    const QString name = month >= 1 && month <= 12 ? MonthNames.at(month - 1) : QString::number(month);
    return QStringLiteral("Monthly Ranking (") + name + QLatin1Char(',') + RowField(firstRow, 5) + QStringLiteral(") ");
}

QString EntryCountText(int count)
{
    return QString::number(count) + (count <= 1 ? QStringLiteral(" Entry ") : QStringLiteral(" Entries "));
}

int OwnRowIndex(const QStringList& keys, const QString& baseCall)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (QString::compare(keys.at(i), baseCall, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

NetworkRankingView ReadNetworkRanking(const QString& collectedText, int rankingKind, const QString& ownCall)
{
    const int commaCount = RankingCommaCount(rankingKind);
    const QStringList rows = JoinCutRows(GatherRankingRows(SplitReplyLines(collectedText)), commaCount);
    NetworkRankingView view;
    QStringList keys;
    for (const QString& row : rows)
        keys << RankingKey(row, commaCount);
    if (commaCount == 6 && !rows.isEmpty())
        view.Title = MonthlyRankingTitle(rows.first());
    for (qsizetype t = 0; t < rows.size(); ++t)
        view.Lines << RankingDisplayLine(static_cast<int>(t + 1), rows.at(t), rankingKind);
    view.EntryCount = EntryCountText(static_cast<int>(view.Lines.size()));
    view.Selected = OwnRowIndex(keys, BaseCall(ownCall));
    return view;
}

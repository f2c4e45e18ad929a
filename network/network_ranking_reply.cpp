#include "network_ranking_reply.h"

#include "base_call.h"
#include "conversions.h"
#include "reply_lines.h"
#include "text_lines.h"

namespace {
const QStringList MonthNames = {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"),
                                QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                                QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
                                QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};

// The place of the row's n-th comma (from 1), or -1; comma 0 stands before the row.
qsizetype CommaPlace(const QByteArray& row, int n)
{
    qsizetype place = -1;
    for (int i = 0; i < n; ++i) {
        place = row.indexOf(',', place + 1);
        if (place < 0)
            return -1;
    }
    return place;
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

QString ShownField(const QByteArray& row, int number)
{
    return ShownText(RowField(row, number));
}
} // namespace

QString ShownText(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return FromCp932(bytes.toByteArray());
    }
    return QString::fromLatin1(bytes);
}

int RankingCommaCount(int rankingKind)
{
    return rankingKind == 20 || rankingKind == 50 ? 4 : 6;
}

QList<QByteArray> GatherRankingRows(const QList<QByteArray>& replyLines)
{
    qsizetype line = FirstDataLine;
    while (line <= LastFirstRowLine && ReplyLine(replyLines, line).isEmpty())
        ++line;
    QList<QByteArray> rows;
    int emptyInARow = 0;
    // Past the end every line reads as empty, so the end of the text ends the rows too.
    for (; line <= LastRowLine && emptyInARow < EmptyLinesEndingRows; ++line) {
        const QByteArray text = ReplyLine(replyLines, line);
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
JoinRule CutRowJoin(qsizetype k, qsizetype l, qsizetype m, bool curIsDigits, int commaCount)
{
    if ((Between(l, 1, commaCount - 1) && Between(m, 1, commaCount - 1)) || (curIsDigits && m == commaCount))
        return JoinRule::NextOntoCur;
    if (l == 0 && !curIsDigits && k == commaCount)
        return JoinRule::CurOntoPrev;
    return JoinRule::None;
}

// The number of passes is fixed beforehand at n - 2: the first row is never cur, nor is the last. Pass r
// takes row r + 1 as next, so the rows already passed (`joined`, cur last) never look further ahead: after
// a join onto cur it stays cur, otherwise next becomes cur.
QList<QByteArray> JoinCutRows(const QList<QByteArray>& rows, int commaCount)
{
    if (rows.size() < 3)
        return rows;
    QList<QByteArray> joined = {rows.at(0), rows.at(1)};
    for (qsizetype pass = 1; pass <= rows.size() - 2; ++pass) {
        const QByteArray& next = rows.at(pass + 1);
        QByteArray& cur = joined.last();
        const qsizetype l = cur.count(',');
        const JoinRule rule = CutRowJoin(joined.at(joined.size() - 2).count(','), l, next.count(','),
                                         l == 0 && OnlyDigits(cur), commaCount);
        if (rule == JoinRule::NextOntoCur) {
            cur += next;
            continue;
        }
        if (rule == JoinRule::CurOntoPrev) {
            const QByteArray taken = joined.takeLast();
            joined.last() += taken;
        }
        joined << next;
    }
    return joined;
}

QByteArray RowField(const QByteArray& row, int number)
{
    const qsizetype opening = CommaPlace(row, number - 1);
    const qsizetype closing = CommaPlace(row, number);
    if (closing < 0 || (number > 1 && opening < 0))
        return QByteArray();
    return row.mid(opening + 1, closing - opening - 1);
}

QByteArray RankingKey(const QByteArray& row, int commaCount)
{
    const qsizetype last = CommaPlace(row, commaCount);
    return last < 0 ? QByteArray() : row.mid(last + 1);
}

QString RankingDisplayLine(qsizetype rank, const QByteArray& row, int rankingKind)
{
    QString line = QString::number(rank) + Blanks(11);
    InsertAt(line, ShownField(row, 3) + Blanks(15), 7);
    InsertAt(line, ShownField(row, 1) + Blanks(15), 18);
    InsertAt(line, ShownField(row, 2) + Blanks(12), 27);
    if (RankingCommaCount(rankingKind) == 4) {
        InsertAt(line, ShownField(row, 4) + Blanks(12), 33);
    } else {
        // A cut row that lacks the flag is no new entry; a flag that is there must be a number.
        const bool newEntry = CommaPlace(row, 4) >= 0 && StrToInt(ShownField(row, 4)) == 1;
        InsertAt(line, newEntry ? QStringLiteral("NEW") + Blanks(14) : Blanks(14), 33);
    }
    return line;
}

std::optional<QString> MonthlyRankingTitle(const QByteArray& firstRow)
{
    if (CommaPlace(firstRow, 6) < 0)
        return std::nullopt;
    const int month = StrToInt(ShownField(firstRow, 6));
    // A month the table does not know shows as its number rather than as nothing.
    const QString name = month >= 1 && month <= 12 ? MonthNames.at(month - 1) : QString::number(month);
    return QStringLiteral("Monthly Ranking (") + name + QLatin1Char(',') + ShownField(firstRow, 5) +
           QStringLiteral(") ");
}

QString EntryCountText(qsizetype count)
{
    return QString::number(count) + (count <= 1 ? QStringLiteral(" Entry ") : QStringLiteral(" Entries "));
}

qsizetype OwnRowIndex(const QList<QByteArray>& keys, const QString& baseCall)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (QString::compare(FromCp932(keys.at(i)), baseCall, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

NetworkRankingView ReadNetworkRanking(const QByteArray& collectedReply, int rankingKind, const QString& ownCall)
{
    const int commaCount = RankingCommaCount(rankingKind);
    const QList<QByteArray> rows =
        JoinCutRows(GatherRankingRows(SplitReplyLines(collectedReply, LastRowLine)), commaCount);
    NetworkRankingView view;
    QList<QByteArray> keys;
    for (const QByteArray& row : rows)
        keys << RankingKey(row, commaCount);
    if (commaCount == 6 && !rows.isEmpty())
        view.Title = MonthlyRankingTitle(rows.first());
    for (qsizetype t = 0; t < rows.size(); ++t)
        view.Lines << RankingDisplayLine(t + 1, rows.at(t), rankingKind);
    view.EntryCount = EntryCountText(view.Lines.size());
    view.Selected = OwnRowIndex(keys, BaseCall(ownCall));
    return view;
}

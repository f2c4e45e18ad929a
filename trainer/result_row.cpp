/*
 * Lays out the result list's rows by inserting each field at a fixed 1-based column of a
 * blank-padded row, so a field is never cut, only pushed to the right.
 */
#include "result_row.h"

#include <algorithm>

namespace {
QString Blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}
} // namespace

QString InsertAt(const QString& row, const QString& text, int position)
{
    // QString::insert pads with blanks past the end; the row must not grow by more than the text.
    const qsizetype at = std::min<qsizetype>(std::max(position, 1) - 1, row.size());
    QString result = row;
    result.insert(at, text);
    return result;
}

QString BuildResultRow(int qsoIndex, const QString& trueCall, const QString& answer, int speed,
                       std::optional<int> points, const QString& word)
{
    QString row = QString::number(qsoIndex) + Blanks(14);
    row = InsertAt(row, trueCall, 5);
    row = InsertAt(row, answer, 16);
    row += Blanks(12);
    row = InsertAt(row, QString::number(speed), 27);
    if (points) {
        row += Blanks(12);
        row = InsertAt(row, QString::number(*points), 31);
    }
    row += Blanks(7);
    return InsertAt(row, word, 38);
}

QString BuildMarksRow(const QString& marks)
{
    return InsertAt(Blanks(43), marks, 16);
}

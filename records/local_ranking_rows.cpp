#include "local_ranking_rows.h"

#include "conversions.h"
#include "day_number.h"
#include "text_lines.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace {
constexpr int PointsKeyLength = 7;
constexpr int FieldGap = 12;

// Character positions (from 1) where the fields go into a row, in the order they go in.
constexpr int CallColumn = 6;
constexpr int PointsColumn = 16;
constexpr int MaxWpmColumn = 25;
constexpr int DateColumn = 31;
constexpr int ListNameColumn = 44;

constexpr int RankGap = 7;

const std::array<const char*, 12> MonthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The exchange sort of the ranking, on keys already converted: for each position i, every later k whose
// key is greater than the key now at i swaps with it, so equal keys never swap. The line at i is carried in
// locals, and each step is written without a branch: whether a pair swaps is as unpredictable as the
// data, and a mispredicted branch costs more than doing both moves (about half the time of the plain
// loop on 20,000 lines).
void ExchangeSortDescending(std::vector<int>& keys, std::vector<int>& order)
{
    const std::size_t n = keys.size();
    for (std::size_t i = 0; i < n; ++i) {
        int carriedKey = keys[i];
        int carriedLine = order[i];
        for (std::size_t k = i + 1; k < n; ++k) {
            const int key = keys[k];
            const int line = order[k];
            const int swap = -int(key > carriedKey); // all bits set when the two swap
            keys[k] = std::min(key, carriedKey);
            order[k] = (line & ~swap) | (carriedLine & swap);
            carriedLine = (carriedLine & ~swap) | (line & swap);
            carriedKey = std::max(carriedKey, key);
        }
        keys[i] = carriedKey;
        order[i] = carriedLine;
    }
}

void InsertField(QString& row, const QString& field, int column)
{
    row.insert(column - 1, field + QString(FieldGap, QLatin1Char(' ')));
}
} // namespace

QString PointsKey(const QString& line)
{
    const QString head = line.left(PointsKeyLength);
    const qsizetype comma = head.indexOf(QLatin1Char(','));
    return comma < 0 ? head : head.left(comma);
}

QStringList SortByPoints(const QStringList& lines)
{
    if (lines.size() < 2)
        return lines;
    // Every key takes part in a comparison of the first pass, so converting them all first raises for the
    // same lines, and in file order names the same one first.
    std::vector<int> keys;
    keys.reserve(std::size_t(lines.size()));
    for (const QString& line : lines)
        keys.push_back(StrToInt(PointsKey(line)));
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    ExchangeSortDescending(keys, order);
    QStringList sorted;
    sorted.reserve(lines.size());
    for (int from : order)
        sorted << lines[from];
    return sorted;
}

RankingFields RankingFieldsOf(const QString& line, int commaSearch)
{
    const QString searched = line.left(commaSearch);
    std::array<QString, 5> fields;
    qsizetype start = 0;
    for (QString& field : fields) {
        const qsizetype comma = searched.indexOf(QLatin1Char(','), start);
        field = searched.mid(start, comma < 0 ? -1 : comma - start);
        if (comma < 0)
            break;
        start = comma + 1;
    }
    return {fields[0], fields[1], fields[2], fields[3], fields[4]};
}

QString LocalRankingRow(int rank, const RankingFields& fields)
{
    QString row = QString::number(rank) + QString(RankGap, QLatin1Char(' '));
    InsertField(row, fields.Call, CallColumn);
    InsertField(row, fields.Points, PointsColumn);
    InsertField(row, fields.MaxWpm, MaxWpmColumn);
    InsertField(row, fields.Date, DateColumn);
    InsertField(row, fields.ListName, ListNameColumn);
    return row;
}

LocalRankingRows BuildLocalRankingRows(const QString& fileName, int commaSearch)
{
    if (!FileExists(fileName))
        SaveLines(fileName, {});
    const QStringList sorted = SortByPoints(LoadLines(fileName));
    LocalRankingRows result;
    int rank = 0;
    for (const QString& line : sorted) {
        const RankingFields fields = RankingFieldsOf(line, commaSearch);
        result.Rows << LocalRankingRow(++rank, fields);
        result.LastDate = fields.Date;
    }
    return result;
}

std::optional<QString> CurrentMonthSuffix(const QString& dateField, const QDate& today)
{
    const QString yearText = dateField.section(QLatin1Char('/'), 0, 0);
    const QString monthText = dateField.section(QLatin1Char('/'), 1, 1);
    const int month = StrToInt(monthText);
    const int year = StrToInt(yearText);
    if (year != StrToInt(YearText(today)) || month != StrToInt(MonthText(today)))
        return std::nullopt;
    return QStringLiteral(" (") + QLatin1String(MonthNames.at(month - 1)) + QLatin1Char(',') + yearText +
           QLatin1Char(')');
}

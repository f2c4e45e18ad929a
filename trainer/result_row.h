#ifndef TRAINER_RESULT_ROW_H
#define TRAINER_RESULT_ROW_H

#include <QString>

#include <optional>

// The two rows each answer adds to the result list (and so to the run log). EvaluateAnswer (evaluation.h)
// builds them; the handler only appends them.

// Puts text before the position-th character (counted from 1), or appends it when the row is shorter.
QString InsertAt(const QString& row, const QString& text, int position);

// Number from column 1, call from 5, answer from 16, WPM from 27, points from 31 (trial modes only, so
// points is empty otherwise), word from 38. Each field goes in by inserting, so a field too long for its
// column pushes the following ones to the right instead of being cut.
QString BuildResultRow(int qsoIndex, const QString& trueCall, const QString& answer, int speed,
                       std::optional<int> points, const QString& word);

// The marks under the typed characters (from column 16) in a row of 43 blanks.
QString BuildMarksRow(const QString& marks);

#endif

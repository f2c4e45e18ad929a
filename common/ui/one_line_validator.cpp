/*
 * Strips characters an edit box must not hold: validate replaces the input with Kept's result,
 * subclasses change only Kept, and the input is always Acceptable.
 */
#include "one_line_validator.h"

#include "text_lines.h"

QValidator::State OneLineValidator::validate(QString& input, int& position) const
{
    const QString kept = Kept(input);
    // For "ab\ncd" with the cursor at 3, "ab\n" keeps 2 characters, so the cursor goes to 2.
    if (kept.size() != input.size()) {
        // The cursor stays behind the characters before it that were kept.
        position = static_cast<int>(Kept(input.left(position)).size());
        input = kept;
    }
    return Acceptable;
}

QString OneLineValidator::Kept(const QString& text) const
{
    return WithoutControlCharacters(text);
}

QString CallSignValidator::Kept(const QString& text) const
{
    return CallSignCharacters(text);
}

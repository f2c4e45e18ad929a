#include "one_line_validator.h"

#include "text_lines.h"

QValidator::State OneLineValidator::validate(QString& input, int& position) const
{
    const QString kept = WithoutControlCharacters(input);
    if (kept.size() != input.size()) {
        // The cursor stays behind the characters before it that were kept.
        position = static_cast<int>(WithoutControlCharacters(input.left(position)).size());
        input = kept;
    }
    return Acceptable;
}

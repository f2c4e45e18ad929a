/*
 * Sorts one typed answer-box character into an AnswerKey, checking in turn dropped punctuation,
 * Escape, then Enter.
 */
#include "answer_keys.h"

namespace {
constexpr char16_t Enter = 13;
constexpr char16_t Escape = 27;
} // namespace

bool IsDroppedAnswerChar(QChar key)
{
    const char16_t c = key.unicode();
    // Digits, letters and "/" pass; the ranges are blank to ".", ":" to "@", "[" to "`" and "{" to
    // "~".
    return (c >= 32 && c <= 46) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

AnswerKey ClassifyAnswerKey(QChar key, int qsoIndex, unsigned char (*keyerState)())
{
    if (IsDroppedAnswerChar(key))
        return AnswerKey::Drop;
    if (key.unicode() == Escape)
        return AnswerKey::Stop;
    if (key.unicode() != Enter)
        return AnswerKey::Pass;
    if (qsoIndex == 0)
        return AnswerKey::Go;
    return keyerState() == 1 ? AnswerKey::Refuse : AnswerKey::Evaluate;
}

/*
 * Decides how the own call sign box treats a typed character and what the score board shows for
 * its text; every function works only on the text passed in and keeps nothing.
 */
#include "own_call.h"

namespace {
constexpr char16_t Enter = 13;
constexpr char16_t Blank = 0x20;
} // namespace

bool OwnCallSet(const QString& ownCall)
{
    // Example: "JA1" is set because it is shorter than four characters, "PSE INPUT" is not because
    // index 3 holds a blank, and an empty text is not.
    return !ownCall.isEmpty() && (ownCall.size() < 4 || ownCall[3] != QLatin1Char(' '));
}

bool IsDroppedCallPunctuation(QChar key)
{
    const char16_t c = key.unicode();
    return (c >= 0x21 && c <= 0x2E) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x5E) || c == 0x60 ||
           (c >= 0x7B && c <= 0x7E);
}

OwnCallKey ClassifyOwnCallKey(QChar key, const QString& ownCall)
{
    if (IsDroppedCallPunctuation(key))
        return OwnCallKey::Drop;
    if (key.unicode() == Enter)
        return OwnCallSet(ownCall) ? OwnCallKey::MoveToAnswer : OwnCallKey::Pass;
    if (key.unicode() == Blank)
        return OwnCallSet(ownCall) ? OwnCallKey::MoveToAnswer : OwnCallKey::Drop;
    return OwnCallKey::Pass;
}

QString ScoreBoardCaption(const QString& ownCall)
{
    return ownCall.isEmpty() ? QStringLiteral(" CW Velmo ") : QStringLiteral("Score Board");
}

QString BoardCallText(const QString& ownCall)
{
    return ownCall + QLatin1Char(' ');
}

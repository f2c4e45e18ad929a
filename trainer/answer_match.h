#ifndef TRAINER_ANSWER_MATCH_H
#define TRAINER_ANSWER_MATCH_H

#include <QString>

// How much of a wrong answer was right, regardless of order. EvaluateAnswer (evaluation.h) uses it; the
// marks go under the typed characters in the result list.
struct AnswerMatch
{
    int Hits = 0;
    int Misses = 0;
    QString Marks; // "o" or "x" per typed character
};

// The user cannot hear case and the answer box types upper case, so an answer is compared with the call as
// listed regardless of the case of the letters a to z; every other character compares as it stands.
bool SameCall(const QString& answer, const QString& trueCall);

// Each typed character takes the first equal character still left in the call (case aside, as in
// SameCall), so a repeated character is only right as often as the call holds it; every character the
// answer is short counts as a miss.
AnswerMatch MatchAnswer(const QString& answer, const QString& trueCall);

#endif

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

// Each typed character takes the first equal character still left in the call, so a repeated character
// is only right as often as the call holds it; every character the answer is short counts as a miss.
AnswerMatch MatchAnswer(const QString& answer, const QString& trueCall);

#endif

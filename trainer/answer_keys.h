#ifndef TRAINER_ANSWER_KEYS_H
#define TRAINER_ANSWER_KEYS_H

#include <QChar>

// What a character typed in the answer box does. Edit1KeyPress asks ClassifyAnswerKey and then:
// Pass leaves the key to the box; Drop and Refuse cancel it; Stop cancels it and runs Stop; Go cancels it
// and runs GO; Evaluate cancels it and evaluates the box's text (evaluation.h).
enum class AnswerKey
{
    Pass,
    Drop,
    Stop,
    Go,
    Refuse,
    Evaluate,
};

// Printable ASCII that cannot be part of a call sign, the blank and "_" included.
bool IsDroppedAnswerChar(QChar key);

// keyerState is GetState; it is asked only for an Enter during a run, so an Enter with no run active starts
// one even while the keyer still sounds the end of the last run.
AnswerKey ClassifyAnswerKey(QChar key, int qsoIndex, unsigned char (*keyerState)());

#endif

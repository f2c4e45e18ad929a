#include "answer_match.h"

AnswerMatch MatchAnswer(const QString& answer, const QString& trueCall)
{
    AnswerMatch match;
    QString workCall = trueCall;
    for (const QChar c : answer) {
        const qsizetype found = workCall.indexOf(c, 0, Qt::CaseSensitive);
        if (found >= 0) {
            match.Hits += 1;
            match.Marks += QLatin1Char('o');
            workCall.remove(found, 1);
        } else {
            match.Misses += 1;
            match.Marks += QLatin1Char('x');
        }
    }
    if (answer.size() < trueCall.size())
        match.Misses += static_cast<int>(trueCall.size() - answer.size());
    return match;
}

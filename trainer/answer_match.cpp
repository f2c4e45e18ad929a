#include "answer_match.h"

namespace {
// Only a to z: Qt's own case folding would also fold letters beyond ASCII, which must compare as they stand.
QString AsciiUpper(QString text)
{
    for (QChar& c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}
} // namespace

bool SameCall(const QString& answer, const QString& trueCall)
{
    return AsciiUpper(answer) == AsciiUpper(trueCall);
}

AnswerMatch MatchAnswer(const QString& answer, const QString& trueCall)
{
    AnswerMatch match;
    QString workCall = AsciiUpper(trueCall);
    for (const QChar c : AsciiUpper(answer)) {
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

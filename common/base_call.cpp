/*
 * Reduces the own call sign around its first slash, and escapes a reduced call so it can be used
 * as a file name.
 */
#include "base_call.h"

QString BaseCall(const QString& ownCall)
{
    const qsizetype slash = ownCall.indexOf(QLatin1Char('/'));
    if (slash < 0 || slash == ownCall.size() - 1)
        return ownCall;
    const qsizetype before = slash;
    const qsizetype after = ownCall.size() - slash - 1;
    // On a tie the part before wins, so ABC/DEF gives ABC. QQ1ABC/P has 6 before and 1 after, so
    // mid(16) is empty and QQ1ABC remains.
    if (after > before)
        return ownCall.mid(slash + 1);
    return ownCall.left(slash) + ownCall.mid(slash + 1 + 9);
}

QString CallFileStem(const QString& baseCall)
{
    QString stem;
    stem.reserve(baseCall.size());
    for (const QChar c : baseCall) {
        const char16_t u = c.unicode();
        if (u == u'%' || u == u'/' || u == u'\\' || u == u'.' || u < 0x20 || u == 0x7F)
            stem += QStringLiteral("%%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            stem += c;
    }
    return stem;
}

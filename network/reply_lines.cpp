/*
 * Splits a score-server reply's bytes into lines at CR LF, clips each line to ReplyLineLimit
 * bytes, reads a line by number with any number out of range as empty, and tests text for digits
 * only.
 */
#include "reply_lines.h"

QList<QByteArray> SplitReplyLines(const QByteArray& text, qsizetype lastLine)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (lastLine < 0 || lines.size() <= lastLine) {
        const qsizetype end = text.indexOf("\r\n", start);
        // Nothing reads past a line's first 4096 bytes, so the rest is not kept.
        const qsizetype length = (end < 0 ? text.size() : end) - start;
        lines << text.mid(start, std::min<qsizetype>(length, ReplyLineLimit));
        if (end < 0)
            break;
        start = end + 2;
    }
    return lines;
}

QByteArray ReplyLine(const QList<QByteArray>& lines, qsizetype number)
{
    if (number < 0 || number >= lines.size())
        return QByteArray();
    return lines.at(number).left(ReplyLineLimit);
}

bool OnlyDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

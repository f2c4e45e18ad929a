#include "reply_lines.h"

QStringList SplitReplyLines(const QString& text)
{
    return text.split(QStringLiteral("\r\n"));
}

QString ReplyLine(const QStringList& lines, int number)
{
    if (number < 0 || number >= lines.size())
        return QString();
    return lines.at(number).left(ReplyLineLimit);
}

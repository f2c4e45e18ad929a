#ifndef NETWORK_REPLY_LINES_H
#define NETWORK_REPLY_LINES_H

#include <QString>
#include <QStringList>

// A score-server reply read as numbered text lines: cut at every CR LF pair (a lone CR or LF stays inside
// its line), numbered from 0, so that the status line is line 0. The headers end within lines 0 to 7;
// data is looked for from line 8 on.
constexpr int FirstDataLine = 8;
constexpr int ReplyLineLimit = 4096;

QStringList SplitReplyLines(const QString& text);

// Line `number`, at most its first 4096 characters; a number past the last line reads as an empty line.
QString ReplyLine(const QStringList& lines, int number);

#endif

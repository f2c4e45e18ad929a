#ifndef NETWORK_REPLY_LINES_H
#define NETWORK_REPLY_LINES_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// A score-server reply read as numbered lines of its bytes (CP932, decoded only where a line is shown): cut
// at every CR LF pair (a lone CR or LF stays inside its line), numbered from 0, so that the status line is
// line 0. The headers end within lines 0 to 7; data is looked for from line 8 on.
constexpr int FirstDataLine = 8;
constexpr int ReplyLineLimit = 4096;

// The lines of `text`, only up to line `lastLine` when it is given: nothing behind it is looked at.
QList<QByteArray> SplitReplyLines(const QByteArray& text, qsizetype lastLine = -1);

// Line `number`, at most its first 4096 bytes; a number past the last line reads as an empty line.
QByteArray ReplyLine(const QList<QByteArray>& lines, qsizetype number);

// At least one character, and nothing but "0" to "9".
bool OnlyDigits(QByteArrayView text);

#endif

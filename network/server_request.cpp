/*
 * Builds the score server's request paths, full targets and raw request bytes, and reads the start
 * of a reply to learn where it ends. A path from RankingRequestPath, CommentPostPath or a script
 * constant goes through RequestTarget, and GetRequest or PostRequest turn the target into CP932
 * bytes. ReplyLength scans the reply's head line by line for "Content-Length:", with PlainNumber
 * bounding each value.
 */
#include "server_request.h"

#include "text_lines.h"

#include <optional>

QString RankingRequestPath(int rankingKind)
{
    // For example, kind 20 gives ScoreUploadPath + "?ranking20.csv"; kind 0 or any other gives
    // MonthlyRankingPath.
    if (rankingKind == 20 || rankingKind == 50)
        return ScoreUploadPath + QStringLiteral("?ranking") + QString::number(rankingKind) + QStringLiteral(".csv");
    return MonthlyRankingPath;
}

QString CommentPostPath(const QString& commentScript)
{
    return QStringLiteral("/cgi-bin/zrt/") + commentScript;
}

QString BoardPageAddress(const QString& host, bool japanese)
{
    return RequestTarget(host, japanese ? QStringLiteral("/cgi-bin/zrt/oneline_j.cgi")
                                        : QStringLiteral("/cgi-bin/zrt/oneline.cgi"));
}

QString RequestTarget(const QString& host, const QString& path)
{
    return QStringLiteral("http://") + host + path;
}

QByteArray GetRequest(const QString& target)
{
    return "GET " + ToCp932(target) + " HTTP/1.0\n\n";
}

QList<QByteArray> PostRequest(const QString& target, const QString& body)
{
    // The body is encoded once, so the Content-Length counts its CP932 bytes, not its characters.
    const QByteArray bytes = ToCp932(body);
    return {"POST " + ToCp932(target) + " HTTP/1.0\n", "Content-Length: " + QByteArray::number(bytes.size()) + "\n\n",
            bytes};
}

namespace {
// A plain decimal number, blanks around it aside, no larger than `limit`; nothing otherwise. Digit by digit,
// so that no length, however long, overflows.
std::optional<qint64> PlainNumber(QByteArrayView text, qint64 limit)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        // The test is value * 10 + digit > limit, rearranged so that nothing is multiplied before
        // it is bounded. With limit 100, value 10 and digit 1: (100 - 1) / 10 = 9 < 10, so 101 is
        // refused; with digit 0: 100 / 10 = 10, so 100 is accepted.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}
} // namespace

ReplyFrame ReplyLength(QByteArrayView start, qint64 limit)
{
    constexpr QByteArrayView Name("content-length:");
    // A head that does not end within these bytes never reaches an empty line here, so the result
    // stays Open.
    start = start.first(std::min(start.size(), ReplyHeadLimit));
    std::optional<qint64> bodyLength;
    bool bad = false;
    for (qsizetype at = 0;;) {
        const qsizetype end = start.indexOf('\n', at);
        if (end < 0)
            return {}; // the head has not come whole
        QByteArrayView line = start.sliced(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        at = end + 1;
        if (line.isEmpty()) {
            // The head ends here; the reply with its body must stay within the limit.
            if (bad || (bodyLength && *bodyLength > limit - at))
                return {ReplyFrame::Kind::Bad, 0};
            return bodyLength ? ReplyFrame{ReplyFrame::Kind::Length, at + *bodyLength} : ReplyFrame{};
        }
        if (line.size() >= Name.size() && line.first(Name.size()).compare(Name, Qt::CaseInsensitive) == 0) {
            const std::optional<qint64> length = PlainNumber(line.sliced(Name.size()), limit);
            // A bad value, or a second one that differs, only marks the head; scanning goes on to
            // the empty line. A repeated equal value is accepted.
            if (!length || (bodyLength && *bodyLength != *length))
                bad = true;
            bodyLength = length;
        }
    }
}

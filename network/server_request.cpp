#include "server_request.h"

#include "text_lines.h"

QString RankingRequestPath(int rankingKind)
{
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
    const QByteArray bytes = ToCp932(body);
    return {"POST " + ToCp932(target) + " HTTP/1.0\n", "Content-Length: " + QByteArray::number(bytes.size()) + "\n\n",
            bytes};
}

std::optional<qint64> ReplyLength(QByteArrayView start)
{
    start = start.first(std::min(start.size(), ReplyHeadLimit));
    std::optional<qint64> bodyLength;
    for (qsizetype at = 0;;) {
        const qsizetype end = start.indexOf('\n', at);
        if (end < 0)
            return std::nullopt; // the head has not come whole
        QByteArrayView line = start.sliced(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        at = end + 1;
        if (line.isEmpty())
            return bodyLength ? std::optional<qint64>(at + *bodyLength) : std::nullopt;
        constexpr QByteArrayView Name("content-length:");
        if (line.size() > Name.size() &&
            QByteArrayView(line.first(Name.size())).compare(Name, Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 length = line.sliced(Name.size()).trimmed().toLongLong(&ok);
            if (ok && length >= 0)
                bodyLength = length;
        }
    }
}

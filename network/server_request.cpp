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

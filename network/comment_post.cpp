/*
 * Maps a room's language to its comment script, the typed call sign and comment to one board
 * record, that record to the writes of a post, and a server address to its board page URL.
 */
#include "comment_post.h"

#include "server_request.h"

#include <QRegularExpression>

QString CommentScriptOf(bool japanese)
{
    return japanese ? QStringLiteral("comment_j.cgi") : QStringLiteral("comment.cgi");
}

QString CommentPostBody(const QString& ownCall, const QString& comment)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString oneLine = comment;
    // CR LF is tried before a lone CR or LF, so "a\r\nb" becomes "a b" with one blank, not two.
    oneLine.replace(lineBreak, QStringLiteral(" "));
    return ownCall + QLatin1Char(',') + oneLine + QLatin1Char(',');
}

QList<QByteArray> CommentPostRequest(const QString& host, const QString& commentScript, const QString& ownCall,
                                     const QString& comment)
{
    return PostRequest(RequestTarget(host, CommentPostPath(commentScript)), CommentPostBody(ownCall, comment));
}

QUrl BoardPageUrl(const ServerAddress& server, bool japanese)
{
    QUrl url(BoardPageAddress(server.Host, japanese));
    // Port 80 is left out of the URL; any other port, such as 8080, is added.
    if (server.Port != 80)
        url.setPort(server.Port);
    return url;
}

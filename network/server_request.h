#ifndef NETWORK_SERVER_REQUEST_H
#define NETWORK_SERVER_REQUEST_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The score server's scripts. Every request names its target in full ("http://" + host + path), as a proxy
// request does; the score server takes its requests in that form.
inline const QString ScoreUploadPath = QStringLiteral("/cgi-bin/zrt/cw_velmo3.cgi");
inline const QString MonthlyUploadPath = QStringLiteral("/cgi-bin/zrt/cw_velmo_mon.cgi");
inline const QString MonthlyRankingPath = QStringLiteral("/cgi-bin/zrt/cw_velmo_mon.cgi");

// The ranking of a kind: 20 and 50 name their QSO ranking, every other kind the monthly one.
QString RankingRequestPath(int rankingKind);
// The comment script of a room, "comment.cgi" or "comment_j.cgi".
QString CommentPostPath(const QString& commentScript);
// The one-line board page of the English or the Japanese room.
QString BoardPageAddress(const QString& host, bool japanese);

QString RequestTarget(const QString& host, const QString& path);

// The bytes of a GET: the request line and the empty line, each ended by a single LF, and no header.
QByteArray GetRequest(const QString& target);

// The three writes of a POST: the request line; the "Content-Length:" line with the empty line; the body,
// CP932, with nothing after it. The length counts the body's bytes, two for a double-byte character.
QList<QByteArray> PostRequest(const QString& target, const QString& body);

// What the start of a reply (its first ReplyHeadLimit bytes at most) says about where the reply ends. A
// reply whose head is longer than that is framed by the server's close alone.
constexpr qsizetype ReplyHeadLimit = 8192;
struct ReplyFrame
{
    enum class Kind
    {
        Open,   // the head (the lines up to the first empty one, CR LF or LF ended) has not come whole, or it
                // has no "Content-Length:": the server's close ends the reply
        Length, // head and body are Length bytes
        Bad,    // a "Content-Length:" that is not a plain decimal number, two that differ, or a reply longer
                // than the limit the reader sets: no length that can be trusted, so the reply has failed
    };
    Kind End = Kind::Open;
    qint64 Length = 0;

    bool operator==(const ReplyFrame&) const = default;
};
// `limit`: the most bytes the reader takes of one reply (at most the largest qint64).
ReplyFrame ReplyLength(QByteArrayView start, qint64 limit);

#endif

#ifndef NETWORK_COMMENT_POST_H
#define NETWORK_COMMENT_POST_H

#include "score_server.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// The communication room's two exchanges with the score server: the comment it posts and the board page
// its browser view shows. A room is the English one or the Japanese one; they differ only in the scripts.

// The script that receives the comments of a room: "comment.cgi" or "comment_j.cgi".
QString CommentScriptOf(bool japanese);

// What the board script stores as one line: the own call sign as typed, a comma, the comment as typed and
// a closing comma. Commas inside the comment go out as they stand (the server splits at the first and the
// last comma). Line breaks do not: the board keeps one comment a line, so each CR, LF or CR LF of a pasted
// comment becomes one blank instead of starting a record of its own.
QString CommentPostBody(const QString& ownCall, const QString& comment);

// The three writes of the post to the room's script: the request line, the "Content-Length:" line with
// the empty line, and the body in CP932. The length is the body's byte count, so nothing in the comment
// can reach the request line or the headers.
QList<QByteArray> CommentPostRequest(const QString& host, const QString& commentScript, const QString& ownCall,
                                     const QString& comment);

// Past this many bytes the comment socket is closed. Its reply is never read; the program closes the socket
// right after the post anyway, so this only bounds a server that answers before the post has gone out.
constexpr qint64 CommentReplyCeiling = 1024 * 1024;

// The board page of a room on the server, with the server's port where it is not the usual 80.
QUrl BoardPageUrl(const ServerAddress& server, bool japanese);

#endif

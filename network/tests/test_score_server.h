#ifndef NETWORK_TESTS_TEST_SCORE_SERVER_H
#define NETWORK_TESTS_TEST_SCORE_SERVER_H

#include "score_server.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>

class QTcpServer;

// A score server for tests, on 127.0.0.1 at a port of its own (ephemeral), serving one connection at a time
// the way the real one does: it reads one request (the lines up to the first empty line, then as many body
// bytes as "Content-Length:" says), records it, writes the canned reply and closes the connection.
//
//     TestScoreServer server;               // listening, and the program's score server until it goes
//     server.SetReply(TestScoreServer::Reply({"1234,45,Q1AA,2011/01/31,Q1AA"}));
//     ... run the command ...
//     QTRY_COMPARE(server.Requests().size(), 1);
//
// With SetManualPieces(true) the reply waits: each SendNextPiece() writes one piece, so that a test can let
// the client read it before the next one comes; the connection closes after the last piece, or with
// CloseConnection() (with no pieces, only then). Otherwise the whole reply goes at once and the connection
// closes right after it (at once, with no pieces).
class TestScoreServer : public QObject
{
    Q_OBJECT

public:
    // Points ScoreServerAddress() at this server (127.0.0.1 and its port); the destructor puts back the
    // address it found.
    TestScoreServer();
    ~TestScoreServer() override;

    bool IsListening() const;
    quint16 Port() const;

    void SetReply(const QByteArray& reply) { SetReplyPieces({reply}); }
    void SetReplyPieces(const QList<QByteArray>& pieces) { pieces_ = pieces; }
    void SetManualPieces(bool manual) { manual_ = manual; }
    // Writes the next piece of the reply on the connection that has sent its request; false when there is
    // no such connection or no piece left. After the last piece the connection closes.
    bool SendNextPiece();
    // Closes the present connection from the server's side.
    void CloseConnection();

    // The complete requests, in order, byte for byte.
    QList<QByteArray> Requests() const { return requests_; }
    QByteArray LastRequest() const { return requests_.isEmpty() ? QByteArray() : requests_.last(); }
    int Connections() const { return connections_; }
    // The request has arrived and its reply has not been finished.
    bool Waiting() const { return connection_ != nullptr && requestDone_; }

    // A reply as the score server writes it: a status line and headers, blank lines so that the first row
    // stands at line 8, the rows, each ended by CR LF.
    static QByteArray Reply(const QStringList& rows);
    // A loopback port where nothing listens: connecting there is refused.
    static quint16 RefusingPort();
    // A host name that fails its look-up without asking any name server.
    static const QString UnresolvableHost;

signals:
    void RequestReceived(const QByteArray& request);

private:
    void Accept();
    void ReadRequest();
    void FinishReply();

    QTcpServer* server_;
    QPointer<QTcpSocket> connection_;
    QByteArray received_;
    bool requestDone_ = false;
    qsizetype nextPiece_ = 0;
    QList<QByteArray> pieces_;
    bool manual_ = false;
    QList<QByteArray> requests_;
    int connections_ = 0;
    ServerAddress previous_;
};

#endif

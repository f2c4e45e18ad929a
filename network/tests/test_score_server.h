#ifndef NETWORK_TESTS_TEST_SCORE_SERVER_H
#define NETWORK_TESTS_TEST_SCORE_SERVER_H

#include "score_server.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpSocket>

class QTcpServer;
class UnansweringPort;

// A score server for tests, on 127.0.0.1 at a port of its own (ephemeral), answering the way the real one
// does: on each connection it reads one request (the lines up to the first empty line, then as many body
// bytes as "Content-Length:" says), records it, writes the canned reply and closes the connection.
// Connections are served side by side, so a browser view's own connections never hold up a socket's.
//
//     TestScoreServer server;               // listening, and the program's score server until it goes
//     server.SetReply(TestScoreServer::Reply({"1234,45,Q1AA,2011/01/31,Q1AA"}));
//     ... run the command ...
//     QTRY_COMPARE(server.Requests().size(), 1);
//
// With SetManualPieces(true) replies wait: each SendNextPiece() writes one piece to the oldest connection
// whose request has arrived, so that a test can let the client read it before the next one comes; that
// connection closes after the last piece, or with CloseConnection() (with no pieces, only then). Otherwise
// the whole reply goes at once and the connection closes right after it (at once, with no pieces).
//
// SetBehaviour() makes the server misbehave on the connections it accepts from then on (see Behaviour).
// SetPacing(ms) makes it trickle: the pieces go out one at a time, `ms` apart, each flushed on its own
// (Slices() cuts a reply into pieces of one byte or a few), then the connection closes.
class TestScoreServer : public QObject
{
    Q_OBJECT

public:
    enum class Behaviour
    {
        Answer,      // as above
        NeverAnswer, // reads the request and stays silent, with the connection open
        CloseAtOnce, // closes each connection in order as soon as it is accepted (and reads what comes after)
        Flood,       // after the request, the reply pieces and then the flood unit over and over, never closing
        Reset,       // after the request, the reply pieces, then a reset instead of an orderly close
        ResetAtOnce, // resets each connection as soon as the first bytes of its request arrive
        KeepOpen,    // after the request, the reply pieces, then silence with the connection open
        NeverRead,   // accepts the connection and never reads a byte of it
    };

    // Points ScoreServerAddress() at this server (127.0.0.1 and its port); the destructor puts back the
    // address it found.
    TestScoreServer();
    ~TestScoreServer() override;

    bool IsListening() const;
    quint16 Port() const;

    void SetReply(const QByteArray& reply) { SetReplyPieces({reply}); }
    void SetReplyPieces(const QList<QByteArray>& pieces) { pieces_ = pieces; }
    void SetManualPieces(bool manual) { manual_ = manual; }
    void SetPacing(int intervalMs) { pacingMs_ = intervalMs; }
    // With `onlyFor`, a request that does not start with it is answered as usual (CloseAtOnce, ResetAtOnce
    // and NeverRead take no request and so apply to every connection).
    void SetBehaviour(Behaviour behaviour, const QByteArray& onlyFor = QByteArray())
    {
        behaviour_ = behaviour;
        misbehaveOnlyFor_ = onlyFor;
    }
    // The hangs and hang-ups that the window tests try on every socket, by name: "unanswering" (the program
    // is pointed at `unanswering`, where its attempt gets no answer), "silent" (NeverAnswer), "hang-up"
    // (CloseAtOnce), "no reply" (the request is read, then the connection closes without a byte) or "reset"
    // (Reset in the middle of a ranking's second row).
    void Misbehave(const QString& name, const UnansweringPort& unanswering);
    // The program's score server again, answering as usual.
    void BehaveAgain();
    void SetFloodUnit(const QByteArray& unit) { floodUnit_ = unit; }
    // Bytes the kernel has taken from the flooding connections so far.
    qint64 BytesFlooded() const { return bytesFlooded_; }
    // Connections accepted and not yet closed by either side; those of them being flooded.
    int OpenConnections() const { return static_cast<int>(open_.size()); }
    int FloodedConnections() const;
    // Writes the next piece of the reply to the oldest connection that has sent its request and waits;
    // false when there is none. After the last piece that connection closes.
    bool SendNextPiece();
    // Closes that connection from the server's side.
    void CloseConnection();

    // The complete requests, in the order they arrived, byte for byte; also what a client that closed early
    // had sent.
    QList<QByteArray> Requests() const { return requests_; }
    QByteArray LastRequest() const { return requests_.isEmpty() ? QByteArray() : requests_.last(); }
    int Connections() const { return connections_; }
    // A connection has sent its request and its reply has not been finished.
    bool Waiting() const { return WaitingConnection() != nullptr; }

    // A reply as the score server writes it: a status line and headers, blank lines so that the first row
    // stands at line 8, the rows, each ended by CR LF.
    static QByteArray Reply(const QStringList& rows);
    // `bytes` cut into pieces of `size` bytes (the last may be shorter).
    static QList<QByteArray> Slices(const QByteArray& bytes, qsizetype size);
    // A loopback port where nothing listens: connecting there is refused.
    static quint16 RefusingPort();
    // A host name that fails its look-up without asking any name server.
    static const QString UnresolvableHost;

signals:
    void RequestReceived(const QByteArray& request);

private:
    struct Connection
    {
        QTcpSocket* Socket;
        QByteArray Received;
        bool RequestDone = false;
        qsizetype NextPiece = 0;
        bool Flooded = false;
    };

    void Accept();
    void ReadRequest(Connection* connection);
    void Finish(Connection* connection);
    void ResetConnection(Connection* connection);
    void Flood(Connection* connection);
    void SendPaced(Connection* connection);
    Connection* WaitingConnection() const;

    QTcpServer* server_;
    QList<Connection*> open_; // in the order they were accepted
    QList<QByteArray> pieces_;
    bool manual_ = false;
    int pacingMs_ = 0;
    Behaviour behaviour_ = Behaviour::Answer;
    QByteArray misbehaveOnlyFor_;
    QByteArray floodUnit_ = "0\r\n";
    qint64 bytesFlooded_ = 0;
    QList<QByteArray> requests_;
    int connections_ = 0;
    ServerAddress previous_;
};

// A loopback port where a connection attempt gets no answer at all: its listener never accepts and its queue
// is already full, so the kernel drops the attempt's SYN and the client waits until it gives up. On IPv4
// (127.0.0.1) at a port of its own, or on the IPv6 loopback (::1) at `port` (0 when ::1 cannot be had there).
class UnansweringPort
{
public:
    UnansweringPort();
    explicit UnansweringPort(quint16 ipv6Port);
    ~UnansweringPort();
    UnansweringPort(const UnansweringPort&) = delete;
    UnansweringPort& operator=(const UnansweringPort&) = delete;

    quint16 Port() const { return port_; }
    // From now on an attempt here is refused: the listener goes, so the SYN that a waiting attempt sends
    // again (a second after its first) is answered with a reset.
    void Refuse();
    // The queue gets room: a waiting attempt connects with the SYN it sends again.
    void Admit();

private:
    int listener_ = -1;
    int filler_ = -1; // the one connection the queue holds
    quint16 port_ = 0;

    void Listen(int family, quint16 port);
};

#endif

/*
 * Serves score-server replies on loopback for tests: the constructor listens on a port the system
 * picks and points the program's score server address at it, Accept keeps a record per connection
 * in open_ in arrival order, and ReadRequest gathers bytes until the head and its Content-Length
 * body are in, records the request and answers by the chosen behaviour. Replies go out whole,
 * paced by a timer, piece by piece on SendNextPiece(), as an endless flood, or end in a reset or
 * silence; the disconnected handler frees each record. UnansweringPort uses raw sockets: a
 * zero-backlog listener whose one queue place its own filler connection holds.
 */
#include "test_score_server.h"

#include "text_lines.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

const QString TestScoreServer::UnresolvableHost = QStringLiteral("no such host");

namespace {
// The end of the request's header lines (LF or CR LF ends), or -1.
qsizetype HeaderEnd(const QByteArray& bytes)
{
    // Whichever ending comes first wins, and the result is the offset just past it: "GET /
    // HTTP/1.0\n\n" has its LF pair at 14, so 16.
    const qsizetype lf = bytes.indexOf("\n\n");
    const qsizetype crlf = bytes.indexOf("\r\n\r\n");
    if (lf < 0)
        return crlf < 0 ? -1 : crlf + 4;
    if (crlf < 0 || lf < crlf)
        return lf + 2;
    return crlf + 4;
}

qsizetype ContentLength(const QByteArray& header)
{
    // Lines are cut at LF and trimmed, which drops a CR; the name matches in any case, the first
    // such header wins and mid(15) skips its name. A non-number reads as 0, as does a missing
    // header, so the request is then complete at its head.
    for (const QByteArray& line : header.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith("content-length:"))
            return trimmed.mid(15).trimmed().toLongLong();
    }
    return 0;
}
} // namespace

// previous_ is read before the address changes so the destructor can restore it; port 0 lets the
// system pick a free port.
TestScoreServer::TestScoreServer() : server_(new QTcpServer(this)), previous_(ScoreServerAddress())
{
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_, &QTcpServer::newConnection, this, &TestScoreServer::Accept);
    SetScoreServerAddress({QStringLiteral("127.0.0.1"), server_->serverPort()});
}

TestScoreServer::~TestScoreServer()
{
    SetScoreServerAddress(previous_);
    // Signals to this are cut first, so a socket closing during teardown cannot run the
    // disconnected handler, which edits open_ and deletes records qDeleteAll is about to delete.
    for (Connection* connection : std::as_const(open_))
        connection->Socket->disconnect(this);
    qDeleteAll(open_);
}

bool TestScoreServer::IsListening() const
{
    return server_->isListening();
}

quint16 TestScoreServer::Port() const
{
    return server_->serverPort();
}

void TestScoreServer::Accept()
{
    // One newConnection may stand for several sockets, so all are drained. CloseAtOnce,
    // ResetAtOnce and NeverRead are taken from behaviour_ here, at accept; the others are chosen
    // only once the request is complete.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        ++connections_;
        auto* connection = new Connection{socket, {}, false, 0, false};
        open_ << connection;
        connect(socket, &QTcpSocket::disconnected, this, [this, connection] {
            // A client that closes early leaves what it sent on record.
            if (!connection->RequestDone && !connection->Received.isEmpty())
                requests_ << connection->Received;
            open_.removeOne(connection);
            // deleteLater, because this handler runs inside a signal of that very socket.
            connection->Socket->deleteLater();
            delete connection;
        });
        if (behaviour_ == Behaviour::CloseAtOnce) {
            // An orderly close that stays orderly: what the client still sends is read and dropped, so the
            // kernel never answers it with a reset.
            ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
            connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
            connect(socket, &QTcpSocket::errorOccurred, socket, [socket] { socket->abort(); });
            continue;
        }
        if (behaviour_ == Behaviour::ResetAtOnce) {
            // On the first bytes, not on the accept: the client's side of the connection is then up for sure.
            connect(socket, &QTcpSocket::readyRead, this, [this, connection] { ResetConnection(connection); });
            continue;
        }
        if (behaviour_ == Behaviour::NeverRead) {
            // The smallest receive window: what the client sends soon stays with the client.
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { ReadRequest(connection); });
        // The socket may already hold bytes when accepted, so the request is read once now, not
        // only on the next readyRead.
        ReadRequest(connection);
    }
}

void TestScoreServer::ReadRequest(Connection* connection)
{
    if (connection->RequestDone)
        return;
    connection->Received += connection->Socket->readAll();
    const qsizetype end = HeaderEnd(connection->Received);
    // Waits for head plus declared body: a head ending at offset 60 with Content-Length 15 needs
    // 75 bytes. Bytes past that already received are recorded with the request.
    if (end < 0 || connection->Received.size() < end + ContentLength(connection->Received.left(end)))
        return;
    connection->RequestDone = true;
    requests_ << connection->Received;
    emit RequestReceived(connection->Received);
    // An empty prefix matches every request, so with no onlyFor each one gets behaviour_.
    const Behaviour behaviour = connection->Received.startsWith(misbehaveOnlyFor_) ? behaviour_ : Behaviour::Answer;
    if (behaviour == Behaviour::NeverAnswer)
        return;
    if (behaviour == Behaviour::Flood) {
        Flood(connection);
        return;
    }
    if (behaviour == Behaviour::Reset || behaviour == Behaviour::KeepOpen) {
        for (const QByteArray& piece : std::as_const(pieces_))
            connection->Socket->write(piece);
        connection->Socket->flush();
        if (behaviour == Behaviour::Reset)
            ResetConnection(connection);
        return;
    }
    // Manual mode wins over pacing; the reply then waits for SendNextPiece() or CloseConnection().
    if (manual_)
        return;
    if (pacingMs_ > 0) {
        SendPaced(connection);
        return;
    }
    // With no pieces nothing is written and the connection just closes, the "no reply" case.
    for (const QByteArray& piece : std::as_const(pieces_))
        connection->Socket->write(piece);
    Finish(connection);
}

// One piece now, the next one a pace later, as long as the connection is there.
void TestScoreServer::SendPaced(Connection* connection)
{
    // Three pieces at 50 ms go out at 0, 50 and 100 ms, and the close comes at 150 ms.
    if (connection->NextPiece >= pieces_.size()) {
        Finish(connection);
        return;
    }
    connection->Socket->write(pieces_.at(connection->NextPiece++));
    connection->Socket->flush();
    QTimer::singleShot(pacingMs_, this, [this, connection] {
        // The client may have closed meanwhile and its record been deleted, so the record is
        // looked up in open_ before use.
        if (open_.contains(connection) && connection->Socket->state() == QAbstractSocket::ConnectedState)
            SendPaced(connection);
    });
}

TestScoreServer::Connection* TestScoreServer::WaitingConnection() const
{
    for (Connection* connection : open_) {
        if (connection->RequestDone && connection->Socket->state() == QAbstractSocket::ConnectedState)
            return connection;
    }
    return nullptr;
}

void TestScoreServer::Misbehave(const QString& name, const UnansweringPort& unanswering)
{
    // No return: this server is then set to CloseAtOnce by the last line, like every name not
    // handled below, "hang-up" included.
    if (name == QStringLiteral("unanswering"))
        SetScoreServerAddress({QStringLiteral("127.0.0.1"), unanswering.Port()});
    if (name == QStringLiteral("reset")) {
        // The second row stops short of the fields the first has, and the reset follows right
        // after it.
        SetReply(Reply({QStringLiteral("987,38,Q1AB,1,2011,1,Q1AB"), QStringLiteral("986,38,Q1")}));
        SetBehaviour(Behaviour::Reset);
        return;
    }
    if (name == QStringLiteral("no reply")) {
        SetReplyPieces({});
        SetBehaviour(Behaviour::Answer);
        return;
    }
    SetBehaviour(name == QStringLiteral("silent") ? Behaviour::NeverAnswer : Behaviour::CloseAtOnce);
}

void TestScoreServer::BehaveAgain()
{
    SetScoreServerAddress({QStringLiteral("127.0.0.1"), Port()});
    SetBehaviour(Behaviour::Answer);
}

int TestScoreServer::FloodedConnections() const
{
    // Only connections still in open_ count; a closed one has left the list.
    return static_cast<int>(std::count_if(open_.begin(), open_.end(), [](const Connection* c) { return c->Flooded; }));
}

bool TestScoreServer::SendNextPiece()
{
    Connection* connection = WaitingConnection();
    // False also once every piece is sent, and at once for a reply of no pieces; CloseConnection()
    // ends such a connection.
    if (connection == nullptr || connection->NextPiece >= pieces_.size())
        return false;
    connection->Socket->write(pieces_.at(connection->NextPiece++));
    connection->Socket->flush();
    if (connection->NextPiece >= pieces_.size())
        Finish(connection);
    return true;
}

void TestScoreServer::CloseConnection()
{
    if (Connection* connection = WaitingConnection())
        Finish(connection);
}

// What was written still goes out before the close; the connection leaves the list when it has closed.
void TestScoreServer::Finish(Connection* connection)
{
    // disconnectFromHost() closes only after pending writes have gone out; the disconnected
    // handler then drops the record.
    connection->Socket->disconnectFromHost();
}

// SO_LINGER with no time: the close sends a reset, as a server that crashes or drops the connection does.
void TestScoreServer::ResetConnection(Connection* connection)
{
    // On with zero linger: abort() closes the descriptor, and that close sends a reset instead of
    // a FIN.
    const linger immediately{1, 0};
    setsockopt(static_cast<int>(connection->Socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediately,
               sizeof immediately);
    connection->Socket->abort();
}

// Keeps a few hundred kilobytes queued for the client, topped up as the kernel takes them, so that the
// server's own memory stays small however long the flood runs.
void TestScoreServer::Flood(Connection* connection)
{
    constexpr qint64 Queued = 256 * 1024;
    QByteArray block;
    // Whole flood units until at least 64 KiB: the default 3-byte unit gives 21846 units, 65538
    // bytes.
    while (block.size() < 64 * 1024)
        block += floodUnit_;
    connection->Flooded = true;
    QTcpSocket* socket = connection->Socket;
    const auto topUp = [socket, block] {
        // From an empty queue four blocks go in, 262152 bytes, before the 256 KiB mark stops the
        // loop.
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < Queued)
            socket->write(block);
    };
    connect(socket, &QTcpSocket::bytesWritten, this, [this, topUp](qint64 bytes) {
        // The reply pieces written first pass through this signal too, so they count as flooded
        // bytes.
        bytesFlooded_ += bytes;
        topUp();
    });
    for (const QByteArray& piece : std::as_const(pieces_))
        socket->write(piece);
    topUp();
}

QByteArray TestScoreServer::Reply(const QStringList& rows)
{
    QByteArray reply = "HTTP/1.0 200 OK\r\n"
                       "Content-Type: text/plain\r\n"
                       "\r\n"
                       "\r\n\r\n\r\n\r\n\r\n";
    for (const QString& row : rows)
        reply += ToCp932(row) + "\r\n";
    return reply;
}

QList<QByteArray> TestScoreServer::Slices(const QByteArray& bytes, qsizetype size)
{
    QList<QByteArray> slices;
    // Five bytes at size 2 give pieces of 2, 2 and 1; empty bytes give no pieces.
    for (qsizetype at = 0; at < bytes.size(); at += size)
        slices << bytes.mid(at, size);
    return slices;
}

quint16 TestScoreServer::RefusingPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

UnansweringPort::UnansweringPort()
{
    Listen(AF_INET, 0);
}

UnansweringPort::UnansweringPort(quint16 ipv6Port)
{
    Listen(AF_INET6, ipv6Port);
}

void UnansweringPort::Listen(int family, quint16 port)
{
    listener_ = socket(family, SOCK_STREAM, 0);
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == AF_INET6) {
        auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&address);
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_addr = in6addr_loopback;
        ipv6->sin6_port = htons(port);
        length = sizeof *ipv6;
    } else {
        auto* ipv4 = reinterpret_cast<sockaddr_in*>(&address);
        ipv4->sin_family = AF_INET;
        ipv4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ipv4->sin_port = htons(port);
        length = sizeof *ipv4;
    }
    // getsockname overwrites length, so the length bind used is kept for the filler's connect.
    const socklen_t bound = length;
    // A backlog of 0 queues one connection; the filler takes that place.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 0) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    // With port 0 asked for, the port bind chose is read back here.
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    filler_ = socket(family, SOCK_STREAM, 0);
    // The filler's connect completes from the queue without any accept; on failure port_ goes back
    // to 0.
    if (connect(filler_, reinterpret_cast<sockaddr*>(&address), bound) != 0)
        port_ = 0;
}

void UnansweringPort::Refuse()
{
    if (listener_ >= 0)
        close(listener_);
    listener_ = -1;
}

void UnansweringPort::Admit()
{
    if (listener_ < 0)
        return;
    // The filler waits in the queue, so this accept returns at once.
    const int accepted = accept(listener_, nullptr, nullptr);
    // Both ends of the queued connection close, which leaves the queue empty for the next attempt.
    if (accepted >= 0)
        close(accepted);
    if (filler_ >= 0)
        close(filler_);
    filler_ = -1;
}

UnansweringPort::~UnansweringPort()
{
    // Each descriptor is closed unless Refuse or Admit already did and set it to -1.
    if (filler_ >= 0)
        close(filler_);
    if (listener_ >= 0)
        close(listener_);
}

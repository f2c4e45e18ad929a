#include "test_score_server.h"

#include "text_lines.h"

#include <QTcpServer>
#include <QTcpSocket>

const QString TestScoreServer::UnresolvableHost = QStringLiteral("no such host");

namespace {
// The end of the request's header lines (LF or CR LF ends), or -1.
qsizetype HeaderEnd(const QByteArray& bytes)
{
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
    for (const QByteArray& line : header.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith("content-length:"))
            return trimmed.mid(15).trimmed().toLongLong();
    }
    return 0;
}
} // namespace

TestScoreServer::TestScoreServer() : server_(new QTcpServer(this)), previous_(ScoreServerAddress())
{
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_, &QTcpServer::newConnection, this, &TestScoreServer::Accept);
    SetScoreServerAddress({QStringLiteral("127.0.0.1"), server_->serverPort()});
}

TestScoreServer::~TestScoreServer()
{
    SetScoreServerAddress(previous_);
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
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        ++connections_;
        auto* connection = new Connection{socket, {}, false, 0};
        open_ << connection;
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { ReadRequest(connection); });
        connect(socket, &QTcpSocket::disconnected, this, [this, connection] {
            // A client that closes early leaves what it sent on record.
            if (!connection->RequestDone && !connection->Received.isEmpty())
                requests_ << connection->Received;
            open_.removeOne(connection);
            connection->Socket->deleteLater();
            delete connection;
        });
        ReadRequest(connection);
    }
}

void TestScoreServer::ReadRequest(Connection* connection)
{
    if (connection->RequestDone)
        return;
    connection->Received += connection->Socket->readAll();
    const qsizetype end = HeaderEnd(connection->Received);
    if (end < 0 || connection->Received.size() < end + ContentLength(connection->Received.left(end)))
        return;
    connection->RequestDone = true;
    requests_ << connection->Received;
    emit RequestReceived(connection->Received);
    if (manual_)
        return;
    for (const QByteArray& piece : std::as_const(pieces_))
        connection->Socket->write(piece);
    Finish(connection);
}

TestScoreServer::Connection* TestScoreServer::WaitingConnection() const
{
    for (Connection* connection : open_) {
        if (connection->RequestDone && connection->Socket->state() == QAbstractSocket::ConnectedState)
            return connection;
    }
    return nullptr;
}

bool TestScoreServer::SendNextPiece()
{
    Connection* connection = WaitingConnection();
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
    connection->Socket->disconnectFromHost();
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

quint16 TestScoreServer::RefusingPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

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
        if (connection_ != nullptr) {
            // One connection at a time, as the client never has two.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connection_ = socket;
        received_.clear();
        requestDone_ = false;
        nextPiece_ = 0;
        connect(socket, &QTcpSocket::readyRead, this, &TestScoreServer::ReadRequest);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // A client that closes early leaves what it sent on record.
            if (socket == connection_ && !requestDone_ && !received_.isEmpty())
                requests_ << received_;
            if (socket == connection_)
                connection_ = nullptr;
            socket->deleteLater();
        });
        ReadRequest();
    }
}

void TestScoreServer::ReadRequest()
{
    if (connection_ == nullptr || requestDone_)
        return;
    received_ += connection_->readAll();
    const qsizetype end = HeaderEnd(received_);
    if (end < 0 || received_.size() < end + ContentLength(received_.left(end)))
        return;
    requestDone_ = true;
    requests_ << received_;
    emit RequestReceived(received_);
    if (manual_)
        return;
    while (SendNextPiece()) {
    }
    FinishReply();
}

bool TestScoreServer::SendNextPiece()
{
    if (!Waiting() || nextPiece_ >= pieces_.size())
        return false;
    connection_->write(pieces_.at(nextPiece_++));
    connection_->flush();
    if (manual_ && nextPiece_ >= pieces_.size())
        FinishReply();
    return true;
}

void TestScoreServer::CloseConnection()
{
    FinishReply();
}

void TestScoreServer::FinishReply()
{
    if (connection_ == nullptr)
        return;
    QTcpSocket* socket = connection_;
    connection_ = nullptr;
    socket->disconnectFromHost();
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

#include "client_socket.h"

#include "score_server.h"
#include "text_lines.h"
#include "ui/dialogs.h"

#include <QTcpSocket>

TClientSocket::TClientSocket(QObject* parent) : QObject(parent) {}

TClientSocket::~TClientSocket()
{
    if (socket_ != nullptr)
        socket_->abort();
}

void TClientSocket::Open()
{
    if (socket_ != nullptr)
        return;
    socket_ = new QTcpSocket(this);
    const int attempt = ++attempt_;
    connectingRaised_ = false;
    connected_ = false;
    // Queued, as the old socket's window messages were: no event runs inside Open, and each handler ends
    // before the next event starts.
    const auto queued = Qt::QueuedConnection;
    connect(
        socket_, &QTcpSocket::stateChanged, this,
        [this, attempt](QAbstractSocket::SocketState state) { StateChanged(attempt, state); }, queued);
    connect(
        socket_, &QTcpSocket::connected, this, [this, attempt] { Connected(attempt); }, queued);
    connect(
        socket_, &QTcpSocket::readyRead, this, [this, attempt] { ReadyRead(attempt); }, queued);
    connect(
        socket_, &QTcpSocket::disconnected, this, [this, attempt] { Disconnected(attempt); }, queued);
    connect(
        socket_, &QTcpSocket::errorOccurred, this,
        [this, attempt](QAbstractSocket::SocketError error) { Failed(attempt, error); }, queued);
    const ServerAddress address = ScoreServerAddress();
    socket_->connectToHost(address.Host, address.Port);
}

void TClientSocket::Close()
{
    const bool wasConnected = connected_;
    Release();
    if (wasConnected)
        emit Disconnect();
}

qint64 TClientSocket::SendText(const QString& text)
{
    return SendBuf(ToCp932(text));
}

qint64 TClientSocket::SendBuf(const QByteArray& bytes)
{
    if (!connected_ || socket_->state() != QAbstractSocket::ConnectedState)
        return -1;
    const qint64 written = socket_->write(bytes);
    // Out now, not at the next turn of the event loop: a handler may block (Sleep) before it returns.
    socket_->flush();
    return written;
}

void TClientSocket::StateChanged(int attempt, QAbstractSocket::SocketState state)
{
    if (Current(attempt) && state == QAbstractSocket::ConnectingState)
        RaiseConnecting();
}

void TClientSocket::Connected(int attempt)
{
    if (!Current(attempt))
        return;
    RaiseConnecting();
    if (!Current(attempt))
        return;
    connected_ = true;
    emit Connect();
    if (Current(attempt) && connected_)
        emit Write();
}

void TClientSocket::ReadyRead(int attempt)
{
    if (Current(attempt) && connected_)
        RaiseRead();
}

void TClientSocket::Disconnected(int attempt)
{
    if (!Current(attempt) || !connected_)
        return;
    // What arrived just before the close is still unread.
    RaiseRead();
    if (Current(attempt))
        Close();
}

void TClientSocket::Failed(int attempt, QAbstractSocket::SocketError error)
{
    if (!Current(attempt))
        return;
    const QString text = socket_->errorString();
    if (connected_) {
        // The server closing the connection after its reply is the normal end; Disconnected follows.
        if (error == QAbstractSocket::RemoteHostClosedError)
            return;
        RaiseError(SocketErrorEvent::General, error, text);
        if (Current(attempt))
            Close();
        return;
    }
    Release();
    if (error == QAbstractSocket::HostNotFoundError) {
        RaiseError(SocketErrorEvent::Lookup, error, text);
        emit Disconnect();
    } else {
        RaiseError(SocketErrorEvent::Connect, error, text);
    }
}

void TClientSocket::RaiseConnecting()
{
    if (connectingRaised_)
        return;
    connectingRaised_ = true;
    emit Connecting();
}

void TClientSocket::RaiseRead()
{
    const QByteArray bytes = socket_->readAll();
    if (!bytes.isEmpty())
        emit Read(FromCp932(bytes));
}

void TClientSocket::RaiseError(SocketErrorEvent errorEvent, QAbstractSocket::SocketError error, const QString& text)
{
    // Never 0, which means handled (QAbstractSocket's first error is 0).
    int errorCode = static_cast<int>(error) + 1;
    emit Error(errorEvent, errorCode);
    if (errorCode != 0)
        ShowErrorBox(QStringLiteral("Socket error: ") + text + QStringLiteral(" (") + QString::number(errorCode) +
                     QLatin1Char(')'));
}

void TClientSocket::Release()
{
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    connected_ = false;
    if (socket == nullptr)
        return;
    socket->disconnect(this);
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // What was sent still goes out; the socket goes once it has closed.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}

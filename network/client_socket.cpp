#include "client_socket.h"

#include "score_server.h"
#include "text_lines.h"
#include "ui/dialogs.h"

#include <QTimer>

#include <algorithm>

TClientSocket::TClientSocket(QObject* parent) : QObject(parent), progressTimer_(new QTimer(this))
{
    progressTimer_->setSingleShot(true);
    progressTimer_->setTimerType(Qt::PreciseTimer);
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        const int attempt = attempt_;
        Deliver([this, attempt] { TimedOut(attempt); });
    });
}

TClientSocket::~TClientSocket()
{
    if (socket_ != nullptr)
        socket_->Abort();
}

void TClientSocket::Open()
{
    if (socket_ != nullptr)
        return;
    // Bytes not yet handed over stay with the server, not in memory, while an event is held back.
    socket_ = new TcpStream(ReadBufferLimit, this);
    const int attempt = ++attempt_;
    connectingRaised_ = false;
    connected_ = false;
    received_ = 0;
    // Queued, as the old socket's window messages were: no event runs inside Open, and each handler ends
    // before the next event starts.
    const auto queued = Qt::QueuedConnection;
    connect(
        socket_, &TcpStream::Connecting, this,
        [this, attempt] {
            Deliver([=, this] {
                if (Current(attempt))
                    RaiseConnecting();
            });
        },
        queued);
    connect(
        socket_, &TcpStream::Connected, this, [this, attempt] { Deliver([=, this] { Connected(attempt); }); }, queued);
    connect(
        socket_, &TcpStream::ReadyRead, this, [this, attempt] { Deliver([=, this] { ReadyRead(attempt); }); }, queued);
    connect(
        socket_, &TcpStream::Disconnected, this, [this, attempt] { Deliver([=, this] { Disconnected(attempt); }); },
        queued);
    connect(
        socket_, &TcpStream::ErrorOccurred, this,
        [this, attempt](SocketError error, const QString& text) {
            Deliver([=, this] {
                if (Current(attempt))
                    Fail(attempt, error, text);
            });
        },
        queued);
    progressTimer_->start(timeoutMs_);
    const ServerAddress address = ScoreServerAddress();
    socket_->ConnectToHost(address.Host, address.Port);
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
    if (!connected_)
        return -1;
    // Out now, not at the next turn of the event loop: a handler may block (Sleep) before it returns.
    return socket_->Write(bytes);
}

void TClientSocket::Connected(int attempt)
{
    if (!Current(attempt))
        return;
    RaiseConnecting();
    if (!Current(attempt))
        return;
    connected_ = true;
    progressTimer_->start(timeoutMs_);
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

void TClientSocket::TimedOut(int attempt)
{
    if (Current(attempt))
        Fail(attempt, SocketError::Timeout, QStringLiteral("No answer from the server"));
}

void TClientSocket::Fail(int attempt, SocketError error, const QString& text)
{
    if (connected_) {
        // The server closing the connection after its reply is the normal end; Disconnected follows.
        if (error == SocketError::RemoteHostClosed)
            return;
        RaiseError(SocketErrorEvent::General, error, text);
        if (Current(attempt))
            Close();
        return;
    }
    Release();
    if (error == SocketError::HostNotFound) {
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

void TClientSocket::Deliver(std::function<void()> event)
{
    queued_.push_back(std::move(event));
    DeliverQueued();
}

void TClientSocket::DeliverQueued()
{
    while (!queued_.empty() && !handling_) {
        if (OpenModalDialogs() > 0) {
            if (!waitingForDialogs_) {
                waitingForDialogs_ = true;
                AfterModalDialogs(this, [this] {
                    waitingForDialogs_ = false;
                    DeliverQueued();
                });
            }
            break;
        }
        const std::function<void()> event = std::move(queued_.front());
        queued_.pop_front();
        handling_ = true;
        try {
            event();
        } catch (...) {
            handling_ = false;
            throw;
        }
        handling_ = false;
    }
    if (handling_)
        return;
    // The time-out measures the server only while its events are being taken.
    if (!queued_.empty())
        progressTimer_->stop();
    else if (socket_ != nullptr && !progressTimer_->isActive())
        progressTimer_->start(timeoutMs_);
}

void TClientSocket::RaiseRead()
{
    qint64 size = socket_->BytesAvailable();
    if (byteCeiling_ > 0)
        size = std::min(size, byteCeiling_ - received_);
    const QByteArray bytes = socket_->Read(size);
    received_ += bytes.size();
    if (!bytes.isEmpty()) {
        progressTimer_->start(timeoutMs_);
        emit Read(bytes);
    }
    if (byteCeiling_ > 0 && received_ >= byteCeiling_ && socket_ != nullptr)
        Close();
}

void TClientSocket::RaiseError(SocketErrorEvent errorEvent, SocketError error, const QString& text)
{
    // Never 0, which means handled (the first kind is 0).
    int errorCode = static_cast<int>(error) + 1;
    emit Error(errorEvent, errorCode);
    if (errorCode != 0)
        ShowErrorBox(QStringLiteral("Socket error: ") + text + QStringLiteral(" (") + QString::number(errorCode) +
                     QLatin1Char(')'));
}

void TClientSocket::Release()
{
    TcpStream* socket = socket_;
    socket_ = nullptr;
    connected_ = false;
    progressTimer_->stop();
    if (socket == nullptr)
        return;
    socket->disconnect(this);
    if (socket->CurrentState() != TcpStream::State::Connected) {
        socket->Abort();
        socket->deleteLater();
        return;
    }
    // What was sent still goes out; the socket goes once it has closed.
    connect(socket, &TcpStream::Disconnected, socket, &QObject::deleteLater);
    socket->DisconnectFromHost();
}

#include "client_socket.h"

#include "score_server.h"
#include "text_lines.h"
#include "ui/dialogs.h"

#include <QTcpSocket>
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
        socket_->abort();
}

void TClientSocket::Open()
{
    if (socket_ != nullptr)
        return;
    socket_ = new QTcpSocket(this);
    // Bytes not yet handed over stay with the server, not in memory, while an event is held back.
    socket_->setReadBufferSize(ReadBufferLimit);
    const int attempt = ++attempt_;
    connectingRaised_ = false;
    connected_ = false;
    received_ = 0;
    // Queued, as the old socket's window messages were: no event runs inside Open, and each handler ends
    // before the next event starts.
    const auto queued = Qt::QueuedConnection;
    connect(
        socket_, &QTcpSocket::stateChanged, this,
        [this, attempt](QAbstractSocket::SocketState state) { Deliver([=, this] { StateChanged(attempt, state); }); },
        queued);
    connect(
        socket_, &QTcpSocket::connected, this, [this, attempt] { Deliver([=, this] { Connected(attempt); }); }, queued);
    connect(
        socket_, &QTcpSocket::readyRead, this, [this, attempt] { Deliver([=, this] { ReadyRead(attempt); }); }, queued);
    connect(
        socket_, &QTcpSocket::disconnected, this, [this, attempt] { Deliver([=, this] { Disconnected(attempt); }); },
        queued);
    connect(
        socket_, &QTcpSocket::errorOccurred, this,
        [this, attempt](QAbstractSocket::SocketError error) { Deliver([=, this] { Failed(attempt, error); }); },
        queued);
    progressTimer_->start(timeoutMs_);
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

void TClientSocket::Failed(int attempt, QAbstractSocket::SocketError error)
{
    if (Current(attempt))
        Fail(attempt, error, socket_->errorString());
}

void TClientSocket::TimedOut(int attempt)
{
    if (Current(attempt))
        Fail(attempt, QAbstractSocket::SocketTimeoutError, QStringLiteral("No answer from the server"));
}

void TClientSocket::Fail(int attempt, QAbstractSocket::SocketError error, const QString& text)
{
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
    qint64 size = socket_->bytesAvailable();
    if (byteCeiling_ > 0)
        size = std::min(size, byteCeiling_ - received_);
    const QByteArray bytes = socket_->read(size);
    received_ += bytes.size();
    if (!bytes.isEmpty()) {
        progressTimer_->start(timeoutMs_);
        emit Read(bytes);
    }
    if (byteCeiling_ > 0 && received_ >= byteCeiling_ && socket_ != nullptr)
        Close();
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
    progressTimer_->stop();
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

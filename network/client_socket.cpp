#include "client_socket.h"

#include "score_server.h"
#include "server_request.h"
#include "text_lines.h"
#include "ui/dialogs.h"

#include <QHostInfo>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <limits>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
TClientSocket::Resolver& TestResolver()
{
    static TClientSocket::Resolver resolver;
    return resolver;
}

// RFC 8305's order: the families take turns, the first address's family first, each in the resolver's order.
QList<QHostAddress> Interleaved(const QList<QHostAddress>& addresses)
{
    QList<QHostAddress> first;
    QList<QHostAddress> other;
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == addresses.first().protocol())
            first << address;
        else
            other << address;
    }
    QList<QHostAddress> order;
    for (qsizetype i = 0; i < std::max(first.size(), other.size()); ++i) {
        if (i < first.size())
            order << first.at(i);
        if (i < other.size())
            order << other.at(i);
    }
    return order;
}

// A connection whose bytes cannot go out is dropped with a reset, so that the kernel keeps nothing of it
// either.
void Reset(QTcpSocket* socket)
{
    const qintptr descriptor = socket->socketDescriptor();
    if (descriptor >= 0) {
        const linger immediately{1, 0};
        setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_LINGER, &immediately, sizeof immediately);
    }
    socket->abort();
}
} // namespace

void TClientSocket::SetResolver(Resolver resolver)
{
    TestResolver() = std::move(resolver);
}

TClientSocket::TClientSocket(QObject* parent)
    : QObject(parent), attemptTimer_(new QTimer(this)), heldRead_(new QTimer(this)), progressTimer_(new QTimer(this))
{
    heldRead_->setSingleShot(true);
    heldRead_->setTimerType(Qt::PreciseTimer);
    connect(heldRead_, &QTimer::timeout, this, [this] {
        const int attempt = attempt_;
        if (socket_ != nullptr) {
            socket_->setReadBufferSize(ReadBufferLimit);
            // Bytes that came meanwhile are still with the kernel: the socket takes them now and says so, and
            // they come in one Read with what it held already.
            int waiting = 0;
            if (ioctl(static_cast<int>(socket_->socketDescriptor()), FIONREAD, &waiting) == 0 && waiting > 0)
                return;
        }
        Deliver([this, attempt] { ReadyRead(attempt); });
    });
    attemptTimer_->setSingleShot(true);
    connect(attemptTimer_, &QTimer::timeout, this, [this] { TryNextAddress(attempt_); });
    progressTimer_->setSingleShot(true);
    progressTimer_->setTimerType(Qt::PreciseTimer);
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        const int attempt = attempt_;
        Deliver([this, attempt] { TimedOut(attempt); });
    });
}

TClientSocket::~TClientSocket()
{
    DropAttempts();
    if (socket_ != nullptr) {
        socket_->disconnect(this);
        Reset(socket_);
    }
    if (stateDescriptor_ >= 0)
        close(stateDescriptor_);
}

void TClientSocket::Open()
{
    if (active_)
        return;
    active_ = true;
    const int attempt = ++attempt_;
    connectingRaised_ = false;
    connected_ = false;
    received_ = 0;
    lastRead_.invalidate();
    head_.clear();
    frame_ = {};
    Progress();
    const ServerAddress address = ScoreServerAddress();
    port_ = address.Port;
    if (const Resolver& resolver = TestResolver()) {
        // From the event loop, as the system's answer comes.
        QTimer::singleShot(0, this, [this, attempt, addresses = resolver(address.Host)] {
            if (Current(attempt))
                Resolved(attempt, addresses);
        });
        return;
    }
    // QHostInfo answers an address literal at once, a name from its pool of look-up threads (or its cache);
    // either way through the event loop.
    lookupId_ = QHostInfo::lookupHost(address.Host, this, [this, attempt](const QHostInfo& info) {
        lookupId_ = -1;
        if (Current(attempt))
            Resolved(attempt, info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
    });
}

void TClientSocket::Resolved(int attempt, const QList<QHostAddress>& addresses)
{
    if (addresses.isEmpty()) {
        Deliver([this, attempt] {
            if (Current(attempt))
                Fail(attempt, QAbstractSocket::HostNotFoundError, QStringLiteral("Host not found"));
        });
        return;
    }
    addresses_ = Interleaved(addresses);
    Deliver([this, attempt] {
        if (Current(attempt))
            RaiseConnecting();
    });
    TryNextAddress(attempt);
}

void TClientSocket::TryNextAddress(int attempt)
{
    if (!Current(attempt) || socket_ != nullptr || addresses_.isEmpty())
        return;
    auto* socket = new QTcpSocket(this);
    // Bytes not yet handed over stay with the server, not in memory, while an event is held back.
    socket->setReadBufferSize(ReadBufferLimit);
    // The requests name their targets in full and go straight to the score server: a proxy the desktop names
    // for other programs is not asked.
    socket->setProxy(QNetworkProxy::NoProxy);
    attempts_ << socket;
    // Taken at once: the connection's next signals (a reset that follows straight away) must find their
    // handlers in place. Qt may raise it inside connectToHost, which runs only from the event loop (the
    // look-up's answer, a timer, a failed attempt), never inside Open. A failure is queued: it starts the
    // next attempt.
    connect(socket, &QTcpSocket::connected, this, [this, attempt, socket] { AttemptConnected(attempt, socket); });
    connect(
        socket, &QTcpSocket::errorOccurred, this, [this, attempt, socket] { AttemptFailed(attempt, socket); },
        Qt::QueuedConnection);
    socket->connectToHost(addresses_.takeFirst(), port_);
    if (!addresses_.isEmpty())
        attemptTimer_->start(attemptDelayMs_);
}

void TClientSocket::AttemptFailed(int attempt, QTcpSocket* socket)
{
    if (!Current(attempt) || !attempts_.contains(socket))
        return;
    attempts_.removeOne(socket);
    lastAttemptError_ = socket->error();
    lastAttemptText_ = socket->errorString();
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (!addresses_.isEmpty()) {
        attemptTimer_->stop();
        TryNextAddress(attempt);
    } else if (attempts_.isEmpty()) {
        const QAbstractSocket::SocketError error = lastAttemptError_;
        const QString text = lastAttemptText_;
        Deliver([=, this] {
            if (Current(attempt))
                Fail(attempt, error, text);
        });
    }
}

void TClientSocket::AttemptConnected(int attempt, QTcpSocket* socket)
{
    if (!Current(attempt) || !attempts_.contains(socket))
        return;
    attempts_.removeOne(socket);
    DropAttempts();
    socket_ = socket;
    socket->disconnect(this);
    stateDescriptor_ = fcntl(static_cast<int>(socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    // Queued, so that the handlers run from the event loop, never inside Qt's own socket code: each handler
    // ends before the next event starts.
    const auto queued = Qt::QueuedConnection;
    connect(
        socket, &QTcpSocket::readyRead, this, [this, attempt] { Deliver([=, this] { ReadyRead(attempt); }); }, queued);
    connect(
        socket, &QTcpSocket::disconnected, this, [this, attempt] { Deliver([=, this] { Disconnected(attempt); }); },
        queued);
    connect(
        socket, &QTcpSocket::errorOccurred, this,
        [this, attempt, guarded = QPointer<QTcpSocket>(socket)](QAbstractSocket::SocketError error) {
            const QString text = guarded != nullptr ? guarded->errorString() : QString();
            Deliver([=, this] {
                if (Current(attempt))
                    Fail(attempt, error, text);
            });
        },
        queued);
    // Bytes going out are progress as well: a slow upload is not cut off.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, attempt] {
        if (Current(attempt))
            Progress();
    });
    Deliver([this, attempt] { Connected(attempt); });
}

void TClientSocket::DropAttempts()
{
    attemptTimer_->stop();
    addresses_.clear();
    for (QTcpSocket* attempt : std::as_const(attempts_)) {
        attempt->disconnect(this);
        attempt->abort();
        attempt->deleteLater();
    }
    attempts_.clear();
    if (lookupId_ >= 0) {
        QHostInfo::abortHostLookup(lookupId_);
        lookupId_ = -1;
    }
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
    const qint64 taken = socket_->write(bytes);
    // Out now, not at the next turn of the event loop: a handler may block (Sleep) before it returns.
    socket_->flush();
    return taken;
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
    if (!Current(attempt) || !connected_)
        return;
    // The bytes wait in the socket's buffer until the frame ends; a full buffer is read at once, as the socket
    // takes nothing more from the network until then.
    if (lastRead_.isValid() && lastRead_.elapsed() < readIntervalMs_ && socket_->bytesAvailable() < ReadBufferLimit) {
        if (!heldRead_->isActive())
            heldRead_->start(static_cast<int>(std::max<qint64>(0, readIntervalMs_ - lastRead_.elapsed())));
        // Nor does the socket wake for every piece meanwhile: its buffer counts as full until the frame ends.
        socket_->setReadBufferSize(std::max<qint64>(1, socket_->bytesAvailable()));
        return;
    }
    RaiseRead(false);
}

void TClientSocket::Disconnected(int attempt)
{
    if (!Current(attempt) || !connected_)
        return;
    // What arrived just before the close is still unread, the end of a line that never came included.
    RaiseRead(true);
    if (Current(attempt))
        Close();
}

void TClientSocket::TimedOut(int attempt)
{
    if (Current(attempt))
        Fail(attempt, QAbstractSocket::SocketTimeoutError, QStringLiteral("No answer from the server"));
}

void TClientSocket::Fail(int attempt, QAbstractSocket::SocketError error, const QString& text)
{
    if (connected_) {
        // The server closing the connection in order after its reply is the normal end; Disconnected follows.
        if (error == QAbstractSocket::RemoteHostClosedError && !WasReset())
            return;
        // What arrived before the failure is still handed over; the failure ends the request all the same.
        RaiseRead(true);
        if (!Current(attempt))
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

bool TClientSocket::WasReset() const
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (stateDescriptor_ < 0 || getsockopt(stateDescriptor_, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return false;
    // An orderly close leaves our side open (CLOSE_WAIT) until we close it; a reset closes it at once.
    return info.tcpi_state == TCP_CLOSE;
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
    // The time-out measures the server alone: its clock stands still while an event of this socket waits or
    // is being handled (a box that a handler shows included), and starts afresh once all have been taken.
    progressTimer_->stop();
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
    Progress();
}

void TClientSocket::Progress()
{
    if (active_ && !handling_ && queued_.empty())
        progressTimer_->start(timeoutMs_);
}

void TClientSocket::RaiseRead(bool all)
{
    if (socket_ == nullptr)
        return;
    const int attempt = attempt_;
    socket_->setReadBufferSize(ReadBufferLimit); // no longer held
    qint64 size = socket_->bytesAvailable();
    if (byteCeiling_ > 0)
        size = std::min(size, byteCeiling_ - received_);
    if (frame_.End == ReplyFrame::Kind::Open && head_.size() < ReplyHeadLimit) {
        frame_ = ReplyLength(head_ + socket_->peek(ReplyHeadLimit - head_.size()),
                             byteCeiling_ > 0 ? byteCeiling_ : std::numeric_limits<qint64>::max());
    }
    if (frame_.End == ReplyFrame::Kind::Bad) {
        // A reply whose length cannot be right has failed: none of it is handed over.
        RaiseError(SocketErrorEvent::General, QAbstractSocket::NetworkError,
                   QStringLiteral("The reply's length cannot be right"));
        if (Current(attempt))
            Close();
        return;
    }
    const bool whole = frame_.End == ReplyFrame::Kind::Length && received_ + size >= frame_.Length;
    const bool atCeiling = byteCeiling_ > 0 && received_ + size >= byteCeiling_;
    if (wholeLines_ && !all && !whole && !atCeiling) {
        // Up to the last line end; the rest waits for its line end in the socket's buffer. A buffer full
        // without one goes as it is: a line that long is cut in any case, and memory stays bounded.
        const qsizetype end = socket_->peek(size).lastIndexOf("\r\n");
        if (end >= 0)
            size = end + 2;
        else if (size < ReadBufferLimit)
            size = 0;
    }
    const QByteArray bytes = socket_->read(size);
    received_ += bytes.size();
    if (frame_.End == ReplyFrame::Kind::Open && head_.size() < ReplyHeadLimit)
        head_ += bytes.first(std::min(bytes.size(), ReplyHeadLimit - head_.size()));
    heldRead_->stop();
    lastRead_.start();
    if (!bytes.isEmpty())
        emit Read(bytes);
    // A reply whose head gives its length is whole once that many bytes are in, whether or not the server
    // then closes: it is not left to time out as failed.
    const bool complete = frame_.End == ReplyFrame::Kind::Length && received_ >= frame_.Length;
    if (((byteCeiling_ > 0 && received_ >= byteCeiling_) || complete) && Current(attempt))
        Close();
}

void TClientSocket::RaiseError(SocketErrorEvent errorEvent, QAbstractSocket::SocketError error, const QString& text)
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
    active_ = false;
    connected_ = false;
    progressTimer_->stop();
    heldRead_->stop();
    DropAttempts();
    if (stateDescriptor_ >= 0) {
        close(stateDescriptor_);
        stateDescriptor_ = -1;
    }
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    if (socket == nullptr)
        return;
    socket->disconnect(this);
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // What was sent still goes out, but only while it moves: a server that reads nothing gets a reset after
    // the close deadline. The socket goes once it has closed.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] {
        Reset(socket);
        socket->deleteLater();
    });
    connect(socket, &QTcpSocket::bytesWritten, deadline,
            [deadline, milliseconds = closeDeadlineMs_] { deadline->start(milliseconds); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);
    deadline->start(closeDeadlineMs_);
    socket->disconnectFromHost();
}

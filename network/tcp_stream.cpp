/*
 * Runs TcpStream on a non-blocking descriptor watched by QSocketNotifiers. ConnectToHost gets
 * addresses either directly or from HostLookup, and ConnectToNextAddress tries them one at a time.
 * The write notifier first reports each attempt's end to ConnectionReady, then, once connected,
 * drives Flush of the write queue; the read notifier feeds Readable into the bounded buffer_.
 * Abort, Fail and Lost all go through CloseDescriptor, and state_ decides what a write wake-up
 * means.
 */
#include "tcp_stream.h"

#include <QSocketNotifier>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const QString RemoteHostClosedText = QStringLiteral("The remote host closed the connection");

struct Failure
{
    SocketError Error;
    QString Text;
};

// The kind and text of a failed system call on the socket, named as the program has always named them.
Failure FailureOf(int error)
{
    switch (error) {
    case ECONNREFUSED:
    case EINVAL:
        return {SocketError::ConnectionRefused, QStringLiteral("Connection refused")};
    case ECONNRESET:
    case EPIPE:
        return {SocketError::RemoteHostClosed, RemoteHostClosedText};
    case ETIMEDOUT:
        return {SocketError::Network, QStringLiteral("Connection timed out")};
    case EHOSTUNREACH:
        return {SocketError::Network, QStringLiteral("Host unreachable")};
    case ENETUNREACH:
        return {SocketError::Network, QStringLiteral("Network unreachable")};
    case EACCES:
    case EPERM:
        return {SocketError::Access, QStringLiteral("Permission denied")};
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
        return {SocketError::Resource, QStringLiteral("Out of resources")};
    // Errors not listed here become Network, with the system's own text.
    default:
        return {SocketError::Network, qt_error_string(error)};
    }
}

// Takes the field by reference and nulls it, so the nullptr checks in Read and WatchWrites see
// that the notifier is gone.
void Retire(QSocketNotifier*& notifier)
{
    if (notifier == nullptr)
        return;
    // Later, not now: this may run inside the notifier's own signal.
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}
} // namespace

TcpStream::TcpStream(qint64 readBufferLimit, QObject* parent) : QObject(parent), readBufferLimit_(readBufferLimit) {}

TcpStream::~TcpStream()
{
    // Abort emits nothing, so destroying a stream raises no signal.
    Abort();
}

void TcpStream::ConnectToHost(const QString& host, quint16 port)
{
    // This drops any previous look-up, descriptor, queue and buffer before the new attempt starts.
    Abort();
    state_ = State::Lookup;
    SocketAddresses numeric = NumericAddresses(host, port);
    if (!numeric.empty()) {
        StartConnecting(std::move(numeric));
        return;
    }
    // A name that cannot be one (empty, spaces ...) fails without asking the resolver.
    const QByteArray name = QUrl::toAce(host);
    if (name.isEmpty()) {
        // An empty list fails as HostNotFound inside ConnectToHost itself.
        StartConnecting({});
        return;
    }
    lookup_ = std::make_unique<HostLookup>(this, name, port, [this](SocketAddresses addresses) {
        // The callback releases the look-up, then hands on its addresses; an empty answer fails as
        // HostNotFound.
        lookup_.reset();
        StartConnecting(std::move(addresses));
    });
}

void TcpStream::StartConnecting(SocketAddresses addresses)
{
    if (addresses.empty()) {
        Fail(SocketError::HostNotFound, QStringLiteral("Host not found"));
        return;
    }
    addresses_ = std::move(addresses);
    lastConnectError_ = 0;
    state_ = State::Connecting;
    emit Connecting();
    // A Connecting handler may have called Abort or ConnectToHost. Only a stream that is still
    // connecting goes on to its first address.
    if (state_ == State::Connecting)
        ConnectToNextAddress();
}

void TcpStream::ConnectToNextAddress()
{
    while (!addresses_.empty()) {
        // Copied before the erase, which would leave a reference to the front dangling.
        const SocketAddress address = addresses_.front();
        addresses_.erase(addresses_.begin());
        const int descriptor = ::socket(address.Address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (descriptor < 0) {
            // If no descriptor can be made for this address, its errno is kept and the next
            // address is tried.
            lastConnectError_ = errno;
            continue;
        }
        // Interrupted, a non-blocking connect goes on by itself, as one in progress does.
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address.Address), address.Length) == 0 ||
            errno == EINPROGRESS || errno == EINTR) {
            // Writable once the attempt has ended, either way.
            descriptor_ = descriptor;
            // Even an immediate success waits for writability, so every outcome goes through
            // ConnectionReady.
            WatchWrites(true);
            return;
        }
        // An immediate refusal keeps its errno, closes the descriptor and moves on. When the list
        // is used up, the last error kept picks the reported failure.
        lastConnectError_ = errno;
        close(descriptor);
    }
    const Failure failure = FailureOf(lastConnectError_);
    Fail(failure.Error, failure.Text);
}

void TcpStream::ConnectionReady()
{
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the result of the pending connect; if getsockopt itself fails, its own errno
    // stands in.
    if (getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error == 0) {
        sockaddr_storage peer{};
        socklen_t peerLength = sizeof peer;
        if (getpeername(descriptor_, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0) {
            Established();
            return;
        }
        if (errno == ENOTCONN)
            return; // woken before the attempt has ended
        error = errno;
    }
    // CloseDescriptor also retires this descriptor's write notifier; the next address gets a fresh
    // one through WatchWrites.
    lastConnectError_ = error;
    CloseDescriptor();
    ConnectToNextAddress();
}

void TcpStream::Established()
{
    addresses_.clear();
    state_ = State::Connected;
    // Write watching stays off until Flush meets a full system buffer.
    WatchWrites(false);
    readNotifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, &TcpStream::Readable);
    // Emitted last, so a handler sees state Connected and can Write at once.
    emit Connected();
}

void TcpStream::DisconnectFromHost()
{
    if (state_ != State::Connected) {
        // Short of a connection, there is nothing to send, and Abort emits no Disconnected.
        Abort();
        return;
    }
    state_ = State::Closing;
    // Nothing more is read once closing, but bytes already in buffer_ stay there for Read.
    Retire(readNotifier_);
    // Otherwise Flush runs from the write notifier and closes once the last queued byte has gone.
    if (queuedSent_ == queued_.size())
        Flush(); // nothing waits: closes now
}

void TcpStream::Abort()
{
    lookup_.reset();
    addresses_.clear();
    CloseDescriptor();
    buffer_.clear();
    queued_.clear();
    queuedSent_ = 0;
    state_ = State::Unconnected;
}

QByteArray TcpStream::Read(qint64 maxSize)
{
    const QByteArray taken = buffer_.left(maxSize);
    buffer_.remove(0, taken.size());
    // The buffer has room again: take what the peer has sent meanwhile.
    if (readNotifier_ != nullptr && buffer_.size() < readBufferLimit_)
        readNotifier_->setEnabled(true);
    return taken;
}

qint64 TcpStream::Write(const QByteArray& bytes)
{
    if (state_ != State::Connected)
        return -1;
    queued_ += bytes;
    // Queued behind bytes the system has not taken yet, the rest goes when the socket can take more.
    if (writeNotifier_ == nullptr || !writeNotifier_->isEnabled())
        Flush();
    // The full size is reported even when some bytes are still only queued.
    return bytes.size();
}

void TcpStream::Readable()
{
    const qsizetype held = buffer_.size();
    const qsizetype room = readBufferLimit_ - held;
    if (room <= 0) {
        readNotifier_->setEnabled(false);
        return;
    }
    // Growing by at most room keeps buffer_ within readBufferLimit_. For example, with a 65536
    // limit and 60000 held, at most 5536 bytes are read; the resize below trims to what arrived.
    buffer_.resize(held + room);
    ssize_t received = 0;
    do
        received = recv(descriptor_, buffer_.data() + held, static_cast<size_t>(room), 0);
    while (received < 0 && errno == EINTR);
    // Saved before the resize, which may change errno.
    const int error = errno;
    buffer_.resize(held + std::max<ssize_t>(received, 0));
    if (received > 0) {
        if (buffer_.size() >= readBufferLimit_)
            readNotifier_->setEnabled(false);
        emit ReadyRead();
        return;
    }
    if (received < 0 && (error == EAGAIN || error == EWOULDBLOCK))
        return;
    // Zero bytes means the peer closed in order.
    if (received == 0) {
        Lost(SocketError::RemoteHostClosed, RemoteHostClosedText);
        return;
    }
    const Failure failure = FailureOf(error);
    Lost(failure.Error, failure.Text);
}

void TcpStream::Flush()
{
    // Partial sends advance queuedSent_. The queue is compacted only once everything is out, so
    // Write may keep appending meanwhile.
    while (queuedSent_ < queued_.size()) {
        // MSG_NOSIGNAL: a peer that has gone is an error to report, not a SIGPIPE that ends the program.
        const ssize_t sent = send(descriptor_, queued_.constData() + queuedSent_,
                                  static_cast<size_t>(queued_.size() - queuedSent_), MSG_NOSIGNAL);
        if (sent >= 0) {
            queuedSent_ += sent;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // With the write watch on, Write only appends, and the notifier calls Flush again.
            WatchWrites(true);
            return;
        }
        const Failure failure = FailureOf(errno);
        Lost(failure.Error, failure.Text);
        return;
    }
    queued_.clear();
    queuedSent_ = 0;
    WatchWrites(false);
    // This is where a DisconnectFromHost close completes, after the last queued byte has been
    // sent.
    if (state_ == State::Closing) {
        CloseDescriptor();
        state_ = State::Unconnected;
        emit Disconnected();
    }
}

void TcpStream::Lost(SocketError error, const QString& text)
{
    // Disconnected follows only for a connection that existed. buffer_ is left alone, so what was
    // read can still be taken.
    const bool wasUp = state_ == State::Connected || state_ == State::Closing;
    CloseDescriptor();
    queued_.clear();
    queuedSent_ = 0;
    state_ = State::Unconnected;
    emit ErrorOccurred(error, text);
    if (wasUp)
        emit Disconnected();
}

void TcpStream::Fail(SocketError error, const QString& text)
{
    // Unlike Lost, this also drops the read buffer.
    Abort();
    emit ErrorOccurred(error, text);
}

void TcpStream::CloseDescriptor()
{
    // The notifiers go before close(), so none watches a descriptor number the system may hand out
    // again.
    Retire(readNotifier_);
    Retire(writeNotifier_);
    if (descriptor_ < 0)
        return;
    // Not retried on EINTR: on Linux the descriptor is released whatever close() reports.
    close(descriptor_);
    descriptor_ = -1;
}

void TcpStream::WatchWrites(bool on)
{
    // One write notifier per descriptor, created on first need and only switched after that.
    if (writeNotifier_ != nullptr) {
        writeNotifier_->setEnabled(on);
        return;
    }
    if (!on || descriptor_ < 0)
        return;
    writeNotifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Write, this);
    connect(writeNotifier_, &QSocketNotifier::activated, this, [this] {
        // While connecting, writability means the attempt has ended; after that, it means the
        // queue can move.
        if (state_ == State::Connecting)
            ConnectionReady();
        else
            Flush();
    });
}

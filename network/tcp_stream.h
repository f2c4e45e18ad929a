#ifndef NETWORK_TCP_STREAM_H
#define NETWORK_TCP_STREAM_H

#include "host_lookup.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// Why a connection failed. The values (one less than the error codes the error box shows) are those the
// program has always reported.
enum class SocketError
{
    ConnectionRefused = 0,
    RemoteHostClosed = 1,
    HostNotFound = 2,
    Access = 3,
    Resource = 4,
    Timeout = 5,
    Network = 7, // any other failure of the network or the system
};

// A TCP client connection on the system's non-blocking sockets, driven by the event loop of its thread:
// the host name resolved on a worker thread (HostLookup), its addresses tried in turn until one connects,
// what arrives read into a bounded buffer, and what is written sent through a queue.
//
// Signals, in the order they come: Connecting (the host is resolved, the first attempt starts), Connected,
// ReadyRead (any number of times), then ErrorOccurred and Disconnected as the connection ends. A failed
// look-up or attempt raises ErrorOccurred alone; a connection closed by the peer raises ErrorOccurred
// (RemoteHostClosed), then Disconnected. Signals may be emitted from inside ConnectToHost and Write: connect
// to them queued where that matters.
class TcpStream : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Unconnected,
        Lookup,
        Connecting,
        Connected,
        Closing, // DisconnectFromHost() waits for the queue to go out
    };

    // Bytes held for reading at most: past that the stream stops taking bytes from the system, and the peer
    // waits.
    explicit TcpStream(qint64 readBufferLimit, QObject* parent = nullptr);
    ~TcpStream() override; // aborts

    State CurrentState() const { return state_; }

    // Starts over: aborts what is under way first.
    void ConnectToHost(const QString& host, quint16 port);
    // Sends what was written, then closes (Disconnected). Anything short of a connection is aborted.
    void DisconnectFromHost();
    // Closes at once, dropping what was queued or read; raises nothing.
    void Abort();

    qint64 BytesAvailable() const { return buffer_.size(); }
    // What was read is kept after the connection has ended, until it is taken or the stream starts over.
    QByteArray Read(qint64 maxSize);
    // Takes all of `bytes` and sends at once what the system accepts; -1 without a connection.
    qint64 Write(const QByteArray& bytes);

signals:
    void Connecting();
    void Connected();
    void ReadyRead();
    void Disconnected();
    void ErrorOccurred(SocketError error, const QString& text);

private:
    void StartConnecting(SocketAddresses addresses);
    void ConnectToNextAddress();
    void ConnectionReady();
    void Established();
    void Readable();
    void Flush();
    // The connection is gone: ErrorOccurred, then Disconnected.
    void Lost(SocketError error, const QString& text);
    // The attempt failed before a connection was made: ErrorOccurred alone.
    void Fail(SocketError error, const QString& text);
    void CloseDescriptor();
    void WatchWrites(bool on);

    // All fields belong to the stream's thread; the look-up's worker sees none of them.
    State state_ = State::Unconnected;
    qint64 readBufferLimit_;
    std::unique_ptr<HostLookup> lookup_;
    SocketAddresses addresses_; // those still to try, in order
    int lastConnectError_ = 0;  // errno of the attempt that failed last
    int descriptor_ = -1;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    QByteArray buffer_; // read, not yet taken
    QByteArray queued_; // written, not yet sent from queuedSent_ on
    qsizetype queuedSent_ = 0;
};

#endif

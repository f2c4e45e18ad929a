#ifndef NETWORK_CLIENT_SOCKET_H
#define NETWORK_CLIENT_SOCKET_H

#include "server_request.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class QTcpSocket;
class QTimer;

// What was under way when a socket failed.
enum class SocketErrorEvent
{
    Lookup,  // resolving the host name
    Connect, // the connection attempt
    General, // the established connection
};

// A non-blocking client socket to the score server (ScoreServerAddress(), read at every Open), over
// QTcpSocket and QHostInfo, raising these events on the GUI thread for the window that owns it:
//   Connecting  just before the connection attempt, once the host name is resolved;
//   Connect     the connection is up;
//   Write       right after Connect, once per connection: the socket can be written to;
//   Read        bytes arrived: all that arrived since the last Read, at most ReadBufferLimit of them (CP932
//               text, decoded by the reader where it shows it); at most one Read a frame (ReadInterval())
//               while bytes keep coming: what arrives within a frame of the last Read comes with the next one,
//               at the frame's end, or at once when ReadBufferLimit bytes wait or with a close or an error.
//               With whole lines (SetWholeLines), a Read ends at a line end (CR LF): the end of a line that
//               has not come whole waits in the socket's buffer for the rest of its line. Only a close, an
//               error, the end of a reply whose head gives its length, the byte ceiling or a buffer of
//               ReadBufferLimit bytes without a line end hand over a line cut short: a reply trickled in
//               pieces smaller than a line reaches the reader in whole lines;
//   Disconnect  the connection is closed, by the server or by Close(); also after a failed look-up;
//   Error       something failed. The handler sets errorCode to 0 once it has dealt with the failure;
//               otherwise the standard error box reports it.
// Events come from the event loop, never from inside Open or a send; only Close() of a connection that is
// up raises Disconnect at once, before it returns.
//
// Open while an attempt or a connection is under way does nothing. A failed look-up raises Error, then
// Disconnect; a failed connection attempt raises Error alone; either way the socket is inactive afterwards,
// as it is after a closed connection, and the next Open starts a new attempt. An error on an established
// connection raises Error and closes the socket, which raises Disconnect: a socket left half-open would
// ignore every later Open. Only the server's orderly close ends a connection as complete: a reset, a time-out
// or any other failure of an established connection is an Error (General), whatever had arrived before.
//
// A name with several addresses: its addresses are tried in turn, the families alternating, each next one
// AttemptDelay() after the last if none has connected by then (at once when the last one has failed), with
// the attempts under way racing; the first to connect wins. So a dead address costs the attempt delay, not
// the whole time-out.
//
// Bounds of our own, so that a slow, broken or hostile server cannot hold the program:
// - Time-out: an attempt that has not connected, or a connection that has moved no byte either way, for
//   Timeout() milliseconds (30 s unless set) is given up as failed: Error (Connect before the connection
//   was made, General after it; then Disconnect as for any error of a connection).
// - Byte ceiling (none unless set): a connection that has handed over that many bytes is closed (Disconnect),
//   and nothing past the ceiling is handed over.
// - A reply whose head carries "Content-Length:" is whole once head and body are in: the connection is then
//   closed as complete (Disconnect), so that a server that keeps it open does not make it time out as failed.
//   A length that is no plain decimal number, or that would take the reply past the byte ceiling, fails the
//   reply: Error (General), then Disconnect, and none of it is handed over.
// - A closed connection whose bytes still wait to go out is given CloseDeadline() milliseconds without a
//   byte going out, then reset: a server that never reads holds neither a descriptor nor memory for long.
// - One event at a time: no event runs inside another event of this socket, nor while a modal dialog (message
//   box, error box) is open; events that arrive meanwhile are kept, in order, and raised once that has ended.
//   So a handler that shows a box never finds a second box opened inside it, and a close that arrives while a
//   box is open is raised after it. Meanwhile the socket takes at most ReadBufferLimit bytes from the network
//   (the server waits), and the time-out clock stands still while an event is held back or a handler of this
//   socket runs (with the box it shows): it is the user, not the server, who is slow then. The clock starts
//   afresh once every event has been taken.
class TClientSocket : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeout = 30000; // milliseconds
    // The wait before the next address is tried; 250 ms is what RFC 8305 recommends.
    static constexpr int DefaultAttemptDelay = 250;
    static constexpr int DefaultCloseDeadline = 10000;
    // Bytes held for one Read at most: however fast a server sends, one event costs the same bounded work.
    static constexpr qint64 ReadBufferLimit = 64 * 1024;
    // A server that sends in small pieces would otherwise cost a whole Read (a window redrawn) per TCP segment,
    // far more often than a window can be seen to change.
    static constexpr int ReadIntervalMs = 16;

    // The addresses of a host, or none when it was not found. Tests put a resolver of their own in the place
    // of the system's (null: the system's again); its answer reaches the socket through the event loop too.
    using Resolver = std::function<QList<QHostAddress>(const QString& host)>;
    static void SetResolver(Resolver resolver);

    explicit TClientSocket(QObject* parent = nullptr);
    ~TClientSocket() override;

    int Timeout() const { return timeoutMs_; }
    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    int AttemptDelay() const { return attemptDelayMs_; }
    void SetAttemptDelay(int milliseconds) { attemptDelayMs_ = milliseconds; }
    int CloseDeadline() const { return closeDeadlineMs_; }
    void SetCloseDeadline(int milliseconds) { closeDeadlineMs_ = milliseconds; }
    // 0: no ceiling.
    void SetByteCeiling(qint64 bytes) { byteCeiling_ = bytes; }
    qint64 ByteCeiling() const { return byteCeiling_; }
    // Each Read ends at a line end, but for the cases above (off unless set).
    void SetWholeLines(bool wholeLines) { wholeLines_ = wholeLines; }
    bool WholeLines() const { return wholeLines_; }
    // The least time between two Reads while bytes keep coming: a frame (ReadIntervalMs) unless set longer for
    // a window that shows a streaming reply less often than that.
    void SetReadInterval(int milliseconds) { readIntervalMs_ = milliseconds; }
    int ReadInterval() const { return readIntervalMs_; }

    void Open();
    // Closes the connection (what was sent still goes out first) or gives up the attempt under way.
    void Close();
    // An attempt or a connection is under way.
    bool Active() const { return active_; }
    bool Connected() const { return connected_; }

    // Sends at once; the number of bytes taken, or -1 when no connection is up.
    qint64 SendText(const QString& text); // as CP932
    qint64 SendBuf(const QByteArray& bytes);

signals:
    void Connecting();
    void Connect();
    void Write();
    void Read(const QByteArray& bytes);
    void Disconnect();
    void Error(SocketErrorEvent errorEvent, int& errorCode);

private:
    void Resolved(int attempt, const QList<QHostAddress>& addresses);
    void TryNextAddress(int attempt);
    void AttemptConnected(int attempt, QTcpSocket* socket);
    void AttemptFailed(int attempt, QTcpSocket* socket);
    void DropAttempts();
    // Each takes the attempt its event belongs to: events of an attempt given up meanwhile are dropped.
    void Connected(int attempt);
    void ReadyRead(int attempt);
    void Disconnected(int attempt);
    void TimedOut(int attempt);
    void Fail(int attempt, QAbstractSocket::SocketError error, const QString& text);
    bool Current(int attempt) const { return active_ && attempt == attempt_; }
    // The server reset the connection rather than closing it in order.
    bool WasReset() const;
    // Queues the event and raises what is queued, unless an event is being handled or a dialog is open.
    void Deliver(std::function<void()> event);
    void DeliverQueued();
    // Starts the time-out clock afresh, unless an event waits or is being handled.
    void Progress();
    void RaiseConnecting();
    // Hands over what has arrived as one Read: all of it (within the byte ceiling) when `all` (the connection
    // ends), else with whole lines only up to the last line end.
    void RaiseRead(bool all);
    void RaiseError(SocketErrorEvent errorEvent, QAbstractSocket::SocketError error, const QString& text);
    // Gives up what is under way; a connection is let finish on its own: pending bytes still go out, within
    // the close deadline.
    void Release();

    bool active_ = false;
    int attempt_ = 0; // counts the Opens that started an attempt
    int lookupId_ = -1;
    quint16 port_ = 0;
    QList<QHostAddress> addresses_; // still to try, in order
    QList<QTcpSocket*> attempts_;   // connection attempts under way
    QTimer* attemptTimer_;          // the next address's turn
    QAbstractSocket::SocketError lastAttemptError_ = QAbstractSocket::ConnectionRefusedError;
    QString lastAttemptText_;
    QTcpSocket* socket_ = nullptr; // the connection; null until one is made
    // A second descriptor of the connection's socket: the kernel keeps its state after Qt has closed its own,
    // which tells a reset from an orderly close (Qt reports both alike).
    int stateDescriptor_ = -1;
    bool connectingRaised_ = false;
    bool connected_ = false;
    qint64 received_ = 0;    // bytes handed over on this connection
    QElapsedTimer lastRead_; // since the socket last looked at what arrived for a Read; invalid before that
    QTimer* heldRead_;       // the end of the frame in which bytes were held back
    QByteArray head_;        // the start of the reply handed over, up to its head's length limit
    ReplyFrame frame_;       // what the head says of the reply's end

    int timeoutMs_ = DefaultTimeout;
    int attemptDelayMs_ = DefaultAttemptDelay;
    int closeDeadlineMs_ = DefaultCloseDeadline;
    QTimer* progressTimer_; // runs while an attempt or a connection waits on the server
    qint64 byteCeiling_ = 0;
    bool wholeLines_ = false;
    int readIntervalMs_ = ReadIntervalMs;

    std::deque<std::function<void()>> queued_; // events not yet raised, oldest first
    bool handling_ = false;                    // an event is being raised
    bool waitingForDialogs_ = false;
};

#endif

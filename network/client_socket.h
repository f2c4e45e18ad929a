#ifndef NETWORK_CLIENT_SOCKET_H
#define NETWORK_CLIENT_SOCKET_H

#include "tcp_stream.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class QTimer;

// What was under way when a socket failed.
enum class SocketErrorEvent
{
    Lookup,  // resolving the host name
    Connect, // the connection attempt
    General, // the established connection
};

// A non-blocking client socket to the score server (ScoreServerAddress(), read at every Open), raising the
// events of the old class library's client socket on the GUI thread:
//   Connecting  just before the connection attempt, once the host name is resolved;
//   Connect     the connection is up;
//   Write       right after Connect, once per connection: the socket can be written to;
//   Read        bytes arrived: all that arrived since the last Read, at most ReadBufferLimit of them (CP932
//               text, decoded by the reader where it shows it);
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
// ignore every later Open.
//
// Bounds of our own, so that a slow, broken or hostile server cannot hold the program:
// - Time-out: an attempt that has not connected, or a connection that has handed over no byte, for
//   Timeout() milliseconds (30 s unless set) is given up as failed: Error (Connect before the connection
//   was made, General after it; then Disconnect as for any error of a connection).
// - Byte ceiling (none unless set): a connection that has handed over that many bytes is closed (Disconnect),
//   and nothing past the ceiling is handed over.
// - One event at a time: no event runs inside another event of this socket, nor while a modal dialog (message
//   box, error box) is open; events that arrive meanwhile are kept, in order, and raised once that has ended.
//   So a handler that shows a box never finds a second box opened inside it, and a close that arrives while a
//   box is open is raised after it. Meanwhile the socket takes at most ReadBufferLimit bytes from the network
//   (the server waits), and the time-out clock does not run while events are held back: it is the user, not
//   the server, who is slow then.
class TClientSocket : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeout = 30000; // milliseconds
    // Bytes held for one Read at most: however fast a server sends, one event costs the same bounded work.
    static constexpr qint64 ReadBufferLimit = 64 * 1024;

    explicit TClientSocket(QObject* parent = nullptr);
    ~TClientSocket() override;

    int Timeout() const { return timeoutMs_; }
    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    // 0: no ceiling.
    void SetByteCeiling(qint64 bytes) { byteCeiling_ = bytes; }

    void Open();
    // Closes the connection (what was sent still goes out first) or gives up the attempt under way.
    void Close();
    // An attempt or a connection is under way.
    bool Active() const { return socket_ != nullptr; }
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
    // Each takes the attempt its event belongs to: events of an attempt given up meanwhile are dropped.
    void Connected(int attempt);
    void ReadyRead(int attempt);
    void Disconnected(int attempt);
    void TimedOut(int attempt);
    void Fail(int attempt, SocketError error, const QString& text);
    bool Current(int attempt) const { return socket_ != nullptr && attempt == attempt_; }
    // Queues the event and raises what is queued, unless an event is being handled or a dialog is open.
    void Deliver(std::function<void()> event);
    void DeliverQueued();
    void RaiseConnecting();
    void RaiseRead();
    void RaiseError(SocketErrorEvent errorEvent, SocketError error, const QString& text);
    // Stops listening to the present socket and lets it finish on its own: pending bytes still go out.
    void Release();

    TcpStream* socket_ = nullptr; // the attempt or connection under way; null while inactive
    int attempt_ = 0;             // counts the Opens that started an attempt
    bool connectingRaised_ = false;
    bool connected_ = false;
    qint64 received_ = 0; // bytes handed over on this connection

    int timeoutMs_ = DefaultTimeout;
    QTimer* progressTimer_; // runs while an attempt or a connection waits on the server
    qint64 byteCeiling_ = 0;

    std::deque<std::function<void()>> queued_; // events not yet raised, oldest first
    bool handling_ = false;                    // an event is being raised
    bool waitingForDialogs_ = false;
};

#endif

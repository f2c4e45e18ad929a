#ifndef NETWORK_CLIENT_SOCKET_H
#define NETWORK_CLIENT_SOCKET_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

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
//   Read        text arrived: all that arrived since the last Read, as CP932 text;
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
class TClientSocket : public QObject
{
    Q_OBJECT

public:
    explicit TClientSocket(QObject* parent = nullptr);
    ~TClientSocket() override;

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
    void Read(const QString& text);
    void Disconnect();
    void Error(SocketErrorEvent errorEvent, int& errorCode);

private:
    // Each takes the attempt its event belongs to: events of an attempt given up meanwhile are dropped.
    void StateChanged(int attempt, QAbstractSocket::SocketState state);
    void Connected(int attempt);
    void ReadyRead(int attempt);
    void Disconnected(int attempt);
    void Failed(int attempt, QAbstractSocket::SocketError error);
    bool Current(int attempt) const { return socket_ != nullptr && attempt == attempt_; }
    void RaiseConnecting();
    void RaiseRead();
    void RaiseError(SocketErrorEvent errorEvent, QAbstractSocket::SocketError error, const QString& text);
    // Stops listening to the present socket and lets it finish on its own: pending bytes still go out.
    void Release();

    QTcpSocket* socket_ = nullptr; // the attempt or connection under way; null while inactive
    int attempt_ = 0;              // counts the Opens that started an attempt
    bool connectingRaised_ = false;
    bool connected_ = false;
};

#endif

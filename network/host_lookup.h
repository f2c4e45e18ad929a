#ifndef NETWORK_HOST_LOOKUP_H
#define NETWORK_HOST_LOOKUP_H

#include <QByteArray>
#include <QString>

#include <sys/socket.h>

#include <functional>
#include <memory>
#include <vector>

class QObject;

// One address of a host, as connect() takes it.
struct SocketAddress
{
    sockaddr_storage Address{};
    socklen_t Length = 0;
};

// The addresses of a host in the order to try them (the resolver's preference); empty when it was not found.
using SocketAddresses = std::vector<SocketAddress>;

// The addresses of an IPv4 or IPv6 literal at `port`, found without asking any resolver; empty for a name.
SocketAddresses NumericAddresses(const QString& host, quint16 port);

// Resolves a host name on a worker thread of its own, so that a slow name server never holds the GUI thread.
// The result reaches `done` through the event loop of `context`'s thread, never inside the constructor.
// Destroying the look-up (or `context`) gives it up: `done` is not called any more, and the worker, which may
// still wait in the resolver, touches nothing but the state it shares with the look-up. Nothing ever waits
// for the worker.
class HostLookup
{
public:
    // `name` is in its ASCII (ACE) form.
    HostLookup(QObject* context, const QByteArray& name, quint16 port, std::function<void(SocketAddresses)> done);
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

#endif

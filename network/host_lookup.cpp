#include "host_lookup.h"

#include <QMetaObject>
#include <QObject>

#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

struct HostLookup::Shared
{
    std::mutex Mutex;
    // Written on the context's thread under Mutex; null once the look-up has been given up. The worker posts to
    // the context only while holding Mutex, so the context cannot die under it.
    QObject* Context = nullptr;
};

namespace {
SocketAddresses Resolve(const char* host, quint16 port, int flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags | AI_NUMERICSERV;
    const QByteArray service = QByteArray::number(port);
    addrinfo* found = nullptr;
    int result = getaddrinfo(host, service.constData(), &hints, &found);
    if (result == EAI_BADFLAGS && (flags & AI_ADDRCONFIG) != 0) {
        hints.ai_flags &= ~AI_ADDRCONFIG;
        result = getaddrinfo(host, service.constData(), &hints, &found);
    }
    SocketAddresses addresses;
    if (result != 0)
        return addresses;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if ((entry->ai_family != AF_INET && entry->ai_family != AF_INET6) || entry->ai_addr == nullptr ||
            entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        SocketAddress address;
        std::memcpy(&address.Address, entry->ai_addr, entry->ai_addrlen);
        address.Length = entry->ai_addrlen;
        const bool seen = std::any_of(addresses.begin(), addresses.end(), [&](const SocketAddress& other) {
            return other.Length == address.Length && std::memcmp(&other.Address, &address.Address, address.Length) == 0;
        });
        if (!seen)
            addresses.push_back(address);
    }
    freeaddrinfo(found);
    return addresses;
}
} // namespace

SocketAddresses NumericAddresses(const QString& host, quint16 port)
{
    if (host.isEmpty())
        return {};
    return Resolve(host.toUtf8().constData(), port, AI_NUMERICHOST);
}

HostLookup::HostLookup(QObject* context, const QByteArray& name, quint16 port,
                       std::function<void(SocketAddresses)> done)
    : shared_(std::make_shared<Shared>())
{
    shared_->Context = context;
    // Runs on the context's thread; a result posted just before the look-up was given up is dropped here.
    auto deliver = [shared = shared_, done](SocketAddresses addresses) {
        return [shared, done, addresses = std::move(addresses)] {
            if (shared->Context != nullptr)
                done(addresses);
        };
    };
    try {
        std::thread([shared = shared_, name, port, deliver] {
            // Only the families this machine has an address of: an IPv6 address on a host without IPv6 would
            // only cost a failed attempt before each connection.
            SocketAddresses addresses = Resolve(name.constData(), port, AI_ADDRCONFIG);
            const std::lock_guard lock(shared->Mutex);
            if (shared->Context != nullptr)
                QMetaObject::invokeMethod(shared->Context, deliver(std::move(addresses)), Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the host counts as not found, reported from the event loop all the same.
        QMetaObject::invokeMethod(context, deliver({}), Qt::QueuedConnection);
    }
}

HostLookup::~HostLookup()
{
    const std::lock_guard lock(shared_->Mutex);
    shared_->Context = nullptr;
}

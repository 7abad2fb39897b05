/*
 * Accepts TCP connections on the loopback address, opens one upstream connection for each, and
 * relays bytes both ways after holding them for a fixed delay. The constructor sets up the
 * listener and a wake pipe before starting the thread, and the destructor writes to that pipe,
 * joins the thread and then closes the descriptors. In between, run() owns every connection: each
 * pass waits for input or for the earliest due packet, queues what it reads with a due time, and
 * sends what has come due. The round-trip counter is atomic because other threads read it while
 * run() increments it.
 */
#include "DelayProxy.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <list>
#include <vector>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Holds the bytes of one recv call, which need not match a protocol message, since TCP keeps no
// message boundaries.
struct Packet
{
    Clock::time_point due;
    QByteArray bytes;
};

struct Link
{
    int client = -1;
    int server = -1;
    std::deque<Packet> toServer;
    std::deque<Packet> toClient;
    bool serverAnswered = true; // the next packet from the client begins a round trip
    bool closed = false;
};

// Reads errno, so call it straight after the failed system call; qFatal ends the process.
[[noreturn]] void fail(const char *what)
{
    qFatal("delay proxy: %s: %s", what, std::strerror(errno));
}

int connectUpstream(const QString &host, int port)
{
    if (host.startsWith(QLatin1Char('/'))) {
        const QByteArray path = (host + QStringLiteral("/.s.PGSQL.") + QString::number(port)).toLocal8Bit();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The >= leaves room for the terminating zero, which the zeroed address already supplies.
        if (static_cast<size_t>(path.size()) >= sizeof address.sun_path)
            qFatal("delay proxy: socket path too long: %s", path.constData());
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            fail("cannot reach the server's socket");
        return fd;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr) != 1)
        qFatal("delay proxy: the upstream must be a socket folder or an IPv4 address: %s", qPrintable(host));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        fail("cannot reach the server");
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// Writes the whole packet (the sockets block: the statements are small).
bool sendAll(int fd, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a gone peer into an error return; otherwise SIGPIPE could
        // end the whole benchmark process.
        const ssize_t n = ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

} // namespace

DelayProxy::DelayProxy(const QString &upstreamHost, int upstreamPort, std::chrono::microseconds delay)
    : m_upstreamHost(upstreamHost), m_upstreamPort(upstreamPort), m_delay(delay)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at zero in the bind, so the kernel picks a free one and getsockname writes
    // it back into address.
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 64) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        fail("cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        fail("pipe");
    // Started last, because run() uses the listener and the wake pipe at once.
    m_thread = std::thread([this] { run(); });
}

DelayProxy::~DelayProxy()
{
    const char stop = 1;
    while (::write(m_wake[1], &stop, 1) < 0 && errno == EINTR) {
    }
    // The join must come before the closes: until run() returns, it still polls these descriptors.
    m_thread.join();
    ::close(m_wake[0]);
    ::close(m_wake[1]);
    ::close(m_listener);
}

void DelayProxy::run()
{
    std::list<Link> links;
    std::vector<pollfd> fds;
    std::vector<std::pair<Link *, bool>> owners; // per polled socket: its link, and whether it is the client
    for (;;) {
        // Wait for a packet, or for the first packet due.
        Clock::time_point next = Clock::time_point::max();
        // Looking at the front of each queue is enough: the delay is constant and packets are
        // appended in reading order, so due times never decrease within a queue.
        for (const Link &l : links) {
            if (!l.toServer.empty())
                next = std::min(next, l.toServer.front().due);
            if (!l.toClient.empty())
                next = std::min(next, l.toClient.front().due);
        }
        // Slots 0 and 1 are the listener and the wake pipe; owners gets two empty entries so that
        // both vectors share the same index.
        fds.assign({pollfd{m_listener, POLLIN, 0}, pollfd{m_wake[0], POLLIN, 0}});
        owners.assign(2, {nullptr, false});
        for (Link &l : links) {
            fds.push_back(pollfd{l.client, POLLIN, 0});
            owners.emplace_back(&l, true);
            fds.push_back(pollfd{l.server, POLLIN, 0});
            owners.emplace_back(&l, false);
        }
        timespec timeout{};
        timespec *wait = nullptr;
        if (next != Clock::time_point::max()) {
            // Clamped at zero because ppoll rejects a negative timeout, which an overdue packet
            // would give. For example, 1,500,000,000 ns left becomes 1 s and 500,000,000 ns. With
            // nothing queued, wait stays null and ppoll blocks until a descriptor is ready.
            const auto left = std::max(Clock::duration::zero(), next - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
            timeout.tv_nsec = static_cast<long>(ns % 1000000000);
            wait = &timeout;
        }
        if (::ppoll(fds.data(), fds.size(), wait, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            fail("ppoll");
        }
        if (fds[1].revents)
            break;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const int on = 1;
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                Link l;
                l.client = client;
                l.server = connectUpstream(m_upstreamHost, m_upstreamPort);
                // The pointers in owners survive this insertion because std::list doesn't move its
                // elements. The new link is first polled on the next pass.
                links.push_back(std::move(l));
            }
        }
        const Clock::time_point now = Clock::now();
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            auto [link, fromClient] = owners[i];
            char buffer[65536];
            const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                // Only marked here: the other socket's entry in owners may still point to this
                // link, so erasing waits until the reading loop is over.
                link->closed = true;
                continue;
            }
            Packet p{now + m_delay, QByteArray(buffer, static_cast<qsizetype>(n))};
            if (fromClient) {
                // Client, client, server, server, client counts two round trips: the first and the
                // last packet each find the flag set.
                if (link->serverAnswered)
                    ++m_roundTrips;
                link->serverAnswered = false;
                link->toServer.push_back(std::move(p));
            } else {
                link->serverAnswered = true;
                link->toClient.push_back(std::move(p));
            }
        }
        // Pass on what is due; a side that is gone closes its link.
        const Clock::time_point sent = Clock::now();
        for (auto it = links.begin(); it != links.end();) {
            Link &l = *it;
            while (!l.closed && !l.toServer.empty() && l.toServer.front().due <= sent) {
                l.closed = !sendAll(l.server, l.toServer.front().bytes);
                l.toServer.pop_front();
            }
            while (!l.closed && !l.toClient.empty() && l.toClient.front().due <= sent) {
                l.closed = !sendAll(l.client, l.toClient.front().bytes);
                l.toClient.pop_front();
            }
            if (l.closed) {
                ::close(l.client);
                ::close(l.server);
                it = links.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Link &l : links) {
        ::close(l.client);
        ::close(l.server);
    }
}

} // namespace bench

#pragma once
// A TCP proxy on 127.0.0.1 in front of a PostgreSQL server, standing in for a
// network between a workstation and the server: every packet read from either
// side is passed on a fixed delay later, so that each round trip costs twice
// the delay more than on the local socket. It counts the round trips as they
// happen: a round trip begins each time the client sends after the server has
// answered (several packets the client sends in a row, as a pipeline of
// statements, count once).
//
// The upstream is the server's Unix socket folder (a host starting with "/")
// or a TCP host. One thread of its own serves every connection; the counters
// may be read from any thread.

#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

namespace bench {

class DelayProxy
{
public:
    DelayProxy(const QString &upstreamHost, int upstreamPort, std::chrono::microseconds delay);
    ~DelayProxy();
    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;

    int port() const { return m_port; }
    std::chrono::microseconds delay() const { return m_delay; }
    // Round trips begun by every client so far.
    qint64 roundTrips() const { return m_roundTrips.load(); }

private:
    void run();

    QString m_upstreamHost;
    int m_upstreamPort;
    std::chrono::microseconds m_delay;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1}; // written to stop the thread
    std::atomic<qint64> m_roundTrips{0};
    std::thread m_thread;
};

} // namespace bench

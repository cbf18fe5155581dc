#pragma once

#include <httplib.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// httplib's server, one worker per connection, with the bounds such a server needs when a
// client on the same machine is hostile:
// - one client address is served on at most perAddress connections at once; its further
//   connections wait for a turn without taking a worker (a few, for a while), and beyond
//   that they are answered 503 and closed at once. A burst of honest requests from one
//   address is served in turn rather than refused.
// - the header of every request must be complete within headerDeadline of the moment the
//   connection began waiting for it, so a client that sends a line now and then, each
//   within the read time-out, cannot keep a worker.
// - the whole request, header and body, must be read within requestDeadline of its first
//   byte, for the same reason with a body sent a byte at a time (up to the largest body, that
//   can be days). Each request of a keep-alive connection has its own.
// A request cut by a deadline is answered 408 and its connection closed.
// It serves connections itself (the library keeps that step to itself) but leaves reading
// and answering each request to the library.
class BoundedServer : public httplib::Server {
public:
    struct Limits {
        size_t perAddress = 16;
        size_t waitingPerAddress = 192;
        size_t waitingTotal = 512;
        std::chrono::milliseconds longestWait{10000};
        std::chrono::milliseconds headerDeadline{5000};
        std::chrono::milliseconds requestDeadline{10000};
    };

    explicit BoundedServer(const Limits& limits);
    ~BoundedServer() override;

    // Binds 127.0.0.1:port (0 = any free one); the bound port, or -1. The library listens
    // with a backlog of 5, so a burst of connections (one client's, or many honest ones)
    // would have the kernel drop further connection attempts, retried only after a second.
    int bindLoopback(int port);

private:
    using Clock = std::chrono::steady_clock;
    struct Waiting {
        socket_t sock;
        Clock::time_point since;
    };
    struct Peer {
        size_t serving = 0;
        std::deque<Waiting> waiting;
    };
    enum class Admission { Serve, Wait, Refuse };

    bool process_and_close_socket(socket_t sock) override;
    void serve(socket_t sock, const std::string& address);

    Admission admit(socket_t sock, const std::string& address);
    // The address's next waiting connection, which takes over the finished one's turn; or
    // none, and the turn ends.
    socket_t next(const std::string& address);
    bool othersWaiting(const std::string& address);
    // Moves the connections that waited too long out of the queue (under the lock).
    void dropStale(Peer& peer, Clock::time_point now, std::vector<socket_t>* refused);
    static void refuse(socket_t sock);

    const Limits limits;
    std::mutex mutex;
    std::map<std::string, Peer> peers;
    size_t waitingCount = 0;
};

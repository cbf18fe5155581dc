#include "boundedserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
using Clock = std::chrono::steady_clock;

std::chrono::milliseconds toMs(time_t sec, time_t usec)
{
    return std::chrono::milliseconds(sec * 1000 + usec / 1000);
}

// True when the socket is ready for events within timeout (never negative).
bool ready(socket_t sock, short events, std::chrono::milliseconds timeout)
{
    pollfd p{sock, events, 0};
    const Clock::time_point end = Clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        const int n = ::poll(&p, 1, int(std::max<long long>(0, left.count())));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

bool addressOf(const sockaddr_storage& addr, std::string* ip, int* port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
        if (!::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text))
            return false;
        *port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
        if (!::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text))
            return false;
        *port = ntohs(a->sin6_port);
    } else {
        return false;
    }
    *ip = text;
    return true;
}

void peerOf(socket_t sock, std::string* ip, int* port)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || !addressOf(addr, ip, port)) {
        ip->clear();
        *port = 0;
    }
}

void closeSocket(socket_t sock)
{
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

// Best effort and without waiting: a client that cannot take a few bytes at once gets
// nothing before its connection ends.
void answerAtOnce(socket_t sock, const std::string& answer)
{
    (void)::send(sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// The library's socket stream, plus the request's deadlines: while the header is being read
// no read waits past the header's, and while any of the request is, none past the whole
// request's. A read that would have is a failure the connection does not survive, and the
// stream takes no more writes: what the library would answer to the cut request (a 400, or a
// handler's 413 for a body it could not read whole) is not the answer.
// It lives as long as the connection, so bytes read ahead belong to the next request.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(socket_t sock, std::chrono::milliseconds readTimeout,
                     std::chrono::milliseconds writeTimeout)
        : sock(sock), readTimeout(readTimeout), writeTimeout(writeTimeout)
    {
    }

    void expectRequest(Clock::time_point headerBy, Clock::time_point requestBy)
    {
        headerDeadline = headerBy;
        requestDeadline = requestBy;
        inHeader = true;
        late = false;
    }
    void headerComplete() { inHeader = false; }
    // After a request whose header never came whole (too slow, cut off, malformed) the
    // connection is at no request boundary: it ends rather than read what follows as one.
    bool headerIncomplete() const { return inHeader; }
    // The request was not read whole by its deadline.
    bool timedOut() const { return late; }
    bool hasBuffered() const { return at < filled; }

    bool is_readable() const override { return hasBuffered() || ready(sock, POLLIN, readWait()); }
    bool is_writable() const override { return ready(sock, POLLOUT, writeTimeout); }

    ssize_t read(char* ptr, size_t size) override
    {
        // Checked first: a client that keeps the socket busy would otherwise never be made to
        // wait, and so never run into the deadline.
        if (Clock::now() >= deadline()) {
            late = true;
            return -1;
        }
        if (hasBuffered()) {
            const size_t n = std::min(size, filled - at);
            std::memcpy(ptr, buffer + at, n);
            at += n;
            return ssize_t(n);
        }
        if (!ready(sock, POLLIN, readWait())) {
            late = Clock::now() >= deadline();
            return -1;
        }
        // Small reads (the header is read a byte at a time) go through the buffer.
        const bool direct = size >= sizeof buffer;
        ssize_t n;
        do
            n = ::recv(sock, direct ? ptr : buffer, direct ? size : sizeof buffer, 0);
        while (n < 0 && errno == EINTR);
        if (n <= 0 || direct)
            return n;
        filled = size_t(n);
        at = std::min(size, filled);
        std::memcpy(ptr, buffer, at);
        return ssize_t(at);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (late || !is_writable())
            return -1;
        ssize_t n;
        do
            n = ::send(sock, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { peerOf(sock, &ip, &port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
            !addressOf(addr, &ip, &port)) {
            ip.clear();
            port = 0;
        }
    }
    socket_t socket() const override { return sock; }

private:
    Clock::time_point deadline() const
    {
        return inHeader ? std::min(headerDeadline, requestDeadline) : requestDeadline;
    }
    std::chrono::milliseconds readWait() const
    {
        // Rounded up, so that a wait cut short by the deadline ends at or after it.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline() - Clock::now());
        return std::max(std::chrono::milliseconds(0), std::min(readTimeout, left));
    }

    const socket_t sock;
    const std::chrono::milliseconds readTimeout;
    const std::chrono::milliseconds writeTimeout;
    Clock::time_point headerDeadline = Clock::time_point::max();
    Clock::time_point requestDeadline = Clock::time_point::max();
    bool inHeader = false;
    bool late = false;
    char buffer[4096];
    size_t at = 0;
    size_t filled = 0;
};
} // namespace

BoundedServer::BoundedServer(const Limits& l) : limits(l) {}

BoundedServer::~BoundedServer()
{
    // Connections that were still waiting when the server stopped.
    for (auto& peer : peers)
        for (const Waiting& w : peer.second.waiting)
            closeSocket(w.sock);
}

int BoundedServer::bindLoopback(int port)
{
    const int bound =
        port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound > 0)
        ::listen(svr_sock_, SOMAXCONN);
    return bound;
}

bool BoundedServer::process_and_close_socket(socket_t sock)
{
    std::string address;
    int port = 0;
    peerOf(sock, &address, &port);
    switch (admit(sock, address)) {
    case Admission::Refuse: refuse(sock); return true;
    case Admission::Wait:
        // The worker is free at once; the connection is served when its turn comes.
        return true;
    case Admission::Serve: break;
    }
    while (sock != INVALID_SOCKET) {
        serve(sock, address);
        closeSocket(sock);
        sock = next(address);
    }
    return true;
}

void BoundedServer::serve(socket_t sock, const std::string& address)
{
    ConnectionStream stream(sock, toMs(read_timeout_sec_, read_timeout_usec_),
                            toMs(write_timeout_sec_, write_timeout_usec_));
    const std::chrono::milliseconds idle(keep_alive_timeout_sec_ * 1000);
    for (size_t count = keep_alive_max_count_; count > 0 && svr_sock_ != INVALID_SOCKET; --count) {
        const bool first = count == keep_alive_max_count_;
        const Clock::time_point start = Clock::now();
        // Waits in short steps, so that a stop, or (between requests) a connection of the
        // same address waiting for a turn, ends an idle connection early.
        bool arrived = stream.hasBuffered();
        while (!arrived && Clock::now() - start < idle && svr_sock_ != INVALID_SOCKET) {
            if (!first && othersWaiting(address))
                return;
            arrived = ready(sock, POLLIN, std::chrono::milliseconds(100));
        }
        if (!arrived || svr_sock_ == INVALID_SOCKET)
            return;
        stream.expectRequest(start + limits.headerDeadline, Clock::now() + limits.requestDeadline);
        bool closed = false;
        const bool answered = process_request(stream, count == 1, closed,
                                              [&stream](httplib::Request&) { stream.headerComplete(); });
        if (stream.timedOut()) {
            // Nothing has been answered: the library answers once the request is read, and a
            // 100 Continue is no answer.
            answerAtOnce(sock, "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\n"
                               "Connection: close\r\n\r\n");
            return;
        }
        if (!answered || closed || stream.headerIncomplete())
            return;
    }
}

BoundedServer::Admission BoundedServer::admit(socket_t sock, const std::string& address)
{
    std::vector<socket_t> refused;
    Admission admission = Admission::Serve;
    {
        std::lock_guard<std::mutex> lock(mutex);
        Peer& peer = peers[address];
        if (peer.serving < limits.perAddress) {
            ++peer.serving;
        } else {
            dropStale(peer, Clock::now(), &refused);
            if (peer.waiting.size() >= limits.waitingPerAddress || waitingCount >= limits.waitingTotal) {
                admission = Admission::Refuse;
            } else {
                peer.waiting.push_back({sock, Clock::now()});
                ++waitingCount;
                admission = Admission::Wait;
            }
        }
    }
    for (socket_t s : refused)
        refuse(s);
    return admission;
}

socket_t BoundedServer::next(const std::string& address)
{
    std::vector<socket_t> refused;
    socket_t sock = INVALID_SOCKET;
    {
        std::lock_guard<std::mutex> lock(mutex);
        Peer& peer = peers[address];
        dropStale(peer, Clock::now(), &refused);
        if (!peer.waiting.empty()) {
            sock = peer.waiting.front().sock;
            peer.waiting.pop_front();
            --waitingCount;
        } else if (--peer.serving == 0) {
            peers.erase(address);
        }
    }
    for (socket_t s : refused)
        refuse(s);
    return sock;
}

bool BoundedServer::othersWaiting(const std::string& address)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = peers.find(address);
    return it != peers.end() && !it->second.waiting.empty();
}

void BoundedServer::dropStale(Peer& peer, Clock::time_point now, std::vector<socket_t>* refused)
{
    while (!peer.waiting.empty() && now - peer.waiting.front().since > limits.longestWait) {
        refused->push_back(peer.waiting.front().sock);
        peer.waiting.pop_front();
        --waitingCount;
    }
}

void BoundedServer::refuse(socket_t sock)
{
    // The client may not even have sent its request yet.
    answerAtOnce(sock, "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\n"
                       "Content-Length: 0\r\nConnection: close\r\n\r\n");
    closeSocket(sock);
}

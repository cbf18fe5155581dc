// Request latency of the simulator as a client sees it, with plain sockets so that no client
// library's connection pooling or limits hide what the server does:
//   keep-alive   GET /_control/state, one after another on one reused connection
//   new          the same, each on a new connection
//   sign-ins     N account sign-ins (loginByType, the demo account) sent at the same moment
//                from N threads, each on its own connection
//
//   bench_simload PORT [--requests N] [--signins N]
//   bench_simload --silent     listens on a free loopback port, prints "port=N" and never
//                              accepts or answers: a platform that takes connections and
//                              then says nothing (the start-up benchmark's unreachable case)
//
// Prints "keepalive_ms_median=… new_ms_median=…" and "signins=N p50_ms=… p99_ms=… failed=…".
// Figures for reading; nothing here asserts on them. Exit 1 when the simulator cannot be
// reached at all.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    // The client side sends each request in one write; Nagle on our side is not measured.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval timeout{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// Reads one whole answer (headers, then Content-Length bytes of body). Returns the status,
// or 0 when the connection broke first.
int readAnswer(int fd)
{
    std::string in;
    char buf[16384];
    size_t headerEnd = std::string::npos;
    size_t want = 0;
    for (;;) {
        if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + want)
            break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return 0;
        in.append(buf, size_t(n));
        if (headerEnd == std::string::npos) {
            headerEnd = in.find("\r\n\r\n");
            if (headerEnd == std::string::npos)
                continue;
            std::string head = in.substr(0, headerEnd);
            std::transform(head.begin(), head.end(), head.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            const size_t at = head.find("content-length:");
            want = at == std::string::npos ? 0 : size_t(std::strtoul(head.c_str() + at + 15, nullptr, 10));
        }
    }
    return std::atoi(in.c_str() + std::min<size_t>(9, in.size()));
}

std::string getState(bool keepAlive)
{
    return std::string("GET /_control/state HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: ") +
           (keepAlive ? "keep-alive" : "close") + "\r\n\r\n";
}

std::string signIn()
{
    const std::string body = "type=2&companyCode=600001&userName=zhangwei&password=Demo%401234&loginType=1";
    return "POST /capital-idm/api/user/loginByType HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

int listenSilently()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, 128) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::fprintf(stderr, "bench_simload: cannot listen\n");
        return 1;
    }
    std::printf("port=%d\n", int(ntohs(addr.sin_port)));
    std::fflush(stdout);
    // Connections complete in the backlog and wait there; nothing is ever read or sent.
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--silent") == 0)
        return listenSilently();
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_simload PORT [--requests N] [--signins N]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    int requests = 50, signins = 128;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--requests") == 0)
            requests = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--signins") == 0)
            signins = std::max(1, std::atoi(argv[i + 1]));
    }

    std::vector<double> reused, fresh;
    int fd = connectTo(port);
    if (fd < 0) {
        std::fprintf(stderr, "bench_simload: cannot connect to 127.0.0.1:%d\n", port);
        return 1;
    }
    // The server ends a kept connection after a few requests; the request that finds it
    // closed and the first on the next connection are not counted.
    bool warm = false;
    for (int tries = 0; int(reused.size()) < requests && tries < 4 * requests; ++tries) {
        const Clock::time_point t = Clock::now();
        if (!sendAll(fd, getState(true)) || readAnswer(fd) != 200) {
            ::close(fd);
            fd = connectTo(port);
            warm = false;
            if (fd < 0)
                break;
            continue;
        }
        if (warm)
            reused.push_back(msSince(t));
        warm = true;
    }
    if (fd >= 0)
        ::close(fd);
    for (int i = 0; i < requests; ++i) {
        const Clock::time_point t = Clock::now();
        const int c = connectTo(port);
        if (c < 0)
            break;
        const bool ok = sendAll(c, getState(false)) && readAnswer(c) == 200;
        ::close(c);
        if (ok)
            fresh.push_back(msSince(t));
    }
    std::printf("keepalive_ms_median=%.2f new_ms_median=%.2f requests=%d/%d\n", percentile(reused, 0.5),
                percentile(fresh, 0.5), int(reused.size()), int(fresh.size()));
    std::fflush(stdout);

    // All threads are connected and waiting before the first sign-in leaves.
    std::mutex m;
    std::condition_variable cv;
    bool go = false;
    std::atomic<int> failed{0};
    std::vector<double> times(size_t(signins), -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < signins; ++i) {
        threads.emplace_back([&, i] {
            const int c = connectTo(port);
            {
                std::unique_lock<std::mutex> lock(m);
                cv.wait(lock, [&] { return go; });
            }
            const Clock::time_point t = Clock::now();
            const bool ok = c >= 0 && sendAll(c, signIn()) && readAnswer(c) == 200;
            times[size_t(i)] = msSince(t);
            if (!ok)
                ++failed;
            if (c >= 0)
                ::close(c);
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        std::lock_guard<std::mutex> lock(m);
        go = true;
    }
    cv.notify_all();
    for (std::thread& t : threads)
        t.join();
    std::printf("signins=%d p50_ms=%.0f p99_ms=%.0f failed=%d\n", signins, percentile(times, 0.5),
                percentile(times, 0.99), failed.load());
    return 0;
}

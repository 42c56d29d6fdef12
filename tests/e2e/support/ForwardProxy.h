// A plain HTTP forward proxy on the loopback, for the tests of the client's proxy: it records the
// request line of each request it was asked to forward, passes the request on to its origin (an
// IPv4 address on this machine) with the connection closed after the answer, and relays the
// answer back.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class ForwardProxy {
public:
    ForwardProxy();  // listens on 127.0.0.1, on a free port
    ~ForwardProxy();
    ForwardProxy(const ForwardProxy&) = delete;
    ForwardProxy& operator=(const ForwardProxy&) = delete;

    int port() const { return m_port; }
    // "METHOD http://host:port/path?query", oldest first.
    std::vector<std::string> Requests() const;
    std::vector<std::string> Requests(const std::string& part) const;

private:
    void Accept();
    void Serve(int client);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    mutable std::mutex m_lock;
    std::vector<std::string> m_requests;
    std::vector<std::thread> m_connections;
    std::vector<int> m_sockets;  // open client and origin sockets, shut down at the end
};

}  // namespace e2e

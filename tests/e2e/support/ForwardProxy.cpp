#include "support/ForwardProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace e2e {

namespace {

// Caps the bytes read while looking for the blank line that ends the head; without that line
// within the cap the request is answered with 400.
constexpr std::size_t kMaxHead = 64 * 1024;

// Loops because send may take only part of the data; MSG_NOSIGNAL makes a closed peer return an
// error instead of raising SIGPIPE in the test process.
bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Header names are compared regardless of case, since HTTP header names are case-insensitive.
bool StartsWithNoCase(const std::string& line, const std::string& prefix) {
    return line.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), line.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The origin-form request for "METHOD http://ip:port/path VERSION" and its headers, made to close
// the connection after one answer; false for anything else.
bool Rewrite(const std::string& head, std::string& requestLine, std::string& ip, int& port,
             std::string& rewritten) {
    const std::size_t lineEnd = head.find("\r\n");
    requestLine = head.substr(0, lineEnd);
    const std::size_t space1 = requestLine.find(' ');
    const std::size_t space2 = requestLine.rfind(' ');
    if (space1 == std::string::npos || space2 <= space1) {
        return false;
    }
    const std::string method = requestLine.substr(0, space1);
    const std::string uri = requestLine.substr(space1 + 1, space2 - space1 - 1);
    if (uri.rfind("http://", 0) != 0) {
        return false;
    }
    const std::size_t pathStart = uri.find('/', 7);
    const std::string authority = uri.substr(7, pathStart == std::string::npos ? std::string::npos
                                                                                 : pathStart - 7);
    const std::size_t colon = authority.rfind(':');
    ip = authority.substr(0, colon);
    port = colon == std::string::npos ? 80 : std::stoi(authority.substr(colon + 1));
    rewritten = method + " " + (pathStart == std::string::npos ? "/" : uri.substr(pathStart)) +
                requestLine.substr(space2) + "\r\n";
    // Copies the header lines up to the blank one but drops the connection-management headers
    // meant for the proxy, so the single "Connection: close" added afterwards is the only one the
    // origin sees.
    std::size_t at = lineEnd + 2;
    while (at < head.size()) {
        const std::size_t end = head.find("\r\n", at);
        const std::string line = head.substr(at, end - at);
        at = end + 2;
        if (line.empty()) {
            break;
        }
        if (!StartsWithNoCase(line, "connection:") && !StartsWithNoCase(line, "proxy-connection:") &&
            !StartsWithNoCase(line, "keep-alive:")) {
            rewritten += line + "\r\n";
        }
    }
    rewritten += "Connection: close\r\n\r\n";
    return true;
}

}  // namespace

ForwardProxy::ForwardProxy() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed sin_port asks the kernel for a free port, which getsockname then reads back into
    // address.
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the proxy cannot listen");
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { Accept(); });
}

// Shutting the listener down wakes the blocked accept4 so the acceptor can see m_stopping and end.
// The acceptor is joined before the socket list is walked, so no new sockets arrive during the
// walk. Shutting every recorded socket down wakes the Serve threads out of recv or poll, and the
// descriptors are closed only after all of them have been joined.
ForwardProxy::~ForwardProxy() {
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    m_acceptor.join();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (int fd : m_sockets) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
    for (std::thread& connection : m_connections) {
        connection.join();
    }
    for (int fd : m_sockets) {
        ::close(fd);
    }
    ::close(m_listener);
}

std::vector<std::string> ForwardProxy::Requests() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

std::vector<std::string> ForwardProxy::Requests(const std::string& part) const {
    std::vector<std::string> found;
    for (const std::string& request : Requests()) {
        if (request.find(part) != std::string::npos) {
            found.push_back(request);
        }
    }
    return found;
}

void ForwardProxy::Accept() {
    while (!m_stopping) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;  // shut down, or a passing failure
        }
        std::lock_guard<std::mutex> guard(m_lock);
        // A connection accepted just as the destructor began stopping is closed instead of being
        // served.
        if (m_stopping) {
            ::close(client);
            break;
        }
        m_sockets.push_back(client);
        m_connections.emplace_back([this, client] { Serve(client); });
    }
}

void ForwardProxy::Serve(int client) {
    std::string head;
    char buffer[16384];
    // Reads until the blank line that ends the head; any bytes read past it are the start of a
    // body and are forwarded after the rewritten head.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead) {
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    const std::size_t headEnd = head.find("\r\n\r\n");
    std::string requestLine;
    std::string ip;
    int port = 0;
    std::string rewritten;
    if (headEnd == std::string::npos || !Rewrite(head.substr(0, headEnd + 4), requestLine, ip, port,
                                                 rewritten)) {
        const char kBad[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
        SendAll(client, kBad, sizeof kBad - 1);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.push_back(requestLine.substr(0, requestLine.rfind(' ')));
    }
    const int origin = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // inet_pton accepts only a dotted IPv4 address, so a host name in the URI is answered with
    // 502.
    if (origin < 0 || ::inet_pton(AF_INET, ip.c_str(), &address.sin_addr) != 1 ||
        ::connect(origin, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const char kBadGateway[] = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
        SendAll(client, kBadGateway, sizeof kBadGateway - 1);
        if (origin >= 0) {
            ::close(origin);
        }
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sockets.push_back(origin);
    }
    rewritten += head.substr(headEnd + 4);  // the start of a body
    if (SendAll(origin, rewritten.data(), rewritten.size())) {
        // The rest of the body one way and the answer the other, until the origin has answered.
        pollfd fds[2] = {{client, POLLIN, 0}, {origin, POLLIN, 0}};
        bool clientOpen = true;
        // poll wakes at least every 200 ms so that m_stopping is noticed. Once the client closes
        // or fails, its slot is set to -1 so poll ignores it, while the origin's answer is still
        // relayed until the origin closes or fails.
        while (!m_stopping && ::poll(fds, 2, 200) >= 0) {
            if (clientOpen && (fds[0].revents & (POLLIN | POLLHUP)) != 0) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0 || !SendAll(origin, buffer, static_cast<std::size_t>(got))) {
                    clientOpen = false;
                    fds[0].fd = -1;
                }
            }
            if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                const ssize_t got = ::recv(origin, buffer, sizeof buffer, 0);
                if (got <= 0 || !SendAll(client, buffer, static_cast<std::size_t>(got))) {
                    break;
                }
            }
        }
    }
    // Closed at the end, with the proxy: a socket number is not given back while another
    // thread may still shut it down.
    ::shutdown(origin, SHUT_RDWR);
    ::shutdown(client, SHUT_RDWR);
}

}  // namespace e2e

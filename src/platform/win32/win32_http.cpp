// The steps on WinINet in its blocking mode, the system's proxy settings (PRECONFIG). A blocked
// call cannot poll the cancel flag, so a watchdog thread of the client's does: when the flag is
// set or the exchange's time limit has passed, it closes the handles, which WinINet documents as
// the way to make another thread's blocked call return. No thread is ever terminated: the watchdog
// is told to end and joined when the client goes.
#include <windows.h>

#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cwctype>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http.h"

namespace plat {

namespace {

constexpr DWORD kConnectTimeoutMs = 30 * 1000;
// A blocked send or receive that moves nothing for this long has stalled.
constexpr DWORD kStallMs = 30 * 1000;
// How often the watchdog looks at the cancel flag and the clock.
constexpr auto kPollInterval = std::chrono::milliseconds(50);

using Clock = std::chrono::steady_clock;

// On the client for the handles made from it, and on the request itself, which not every
// WinINet takes from its client (Wine's does not).
bool SetTimeouts(HINTERNET handle) {
    DWORD connect = kConnectTimeoutMs;
    DWORD stall = kStallMs;
    return InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect) &&
           InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &stall, sizeof stall) &&
           InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &stall, sizeof stall);
}

std::wstring HeaderName(const std::wstring& line) { return line.substr(0, line.find(L':')); }

bool SameNoCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() && SameNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

struct HttpClient::Impl {
    explicit Impl(const std::atomic<bool>& cancelFlag) : cancel(cancelFlag) {}

    const std::atomic<bool>& cancel;
    HttpAddress address;
    std::wstring verb;
    std::vector<std::wstring> headerLines;
    bool sent = false;
    std::chrono::milliseconds timeLimit{0};  // 0: none
    std::uint64_t maxBodyBytes = UINT64_MAX;
    std::uint64_t received = 0;

    // What the watchdog shares with the worker.
    std::mutex mutex;
    std::condition_variable wake;
    HINTERNET session = nullptr;
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    bool aborted = false;
    bool ending = false;
    bool hasDeadline = false;
    Clock::time_point deadline;
    std::thread watchdog;

    // The handle for the next call, or null once the exchange was cancelled or ran out of time.
    HINTERNET Use(HINTERNET Impl::*which) {
        std::lock_guard<std::mutex> lock(mutex);
        return aborted || cancel.load() ? nullptr : this->*which;
    }

    bool Aborted() {
        std::lock_guard<std::mutex> lock(mutex);
        return aborted;
    }

    // Request first, then connection, then client, as WinINet's tree asks. With the mutex held.
    void CloseHandles() {
        for (HINTERNET* handle : {&request, &connection, &session}) {
            if (*handle != nullptr) {
                InternetCloseHandle(*handle);
                *handle = nullptr;
            }
        }
    }

    void Watch() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!ending) {
            if (cancel.load() || (hasDeadline && Clock::now() > deadline)) {
                aborted = true;
                CloseHandles();
                return;
            }
            wake.wait_for(lock, kPollInterval);
        }
    }
};

HttpClient::HttpClient(const std::wstring& agent, const std::atomic<bool>& cancel)
    : m_impl(std::make_unique<Impl>(cancel)) {
    Impl& impl = *m_impl;
    impl.session = InternetOpenW(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (impl.session == nullptr) {
        return;
    }
    if (!SetTimeouts(impl.session)) {
        InternetCloseHandle(impl.session);
        impl.session = nullptr;
        return;
    }
    impl.watchdog = std::thread([&impl] { impl.Watch(); });
}

HttpClient::~HttpClient() {
    Impl& impl = *m_impl;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        impl.ending = true;
    }
    impl.wake.notify_all();
    if (impl.watchdog.joinable()) {
        impl.watchdog.join();
    }
    impl.CloseHandles();
}

bool HttpClient::IsOpen() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->session != nullptr;
}

bool HttpClient::Connect(const HttpAddress& address) {
    Impl& impl = *m_impl;
    HINTERNET session = impl.Use(&Impl::session);
    if (session == nullptr || impl.connection != nullptr) {
        return false;
    }
    impl.address = address;
    // WinINet takes an IPv6 literal without its brackets.
    std::wstring host = address.host;
    if (host.size() > 2 && host.front() == L'[' && host.back() == L']') {
        host = host.substr(1, host.size() - 2);
    }
    HINTERNET connection = InternetConnectW(
        session, host.c_str(), address.port, address.user.empty() ? nullptr : address.user.c_str(),
        address.user.empty() ? nullptr : address.password.c_str(), INTERNET_SERVICE_HTTP, 0, 0);
    std::lock_guard<std::mutex> lock(impl.mutex);
    if (impl.aborted) {  // the watchdog closed the client while the connection was being made
        if (connection != nullptr) {
            InternetCloseHandle(connection);
        }
        return false;
    }
    impl.connection = connection;
    return connection != nullptr;
}

bool HttpClient::OpenRequest(const std::wstring& verb) {
    Impl& impl = *m_impl;
    HINTERNET connection = impl.Use(&Impl::connection);
    if (connection == nullptr || impl.request != nullptr || (verb != L"GET" && verb != L"POST")) {
        return false;
    }
    // Nothing of a transfer is kept in or served from the system's cache, no cookie is sent or
    // kept, and no dialog ever asks the player about a certificate: a worker has no window.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                  INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTH;
    if (impl.address.secure) {
        flags |= INTERNET_FLAG_SECURE;
    }
    HINTERNET request = HttpOpenRequestW(connection, verb.c_str(), impl.address.pathAndQuery.c_str(),
                                         nullptr, nullptr, nullptr, flags, 0);
    std::lock_guard<std::mutex> lock(impl.mutex);
    if (impl.aborted) {
        if (request != nullptr) {
            InternetCloseHandle(request);
        }
        return false;
    }
    impl.request = request;
    impl.verb = verb;
    return request != nullptr && SetTimeouts(request);
}

bool HttpClient::SetLimits(std::chrono::milliseconds timeLimit, std::uint64_t maxBodyBytes) {
    Impl& impl = *m_impl;
    if (impl.sent || timeLimit.count() <= 0) {
        return false;
    }
    impl.timeLimit = timeLimit;
    impl.maxBodyBytes = maxBodyBytes;
    return true;
}

bool HttpClient::AddRequestHeader(const std::wstring& header) {
    Impl& impl = *m_impl;
    if (impl.verb.empty() || impl.sent || header.find(L':') == std::wstring::npos) {
        return false;
    }
    auto& lines = impl.headerLines;
    const std::wstring name = HeaderName(header);
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const std::wstring& kept) {
                                   return SameNoCase(HeaderName(kept), name);
                               }),
                lines.end());
    lines.push_back(header);
    return true;
}

bool HttpClient::SendRequest(const void* body, std::uint32_t length) {
    Impl& impl = *m_impl;
    if (impl.verb.empty() || impl.sent) {
        return false;
    }
    std::wstring headers;
    for (const std::wstring& line : impl.headerLines) {
        headers += line + L"\r\n";
    }
    HINTERNET request = nullptr;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        if (impl.timeLimit.count() > 0) {
            impl.hasDeadline = true;
            impl.deadline = Clock::now() + impl.timeLimit;
        }
        request = impl.aborted || impl.cancel.load() ? nullptr : impl.request;
    }
    impl.sent = true;
    if (request == nullptr) {
        return false;
    }
    const bool ok = HttpSendRequestW(request, headers.empty() ? nullptr : headers.c_str(),
                                     static_cast<DWORD>(headers.size()),
                                     const_cast<void*>(body), body != nullptr ? length : 0) != FALSE;
    if (!ok || impl.Aborted()) {
        return false;
    }
    // WinINet follows redirections itself; an https exchange that ended on plain http has sent
    // its request in the clear, and its answer cannot be trusted.
    if (impl.address.secure) {
        wchar_t url[INTERNET_MAX_URL_LENGTH] = {};
        DWORD size = sizeof url;
        HINTERNET current = impl.Use(&Impl::request);
        if (current == nullptr || !InternetQueryOptionW(current, INTERNET_OPTION_URL, url, &size) ||
            !StartsWithNoCase(url, L"https:")) {
            return false;
        }
    }
    return true;
}

bool HttpClient::QueryStatusCode(std::uint32_t& status) {
    Impl& impl = *m_impl;
    HINTERNET request = impl.sent ? impl.Use(&Impl::request) : nullptr;
    DWORD code = 0;
    DWORD size = sizeof code;
    if (request == nullptr ||
        !HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size,
                        nullptr) ||
        code == 0) {
        return false;
    }
    status = code;
    return true;
}

bool HttpClient::QueryContentLength(std::uint32_t& length) {
    Impl& impl = *m_impl;
    HINTERNET request = impl.sent ? impl.Use(&Impl::request) : nullptr;
    // As text: the number form would cut a length that does not fit 32 bits.
    wchar_t text[32] = {};
    DWORD size = sizeof text;
    if (request == nullptr ||
        !HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) {
        return false;
    }
    std::uint64_t value = 0;
    const std::wstring digits(text);
    if (digits.empty()) {
        return false;
    }
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
        if (value > UINT32_MAX) {
            return false;
        }
    }
    length = static_cast<std::uint32_t>(value);
    return true;
}

bool HttpClient::ReadBlock(void* buffer, std::uint32_t size, std::uint32_t& read) {
    Impl& impl = *m_impl;
    read = 0;
    if (!impl.sent) {
        return false;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    while (read < size) {
        HINTERNET request = impl.Use(&Impl::request);
        if (request == nullptr) {
            return false;
        }
        // One byte more than the cap allows is enough to know the body is over it.
        const std::uint64_t allowed = impl.maxBodyBytes - std::min(impl.maxBodyBytes, impl.received);
        const DWORD want = static_cast<DWORD>(
            std::min<std::uint64_t>(size - read, allowed == UINT64_MAX ? allowed : allowed + 1));
        DWORD got = 0;
        if (!InternetReadFile(request, out + read, want, &got) || impl.Aborted()) {
            return false;
        }
        if (got == 0) {
            return true;  // the body has ended
        }
        impl.received += got;
        if (impl.received > impl.maxBodyBytes) {
            return false;
        }
        read += got;
    }
    return true;
}

}  // namespace plat

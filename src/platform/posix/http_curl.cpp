// The pull-style steps on libcurl's multi interface: the transfer advances only while a step waits,
// and the write callback pauses it whenever the reader has not yet taken what arrived, so the
// memory held per transfer stays bounded whatever the size of the body.
// The proxy is the desktop's, asked of GIO for each transfer as WebKit asks for each page; where
// GIO gives none ("direct://", or no answer), libcurl's environment variables (http_proxy,
// HTTPS_PROXY, ALL_PROXY, NO_PROXY) decide as they always did. A proxy GIO gives is used for every
// address, since GIO's own exceptions already chose it for this one.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/posix/curl_library.h"
#include "platform/posix/desktop_proxy.h"
#include "platform/text.h"

namespace plat {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
// A transfer that receives nothing for this long has stalled.
constexpr long kStallSeconds = 30;
constexpr long kMaxRedirections = 10;
// How often a waiting step looks at the cancel flag.
constexpr int kPollMilliseconds = 50;
// The reader's backlog above which the transfer pauses.
constexpr std::size_t kBacklogLimit = 256 * 1024;
constexpr long kReceiveBuffer = 256 * 1024;

bool StartsWithNoCase(const char* text, std::size_t length, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    return length >= n && ::strncasecmp(text, prefix, n) == 0;
}

std::string HeaderName(const std::string& line) {
    return line.substr(0, line.find(':'));
}

}  // namespace

struct HttpClient::Impl {
    explicit Impl(const std::atomic<bool>& cancelFlag) : cancel(cancelFlag) {}
    ~Impl() {
        if (curl == nullptr) {
            return;  // nothing was made
        }
        if (added) {
            curl->multi_remove_handle(multi, easy);
        }
        curl->easy_cleanup(easy);
        curl->slist_free_all(headerList);
        curl->multi_cleanup(multi);
    }

    const std::atomic<bool>& cancel;
    // nullptr when libcurl could not be loaded: the client then never opens.
    const posix::CurlFunctions* curl = posix::Curl();
    std::string agent;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    HttpAddress address;
    std::string verb;
    std::vector<std::string> headerLines;
    curl_slist* headerList = nullptr;

    bool added = false;
    bool headersDone = false;
    bool locationSeen = false;
    bool done = false;
    CURLcode result = CURLE_OK;
    bool paused = false;
    long timeLimitMs = 0;           // 0: none
    curl_off_t maxBodyBytes = -1;   // -1: none
    curl_off_t received = 0;
    std::vector<char> backlog;
    std::size_t taken = 0;  // bytes of the backlog already handed to the reader

    std::size_t Available() const { return backlog.size() - taken; }

    void Perform() {
        int running = 0;
        if (curl->multi_perform(multi, &running) != CURLM_OK) {
            done = true;
            result = CURLE_FAILED_INIT;
            return;
        }
        int queued = 0;
        while (CURLMsg* message = curl->multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                done = true;
                result = message->data.result;
            }
        }
    }

    void Poll() { curl->multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr); }

    static size_t OnHeader(char* data, size_t, size_t length, void* context) {
        auto* self = static_cast<Impl*>(context);
        if (self->cancel.load()) {
            return 0;
        }
        if (StartsWithNoCase(data, length, "HTTP/")) {
            self->locationSeen = false;
        } else if (StartsWithNoCase(data, length, "location:")) {
            self->locationSeen = true;
        } else if (length <= 2 && (length == 0 || data[0] == '\r' || data[0] == '\n')) {
            // The end of one response's headers: final unless it is informational or a
            // redirection that libcurl is about to follow.
            long code = 0;
            self->curl->easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &code);
            bool followed = code >= 300 && code < 400 && self->locationSeen;
            if (code >= 200 && !followed) {
                self->headersDone = true;
            }
        }
        return length;
    }

    static size_t OnBody(char* data, size_t, size_t length, void* context) {
        auto* self = static_cast<Impl*>(context);
        if (self->cancel.load()) {
            return 0;
        }
        if (self->maxBodyBytes >= 0 &&
            self->received + static_cast<curl_off_t>(length) > self->maxBodyBytes) {
            return 0;  // more than allowed: the transfer fails with a write error
        }
        if (self->Available() >= kBacklogLimit) {
            self->paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        if (self->taken == self->backlog.size()) {
            self->backlog.clear();
            self->taken = 0;
        }
        self->backlog.insert(self->backlog.end(), data, data + length);
        self->received += static_cast<curl_off_t>(length);
        return length;
    }

    static int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Impl*>(context)->cancel.load() ? 1 : 0;
    }

    bool Configure() {
        std::string url = std::string(address.secure ? "https" : "http") + "://" +
                          ToUtf8(address.host) + ":" + std::to_string(address.port) +
                          ToUtf8(address.pathAndQuery);
        bool ok = curl->easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str()) == CURLE_OK;
        const std::string proxy = posix::CurlProxyFrom(posix::DesktopProxiesFor(url, cancel));
        if (!proxy.empty()) {
            ok = ok && curl->easy_setopt(easy, CURLOPT_PROXY, proxy.c_str()) == CURLE_OK;
            ok = ok && curl->easy_setopt(easy, CURLOPT_NOPROXY, "") == CURLE_OK;
        }
        if (!address.user.empty()) {
            ok = ok &&
                 curl->easy_setopt(easy, CURLOPT_USERNAME, ToUtf8(address.user).c_str()) == CURLE_OK;
            ok = ok && curl->easy_setopt(easy, CURLOPT_PASSWORD, ToUtf8(address.password).c_str()) ==
                           CURLE_OK;
        }
        ok = ok && curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        // An https address is never redirected to plain http.
        ok = ok && curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                                    address.secure ? "https" : "http,https") == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirections) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
        // A cancelled transfer forgets a resolver thread that still waits for a name, instead of
        // joining it: a dead DNS server would otherwise hold the worker, and with it Stop and the
        // client's end, for the resolver's own timeouts.
        ok = ok && curl->easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK;
        ok = ok &&
             curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds) == CURLE_OK;
        // Fewer, larger socket reads; the backlog limit still bounds what is held.
        ok = ok && curl->easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBuffer) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_HEADERDATA, this) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_XFERINFODATA, this) == CURLE_OK;
        ok = ok && curl->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
        return ok;
    }
};

HttpClient::HttpClient(const std::wstring& agent, const std::atomic<bool>& cancel)
    : m_impl(std::make_unique<Impl>(cancel)) {
    if (m_impl->curl != nullptr) {
        m_impl->agent = ToUtf8(agent);
        m_impl->multi = m_impl->curl->multi_init();
    }
}

HttpClient::~HttpClient() = default;

bool HttpClient::IsOpen() const {
    return m_impl->multi != nullptr;
}

bool HttpClient::Connect(const HttpAddress& address) {
    if (!IsOpen() || m_impl->easy != nullptr) {
        return false;
    }
    m_impl->address = address;
    m_impl->easy = m_impl->curl->easy_init();
    return m_impl->easy != nullptr;
}

bool HttpClient::OpenRequest(const std::wstring& verb) {
    if (m_impl->easy == nullptr || !m_impl->verb.empty() || (verb != L"GET" && verb != L"POST")) {
        return false;
    }
    m_impl->verb = ToUtf8(verb);
    return m_impl->Configure();
}

bool HttpClient::SetLimits(std::chrono::milliseconds timeLimit, std::uint64_t maxBodyBytes) {
    Impl& impl = *m_impl;
    if (impl.added || timeLimit.count() <= 0) {
        return false;
    }
    impl.timeLimitMs = static_cast<long>(std::min<std::chrono::milliseconds::rep>(
        timeLimit.count(), std::numeric_limits<long>::max()));
    impl.maxBodyBytes = static_cast<curl_off_t>(
        std::min<std::uint64_t>(maxBodyBytes, std::numeric_limits<curl_off_t>::max()));
    return true;
}

bool HttpClient::AddRequestHeader(const std::wstring& header) {
    std::string line = ToUtf8(header);
    if (m_impl->verb.empty() || line.find(':') == std::string::npos) {
        return false;
    }
    auto& lines = m_impl->headerLines;
    const std::string name = HeaderName(line);
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const std::string& kept) {
                                   return ::strcasecmp(HeaderName(kept).c_str(), name.c_str()) == 0;
                               }),
                lines.end());
    lines.push_back(line);
    return true;
}

bool HttpClient::SendRequest(const void* body, std::uint32_t length) {
    Impl& impl = *m_impl;
    if (impl.verb.empty() || impl.added) {
        return false;
    }
    // libcurl would otherwise hold a larger body back for a "100 Continue" that few servers send.
    std::vector<std::string> lines = impl.headerLines;
    lines.push_back("Expect:");
    for (const std::string& line : lines) {
        curl_slist* grown = impl.curl->slist_append(impl.headerList, line.c_str());
        if (grown == nullptr) {
            return false;
        }
        impl.headerList = grown;
    }
    bool ok = impl.curl->easy_setopt(impl.easy, CURLOPT_HTTPHEADER, impl.headerList) == CURLE_OK;
    if (impl.verb == "POST") {
        ok = ok && impl.curl->easy_setopt(impl.easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                    static_cast<curl_off_t>(body ? length : 0)) == CURLE_OK;
        ok = ok && impl.curl->easy_setopt(impl.easy, CURLOPT_COPYPOSTFIELDS,
                                    body ? static_cast<const char*>(body) : "") == CURLE_OK;
    }
    if (impl.timeLimitMs > 0) {
        ok = ok && impl.curl->easy_setopt(impl.easy, CURLOPT_TIMEOUT_MS, impl.timeLimitMs) == CURLE_OK;
    }
    if (!ok || impl.curl->multi_add_handle(impl.multi, impl.easy) != CURLM_OK) {
        return false;
    }
    impl.added = true;
    while (!impl.headersDone && !impl.done) {
        if (impl.cancel.load()) {
            return false;
        }
        impl.Perform();
        if (!impl.headersDone && !impl.done) {
            impl.Poll();
        }
    }
    return impl.headersDone;
}

bool HttpClient::QueryStatusCode(std::uint32_t& status) {
    long code = 0;
    if (!m_impl->headersDone ||
        m_impl->curl->easy_getinfo(m_impl->easy, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK || code <= 0) {
        return false;
    }
    status = static_cast<std::uint32_t>(code);
    return true;
}

bool HttpClient::QueryContentLength(std::uint32_t& length) {
    curl_off_t announced = -1;
    if (!m_impl->headersDone ||
        m_impl->curl->easy_getinfo(m_impl->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) !=
            CURLE_OK ||
        announced < 0 || announced > static_cast<curl_off_t>(UINT32_MAX)) {
        return false;
    }
    length = static_cast<std::uint32_t>(announced);
    return true;
}

bool HttpClient::ReadBlock(void* buffer, std::uint32_t size, std::uint32_t& read) {
    Impl& impl = *m_impl;
    read = 0;
    if (!impl.headersDone) {
        return false;
    }
    char* out = static_cast<char*>(buffer);
    for (;;) {
        std::size_t n = std::min<std::size_t>(size - read, impl.Available());
        if (n > 0) {
            std::memcpy(out + read, impl.backlog.data() + impl.taken, n);
            impl.taken += n;
            read += static_cast<std::uint32_t>(n);
        }
        if (read == size) {
            return true;
        }
        if (impl.done) {
            return impl.result == CURLE_OK;
        }
        if (impl.cancel.load()) {
            return false;
        }
        if (impl.paused) {
            impl.paused = false;
            impl.curl->easy_pause(impl.easy, CURLPAUSE_CONT);
            continue;
        }
        impl.Perform();
        if (impl.Available() == 0 && !impl.done) {
            impl.Poll();
        }
    }
}

}  // namespace plat

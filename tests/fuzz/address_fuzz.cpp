// Any text as a request address: what SplitAddress accepts has a host that cannot hide a path,
// user or port, splits the same again when rebuilt as the transfers rebuild it, and reaches,
// as libcurl reads that rebuilt address, the same host and port.
#include <arpa/inet.h>
#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>

#include "net/AddressParts.h"
#include "platform/text.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::wstring& url) {
    std::fprintf(stderr, "address_fuzz: %s: %s\n", what, plat::ToUtf8(url).c_str());
    std::abort();
}

bool Same(const plat::HttpAddress& a, const plat::HttpAddress& b) {
    return a.secure == b.secure && a.host == b.host && a.port == b.port && a.user == b.user &&
           a.password == b.password && a.pathAndQuery == b.pathAndQuery;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The same host, or the same IPv4 address in another of its forms ("127.1" is 127.0.0.1), as the
// system's resolver reads them too.
bool SameHost(const std::string& a, const std::string& b) {
    in_addr first{};
    in_addr second{};
    if (SameNoCase(a, b) || (inet_aton(a.c_str(), &first) != 0 &&
                             inet_aton(b.c_str(), &second) != 0 && first.s_addr == second.s_addr)) {
        return true;
    }
    // IPv6 literals in any of their forms ("[fe80::0]" is "[fe80::]").
    auto inside = [](const std::string& host) {
        return host.size() > 2 && host.front() == '[' ? host.substr(1, host.size() - 2) : host;
    };
    in6_addr first6{};
    in6_addr second6{};
    return inet_pton(AF_INET6, inside(a).c_str(), &first6) == 1 &&
           inet_pton(AF_INET6, inside(b).c_str(), &second6) == 1 &&
           std::memcmp(&first6, &second6, sizeof first6) == 0;
}

// The host and port libcurl would connect to for url; false when it refuses the address.
bool CurlTarget(const std::string& url, std::string& host, long& port, bool& zoned) {
    CURLU* handle = curl_url();
    bool ok = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* text = nullptr;
    ok = ok && curl_url_get(handle, CURLUPART_HOST, &text, 0) == CURLUE_OK;
    if (ok) {
        host = text;
        curl_free(text);
        text = nullptr;
        // An IPv6 zone ("[fe80::1%25eth0]") comes apart from the host, and is left out here.
        if (curl_url_get(handle, CURLUPART_ZONEID, &text, 0) == CURLUE_OK) {
            curl_free(text);
            text = nullptr;
            zoned = true;
        }
        ok = curl_url_get(handle, CURLUPART_PORT, &text, CURLU_DEFAULT_PORT) == CURLUE_OK;
        if (ok) {
            port = std::strtol(text, nullptr, 10);
            curl_free(text);
        }
    }
    curl_url_cleanup(handle);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring url = plat::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    plat::HttpAddress parts;
    if (!SplitAddress(url, parts)) {
        return 0;
    }
    if (parts.host.empty() || parts.port == 0 || parts.pathAndQuery.empty() ||
        parts.pathAndQuery[0] != L'/' || parts.pathAndQuery.find(L'#') != std::wstring::npos) {
        Fail("accepted with a part missing or a fragment kept", url);
    }
    const bool bracketed = parts.host.front() == L'[';
    if (parts.host.find_first_of(L"/?#@") != std::wstring::npos ||
        (!bracketed && parts.host.find_first_of(L":%") != std::wstring::npos) ||
        (bracketed && parts.host.find(L']') != parts.host.size() - 1)) {
        Fail("a host that carries another part of the address", url);
    }
    for (const std::wstring* part : {&parts.host, &parts.user, &parts.password, &parts.pathAndQuery}) {
        for (wchar_t c : *part) {
            if (c < 0x20 || c == 0x7F || (c == L' ' && part != &parts.pathAndQuery)) {
                Fail("a control character, or a space outside the path, kept", url);
            }
        }
    }
    if (parts.user.find_first_of(L":/?#") != std::wstring::npos ||
        parts.password.find_first_of(L"/?#") != std::wstring::npos) {
        Fail("user or password that carries another part of the address", url);
    }

    // As the transfers rebuild it (the user and password go beside it), with the user added.
    const std::wstring origin = std::wstring(parts.secure ? L"https" : L"http") + L"://";
    const std::wstring hostPath =
        parts.host + L":" + std::to_wstring(parts.port) + parts.pathAndQuery;
    const bool hasUser = !parts.user.empty() || !parts.password.empty();
    const std::wstring rebuilt =
        origin + (hasUser ? parts.user + L":" + parts.password + L"@" : L"") + hostPath;
    plat::HttpAddress again;
    if (!SplitAddress(rebuilt, again) || !Same(parts, again)) {
        Fail("the rebuilt address splits otherwise", url);
    }

    std::string curlHost;
    long curlPort = 0;
    bool zoned = false;
    std::string host = plat::ToUtf8(parts.host);
    if (CurlTarget(plat::ToUtf8(origin + hostPath), curlHost, curlPort, zoned) && zoned) {
        host = host.substr(0, host.find('%')) + "]";
    }
    if (!curlHost.empty() && (!SameHost(curlHost, host) || curlPort != parts.port)) {
        Fail("libcurl reads another host or port from the rebuilt address", url);
    }
    return 0;
}

/*
 * Splits an http or https address into the connection's fields in order: scheme, then the
 * authority up to the first "/", "?" or "#", the user information before its last "@", host and
 * port, and finally the path and query up to "#". The helpers compare the scheme, read the port,
 * split host from port and reject control characters. Every part is checked last against the
 * library's buffer sizes, so a false result may leave the fields partly filled.
 */
#include "net/AddressParts.h"

#include <cwctype>

namespace {

// The client library's buffers, terminator included.
constexpr std::size_t kHostBuffer = 2048;
// A part must be shorter than its buffer: a user name of 511 characters passes, 512 fails.
constexpr std::size_t kUserBuffer = 512;
constexpr std::size_t kPathBuffer = 2048;

// b must already be lower case: only a is lowered, so "HTTPS" matches "https".
bool EqualsNoCase(const std::wstring& a, const wchar_t* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != L'\0'; ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != static_cast<wint_t>(b[i])) {
            return false;
        }
    }
    return i == a.size() && b[i] == L'\0';
}

bool ParsePort(const std::wstring& text, std::uint16_t& port) {
    // At most five digits keeps value within 99999, so it cannot overflow; "0" and "65536" fail,
    // "00080" gives 80.
    if (text.empty() || text.size() > 5) {
        return false;
    }
    unsigned value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    if (value == 0 || value > 65535) {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

bool SplitHostAndPort(const std::wstring& hostPort, plat::HttpAddress& parts) {
    std::size_t hostEnd = 0;
    // A bracketed literal keeps its brackets: "[::1]:8080" gives host "[::1]" and port 8080, while
    // "[::1]x" fails.
    if (!hostPort.empty() && hostPort[0] == L'[') {
        hostEnd = hostPort.find(L']');
        if (hostEnd == std::wstring::npos) {
            return false;
        }
        ++hostEnd;
    } else {
        hostEnd = std::min(hostPort.find(L':'), hostPort.size());
    }
    parts.host = hostPort.substr(0, hostEnd);
    if (hostEnd == hostPort.size()) {
        // The default comes from parts.secure, which must be set before this call.
        parts.port = parts.secure ? 443 : 80;
        return true;
    }
    // "host:" fails, as its empty port does not parse.
    return hostPort[hostEnd] == L':' && ParsePort(hostPort.substr(hostEnd + 1), parts.port);
}

// Control characters end or split the texts the client libraries take (a NUL ends the C text,
// so "host\0.other" would connect to "host"); a space is no part of a host or user name.
bool IsSafeText(const std::wstring& text, bool spaceAllowed) {
    for (wchar_t c : text) {
        if (c < 0x20 || c == 0x7F || (c == L' ' && !spaceAllowed)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool SplitAddress(const std::wstring& url, plat::HttpAddress& parts) {
    std::size_t schemeEnd = url.find(L"://");
    if (schemeEnd == std::wstring::npos) {
        return false;
    }
    const std::wstring scheme = url.substr(0, schemeEnd);
    if (!EqualsNoCase(scheme, L"http") && !EqualsNoCase(scheme, L"https")) {
        return false;
    }
    // Reset only once the scheme passed; an address failing before this leaves parts as they were.
    parts = plat::HttpAddress{};
    parts.secure = EqualsNoCase(scheme, L"https");

    std::size_t authorityStart = schemeEnd + 3;
    std::size_t authorityEnd = std::min(url.find_first_of(L"/?#", authorityStart), url.size());
    std::wstring authority = url.substr(authorityStart, authorityEnd - authorityStart);
    // The last "@" ends the user information, so "a@b:c@host" has user "a@b" and password "c".
    std::size_t at = authority.rfind(L'@');
    if (at != std::wstring::npos) {
        std::wstring userInfo = authority.substr(0, at);
        std::size_t colon = userInfo.find(L':');
        parts.user = userInfo.substr(0, colon);
        parts.password = colon == std::wstring::npos ? L"" : userInfo.substr(colon + 1);
        authority.erase(0, at + 1);
    }
    if (!SplitHostAndPort(authority, parts) || parts.host.empty()) {
        return false;
    }

    std::wstring path = url.substr(authorityEnd, url.find(L'#', authorityEnd) - authorityEnd);
    if (path.empty() || path[0] != L'/') {
        path.insert(0, L"/");
    }
    parts.pathAndQuery = path;
    // A name's "%" escapes are undone by some libraries and not by others: one host, two places.
    const bool escapedName = parts.host[0] != L'[' && parts.host.find(L'%') != std::wstring::npos;
    return !escapedName && IsSafeText(parts.host, false) && IsSafeText(parts.user, false) &&
           IsSafeText(parts.password, false) && IsSafeText(parts.pathAndQuery, true) &&
           parts.host.size() < kHostBuffer && parts.user.size() < kUserBuffer &&
           parts.password.size() < kUserBuffer && parts.pathAndQuery.size() < kPathBuffer;
}

/*
 * Tests SplitAddress, which breaks an http or https address into a plat::HttpAddress and returns
 * false for anything it cannot split. One test checks each field for addresses it accepts; the
 * other lists addresses it must refuse.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "net/AddressParts.h"

namespace {

// Gives failure messages a narrow form of the wide address.
std::string Narrow(const std::wstring& text) {
    return std::filesystem::path(text).string();
}

// The cases show the defaults: port 80 or 443 by scheme, "/" for an empty path, the fragment
// dropped, the query kept, and for "me@home:p@h" the host taken after the last "@".
TEST(SplitAddress, SplitsEveryPart) {
    struct Case {
        std::wstring url;
        bool secure;
        std::wstring host;
        std::uint16_t port;
        std::wstring user, password, path;
    } cases[] = {
        {L"http://example.test/a/app.ini?v=1#top", false, L"example.test", 80, L"", L"",
         L"/a/app.ini?v=1"},
        {L"HTTPS://example.test", true, L"example.test", 443, L"", L"", L"/"},
        {L"http://u:p@example.test:8080?q", false, L"example.test", 8080, L"u", L"p", L"/?q"},
        {L"http://[::1]:81/x", false, L"[::1]", 81, L"", L"", L"/x"},
        {L"http://[fe80::1%25eth0]/a b", false, L"[fe80::1%25eth0]", 80, L"", L"", L"/a b"},
        {L"http://me@home:p@h/", false, L"h", 80, L"me@home", L"p", L"/"},
    };
    for (const Case& c : cases) {
        plat::HttpAddress parts;
        ASSERT_TRUE(SplitAddress(c.url, parts)) << Narrow(c.url);
        EXPECT_EQ(parts.secure, c.secure) << Narrow(c.url);
        EXPECT_EQ(parts.host, c.host) << Narrow(c.url);
        EXPECT_EQ(parts.port, c.port) << Narrow(c.url);
        EXPECT_EQ(parts.user, c.user) << Narrow(c.url);
        EXPECT_EQ(parts.password, c.password) << Narrow(c.url);
        EXPECT_EQ(parts.pathAndQuery, c.path) << Narrow(c.url);
    }
}

// Rejected: no scheme, a non-http scheme, an empty host, ports 0, 65536, "8x" and empty, an
// unclosed bracket, a 2048-character host or path, an embedded NUL, CR/LF, a space, tab or DEL,
// and a percent escape in the host.
TEST(SplitAddress, RejectsWhatCannotBeSplit) {
    const std::wstring longHost(2048, L'h');
    const std::wstring longPath(2048, L'p');
    for (const std::wstring& url :
         {std::wstring(L"example.test/a"), std::wstring(L"file:///etc/passwd"),
          std::wstring(L"http:///a"), std::wstring(L"http://h:0/"),
          std::wstring(L"http://h:65536/"), std::wstring(L"http://h:8x/"),
          std::wstring(L"http://h:/"), std::wstring(L"http://[::1/"), L"http://" + longHost + L"/",
          L"http://h/" + longPath,
          // What C libraries would cut or read otherwise than the client splits it.
          std::wstring(L"http://127.0.0.1\0.other.test/", 30), std::wstring(L"http://h/a\r\nX: y"),
          std::wstring(L"http://a b/"), std::wstring(L"http://u\t:p@h/"),
          std::wstring(L"http://h/\x7f"), std::wstring(L"http://d%65mo.test/")}) {
        plat::HttpAddress parts;
        // Only the first 40 characters go into the message, so the 2048-character cases stay
        // readable.
        EXPECT_FALSE(SplitAddress(url, parts)) << Narrow(url).substr(0, 40);
    }
}

}  // namespace

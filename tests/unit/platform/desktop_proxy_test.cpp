#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/desktop_proxy.h"

namespace {

struct Case {
    std::vector<std::string> gio;  // GIO's answer, best first
    std::string curl;              // empty: libcurl's environment variables decide
};

// libcurl reads an unknown scheme as a host name, and a plain "socks://" or "socks5://" would
// resolve the address locally where GIO's pages leave it to the proxy.
TEST(GioProxyAnswer, BecomesLibcurlsProxy) {
    const Case cases[] = {
        {{}, ""},
        {{"direct://"}, ""},
        {{"DIRECT://"}, ""},
        {{"http://127.0.0.1:3128"}, "http://127.0.0.1:3128"},
        {{"http://user:secret@proxy.example:8080", "direct://"},
         "http://user:secret@proxy.example:8080"},
        {{"https://proxy.example:443"}, "https://proxy.example:443"},
        {{"socks://proxy.example:1080"}, "socks5h://proxy.example:1080"},
        {{"socks5://proxy.example:1080"}, "socks5h://proxy.example:1080"},
        {{"socks4a://proxy.example:1080"}, "socks4a://proxy.example:1080"},
        {{"socks4://proxy.example:1080"}, "socks4://proxy.example:1080"},
        // The first that libcurl can use, in GIO's order.
        {{"ftp://proxy.example:21", "http://second.example:3128"}, "http://second.example:3128"},
        {{"direct://", "http://proxy.example:3128"}, ""},
        {{"ftp://proxy.example:21"}, ""},
        {{"http://"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::posix::CurlProxyFrom(c.gio), c.curl)
            << (c.gio.empty() ? std::string("(none)") : c.gio.front());
    }
}

}  // namespace

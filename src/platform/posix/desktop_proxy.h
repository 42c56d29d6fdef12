// The proxy of one transfer as the desktop's settings give it, through GIO's proxy resolver: the
// one WebKit's pages take theirs from, so that the client's own transfers agree with its pages.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace plat::posix {

// GIO's answer for the address, best first ("direct://", "http://host:port", "socks://...").
// Empty when GIO has none, failed, or cancel was set while it was asked.
std::vector<std::string> DesktopProxiesFor(const std::string& url, const std::atomic<bool>& cancel);

// The proxy address for libcurl from GIO's answer: its first entry that libcurl can use, in
// libcurl's words; empty when that is "direct://" or there is none, and libcurl's own
// environment variables then decide.
std::string CurlProxyFrom(const std::vector<std::string>& proxies);

}  // namespace plat::posix

#include "platform/posix/desktop_proxy.h"

#include <gio/gio.h>

#include <array>
#include <cstring>
#include <utility>

namespace plat::posix {

namespace {

// How often the wait for GIO's answer looks at the cancel flag.
constexpr guint kPollMilliseconds = 50;

struct Lookup {
    bool done = false;
    gchar** proxies = nullptr;
};

void OnLookedUp(GObject* source, GAsyncResult* result, gpointer data) {
    auto* lookup = static_cast<Lookup*>(data);
    lookup->proxies = g_proxy_resolver_lookup_finish(G_PROXY_RESOLVER(source), result, nullptr);
    lookup->done = true;
}

}  // namespace

std::vector<std::string> DesktopProxiesFor(const std::string& url,
                                           const std::atomic<bool>& cancel) {
    // Made before the private context below is pushed, so that the resolver's own watch on the
    // settings lives on the process's main context and not on one that ends with this call.
    GProxyResolver* resolver = g_proxy_resolver_get_default();
    if (resolver == nullptr || cancel.load()) {
        return {};
    }
    // Asked asynchronously on a context of this thread alone, so that a resolver that takes its
    // time (a proxy script) still lets the transfer be cancelled.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GCancellable* cancellable = g_cancellable_new();
    Lookup lookup;
    g_proxy_resolver_lookup_async(resolver, url.c_str(), cancellable, OnLookedUp, &lookup);
    GSource* tick = g_timeout_source_new(kPollMilliseconds);
    g_source_set_callback(tick, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    g_source_attach(tick, context);
    while (!lookup.done) {
        if (cancel.load()) {
            g_cancellable_cancel(cancellable);
        }
        g_main_context_iteration(context, TRUE);
    }
    g_source_destroy(tick);
    g_source_unref(tick);
    g_object_unref(cancellable);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);

    std::vector<std::string> proxies;
    for (gchar** at = lookup.proxies; at != nullptr && *at != nullptr; ++at) {
        proxies.emplace_back(*at);
    }
    g_strfreev(lookup.proxies);
    return proxies;
}

std::string CurlProxyFrom(const std::vector<std::string>& proxies) {
    // GIO's SOCKS proxies hand the host name to the proxy, which libcurl does with the "h"
    // forms; plain "socks" is any version, tried from the newest in GIO.
    static const std::array<std::pair<const char*, const char*>, 6> kSchemes = {{
        {"http://", "http://"},
        {"https://", "https://"},
        {"socks://", "socks5h://"},
        {"socks5://", "socks5h://"},
        {"socks4a://", "socks4a://"},
        {"socks4://", "socks4://"},
    }};
    for (const std::string& proxy : proxies) {
        if (g_ascii_strncasecmp(proxy.c_str(), "direct://", 9) == 0) {
            return {};
        }
        for (const auto& [gio, curl] : kSchemes) {
            const std::size_t length = std::strlen(gio);
            if (proxy.size() > length && g_ascii_strncasecmp(proxy.c_str(), gio, length) == 0) {
                return curl + proxy.substr(length);
            }
        }
    }
    return {};
}

}  // namespace plat::posix

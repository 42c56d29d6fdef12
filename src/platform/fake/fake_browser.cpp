/*
 * Keeps a process-wide list of live FakeBrowser objects, added to by each constructor and removed
 * from by each destructor, so BrowserIn can find the engine made for a host window. The profile
 * and cache state sit in plain globals. The profile is set by the first OpenBrowserProfile call
 * and must be open before CreateBrowserEngine returns an engine.
 */
#include "platform/fake/fake_browser.h"

#include <algorithm>

namespace plat::fake {

namespace {

std::vector<FakeBrowser*>& Live() {
    static std::vector<FakeBrowser*>& live = *new std::vector<FakeBrowser*>;  // never destroyed: used until the process ends
    return live;
}

bool g_profileOpen = false;
std::wstring g_profile;
int g_cacheClears = 0;

}  // namespace

FakeBrowser::FakeBrowser(HWND hostWindow, std::wstring url, BrowserEventSink& sink)
    : host(hostWindow), initialUrl(std::move(url)), m_sink(sink) {
    Live().push_back(this);
}

FakeBrowser::~FakeBrowser() {
    Live().erase(std::find(Live().begin(), Live().end(), this));
}

bool FakeBrowser::Navigate(const std::wstring& url) {
    navigations.push_back(url);
    return !refuseNavigation;
}

bool FakeBrowser::TranslateMessage(const MSG& msg) {
    offeredMessages.push_back(msg.message);
    return consumeMessages;
}

FakeBrowser* BrowserIn(HWND host) {
    auto found = std::find_if(Live().begin(), Live().end(),
                              [host](const FakeBrowser* browser) { return browser->host == host; });
    return found == Live().end() ? nullptr : *found;
}

std::wstring BrowserProfileFolder() {
    return g_profile;
}

int BrowserCacheClears() {
    return g_cacheClears;
}

}  // namespace plat::fake

bool plat::OpenBrowserProfile(const std::wstring& folder) {
    if (!fake::g_profileOpen) {
        fake::g_profileOpen = true;
        // Only the first call records a folder; later calls succeed just when they pass that same
        // folder.
        fake::g_profile = folder;
    }
    return fake::g_profile == folder;
}

std::unique_ptr<plat::BrowserEngine> plat::CreateBrowserEngine(HWND host, const std::wstring& url,
                                                               BrowserEventSink& sink) {
    if (!fake::g_profileOpen) {
        return nullptr;
    }
    return std::make_unique<fake::FakeBrowser>(host, url, sink);
}

void plat::ClearBrowserCache(std::function<void(bool cleared)> done) {
    ++fake::g_cacheClears;
    // done runs at once on the calling thread and reports whether a profile was opened.
    done(fake::g_profileOpen);
}

// The browser profile's part of browser_engine.h, apart from the engine, so that a test build can
// link an engine of its own against it. The control keeps its data in the system's stores for the
// user (the URL cache, cookies), not in a folder of ours, so the profile is only its folder.
#include <string>

#include "platform/browser_engine.h"
#include "win32_browser_profile.h"

namespace {

std::wstring g_profile;

}  // namespace

namespace win32ui {

bool HasBrowserProfile() { return !g_profile.empty(); }

}  // namespace win32ui

namespace plat {

bool OpenBrowserProfile(const std::wstring& folder) {
    if (folder.empty()) {
        return false;
    }
    if (g_profile.empty()) {
        g_profile = folder;
        return true;
    }
    return g_profile == folder;
}

}  // namespace plat

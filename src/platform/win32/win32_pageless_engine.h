// The Win32 backend's engine until the page control comes (and a test build's, see tests/windows).
#pragma once

#include <memory>
#include <string>

#include "platform/browser_engine.h"

namespace plat {

// An engine for the host window that shows no page: loads(url) says whether a navigation to the
// address completes (with an empty document) or fails as an unreachable host.
std::unique_ptr<BrowserEngine> CreatePagelessEngine(HWND host, const std::wstring& url,
                                                    BrowserEventSink& sink,
                                                    bool (*loads)(const std::wstring& url));

}  // namespace plat

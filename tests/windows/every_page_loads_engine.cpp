// The browser engine of a test build of the client: Wine has no HTML engine here, so every
// navigation completes with an empty page, and what starts once the login page has loaded (the
// update check) runs as it does for a player.
#include "win32_pageless_engine.h"

namespace plat {

std::unique_ptr<BrowserEngine> CreateBrowserEngine(HWND host, const std::wstring& url,
                                                   BrowserEventSink& sink) {
    return CreatePagelessEngine(host, url, sink, [](const std::wstring&) { return true; });
}

}  // namespace plat

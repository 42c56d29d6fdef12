// The browser engine until the page control is ported: every navigation is announced and then
// fails, as an unreachable page does, so the windows show their retry texts instead of waiting
// for a page that cannot come. The empty page needs no network, and loads as it does everywhere.
#include "win32_pageless_engine.h"

namespace plat {

std::unique_ptr<BrowserEngine> CreateBrowserEngine(HWND host, const std::wstring& url,
                                                   BrowserEventSink& sink) {
    return CreatePagelessEngine(host, url, sink,
                                [](const std::wstring& address) { return address == L"about:blank"; });
}

}  // namespace plat

// An engine without pages: every navigation is announced, from the message loop as a real
// engine reports, and then either completes with an empty document or fails as an unreachable
// host does; which, the one who makes the engine decides.
#include "win32_pageless_engine.h"

#include <memory>
#include <string>

#include "win32_browser_profile.h"
#include "win32_messenger.h"

namespace plat {
namespace {

// What a failed lookup of the host reports on Windows (INET_E_RESOURCE_NOT_FOUND).
constexpr HRESULT kNoPage = static_cast<HRESULT>(0x800C0005);

class PagelessEngine : public BrowserEngine {
public:
    PagelessEngine(BrowserEventSink& sink, bool (*loads)(const std::wstring& url))
        : m_sink(sink), m_loads(loads) {}
    ~PagelessEngine() override { *m_alive = false; }

    // Reported later, on the UI thread, as a real engine reports: the view has taken its
    // pending state from Navigate's answer first.
    bool Navigate(const std::wstring& url) override {
        m_last = url;
        std::shared_ptr<bool> alive = m_alive;
        BrowserEventSink* sink = &m_sink;
        const BrowserFrame frame = this;
        const bool loads = m_loads(url);
        return win32ui::PostToUiThread([alive, sink, url, frame, loads] {
            if (!*alive || sink->OnBeforeNavigate(url) || !*alive) {
                return;
            }
            if (loads) {
                sink->OnNavigateComplete(url, frame);
                if (*alive) {
                    sink->OnDocumentComplete(url, frame);
                }
                return;
            }
            sink->OnNavigateError(url, kNoPage);
        });
    }
    void Refresh() override {
        if (!m_last.empty()) {
            Navigate(m_last);
        }
    }
    void FocusDocument() override {}
    void HideScrollBars(BrowserFrame) override {}
    void DisableDrop() override {}
    bool TranslateMessage(const MSG&) override { return false; }

private:
    BrowserEventSink& m_sink;
    bool (*m_loads)(const std::wstring& url);
    std::wstring m_last;
    // The engine may go while an announcement is queued.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<BrowserEngine> CreatePagelessEngine(HWND host, const std::wstring& url,
                                                    BrowserEventSink& sink,
                                                    bool (*loads)(const std::wstring& url)) {
    if (!win32ui::HasBrowserProfile() || host == nullptr) {
        return nullptr;
    }
    auto engine = std::make_unique<PagelessEngine>(sink, loads);
    if (!url.empty()) {
        engine->Navigate(url);
    }
    return engine;
}

}  // namespace plat

// The browser engine until the page control is ported: every navigation is announced and then
// fails, as an unreachable page does, so the windows show their retry texts instead of waiting
// for a page that cannot come.
#include <memory>
#include <string>

#include "platform/browser_engine.h"
#include "win32_messenger.h"

namespace plat {
namespace {

// What a failed lookup of the host reports on Windows (INET_E_RESOURCE_NOT_FOUND).
constexpr HRESULT kNoPage = static_cast<HRESULT>(0x800C0005);

std::wstring g_profile;

class FailingEngine : public BrowserEngine {
public:
    explicit FailingEngine(BrowserEventSink& sink) : m_sink(sink) {}
    ~FailingEngine() override { *m_alive = false; }

    // Reported later, on the UI thread, as a real engine reports: the view has taken its
    // pending state from Navigate's answer first.
    bool Navigate(const std::wstring& url) override {
        m_last = url;
        std::shared_ptr<bool> alive = m_alive;
        BrowserEventSink* sink = &m_sink;
        const BrowserFrame frame = this;
        return win32ui::PostToUiThread([alive, sink, url, frame] {
            if (!*alive || sink->OnBeforeNavigate(url) || !*alive) {
                return;
            }
            // The empty page needs no network, and loads as it does everywhere.
            if (url == L"about:blank") {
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
    std::wstring m_last;
    // The engine may go while an announcement is queued.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace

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

std::unique_ptr<BrowserEngine> CreateBrowserEngine(HWND host, const std::wstring& url,
                                                   BrowserEventSink& sink) {
    if (g_profile.empty() || host == nullptr) {
        return nullptr;
    }
    auto engine = std::make_unique<FailingEngine>(sink);
    if (!url.empty()) {
        engine->Navigate(url);
    }
    return engine;
}

void ClearBrowserCache(std::function<void(bool cleared)> done) {
    // Nothing is stored, so nothing was cleared; the answer comes later, as promised.
    if (!win32ui::PostToUiThread([done] { done(false); })) {
        done(false);
    }
}

}  // namespace plat

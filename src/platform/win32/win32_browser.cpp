// The client's browser engine: the WebBrowser control in our container (win32_page_control.cpp).
// Its features are set for this program before the process makes its first control, which is
// when the control reads them.
#include <memory>
#include <string>

#include "platform/process_identity.h"
#include "win32_browser_features.h"
#include "win32_browser_profile.h"
#include "win32_page_control.h"

namespace plat {

std::unique_ptr<BrowserEngine> CreateBrowserEngine(HWND host, const std::wstring& url,
                                                   BrowserEventSink& sink) {
    if (!win32ui::HasBrowserProfile()) {
        return nullptr;
    }
    static const bool featuresSet = [] {
        const std::wstring path = ModuleFilePath();
        return win32ui::SetBrowserFeatures(path.substr(path.find_last_of(L"\\/") + 1));
    }();
    (void)featuresSet;  // without them the control still runs, in its oldest mode
    std::unique_ptr<win32ui::PageControl> control = win32ui::PageControl::Create(host, sink);
    if (control != nullptr && !url.empty()) {
        control->Navigate(url);
    }
    return control;
}

}  // namespace plat

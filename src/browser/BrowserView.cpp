/*
 * Creates a child window of a class registered here, sends its messages through one static
 * procedure and a map from window handle to view, and owns a platform browser engine made on
 * WM_CREATE. The engine reports back through the sink methods, which filter its events and fire
 * m_webNotify with the view itself as LPARAM. Navigate arms m_bNavigatePending and clears
 * m_pTopFrame; the first completed navigation that is not about:blank records its frame, and only
 * a document completing in that frame is reported as complete. Forget runs on WM_DESTROY and again
 * in the destructor, dropping the engine and the map entry.
 */
#include "browser/BrowserView.h"

#include <map>

#include "browser/BrowserProfile.h"

namespace {

constexpr wchar_t kViewClass[] = L"VelkoraBrowserView";
const std::wstring kBlank = L"about:blank";
const std::wstring kScript = L"javascript";

// ViewProc looks up every message's handle here; a handle with no entry gets only default
// handling.
std::map<HWND, CBrowserView*>& Views() {
    static std::map<HWND, CBrowserView*>& views = *new std::map<HWND, CBrowserView*>;  // never destroyed: used until the process ends
    return views;
}

// What CreateBrowser hands its window through CreateWindowExW: WM_CREATE arrives from inside
// that call, before the handle is known, and brings the view its handle and first address.
struct Creation {
    CBrowserView* view = nullptr;
    const std::wstring* url = nullptr;
};

// Only meaningful for the lParam of WM_CREATE; null when that lParam is null.
const Creation* CreationOf(LPARAM createLParam) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(createLParam);
    return create != nullptr ? static_cast<const Creation*>(create->lpCreateParams) : nullptr;
}

// A prefix longer than the text never matches: compare takes the shorter tail, and it differs in
// length.
bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Only these reach the player's browser: a file:, data: or custom address from a page would
// otherwise run whatever the desktop associates with it.
bool IsWebAddress(const std::wstring& url) {
    const std::wstring::size_type colon = url.find(L':');
    if (colon == std::wstring::npos) {
        return false;
    }
    std::wstring scheme = url.substr(0, colon);
    for (wchar_t& c : scheme) {
        c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    }
    return (scheme == L"http" || scheme == L"https") && StartsWith(url.substr(colon), L"://");
}

}  // namespace

CBrowserView::~CBrowserView() {
    Forget();
}

HWND CBrowserView::CreateBrowser(const std::wstring& url, HWND parent, const RECT& rect) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ViewProc;
    windowClass.lpszClassName = kViewClass;
    RegisterClassExW(&windowClass);  // fails harmlessly when the class exists
    // Its result is ignored: the window is made even when the profile could not be opened.
    OpenBrowserProfile();
    // On the stack and pointing at the argument, which is enough because WM_CREATE is handled
    // before CreateWindowExW returns.
    Creation creation{this, &url};
    HWND hwnd = CreateWindowExW(0, kViewClass, url.c_str(), WS_CHILD | WS_VISIBLE, rect.left,
                                rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                                nullptr, nullptr, &creation);
    if (hwnd == nullptr) {
        return nullptr;
    }
    // The engine may be missing when it could not be made in WM_CREATE; the window is still
    // returned.
    if (m_engine != nullptr) {
        m_engine->DisableDrop();
    }
    return hwnd;
}

bool CBrowserView::Navigate(const std::wstring& url) {
    m_strURL = url;
    if (m_engine == nullptr || !m_engine->Navigate(url)) {
        return false;
    }
    // Set only when the engine took the address, so a refused one keeps the previous page's frame
    // for OnDocumentComplete.
    m_bNavigatePending = true;
    m_pTopFrame = nullptr;
    return true;
}

void CBrowserView::Refresh() {
    if (m_engine != nullptr) {
        m_engine->Refresh();
    }
}

std::wstring CBrowserView::GetURL() const {
    return m_strURL;
}

void CBrowserView::FocusDocument() {
    if (m_engine != nullptr) {
        m_engine->FocusDocument();
    }
}

BOOL CBrowserView::PreTranslateMessage(MSG* msg) {
    const bool keyboard = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
    const bool mouse = msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST;
    // Anything other than input, or input for a window outside this view, is left to the caller
    // with 0.
    if ((!keyboard && !mouse) || m_hWnd == nullptr ||
        (msg->hwnd != m_hWnd && !IsChild(m_hWnd, msg->hwnd))) {
        return 0;
    }
    return SendMessageW(m_hWnd, WM_FORWARDMSG, 0, reinterpret_cast<LPARAM>(msg)) != 0 ? 1 : 0;
}

LRESULT CBrowserView::ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The view is registered during its own WM_CREATE, so that message already reaches WindowProc;
    // anything earlier goes to DefWindowProcW.
    if (const Creation* creation = message == WM_CREATE ? CreationOf(lParam) : nullptr;
        creation != nullptr && creation->view != nullptr) {
        creation->view->m_hWnd = hwnd;
        Views()[hwnd] = creation->view;
    }
    auto found = Views().find(hwnd);
    if (found == Views().end()) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return found->second->WindowProc(message, wParam, lParam);
}

LRESULT CBrowserView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            // The dereference holds because the view is only registered when CreationOf found a
            // creation; the engine may still come back null.
            m_engine = plat::CreateBrowserEngine(m_hWnd, *CreationOf(lParam)->url, *this);
            const LONG style = GetWindowLongW(m_hWnd, GWL_STYLE);
            // The flag keeps this window's painting off its child windows.
            if ((style & WS_CLIPCHILDREN) == 0) {
                SetWindowLongW(m_hWnd, GWL_STYLE, style | static_cast<LONG>(WS_CLIPCHILDREN));
            }
            return 0;
        }
        case WM_DESTROY: {
            HWND hwnd = m_hWnd;
            // The engine and the map entry go before default handling, so any later message for
            // this handle, WM_NCDESTROY included, only reaches DefWindowProcW.
            Forget();
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        case WM_SETFOCUS: {
            const LRESULT result = DefWindowProcW(m_hWnd, message, wParam, lParam);
            FocusDocument();
            return result;
        }
        case WM_FORWARDMSG: {
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            // 1 only when the engine consumed the message, which PreTranslateMessage passes back
            // to its caller.
            return m_engine != nullptr && msg != nullptr && m_engine->TranslateMessage(*msg) ? 1
                                                                                             : 0;
        }
        default:
            return DefWindowProcW(m_hWnd, message, wParam, lParam);
    }
}

// The engine stops reporting before the window goes; the handle stays for comparisons only.
void CBrowserView::Forget() {
    m_engine.reset();
    // The entry is removed only while it still names this view, so the second Forget from the
    // destructor, or a handle now owned by another view, changes nothing.
    if (auto found = Views().find(m_hWnd); found != Views().end() && found->second == this) {
        Views().erase(found);
    }
}

bool CBrowserView::OnBeforeNavigate(const std::wstring& url) {
    m_bCancelNavigation = false;
    // javascript: and about:blank navigations are neither reported nor cancellable: the flag stays
    // false and false is returned. For others a receiver may set the flag during Fire; true
    // cancels.
    if (!StartsWith(url, kScript) && !StartsWith(url, kBlank)) {
        m_strURL = url;
        m_webNotify.Fire(WEBNOTIFY_BEFORENAVIGATE, 0, Self());
    }
    return m_bCancelNavigation;
}

void CBrowserView::OnNavigateComplete(const std::wstring& url, plat::BrowserFrame frame) {
    // A blank page completing does not use up the pending navigation; a completion with nothing
    // pending is not reported.
    if (m_bNavigatePending && url != kBlank) {
        m_bNavigatePending = false;
        m_pTopFrame = frame;
        m_webNotify.Fire(WEBNOTIFY_NAVIGATECOMPLETE, 0, Self());
    }
}

void CBrowserView::OnDocumentComplete(const std::wstring&, plat::BrowserFrame frame) {
    // Frames other than the recorded top frame are not reported, but still get their scroll bars
    // hidden.
    if (frame == m_pTopFrame) {
        m_webNotify.Fire(WEBNOTIFY_DOCUMENTCOMPLETE, 0, Self());
    }
    // A receiver may have closed the window, and the engine with it.
    if (m_bHideScrollBars && m_engine != nullptr) {
        m_engine->HideScrollBars(frame);
    }
}

bool CBrowserView::OnNavigateError(const std::wstring& url, HRESULT status) {
    // An aborted navigation is not reported and returns false; every other error records its
    // address, is reported, and returns true.
    if (status == E_ABORT) {
        return false;
    }
    m_strURL = url;
    m_webNotify.Fire(WEBNOTIFY_NAVIGATEERROR, 0, Self());
    return true;
}

void CBrowserView::OnTitleChange(const std::wstring& title) {
    // The title's text stays valid only while Fire runs.
    m_webNotify.Fire(WEBNOTIFY_TITLECHANGE, 0, reinterpret_cast<LPARAM>(title.c_str()));
}

// The engine has no way to hand the page an object, so whatever a receiver puts in the slot is
// not passed on.
void CBrowserView::OnExternalRequested() {
    void* slot = nullptr;
    m_webNotify.Fire(WEBNOTIFY_GETEXTERNAL, reinterpret_cast<WPARAM>(&slot), Self());
}

void CBrowserView::OnNewWindow(const std::wstring& url) {
    // Opened only with a receiver present and an http or https address; everything else is
    // dropped.
    if (m_openInBrowser && IsWebAddress(url)) {
        m_openInBrowser(url);
    }
}

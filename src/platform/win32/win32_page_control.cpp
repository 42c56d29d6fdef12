// The container: the control is made, given its site, activated in place over the host window's
// client area and connected to the event mapping; the host window is subclassed so that the
// control follows its size (it moves with it, being its child). Going, the container
// disconnects, deactivates and closes the control and takes its site from it, so that the
// control lets go of every object of ours.
#include "win32_page_control.h"

#include <commctrl.h>
#include <mshtml.h>

#include "win32_messenger.h"

namespace win32ui {
namespace {

constexpr UINT_PTR kSubclassId = 0x56454C4B;  // one subclass of ours per host window

struct Teardown {
    ComRef<IOleObject> object;
    ComRef<IOleInPlaceObject> inPlace;
    ComRef<IWebBrowser2> browser;
    ComRef<IOleInPlaceActiveObject> active;
    ControlSite* site = nullptr;
    BrowserEvents* events = nullptr;

    void Run() {
        if (inPlace) {
            inPlace->InPlaceDeactivate();
        }
        if (object) {
            object->Close(OLECLOSE_NOSAVE);
            object->SetClientSite(nullptr);
        }
        active.reset();
        browser.reset();
        inPlace.reset();
        object.reset();
        if (site != nullptr) {
            site->Release();
        }
        if (events != nullptr) {
            events->Release();
        }
    }
};

// The current document of a control or of a frame object, as HTML.
bool DocumentOf(IUnknown* browserOrFrame, ComRef<IHTMLDocument2>& document) {
    ComRef<IWebBrowser2> browser;
    ComRef<IDispatch> dispatch;
    return browserOrFrame != nullptr &&
           SUCCEEDED(browserOrFrame->QueryInterface(IID_IWebBrowser2, browser.outVoid())) &&
           SUCCEEDED(browser->get_Document(dispatch.out())) && dispatch &&
           SUCCEEDED(dispatch->QueryInterface(IID_IHTMLDocument2, document.outVoid()));
}

}  // namespace

std::unique_ptr<PageControl> PageControl::Create(HWND host, plat::BrowserEventSink& sink) {
    if (host == nullptr || !IsWindow(host)) {
        return nullptr;
    }
    std::unique_ptr<PageControl> control(new PageControl(host, sink));
    return control->Start() ? std::move(control) : nullptr;
}

PageControl::PageControl(HWND host, plat::BrowserEventSink& sink)
    : m_host(host),
      m_sink(sink),
      m_site(new ControlSite(host, this)),
      m_events(new BrowserEvents(sink)) {}

bool PageControl::Start() {
    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                m_object.outVoid())) ||
        FAILED(m_object->SetClientSite(m_site))) {
        return false;
    }
    RECT place{};
    GetClientRect(m_host, &place);
    if (FAILED(m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, m_site, 0, m_host, &place)) ||
        FAILED(m_object->QueryInterface(IID_IWebBrowser2, m_browser.outVoid())) ||
        FAILED(m_object->QueryInterface(IID_IOleInPlaceObject, m_inPlace.outVoid()))) {
        return false;
    }
    m_object->QueryInterface(IID_IOleInPlaceActiveObject, m_active.outVoid());
    ComRef<IConnectionPointContainer> points;
    if (FAILED(m_object->QueryInterface(IID_IConnectionPointContainer, points.outVoid())) ||
        FAILED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, m_connection.out())) ||
        FAILED(m_connection->Advise(static_cast<IDispatch*>(m_events), &m_cookie))) {
        m_connection.reset();
        return false;
    }
    // No dialog of the control's own (script errors and the like) before the first page either.
    m_browser->put_Silent(VARIANT_TRUE);
    m_subclassed = SetWindowSubclass(m_host, HostProc, kSubclassId,
                                     reinterpret_cast<DWORD_PTR>(this)) != FALSE;
    return m_subclassed;
}

PageControl::~PageControl() {
    *m_alive = false;
    m_events->Detach();
    m_site->ForgetOwner();
    if (m_subclassed) {
        RemoveWindowSubclass(m_host, HostProc, kSubclassId);
    }
    if (m_connection && m_cookie != 0) {
        m_connection->Unadvise(m_cookie);
    }
    m_connection.reset();
    auto teardown = std::make_shared<Teardown>();
    std::swap(teardown->object.p, m_object.p);
    std::swap(teardown->inPlace.p, m_inPlace.p);
    std::swap(teardown->browser.p, m_browser.p);
    std::swap(teardown->active.p, m_active.p);
    teardown->site = m_site;
    teardown->events = m_events;
    // Closed from inside one of its own events, the control would go on with itself half gone:
    // it is closed once the event has returned.
    if (!m_events->Reporting() || !PostToUiThread([teardown] { teardown->Run(); })) {
        teardown->Run();
    }
}

HWND PageControl::ControlWindow() const {
    HWND window = nullptr;
    return m_inPlace && SUCCEEDED(m_inPlace->GetWindow(&window)) ? window : nullptr;
}

bool PageControl::Navigate(const std::wstring& url) {
    VARIANT address;
    VariantInit(&address);
    V_VT(&address) = VT_BSTR;
    V_BSTR(&address) = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
    if (V_BSTR(&address) == nullptr) {
        return false;
    }
    VARIANT empty;
    VariantInit(&empty);
    // The control reports the navigation's start before Navigate2 returns, and the sink may end
    // the engine there.
    const std::shared_ptr<bool> alive = m_alive;
    IWebBrowser2* browser = m_browser.p;
    browser->AddRef();
    const HRESULT result = browser->Navigate2(&address, &empty, &empty, &empty, &empty);
    VariantClear(&address);
    if (SUCCEEDED(result)) {
        browser->put_Silent(VARIANT_TRUE);
    }
    browser->Release();
    return *alive && SUCCEEDED(result);
}

void PageControl::Refresh() {
    m_browser->Refresh();
}

void PageControl::FocusDocument() {
    ComRef<IHTMLDocument2> document;
    ComRef<IHTMLWindow2> window;
    if (DocumentOf(m_browser.p, document) && SUCCEEDED(document->get_parentWindow(window.out())) &&
        window) {
        window->focus();
    }
}

// The host flags keep scroll bars off every document already; a frame's body is told as well,
// for pages that ask for them themselves.
void PageControl::HideScrollBars(plat::BrowserFrame frame) {
    ComRef<IHTMLDocument2> document;
    ComRef<IHTMLElement> body;
    ComRef<IHTMLBodyElement> bodyElement;
    if (!DocumentOf(m_events->FrameInEvent(frame), document) ||
        FAILED(document->get_body(body.out())) || !body ||
        FAILED(body->QueryInterface(IID_IHTMLBodyElement, bodyElement.outVoid()))) {
        return;
    }
    BSTR no = SysAllocString(L"no");
    if (no != nullptr) {
        bodyElement->put_scroll(no);
        SysFreeString(no);
    }
}

void PageControl::DisableDrop() {
    m_browser->put_RegisterAsDropTarget(VARIANT_FALSE);
}

bool PageControl::TranslateMessage(const MSG& msg) {
    MSG copy = msg;
    return m_active && m_active->TranslateAccelerator(&copy) == S_OK;
}

void PageControl::Fit() {
    RECT place{};
    GetClientRect(m_host, &place);
    m_inPlace->SetObjectRects(&place, &place);
}

void PageControl::OnExternalRequested() {
    m_sink.OnExternalRequested();
}

void PageControl::OnPositionChange(const RECT& place) {
    if (m_inPlace) {
        m_inPlace->SetObjectRects(&place, &place);
    }
}

LRESULT CALLBACK PageControl::HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self) {
    if (message == WM_SIZE) {
        reinterpret_cast<PageControl*>(self)->Fit();
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace win32ui

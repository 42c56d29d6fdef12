// The WebBrowser control in place in the view's host window, as the engine of the Win32 backend:
// our own small OLE container (mingw-w64 has no ATL), its events mapped onto the engine's.
#pragma once

#include <exdisp.h>
#include <windows.h>

#include <memory>
#include <string>

#include "platform/browser_engine.h"
#include "win32_browser_events.h"
#include "win32_com.h"
#include "win32_control_site.h"

namespace win32ui {

class PageControl final : public plat::BrowserEngine, private SiteOwner {
public:
    // Null when the control cannot be made or placed in the host window.
    static std::unique_ptr<PageControl> Create(HWND host, plat::BrowserEventSink& sink);
    ~PageControl() override;
    PageControl(const PageControl&) = delete;
    PageControl& operator=(const PageControl&) = delete;

    bool Navigate(const std::wstring& url) override;
    void Refresh() override;
    void FocusDocument() override;
    void HideScrollBars(plat::BrowserFrame frame) override;
    void DisableDrop() override;
    bool TranslateMessage(const MSG& msg) override;

    // The control, for what the engine's interface does not reach.
    IWebBrowser2* Browser() const { return m_browser.p; }
    // The control's own window inside the host, while it is in place.
    HWND ControlWindow() const;

private:
    PageControl(HWND host, plat::BrowserEventSink& sink);
    bool Start();
    void Fit();
    void OnExternalRequested() override;
    void OnPositionChange(const RECT& place) override;
    static LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);

    HWND m_host;
    plat::BrowserEventSink& m_sink;
    ControlSite* m_site;
    BrowserEvents* m_events;
    ComRef<IOleObject> m_object;
    ComRef<IWebBrowser2> m_browser;
    ComRef<IOleInPlaceObject> m_inPlace;
    ComRef<IOleInPlaceActiveObject> m_active;
    ComRef<IConnectionPoint> m_connection;
    DWORD m_cookie = 0;
    bool m_subclassed = false;
    // The sink may end the engine while the control reports from inside one of our calls.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace win32ui

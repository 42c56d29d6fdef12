// The control's events (DWebBrowserEvents2, through its connection point) as the engine's events.
#pragma once

#include <oaidl.h>
#include <windows.h>

#include "platform/browser_engine.h"
#include "win32_com.h"

namespace win32ui {

// COM interfaces have no virtual destructor: the object deletes itself, through Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// Made with a count of one, the container's; the control adds its own while connected.
class BrowserEvents final : public IDispatch {
public:
    explicit BrowserEvents(plat::BrowserEventSink& sink) : m_sink(&sink) {}
    // From now on no event reaches the sink (the engine is going).
    void Detach() { m_sink = nullptr; }
    // True while an event is being reported: the sink may end the engine in the middle of one.
    bool Reporting() const { return m_depth > 0; }
    // The frame object of the document-complete being reported when it is that frame, else null.
    IDispatch* FrameInEvent(plat::BrowserFrame frame) const {
        return frame != nullptr && frame == m_eventFrameKey ? m_eventFrame : nullptr;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    VELKORA_COM_COUNTED
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                     EXCEPINFO*, UINT*) override;

    // What stands for a frame object: its identity, whichever of its interfaces the control
    // passed.
    static plat::BrowserFrame FrameOf(IDispatch* frame);

private:
    ~BrowserEvents() = default;
    void Report(DISPID id, const DISPPARAMS& params);

    ComCount m_count;
    plat::BrowserEventSink* m_sink;
    int m_depth = 0;
    IDispatch* m_eventFrame = nullptr;
    plat::BrowserFrame m_eventFrameKey = nullptr;
};
#pragma GCC diagnostic pop

}  // namespace win32ui

// The control's events as the engine's, arguments read as the control passes them (in reverse
// order in the parameter block, strings and flags through references to variants):
//   BeforeNavigate2 (250)    -> before-navigate; true writes Cancel
//   NavigateComplete2 (252)  -> navigate-complete, with the frame object's identity
//   DocumentComplete (259)   -> document-complete, likewise; the frame can be reached while it runs
//   NavigateError (271)      -> navigate-error with the status; true writes Cancel, so the
//                               control shows no error page of its own
//   TitleChange (113)        -> title-change
//   NewWindow3 (273)         -> cancelled, and new-window with the address, which the view hands
//                               to the player's browser
//   NewWindow2 (251)         -> left alone: NewWindow3 follows it with the address and cancels
//   FileDownload (270)       -> cancelled unless the control shows the file as a page itself
//                               (every page load raises it too, as an active document)
// Every other event is ignored. An event with arguments not laid out as the control lays them out
// is ignored whole.
#include "win32_browser_events.h"

#include <exdisp.h>
#include <exdispid.h>

#include <string>

namespace win32ui {
namespace {

// The argument at its place in the event's declaration.
const VARIANT* Arg(const DISPPARAMS& params, UINT index, UINT count) {
    if (params.cArgs != count || params.rgvarg == nullptr) {
        return nullptr;
    }
    const VARIANT* arg = &params.rgvarg[count - 1 - index];
    while (V_VT(arg) == (VT_VARIANT | VT_BYREF) && V_VARIANTREF(arg) != nullptr) {
        arg = V_VARIANTREF(arg);
    }
    return arg;
}

bool Text(const VARIANT* arg, std::wstring& text) {
    const BSTR* value = nullptr;
    if (arg != nullptr && V_VT(arg) == VT_BSTR) {
        value = &V_BSTR(arg);
    } else if (arg != nullptr && V_VT(arg) == (VT_BSTR | VT_BYREF) && V_BSTRREF(arg) != nullptr) {
        value = V_BSTRREF(arg);
    } else {
        return false;
    }
    text.assign(*value != nullptr ? *value : L"", *value != nullptr ? SysStringLen(*value) : 0);
    return true;
}

VARIANT_BOOL* Flag(const VARIANT* arg) {
    return arg != nullptr && V_VT(arg) == (VT_BOOL | VT_BYREF) ? V_BOOLREF(arg) : nullptr;
}

IDispatch* Frame(const VARIANT* arg) {
    return arg != nullptr && V_VT(arg) == VT_DISPATCH ? V_DISPATCH(arg) : nullptr;
}

bool Status(const VARIANT* arg, HRESULT& status) {
    if (arg == nullptr) {
        return false;
    }
    switch (V_VT(arg)) {
        case VT_I4:
        case VT_ERROR:
            status = static_cast<HRESULT>(V_I4(arg));
            return true;
        case VT_UI4:
            status = static_cast<HRESULT>(V_UI4(arg));
            return true;
        default:
            return false;
    }
}

}  // namespace

HRESULT BrowserEvents::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID_DWebBrowserEvents2) {
        return E_NOINTERFACE;
    }
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

HRESULT BrowserEvents::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

plat::BrowserFrame BrowserEvents::FrameOf(IDispatch* frame) {
    IUnknown* identity = nullptr;
    if (frame == nullptr ||
        FAILED(frame->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)))) {
        return frame;
    }
    identity->Release();  // only compared: the frame outlives the comparison's need
    return identity;
}

HRESULT BrowserEvents::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                              EXCEPINFO*, UINT*) {
    if (params == nullptr) {
        return E_INVALIDARG;
    }
    // The sink may end the engine, and with it the container's reference, while it runs.
    AddRef();
    ++m_depth;
    Report(id, *params);
    --m_depth;
    Release();
    return S_OK;
}

void BrowserEvents::Report(DISPID id, const DISPPARAMS& params) {
    std::wstring url;  // the title, for TitleChange
    switch (id) {
        case DISPID_BEFORENAVIGATE2: {
            VARIANT_BOOL* cancel = Flag(Arg(params, 6, 7));
            if (cancel != nullptr && Text(Arg(params, 1, 7), url) && m_sink != nullptr &&
                m_sink->OnBeforeNavigate(url)) {
                *cancel = VARIANT_TRUE;
            }
            break;
        }
        case DISPID_NAVIGATECOMPLETE2:
            if (Text(Arg(params, 1, 2), url) && m_sink != nullptr) {
                m_sink->OnNavigateComplete(url, FrameOf(Frame(Arg(params, 0, 2))));
            }
            break;
        case DISPID_DOCUMENTCOMPLETE:
            if (Text(Arg(params, 1, 2), url) && m_sink != nullptr) {
                IDispatch* outer = m_eventFrame;
                const plat::BrowserFrame outerKey = m_eventFrameKey;
                m_eventFrame = Frame(Arg(params, 0, 2));
                m_eventFrameKey = FrameOf(m_eventFrame);
                m_sink->OnDocumentComplete(url, m_eventFrameKey);
                m_eventFrame = outer;
                m_eventFrameKey = outerKey;
            }
            break;
        case DISPID_NAVIGATEERROR: {
            VARIANT_BOOL* cancel = Flag(Arg(params, 4, 5));
            HRESULT status = S_OK;
            if (cancel != nullptr && Text(Arg(params, 1, 5), url) &&
                Status(Arg(params, 3, 5), status) && m_sink != nullptr &&
                m_sink->OnNavigateError(url, status)) {
                *cancel = VARIANT_TRUE;
            }
            break;
        }
        case DISPID_TITLECHANGE:
            if (Text(Arg(params, 0, 1), url) && m_sink != nullptr) {
                m_sink->OnTitleChange(url);
            }
            break;
        case DISPID_NEWWINDOW3: {
            VARIANT_BOOL* cancel = Flag(Arg(params, 1, 5));
            if (cancel != nullptr) {
                *cancel = VARIANT_TRUE;
                if (Text(Arg(params, 4, 5), url) && m_sink != nullptr) {
                    m_sink->OnNewWindow(url);
                }
            }
            break;
        }
        case DISPID_FILEDOWNLOAD: {
            // Before the control knew active documents the event had the Cancel argument alone.
            const VARIANT* active = params.cArgs == 2 ? Arg(params, 0, 2) : nullptr;
            VARIANT_BOOL* cancel = Flag(params.cArgs == 2 ? Arg(params, 1, 2) : Arg(params, 0, 1));
            const bool page =
                active != nullptr && V_VT(active) == VT_BOOL && V_BOOL(active) != VARIANT_FALSE;
            if (cancel != nullptr && !page) {
                *cancel = VARIANT_TRUE;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace win32ui

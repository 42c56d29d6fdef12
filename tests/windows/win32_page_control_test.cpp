// The page control's container under Wine. Wine's control is there, but no HTML engine is (none can
// be installed here), so no page ever loads: the container is checked on the real control (made,
// sited, in place, following its host window, released without leaks; a navigation to an
// unreachable address fails as on Windows), and the mapping of the events a loading page raises
// by calling the sink's Invoke with the arguments as the control lays them out.
#include <gtest/gtest.h>

#include <exdispid.h>
#include <windows.h>
#include <wininet.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Win32Pump.h"
#include "platform/browser_engine.h"
#include "platform/window.h"
#include "win32_browser_events.h"
#include "win32_browser_features.h"
#include "win32_page_control.h"

namespace {

using namespace std::chrono_literals;
using win32_testing::PumpFor;
using win32_testing::PumpUntil;
using win32ui::BrowserEvents;
using win32ui::ComCount;
using win32ui::ComRef;

// The engine's events as lines, frames named; what it answers is set beforehand.
struct Recorder : plat::BrowserEventSink {
    std::vector<std::wstring> heard;
    bool cancel = false;    // before-navigate's answer
    bool suppress = false;  // navigate-error's
    plat::BrowserFrame top = nullptr;
    std::function<void()> onError;

    std::wstring Name(plat::BrowserFrame frame) const {
        return frame == top ? L"top" : frame == nullptr ? L"none" : L"other";
    }
    bool OnBeforeNavigate(const std::wstring& url) override {
        heard.push_back(L"before " + url);
        return cancel;
    }
    void OnNavigateComplete(const std::wstring& url, plat::BrowserFrame frame) override {
        heard.push_back(L"complete " + url + L" " + Name(frame));
    }
    void OnDocumentComplete(const std::wstring& url, plat::BrowserFrame frame) override {
        heard.push_back(L"document " + url + L" " + Name(frame));
    }
    bool OnNavigateError(const std::wstring& url, HRESULT status) override {
        wchar_t code[16];
        swprintf(code, 16, L"%08lx", static_cast<unsigned long>(status));
        heard.push_back(L"error " + url + L" " + code);
        if (onError) {
            onError();
        }
        return suppress;
    }
    void OnTitleChange(const std::wstring& title) override { heard.push_back(L"title " + title); }
    void OnExternalRequested() override { heard.push_back(L"external"); }
    void OnNewWindow(const std::wstring& url) override { heard.push_back(L"new window " + url); }
};

// A frame object as the control passes one: only its identity matters. It lives as long as the
// program, so it counts nothing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
struct Frame : IDispatch {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = iid == IID_IUnknown || iid == IID_IDispatch ? this : nullptr;
        return *out != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }
};
#pragma GCC diagnostic pop
Frame g_top;
Frame g_inner;

// One event as the control raises it: arguments in declaration order, strings and numbers
// behind references to variants where the control's signature has VARIANT*.
class Event {
public:
    explicit Event(DISPID id) : m_id(id) {}
    Event(const Event& other) = delete;
    Event(Event&&) = default;
    ~Event() {
        for (BSTR text : m_texts) {
            SysFreeString(text);
        }
    }

    static Event Before(const wchar_t* url, Frame& frame = g_top) {
        Event e(DISPID_BEFORENAVIGATE2);
        e.Dispatch(frame)
            .Ref(e.Text(url))
            .Ref(e.Number(0))
            .Ref(e.Text(L""))
            .Ref(VARIANT{})
            .Ref(e.Text(L""))
            .Cancel();
        return e;
    }
    static Event Complete(DISPID id, const wchar_t* url, Frame& frame) {
        Event e(id);
        e.Dispatch(frame).Ref(e.Text(url));
        return e;
    }
    static Event Error(const wchar_t* url, HRESULT status) {
        Event e(DISPID_NAVIGATEERROR);
        e.Dispatch(g_top).Ref(e.Text(url)).Ref(e.Text(L"")).Ref(e.Number(status)).Cancel();
        return e;
    }
    static Event Title(const wchar_t* text) {
        Event e(DISPID_TITLECHANGE);
        e.m_args.push_back(e.Text(text));
        return e;
    }
    static Event NewWindow3(const wchar_t* url) {
        Event e(DISPID_NEWWINDOW3);
        e.NewWindowSlot().Cancel();
        VARIANT flags{};
        V_VT(&flags) = VT_UI4;
        e.m_args.push_back(flags);
        e.m_args.push_back(e.Text(L"http://page/"));
        e.m_args.push_back(e.Text(url));
        return e;
    }
    static Event NewWindow2() {
        Event e(DISPID_NEWWINDOW2);
        e.NewWindowSlot().Cancel();
        return e;
    }
    static Event Download(bool activeDocument) {
        Event e(DISPID_FILEDOWNLOAD);
        VARIANT active{};
        V_VT(&active) = VT_BOOL;
        V_BOOL(&active) = activeDocument ? VARIANT_TRUE : VARIANT_FALSE;
        e.m_args.push_back(active);
        e.Cancel();
        return e;
    }
    // The same event with its last argument missing.
    Event Short() && {
        m_args.pop_back();
        return std::move(*this);
    }

    void Send(IDispatch& sink) {
        std::vector<VARIANT> reversed(m_args.rbegin(), m_args.rend());
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        sink.Invoke(m_id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
    bool cancelled() const { return m_cancel == VARIANT_TRUE; }

private:
    VARIANT Text(const wchar_t* text) {
        VARIANT v{};
        V_VT(&v) = VT_BSTR;
        V_BSTR(&v) = text != nullptr ? SysAllocString(text) : nullptr;
        m_texts.push_back(V_BSTR(&v));
        return v;
    }
    static VARIANT Number(long value) {
        VARIANT v{};
        V_VT(&v) = VT_I4;
        V_I4(&v) = value;
        return v;
    }
    Event& Dispatch(Frame& frame) {
        VARIANT v{};
        V_VT(&v) = VT_DISPATCH;
        V_DISPATCH(&v) = &frame;
        m_args.push_back(v);
        return *this;
    }
    Event& Ref(const VARIANT& value) {
        m_pointees.push_back(value);
        VARIANT v{};
        V_VT(&v) = VT_VARIANT | VT_BYREF;
        V_VARIANTREF(&v) = &m_pointees.back();
        m_args.push_back(v);
        return *this;
    }
    Event& Cancel() {
        VARIANT v{};
        V_VT(&v) = VT_BOOL | VT_BYREF;
        V_BOOLREF(&v) = &m_cancel;
        m_args.push_back(v);
        return *this;
    }
    Event& NewWindowSlot() {
        VARIANT v{};
        V_VT(&v) = VT_DISPATCH | VT_BYREF;
        V_DISPATCHREF(&v) = m_newWindowSlot.get();
        m_args.push_back(v);
        return *this;
    }

    DISPID m_id;
    std::vector<VARIANT> m_args;
    std::deque<VARIANT> m_pointees;  // stays where it is as it grows
    std::vector<BSTR> m_texts;
    // On the heap, so that a moved event's arguments still point at them.
    std::unique_ptr<VARIANT_BOOL> m_cancelSlot = std::make_unique<VARIANT_BOOL>(VARIANT_FALSE);
    VARIANT_BOOL& m_cancel = *m_cancelSlot;
    std::unique_ptr<IDispatch*> m_newWindowSlot = std::make_unique<IDispatch*>(nullptr);
};

TEST(BrowserEventMapping, ControlEventSequencesBecomeEngineEventsAndCancelsAreWrittenBack) {
    constexpr HRESULT kNotFound = static_cast<HRESULT>(0x800C0005);
    struct Row {
        const char* what;
        bool answer;  // the sink's, to before-navigate and navigate-error
        std::vector<Event (*)()> events;
        std::vector<std::wstring> heard;  // "cancel" where the event's Cancel came back true
    };
    const std::vector<Row> rows = {
        {"a page loads: start, commit, its document, an inner frame's, the title",
         false,
         {[] { return Event::Before(L"http://a/"); },
          [] { return Event::Complete(DISPID_NAVIGATECOMPLETE2, L"http://a/", g_top); },
          [] { return Event::Before(L"http://a/inner", g_inner); },
          [] { return Event::Complete(DISPID_DOCUMENTCOMPLETE, L"http://a/inner", g_inner); },
          [] { return Event::Title(L"标题"); },
          [] { return Event::Complete(DISPID_DOCUMENTCOMPLETE, L"http://a/", g_top); }},
         {L"before http://a/", L"complete http://a/ top", L"before http://a/inner",
          L"document http://a/inner other", L"title 标题", L"document http://a/ top"}},
        {"the sink cancels a navigation and keeps the error page away",
         true,
         {[] { return Event::Before(L"http://b/"); },
          [] { return Event::Error(L"http://c/", kNotFound); }},
         {L"before http://b/", L"cancel", L"error http://c/ 800c0005", L"cancel"}},
        {"a stopped navigation is reported with E_ABORT; the sink lets it be",
         false,
         {[] { return Event::Error(L"http://d/", E_ABORT); }},
         {L"error http://d/ 80004004"}},
        {"a page without a title",
         false,
         {[] { return Event::Title(nullptr); }, [] { return Event::Title(L""); }},
         {L"title ", L"title "}},
        {"a new window is cancelled and its address handed on; NewWindow2 waits for it",
         false,
         {[] { return Event::NewWindow2(); }, [] { return Event::NewWindow3(L"http://e/"); }},
         {L"new window http://e/", L"cancel"}},
        {"a download is cancelled, a page shown as an active document is not",
         false,
         {[] { return Event::Download(false); }, [] { return Event::Download(true); },
          [] { return Event::Download(false).Short(); }},
         {L"cancel"}},
        {"events laid out otherwise than the control's, and others, are ignored",
         true,
         {[] { return Event::Before(L"http://f/").Short(); },
          [] { return Event::Error(L"http://f/", kNotFound).Short(); },
          [] { return Event(DISPID_PROGRESSCHANGE); }},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Recorder recorder;
        recorder.cancel = recorder.suppress = row.answer;
        recorder.top = BrowserEvents::FrameOf(&g_top);
        auto* events = new BrowserEvents(recorder);
        for (auto make : row.events) {
            Event event = make();
            event.Send(*events);
            if (event.cancelled()) {
                recorder.heard.push_back(L"cancel");
            }
        }
        EXPECT_EQ(recorder.heard, row.heard);

        // Once the engine has gone, events still arriving reach nothing and cancel nothing.
        recorder.heard.clear();
        events->Detach();
        Event late = Event::Before(L"http://late/");
        late.Send(*events);
        EXPECT_TRUE(recorder.heard.empty());
        EXPECT_FALSE(late.cancelled());
        EXPECT_EQ(events->Release(), 0u);
    }
}

class PageControlUnderWine : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        ASSERT_TRUE(plat::InitializeUserInterface());
        ASSERT_TRUE(plat::OpenBrowserProfile(L"C:\\profile\\"));
    }

protected:
    // The view's host window: a child of a top-level window, as in the client's windows.
    void SetUp() override {
        m_top = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 40, 30, 400, 300, nullptr,
                                nullptr, nullptr, nullptr);
        m_host = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 20, 200, 100, m_top,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(m_host, nullptr);
    }
    void TearDown() override {
        DestroyWindow(m_top);
        PumpFor(50ms);
    }

    static RECT ScreenRect(HWND hwnd) {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        return rect;
    }

    HWND m_top = nullptr;
    HWND m_host = nullptr;
};

bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

TEST_F(PageControlUnderWine, IsSitedInPlaceFollowsItsHostAndLetsGoOfEveryObjectOfOurs) {
    Recorder recorder;
    std::unique_ptr<plat::BrowserEngine> engine =
        plat::CreateBrowserEngine(m_host, L"about:blank", recorder);
    ASSERT_NE(engine, nullptr);
    auto* control = dynamic_cast<win32ui::PageControl*>(engine.get());
    ASSERT_NE(control, nullptr);

    // In place: the control's own window fills the host's client area.
    HWND window = control->ControlWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), m_host);
    EXPECT_TRUE(ScreenRect(window) == ScreenRect(m_host));

    // Sized and moved with the host, as the windows move and size their views.
    SetWindowPos(m_host, nullptr, 30, 40, 320, 210, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpFor(50ms);
    EXPECT_TRUE(ScreenRect(window) == ScreenRect(m_host));
    SetWindowPos(m_top, nullptr, 100, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpFor(50ms);
    EXPECT_TRUE(ScreenRect(window) == ScreenRect(m_host));

    // The control's features for this program, set before it was made.
    wchar_t path[MAX_PATH] = {};
    const std::wstring program(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    const std::wstring key =
        std::wstring(win32ui::kFeatureControlKey) + L"\\FEATURE_BROWSER_EMULATION";
    DWORD mode = 0;
    DWORD size = sizeof mode;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(),
                           program.substr(program.find_last_of(L'\\') + 1).c_str(),
                           RRF_RT_REG_DWORD, nullptr, &mode, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(mode, 11001u);

    // Page script asking for window.external gets nothing; the engine's sink hears of it.
    PumpFor(100ms);
    recorder.heard.clear();
    {
        ComRef<IOleObject> object;
        ComRef<IOleClientSite> site;
        ComRef<IDocHostUIHandler> handler;
        ASSERT_TRUE(
            SUCCEEDED(control->Browser()->QueryInterface(IID_IOleObject, object.outVoid())));
        ASSERT_TRUE(SUCCEEDED(object->GetClientSite(site.out())));
        ASSERT_TRUE(SUCCEEDED(site->QueryInterface(IID_IDocHostUIHandler, handler.outVoid())));
        IDispatch* external = &g_top;
        EXPECT_EQ(handler->GetExternal(&external), S_OK);
        EXPECT_EQ(external, nullptr);
        EXPECT_EQ(recorder.heard, std::vector<std::wstring>{L"external"});
    }

    // Released without leaks: with the engine gone the control lets go of our objects, and ours
    // of the control.
    IWebBrowser2* browser = control->Browser();
    browser->AddRef();
    EXPECT_GT(ComCount::Living().load(), 0);
    engine.reset();
    PumpFor(50ms);
    EXPECT_EQ(ComCount::Living().load(), 0) << "a site or sink object is still held";
    EXPECT_FALSE(IsWindow(window)) << "the control's window outlived it";
    EXPECT_EQ(browser->Release(), 0u) << "the control is still held";
}

// Where Wine raises the events itself: the start of a navigation, which the sink may cancel, and
// the failure of one to an address where nothing listens.
TEST_F(PageControlUnderWine, UnreachableAddressFailsWithItsStatusAndACancelledOneIsNotRequested) {
    Recorder recorder;
    std::unique_ptr<plat::BrowserEngine> engine =
        plat::CreateBrowserEngine(m_host, L"about:blank", recorder);
    ASSERT_NE(engine, nullptr);
    PumpFor(200ms);
    recorder.heard.clear();

    recorder.cancel = true;
    EXPECT_TRUE(engine->Navigate(L"http://127.0.0.1:1/cancelled"));
    PumpFor(1s);
    EXPECT_EQ(recorder.heard, std::vector<std::wstring>{L"before http://127.0.0.1:1/cancelled"});

    recorder.heard.clear();
    recorder.cancel = false;
    recorder.suppress = true;
    EXPECT_TRUE(engine->Navigate(L"http://127.0.0.1:1/login"));
    auto failed = [&recorder] {
        return !recorder.heard.empty() && recorder.heard.back().rfind(L"error ", 0) == 0;
    };
    ASSERT_TRUE(PumpUntil(failed, 20s)) << "no navigate-error";
    ASSERT_EQ(recorder.heard.size(), 2u);
    EXPECT_EQ(recorder.heard[0], L"before http://127.0.0.1:1/login");
    EXPECT_EQ(recorder.heard[1].rfind(L"error http://127.0.0.1:1/login 8", 0), 0u)
        << "a failure status other than E_ABORT: " << testing::PrintToString(recorder.heard[1]);
    EXPECT_NE(recorder.heard[1], L"error http://127.0.0.1:1/login 80004004");

    // The sink may end the engine while it hears of the failure (a window closing on it): the
    // control is closed once the event has returned, and lets go of everything then.
    recorder.heard.clear();
    recorder.onError = [&engine] { engine.reset(); };
    EXPECT_TRUE(engine->Navigate(L"http://127.0.0.1:1/again"));
    ASSERT_TRUE(PumpUntil([&engine] { return engine == nullptr; }, 20s));
    PumpFor(100ms);
    EXPECT_EQ(ComCount::Living().load(), 0);
}

// The control caches in the system's URL cache; clearing deletes every entry there, a long one
// (a record larger than the first buffer) and those after it included.
TEST_F(PageControlUnderWine, ClearingTheCacheDeletesEveryEntryOfTheUrlCache) {
    const std::wstring longUrl = L"http://127.0.0.1:1/" + std::wstring(3000, L'a');
    const std::vector<std::wstring> urls = {L"http://127.0.0.1:1/page.html", longUrl,
                                            L"http://127.0.0.1:1/after.png"};
    auto cached = [](const std::wstring& url) {
        DWORD size = 0;
        return GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size) != FALSE ||
               GetLastError() == ERROR_INSUFFICIENT_BUFFER;
    };
    for (const std::wstring& url : urls) {
        wchar_t file[MAX_PATH] = {};
        ASSERT_TRUE(CreateUrlCacheEntryW(url.c_str(), 0, L"html", file, 0));
        HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(handle, "<p>", 3, &written, nullptr);
        CloseHandle(handle);
        FILETIME none{};
        ASSERT_TRUE(CommitUrlCacheEntryW(url.c_str(), file, none, none, NORMAL_CACHE_ENTRY, nullptr,
                                         0, nullptr, nullptr));
        ASSERT_TRUE(cached(url));
    }

    std::vector<bool> cleared;
    plat::ClearBrowserCache([&cleared](bool done) { cleared.push_back(done); });
    EXPECT_TRUE(cleared.empty()) << "the answer comes from the message loop";
    ASSERT_TRUE(PumpUntil([&cleared] { return !cleared.empty(); }));
    EXPECT_EQ(cleared, std::vector<bool>{true});
    for (const std::wstring& url : urls) {
        EXPECT_FALSE(cached(url)) << testing::PrintToString(url.substr(0, 40));
    }
}

}  // namespace

// The browser view's logic over the fake engine: which engine events become which notifications,
// what the view's URL is at each, and what the view answers the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/BrowserView.h"
#include "platform/file.h"
#include "platform/fake/fake_browser.h"
#include "platform/fake/fake_ui.h"

namespace {

using plat::fake::FakeBrowser;

// A failure status other than E_ABORT, so the view reports the error instead of treating it as an
// abort.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x800C0005);

// Turns a small frame number into a distinct handle value. Steps default to frame 1, and the cases
// use frame 2 for an inner frame.
plat::BrowserFrame Frame(int n) {
    return reinterpret_cast<plat::BrowserFrame>(n * 16);
}

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// One notification as the receiver saw it. The URL is captured so the cases can check what the
// view reported at that moment.
struct Received {
    UINT code;
    WPARAM wParam;
    LPARAM lParam;
    std::wstring url;  // GetURL of the view during the call
};

// A window that owns a view and listens to it, as the login and game windows do.
class Receiver {
public:
    // order and name are used only by the registration-order test, to log each call as name, code,
    // and "c" when the cancel flag was already set on entry.
    explicit Receiver(CBrowserView& view, std::vector<std::string>* order = nullptr,
                      const char* name = "")
        : m_view(view), m_order(order), m_name(name) {}

    // The order string is built before this receiver may set the cancel flag itself, so "c" shows
    // what earlier handlers did. A title's lParam is read as a wide string. closeOn destroys the
    // parent only while the view still has a window.
    void OnWebNotify(UINT code, WPARAM wParam, LPARAM lParam) {
        received.push_back({code, wParam, lParam, m_view.GetURL()});
        if (m_order != nullptr) {
            m_order->push_back(m_name + std::to_string(code) +
                               (m_view.m_bCancelNavigation ? "c" : ""));
        }
        if (code == WEBNOTIFY_BEFORENAVIGATE && !cancelMarker.empty() &&
            m_view.GetURL().find(cancelMarker) != std::wstring::npos) {
            m_view.m_bCancelNavigation = true;
        }
        if (code == WEBNOTIFY_TITLECHANGE) {
            titles.emplace_back(reinterpret_cast<const wchar_t*>(lParam));
        }
        if (code == closeOn && m_view.m_hWnd != nullptr) {
            DestroyWindow(m_parent);
        }
    }

    // Only the codes, for tests that don't check URLs or parameters.
    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const Received& r : received) {
            codes.push_back(r.code);
        }
        return codes;
    }

    // Filled by every handled call, in call order.
    std::vector<Received> received;
    std::vector<std::wstring> titles;
    // When non-empty, a BEFORENAVIGATE whose URL contains it sets the view's cancel flag.
    std::wstring cancelMarker;
    // ~0U matches none of the codes the tests raise, so by default the receiver never closes
    // anything.
    UINT closeOn = ~0U;
    // Set by the fixture to the owner window, which closeOn destroys.
    HWND m_parent = nullptr;

private:
    CBrowserView& m_view;
    std::vector<std::string>* m_order;
    std::string m_name;
};

class BrowserViewTest : public ::testing::Test {
protected:
    // The fake platform is reset before each test so engines and windows from earlier tests can't
    // be found. The owner is a plain 1250x700 popup that the view is created in.
    void SetUp() override {
        plat::fake::Reset();
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = PlainProc;
        windowClass.lpszClassName = L"owner";
        RegisterClassExW(&windowClass);
        m_parent = CreateWindowExW(0, L"owner", L"", WS_POPUP, 0, 0, 1250, 700, nullptr, nullptr,
                                   nullptr, nullptr);
        // Lets a receiver close the owner window during a notification.
        m_receiver.m_parent = m_parent;
    }
    void TearDown() override { DestroyWindow(m_parent); }

    // As both windows do: the view on about:blank, the receiver registered, then Navigate.
    FakeBrowser& Open() {
        // The receiver is added only after CreateBrowser, so nothing from the initial about:blank
        // creation is delivered to it.
        EXPECT_NE(m_view.CreateBrowser(L"about:blank", m_parent, RECT{308, 170, 910, 547}),
                  nullptr);
        m_view.m_webNotify.AddHandler(&m_receiver, &Receiver::OnWebNotify);
        // The fake engine is looked up by the view's window. A null result means the view created
        // no engine.
        FakeBrowser* engine = plat::fake::BrowserIn(m_view.m_hWnd);
        EXPECT_NE(engine, nullptr);
        return *engine;
    }

    HWND m_parent = nullptr;
    // Declared before m_receiver, because members are built in declaration order and the receiver
    // keeps a reference to the view.
    CBrowserView m_view;
    Receiver m_receiver{m_view};
};

// Checks the child window's style, its text (the initial address), the disabled drop target, and a
// profile folder under zu_vazez/webkit.
TEST_F(BrowserViewTest, IsAChildWindowWhoseEngineLoadsTheInitialAddressWithoutDrops) {
    FakeBrowser& engine = Open();
    const auto window = plat::fake::WindowState(m_view.m_hWnd);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->parent, m_parent);
    EXPECT_EQ(window->style, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
    EXPECT_EQ(window->exStyle, 0U);
    EXPECT_EQ(window->text, L"about:blank");
    // The RECT is left, top, right, bottom. It yields width 910-308=602 and height 547-170=377.
    EXPECT_EQ((std::vector<int>{window->x, window->y, window->width, window->height}),
              (std::vector<int>{308, 170, 602, 377}));
    EXPECT_EQ(engine.initialUrl, L"about:blank");
    EXPECT_TRUE(engine.dropDisabled);
    const std::wstring profile = plat::fake::BrowserProfileFolder();
    // The profile path is matched with the platform's own separator, so the check works with
    // either slash.
    const std::wstring separator(1, plat::kPathSeparator);
    EXPECT_NE(profile.find(separator + L"zu_vazez" + separator + L"webkit" + separator),
              std::wstring::npos)
        << profile;

    // The forms place the view by its handle.
    MoveWindow(m_view.m_hWnd, 355, 244, 606, 394, 0);
    // The window moves by its handle alone, without a call into the view.
    EXPECT_EQ(plat::fake::WindowState(m_view.m_hWnd)->width, 606);
}

// One engine event, or a Navigate of the view.
struct Step {
    // kNavigate calls the view's Navigate. The others raise the matching event on the fake engine.
    enum Kind { kNavigate, kBefore, kComplete, kDocument, kError } kind;
    std::wstring url;
    int frame = 1;
    // Used only by kError. The default E_FAIL is a failure that is not an abort.
    HRESULT status = E_FAIL;
};

struct Expected {
    UINT code;
    std::wstring url;
};

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<Expected> notifications;
};

const std::wstring kA = L"http://127.0.0.1/login";
const std::wstring kB = L"http://127.0.0.1/next";

// Each case lists its steps in order and every notification the receiver must get, with the view's
// URL at that time. The case name becomes the test name.
const SequenceCase kSequences[] = {
    {"InitialBlankIsNeverReportedEvenWhenItCompletesAfterNavigate",
     {{Step::kBefore, L"about:blank"},
      {Step::kNavigate, kA},
      {Step::kComplete, L"about:blank"},
      {Step::kDocument, L"about:blank"},
      {Step::kBefore, kA},
      {Step::kComplete, kA},
      {Step::kDocument, kA}},
     {{WEBNOTIFY_BEFORENAVIGATE, kA},
      {WEBNOTIFY_NAVIGATECOMPLETE, kA},
      {WEBNOTIFY_DOCUMENTCOMPLETE, kA}}},
    {"NavigateCompleteOncePerNavigateAndDocumentCompleteForEveryPageOfTheFrame",
     {{Step::kNavigate, kA},
      {Step::kComplete, kA},
      {Step::kDocument, kA},
      {Step::kBefore, kB},
      {Step::kComplete, kB},
      {Step::kDocument, kB},
      {Step::kNavigate, kA},
      {Step::kComplete, kA}},
     {{WEBNOTIFY_NAVIGATECOMPLETE, kA},
      {WEBNOTIFY_DOCUMENTCOMPLETE, kA},
      {WEBNOTIFY_BEFORENAVIGATE, kB},
      {WEBNOTIFY_DOCUMENTCOMPLETE, kB},
      {WEBNOTIFY_NAVIGATECOMPLETE, kA}}},
    {"BlankWithAFragmentIsNotBlank",
     {{Step::kNavigate, kA}, {Step::kComplete, L"about:blank#top"}, {Step::kComplete, kA}},
     {{WEBNOTIFY_NAVIGATECOMPLETE, kA}}},
    {"InnerFramesCompleteUnreported",
     {{Step::kNavigate, kA},
      {Step::kComplete, kA, 1},
      {Step::kDocument, L"http://ad/", 2},
      {Step::kDocument, kA, 1}},
     {{WEBNOTIFY_NAVIGATECOMPLETE, kA}, {WEBNOTIFY_DOCUMENTCOMPLETE, kA}}},
    {"DocumentOfThePreviousPageAfterNavigateIsUnreported",
     {{Step::kNavigate, kA}, {Step::kComplete, kA}, {Step::kNavigate, kB}, {Step::kDocument, kA}},
     {{WEBNOTIFY_NAVIGATECOMPLETE, kA}}},
    {"ScriptAndBlankPrefixesAreFilteredCaseSensitively",
     {{Step::kBefore, L"javascript:void(0)"},
      {Step::kBefore, L"about:blankety"},
      {Step::kBefore, L"JavaScript:go()"},
      {Step::kBefore, L"http://x/?javascript:1"}},
     {{WEBNOTIFY_BEFORENAVIGATE, L"JavaScript:go()"},
      {WEBNOTIFY_BEFORENAVIGATE, L"http://x/?javascript:1"}}},
    {"AbortedNavigationIsUnreportedAndKeepsTheAddress",
     {{Step::kNavigate, kA}, {Step::kError, kB, 1, E_ABORT}, {Step::kError, kB, 1, kNotFound}},
     {{WEBNOTIFY_NAVIGATEERROR, kB}}},
};

// Runs each kSequences case in a fresh fixture.
class Sequences : public BrowserViewTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(Sequences, ProduceTheirNotifications) {
    FakeBrowser& engine = Open();
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
            case Step::kNavigate:
                // Navigate succeeds here because the engine accepts it.
                EXPECT_TRUE(m_view.Navigate(step.url));
                break;
            case Step::kBefore:
                // No receiver sets a cancel marker in these cases, so no navigation is cancelled.
                EXPECT_FALSE(engine.RaiseBeforeNavigate(step.url));
                break;
            case Step::kComplete:
                engine.RaiseNavigateComplete(step.url, Frame(step.frame));
                break;
            case Step::kDocument:
                engine.RaiseDocumentComplete(step.url, Frame(step.frame));
                break;
            case Step::kError:
                // The engine is told to show its error page for any status except E_ABORT.
                EXPECT_EQ(engine.RaiseNavigateError(step.url, step.status), step.status != E_ABORT);
                break;
        }
    }
    const std::vector<Expected>& expected = GetParam().notifications;
    // The count is asserted first so the loop below never indexes past what was received.
    ASSERT_EQ(m_receiver.received.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Received& got = m_receiver.received[i];
        EXPECT_EQ(got.code, expected[i].code) << i;
        EXPECT_EQ(got.url, expected[i].url) << i;
        // Each notification in these sequences carries wParam 0 and the view's own address as
        // lParam.
        EXPECT_EQ(got.wParam, 0U) << i;
        EXPECT_EQ(got.lParam, reinterpret_cast<LPARAM>(&m_view)) << i;
    }
}

// The case name is used as the parameterized test's name.
INSTANTIATE_TEST_SUITE_P(BrowserView, Sequences, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<SequenceCase>& param) {
                             return std::string(param.param.name);
                         });

// Scroll bars are hidden on every DocumentComplete, the inner frame's included, in the order the
// events came. Clearing m_bHideScrollBars stops any further hiding, so the list stays at 2.
TEST_F(BrowserViewTest, ScrollBarsGoForEveryCompletedDocumentUnlessTurnedOff) {
    FakeBrowser& engine = Open();
    m_view.Navigate(kA);
    engine.RaiseNavigateComplete(kA, Frame(1));
    engine.RaiseDocumentComplete(L"http://ad/", Frame(2));
    engine.RaiseDocumentComplete(kA, Frame(1));
    EXPECT_EQ(engine.scrollBarsHidden, (std::vector<plat::BrowserFrame>{Frame(2), Frame(1)}));
    m_view.m_bHideScrollBars = false;
    engine.RaiseDocumentComplete(kA, Frame(1));
    EXPECT_EQ(engine.scrollBarsHidden.size(), 2U);
}

// Only the marked URL is cancelled: RaiseBeforeNavigate returns true for it, and GetURL still
// shows it. The javascript: navigation is filtered from receivers but still clears the flag, so kB
// is not cancelled afterwards.
TEST_F(BrowserViewTest, AReceiverCancelsExactlyTheNavigationItMarks) {
    FakeBrowser& engine = Open();
    m_receiver.cancelMarker = L"wd_entergame=1";
    const std::wstring marked = L"http://127.0.0.1/go?wd_entergame=1";
    EXPECT_FALSE(engine.RaiseBeforeNavigate(kA));
    EXPECT_TRUE(engine.RaiseBeforeNavigate(marked));
    EXPECT_EQ(m_view.GetURL(), marked);
    // The flag lives for one navigation, filtered ones included.
    EXPECT_FALSE(engine.RaiseBeforeNavigate(L"javascript:void(0)"));
    EXPECT_FALSE(m_view.m_bCancelNavigation);
    EXPECT_FALSE(engine.RaiseBeforeNavigate(kB));
}

// A view with no handlers cancels no navigation, even a marked one. It still lets the error page
// show and records the failed address.
TEST_F(BrowserViewTest, WithoutHandlersNothingIsCancelledAndErrorPagesStillAre) {
    CBrowserView view;
    view.CreateBrowser(L"about:blank", m_parent, RECT{0, 0, 10, 10});
    FakeBrowser* engine = plat::fake::BrowserIn(view.m_hWnd);
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(engine->RaiseBeforeNavigate(L"http://x/?wd_entergame=1"));
    EXPECT_TRUE(engine->RaiseNavigateError(kB, kNotFound));
    EXPECT_EQ(view.GetURL(), kB);
    // The extra view's window is destroyed here because the fixture's TearDown only knows about
    // m_view's parent.
    DestroyWindow(view.m_hWnd);
}

// first sees BEFORENAVIGATE with the flag clear, giving "first:7", then sets it because the URL
// holds "marker". second, registered twice, sees it set, giving "second:7c" twice. The flag stays
// set through the title change, so every 9 has "c".
TEST_F(BrowserViewTest, HandlersRunInRegistrationOrderAndSeeEachOthersChanges) {
    FakeBrowser& engine = Open();  // m_receiver first
    std::vector<std::string> order;
    Receiver first(m_view, &order, "first:");
    Receiver second(m_view, &order, "second:");
    first.cancelMarker = L"marker";
    m_view.m_webNotify.AddHandler(&first, &Receiver::OnWebNotify);
    m_view.m_webNotify.AddHandler(&second, &Receiver::OnWebNotify);
    m_view.m_webNotify.AddHandler(&second, &Receiver::OnWebNotify);  // twice: called twice

    EXPECT_TRUE(engine.RaiseBeforeNavigate(L"http://x/marker"));
    engine.RaiseTitleChange(L"标题");
    EXPECT_EQ(order, (std::vector<std::string>{"first:7", "second:7c", "second:7c", "first:9c",
                                               "second:9c", "second:9c"}));
    ASSERT_EQ(m_receiver.received.size(), 2U);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(first.received[i].lParam, m_receiver.received[i].lParam);
        // second is called twice per event, so its entries for event i are at 2*i.
        EXPECT_EQ(second.received[2 * i].lParam, m_receiver.received[i].lParam);
    }
    EXPECT_EQ(second.titles, (std::vector<std::wstring>{L"标题", L"标题"}));
}

// An empty title is still reported. GETEXTERNAL passes a non-zero out-slot as wParam and the view
// as lParam.
TEST_F(BrowserViewTest, TitleAndExternalObjectRequestsAreNotified) {
    FakeBrowser& engine = Open();
    engine.RaiseTitleChange(L"");
    engine.RaiseExternalRequested();
    ASSERT_EQ(m_receiver.Codes(),
              (std::vector<UINT>{WEBNOTIFY_TITLECHANGE, WEBNOTIFY_GETEXTERNAL}));
    EXPECT_EQ(m_receiver.titles, (std::vector<std::wstring>{L""}));
    EXPECT_NE(m_receiver.received[1].wParam, 0U);  // the out-slot
    EXPECT_EQ(m_receiver.received[1].lParam, reinterpret_cast<LPARAM>(&m_view));
}

// A refused Navigate still records the address and reaches the engine, but sets nothing pending,
// so the later NavigateComplete goes unreported.
TEST_F(BrowserViewTest, FailedNavigateKeepsTheAddressAndThePreviousTracking) {
    FakeBrowser& engine = Open();
    engine.refuseNavigation = true;
    EXPECT_FALSE(m_view.Navigate(kB));
    EXPECT_EQ(m_view.GetURL(), kB);
    EXPECT_EQ(engine.navigations, (std::vector<std::wstring>{kB}));
    engine.RaiseNavigateComplete(kB, Frame(1));
    EXPECT_TRUE(m_receiver.received.empty());  // no navigation pending

    // A view without an engine fails Navigate but stores the URL. Refresh and FocusDocument are
    // called to show they return without an engine.
    CBrowserView unopened;
    EXPECT_FALSE(unopened.Navigate(kA));
    EXPECT_EQ(unopened.GetURL(), kA);
    unopened.Refresh();
    unopened.FocusDocument();
}

// Focus reaches the engine twice, once from FocusDocument and once from WM_SETFOCUS sent to the
// view's window.
TEST_F(BrowserViewTest, RefreshAndFocusReachTheEngine) {
    FakeBrowser& engine = Open();
    m_view.Refresh();
    m_view.FocusDocument();
    SendMessageW(m_view.m_hWnd, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(engine.refreshes, 1);
    EXPECT_EQ(engine.focusRequests, 2);
}

struct PreTranslateCase {
    UINT message;
    // target indexes the array of windows built in the test.
    int target;  // 0 the view, 1 a window inside it, 2 its parent
    bool offered;
};

// The cases bound the ranges: keyboard messages through WM_KEYLAST and mouse messages through
// WM_MOUSEHWHEEL are offered when aimed at the view or a window nested inside it, but not at its
// parent. PreTranslateMessage returns 1 only when the message was offered and the engine consumed
// it.
TEST_F(BrowserViewTest, PreTranslateOffersKeyboardAndMouseMessagesInsideTheView) {
    FakeBrowser& engine = Open();
    HWND inner = CreateWindowExW(0, L"owner", L"", WS_CHILD, 0, 0, 5, 5, m_view.m_hWnd, nullptr,
                                 nullptr, nullptr);
    HWND innermost =
        CreateWindowExW(0, L"owner", L"", WS_CHILD, 0, 0, 5, 5, inner, nullptr, nullptr, nullptr);
    const HWND targets[] = {m_view.m_hWnd, innermost, m_parent};
    const PreTranslateCase cases[] = {
        {WM_KEYDOWN, 2, false},         {WM_KEYDOWN, 0, true},     {WM_CHAR, 1, true},
        {WM_KEYLAST, 0, true},          {WM_MOUSEMOVE, 0, true},   {WM_MOUSEHWHEEL, 1, true},
        {WM_MOUSEHWHEEL + 1, 0, false}, {WM_SYSCOMMAND, 0, false}, {WM_PAINT, 0, false},
    };
    // Each case runs both with and without the engine consuming, so the offer and the return value
    // are checked apart.
    for (bool consume : {false, true}) {
        engine.consumeMessages = consume;
        for (const PreTranslateCase& c : cases) {
            engine.offeredMessages.clear();
            MSG msg{targets[c.target], c.message, 0, 0, 0, POINT{0, 0}};
            EXPECT_EQ(m_view.PreTranslateMessage(&msg), c.offered && consume ? 1 : 0)
                << std::hex << c.message << " " << c.target;
            EXPECT_EQ(engine.offeredMessages.size(), c.offered ? 1U : 0U)
                << std::hex << c.message << " " << c.target;
        }
    }
}

// Destroying the owner during DOCUMENTCOMPLETE also destroys the view's window and its engine.
// Afterwards Navigate fails, yet still records kB.
TEST_F(BrowserViewTest, AReceiverMayCloseTheWindowDuringANotification) {
    FakeBrowser& engine = Open();
    m_receiver.closeOn = WEBNOTIFY_DOCUMENTCOMPLETE;
    m_view.Navigate(kA);
    engine.RaiseNavigateComplete(kA, Frame(1));
    engine.RaiseDocumentComplete(kA, Frame(1));  // the engine goes while it reports
    EXPECT_EQ(plat::fake::BrowserIn(m_view.m_hWnd), nullptr);
    EXPECT_FALSE(m_view.Navigate(kB));
    EXPECT_EQ(m_view.GetURL(), kB);
}

// A page's request for a new window never becomes one: web addresses go to the player's browser,
// anything else nowhere, and the view itself neither navigates nor tells its receivers.
TEST_F(BrowserViewTest, NewWindowsReachThePlayersBrowserForWebAddressesOnly) {
    // Only http and https with "//", in any letter case, reach m_openInBrowser. A leading space,
    // "http:relative", "httpx" and the other schemes are refused. The engine never navigates and
    // receivers hear nothing.
    FakeBrowser& engine = Open();
    std::vector<std::wstring> opened;
    m_view.m_openInBrowser = [&opened](const std::wstring& url) { opened.push_back(url); };
    const struct {
        std::wstring url;
        bool opens;
    } cases[] = {
        {L"http://127.0.0.1:47801/news?id=1", true},
        {L"https://example.com/", true},
        {L"HTTPS://EXAMPLE.COM/", true},
        {L"file:///etc/passwd", false},
        {L"javascript:alert(1)", false},
        {L"data:text/html,<b>x</b>", false},
        {L"about:blank", false},
        {L"ftp://example.com/a", false},
        {L"httpx://example.com/", false},
        {L"http:relative", false},
        {L" http://example.com/", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        opened.clear();
        engine.RaiseNewWindow(c.url);
        EXPECT_EQ(opened, c.opens ? std::vector<std::wstring>{c.url} : std::vector<std::wstring>{})
            << std::string(c.url.begin(), c.url.end());
    }
    EXPECT_TRUE(engine.navigations.empty());
    EXPECT_TRUE(m_receiver.received.empty());

    // With no callback set, a web address goes nowhere, and the engine still does not navigate.
    m_view.m_openInBrowser = nullptr;  // no browser given: nowhere at all
    engine.RaiseNewWindow(L"http://example.com/");
    EXPECT_TRUE(engine.navigations.empty());
}

}  // namespace

// The browser view on WebKitGTK under a private Xvfb display, against a local HTTP server: the
// notifications a real page raises, cancelled and failed navigations, frames, scroll bars, the
// place of the page inside its form, and the cache.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "browser/BrowserProfile.h"
#include "browser/BrowserView.h"
#include "platform/gtk/gtk_ui.h"
#include "platform/text.h"
#include "support/LocalHttpServer.h"
#include "support/Pump.h"
#include "support/TestDisplay.h"
#include "support/XvfbDisplay.h"

namespace {

using testing_support::LocalHttpServer;
using testing_support::Pump;

// The div is larger than the view in both directions, so the page would need scroll bars on both
// axes unless overflow is hidden.
constexpr char kTallBody[] = "<body><div style='height:5000px;width:5000px'>tall</div></body>";

// Pumps until the condition holds; false when it did not within the time.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 15000) {
    // The deadline is fixed once at the start, so a slow condition still ends after the given
    // number of milliseconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        // Each round lets pending GTK, WebKit and server work run for 20 ms before the condition
        // is checked again.
        Pump(20);
    }
    return true;
}

// A port on which nothing listens.
int RefusingPort() {
    // The zeroed address has port 0, so bind makes the kernel pick a free loopback port;
    // getsockname reads that port back, and closing the socket leaves it with no listener.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The owner window needs no behaviour of its own, so every message goes to the default handling.
LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// One notification as the fixture saw it, with the view's URL captured at the moment it was
// raised.
struct Notification {
    UINT code;
    std::wstring url;    // GetURL during the call
    std::wstring title;  // for WEBNOTIFY_TITLECHANGE
};

// The display is shared by the whole suite. Each test gets a fresh local server, a parent window,
// a browser view and empty records of requests and notifications.
class WebKitBrowser : public ::testing::Test {
protected:
    // Registers the "owner" class that SetUp's parent window uses.
    static void SetUpTestSuite() {
        s_display = testing_support::OpenTestDisplay(L"owner", PlainProc, 0);
    }
    static void TearDownTestSuite() { s_display.reset(); }

    void SetUp() override {
        // Without keep-alive the server stops at once when the test ends.
        m_server.server().set_keep_alive_max_count(1);
        // Records the target of every request the server answers. The logger may run off the
        // test's thread, so it and Requested share m_lock.
        m_server.server().set_logger(
            [this](const httplib::Request& request, const httplib::Response&) {
                std::lock_guard<std::mutex> guard(m_lock);
                m_requests.push_back(request.target);
            });
        // Builds a handler that captures the HTML by value, so each route owns its text.
        auto page = [](std::string html) {
            return [html](const httplib::Request&, httplib::Response& response) {
                response.set_content(html, "text/html; charset=utf-8");
            };
        };
        // The non-ASCII title checks that text survives to the title notification; the tall body
        // checks that scroll bars stay hidden.
        m_server.server().Get("/page", page("<html><head><title>Tiv《Velkora》</title></head>" +
                                            std::string(kTallBody) + "</html>"));
        // On load, the page navigates itself to /target with wd_entergame=1, which OnWebNotify
        // cancels.
        m_server.server().Get("/script",
                              page("<html><body onload=\"location.href='/target?wd_entergame=1'\">"
                                   "go</body></html>"));
        m_server.server().Get("/target", page("<html><body>arrived</body></html>"));
        m_server.server().Get("/framed", page("<html><body><iframe src='/inner' width='300' "
                                              "height='200'></iframe></body></html>"));
        m_server.server().Get("/inner", page(std::string("<html>") + kTallBody + "</html>"));
        // The status is taken from the path, so /status/404 answers 404, and the body is still
        // sent, letting a test see whether the view showed the server's page.
        m_server.server().Get(
            R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
                res.status = std::stoi(req.matches[1]);
                res.set_content("<html><body>the server's own page</body></html>", "text/html");
            });
        // The main document succeeds while its inner frame gets 404.
        m_server.server().Get("/frame-missing", page("<html><body><iframe src='/status/404'>"
                                                     "</iframe></body></html>"));
        // The disposition type is written with spaces around it and a capital letter.
        m_server.server().Get("/attachment", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("a page's file", "text/plain");
            res.set_header("Content-Disposition", " Attachment ; filename=\"attachment.txt\"");
        });
        // A type no page view can display.
        m_server.server().Get("/blob", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("a page's file", "application/octet-stream");
        });
        m_server.Start();

        // The 1000x700 popup is then shown at (10, 10) with its size unchanged; the browser sits
        // inside it at 50,40 with size 600x400.
        m_parent = CreateWindowExW(0, L"owner", L"", WS_POPUP, 0, 0, 1000, 700, nullptr, nullptr,
                                   nullptr, nullptr);
        SetWindowPos(m_parent, HWND_TOP, 10, 10, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE);
        ASSERT_NE(m_view.CreateBrowser(L"about:blank", m_parent, RECT{50, 40, 650, 440}), nullptr);
        // Notifications reach OnWebNotify on this fixture instance from here on.
        m_view.m_webNotify.AddHandler(this, &WebKitBrowser::OnWebNotify);
    }

    void TearDown() override {
        // Pumping afterwards lets the destruction's pending events run before the next test's
        // SetUp.
        DestroyWindow(m_parent);
        Pump(50);
    }

    // lParam carries the title only for WEBNOTIFY_TITLECHANGE, so it is copied then and ignored
    // otherwise.
    void OnWebNotify(UINT code, WPARAM, LPARAM lParam) {
        std::wstring title;
        if (code == WEBNOTIFY_TITLECHANGE) {
            title = reinterpret_cast<const wchar_t*>(lParam);
        }
        m_notifications.push_back({code, m_view.GetURL(), title});
        // Any before-navigate whose URL carries wd_entergame=1 sets m_bCancelNavigation; the
        // script-navigation test relies on this to keep /target from being requested.
        if (code == WEBNOTIFY_BEFORENAVIGATE &&
            m_view.GetURL().find(L"wd_entergame=1") != std::wstring::npos) {
            m_view.m_bCancelNavigation = true;
        }
    }

    int Count(UINT code) const {
        int count = 0;
        for (const Notification& n : m_notifications) {
            count += n.code == code ? 1 : 0;
        }
        return count;
    }

    // rfind with position 0 matches only at the start, so "/target" also matches
    // "/target?wd_entergame=1".
    bool Requested(const std::string& prefix) {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const std::string& target : m_requests) {
            if (target.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    // Files under HOME named after what the server offered.
    static std::vector<std::string> SavedFiles() {
        // The whole of HOME is walked, and a name matches when it contains "attachment" or "blob"
        // anywhere, as "attachment.txt" does.
        std::vector<std::string> saved;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::getenv("HOME"))) {
            const std::string name = entry.path().filename().string();
            if (name.find("attachment") != std::string::npos ||
                name.find("blob") != std::string::npos) {
                saved.push_back(entry.path().string());
            }
        }
        return saved;
    }

    // The view's widget is a GtkBin whose child is the WebKitWebView, which the casts in the tests
    // expect.
    GtkWidget* WebViewWidget() const { return gtk_bin_get_child(GTK_BIN(m_view.m_hWnd->widget)); }

    // The page script's result as text.
    std::string Evaluate(const std::string& script) {
        // The result lives on this stack, and the callback writes to it through the data pointer;
        // PumpUntil keeps the frame alive while the callback is awaited.
        struct Result {
            bool done = false;
            std::string text;
        } result;
        webkit_web_view_evaluate_javascript(
            WEBKIT_WEB_VIEW(WebViewWidget()), script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* async, gpointer data) {
                auto* out = static_cast<Result*>(data);
                JSCValue* value = webkit_web_view_evaluate_javascript_finish(
                    WEBKIT_WEB_VIEW(source), async, nullptr);
                // A script that fails leaves the text empty, so callers compare against the text
                // alone.
                if (value != nullptr) {
                    char* text = jsc_value_to_string(value);
                    out->text = text;
                    g_free(text);
                    g_object_unref(value);
                }
                // Set even when there is no value, so a failed script ends the wait instead of
                // running out the time.
                out->done = true;
            },
            &result);
        EXPECT_TRUE(PumpUntil([&result] { return result.done; }));
        return result.text;
    }

    static std::unique_ptr<testing_support::XvfbDisplay> s_display;
    LocalHttpServer m_server;
    std::mutex m_lock;
    std::vector<std::string> m_requests;
    HWND m_parent = nullptr;
    CBrowserView m_view;
    std::vector<Notification> m_notifications;
};

// Defined outside the class because it is a static member of a class type.
std::unique_ptr<testing_support::XvfbDisplay> WebKitBrowser::s_display;

TEST_F(WebKitBrowser, APageRaisesItsNotificationsInOrderAndFillsTheMovedView) {
    const std::wstring url = m_server.Url("/page");
    ASSERT_TRUE(m_view.Navigate(url));
    m_view.FocusDocument();
    ASSERT_TRUE(PumpUntil([this] { return Count(WEBNOTIFY_DOCUMENTCOMPLETE) > 0; }));
    // The extra pumping lets any late or duplicate notification arrive, so that it shows up in the
    // order checked below.
    Pump(200);
    std::vector<UINT> codes;
    for (const Notification& n : m_notifications) {
        codes.push_back(n.code);
        EXPECT_EQ(n.url, url);
    }
    // Every notification must carry the requested URL, so the view reports the new address even at
    // before-navigate.
    EXPECT_EQ(codes, (std::vector<UINT>{WEBNOTIFY_BEFORENAVIGATE, WEBNOTIFY_NAVIGATECOMPLETE,
                                        WEBNOTIFY_TITLECHANGE, WEBNOTIFY_DOCUMENTCOMPLETE}));
    EXPECT_EQ(m_notifications[2].title, L"Tiv《Velkora》");
    // A hidden overflow, together with no width difference below, means no vertical scroll bar
    // takes room from the page.
    EXPECT_EQ(Evaluate("getComputedStyle(document.documentElement).overflow"), "hidden");
    EXPECT_EQ(Evaluate("String(window.innerWidth - document.documentElement.clientWidth)"), "0");

    // The view is at its new place and size when the call returns, as on Windows, before any
    // input already queued is handled: a click right after the login page's reveal lands on it.
    MoveWindow(m_view.m_hWnd, 355, 244, 606, 394, 0);
    // Nothing is pumped between MoveWindow and these reads, so the geometry must already be
    // applied when the call returns.
    GtkAllocation allocation{};
    gtk_widget_get_allocation(WebViewWidget(), &allocation);
    int x = 0;
    int y = 0;
    // Coordinates are taken relative to the parent widget, so 355,244 is the offset that
    // MoveWindow was given.
    gtk_widget_translate_coordinates(WebViewWidget(), m_parent->widget, 0, 0, &x, &y);
    EXPECT_EQ((std::vector<int>{x, y, allocation.width, allocation.height}),
              (std::vector<int>{355, 244, 606, 394}));
    EXPECT_EQ(Evaluate("window.innerWidth + 'x' + window.innerHeight"), "606x394");
}

TEST_F(WebKitBrowser, AScriptNavigationCancelledByTheReceiverNeverReachesTheServer) {
    ASSERT_TRUE(m_view.Navigate(m_server.Url("/script")));
    // The wait is for the before-navigate of the scripted target, which OnWebNotify cancels as it
    // records it.
    ASSERT_TRUE(PumpUntil([this] {
        return !m_notifications.empty() &&
               m_notifications.back().url.find(L"wd_entergame=1") != std::wstring::npos;
    }));
    // Gives a navigation that was not cancelled time to reach the server before the request log is
    // checked.
    Pump(500);
    EXPECT_FALSE(Requested("/target"));
    EXPECT_EQ(Evaluate("location.pathname"), "/script");
}

// The port is free when chosen, so the connection is expected to be refused at once.
TEST_F(WebKitBrowser, ARefusedConnectionIsReportedWithoutAnErrorPage) {
    const std::wstring url = L"http://127.0.0.1:" + std::to_wstring(RefusingPort()) + L"/login";
    ASSERT_TRUE(m_view.Navigate(url));
    ASSERT_TRUE(PumpUntil([this] { return Count(WEBNOTIFY_NAVIGATEERROR) > 0; }));
    // The settling time would reveal a second error or a completion raised after the first error.
    Pump(300);
    EXPECT_EQ(Count(WEBNOTIFY_NAVIGATEERROR), 1);
    EXPECT_EQ(Count(WEBNOTIFY_DOCUMENTCOMPLETE), 0);
    // After a failure the view keeps the address it failed on.
    EXPECT_EQ(m_view.GetURL(), url);
    // An empty body means the view did not show an error page of its own.
    EXPECT_EQ(Evaluate("document.body ? document.body.innerText : ''"), "");
}

// The inner frame's own load must not add a second document-complete or navigate-complete.
TEST_F(WebKitBrowser, APageWithAFrameCompletesOnceAndNeitherShowsScrollBars) {
    ASSERT_TRUE(m_view.Navigate(m_server.Url("/framed")));
    ASSERT_TRUE(PumpUntil([this] { return Count(WEBNOTIFY_DOCUMENTCOMPLETE) > 0; }));
    Pump(500);
    EXPECT_EQ(Count(WEBNOTIFY_DOCUMENTCOMPLETE), 1);
    EXPECT_EQ(Count(WEBNOTIFY_NAVIGATECOMPLETE), 1);
    // The frame comes from the same server, so its document can be read from the outer page.
    EXPECT_EQ(Evaluate("getComputedStyle(document.querySelector('iframe').contentDocument"
                       ".documentElement).overflow"),
              "hidden");
}

TEST_F(WebKitBrowser, APageAskingForTheExternalObjectIsNotifiedAndGetsNone) {
    ASSERT_TRUE(m_view.Navigate(m_server.Url("/page")));
    ASSERT_TRUE(PumpUntil([this] { return Count(WEBNOTIFY_DOCUMENTCOMPLETE) > 0; }));
    EXPECT_EQ(Evaluate("String(window.external)"), "null");
    // The notification may come after the script's answer, so it is awaited on its own.
    EXPECT_TRUE(PumpUntil([this] { return Count(WEBNOTIFY_GETEXTERNAL) == 1; }));
}

TEST_F(WebKitBrowser, TheCacheClearCompletes) {
    ASSERT_TRUE(m_view.Navigate(m_server.Url("/page")));
    ASSERT_TRUE(PumpUntil([this] { return Count(WEBNOTIFY_DOCUMENTCOMPLETE) > 0; }));
    int answers = 0;
    bool cleared = false;
    // The callback counts its calls, so a second answer would fail the check below.
    ClearBrowserCache([&](bool ok) {
        ++answers;
        cleared = ok;
    });
    ASSERT_TRUE(PumpUntil([&answers] { return answers > 0; }));
    EXPECT_TRUE(cleared);
    EXPECT_EQ(answers, 1);
}

// What the view cannot show, and what the server calls an attachment, is neither saved nor an
// error: the page stays where it was, as after a stopped navigation.
TEST_F(WebKitBrowser, ResponsesTheViewCannotShowAreDroppedAndThePageStays) {
    ASSERT_TRUE(m_view.Navigate(m_server.Url("/page")));
    ASSERT_TRUE(PumpUntil([this] { return Count(WEBNOTIFY_DOCUMENTCOMPLETE) > 0; }));
    for (const char* target : {"/attachment", "/blob"}) {
        // The trailing 0 makes the script's result a plain number; the result itself is not used.
        Evaluate(std::string("location.href = '") + target + "'; 0");
        // Waiting until the server has answered proves the navigation really left the page before
        // the checks.
        ASSERT_TRUE(PumpUntil([&] { return Requested(target); })) << target;
    }
    Pump(500);
    EXPECT_EQ(Count(WEBNOTIFY_NAVIGATEERROR), 0);
    EXPECT_EQ(Evaluate("location.pathname"), "/page");
    EXPECT_EQ(SavedFiles(), std::vector<std::string>{});
}

// However a download starts (here as the context menu's items start theirs), it ends before it
// has a file.
TEST_F(WebKitBrowser, ADownloadIsCancelledBeforeItHasAFile) {
    ASSERT_TRUE(m_view.Navigate(m_server.Url("/page")));
    ASSERT_TRUE(PumpUntil([this] { return Count(WEBNOTIFY_DOCUMENTCOMPLETE) > 0; }));
    struct Outcome {
        bool finished = false;
        bool cancelled = false;
    } outcome;
    // The download is started directly on the web view, not through a page, to cover downloads
    // that begin outside navigation.
    WebKitDownload* download = webkit_web_view_download_uri(
        WEBKIT_WEB_VIEW(WebViewWidget()), plat::ToUtf8(m_server.Url("/blob")).c_str());
    // The plus sign turns the capture-less lambdas into plain function pointers, which G_CALLBACK
    // needs.
    g_signal_connect(download, "failed",
                     G_CALLBACK(+[](WebKitDownload*, GError* error, gpointer data) {
                         static_cast<Outcome*>(data)->cancelled = g_error_matches(
                             error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
                     }),
                     &outcome);
    g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer data) {
                         static_cast<Outcome*>(data)->finished = true;
                     }),
                     &outcome);
    EXPECT_TRUE(PumpUntil([&outcome] { return outcome.finished; }));
    // This check relies on "failed" having run before "finished" set the flag that ended the wait.
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(webkit_download_get_destination(download), nullptr);
    // The handlers point at outcome on this stack, so they are removed before the download
    // reference is dropped.
    g_signal_handlers_disconnect_by_data(download, &outcome);
    g_object_unref(download);
    EXPECT_EQ(SavedFiles(), std::vector<std::string>{});
}

TEST_F(WebKitBrowser, TheContextMenuOffersNothingThatSavesToDisk) {
    const WebKitContextMenuAction offered[] = {
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
    };
    // The menu mixes download items with harmless ones, so the check can tell what the view's
    // handler removed from what it kept.
    WebKitContextMenu* menu = webkit_context_menu_new();
    for (WebKitContextMenuAction action : offered) {
        webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(action));
    }
    gboolean handled = FALSE;
    // The signal is emitted with no event and no hit-test result, and only the menu's remaining
    // items are checked.
    g_signal_emit_by_name(WebViewWidget(), "context-menu", menu, nullptr, nullptr, &handled);
    std::vector<int> left;
    for (GList* item = webkit_context_menu_get_items(menu); item != nullptr; item = item->next) {
        left.push_back(webkit_context_menu_item_get_stock_action(
            static_cast<WebKitContextMenuItem*>(item->data)));
    }
    g_object_unref(menu);
    EXPECT_FALSE(handled);  // the rest of the menu still shows
    EXPECT_EQ(left, (std::vector<int>{WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
                                      WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
                                      WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
                                      WEBKIT_CONTEXT_MENU_ACTION_RELOAD}));
}

// As the Windows control reports them: an error status of the main document fails the
// navigation and its page is not shown; an inner frame's error status is the page's business.
TEST_F(WebKitBrowser, AnErrorStatusOfTheMainDocumentIsANavigationError) {
    // Each case gives the number of errors and completions expected, and the text shown
    // afterwards. For /frame-missing the outer body holds only the iframe, so its text is empty.
    const struct {
        const char* path;
        int errors;
        int completions;
        const char* body;  // the document shown afterwards
    } cases[] = {
        {"/status/200", 0, 1, "the server's own page"},
        {"/status/404", 1, 0, ""},
        {"/status/500", 1, 0, ""},
        {"/frame-missing", 0, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case starts from about:blank and clears the record, so the previous case's page and
        // notifications cannot be counted.
        ASSERT_TRUE(m_view.Navigate(L"about:blank"));
        ASSERT_TRUE(PumpUntil([this] { return Evaluate("location.href") == "about:blank"; }));
        m_notifications.clear();
        const std::wstring url = m_server.Url(c.path);
        ASSERT_TRUE(m_view.Navigate(url));
        // The wait ends on either outcome; the settling pump that follows lets a wrong second
        // notification show.
        ASSERT_TRUE(PumpUntil([this] {
            return Count(WEBNOTIFY_NAVIGATEERROR) + Count(WEBNOTIFY_DOCUMENTCOMPLETE) > 0;
        }));
        Pump(300);
        EXPECT_EQ(Count(WEBNOTIFY_NAVIGATEERROR), c.errors);
        EXPECT_EQ(Count(WEBNOTIFY_DOCUMENTCOMPLETE), c.completions);
        if (c.errors > 0) {
            EXPECT_EQ(m_view.GetURL(), url);  // the failing address, as the retry takes it
        }
        EXPECT_EQ(Evaluate("document.body ? document.body.innerText.trim() : ''"), c.body);
    }
}

// The key goes where a player's goes: to the window, which hands it to the focused page.
TEST_F(WebKitBrowser, F5ReloadsThePage) {
    ASSERT_TRUE(m_view.Navigate(m_server.Url("/page")));
    ASSERT_TRUE(PumpUntil([this] { return Count(WEBNOTIFY_DOCUMENTCOMPLETE) == 1; }));
    m_view.FocusDocument();
    // Counts exact "/page" targets, so other paths requested meanwhile do not count as reloads.
    const auto pageLoads = [this] {
        std::lock_guard<std::mutex> guard(m_lock);
        return std::count(m_requests.begin(), m_requests.end(), "/page");
    };
    ASSERT_EQ(pageLoads(), 1);
    // A synthetic F5 press is sent to the toplevel's GdkWindow with the seat's keyboard as its
    // device. The window reference taken here is the one gdk_event_free releases.
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window =
        GDK_WINDOW(g_object_ref(gtk_widget_get_window(gtk_widget_get_toplevel(WebViewWidget()))));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = GDK_KEY_F5;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(
                                    gdk_window_get_display(event->key.window))));
    // Dispatches the event at once through GTK's own handling, as a real key press would be.
    gtk_main_do_event(event);
    gdk_event_free(event);
    EXPECT_TRUE(PumpUntil([&] { return pageLoads() == 2; }));
    EXPECT_TRUE(PumpUntil([this] { return Count(WEBNOTIFY_DOCUMENTCOMPLETE) == 2; }));
    // The reload must reach the server and complete the document a second time without raising a
    // second before-navigate.
    EXPECT_EQ(Count(WEBNOTIFY_BEFORENAVIGATE), 1);  // a reload is no new navigation
}

}  // namespace

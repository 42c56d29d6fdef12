// The notification-area icon and message boxes on the real GTK backend, under a private Xvfb
// display and a private session bus, with and without a tray or a StatusNotifierWatcher.
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/GlobalModule.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "resource_ids.h"
#include "support/Pump.h"
#include "support/SessionBus.h"
#include "support/StatusNotifierWatcher.h"
#include "support/TestDisplay.h"
#include "support/XembedTray.h"
#include "support/XvfbDisplay.h"

CGlobalModule g_module;

namespace {

using testing_support::Pump;
using testing_support::SessionBus;
using testing_support::StatusNotifierWatcher;
using testing_support::Xdotool;
using testing_support::XembedTray;

// The icon reports mouse events as this message, with kIconId in wParam and the mouse event in
// lParam.
constexpr UINT kTrayMessage = WM_USER + 7;
constexpr UINT kIconId = 156;

// Each tray callback's lParam, in arrival order; tests compare whole sequences, so SetUp clears it
// and tests clear it before a step they check alone.
std::vector<LPARAM> g_trayNotices;
// Only when true does a right-button-up open the tray menu; otherwise the click is just recorded.
bool g_openTrayMenu = false;
std::vector<UINT> g_menuChoices;  // what the tray menu returned, when something was chosen

// When asked to, as the game window does: a right click opens the tray menu at the pointer.
LRESULT RecordTrayNotices(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Other messages, and this message for another icon id, go to the default procedure.
    if (message != kTrayMessage || wParam != kIconId) {
        return DefWindowProcW(hWnd, message, wParam, lParam);
    }
    g_trayNotices.push_back(lParam);
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen command id rather than post WM_COMMAND,
    // and 0 when the menu is dismissed, so only real choices are recorded. The StatusNotifierItem
    // test expects its dbusmenu clicks to surface here as that returned id.
    if (lParam == WM_RBUTTONUP && g_openTrayMenu) {
        HMENU bar = LoadMenuW(nullptr, MAKEINTRESOURCEW(IDR_MENU_TRAY));
        POINT at{};
        GetCursorPos(&at);
        const auto chosen = static_cast<UINT>(TrackPopupMenu(
            GetSubMenu(bar, 0), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hWnd, nullptr));
        if (chosen != 0) {
            g_menuChoices.push_back(chosen);
        }
        DestroyMenu(bar);
    }
    return 0;
}

// A call to the item from the test's own thread, which also runs the item: the answer is
// awaited while the thread keeps dispatching.
GVariant* CallItem(GDBusConnection* bus, const std::string& name, const char* path,
                   const char* interface, const char* method, GVariant* parameters) {
    // The Answer lives on this frame; the loop below returns only after the callback has set done,
    // so the pointer handed over as user data stays valid for the callback.
    struct Answer {
        GVariant* value = nullptr;
        bool done = false;
    } answer;
    // With a 5000 ms timeout and no GError requested, a failed or timed-out call finishes with a
    // null value and still sets done, so the caller gets nullptr rather than waiting forever.
    g_dbus_connection_call(
        bus, name.c_str(), path, interface, method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE,
        5000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<Answer*>(data);
            out->value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
            out->done = true;
        },
        &answer);
    // A blocking call would stall, because the item answers on this same thread; iterating the
    // default context lets its handlers run while the answer is awaited.
    while (!answer.done) {
        g_main_context_iteration(nullptr, TRUE);
    }
    return answer.value;
}

// Properties.Get on the item's interface; the caller owns the unwrapped value, and nullptr means
// the call failed.
GVariant* ItemProperty(GDBusConnection* bus, const std::string& name, const char* property) {
    GVariant* reply = CallItem(bus, name, "/StatusNotifierItem", "org.freedesktop.DBus.Properties",
                               "Get", g_variant_new("(ss)", "org.kde.StatusNotifierItem", property));
    if (reply == nullptr) {
        return nullptr;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

// Takes ownership of value. The string is copied before the unref because g_variant_get_string
// points into the variant; a null or non-string value reads as "(none)", so a failing EXPECT shows
// a readable mismatch.
std::string StringOf(GVariant* value) {
    const std::string text = value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)
                                 ? g_variant_get_string(value, nullptr)
                                 : "(none)";
    if (value != nullptr) {
        g_variant_unref(value);
    }
    return text;
}

// One Xvfb display and window class per suite, but a fresh session bus per test, so registrations
// made in one test cannot be seen by the next.
class GtkShell : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_display = testing_support::OpenTestDisplay(L"shell", RecordTrayNotices, 0);
    }
    static void TearDownTestSuite() { s_display.reset(); }

    // The bus is created first because its constructor sets DBUS_SESSION_BUS_ADDRESS before
    // anything in the test uses the session bus.
    void SetUp() override {
        m_bus = std::make_unique<SessionBus>();
        g_trayNotices.clear();
        g_openTrayMenu = false;
        g_menuChoices.clear();
        m_window = CreateWindowExW(0, L"shell", L"shell", WS_POPUP, 0, 0, 100, 100, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    // The window is destroyed and events are pumped while the bus still runs; only then does the
    // bus's destructor stop the daemon.
    void TearDown() override {
        DestroyWindow(m_window);
        Pump(50);
        m_bus.reset();
    }

    // hWnd and uID identify the icon for NIM_ADD and NIM_DELETE. std::end(tip) includes the
    // terminator, so eight wide characters ("Velkora" plus the null) are copied. NIF_ICON is left
    // out; a test adds it when it needs pixels.
    NOTIFYICONDATAW IconData() const {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = m_window;
        data.uID = kIconId;
        data.uFlags = NIF_MESSAGE | NIF_TIP;
        data.uCallbackMessage = kTrayMessage;
        const wchar_t tip[] = L"Velkora";
        std::copy(std::begin(tip), std::end(tip), data.szTip);
        return data;
    }

    HWND m_window = nullptr;
    std::unique_ptr<SessionBus> m_bus;
    static std::unique_ptr<testing_support::XvfbDisplay> s_display;
};

std::unique_ptr<testing_support::XvfbDisplay> GtkShell::s_display;

TEST_F(GtkShell, WithoutATrayTheIconIsRefused) {
    NOTIFYICONDATAW data = IconData();
    EXPECT_EQ(Shell_NotifyIconW(NIM_ADD, &data), 0);
    // With no watcher and no tray the add fails, so deleting the same hWnd and uID fails as well.
    EXPECT_EQ(Shell_NotifyIconW(NIM_DELETE, &data), 0);  // nothing was added
}

// Current desktops take items from a watcher on the session bus; older ones embed XEmbed icons.
TEST_F(GtkShell, IconGoesWhereTheDesktopShowsIt) {
    // When both hosts are present, the first row expects the watcher to get the item and the tray
    // to embed nothing.
    const struct {
        const char* name;
        bool watcher;
        bool xembedTray;
        size_t items;  // registered with the watcher
        size_t embedded;
    } cases[] = {
        {"watcher and tray: the item", true, true, 1, 0},
        {"watcher only", true, false, 1, 0},
        {"tray only: the XEmbed icon", false, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The watcher and tray are built inside the loop and destroyed at the end of each pass,
        // after the icon is deleted, so no host carries over to the next case.
        std::unique_ptr<StatusNotifierWatcher> watcher;
        if (c.watcher) {
            watcher = std::make_unique<StatusNotifierWatcher>(m_bus->address());
        }
        std::unique_ptr<XembedTray> tray;
        if (c.xembedTray) {
            tray = std::make_unique<XembedTray>(s_display->name(), 1000, 990);
        }
        NOTIFYICONDATAW data = IconData();
        ASSERT_NE(Shell_NotifyIconW(NIM_ADD, &data), 0);
        // The 200 ms pump gives the backend time to register or embed the icon before the hosts
        // are counted.
        Pump(200);
        EXPECT_EQ(watcher != nullptr ? watcher->Items().size() : 0U, c.items);
        EXPECT_EQ(tray != nullptr ? tray->Icons().size() : 0U, c.embedded);

        ASSERT_NE(Shell_NotifyIconW(NIM_DELETE, &data), 0);
        Pump(200);
        EXPECT_TRUE(watcher == nullptr || watcher->Items().empty());
        EXPECT_TRUE(tray == nullptr || tray->Icons().empty());
    }
}

// What a desktop's host reads from the item and does with it: the title, the icon in all its
// sizes and the owner's own tray menu; a left click activates, a menu item acts as the owner's
// pop-up menu would, and removing the icon takes the item off the bus.
TEST_F(GtkShell, StatusNotifierItemShowsTheIconAndMenuAndReportsClicks) {
    g_openTrayMenu = true;
    StatusNotifierWatcher watcher(m_bus->address());
    NOTIFYICONDATAW data = IconData();
    data.uFlags |= NIF_ICON;
    data.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(IDI_MAIN));
    ASSERT_NE(data.hIcon, nullptr);
    ASSERT_NE(Shell_NotifyIconW(NIM_ADD, &data), 0);
    ASSERT_EQ(watcher.Items().size(), 1U);
    const std::string item = watcher.Items().front();
    // A second connection plays the desktop's host; MESSAGE_BUS_CONNECTION makes it register on
    // the bus, which it needs in order to call the item by the name the watcher recorded.
    GDBusConnection* host = g_dbus_connection_new_for_address_sync(
        m_bus->address().c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);

    EXPECT_EQ(StringOf(ItemProperty(host, item, "Title")), "Velkora");
    EXPECT_EQ(StringOf(ItemProperty(host, item, "Status")), "Active");
    GVariant* tip = ItemProperty(host, item, "ToolTip");
    ASSERT_NE(tip, nullptr);
    const char* tipTitle = nullptr;
    // The tooltip is (icon name, pixmaps, title, text); &s borrows strings from tip and * skips
    // the pixmaps, so tipTitle is used before the unref.
    g_variant_get(tip, "(&s*&s&s)", nullptr, nullptr, &tipTitle, nullptr);
    EXPECT_STREQ(tipTitle, "Velkora");
    g_variant_unref(tip);
    GVariant* pixmaps = ItemProperty(host, item, "IconPixmap");
    ASSERT_NE(pixmaps, nullptr);
    std::vector<int> sizes;
    GVariantIter iter;
    g_variant_iter_init(&iter, pixmaps);
    gint32 width = 0;
    gint32 height = 0;
    GVariant* bytes = nullptr;
    // Each pixmap must be square, with four bytes per pixel; 16 x 16, for example, gives 1024
    // bytes. @ay yields a new reference, released on each pass.
    while (g_variant_iter_next(&iter, "(ii@ay)", &width, &height, &bytes)) {
        EXPECT_EQ(width, height);
        EXPECT_EQ(g_variant_n_children(bytes), static_cast<gsize>(width * height * 4));
        sizes.push_back(width);
        g_variant_unref(bytes);
    }
    g_variant_unref(pixmaps);
    // Sorting keeps the check independent of the order in which the item lists its sizes.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48}));

    GVariant* menuPath = ItemProperty(host, item, "Menu");
    ASSERT_NE(menuPath, nullptr);
    // The Menu property is an object path, which g_variant_get_string also reads; it is copied
    // before the variant is released.
    const std::string menu = g_variant_get_string(menuPath, nullptr);
    g_variant_unref(menuPath);
    // Parent 0 with depth -1 asks for the whole tree, and the empty property list asks for every
    // property.
    GVariant* layout = CallItem(host, item, menu.c_str(), "com.canonical.dbusmenu", "GetLayout",
                                g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    ASSERT_NE(layout, nullptr);
    const auto entries = testing_support::MenuEntries(layout);
    g_variant_unref(layout);
    EXPECT_EQ(entries, (std::vector<std::pair<int, std::string>>{{ID_TRAY_OPEN, "打开"},
                                                                 {ID_TRAY_EXIT, "退出"}}));
    EXPECT_TRUE(g_menuChoices.empty());  // reading the menu chose nothing

    // Event(id, "clicked", data, timestamp); the pump after each click lets its command be
    // recorded before the next, so the order Open then Exit can be checked.
    for (const gint32 id : {ID_TRAY_OPEN, ID_TRAY_EXIT}) {
        GVariant* done = CallItem(host, item, menu.c_str(), "com.canonical.dbusmenu", "Event",
                                  g_variant_new("(isvu)", id, "clicked",
                                                g_variant_new_int32(0), 0U));
        ASSERT_NE(done, nullptr);
        g_variant_unref(done);
        Pump(100);
    }
    EXPECT_EQ(g_menuChoices, (std::vector<UINT>{ID_TRAY_OPEN, ID_TRAY_EXIT}));

    // Notices from the menu steps are dropped so that only Activate's are compared.
    g_trayNotices.clear();
    GVariant* activated = CallItem(host, item, "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                                   "Activate", g_variant_new("(ii)", 10, 10));
    ASSERT_NE(activated, nullptr);
    g_variant_unref(activated);
    Pump(100);
    EXPECT_EQ(g_trayNotices, (std::vector<LPARAM>{WM_LBUTTONUP}));

    ASSERT_NE(Shell_NotifyIconW(NIM_DELETE, &data), 0);
    // Waits up to 50 x 20 ms for the watcher to see the item leave, stopping early once it does.
    for (int i = 0; i < 50 && !watcher.Items().empty(); ++i) {
        Pump(20);
    }
    EXPECT_TRUE(watcher.Items().empty());
    // The host connection is closed before the fixture stops the bus in TearDown.
    g_dbus_connection_close_sync(host, nullptr, nullptr);
    g_object_unref(host);
}

TEST_F(GtkShell, TrayDocksTheIconReportsClicksAndLetsItGo) {
    XembedTray tray(s_display->name(), 1000, 990);
    NOTIFYICONDATAW data = IconData();
    ASSERT_NE(Shell_NotifyIconW(NIM_ADD, &data), 0);
    Pump(200);
    ASSERT_EQ(tray.Icons().size(), 1U);

    // The pointer goes to the centre of the first embedded icon, given as "x y" for xdotool.
    const std::string at =
        std::to_string(tray.IconCentreX(0)) + " " + std::to_string(tray.IconCentreY());
    ASSERT_TRUE(Xdotool("mousemove " + at + " click 1"));
    Pump(300);
    ASSERT_TRUE(Xdotool("click 3"));
    Pump(300);
    // Two clicks 50 ms apart are expected to report as WM_LBUTTONUP, then WM_LBUTTONDBLCLK and
    // WM_LBUTTONUP, the last three entries expected below.
    ASSERT_TRUE(Xdotool("click --repeat 2 --delay 50 1"));
    Pump(300);
    EXPECT_EQ(g_trayNotices, (std::vector<LPARAM>{WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONUP,
                                                  WM_LBUTTONDBLCLK, WM_LBUTTONUP}));

    ASSERT_NE(Shell_NotifyIconW(NIM_DELETE, &data), 0);
    Pump(200);
    EXPECT_TRUE(tray.Icons().empty());
    // The icon is already gone, so a second delete fails.
    EXPECT_EQ(Shell_NotifyIconW(NIM_DELETE, &data), 0);
}

// A worker's box shows on the user-interface thread, which keeps running its message loop, and
// the worker gets the answer given there.
TEST_F(GtkShell, WorkersMessageBoxIsAnsweredOnTheInterfaceThread) {
    // -1 means no answer yet; the worker writes the value and the main thread reads it after join.
    std::atomic<int> answer{-1};
    // The test expects this quit, posted from the worker once the box returns, to end the main
    // thread's loop with code 0.
    std::thread worker([&answer] {
        answer = MessageBoxW(nullptr, L"此操作将退出游戏，是否继续？", L"提示",
                             MB_YESNO | MB_DEFBUTTON2);
        PostQuitMessage(0);
    });
    // Waits for a visible window titled exactly 提示 and presses Return, which picks the default
    // button.
    std::thread person([] {
        if (!Xdotool("search --sync --onlyvisible --name '^提示$'") || !Xdotool("key Return")) {
            PostQuitMessage(1);  // ending the loop releases the waiting worker
        }
    });
    MSG msg{};
    // The box is shown and answered through this loop; after WM_QUIT, msg.wParam holds the quit
    // code, 0 from the worker or 1 when the person thread failed.
    while (GetMessageW(&msg, nullptr, 0, 0) != 0) {
        DispatchMessageW(&msg);
    }
    person.join();
    worker.join();
    EXPECT_EQ(msg.wParam, 0U);
    // MB_DEFBUTTON2 makes No the default, so Return answers IDNO.
    EXPECT_EQ(answer, IDNO);  // the default button
}

}  // namespace

// The game window's settings menu, tray icon and tray menu on the fake backend, routed through
// the client's own window procedure as in the program.
#include <gtest/gtest.h>

#include <cwchar>

#include "windows/ClientMessages.h"
#include "app/Entry.h"
#include "app/GlobalModule.h"
#include "platform/fake/fake_browser.h"
#include "platform/fake/fake_ui.h"

namespace fake = plat::fake;

namespace {

// Command identifiers of the menu items: the settings menu holds the first two and the tray menu
// the last two, as the TrackPopupMenu checks below confirm.
constexpr UINT kRefresh = 32774;
constexpr UINT kClearCache = 32778;
constexpr UINT kOpen = 32781;
constexpr UINT kExit = 32782;

class GameTrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        g_module.Reset();
        // Each artwork id is registered at 30x24 except 148 at 65x38; icon 151 is the one the tray
        // icon's handle is compared against.
        for (WORD id : {137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 157, 158, 159, 160,
                        161, 162, 163, 164, 165, 167}) {
            fake::RegisterBitmap(id, 30, 24);
        }
        fake::RegisterBitmap(148, 65, 38);
        fake::RegisterIcon(151);
        std::wcscpy(g_module.m_szWindowClass, L"velkora-game-test");
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // Registering MainWndProc under the module's class name sends the game window's messages
        // through the client's own procedure rather than straight to the form.
        windowClass.lpfnWndProc = MainWndProc;
        windowClass.lpszClassName = g_module.m_szWindowClass;
        RegisterClassExW(&windowClass);
        m_game = new CFormGame(g_module);  // the application object frees it once it is destroyed
        g_module.m_pFormGame = m_game;
        m_game->SetRect(RECT{0, 0, 1250, 700});
        // Each test starts maximised; calls are cleared last so the tests see only the calls they
        // caused.
        m_game->OnCreate(L"http://game.test/");
        m_game->Maximize();
        m_hwnd = m_game->GetHwnd();
        fake::ClearCalls();
    }

    void TearDown() override {
        // Once a test has destroyed the window the module pointer is null and DestroyWindow is
        // skipped.
        if (g_module.m_pFormGame != nullptr) {
            DestroyWindow(m_hwnd);
        }
        g_module.Reset();  // the game window's object freed while the fake backend is still alive
        // A popup menu that any test left alive shows up here as a nonzero count.
        EXPECT_EQ(plat::LiveMenuCount(), 0);
    }

    bool Visible() const { return fake::WindowState(m_hwnd)->visible(); }
    bool Destroyed() const { return fake::WindowState(m_hwnd)->destroyed; }
    // wParam 156 is the icon identifier MinimizeToTray registers, and lParam the mouse message, as
    // the shell delivers tray notifications.
    LRESULT Notify(UINT mouse) { return SendMessageW(m_hwnd, WM_TRAY_NOTIFY, 156, mouse); }

    CFormGame* m_game = nullptr;
    HWND m_hwnd = nullptr;
};

TEST_F(GameTrayTest, SettingsMenuOpensBelowTheButtonAndActsOnTheChoice) {
    struct Case {
        UINT choice;
        bool handled;
        int refreshes;
        int cacheClears;
    };
    const Case cases[] = {
        {0, false, 0, 0},  // dismissed
        {kRefresh, true, 1, 0},
        {kClearCache, true, 0, 1},
        {kOpen, false, 0, 0},  // not an item of this menu
    };
    // The first pass runs maximised as SetUp left it; Restore is called once, before the second
    // pass.
    for (bool maximized : {true, false}) {
        if (!maximized) {
            m_game->Restore();
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "choice " << c.choice << " maximized " << maximized);
            fake::ClearCalls();
            // The refresh count is zeroed and cache clears are measured as a difference, since
            // both accumulate across cases.
            fake::BrowserIn(m_game->m_view.m_hWnd)->refreshes = 0;
            const int clearsBefore = fake::BrowserCacheClears();
            fake::PushMenuChoice(c.choice);
            // Only the two items of this menu count as handled; a dismissed menu (0) and kOpen
            // both give false and do nothing.
            EXPECT_EQ(m_game->ShowSettingsMenu(), c.handled);

            const auto tracks = fake::CallsTo("TrackPopupMenu");
            ASSERT_EQ(tracks.size(), 1u);
            RECT button = m_game->m_btnSettings.GetRect();
            // The menu opens at the button's bottom-left corner, converted from client to screen
            // coordinates, so it lands under the button in either mode.
            POINT corner{button.left, button.bottom};
            ClientToScreen(m_hwnd, &corner);
            EXPECT_EQ(tracks[0].x, corner.x);
            EXPECT_EQ(tracks[0].y, corner.y);
            EXPECT_EQ(tracks[0].flags, TPM_RETURNCMD | TPM_RIGHTBUTTON);
            EXPECT_EQ(tracks[0].hwnd, m_hwnd);
            ASSERT_EQ(tracks[0].menu.size(), 2u);
            EXPECT_EQ(tracks[0].menu[0].id, kRefresh);
            EXPECT_EQ(tracks[0].menu[0].text, L"刷新");
            EXPECT_EQ(tracks[0].menu[1].id, kClearCache);
            EXPECT_EQ(tracks[0].menu[1].text, L"清理缓存");

            EXPECT_EQ(fake::BrowserIn(m_game->m_view.m_hWnd)->refreshes, c.refreshes);
            EXPECT_EQ(fake::BrowserCacheClears() - clearsBefore, c.cacheClears);
            const auto boxes = fake::CallsTo("MessageBoxW");
            // Only a cache clear shows a box: one OK box owned by the game window.
            ASSERT_EQ(boxes.size(), static_cast<size_t>(c.cacheClears));
            if (c.cacheClears > 0) {
                EXPECT_EQ(boxes[0].text, L"缓存清理完毕！");
                EXPECT_EQ(boxes[0].caption, L"提示");
                EXPECT_EQ(boxes[0].flags, MB_OK);
                EXPECT_EQ(boxes[0].hwnd, m_hwnd);
            }
            // The popup menu is destroyed after every choice, dismissed or not.
            EXPECT_EQ(plat::LiveMenuCount(), 0);
        }
    }
}

TEST_F(GameTrayTest, MinimizeToTrayAddsTheIconAndHidesTheWindow) {
    m_game->MinimizeToTray();
    const auto icons = fake::TrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].hWnd, m_hwnd);
    EXPECT_EQ(icons[0].uID, 156u);
    // The icon carries a callback message, an icon and a tip, and its notifications arrive as
    // WM_TRAY_NOTIFY.
    EXPECT_EQ(icons[0].uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    EXPECT_EQ(icons[0].uCallbackMessage, WM_TRAY_NOTIFY);
    EXPECT_EQ(icons[0].hIcon, LoadIconW(nullptr, MAKEINTRESOURCEW(151)));
    EXPECT_STREQ(icons[0].szTip, L"Velkora");
    // The flag is set only because the shell accepted the icon; the window is hidden rather than
    // minimised.
    EXPECT_TRUE(m_game->m_bTrayIcon);
    EXPECT_FALSE(Visible());
}

TEST_F(GameTrayTest, WithoutANotificationAreaTheWindowGoesToTheTaskBar) {
    // With the shell refusing NIM_ADD, MinimizeToTray falls back to minimising, leaving the window
    // visible on the task bar.
    fake::SetTrayAvailable(false);
    m_game->MinimizeToTray();
    EXPECT_FALSE(m_game->m_bTrayIcon);
    EXPECT_TRUE(Visible());
    EXPECT_TRUE(fake::WindowState(m_hwnd)->minimized);
    // RemoveTrayIcon reports false when there is no icon to remove.
    EXPECT_FALSE(m_game->RemoveTrayIcon());
    // Destroying the window issues no Shell_NotifyIconW call of its own when no icon was added.
    DestroyWindow(m_hwnd);
    EXPECT_EQ(fake::CallsTo("Shell_NotifyIconW").size(), 1u);  // the refused NIM_ADD only
}

TEST_F(GameTrayTest, TrayClicksAndTheTrayMenu) {
    struct Case {
        const char* what;
        UINT mouse;
        UINT choice;  // of the tray menu, when it opens
        int answer;   // to the exit question, when it is asked
        bool menu;
        bool question;
        bool visible;
        bool iconStays;
        bool destroyed;
    };
    // Left click and double click bring the window back and drop the icon; a move or a left press
    // changes nothing; a right release opens the tray menu, where Open acts as a left click and
    // Exit asks first, destroying the window only on IDYES.
    const Case cases[] = {
        {"left click", WM_LBUTTONUP, 0, 0, false, false, true, false, false},
        {"double click", WM_LBUTTONDBLCLK, 0, 0, false, false, true, false, false},
        {"mouse move", WM_MOUSEMOVE, 0, 0, false, false, false, true, false},
        {"left press", WM_LBUTTONDOWN, 0, 0, false, false, false, true, false},
        {"menu dismissed", WM_RBUTTONUP, 0, 0, true, false, false, true, false},
        {"open", WM_RBUTTONUP, kOpen, 0, true, false, true, false, false},
        {"exit, no", WM_RBUTTONUP, kExit, IDNO, true, true, false, true, false},
        {"exit, yes", WM_RBUTTONUP, kExit, IDYES, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh game window: TearDown destroys the previous one, or skips that
        // once a case destroyed it, and SetUp builds a new one.
        TearDown();
        SetUp();
        m_game->MinimizeToTray();
        ASSERT_FALSE(Visible());
        fake::ClearCalls();
        // The tray menu opens at the cursor, so the cursor is set to a known point that the x and
        // y checks compare with.
        fake::SetCursorPosition(POINT{1800, 1030});
        // A menu choice or box answer is queued only when the case expects that menu or box to
        // open.
        if (c.menu) {
            fake::PushMenuChoice(c.choice);
        }
        if (c.question) {
            fake::PushMessageBoxAnswer(c.answer);
        }
        // Every tray notification returns 0, whatever it did.
        EXPECT_EQ(Notify(c.mouse), 0);

        const auto tracks = fake::CallsTo("TrackPopupMenu");
        ASSERT_EQ(tracks.size(), c.menu ? 1u : 0u);
        if (c.menu) {
            EXPECT_EQ(tracks[0].x, 1800);
            EXPECT_EQ(tracks[0].y, 1030);
            EXPECT_EQ(tracks[0].flags, TPM_RETURNCMD | TPM_RIGHTBUTTON);
            EXPECT_EQ(tracks[0].hwnd, m_hwnd);
            ASSERT_EQ(tracks[0].menu.size(), 2u);
            EXPECT_EQ(tracks[0].menu[0].id, kOpen);
            EXPECT_EQ(tracks[0].menu[0].text, L"打开");
            EXPECT_EQ(tracks[0].menu[1].id, kExit);
            EXPECT_EQ(tracks[0].menu[1].text, L"退出");
        }
        const auto boxes = fake::CallsTo("MessageBoxW");
        ASSERT_EQ(boxes.size(), c.question ? 1u : 0u);
        if (c.question) {
            EXPECT_EQ(boxes[0].text, L"此操作将退出游戏，是否继续？");
            EXPECT_EQ(boxes[0].caption, L"提示");
            EXPECT_EQ(boxes[0].flags, MB_YESNO | MB_DEFBUTTON2);
        }
        EXPECT_EQ(Destroyed(), c.destroyed);
        // The module's pointer becomes null exactly when the window was destroyed.
        EXPECT_EQ(g_module.m_pFormGame == nullptr, c.destroyed);
        if (!c.destroyed) {
            EXPECT_EQ(Visible(), c.visible);
        }
        EXPECT_EQ(fake::TrayIcons().size(), c.iconStays ? 1u : 0u);
        EXPECT_EQ(m_game->m_bTrayIcon, c.iconStays) << "the flag follows the icon";
    }
}

TEST_F(GameTrayTest, DestroyingTheGameWindowRemovesItsIcon) {
    m_game->MinimizeToTray();
    ASSERT_EQ(fake::TrayIcons().size(), 1u);
    // As when the page leaves the game while the window is in the tray.
    m_game->Close();
    // Closing the game window while it sits in the tray removes the icon and clears the module's
    // pointer.
    EXPECT_TRUE(fake::TrayIcons().empty());
    EXPECT_EQ(g_module.m_pFormGame, nullptr);
}

}  // namespace

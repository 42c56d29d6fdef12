/*
 * Tests the client's address parsing and title cleaning, then drives the login, background, game
 * and progress windows on the fake backend. The ClientWindows fixture registers MainWndProc,
 * creates the login and background windows, and resets the shared global module before and after
 * each test. A game window appears when WM_ENTER_GAME reaches the login window and is reachable
 * through g_module.m_pFormGame until leaving the game clears that pointer. The fake records API
 * calls, window state and queued messages, which each test reads back after driving clicks,
 * browser events or upgrade stages.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "windows/ClientMessages.h"
#include "app/Entry.h"
#include "app/GlobalModule.h"
#include "net/DownloadPool.h"
#include "platform/fake/fake_browser.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/fake_ui.h"
#include "windows/LoginNavigation.h"

namespace fake = plat::fake;

namespace {

// The key is matched anywhere, even inside a longer name, so "xwd_server=S1" wins over the later
// "wd_server=S2"; a missing key gives an empty value, and a value stops at the next '&'.
TEST(Addresses, QueryValuesAndTitles) {
    const struct {
        const wchar_t* key;
        const wchar_t* address;
        const wchar_t* value;
    } queries[] = {
        {L"wd_server", L"http://h/e?wd_username=a&wd_server=S12&wd_entergame=1", L"S12"},
        {L"wd_server", L"http://h/e?wd_server=S3", L"S3"},
        {L"wd_server", L"http://h/e?wd_entergame=1", L""},
        {L"wd_server", L"http://h/e?xwd_server=S1&wd_server=S2", L"S1"},  // first anywhere
    };
    for (const auto& q : queries) {
        EXPECT_EQ(GetQueryValue(q.key, q.address), q.value) << q.address;
    }
    // As the two cases show, text before each 《 is dropped and each 》 becomes '-':
    // "Tiv《Velkora》S12" gives "Velkora-S12", and "Tiv《A》Tiv《B》" gives "A-B-".
    EXPECT_EQ(CleanTitle(L"Tiv《Velkora》S12"), L"Velkora-S12");
    EXPECT_EQ(CleanTitle(L"Tiv《A》Tiv《B》"), L"A-B-");
}

// The client's windows on the fake backend, created as the normal start creates them.
class ClientWindows : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        g_module.Reset();
        fake::ClearOpenedAddresses();
        std::wcscpy(g_module.m_szWindowClass, L"stavel");
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = MainWndProc;
        windowClass.lpszClassName = L"stavel";
        RegisterClassExW(&windowClass);
        g_module.m_strVersionCheckUrl.clear();  // the version check fails at once, offline
        CFormLogin& login = g_module.m_formLogin;
        login.SetRect(RECT{0, 0, 1024, 700});
        // The login window must exist before the background window, which is created at the same
        // 1024x700 rectangle.
        ASSERT_TRUE(login.OnCreate());
        g_module.m_formBack.SetRect(RECT{0, 0, 1024, 700});
        g_module.m_formBack.OnCreate();
    }
    void TearDown() override {
        if (g_module.m_pFormGame != nullptr) {
            // A game window a test left open is destroyed before the module is reset.
            DestroyWindow(g_module.m_pFormGame->GetHwnd());
        }
        // The task pool is stopped before Reset clears the module.
        g_module.m_pTaskPool->Stop();
        g_module.Reset();
    }
    // The game window's artwork in the sizes of the real resources.
    static void RegisterGameBitmaps() {
        // Each artwork id is first registered at 0x0 so every load finds a bitmap; the list below
        // then gives real sizes to some ids, and the rest stay 0x0.
        for (int id : {148, 140, 138, 158, 142, 161, 141, 160, 143, 162, 137, 157, 147, 165, 139,
                       159, 144, 163, 145, 167, 146, 164}) {
            fake::RegisterBitmap(id, 0, 0);
        }
        const struct {
            int id, width, height;
        } sizes[] = {{148, 65, 38}, {140, 33, 33}, {138, 31, 28}, {142, 30, 28}, {141, 32, 28},
                     {137, 32, 28}, {147, 52, 24}, {139, 52, 24}, {144, 52, 24}, {145, 52, 24},
                     {146, 52, 24}};
        for (const auto& s : sizes) {
            fake::RegisterBitmap(s.id, s.width, s.height);
        }
    }
    static POINT Centre(const CKXBaseControl& control) {
        const RECT r = control.GetRect();
        // Integer midpoint of the control's rectangle; the restored close button's 1219..1250
        // gives x 1234.
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    fake::FakeBrowser& LoginPage() { return *fake::BrowserIn(g_module.m_formLogin.m_view.m_hWnd); }
    // Counts WM_ENTER_GAME messages still in the fake queue; nothing dispatches them here, so
    // tests compare counts before and after.
    int PostedEnterGame() {
        int count = 0;
        for (const MSG& msg : fake::PendingMessages()) {
            count += msg.message == WM_ENTER_GAME ? 1 : 0;
        }
        return count;
    }
};

TEST_F(ClientWindows, BeforeNavigateTakesUserAndServerAndEntersOnTheMarker) {
    // The user name runs to the end of the address, while the server stops at '&'; entering is a
    // case-sensitive substring test, so wd_entergame=10 enters and WD_ENTERGAME does not.
    const struct {
        const wchar_t* address;
        bool enters;
        const wchar_t* user;
        const wchar_t* server;
    } cases[] = {
        {L"http://h/e?wd_username=alice&wd_server=S12&wd_entergame=1", true,
         L"alice&wd_server=S12&wd_entergame=1", L"S12"},
        {L"http://h/e?wd_entergame=10&wd_server=S2", true, L"", L"S2"},  // a substring test
        {L"http://h/e?WD_ENTERGAME=1&wd_server=S2", false, L"", L""},
        {L"http://h/e?wd_entergame=1", true, L"", L""},
    };
    for (const auto& c : cases) {
        // Clearing the user and setting the server to "old" shows that every address overwrites
        // both, even with an empty value.
        g_module.m_strUserName.clear();
        g_module.m_strGameServer = L"old";
        const int before = PostedEnterGame();
        // The navigation is cancelled exactly when the game is entered, which posts one
        // WM_ENTER_GAME and keeps the address as the game URL.
        const bool cancelled = LoginPage().RaiseBeforeNavigate(c.address);
        EXPECT_EQ(cancelled, c.enters) << c.address;
        EXPECT_EQ(PostedEnterGame() - before, c.enters ? 1 : 0) << c.address;
        EXPECT_EQ(g_module.m_strUserName, c.user) << c.address;
        EXPECT_EQ(g_module.m_strGameServer, c.server) << c.address;
        if (c.enters) {
            EXPECT_EQ(g_module.m_formLogin.GetGameUrl(), c.address);
        }
    }
}

TEST_F(ClientWindows, PageErrorShowsTheRetryTextAndNothingAfterTheReturn) {
    HWND login = g_module.m_formLogin.GetHwnd();
    // The page loads at its place and size, drawn by the time the window comes on screen; a
    // failed load takes it out of sight, and the retry's load brings it back.
    const auto viewPlace = [] {
        const fake::WindowInfo view = *fake::WindowState(g_module.m_formLogin.m_view.m_hWnd);
        return std::vector<int>{view.x, view.y, view.width, view.height};
    };
    // The page view's x, y, width and height while it is on screen.
    const std::vector<int> pageArea{355, 244, 606, 394};
    EXPECT_EQ(viewPlace(), pageArea);
    fake::ClearCalls();
    LoginPage().RaiseNavigateError(L"http://127.0.0.1:47801/controller/client.php?x", E_FAIL);
    EXPECT_NE(g_module.m_formLogin.m_lblRetry.GetText().find(L"异常"), std::wstring::npos);
    EXPECT_TRUE(fake::WindowState(login)->visible());
    const fake::Call placed = fake::CallsTo("SetWindowPos").front();
    EXPECT_EQ(placed.hwnd, login);
    // Centred on the fake's 1920x1040 work area: x (1920 − 1024) / 2 = 448, y (1040 − 700) / 2 =
    // 170.
    EXPECT_EQ(placed.x, (1920 - 1024) / 2);
    EXPECT_EQ(placed.y, (1040 - 700) / 2);
    EXPECT_EQ(placed.flags, 0x49u);
    // The view's right edge lies left of 0, so it is out of sight.
    EXPECT_LT(viewPlace()[0] + viewPlace()[2], 0);

    // Retrying keeps the windows where they are.
    POINT onRetry{500, 440};
    // A button-up at (500, 440) counts as a click on the retry label and replaces the error text.
    g_module.m_formLogin.OnLButtonUp(0, &onRetry);
    EXPECT_EQ(g_module.m_formLogin.m_lblRetry.GetText(), L"正在检测您的网络环境，请稍后...");
    fake::ClearCalls();
    LoginPage().RaiseNavigateComplete(L"http://127.0.0.1:47801/controller/client.php?x", nullptr);
    // The completed load places the login window again, with flags other than those of the failed
    // load.
    EXPECT_EQ(fake::CallsTo("SetWindowPos").front().flags, 0x4Bu);
    EXPECT_EQ(viewPlace(), pageArea);

    // After ReturnFromGame, neither a failed nor a completed load moves the login window.
    g_module.m_formLogin.ReturnFromGame();
    fake::ClearCalls();
    LoginPage().RaiseNavigateError(L"http://x/", E_FAIL);
    LoginPage().RaiseNavigateComplete(L"http://x/", nullptr);
    EXPECT_TRUE(fake::CallsTo("SetWindowPos").empty());
}

TEST_F(ClientWindows, GameWindowLayoutFollowsTheWorkArea) {
    RegisterGameBitmaps();
    // Sent rather than posted, so the game window exists when SendMessageW returns.
    SendMessageW(g_module.m_formLogin.GetHwnd(), WM_ENTER_GAME, 0, 0);
    CFormGame* game = g_module.m_pFormGame;
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(fake::WindowState(game->GetHwnd())->width, 1920);
    EXPECT_EQ(fake::WindowState(game->GetHwnd())->height, 1040);
    // Maximised to the 1920-wide work area, the close button's left is 1920 − 31 = 1889, the same
    // 31 width as its restored 1219..1250.
    EXPECT_EQ(game->m_btnClose.GetRect().left, 1889);
    EXPECT_EQ(fake::WindowState(game->m_view.m_hWnd)->y, 38);
    EXPECT_FALSE(fake::WindowState(g_module.m_formLogin.GetHwnd())->visible());

    ASSERT_TRUE(game->Restore());
    // Restored to 1250 wide: four window buttons packed from the right edge (31, 32, 30 and 32
    // wide), a 20-pixel gap to 1105, then five 52-wide tool buttons 5 apart, e.g. settings
    // 1053..1105 and service 996..1048.
    const struct {
        const CKXButton* button;
        LONG left, right, top;
    } expected[] = {
        {&game->m_btnClose, 1219, 1250, 1},      {&game->m_btnMaximize, 1187, 1219, 1},
        {&game->m_btnMinimize, 1157, 1187, 1},   {&game->m_btnTray, 1125, 1157, 1},
        {&game->m_btnSettings, 1053, 1105, 5},   {&game->m_btnService, 996, 1048, 5},
        {&game->m_btnForum, 939, 991, 5},        {&game->m_btnHome, 882, 934, 5},
        {&game->m_btnPay, 825, 877, 5},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(e.button->GetRect().left, e.left);
        EXPECT_EQ(e.button->GetRect().right, e.right);
        EXPECT_EQ(e.button->GetRect().top, e.top);
    }
    EXPECT_EQ(game->m_imgIcon.GetRect().bottom, 35);
    EXPECT_EQ(game->m_lblTitle.GetRect().left, 48);
    // Restored and centred: (1920 − 1250) / 2 = 335.
    EXPECT_EQ(fake::WindowState(game->GetHwnd())->x, (1920 - 1250) / 2);

    fake::BrowserIn(game->m_view.m_hWnd)->RaiseTitleChange(L"Tiv《Velkora》S3");
    EXPECT_EQ(game->m_lblTitle.GetText(), L"Velkora-S3");

    // Leaving the game: no question, the login window comes back and reloads its page.
    fake::BrowserIn(game->m_view.m_hWnd)->RaiseBeforeNavigate(L"http://h/leave?wd_returnlogin=1");
    // Leaving destroys the game window and clears the module's pointer.
    EXPECT_EQ(g_module.m_pFormGame, nullptr);
    EXPECT_TRUE(fake::CallsTo("MessageBoxW").empty());
    EXPECT_TRUE(fake::WindowState(g_module.m_formLogin.GetHwnd())->visible());
    EXPECT_TRUE(g_module.m_formLogin.m_bReturned);
    EXPECT_EQ(LoginPage().navigations.back(), g_module.GetLoginUrl());
}

// The page's marker seen twice before the first request was handled: one game window, the open
// one, brought back from the tray and forward; no second window left behind with dead buttons.
TEST_F(ClientWindows, ASecondEnterGameBringsTheOpenGameWindowForward) {
    HWND login = g_module.m_formLogin.GetHwnd();
    SendMessageW(login, WM_ENTER_GAME, 0, 0);
    CFormGame* game = g_module.m_pFormGame;
    ASSERT_NE(game, nullptr);
    game->MinimizeToTray();
    // Window count taken after the game window went to the tray, so a second window would raise
    // it.
    const std::size_t windows = fake::AllWindows().size();

    // A second WM_ENTER_GAME reuses the open game window instead of creating one.
    SendMessageW(login, WM_ENTER_GAME, 0, 0);
    EXPECT_EQ(g_module.m_pFormGame, game);
    EXPECT_EQ(fake::AllWindows().size(), windows);
    EXPECT_TRUE(IsWindowVisible(game->GetHwnd()));
    EXPECT_FALSE(game->m_bTrayIcon);
    EXPECT_EQ(fake::ForegroundWindow(), game->GetHwnd());
    EXPECT_FALSE(IsWindowVisible(login));
}

// A control fires only when the button went down and came up over it; a press on one button
// released over another does neither's work, and the pressed look goes.
TEST_F(ClientWindows, AGameWindowButtonFiresOnlyWhenPressedAndReleasedOnIt) {
    RegisterGameBitmaps();
    SendMessageW(g_module.m_formLogin.GetHwnd(), WM_ENTER_GAME, 0, 0);
    CFormGame* game = g_module.m_pFormGame;
    ASSERT_NE(game, nullptr);
    const struct {
        const char* name;
        const CKXBaseControl* press;
        const CKXBaseControl* release;
        bool asksToQuit;  // the close button's work
        bool switchesMode;  // the maximise button's work
    } cases[] = {
        {"close on close", &game->m_btnClose, &game->m_btnClose, true, false},
        {"minimise then close", &game->m_btnMinimize, &game->m_btnClose, false, false},
        {"close then minimise", &game->m_btnClose, &game->m_btnMinimize, false, false},
        {"title then maximise", &game->m_lblTitle, &game->m_btnMaximize, false, false},
        {"maximise on maximise", &game->m_btnMaximize, &game->m_btnMaximize, false, true},
        {"maximise then off any control", &game->m_btnMaximize, nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Captured per case, since "maximise on maximise" switches the mode for every case after
        // it.
        const bool maximized = game->m_bMaximized;
        fake::ClearCalls();
        const POINT down = Centre(*c.press);
        // (600, 300) is taken as a point off every control.
        const POINT up = c.release != nullptr ? Centre(*c.release) : POINT{600, 300};
        fake::SendMouse(game->GetHwnd(), WM_LBUTTONDOWN, down.x, down.y);
        fake::SendMouse(game->GetHwnd(), WM_LBUTTONUP, up.x, up.y);
        EXPECT_EQ(fake::CallsTo("MessageBoxW").size(), c.asksToQuit ? 1u : 0u);
        EXPECT_EQ(game->m_bMaximized != maximized, c.switchesMode);
        EXPECT_FALSE(fake::WindowState(game->GetHwnd())->minimized);
        // No button may keep state 2 after the release, wherever the release happened.
        EXPECT_NE(game->m_btnClose.m_nState, 2);
        EXPECT_NE(game->m_btnMinimize.m_nState, 2);
        EXPECT_NE(game->m_btnMaximize.m_nState, 2);
    }
}

// A page's title of a megabyte: the label keeps a bounded part of it and, in either mode, ends
// short of the tool bar, whose buttons keep their clicks.
TEST_F(ClientWindows, AHugeTitleNeitherGrowsTheLabelNorCoversTheToolBar) {
    RegisterGameBitmaps();
    SendMessageW(g_module.m_formLogin.GetHwnd(), WM_ENTER_GAME, 0, 0);
    CFormGame* game = g_module.m_pFormGame;
    ASSERT_NE(game, nullptr);
    // 1 << 20 is 1,048,576 characters.
    fake::BrowserIn(game->m_view.m_hWnd)->RaiseTitleChange(std::wstring(1 << 20, L'界'));
    EXPECT_LE(game->m_lblTitle.GetText().size(), 256u);
    for (bool maximized : {true, false}) {
        SCOPED_TRACE(maximized ? "maximised" : "restored");
        ASSERT_TRUE(maximized ? game->Maximize() : game->Restore());
        for (int paint = 0; paint < 2; ++paint) {  // before and after a paint measures the text
            // The label must end left of the leftmost tool button, and a hit on each sampled
            // button's centre must find that button, not the label.
            EXPECT_LT(game->m_lblTitle.GetRect().right, game->m_btnPay.GetRect().left);
            for (const CKXButton* button : {&game->m_btnPay, &game->m_btnHome, &game->m_btnClose}) {
                EXPECT_EQ(game->HitTest(Centre(*button)), button);
            }
            fake::Paint(game->GetHwnd());
        }
    }
}

// The maximise button shows the mode it switches to, whether the button or a double click on
// the title switched it.
TEST_F(ClientWindows, TheMaximiseButtonFollowsTheModeAfterATitleDoubleClick) {
    RegisterGameBitmaps();
    SendMessageW(g_module.m_formLogin.GetHwnd(), WM_ENTER_GAME, 0, 0);
    CFormGame* game = g_module.m_pFormGame;
    ASSERT_NE(game, nullptr);
    CKXButton& button = game->m_btnMaximize;
    // The normal and hover bitmaps are the look shown while maximised, the alternate pair while
    // restored.
    const auto showsRestore = [&button] {
        return button.m_hBitmap == button.m_hBmpNormal || button.m_hBitmap == button.m_hBmpHover;
    };
    const auto showsMaximize = [&button] {
        return button.m_hBitmap == button.m_hBmpAltNormal ||
               button.m_hBitmap == button.m_hBmpAltHover;
    };
    ASSERT_TRUE(game->m_bMaximized);
    EXPECT_TRUE(showsRestore());
    for (bool maximizedAfter : {false, true, false}) {
        const POINT title = Centre(game->m_lblTitle);
        // A double click on the title plus the following button-up switches the mode once: from
        // maximised, three rounds give false, true, false.
        fake::SendMouse(game->GetHwnd(), WM_LBUTTONDBLCLK, title.x, title.y);
        fake::SendMouse(game->GetHwnd(), WM_LBUTTONUP, title.x, title.y);
        ASSERT_EQ(game->m_bMaximized, maximizedAfter);
        EXPECT_EQ(showsRestore(), maximizedAfter);
        EXPECT_EQ(showsMaximize(), !maximizedAfter);
    }
    // And the button itself, from the restored mode it was left in.
    const POINT onButton = Centre(button);
    fake::SendMouse(game->GetHwnd(), WM_LBUTTONDOWN, onButton.x, onButton.y);
    // Press and release on the button switch the restored window back to maximised.
    fake::SendMouse(game->GetHwnd(), WM_LBUTTONUP, onButton.x, onButton.y);
    EXPECT_TRUE(game->m_bMaximized);
    EXPECT_TRUE(showsRestore());
}


// A top panel or a primary monitor away from (0, 0): maximised, the window covers exactly the
// work area; restored, it is centred on it.
TEST_F(ClientWindows, GameWindowStaysWithinAWorkAreaWithAnOrigin) {
    RegisterGameBitmaps();
    const struct {
        RECT work;
        int restoredX, restoredY;
    } cases[] = {
        {{0, 32, 1920, 1080}, 335, 206},
        {{1920, 0, 3200, 1024}, 1935, 162},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "work from " << c.work.left << "," << c.work.top);
        fake::SetWorkArea(c.work);
        SendMessageW(g_module.m_formLogin.GetHwnd(), WM_ENTER_GAME, 0, 0);
        CFormGame* game = g_module.m_pFormGame;
        ASSERT_NE(game, nullptr);
        // left, top, right, bottom
        using Edges = std::tuple<LONG, LONG, LONG, LONG>;
        const auto placed = [&] {
            const auto w = fake::WindowState(game->GetHwnd());
            return Edges{w->x, w->y, w->x + w->width, w->y + w->height};
        };
        const Edges work{c.work.left, c.work.top, c.work.right, c.work.bottom};
        EXPECT_EQ(placed(), work);
        ASSERT_TRUE(game->Restore());
        EXPECT_EQ(placed(), (Edges{c.restoredX, c.restoredY, c.restoredX + 1250, c.restoredY + 700}));
        ASSERT_TRUE(game->Maximize());
        EXPECT_EQ(placed(), work);
        // Leaving the game before the next case makes the next WM_ENTER_GAME create a window on
        // the new work area.
        fake::BrowserIn(game->m_view.m_hWnd)->RaiseBeforeNavigate(L"http://h/leave?wd_returnlogin=1");
        ASSERT_EQ(g_module.m_pFormGame, nullptr);
    }
}

// The upgrade's stages as the worker posts them: the progress window in place of the login
// windows, its bar following the percentage, then gone with the login back (or, as the upgrader
// starts, gone alone).
TEST_F(ClientWindows, TheProgressWindowStandsInForTheLoginDuringTheDownload) {
    HWND login = g_module.m_formLogin.GetHwnd();
    HWND back = g_module.m_formBack.GetHwnd();
    ShowWindow(login, SW_SHOWNA);
    ShowWindow(back, SW_SHOWNA);
    // The remote version is shown in brackets in the progress label.
    g_module.m_strRemoteVersion = L"3.0.0.2";
    // The stage travels in wParam; MainWndProc is called directly, as the worker's posted message
    // would reach it.
    MainWndProc(login, WM_UPGRADE_WINDOWS, kUpgradeDownloading, 0);
    CFormProgress& progress = g_module.m_formProgress;
    ASSERT_NE(progress.GetHwnd(), nullptr);
    EXPECT_TRUE(IsWindowVisible(progress.GetHwnd()));
    EXPECT_FALSE(IsWindowVisible(login));
    EXPECT_FALSE(IsWindowVisible(back));
    EXPECT_EQ(fake::WindowState(progress.GetHwnd())->text, L"正在下载新版本…");
    EXPECT_EQ(progress.m_label.GetText(), L"正在下载新版本[3.0.0.2]…");
    EXPECT_EQ(progress.m_bar.GetPercent(), 0);
    // The percentage travels in wParam and is shown as given.
    MainWndProc(login, WM_UPGRADE_PROGRESS, 42, 0);
    EXPECT_EQ(progress.m_bar.GetPercent(), 42);

    MainWndProc(login, WM_UPGRADE_WINDOWS, kUpgradeFailed, 0);
    // A failed download destroys the progress window and shows both login windows again.
    EXPECT_EQ(progress.GetHwnd(), nullptr);
    EXPECT_TRUE(IsWindowVisible(login));
    EXPECT_TRUE(IsWindowVisible(back));

    MainWndProc(login, WM_UPGRADE_WINDOWS, kUpgradeDownloading, 0);
    // Once the upgrader starts, the progress window is destroyed and the login window stays
    // hidden.
    MainWndProc(login, WM_UPGRADE_WINDOWS, kUpgradeStarted, 0);
    EXPECT_EQ(progress.GetHwnd(), nullptr);
    EXPECT_FALSE(IsWindowVisible(login));
    g_module.m_strRemoteVersion.clear();
}

}  // namespace

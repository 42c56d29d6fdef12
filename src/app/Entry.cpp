#include "app/Entry.h"

#include <cstdio>
#include <cwchar>
#include <string>

#include "app/DesktopModes.h"
#include "app/GlobalModule.h"
#include "base/ClientVersion.h"
#include "base/CommandLine.h"
#include "base/DiagnosticLog.h"
#include "base/Folders.h"
#include "browser/BrowserProfile.h"
#include "net/DownloadPool.h"
#include "platform/desktop.h"
#include "platform/resources.h"
#include "resource_ids.h"
#include "ui/MessageLoop.h"
#include "ui/Placement.h"
#include "windows/ClientMessages.h"

namespace {

// The same end as a confirmed quit: the windows with pages go while the toolkit still runs, the
// loop ends, and the application object stops the pool.
void QuitOnRequest() {
    if (g_module.m_pFormGame != nullptr) {
        g_module.m_pFormGame->Close();
    }
    PostQuitMessage(0);
    g_module.m_formLogin.Close();
}

void EnterGame() {
    // A second request (the page's marker twice before the first was handled) must not make a
    // second window: the first would stay on screen, unreachable, with buttons that do nothing.
    if (g_module.m_pFormGame != nullptr) {
        g_module.m_pFormGame->BringForward();
        return;
    }
    auto* game = new CFormGame(g_module);
    g_module.m_pFormGame = game;
    game->SetRect(RECT{0, 0, 1250, 700});
    game->OnCreate(g_module.m_formLogin.GetGameUrl());
    game->Maximize();
    ShowWindow(g_module.m_formLogin.GetHwnd(), SW_HIDE);
    ShowWindow(g_module.m_formBack.GetHwnd(), SW_HIDE);
}

void LeaveGame() {
    CFormGame* game = g_module.m_pFormGame;
    g_module.m_pFormGame = nullptr;
    g_module.RetireGameWindow(game);
    g_module.m_formLogin.ReturnFromGame();
    HWND back = g_module.m_formBack.GetHwnd();
    HWND login = g_module.m_formLogin.GetHwnd();
    SetWindowPos(back, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(back, SW_SHOWNA);
    ShowWindow(login, SW_SHOWNA);
    SetForegroundWindow(login);
    RedrawWindow(login, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The login and background windows hidden for the upgrade's download, with the progress window in
// their place; the progress window gone as the upgrader starts; or the login windows shown again
// after the upgrade failed (unless the game window is open, which the player is still using).
void ShowClientWindows(WPARAM stage) {
    HWND login = g_module.m_formLogin.GetHwnd();
    HWND back = g_module.m_formBack.GetHwnd();
    if (stage == kUpgradeDownloading) {
        ShowWindow(login, SW_HIDE);
        ShowWindow(back, SW_HIDE);
        g_module.m_formProgress.ShowFor(g_module.m_strRemoteVersion);
        return;
    }
    g_module.m_formProgress.Hide();
    if (stage != kUpgradeFailed) {
        return;
    }
    if (g_module.m_pFormGame != nullptr) {
        return;
    }
    ShowWindow(back, SW_SHOWNA);
    ShowWindow(login, SW_SHOWNA);
    SetForegroundWindow(login);
}

}  // namespace

LRESULT MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTER_GAME) {
        EnterGame();
        return 0;
    }
    if (message == WM_UPGRADE_WINDOWS) {
        ShowClientWindows(wParam);
        return 0;
    }
    if (message == WM_UPGRADE_PROGRESS) {
        g_module.m_formProgress.SetPercent(static_cast<int>(wParam));
        return 0;
    }
    if (hWnd != nullptr && hWnd == g_module.m_formProgress.GetHwnd()) {
        return g_module.m_formProgress.WindowProc(hWnd, message, wParam, lParam);
    }
    if (hWnd == g_module.m_formLogin.GetHwnd()) {
        return g_module.m_formLogin.WindowProc(hWnd, message, wParam, lParam);
    }
    if (hWnd == g_module.m_formBack.GetHwnd()) {
        return g_module.m_formBack.WindowProc(hWnd, message, wParam, lParam);
    }
    CFormGame* game = g_module.m_pFormGame;
    if (game != nullptr && hWnd == game->GetHwnd()) {
        if (message == WM_DESTROY) {
            // No icon of a destroyed window may stay, e.g. when the page left the game while
            // the window was in the tray.
            game->RemoveTrayIcon();
            LeaveGame();
            return 0;
        }
        return game->WindowProc(hWnd, message, wParam, lParam);
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

namespace {

// The login page is asked for as early as the windows allow, since WebKit's processes start with
// that request; the client's own work (the run count's write, the artwork, the background window)
// goes on while they start.
void RunClient() {
    CFormLogin& login = g_module.m_formLogin;
    // The background's artwork decodes on a thread of its own while the login window and the
    // view are made: until the page's request starts WebKit's processes, the machine's other
    // cores have little else to do.
    g_module.m_formBack.PrepareArtwork();
    // What the profile checks before the first web process may start runs while the engine
    // opens its display and the login window is made.
    OpenBrowserProfile();
    login.SetRect(RECT{0, 0, 1024, 700});
    login.OnCreate();
    // Written once the page is asked for: the sync waits on the disk while the web processes
    // start.
    g_module.SaveRunCount();
    PlaceHidden(login, g_module.IsTopMost());
    g_module.m_formBack.SetRect(RECT{0, 0, 1024, 700});
    g_module.m_formBack.OnCreate();
    PlaceHidden(g_module.m_formBack, g_module.IsTopMost());
    StartIconAnimation();
}

}  // namespace

int Run() {
    const bool install = HasSwitch(L"/setupsucc");
    const bool uninstall = HasSwitch(L"/uninstallsucc");
    if (!install && !uninstall && !HasSwitch(L"/ShowDeskTop")) {
        RunClient();
    } else {
        g_module.SaveRunCount();
        // The report's completion closes the hidden login window, so the window is made before
        // the report can finish, even when the request fails at once.
        CFormLogin& login = g_module.m_formLogin;
        login.CreateHidden();
        if (install) {
            g_module.m_stats.SendInstallReport();
        } else if (uninstall) {
            g_module.m_stats.SendUninstallReport();
        } else {
            ToggleDesktopViaShell();
            PostMessageW(login.GetHwnd(), WM_CLOSE_CLIENT, 0, 0);
        }
    }
    CMessageLoop loop;
    loop.AddMessageFilter(&g_module);
    return loop.Run();
}

int ClientMain() {
    // The installer's and uninstaller's modes show nothing, and a package's install scripts start
    // them without a display.
    const bool reportOnly = HasSwitch(L"/setupsucc") || HasSwitch(L"/uninstallsucc");
    OpenClientLog(GetDataFolder());
    std::string mode;
    for (const wchar_t* known : {L"/setupsucc", L"/uninstallsucc", L"/ShowDeskTop", L"/autorun"}) {
        if (HasSwitch(known)) {
            mode += " " + std::string(known, known + std::wcslen(known));
        }
    }
    LogEvent("start: version " + std::to_string(CLIENT_VERSION) + (mode.empty() ? "" : ",") + mode);
    if (!plat::InitializeUserInterface() && !reportOnly) {
        std::fprintf(stderr, "velkora: cannot open the display\n");
        LogEvent("error: cannot open the display");
        CloseClientLog();
        return 1;
    }
    plat::OnTerminationRequest(QuitOnRequest);
    LoadStringW(g_module.m_hInstance, IDS_APP_TITLE, g_module.m_szTitle, 100);
    LoadStringW(g_module.m_hInstance, IDC_VELKORA, g_module.m_szWindowClass, 100);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = g_module.m_hInstance;
    windowClass.hIcon = LoadIconW(g_module.m_hInstance, MAKEINTRESOURCEW(IDI_MAIN));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = g_module.m_szWindowClass;
    windowClass.hIconSm = windowClass.hIcon;
    RegisterClassExW(&windowClass);
    const int result = Run();
    // The workers end before main returns: the libraries' own exit handlers (TLS among them) run
    // before the application object's destructor and must not find a transfer still going.
    if (g_module.m_pTaskPool) {
        g_module.m_pTaskPool->Stop();
    }
    LogEvent("end: exit code " + std::to_string(result));
    CloseClientLog();
    return result;
}

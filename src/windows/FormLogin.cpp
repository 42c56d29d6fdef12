/*
 * Hosts the login page's browser view inside the background artwork's frame and reacts to the
 * view's notifications. A completed or failed load shows this window and the background form
 * centred. A navigation carrying the enter-game marker is cancelled, its address is kept in
 * m_strGameUrl, and WM_ENTER_GAME is posted. Clicks go through HitTest to a drag, the window
 * buttons, the retry label or the link pages. m_bReturned, set by ReturnFromGame, stops later load
 * results from showing the window again. m_bRetrying, set by a retry click, keeps the window where
 * it is when it is shown again.
 */
#include "windows/FormLogin.h"

#include "resource_ids.h"
#include "base/PlatformAddresses.h"
#include "base/SettingsFile.h"
#include "stats/StatisticsReporter.h"
#include "ui/Bitmaps.h"
#include "ui/Placement.h"
#include "ui/WindowStyles.h"
#include "windows/ClientHost.h"
#include "windows/ClientMessages.h"
#include "windows/LoginNavigation.h"
#include "windows/OpenInBrowser.h"

namespace {

constexpr const wchar_t* kQuitQuestion = L"此操作将退出游戏，是否继续？";
constexpr const wchar_t* kRetryText = L"检测到您的网络异常，点击这里重试！";
constexpr const wchar_t* kRetryingText = L"正在检测您的网络环境，请稍后...";
// The page's rectangle in client coordinates, 606 by 394.
constexpr RECT kPageArea{355, 244, 961, 638};
// A 50 by 50 rectangle above and to the left of the client origin, where a page that failed to
// load is parked out of sight.
constexpr RECT kOutside{-100, -100, -50, -50};
constexpr WPARAM kDragByBackground = SC_MOVE | 1;

// The high bit of GetKeyState is set while the key is held.
bool ControlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

CFormLogin::CFormLogin(ClientHost& host) : m_host(host) {}

CFormLogin::~CFormLogin() = default;

bool CFormLogin::OnCreate() {
    Create(m_host.GetWindowClass(), m_host.GetTitle(), m_host.GetInstance());
    ChangeStyle(m_hWnd, GWL_STYLE, kStyleKeepFrameless, kStyleAddTaskbarMenu);
    ChangeStyle(m_hWnd, GWL_EXSTYLE, kExStyleKeepNoEdges,
                WS_EX_LAYERED | (m_host.IsTopMost() ? WS_EX_TOPMOST : 0));
    // Pixels of kColorKey are not drawn, so the layered background window behind shows through
    // them.
    SetLayeredWindowAttributes(m_hWnd, kColorKey, 0, LWA_COLORKEY);

    // The page first: its request starts the engine's processes, which start while the artwork
    // is decoded. It loads at its own place and size, so that it has laid itself out and drawn
    // when the window comes on screen (the window is off screen until then); a failed load
    // moves it out of sight.
    m_view.CreateBrowser(L"about:blank", m_hWnd, kPageArea);
    m_view.m_openInBrowser = OpenInBrowser;
    m_view.m_webNotify.AddHandler(this, &CFormLogin::OnWebNotify);
    m_view.Navigate(m_host.GetLoginUrl());
    m_view.FocusDocument();

    m_imgBack.LoadFromResource(m_host.GetInstance(), IDB_LOGIN_KEYFILL);
    // The artwork covers the whole 1024 by 700 form, and OnLButtonDown treats any press on it as a
    // drag.
    m_imgBack.SetRect(RECT{0, 0, 1024, 700});
    AddControl(&m_imgBack);

    const struct {
        CKXButton* button;
        int normal;
        int hover;
        RECT rc;
    } buttons[] = {
        {&m_btnMinimize, IDB_LOGIN_MINIMIZE, IDB_LOGIN_MINIMIZE_HOVER, {945, 171, 971, 197}},
        {&m_btnClose, IDB_LOGIN_CLOSE, IDB_LOGIN_CLOSE_HOVER, {972, 163, 999, 191}},
        {&m_btnGuide, IDB_LOGIN_GUIDE, IDB_LOGIN_GUIDE_HOVER, {364, 196, 498, 244}},
        {&m_btnHome, IDB_LOGIN_HOME, IDB_LOGIN_HOME_HOVER, {605, 196, 711, 244}},
        {&m_btnPay, IDB_LOGIN_PAY, IDB_LOGIN_PAY_HOVER, {498, 196, 605, 244}},
        {&m_btnService, IDB_LOGIN_SERVICE, IDB_LOGIN_SERVICE_HOVER, {711, 196, 823, 244}},
        {&m_btnForum, IDB_LOGIN_FORUM, IDB_LOGIN_FORUM_HOVER, {823, 196, 946, 244}},
    };
    for (const auto& b : buttons) {
        b.button->LoadBitmaps(m_host.GetInstance(), b.normal, b.hover, b.hover);
        // Each button sits at a fixed spot on the artwork; its hover image doubles as its pressed
        // image.
        b.button->SetRect(b.rc);
        b.button->m_hCursor = LoadCursorW(nullptr, IDC_HAND);
        AddControl(b.button);
    }

    m_lblRetry.SetOwner(m_hWnd);
    m_lblRetry.SetRect(RECT{498, 428, 818, 454});
    m_lblRetry.SetTextColor(0x00FFFF, false);
    m_lblRetry.SetUnderline(true, false);
    m_lblRetry.SetFontHeight(26, true);
    m_lblRetry.m_hCursor = LoadCursorW(nullptr, IDC_HAND);
    // The label starts empty; only ShowLoginView(true) gives it the retry text.
    AddControl(&m_lblRetry);
    return true;
}

bool CFormLogin::CreateHidden() {
    // Message-only: a package's install scripts start the report modes without a display.
    if (m_hWnd == nullptr) {
        // With HWND_MESSAGE as parent the window is never shown. It is made only once; later calls
        // return whether it exists.
        m_hWnd = CreateWindowExW(0, m_host.GetWindowClass(), m_host.GetTitle(), WS_POPUP, 0, 0, 0,
                                 0, HWND_MESSAGE, nullptr, m_host.GetInstance(), nullptr);
    }
    return m_hWnd != nullptr;
}

void CFormLogin::ReturnFromGame() {
    // Set before Navigate, so the load handlers skip showing the window for this reload.
    m_bReturned = true;
    m_view.Navigate(m_host.GetLoginUrl());
}

bool CFormLogin::ConfirmQuit() {
    return MessageBoxW(m_hWnd, kQuitQuestion, L"提示", MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

LRESULT CFormLogin::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (CKXForm::WindowProc(hWnd, message, wParam, lParam) == 0) {
        return 0;
    }
    switch (message) {
        case WM_DESTROY:
            // Destroying this window ends the message loop.
            PostQuitMessage(0);
            return 0;
        case WM_CLOSE_CLIENT:
            Close();
            return 0;
        case WM_CONFIRM_EXIT:
            // Sent by the progress window's close. "Yes" ends the loop and closes this window;
            // "No" leaves everything as it was.
            if (ConfirmQuit()) {
                PostQuitMessage(0);
                Close();
            }
            return 0;
        default:
            return DefWindowProcW(hWnd, message, wParam, lParam);
    }
}

bool CFormLogin::OnLButtonDown(WPARAM wParam, POINT* pt) {
    CKXBaseControl* hit = HitTest(*pt);
    if (hit == nullptr) {
        return false;
    }
    if (hit == &m_imgBack) {
        SendMessageW(m_hWnd, WM_SYSCOMMAND, kDragByBackground, 0);
        return true;
    }
    return hit->OnLButtonDown(wParam, pt);
}

bool CFormLogin::OnLButtonUp(WPARAM wParam, POINT* pt) {
    CKXBaseControl* hit = HitTest(*pt);
    if (hit == nullptr) {
        return false;
    }
    hit->OnLButtonUp(wParam, pt);
    if (hit == &m_btnMinimize) {
        // The background form carries the task-bar button, so it is the window that gets
        // minimised.
        ShowWindow(m_host.GetBackForm().GetHwnd(), SW_MINIMIZE);
    } else if (hit == &m_btnClose) {
        if (!ConfirmQuit()) {
            return false;
        }
        Close();
    } else if (hit == &m_lblRetry) {
        // kRetryText contains this substring and kRetryingText does not, so a click counts only
        // while the retry prompt shows.
        if (m_lblRetry.GetText().find(L"异常") != std::wstring::npos) {
            // The flag makes ShowLoginView keep the window at its current position when the
            // reload's result shows it.
            m_bRetrying = true;
            m_view.Navigate(m_host.GetLoginUrl());
            m_lblRetry.SetText(kRetryingText, true);
            m_lblRetry.m_hCursor = LoadCursorW(nullptr, IDC_ARROW);
        }
    } else if (hit == &m_btnGuide) {
        OpenInBrowser(addresses::GuidesPage());
    } else {
        return OpenLinkPage(hit, LinkButtons{&m_btnService, &m_btnPay, &m_btnHome, &m_btnForum},
                            m_host.GetPayUrl());
    }
    return true;
}

void CFormLogin::OnWebNotify(UINT code, WPARAM, LPARAM) {
    // The address is read once, before the switch; every case below uses it.
    const std::wstring address = m_view.GetURL();
    switch (code) {
        case WEBNOTIFY_DOCUMENTCOMPLETE:
            // The active report is sent only on the first completed document, guarded by the
            // host's activated flag.
            if (!m_host.IsActivated()) {
                m_host.GetStats().SendActiveReport();
                m_host.SetActivated();
            }
            break;
        case WEBNOTIFY_NAVIGATEERROR:
            if (m_bReturned) {
                break;
            }
            // The failing address is saved under the settings file's Error section before the
            // retry prompt shows.
            IniSetString(L"Error", L"ErrorUrl", address);
            ShowLoginView(true);
            ShowFormCentered(m_host.GetBackForm(), m_bRetrying, m_host.IsTopMost());
            break;
        case WEBNOTIFY_BEFORENAVIGATE: {
            const LoginNavigation navigation = ReadLoginNavigation(address);
            if (navigation.hasUserName) {
                m_host.SetUserName(navigation.userName);
            }
            // The game server is set on every navigation; ReadLoginNavigation fills it only for an
            // address that enters the game.
            m_host.SetGameServer(navigation.gameServer);
            if (navigation.entersGame) {
                // The navigation is cancelled, and the game is entered from the posted message
                // after this notification returns.
                m_view.m_bCancelNavigation = true;
                m_strGameUrl = address;
                PostMessageW(m_hWnd, WM_ENTER_GAME, 0, 0);
            }
            break;
        }
        case WEBNOTIFY_NAVIGATECOMPLETE:
            if (m_bReturned) {
                break;
            }
            ShowLoginView(false);
            ShowFormCentered(m_host.GetBackForm(), m_bRetrying, m_host.IsTopMost());
            // The update check runs after each completed navigation that shows the window.
            m_host.CheckForUpdate();
            break;
        default:
            break;
    }
}

void CFormLogin::ShowLoginView(bool error) {
    const bool topMost = m_host.IsTopMost();
    // Keeps every extended style except WS_EX_APPWINDOW and adds WS_EX_TOOLWINDOW, so this window
    // has no task-bar button of its own.
    ChangeStyle(m_hWnd, GWL_EXSTYLE, ~WS_EX_APPWINDOW,
                WS_EX_TOOLWINDOW | (topMost ? WS_EX_TOPMOST : 0));
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const POINT at = CenteredPosition(client);
    if (error) {
        // The last argument, 0, moves the view without repainting it.
        MoveWindow(m_view.m_hWnd, kOutside.left, kOutside.top, 50, 50, 0);
        m_lblRetry.SetText(kRetryText, true);
        m_lblRetry.m_hCursor = LoadCursorW(nullptr, IDC_HAND);
    } else {
        MoveWindow(m_view.m_hWnd, kPageArea.left, kPageArea.top, kPageArea.right - kPageArea.left,
                   kPageArea.bottom - kPageArea.top, 0);
    }
    UINT flags = SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOSIZE;
    // While retrying, SWP_NOMOVE keeps the window where it is. Otherwise it is hidden first, then
    // moved to the centre and shown.
    if (m_bRetrying) {
        flags |= SWP_NOMOVE;
    } else {
        ShowWindow(m_hWnd, SW_HIDE);
    }
    SetWindowPos(m_hWnd, topMost ? HWND_TOPMOST : HWND_TOP, at.x, at.y, 0, 0, flags);
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
}

void CFormLogin::FollowWithBackground() {
    POINT origin{0, 0};
    // The client origin in screen coordinates; the background form moves there and keeps its size.
    ClientToScreen(m_hWnd, &origin);
    SetWindowPos(m_host.GetBackForm().GetHwnd(), nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE);
}

BOOL CFormLogin::PreTranslateMessage(MSG* msg) {
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
        // Every key-up goes to the view. Key-downs go to it only for Ctrl+C, V, X or Z, Tab
        // (0x09), Enter (0x0D) and Delete (0x2E); any other key returns 0 and is dispatched
        // normally.
        if (msg->message == WM_KEYUP) {
            return m_view.PreTranslateMessage(msg);
        }
        const WPARAM key = msg->wParam;
        const bool editing = (key == 'C' || key == 'V' || key == 'X' || key == 'Z') && ControlDown();
        if (editing || key == 0x09 || key == 0x0D || key == 0x2E) {
            return m_view.PreTranslateMessage(msg);
        }
        return 0;
    }
    if (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST &&
        (msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN)) {
        FollowWithBackground();
    }
    return 0;
}

/*
 * Builds the game window as a title strip of bitmap controls over a browser view, and routes each
 * mouse press, release and double click through HitTest to a window drag, the maximise toggle or a
 * button's action. OnCreate has to run first: it makes the window and adds every control that
 * LayoutControls, Place and the click handlers use. Maximize and Restore both go through Place,
 * which records m_bMaximized and swaps the maximise button's images. The view's notifications set
 * the title label, and close the window when the page asks to return to the login.
 */
#include "windows/FormGame.h"

#include <algorithm>

#include "resource_ids.h"
#include "base/TextUtil.h"
#include "ui/Bitmaps.h"
#include "ui/Placement.h"
#include "ui/WindowStyles.h"
#include "windows/ClientHost.h"
#include "windows/ClientMessages.h"
#include "windows/OpenInBrowser.h"

namespace {

constexpr const wchar_t* kQuitQuestion = L"正在游戏中，确认退出？";
// Sent as WM_SYSCOMMAND's wParam on a press on the title strip, so that the system runs the window
// move.
constexpr WPARAM kDragByTitle = SC_MOVE | 1;
// What the title label keeps of a page's title: the strip shows a few dozen characters, and a
// page may set a title of megabytes, which would be measured again on every paint.
constexpr std::size_t kMaxTitleLength = 256;
// Between the title and the tool bar's first button.
constexpr int kTitleGap = 10;

// Splits a mouse message's lParam into the client x (low word) and y (high word) that HitTest
// takes.
POINT PointFromLParam(LPARAM lParam) {
    return POINT{static_cast<LONG>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                 static_cast<LONG>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

}  // namespace

// The prefix is removed before the closing bracket is replaced; a title with neither comes back
// unchanged.
std::wstring CleanTitle(std::wstring title) {
    return ReplaceAll(ReplaceAll(std::move(title), L"Tiv《", L""), L"》", L"-");
}

CFormGame::CFormGame(ClientHost& host) : m_host(host) {}

CFormGame::~CFormGame() = default;

bool CFormGame::OnCreate(const std::wstring& startAddress) {
    // Everything below uses m_hWnd, so the window has to exist first.
    Create(m_host.GetWindowClass(), m_host.GetTitle(), m_host.GetInstance());
    ChangeStyle(m_hWnd, GWL_STYLE, kStyleKeepNoCaption, kStyleAddTaskbarMenu);

    m_imgTitle.LoadFromResource(m_host.GetInstance(), IDB_GAME_TITLE_STRIP);
    m_imgTitle.m_bTransparent = true;
    AddControl(&m_imgTitle);
    const struct {
        CKXButton* button;
        int normal;
        int hover;
    } buttons[] = {
        {&m_btnMinimize, IDB_GAME_MINIMIZE, IDB_GAME_MINIMIZE_HOVER},
        {&m_btnClose, IDB_GAME_CLOSE, IDB_GAME_CLOSE_HOVER},
        {&m_btnMaximize, IDB_GAME_RESTORE, IDB_GAME_RESTORE_HOVER},
        {&m_btnTray, IDB_GAME_TRAY, IDB_GAME_TRAY_HOVER},
        {&m_btnSettings, IDB_GAME_SETTINGS, IDB_GAME_SETTINGS_HOVER},
        {&m_btnForum, IDB_GAME_FORUM, IDB_GAME_FORUM_HOVER},
        {&m_btnHome, IDB_GAME_HOME, IDB_GAME_HOME_HOVER},
        {&m_btnPay, IDB_GAME_PAY, IDB_GAME_PAY_HOVER},
        {&m_btnService, IDB_GAME_SERVICE, IDB_GAME_SERVICE_HOVER},
    };
    for (const auto& b : buttons) {
        // The hover bitmap is passed twice, so a pressed button looks the same as a hovered one.
        b.button->LoadBitmaps(m_host.GetInstance(), b.normal, b.hover, b.hover);
        // The maximise button has two sets of images: its main set is the restore images, and the
        // alternate set is the maximise images. Place picks between them through m_bAltBitmaps.
        if (b.button == &m_btnMaximize) {
            m_btnMaximize.m_hBmpAltNormal = LoadResourceBitmap(m_host.GetInstance(), IDB_GAME_MAXIMIZE);
            m_btnMaximize.m_hBmpAltHover =
                LoadResourceBitmap(m_host.GetInstance(), IDB_GAME_MAXIMIZE_HOVER);
            m_btnMaximize.m_hBmpAltPressed =
                LoadResourceBitmap(m_host.GetInstance(), IDB_GAME_MAXIMIZE_HOVER);
        }
        b.button->m_hCursor = LoadCursorW(nullptr, IDC_HAND);
        AddControl(b.button);
    }
    m_imgIcon.LoadFromResource(m_host.GetInstance(), IDB_GAME_ICON);
    m_imgIcon.m_bTransparent = true;
    AddControl(&m_imgIcon);

    m_lblTitle.SetOwner(m_hWnd);
    // This text stays until the page reports a title through OnWebNotify.
    m_lblTitle.SetText(L"Velkora", true);
    m_lblTitle.SetTextColor(0x00FFFF, true);
    AddControl(&m_lblTitle);

    // The view starts blank in a fixed rectangle; LayoutControls later moves it below the title
    // strip, across the whole client width.
    m_view.CreateBrowser(L"about:blank", m_hWnd, RECT{308, 170, 910, 547});
    m_view.m_openInBrowser = OpenInBrowser;
    // The handler is added before Navigate so that the start page's title and navigations reach
    // OnWebNotify.
    m_view.m_webNotify.AddHandler(this, &CFormGame::OnWebNotify);
    m_view.Navigate(startAddress);
    return true;
}

bool CFormGame::Place(int x, int y, int width, int height, bool maximized) {
    // Before OnCreate there is no window: the call returns false and changes nothing.
    if (m_hWnd == nullptr) {
        return false;
    }
    SetWindowPos(m_hWnd, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW);
    // Runs after SetWindowPos, because it reads the new client rectangle.
    LayoutControls();
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    UpdateWindow(m_hWnd);
    m_bMaximized = maximized;
    // The button shows the mode it switches to, whatever switched it (the button, a double
    // click on the title): the restore symbol while maximised.
    if (m_btnMaximize.m_bAltBitmaps == maximized) {
        // For example, maximising while m_bAltBitmaps is true (the maximise images) sets it to
        // false, so the restore images show. Placing again in the same mode finds the two values
        // different and skips this step.
        m_btnMaximize.m_bAltBitmaps = !maximized;
        m_btnMaximize.SetState(4);
    }
    return true;
}

bool CFormGame::Maximize() {
    const RECT work = WorkArea();
    return Place(work.left, work.top, work.right - work.left, work.bottom - work.top, true);
}

bool CFormGame::Restore() {
    // Restore keeps the size held in m_rc and centres that size in the work area.
    const int width = m_rc.right - m_rc.left;
    const int height = m_rc.bottom - m_rc.top;
    const POINT at = CentredIn(WorkArea(), width, height);
    return Place(at.x, at.y, width, height, false);
}

void CFormGame::LayoutControls() {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int titleHeight = m_imgTitle.GetBitmapHeight();
    m_imgTitle.SetRect(RECT{0, 0, width, titleHeight});
    // x walks left from the right edge, one bitmap width per button. Close ends up rightmost, then
    // maximise, minimise and tray, each touching the next, 1 pixel from the top.
    int x = width;
    for (CKXButton* button : {&m_btnClose, &m_btnMaximize, &m_btnMinimize, &m_btnTray}) {
        x -= button->GetBitmapWidth();
        button->SetRect(RECT{x, 1, x + button->GetBitmapWidth(), 1 + button->GetBitmapHeight()});
    }
    // The tool bar starts 20 pixels left of the tray button, with 5 pixels between its own
    // buttons. For example, from x = 880, a settings button 40 wide lands at 880 - 60 = 820. Pay
    // ends up leftmost.
    int gap = 20;
    for (CKXButton* button : {&m_btnSettings, &m_btnService, &m_btnForum, &m_btnHome, &m_btnPay}) {
        x -= gap + button->GetBitmapWidth();
        button->SetRect(RECT{x, 5, x + button->GetBitmapWidth(), 5 + button->GetBitmapHeight()});
        gap = 5;
    }
    m_imgIcon.SetRect(RECT{5, 4, 5 + m_imgIcon.GetBitmapWidth(), 4 + m_imgIcon.GetBitmapHeight() - 2});
    const LONG iconRight = m_imgIcon.GetRect().right;
    // A long title ends short of the tool bar, so that it neither covers the buttons nor, hit
    // first as the control added last, takes their clicks.
    const LONG titleLeft = iconRight + 10;
    // For example, with the icon's right edge at 37, titleLeft is 47; with pay's left edge at 500,
    // the room is 500 - 10 - 47 = 443, and the label's rectangle is min(300, 443) = 300 wide. The
    // floor of 1 keeps the width positive when the tool bar reaches the title.
    const LONG titleRoom = std::max<LONG>(1, m_btnPay.GetRect().left - kTitleGap - titleLeft);
    m_lblTitle.SetAutoWidth(true, static_cast<int>(titleRoom));
    m_lblTitle.SetRect(RECT{titleLeft, 7, titleLeft + std::min<LONG>(300, titleRoom), 27});
    // The view fills everything below the strip.
    SetWindowPos(m_view.m_hWnd, nullptr, 0, titleHeight, width, height - titleHeight, SWP_SHOWWINDOW);
}

bool CFormGame::CanClose() {
    // MB_DEFBUTTON2 makes "No" the default, so pressing Enter keeps the game open.
    return MessageBoxW(m_hWnd, kQuitQuestion, L"提示", MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

LRESULT CFormGame::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A return of 0 from the base handler means it handled the message; only otherwise does this
    // window look at it.
    if (CKXForm::WindowProc(hWnd, message, wParam, lParam) == 0) {
        return 0;
    }
    // The notification area's callback carries the mouse event in lParam.
    if (message == WM_TRAY_NOTIFY) {
        return OnTrayNotify(lParam);
    }
    if (message == WM_LBUTTONDBLCLK) {
        POINT pt = PointFromLParam(lParam);
        OnLButtonDblClk(wParam, &pt);
        return 0;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

bool CFormGame::IsDragArea(const CKXBaseControl* control) const {
    // The label counts as strip too: a press on the title text drags the window, and a double
    // click on it toggles the size.
    return control == &m_imgTitle || control == &m_lblTitle;
}

bool CFormGame::OnLButtonDown(WPARAM wParam, POINT* pt) {
    CKXBaseControl* hit = HitTest(*pt);
    if (hit == nullptr) {
        return false;
    }
    if (IsDragArea(hit)) {
        // While maximised the window does not move, but the press is still taken.
        if (!m_bMaximized) {
            SendMessageW(m_hWnd, WM_SYSCOMMAND, kDragByTitle, 0);
        }
        return true;
    }
    return hit->OnLButtonDown(wParam, pt);
}

bool CFormGame::OnLButtonDblClk(WPARAM, POINT* pt) {
    // A miss gives a null hit, which is not a drag area, so the double click is ignored.
    if (!IsDragArea(HitTest(*pt))) {
        return false;
    }
    if (m_bMaximized) {
        Restore();
    } else {
        Maximize();
    }
    return true;
}

bool CFormGame::OnLButtonUp(WPARAM wParam, POINT* pt) {
    CKXBaseControl* hit = HitTest(*pt);
    if (hit == nullptr) {
        return false;
    }
    // The control gets the release before the window acts on it.
    hit->OnLButtonUp(wParam, pt);
    if (hit == &m_btnMinimize) {
        ShowWindow(m_hWnd, SW_MINIMIZE);
    } else if (hit == &m_btnMaximize) {
        if (m_bMaximized) {
            Restore();
        } else {
            Maximize();
        }
    } else if (hit == &m_btnClose) {
        // If the player declines, the method returns false and the window stays.
        if (!CanClose()) {
            return false;
        }
        Close();
    } else if (hit == &m_btnSettings) {
        return ShowSettingsMenu();
    } else if (hit == &m_btnTray) {
        MinimizeToTray();
        return false;
    } else {
        // Any other hit goes to OpenLinkPage, which picks among the link buttons and the pay
        // address.
        return OpenLinkPage(hit, LinkButtons{&m_btnService, &m_btnPay, &m_btnHome, &m_btnForum},
                            m_host.GetPayUrl());
    }
    return true;
}

void CFormGame::OnWebNotify(UINT code, WPARAM, LPARAM lParam) {
    if (code == WEBNOTIFY_BEFORENAVIGATE) {
        // If the address the view reports at this notification contains the return-to-login
        // marker, the game window closes.
        if (m_view.GetURL().find(L"wd_returnlogin=1") != std::wstring::npos) {
            Close();
        }
    } else if (code == WEBNOTIFY_TITLECHANGE) {
        // lParam carries the new title as a wide string; a null pointer gives an empty title.
        const auto* title = reinterpret_cast<const wchar_t*>(lParam);
        std::wstring text = title != nullptr ? title : L"";
        // The title is cut before CleanTitle, so the replacements run on at most kMaxTitleLength
        // characters.
        text.resize(std::min(text.size(), kMaxTitleLength));
        m_lblTitle.SetText(CleanTitle(std::move(text)), true);
    }
}

BOOL CFormGame::PreTranslateMessage(MSG* msg) {
    // Only keyboard and mouse messages are offered to the view; every other message returns 0 and
    // is dispatched normally.
    const bool keyboard = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
    const bool mouse = msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST;
    return keyboard || mouse ? m_view.PreTranslateMessage(msg) : 0;
}

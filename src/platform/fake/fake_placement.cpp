// Where windows are, their size and visibility, and the screen they are on.
#include "platform/fake/fake_state.h"

using namespace plat::fake;
using namespace plat::fake::detail;

namespace plat::fake {

namespace detail {

// Child positions are relative to the parent, so the window's x, y and those of each live ancestor
// are summed: a child at (5, 7) in a top-level window at (100, 200) gives (105, 207).
POINT ScreenOrigin(HWND hwnd) {
    POINT origin{0, 0};
    for (WindowRecord* window = LiveWindow(hwnd); window != nullptr;
         window = LiveWindow(window->info.parent)) {
        origin.x += window->info.x;
        origin.y += window->info.y;
    }
    return origin;
}

void MoveTo(HWND hwnd, int x, int y) {
    WindowRecord* window = LiveWindow(hwnd);
    // Nothing happens for a dead window or an unchanged position, so WM_MOVE is sent only for a
    // real move; the fields are set first so the procedure sees the new place.
    if (window == nullptr || (window->info.x == x && window->info.y == y)) {
        return;
    }
    window->info.x = x;
    window->info.y = y;
    Deliver(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void Resize(HWND hwnd, int width, int height) {
    WindowRecord* window = LiveWindow(hwnd);
    // An unchanged size does nothing; otherwise the whole window is made invalid and is painted
    // later, once visible.
    if (window == nullptr || (window->info.width == width && window->info.height == height)) {
        return;
    }
    window->info.width = width;
    window->info.height = height;
    Invalidate(*window, nullptr);
}

}  // namespace detail

namespace {

void SetVisible(WindowRecord& window, bool visible) {
    // Only going from hidden to shown invalidates the window; hiding leaves any pending invalid
    // area waiting for the next show.
    if (visible && !window.info.visible()) {
        Invalidate(window, nullptr);
    }
    window.info.style = visible ? window.info.style | WS_VISIBLE : window.info.style & ~WS_VISIBLE;
}

}  // namespace

HWND ForegroundWindow() {
    return TheState().foreground;
}

void SetWorkArea(const RECT& area) {
    TheState().workArea = area;
}

}  // namespace plat::fake

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Call& call = LogCall("SetWindowPos", hwnd);
    call.insertAfter = insertAfter;
    call.x = x;
    call.y = y;
    call.cx = cx;
    call.cy = cy;
    call.flags = flags;
    WindowRecord* window = LiveWindow(hwnd);
    if (window == nullptr) {
        return false;
    }
    // WS_EX_TOPMOST is added only when the z-order is not suppressed; nothing here clears it.
    if ((flags & SWP_NOZORDER) == 0 && insertAfter == HWND_TOPMOST) {
        window->info.exStyle |= WS_EX_TOPMOST;
    }
    // When both SWP_SHOWWINDOW and SWP_HIDEWINDOW are set, the window is shown.
    if ((flags & SWP_SHOWWINDOW) != 0 || (flags & SWP_HIDEWINDOW) != 0) {
        SetVisible(*window, (flags & SWP_SHOWWINDOW) != 0);
    }
    if ((flags & SWP_NOSIZE) == 0) {
        Resize(hwnd, cx, cy);
    }
    if ((flags & SWP_NOMOVE) == 0) {
        MoveTo(hwnd, x, y);
    }
    // As in the real backends: a shown top-level window brought to the top is activated, and the
    // background window keeps the login window with it on hearing so.
    window = LiveWindow(hwnd);
    // The record is fetched again above because the WM_MOVE sent by MoveTo runs the procedure,
    // which may destroy the window; only a visible top-level window without SWP_NOACTIVATE or
    // SWP_NOZORDER is activated.
    if (window != nullptr && window->info.parent == nullptr && window->info.visible() &&
        (flags & (SWP_NOACTIVATE | SWP_NOZORDER)) == 0) {
        Deliver(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
    }
    return true;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Call& call = LogCall("MoveWindow", hwnd);
    call.x = x;
    call.y = y;
    call.cx = width;
    call.cy = height;
    // repaint is only recorded; Resize invalidates whether or not it is set.
    call.flags = static_cast<UINT>(repaint);
    if (!LiveWindow(hwnd)) {
        return false;
    }
    Resize(hwnd, width, height);
    MoveTo(hwnd, x, y);
    return true;
}

BOOL ShowWindow(HWND hwnd, int command) {
    Call& call = LogCall("ShowWindow", hwnd);
    call.command = command;
    WindowRecord* window = LiveWindow(hwnd);
    if (window == nullptr) {
        return false;
    }
    // Like Win32, the result is the visibility before the call. SW_MINIMIZE leaves the window
    // visible and marks it minimized; other commands are logged but change nothing.
    const bool wasVisible = window->info.visible();
    switch (command) {
        case SW_HIDE:
            SetVisible(*window, false);
            break;
        case SW_MINIMIZE:
            window->info.minimized = true;
            SetVisible(*window, true);
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            window->info.minimized = false;
            SetVisible(*window, true);
            break;
        case SW_SHOW:
        case SW_SHOWNA:
            SetVisible(*window, true);
            break;
        default:
            break;
    }
    return wasVisible;
}

// The client area always starts at (0, 0) and has the window's full size, as the fake windows have
// no frame.
BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowRecord* window = LiveWindow(hwnd);
    if (window == nullptr || rect == nullptr) {
        return false;
    }
    *rect = {0, 0, window->info.width, window->info.height};
    return true;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowRecord* window = LiveWindow(hwnd);
    if (window == nullptr || rect == nullptr) {
        return false;
    }
    const POINT origin = ScreenOrigin(hwnd);
    *rect = {origin.x, origin.y, origin.x + window->info.width, origin.y + window->info.height};
    return true;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    if (!LiveWindow(hwnd) || point == nullptr) {
        return false;
    }
    const POINT origin = ScreenOrigin(hwnd);
    point->x += origin.x;
    point->y += origin.y;
    return true;
}

// Only records the foreground handle; no message is delivered.
BOOL SetForegroundWindow(HWND hwnd) {
    LogCall("SetForegroundWindow", hwnd);
    if (!LiveWindow(hwnd)) {
        return false;
    }
    TheState().foreground = hwnd;
    return true;
}

BOOL SystemParametersInfoW(UINT action, UINT, void* pvParam, UINT) {
    // Only SPI_GETWORKAREA is answered; any other action returns false without writing.
    if (action != SPI_GETWORKAREA || pvParam == nullptr) {
        return false;
    }
    *static_cast<RECT*>(pvParam) = TheState().workArea;
    return true;
}

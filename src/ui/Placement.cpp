/*
 * Positions forms in the primary work area. CenteredPosition centres a client-sized box in it.
 * PlaceHidden shows a form at a far negative position as a tool window, and ShowFormCentered turns
 * it back into an app window and centres it.
 */
#include "ui/Placement.h"

#include "ui/KXForm.h"
#include "ui/WindowStyles.h"

RECT WorkArea() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// For example, a work area 1920 wide starting at 0 and a window 400 wide give x = 760.
POINT CentredIn(const RECT& work, int width, int height) {
    return POINT{work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2};
}

POINT CenteredPosition(const RECT& client) {
    return CentredIn(WorkArea(), client.right - client.left, client.bottom - client.top);
}

void PlaceHidden(CKXForm& form, bool topMost) {
    HWND hWnd = form.GetHwnd();
    ChangeStyle(hWnd, GWL_EXSTYLE, ~WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    // The window is shown at -2000, -2000, left of and above the primary screen's origin, while
    // WS_EX_TOOLWINDOW keeps it off the taskbar.
    SetWindowPos(hWnd, topMost ? HWND_TOPMOST : HWND_TOP, -2000, -2000, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOSIZE);
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
}

void ShowFormCentered(CKXForm& form, bool keepPosition, bool topMost) {
    HWND hWnd = form.GetHwnd();
    ChangeStyle(hWnd, GWL_EXSTYLE, ~WS_EX_TOOLWINDOW,
                WS_EX_APPWINDOW | (topMost ? WS_EX_TOPMOST : 0));
    RECT client{};
    GetClientRect(hWnd, &client);
    POINT at = CenteredPosition(client);
    // With keepPosition set, SWP_NOMOVE ignores the computed point, so only the style, z-order and
    // visibility change.
    UINT flags = SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOSIZE | (keepPosition ? SWP_NOMOVE : 0);
    SetWindowPos(hWnd, topMost ? HWND_TOPMOST : HWND_TOP, at.x, at.y, 0, 0, flags);
    ShowWindow(hWnd, SW_SHOWNORMAL);
}

// Window classes and the life of windows: creation, destruction, styles, text.
#include "platform/fake/fake_state.h"

using namespace plat::fake;
using namespace plat::fake::detail;

namespace plat::fake {

namespace detail {

// Gives the record only while the window is live; a destroyed window keeps its record, but every
// lookup made through here treats it as gone.
WindowRecord* LiveWindow(HWND hwnd) {
    WindowRecord* window = Find(TheState().windows, hwnd);
    return window == nullptr || window->info.destroyed ? nullptr : window;
}

// Calls the window procedure of a live window; a message to an unknown or destroyed handle is
// dropped and gives 0.
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* window = LiveWindow(hwnd);
    return window == nullptr ? 0 : window->proc(hwnd, message, wParam, lParam);
}

}  // namespace detail

// Unlike LiveWindow, this also reports destroyed windows, with info.destroyed set, so their last
// state can still be inspected after DestroyWindow.
std::optional<WindowInfo> WindowState(HWND hwnd) {
    const WindowRecord* window = Find(TheState().windows, hwnd);
    return window ? std::optional<WindowInfo>(window->info) : std::nullopt;
}

// Handles in creation order, destroyed ones included, since order is only ever appended to.
std::vector<HWND> AllWindows() {
    return TheState().order;
}

}  // namespace plat::fake

// Fails with 0 for a missing procedure or name, for a name given as an atom, or for a name already
// registered.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || IS_INTRESOURCE(windowClass->lpszClassName)) {
        return 0;
    }
    auto& classes = TheState().classes;
    if (!classes.emplace(windowClass->lpszClassName, windowClass->lpfnWndProc).second) {
        return 0;
    }
    // The atom is 0xC000 plus the number of classes after insertion: the first class gets 0xC001
    // and the second 0xC002.
    return static_cast<ATOM>(0xC000 + classes.size());
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
    if (className == nullptr || IS_INTRESOURCE(className)) {
        return nullptr;
    }
    const WNDPROC* proc = Find(TheState().classes, std::wstring(className));
    // HWND_MESSAGE is accepted as a parent without having a record; any other parent must be live.
    if (proc == nullptr || (parent != nullptr && parent != HWND_MESSAGE && !LiveWindow(parent))) {
        return nullptr;
    }
    WindowRecord window;
    window.proc = *proc;
    window.info = {className, windowName ? windowName : L"", style, exStyle, x, y, width, height,
                   parent};
    // A window created with WS_VISIBLE starts with its whole client area, from (0,0) to width by
    // height, marked for painting.
    window.invalid = (style & WS_VISIBLE) != 0;
    window.invalidRect = {0, 0, width, height};
    HWND hwnd = NewHandle<HWND>();
    // The record must exist before WM_CREATE is sent, because Deliver finds the procedure through
    // LiveWindow and would otherwise drop the message.
    TheState().windows.emplace(hwnd, std::move(window));
    TheState().order.push_back(hwnd);
    CREATESTRUCTW create{param, instance, menu, parent, height, width, y, x,
                         static_cast<LONG>(style), windowName, className, exStyle};
    Deliver(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    return hwnd;
}

// As on Windows, a window gets WM_DESTROY before its children do.
BOOL DestroyWindow(HWND hwnd) {
    // The destroying flag stops a second destruction started from inside the window's own
    // WM_DESTROY or from a child's.
    WindowRecord* window = LiveWindow(hwnd);
    if (window == nullptr || window->destroying) {
        return false;
    }
    window->destroying = true;
    Deliver(hwnd, WM_DESTROY, 0, 0);
    const std::vector<HWND>& order = TheState().order;
    // Children are destroyed depth-first after the parent's WM_DESTROY. The size is read again on
    // every pass, and at() relies on every handle in order having a record.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (TheState().windows.at(order[i]).info.parent == hwnd) {
            DestroyWindow(order[i]);
        }
    }
    // These are set only after the children are gone, so the parent still counts as live while
    // they handle WM_DESTROY.
    window->info.destroyed = true;
    window->info.style &= ~WS_VISIBLE;
    if (TheState().foreground == hwnd) {
        TheState().foreground = nullptr;
    }
    return true;
}

BOOL IsWindow(HWND hwnd) {
    return LiveWindow(hwnd) != nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    const WindowRecord* window = LiveWindow(hwnd);
    // Walks up through live ancestors and stops at a null parent, or at one without a live record
    // such as HWND_MESSAGE. A destroyed hwnd gives false.
    for (HWND up = window != nullptr ? window->info.parent : nullptr; up != nullptr;) {
        if (up == parent) {
            return true;
        }
        const WindowRecord* above = LiveWindow(up);
        up = above != nullptr ? above->info.parent : nullptr;
    }
    return false;
}

BOOL IsWindowVisible(HWND hwnd) {
    WindowRecord* window = LiveWindow(hwnd);
    return window != nullptr && window->info.visible();
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    // Only SC_MOVE system commands are logged, with the low four bits masked off, so 0xF012 counts
    // as SC_MOVE. Every message gets 0.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MOVE) {
        Call& call = LogCall("DefWindowProcW", hwnd);
        call.wParam = wParam;
    }
    return 0;
}

LONG GetWindowLongW(HWND hwnd, int index) {
    WindowRecord* window = LiveWindow(hwnd);
    if (window == nullptr) {
        return 0;
    }
    if (index == GWL_STYLE) {
        return static_cast<LONG>(window->info.style);
    }
    // Only the two style indexes are kept. Any other index, and any dead window, gives 0.
    return index == GWL_EXSTYLE ? static_cast<LONG>(window->info.exStyle) : 0;
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    WindowRecord* window = LiveWindow(hwnd);
    // The previous value comes back, so 0 means either a failure or a previous value of 0.
    if (window == nullptr || (index != GWL_STYLE && index != GWL_EXSTYLE)) {
        return 0;
    }
    DWORD& field = index == GWL_STYLE ? window->info.style : window->info.exStyle;
    const LONG previous = static_cast<LONG>(field);
    const bool wasVisible = window->info.visible();
    field = static_cast<DWORD>(value);
    // Invalidate is called only when the change makes a hidden window visible.
    if (!wasVisible && window->info.visible()) {
        Invalidate(*window, nullptr);
    }
    return previous;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    WindowRecord* window = LiveWindow(hwnd);
    if (window == nullptr) {
        return false;
    }
    // A null text clears the title.
    window->info.text = text ? text : L"";
    return true;
}

// Layered windows: the colour key, and the per-pixel-alpha image last shown.
#include "platform/fake/fake_state.h"

using namespace plat::fake;
using namespace plat::fake::detail;

namespace {

// Yields a record only for a live window that has WS_EX_LAYERED; an unknown, destroyed or
// non-layered handle gets null, so the layered calls below fail on those windows.
WindowRecord* LayeredWindow(HWND hwnd) {
    WindowRecord* window = LiveWindow(hwnd);
    return window != nullptr && (window->info.exStyle & WS_EX_LAYERED) != 0 ? window : nullptr;
}

}  // namespace

namespace plat::fake {

// Searches every window record rather than only live ones, so a destroyed window still reports its
// attributes; nullopt for an unknown handle or for a window whose attributes were never set.
std::optional<LayeredAttributes> LayeredAttributesOf(HWND hwnd) {
    const WindowRecord* window = Find(TheState().windows, hwnd);
    return window ? window->layeredAttributes : std::nullopt;
}

std::optional<LayeredUpdate> LastLayeredUpdate(HWND hwnd) {
    const WindowRecord* window = Find(TheState().windows, hwnd);
    return window ? window->layeredUpdate : std::nullopt;
}

}  // namespace plat::fake

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    // The call is logged before any check, so a failed call on a non-layered window still shows in
    // the log.
    Call& call = LogCall("SetLayeredWindowAttributes", hwnd);
    call.key = key;
    call.alpha = alpha;
    call.flags = flags;
    WindowRecord* window = LayeredWindow(hwnd);
    if (window == nullptr) {
        return false;
    }
    window->layeredAttributes = LayeredAttributes{key, alpha, flags};
    return true;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    const WindowRecord* window = LayeredWindow(hwnd);
    // False both for a non-layered window and for a layered one that no SetLayeredWindowAttributes
    // succeeded on; any null out-pointer is skipped.
    if (window == nullptr || !window->layeredAttributes) {
        return false;
    }
    if (key != nullptr) {
        *key = window->layeredAttributes->key;
    }
    if (alpha != nullptr) {
        *alpha = window->layeredAttributes->alpha;
    }
    if (flags != nullptr) {
        *flags = window->layeredAttributes->flags;
    }
    return true;
}

// Like Windows, this moves and sizes the window too, with WM_MOVE when it moved.
BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* position, SIZE* size, HDC source,
                         POINT* sourcePosition, COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
    // Looked up as merely live, not layered, so the logged position and size are filled in even
    // when the call then fails for lack of WS_EX_LAYERED.
    WindowRecord* window = LiveWindow(hwnd);
    Call& call = LogCall("UpdateLayeredWindow", hwnd);
    if (window != nullptr) {
        // A missing position or size falls back to the window's own; with size null on a 200×100
        // window the log gets cx 200, cy 100, and those are the values Resize and MoveTo apply
        // below.
        call.x = position ? position->x : window->info.x;
        call.y = position ? position->y : window->info.y;
        call.cx = size ? size->cx : window->info.width;
        call.cy = size ? size->cy : window->info.height;
    }
    call.key = key;
    call.blend = blend ? *blend : BLENDFUNCTION{};
    call.flags = flags;
    const DcRecord* dc = LiveDc(source);
    // Fails, already logged, when the window is not layered or the source context is not live.
    if (LayeredWindow(hwnd) == nullptr || dc == nullptr) {
        return false;
    }
    LayeredUpdate update;
    if (position != nullptr) {
        update.position = *position;
    }
    if (size != nullptr) {
        update.size = *size;
    }
    update.sourcePosition = sourcePosition ? *sourcePosition : POINT{0, 0};
    update.key = key;
    update.blend = call.blend;
    update.flags = flags;
    // Pixels are copied only when the source context has a bitmap selected that resolves to an
    // object; the area starts at sourcePosition and has the logged size.
    if (const GdiObject* bitmap = Object(dc->state.bitmap)) {
        update.pixels =
            CopyPixels(*bitmap, update.sourcePosition.x, update.sourcePosition.y, call.cx, call.cy);
    }
    window->layeredUpdate = std::move(update);
    // Resize comes before MoveTo, so a procedure handling the WM_MOVE already sees the new size;
    // each does nothing when its values are unchanged.
    Resize(hwnd, call.cx, call.cy);
    MoveTo(hwnd, call.x, call.y);
    return true;
}

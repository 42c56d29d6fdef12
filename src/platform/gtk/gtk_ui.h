// What lies behind the handles of the GTK backend, shared by its windows, messages and painting.
#pragma once

#include <cairo.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "platform/paint.h"
#include "platform/window.h"

struct HWND__ {
    WNDPROC proc = nullptr;
    HWND parent = nullptr;
    GtkWidget* widget = nullptr;  // a GtkWindow for top-level windows
    GtkWidget* fixed = nullptr;   // where child windows are placed
    DWORD style = 0;
    DWORD exStyle = 0;
    std::wstring text;
    int x = 0;  // screen position of top-level windows, parent client position of children
    int y = 0;
    int width = 0;
    int height = 0;
    bool destroyed = false;
    bool messageOnly = false;  // no widget: reached by messages alone
    bool minimized = false;
    // Top-level windows: shown as the program last asked, which the mapped GTK window follows
    // once the window manager lets it (see SyncMapping).
    bool shown = false;
    guint syncSource = 0;
    gint64 withdrawDeadline = 0;  // while the window manager may still hold the unmapped window
    HWND leader = nullptr;        // the top-level window this one follows, its transient parent
    bool hasLayeredAttributes = false;  // SetLayeredWindowAttributes was called
    bool hasColorKey = false;
    COLORREF colorKey = 0;
    BYTE layeredAlpha = 0;
    cairo_surface_t* layered = nullptr;  // per-pixel alpha content from UpdateLayeredWindow
    cairo_region_t* shape = nullptr;     // the shapes last applied, to skip unchanged ones
    cairo_region_t* inputShape = nullptr;
    // A colour-keyed window's painted pixels that are not the key, children apart: a repaint
    // scans the area it painted only.
    cairo_region_t* keyedContent = nullptr;
    std::vector<std::pair<int, int>> pendingMoves;  // our own moves, until the server confirms
    DWORD trackFlags = 0;
    guint hoverTimer = 0;
    DWORD hoverTime = 0;
    POINT lastMouse{0, 0};
    guint32 lastPressTime = 0;
    POINT lastPress{-1000, -1000};
    HDC paintDc = nullptr;  // while WM_PAINT is being handled
};

enum class GdiKind { kBitmap, kFont };

struct GdiHeader {
    GdiKind kind;
};

struct HBITMAP__ {
    GdiHeader header{GdiKind::kBitmap};
    // RGB24 for resource bitmaps, ARGB32 for memory ones. Its device scale is its pixels per
    // logical pixel: the display's for memory bitmaps, 2 for the artwork rendered at twice the
    // size, else 1; the program sees the logical size.
    cairo_surface_t* surface = nullptr;
    int bitsPixel = 32;
    cairo_surface_t* keyed = nullptr;  // the surface with the key colour cut out, made once
    COLORREF keyedWith = 0;
};

struct HFONT__ {
    GdiHeader header{GdiKind::kFont};
    PangoFontDescription* description = nullptr;
    bool underline = false;
    bool smoothed = true;  // false: NONANTIALIASED_QUALITY, drawn without antialiasing
};

struct DcState {
    COLORREF textColor = 0;
    int bkMode = 2;
    HFONT font = nullptr;
};

struct HDC__ {
    cairo_t* cr = nullptr;
    HBITMAP bitmap = nullptr;  // selected into a memory context
    HBITMAP defaultBitmap = nullptr;
    DcState state;
    std::vector<DcState> saved;
};

struct HCURSOR__ {
    const char* name;
    GdkCursor* cursor = nullptr;  // made on first use, once the display is open
};

struct HICON__ {
    GList* pixbufs = nullptr;
};

namespace gtkui {

HWND__* Window(HWND hwnd);    // null for handles that are not live windows with a widget
HWND__* Receiver(HWND hwnd);  // also message-only windows: for sending and dispatching
GdkWindow* GdkWindowOf(HWND hwnd);

// Contexts over a cairo context that the caller owns.
HDC NewDc(cairo_t* cr);
void FreeDc(HDC dc);

// Mouse input of a window, as queued messages.
void ConnectInput(HWND hwnd);
void ForgetInput(HWND hwnd);

// The window's pixels per logical pixel: 2 under GDK_SCALE=2, where the X window is twice the
// size the program asked for.
int DeviceScale(HWND__* w);
// An image surface of the window's device pixels that takes logical coordinates.
cairo_surface_t* DeviceSurface(HWND__* w, cairo_format_t format, int width, int height);
// The display's pixels per logical pixel, for what belongs to no window yet (memory bitmaps,
// which artwork to load); 1 before the display is open.
int DisplayScale();
// An image surface of width x height pixels, scale of them to a logical pixel each way.
cairo_surface_t* ScaledSurface(cairo_format_t format, int width, int height, int scale);

// The window's shape from its colour key or its alpha, so that see-through pixels are also
// click-through, with or without a compositor. The content holds the window's pixels of the
// area just painted (its origin at the area's corner); the rest of the shape stays as it was.
void ApplyShape(HWND hwnd, cairo_surface_t* content, const cairo_rectangle_int_t& area);
void KeepShapeOnRealize(HWND hwnd);
// A colour-keyed window's shape is its painted content with its visible children over it. A child
// moved or resized counts at once: waiting for the next paint would let a click on the child's new
// place fall through to the window beneath (the login page just revealed).
void ReshapeAroundChildren(HWND hwnd);

bool IsUiThread();

// The allocator keeps the pages that big, short-lived buffers freed (a decoded image's pixbuf, a
// page load's): once the loop is idle, they go back to the system, once for any number of calls.
void ReleaseFreedMemoryWhenIdle();

// Counts a nested loop, during which posted messages are dispatched without the filter.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// A message box asked for by a worker: shown on the UI thread while the worker waits. Once the
// UI thread stopped serving (its loop ended, and it may be joining that very worker) the answer
// is 0 at once, as a failed MessageBoxW.
int MessageBoxFromWorker(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
void StopServingWorkers();

// A message box stays above the windows it belongs to, as owned windows do on Windows, also
// where no window manager keeps it there.
void RaiseModalDialogs();

}  // namespace gtkui

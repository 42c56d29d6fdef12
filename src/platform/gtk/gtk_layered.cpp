// Layered windows without relying on a compositor: see-through pixels are cut out of the
// window's shape and input shape, so they show what lies beneath and pass clicks to it. Shapes
// are made from the content's device pixels and go to the X window, whose size is in device
// pixels too.
#include <algorithm>
#include <vector>

#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

#include "platform/gtk/gtk_ui.h"

namespace {

// Below this, a pixel of a per-pixel-alpha window is left out where nothing can blend it.
constexpr int kOpaqueEnough = 128;

// The kept pixels of the content, placed at the area's corner.
template <typename Keep>
cairo_region_t* RegionOf(cairo_surface_t* content, const cairo_rectangle_int_t& area, Keep keep) {
    // Scans each row of a 32-bit image surface for runs of kept pixels, turning each run into a
    // rectangle one pixel high, offset by the area's corner. For example, a row 0 with pixels 2 to
    // 4 kept and the area at (10,20) gives {12,20,3,1}. Rows are stepped by the stride, so any
    // padding at the end of a row is never read.
    const int width = cairo_image_surface_get_width(content);
    const int height = cairo_image_surface_get_height(content);
    const int stride = cairo_image_surface_get_stride(content);
    const unsigned char* data = cairo_image_surface_get_data(content);
    std::vector<cairo_rectangle_int_t> runs;
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        int x = 0;
        while (x < width) {
            while (x < width && !keep(row[x])) {
                ++x;
            }
            const int start = x;
            while (x < width && keep(row[x])) {
                ++x;
            }
            if (x > start) {
                runs.push_back(cairo_rectangle_int_t{area.x + start, area.y + y, x - start, 1});
            }
        }
    }
    // All runs go to cairo in a single call rather than being unioned one at a time.
    return cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size()));
}

// The key as an opaque ARGB32 value, with red in bits 16 to 23, green in 8 to 15 and blue in 0 to
// 7. For example, RGB(255,0,255) gives 0xFFFF00FF.
std::uint32_t KeyPixel(COLORREF key) {
    return 0xFF000000u | static_cast<std::uint32_t>(GetRValue(key)) << 16 |
           static_cast<std::uint32_t>(GetGValue(key)) << 8 | GetBValue(key);
}

// Adds the rectangle of each visible child, taken from its position in the fixed container and its
// size request, in device pixels. For example, a child at (5,6) sized 10 by 4 at scale 2 gives
// {10,12,20,8}. Hidden children are skipped.
void AddVisibleChildren(HWND hwnd, cairo_region_t* region, int scale) {
    HWND__* w = gtkui::Window(hwnd);
    GList* children = gtk_container_get_children(GTK_CONTAINER(w->fixed));
    for (GList* item = children; item != nullptr; item = item->next) {
        auto* child = static_cast<GtkWidget*>(item->data);
        if (!gtk_widget_get_visible(child)) {
            continue;
        }
        int x = 0;
        int y = 0;
        gtk_container_child_get(GTK_CONTAINER(w->fixed), child, "x", &x, "y", &y, nullptr);
        int width = 0;
        int height = 0;
        gtk_widget_get_size_request(child, &width, &height);
        cairo_rectangle_int_t rect{x * scale, y * scale, width * scale, height * scale};
        cairo_region_union_rectangle(region, &rect);
    }
    // This frees only the list; the children themselves stay.
    g_list_free(children);
}

std::vector<XRectangle> XRectanglesOf(const cairo_region_t* region) {
    std::vector<XRectangle> rects(static_cast<std::size_t>(cairo_region_num_rectangles(region)));
    for (std::size_t i = 0; i < rects.size(); ++i) {
        cairo_rectangle_int_t r{};
        cairo_region_get_rectangle(region, static_cast<int>(i), &r);
        // Coordinates are narrowed to the 16-bit fields of XRectangle.
        rects[i] =
            XRectangle{static_cast<short>(r.x), static_cast<short>(r.y),
                       static_cast<unsigned short>(r.width), static_cast<unsigned short>(r.height)};
    }
    return rects;
}

// GDK does not pass a new shape on to a window that is already mapped, so the shapes go to the
// server directly, now if the window exists there and otherwise once it is realised.
void PushShapes(HWND__* w) {
    // Does nothing until the widget has a GdkWindow and both shapes are set. The bounding shape
    // decides which pixels are shown, and the input shape decides which ones take the pointer.
    GdkWindow* gdk = gtk_widget_get_window(w->widget);
    if (gdk == nullptr || w->shape == nullptr || w->inputShape == nullptr) {
        return;
    }
    Display* display = gdk_x11_display_get_xdisplay(gdk_window_get_display(gdk));
    const Window xid = gdk_x11_window_get_xid(gdk);
    std::vector<XRectangle> visible = XRectanglesOf(w->shape);
    XShapeCombineRectangles(display, xid, ShapeBounding, 0, 0, visible.data(),
                            static_cast<int>(visible.size()), ShapeSet, YXBanded);
    std::vector<XRectangle> input = XRectanglesOf(w->inputShape);
    XShapeCombineRectangles(display, xid, ShapeInput, 0, 0, input.data(),
                            static_cast<int>(input.size()), ShapeSet, YXBanded);
}

void OnRealize(GtkWidget*, gpointer data) {
    // data is the HWND passed by KeepShapeOnRealize. It is looked up again, so a window that no
    // longer resolves is skipped.
    if (HWND__* w = gtkui::Window(static_cast<HWND>(data)); w != nullptr) {
        PushShapes(w);
    }
}

void SetShapes(HWND__* w, cairo_region_t* visible, cairo_region_t* input) {
    // The comparison must happen before the old regions are destroyed. A first shape, while
    // w->shape is still null, is always pushed.
    const bool same = w->shape != nullptr && cairo_region_equal(w->shape, visible) &&
                      cairo_region_equal(w->inputShape, input);
    // SetShapes takes ownership of both regions it is given and frees the ones it replaces.
    for (cairo_region_t** kept : {&w->shape, &w->inputShape}) {
        if (*kept != nullptr) {
            cairo_region_destroy(*kept);
        }
    }
    w->shape = visible;
    w->inputShape = input;
    if (!same) {
        PushShapes(w);
    }
}

}  // namespace

int gtkui::DeviceScale(HWND__* w) {
    // Never below 1, and 1 for a window without a widget.
    return w != nullptr && w->widget != nullptr
               ? std::max(1, gtk_widget_get_scale_factor(w->widget))
               : 1;
}

cairo_surface_t* gtkui::DeviceSurface(HWND__* w, cairo_format_t format, int width, int height) {
    // The surface has scale times as many pixels each way, with a matching device scale, so
    // callers draw in logical units. For example, 100 by 50 at scale 2 gives a 200 by 100 pixel
    // surface.
    const int scale = DeviceScale(w);
    return ScaledSurface(format, width * scale, height * scale, scale);
}

int gtkui::DisplayScale() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) {
        return 1;
    }
    // X11 has one scale for the whole screen; a screen without a primary monitor (Xvfb) still
    // has a first one.
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    return monitor != nullptr ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
}

cairo_surface_t* gtkui::ScaledSurface(cairo_format_t format, int width, int height, int scale) {
    // The caller owns the returned surface.
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    cairo_surface_set_device_scale(surface, scale, scale);
    return surface;
}

void gtkui::KeepShapeOnRealize(HWND hwnd) {
    // Connected after GTK's own handler, so the GdkWindow exists by the time OnRealize pushes the
    // shapes.
    g_signal_connect_after(hwnd->widget, "realize", G_CALLBACK(OnRealize), hwnd);
}

void gtkui::ApplyShape(HWND hwnd, cairo_surface_t* content, const cairo_rectangle_int_t& area) {
    HWND__* w = Window(hwnd);
    // Only top-level windows are shaped; child windows are left as they are.
    if (w == nullptr || w->parent != nullptr) {
        return;
    }
    const int scale = DeviceScale(w);
    const cairo_rectangle_int_t device{area.x * scale, area.y * scale, area.width * scale,
                                       area.height * scale};
    // With a colour key, a pixel is kept when its colour differs from the key, whatever its alpha.
    // The repainted area replaces its part of keyedContent, so partial paints add up to the whole
    // window.
    if (w->hasColorKey) {
        const std::uint32_t key = KeyPixel(w->colorKey);
        cairo_region_t* painted =
            RegionOf(content, device, [key](std::uint32_t p) { return (p | 0xFF000000u) != key; });
        if (w->keyedContent == nullptr) {
            w->keyedContent = painted;
        } else {
            cairo_region_subtract_rectangle(w->keyedContent, &device);
            cairo_region_union(w->keyedContent, painted);
            cairo_region_destroy(painted);
        }
        // The key's shape is finished by ReshapeAroundChildren so that child widgets are not cut
        // away.
        gtkui::ReshapeAroundChildren(hwnd);
        return;
    }
    // Any pixel with non-zero alpha takes input.
    cairo_region_t* input =
        RegionOf(content, device, [](std::uint32_t p) { return (p >> 24) != 0; });
    if (gdk_screen_is_composited(gtk_widget_get_screen(w->widget))) {
        // A compositor can blend partial alpha, so the visible shape is the same as the input
        // shape. Each is its own copy because SetShapes owns both.
        SetShapes(w, cairo_region_copy(input), input);
    } else {
        // Without a compositor, only pixels with alpha of at least 128 are shown, while fainter
        // ones still take clicks. For example, a pixel with alpha 64 is clickable but cut out of
        // view.
        SetShapes(
            w,
            RegionOf(content, device,
                     [](std::uint32_t p) { return static_cast<int>(p >> 24) >= kOpaqueEnough; }),
            input);
    }
}

void gtkui::ReshapeAroundChildren(HWND hwnd) {
    HWND__* w = Window(hwnd);
    // Without keyed content, nothing has been painted yet.
    if (w == nullptr || w->keyedContent == nullptr) {
        return;  // its first paint makes the shape
    }
    cairo_region_t* region = cairo_region_copy(w->keyedContent);
    AddVisibleChildren(hwnd, region, DeviceScale(w));
    // The same region, content plus visible children, serves as both the visible shape and the
    // input shape.
    SetShapes(w, region, cairo_region_copy(region));
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    HWND__* w = gtkui::Window(hwnd);
    if (w == nullptr) {
        return 0;
    }
    // alpha is stored whatever the flags say. The only flag kept is LWA_COLORKEY, which is all
    // that GetLayeredWindowAttributes reports back.
    w->hasLayeredAttributes = true;
    w->hasColorKey = (flags & LWA_COLORKEY) != 0;
    w->colorKey = key;
    w->layeredAlpha = alpha;
    gtk_widget_queue_draw(w->widget);
    return 1;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    HWND__* w = gtkui::Window(hwnd);
    // Fails until SetLayeredWindowAttributes has been called. Null output pointers are skipped.
    if (w == nullptr || !w->hasLayeredAttributes) {
        return 0;
    }
    if (key != nullptr) {
        *key = w->colorKey;
    }
    if (alpha != nullptr) {
        *alpha = w->layeredAlpha;
    }
    if (flags != nullptr) {
        *flags = w->hasColorKey ? LWA_COLORKEY : 0;
    }
    return 1;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* position, SIZE* size, HDC source,
                         POINT* sourcePosition, COLORREF, BLENDFUNCTION*, DWORD flags) {
    HWND__* w = gtkui::Window(hwnd);
    // Only ULW_ALPHA updates from a DC holding a bitmap are taken; anything else returns 0 with
    // nothing changed.
    if (w == nullptr || source == nullptr || source->bitmap == nullptr ||
        (flags & ULW_ALPHA) == 0) {
        return 0;
    }
    // Without a size, the window's current size is used.
    const int width = size != nullptr ? size->cx : w->width;
    const int height = size != nullptr ? size->cy : w->height;
    if (w->layered != nullptr) {
        cairo_surface_destroy(w->layered);
    }
    w->layered = gtkui::DeviceSurface(w, CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(w->layered);
    // The SOURCE operator replaces the pixels, alpha included, instead of blending the new content
    // over the old.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    const int sx = sourcePosition != nullptr ? sourcePosition->x : 0;
    const int sy = sourcePosition != nullptr ? sourcePosition->y : 0;
    // The offset is negated so the source pixel at sourcePosition lands at the window's corner.
    // For example, (8,4) places source pixel (8,4) at (0,0).
    cairo_set_source_surface(cr, source->bitmap->surface, -sx, -sy);
    // Each pixel of the artwork stays whole at any scale: its edges keep to the shape's.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(w->layered);
    // A missing position or size becomes SWP_NOMOVE or SWP_NOSIZE, so the zeros passed in its
    // place are ignored.
    const UINT placement = SWP_NOZORDER | SWP_NOACTIVATE | (position == nullptr ? SWP_NOMOVE : 0) |
                           (size == nullptr ? SWP_NOSIZE : 0);
    SetWindowPos(hwnd, nullptr, position != nullptr ? position->x : 0,
                 position != nullptr ? position->y : 0, width, height, placement);
    // The shape is rebuilt from the whole new content, at the new size.
    gtkui::ApplyShape(hwnd, w->layered, cairo_rectangle_int_t{0, 0, width, height});
    gtk_widget_queue_draw(w->widget);
    return 1;
}

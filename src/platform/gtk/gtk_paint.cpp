// GDI on cairo and Pango. Memory bitmaps are ARGB32 surfaces, whose premultiplied BGRA layout is
// what Windows' 32-bit DIB sections hold; resource bitmaps are RGB24.
#include <cwchar>

#include "platform/gtk/gtk_ui.h"
#include "platform/text.h"

namespace {

// The face the skin asks for is rarely installed on Linux; this one has the same role there.
constexpr const char* kFallbackFaces = ",WenQuanYi Micro Hei,sans-serif";
constexpr int kDefaultFontPixels = 16;

// Wraps a surface in a bitmap handle that takes over the caller's reference to it; DeleteObject
// destroys that surface, and bitsPixel is only ever reported back by GetObjectW.
HBITMAP NewBitmap(cairo_surface_t* surface, int bitsPixel) {
    auto* bitmap = new HBITMAP__;
    bitmap->surface = surface;
    bitmap->bitsPixel = bitsPixel;
    return bitmap;
}

// Replaces the DC's cairo context with a fresh one on the given surface, so all later drawing
// through dc->cr lands in the newly selected bitmap. The new context starts with cairo's defaults
// (no clip, identity transform); font and text colour survive because they live in dc->state, not
// in the context.
void Rebind(HDC dc, cairo_surface_t* surface) {
    if (dc->cr != nullptr) {
        cairo_destroy(dc->cr);
    }
    dc->cr = cairo_create(surface);
}

// Pixels per logical pixel of a bitmap's surface.
int ScaleOf(cairo_surface_t* surface) {
    // Only the horizontal scale is used, truncated to an int: a device scale of 2.0 gives 2, and a
    // surface with no scale set gives 1.
    double x = 1;
    double y = 1;
    cairo_surface_get_device_scale(surface, &x, &y);
    return static_cast<int>(x);
}

// A COLORREF holds red in its low byte, green at bit 8 and blue at bit 16; for example, red
// 0x0000FF at shift 0 gives 1.0.
double RgbPart(COLORREF color, int shift) { return ((color >> shift) & 0xFF) / 255.0; }

void SetSourceColor(cairo_t* cr, COLORREF color) {
    cairo_set_source_rgb(cr, RgbPart(color, 0), RgbPart(color, 8), RgbPart(color, 16));
}

// The bitmap as ARGB with every pixel of the key colour fully transparent, made once per key.
cairo_surface_t* Keyed(HBITMAP bitmap, COLORREF key) {
    // One keyed copy is cached per bitmap and owned by it (DeleteObject frees it); asking again
    // with another key throws the old copy away and builds a new one.
    if (bitmap->keyed != nullptr && bitmap->keyedWith == key) {
        return bitmap->keyed;
    }
    if (bitmap->keyed != nullptr) {
        cairo_surface_destroy(bitmap->keyed);
    }
    // These are the surface's own pixels, not logical units; the copy gets the same device scale,
    // so it draws at the same logical size as the original.
    const int width = cairo_image_surface_get_width(bitmap->surface);
    const int height = cairo_image_surface_get_height(bitmap->surface);
    cairo_surface_t* keyed =
        gtkui::ScaledSurface(CAIRO_FORMAT_ARGB32, width, height, ScaleOf(bitmap->surface));
    // Flushing before reading the raw bytes makes pending drawing on the source visible in memory;
    // the mark_dirty below tells cairo the copy's bytes were written directly.
    cairo_surface_flush(bitmap->surface);
    const unsigned char* from = cairo_image_surface_get_data(bitmap->surface);
    unsigned char* to = cairo_image_surface_get_data(keyed);
    const int fromStride = cairo_image_surface_get_stride(bitmap->surface);
    const int toStride = cairo_image_surface_get_stride(keyed);
    // Cairo's 32-bit pixel is 0xAARRGGBB in native order, while a COLORREF is 0x00BBGGRR, so the
    // key is reordered: RGB(255,0,0), stored as 0x000000FF, becomes 0x00FF0000.
    const std::uint32_t keyRgb = static_cast<std::uint32_t>(GetRValue(key)) << 16 |
                                 static_cast<std::uint32_t>(GetGValue(key)) << 8 | GetBValue(key);
    const bool hasAlpha = cairo_image_surface_get_format(bitmap->surface) == CAIRO_FORMAT_ARGB32;
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(y) * fromStride);
        auto* out = reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(y) * toStride);
        for (int x = 0; x < width; ++x) {
            // An RGB24 surface's top byte is undefined, so it is forced to 0xFF to make the pixel
            // opaque as ARGB32. Only the low 24 bits are compared, and a match becomes 0, which is
            // fully transparent black.
            const std::uint32_t pixel = hasAlpha ? in[x] : (in[x] | 0xFF000000u);
            out[x] = (pixel & 0x00FFFFFFu) == keyRgb ? 0u : pixel;
        }
    }
    cairo_surface_mark_dirty(keyed);
    bitmap->keyed = keyed;
    bitmap->keyedWith = key;
    return keyed;
}

// Copies the source rectangle onto the destination rectangle, scaled without smoothing so that
// hard-edged skins stay hard-edged.
void Stretch(HDC dest, int x, int y, int width, int height, cairo_surface_t* source, int sx, int sy,
             int sw, int sh, cairo_operator_t op, double alpha) {
    // Nothing is drawn for a missing destination or source, an empty source rectangle, or a
    // zero-sized destination.
    if (dest == nullptr || source == nullptr || sw <= 0 || sh <= 0 || width == 0 || height == 0) {
        return;
    }
    cairo_t* cr = dest->cr;
    // The save and restore keep the clip, transform, source and operator set here from leaking
    // into later drawing on the same context.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    // The scale maps sw by sh source units onto width by height: a 10×10 source into a 20×30
    // target gives factors 2 and 3. The offset of -sx,-sy is applied in the scaled space, so
    // source point (sx,sy) lands on (x,y).
    cairo_scale(cr, static_cast<double>(width) / sw, static_cast<double>(height) / sh);
    cairo_set_source_surface(cr, source, -sx, -sy);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // SOURCE replaces the destination pixels inside the clip, alpha included; OVER blends the
    // source onto them.
    cairo_set_operator(cr, op);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// This is null for a DC made by NewDc, which has no bitmap. It is never null for one from
// CreateCompatibleDC, which always starts with its 1×1 bitmap.
cairo_surface_t* SourceOf(HDC source) {
    return source != nullptr && source->bitmap != nullptr ? source->bitmap->surface : nullptr;
}

PangoLayout* LayoutFor(HDC dc, const std::wstring& text) {
    // The caller owns the returned layout and must unref it. With no font selected, the face is
    // drawn at 16 × 0.8 = 12.8 pixels, the same rule CreateFontW uses for a height of 0.
    PangoLayout* layout = pango_cairo_create_layout(dc->cr);
    HFONT font = dc->state.font;
    if (font != nullptr) {
        pango_layout_set_font_description(layout, font->description);
    } else {
        PangoFontDescription* plain = pango_font_description_from_string("WenQuanYi Micro Hei");
        pango_font_description_set_absolute_size(plain, kDefaultFontPixels * 0.8 * PANGO_SCALE);
        pango_layout_set_font_description(layout, plain);
        pango_font_description_free(plain);
    }
    // The options go on the layout's own context, so DrawTextW's DT_CALCRECT measurement and its
    // drawing use the same unsmoothed, fully hinted metrics.
    if (font != nullptr && !font->smoothed) {
        // Measured with the same options as drawn, hinted to whole pixels.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
        pango_layout_context_changed(layout);
        cairo_font_options_destroy(options);
    }
    if (font != nullptr && font->underline) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    // Newlines do not start new lines in this mode, so the text is always measured and drawn as a
    // single line.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    const std::string utf8 = plat::ToUtf8(text);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    return layout;
}

}  // namespace

// The DC takes its own reference on the context, which FreeDc releases. Such a DC has no bitmap,
// so it can be a blit target but not a blit source.
HDC gtkui::NewDc(cairo_t* cr) {
    auto* dc = new HDC__;
    dc->cr = cairo_reference(cr);
    return dc;
}

// Only the DC's own default bitmap is freed here; bitmaps a caller selected into it stay that
// caller's to delete.
void gtkui::FreeDc(HDC dc) {
    if (dc == nullptr) {
        return;
    }
    if (dc->cr != nullptr) {
        cairo_destroy(dc->cr);
    }
    if (dc->defaultBitmap != nullptr) {
        DeleteObject(dc->defaultBitmap);
    }
    delete dc;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    HWND__* w = gtkui::Window(hwnd);
    // The window's paintDc is used while it is set; otherwise a fresh memory DC is made, which
    // EndPaint releases. rcPaint always covers the whole window, or is empty for an unknown
    // window.
    HDC dc = w != nullptr && w->paintDc != nullptr ? w->paintDc : GetDC(hwnd);
    if (paint != nullptr) {
        *paint = PAINTSTRUCT{dc, 0, RECT{0, 0, w != nullptr ? w->width : 0, w != nullptr ? w->height : 0}};
    }
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    HWND__* w = gtkui::Window(hwnd);
    // Only a DC that BeginPaint got from GetDC is released, never the window's own paintDc.
    if (paint != nullptr && (w == nullptr || paint->hdc != w->paintDc)) {
        ReleaseDC(hwnd, paint->hdc);
    }
    return 1;
}

HDC GetDC(HWND) {
    // Measuring and compatible bitmaps need a context, not the screen's pixels.
    HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

int ReleaseDC(HWND, HDC dc) {
    // Each GetDC returns a new memory DC, so releasing it deletes it.
    DeleteDC(dc);
    return 1;
}

HDC CreateCompatibleDC(HDC) {
    auto* dc = new HDC__;
    // The 1×1 default bitmap gives the context a target from the start, so a DC can measure text
    // before any bitmap is selected.
    dc->defaultBitmap = NewBitmap(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1), 32);
    dc->bitmap = dc->defaultBitmap;
    Rebind(dc, dc->bitmap->surface);
    return dc;
}

BOOL DeleteDC(HDC dc) {
    gtkui::FreeDc(dc);
    return 1;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    // Compatible with the screen: its pixels, so artwork drawn here at twice the size stays so
    // on its way to a window.
    const int scale = gtkui::DisplayScale();
    // For example, 100×50 at display scale 2 becomes a 200×100 surface with device scale 2, which
    // GetObjectW reports back as 100×50.
    return NewBitmap(
        gtkui::ScaledSurface(CAIRO_FORMAT_ARGB32, width * scale, height * scale, scale), 32);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (dc == nullptr || object == nullptr) {
        return nullptr;
    }
    // Fonts only change dc->state, so SaveDC and RestoreDC cover them. Every other object is
    // treated as a bitmap and rebinds the context. The previous object is returned so the caller
    // can select it back.
    if (static_cast<GdiHeader*>(object)->kind == GdiKind::kFont) {
        HFONT previous = dc->state.font;
        dc->state.font = static_cast<HFONT>(object);
        return previous;
    }
    HBITMAP previous = dc->bitmap;
    dc->bitmap = static_cast<HBITMAP>(object);
    Rebind(dc, dc->bitmap->surface);
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (object == nullptr) {
        return 0;
    }
    // Fonts and bitmaps are told apart by the shared header's kind; deleting a bitmap also frees
    // its cached keyed copy.
    if (static_cast<GdiHeader*>(object)->kind == GdiKind::kFont) {
        HFONT font = static_cast<HFONT>(object);
        pango_font_description_free(font->description);
        delete font;
        return 1;
    }
    HBITMAP bitmap = static_cast<HBITMAP>(object);
    cairo_surface_destroy(bitmap->surface);
    if (bitmap->keyed != nullptr) {
        cairo_surface_destroy(bitmap->keyed);
    }
    delete bitmap;
    return 1;
}

int GetObjectW(HGDIOBJ object, int size, void* out) {
    if (object == nullptr || static_cast<GdiHeader*>(object)->kind != GdiKind::kBitmap ||
        out == nullptr || size < static_cast<int>(sizeof(BITMAP))) {
        return 0;
    }
    HBITMAP bitmap = static_cast<HBITMAP>(object);
    BITMAP info{};
    const int scale = ScaleOf(bitmap->surface);
    // Width and height are logical (surface pixels divided by scale), but bmWidthBytes is the
    // stride of the surface's own pixels. bmBits stays null.
    info.bmWidth = cairo_image_surface_get_width(bitmap->surface) / scale;
    info.bmHeight = cairo_image_surface_get_height(bitmap->surface) / scale;
    info.bmWidthBytes = cairo_image_surface_get_stride(bitmap->surface);
    info.bmPlanes = 1;
    info.bmBitsPixel = static_cast<WORD>(bitmap->bitsPixel);
    *static_cast<BITMAP*>(out) = info;
    return sizeof(BITMAP);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD) {
    // The raster operation is ignored: every BitBlt is a 1:1 copy that replaces the destination.
    Stretch(dest, x, y, width, height, SourceOf(source), sx, sy, width, height,
            CAIRO_OPERATOR_SOURCE, 1.0);
    return 1;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                int sh, DWORD) {
    Stretch(dest, x, y, width, height, SourceOf(source), sx, sy, sw, sh, CAIRO_OPERATOR_SOURCE, 1.0);
    return 1;
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                    int sw, int sh, UINT key) {
    // The key copy is built from the selected bitmap. OVER then leaves the destination showing
    // wherever the key colour was.
    if (SourceOf(source) == nullptr) {
        return 0;
    }
    Stretch(dest, x, y, width, height, Keyed(source->bitmap, key), sx, sy, sw, sh,
            CAIRO_OPERATOR_OVER, 1.0);
    return 1;
}

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                int sh, BLENDFUNCTION blend) {
    // Only the constant alpha of the blend is applied, on top of the surface's own per-pixel alpha
    // through OVER; the other BLENDFUNCTION fields are ignored.
    Stretch(dest, x, y, width, height, SourceOf(source), sx, sy, sw, sh, CAIRO_OPERATOR_OVER,
            blend.SourceConstantAlpha / 255.0);
    return 1;
}

HFONT CreateFontW(int height, int, int, int, int weight, DWORD, DWORD underline, DWORD, DWORD,
                  DWORD, DWORD, DWORD quality, DWORD, LPCWSTR face) {
    auto* font = new HFONT__;
    // Pango reads a comma-separated family list, so the requested face is tried first and the
    // fallbacks after it.
    const std::string families = plat::ToUtf8(face != nullptr ? face : L"") + kFallbackFaces;
    font->description = pango_font_description_new();
    pango_font_description_set_family(font->description, families.c_str());
    // A positive height is the cell (ascent plus descent), a negative one the em: the em is about
    // four fifths of the cell.
    const double em = height < 0 ? -height : (height == 0 ? kDefaultFontPixels : height) * 0.8;
    pango_font_description_set_absolute_size(font->description, em * PANGO_SCALE);
    pango_font_description_set_weight(font->description,
                                      weight == 0 ? PANGO_WEIGHT_NORMAL : static_cast<PangoWeight>(weight));
    font->underline = underline != 0;
    font->smoothed = quality != NONANTIALIASED_QUALITY;
    return font;
}

int SaveDC(HDC dc) {
    // Only dc->state is saved (font, background mode and text colour), not the selected bitmap or
    // any cairo state. The return value is the new depth, counting from 1.
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
    const int depth = static_cast<int>(dc->saved.size());
    // A negative value counts back from the newest save, so -1 is the current depth. Restoring
    // level 2 of 3 copies saved[1] and leaves one entry, as on Windows.
    const int level = saved < 0 ? depth + saved + 1 : saved;
    if (level < 1 || level > depth) {
        return 0;
    }
    dc->state = dc->saved[static_cast<std::size_t>(level - 1)];
    dc->saved.resize(static_cast<std::size_t>(level - 1));
    return 1;
}

int SetBkMode(HDC dc, int mode) {
    // The mode is only stored and returned; DrawTextW draws glyphs alone and never paints a
    // background.
    const int previous = dc->state.bkMode;
    dc->state.bkMode = mode;
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    const COLORREF previous = dc->state.textColor;
    dc->state.textColor = color;
    return previous;
}

int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format) {
    if (dc == nullptr || text == nullptr || rect == nullptr) {
        return 0;
    }
    // A negative length means the text ends at its NUL, as with Windows' -1.
    const std::wstring line(text, length < 0 ? std::wcslen(text) : static_cast<std::size_t>(length));
    PangoLayout* layout = LayoutFor(dc, line);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    // With DT_CALCRECT nothing is drawn; the rectangle is grown from its left and top to the
    // text's pixel size.
    if ((format & DT_CALCRECT) != 0) {
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        g_object_unref(layout);
        return height;
    }
    int x = rect->left;
    if ((format & DT_CENTER) != 0) {
        // For example, text 60 wide in a rectangle from 0 to 100 starts at x = 20. Text wider than
        // the rectangle starts left of it and is cut by the clip below.
        x = rect->left + (rect->right - rect->left - width) / 2;
    }
    int y = rect->top;
    // As on Windows, vertical centring applies only when DT_SINGLELINE comes with DT_VCENTER.
    if ((format & (DT_VCENTER | DT_SINGLELINE)) == (DT_VCENTER | DT_SINGLELINE)) {
        y = rect->top + (rect->bottom - rect->top - height) / 2;
    }
    cairo_t* cr = dc->cr;
    cairo_save(cr);
    cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_clip(cr);
    SetSourceColor(cr, dc->state.textColor);
    if (dc->state.font != nullptr && !dc->state.font->smoothed) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);  // the underline, a filled rectangle
    }
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    return height;
}

// The skinned windows at GDK_SCALE=2 on a screen of 2560 x 2048 device pixels (1280 x 1024
// logical): every device pixel of the windows shows, where sending the shapes in logical pixels
// showed only their top-left quarter; the artwork comes from its renders at twice the size, crisp
// where the 1x artwork doubled is not, and the screenshot scaled down to half matches what scale
// 1 shows.
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "EmbeddedResources.h"
#include "app/GlobalModule.h"
#include "platform/resources.h"
#include "support/Pump.h"
#include "support/SkinSamples.h"
#include "support/TestDisplay.h"
#include "support/XvfbDisplay.h"
#include "ui/Bitmaps.h"
#include "ui/KXButton.h"
#include "ui/KXImage.h"
#include "ui/KXLabel.h"
#include "ui/Placement.h"

CGlobalModule g_module;

namespace {

using testing_support::Pump;

constexpr int kScale = 2;

// The screen's device pixels, read through X (the root window's own scale left out).
struct Screenshot {
    GdkPixbuf* pixbuf = nullptr;
    Screenshot() {
        GdkWindow* root = gdk_get_default_root_window();
        pixbuf = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                            gdk_window_get_height(root));
    }
    ~Screenshot() { g_object_unref(pixbuf); }
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;
    int width() const { return gdk_pixbuf_get_width(pixbuf); }
    std::uint32_t At(int x, int y) const {
        const guchar* p = gdk_pixbuf_read_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) +
                          x * gdk_pixbuf_get_n_channels(pixbuf);
        return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }
    // The logical pixel scaled down: its device pixels' mean, channel by channel.
    std::uint32_t Logical(int x, int y) const {
        int sum[3] = {0, 0, 0};
        for (int dy = 0; dy < kScale; ++dy) {
            for (int dx = 0; dx < kScale; ++dx) {
                const std::uint32_t rgb = At(x * kScale + dx, y * kScale + dy);
                for (int c = 0; c < 3; ++c) {
                    sum[c] += static_cast<int>(rgb >> (16 - 8 * c) & 0xFF);
                }
            }
        }
        std::uint32_t mean = 0;
        for (int c = 0; c < 3; ++c) {
            mean = mean << 8 | static_cast<std::uint32_t>(sum[c] / (kScale * kScale));
        }
        return mean;
    }
};

CKXForm g_keyed;
CKXForm g_login;
CKXForm g_strip;

LRESULT Route(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    for (CKXForm* form : {static_cast<CKXForm*>(&g_module.m_formBack), &g_keyed, &g_login, &g_strip}) {
        if (hWnd == form->GetHwnd()) {
            LRESULT result = form->WindowProc(hWnd, message, wParam, lParam);
            return result == 0 ? 0 : DefWindowProcW(hWnd, message, wParam, lParam);
        }
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

class GtkScale : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("GDK_SCALE", "2", 1);
        s_display = testing_support::OpenTestDisplay(L"test", Route, CS_DBLCLKS, 2560, 2048);
        std::wcscpy(g_module.m_szWindowClass, L"test");
    }
    static void TearDownTestSuite() { s_display.reset(); }

    static std::unique_ptr<testing_support::XvfbDisplay> s_display;
};

std::unique_ptr<testing_support::XvfbDisplay> GtkScale::s_display;

// A resource's 1x render as scale 1 shows it, decoded from the embedded table: 0xAARRGGBB.
struct Render1x {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Render1x Decode1x(int id, res::ResourceType type) {
    Render1x render;
    const res::Embedded* e = res::FindEmbedded(id, type, 1);
    if (e == nullptr) {
        return render;
    }
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    gdk_pixbuf_loader_write(loader, e->data, e->size, nullptr);
    gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf != nullptr) {
        render.width = gdk_pixbuf_get_width(pixbuf);
        render.height = gdk_pixbuf_get_height(pixbuf);
        const int channels = gdk_pixbuf_get_n_channels(pixbuf);
        for (int y = 0; y < render.height; ++y) {
            for (int x = 0; x < render.width; ++x) {
                const guchar* p = gdk_pixbuf_read_pixels(pixbuf) +
                                  y * gdk_pixbuf_get_rowstride(pixbuf) + x * channels;
                const std::uint32_t alpha = channels == 4 ? p[3] : 0xFFu;
                render.pixels.push_back(alpha << 24 | p[0] << 16 | p[1] << 8 | p[2]);
            }
        }
    }
    g_object_unref(loader);
    return render;
}

// What scale 1 shows over an area, logical pixel by logical pixel (0xRRGGBB), kUnknown where an
// edge blends with whatever lies beneath.
constexpr std::uint32_t kUnknown = 0xFFFFFFFFu;

struct Reference {
    int left = 0;  // where the area lies on the logical screen
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Reference(int l, int t, int w, int h)
        : left(l), top(t), width(w), height(h),
          pixels(static_cast<std::size_t>(w) * h, kUnknown) {}
    std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // A colour-keyed bitmap drawn at (x, y), scaled across by `across` without smoothing, as the
    // windows draw it: its pixels of the key colour leave what lies beneath.
    void Draw(const Render1x& bitmap, int x, int y, int across = 1, bool keyed = true) {
        for (int by = 0; by < bitmap.height; ++by) {
            for (int bx = 0; bx < bitmap.width * across; ++bx) {
                const std::uint32_t rgb = bitmap.At(bx / across, by) & 0xFFFFFFu;
                if (!keyed || rgb != kColorKey) {
                    At(x + bx, y + by) = rgb;
                }
            }
        }
    }
};

bool Keyish(std::uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16), g = static_cast<int>(rgb >> 8 & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    return rgb == 0xFF80FFu || (r > 150 && b > 150 && g < r - 40 && g < b - 40);
}

// How the screen at scale 2 compares with what scale 1 shows. A 1x picture doubled (the nearest
// 2x upscale of the scale-1 screen) has each logical pixel's four device pixels alike; artwork
// drawn at twice the size splits them along its edges, and scaled down is the 1x picture still.
struct Comparison {
    int compared = 0;
    double meanDifference = 0;  // per channel, scaled down against scale 1
    double edgeShare = 0;       // compared logical pixels whose device pixels differ by an edge
    int keyish = 0;             // device pixels of the key colour or blended with it
    int comparedQuarters[2][2] = {};
};

// Over the area of the reference (its own coordinates).
Comparison Compare(const Screenshot& shot, const Reference& reference, const RECT& area) {
    Comparison result;
    long difference = 0;
    int edges = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const int sx = reference.left + x;
            const int sy = reference.top + y;
            int low[3] = {255, 255, 255};
            int high[3] = {0, 0, 0};
            for (int d = 0; d < kScale * kScale; ++d) {
                const std::uint32_t rgb = shot.At(sx * kScale + d % kScale, sy * kScale + d / kScale);
                result.keyish += Keyish(rgb);
                for (int c = 0; c < 3; ++c) {
                    const int v = static_cast<int>(rgb >> (16 - 8 * c) & 0xFF);
                    low[c] = std::min(low[c], v);
                    high[c] = std::max(high[c], v);
                }
            }
            const std::uint32_t expected = reference.pixels[static_cast<std::size_t>(y) * reference.width + x];
            if (expected == kUnknown) {
                continue;
            }
            const std::uint32_t shown = shot.Logical(sx, sy);
            bool edge = false;
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                difference += std::abs(static_cast<int>(shown >> shift & 0xFF) -
                                       static_cast<int>(expected >> shift & 0xFF));
                edge = edge || high[c] - low[c] > 32;
            }
            edges += edge;
            ++result.compared;
            ++result.comparedQuarters[(y - area.top) * 2 >= area.bottom - area.top]
                                     [(x - area.left) * 2 >= area.right - area.left];
        }
    }
    if (result.compared > 0) {
        result.meanDifference = static_cast<double>(difference) / (3.0 * result.compared);
        result.edgeShare = static_cast<double>(edges) / result.compared;
    }
    return result;
}

// The login screen's windows as the client lays them out (the background's artwork, the colour-
// keyed login window over it with its buttons) and a game window's title strip with its buttons,
// at scale 2: each shows detail that the 1x artwork doubled cannot have, matches scale 1 scaled
// down, in every quarter, and has no pixel of the key colour nor blended with it.
TEST_F(GtkScale, ArtworkIsDrawnFromItsTwiceSizeRendersAndMatchesScaleOneScaledDown) {
    const plat::ImageBgra shown = testing_support::ShowBackgroundWindow(g_module);
    ASSERT_EQ(shown.width, 2048) << "the PNG chosen for the display is the 2x render";
    const int left = (1280 - 1024) / 2;
    const int top = (1024 - 700) / 2;

    // The login window's buttons where it draws them (normal state).
    struct Placed {
        int id;
        int x, y;
    };
    const Placed loginButtons[] = {{134, 972, 163}, {135, 945, 171}, {179, 364, 196}, {173, 498, 196},
                                   {172, 605, 196}, {174, 711, 196}, {171, 823, 196}};
    std::vector<std::unique_ptr<CKXImage>> images;
    auto place = [&images](CKXForm& form, int id, const RECT& rect, bool keyed) {
        images.push_back(std::make_unique<CKXImage>());
        ASSERT_TRUE(images.back()->LoadFromResource(nullptr, id)) << id;
        images.back()->m_bTransparent = keyed;
        images.back()->SetRect(rect);
        form.AddControl(images.back().get());
    };
    g_login.SetRect(RECT{0, 0, 1024, 700});
    g_login.Create(L"test", L"test", nullptr);
    SetWindowLongW(g_login.GetHwnd(), GWL_EXSTYLE, WS_EX_LAYERED);
    SetLayeredWindowAttributes(g_login.GetHwnd(), kColorKey, 0, LWA_COLORKEY);
    place(g_login, 136, RECT{0, 0, 1024, 700}, false);
    for (const Placed& b : loginButtons) {
        const Render1x bitmap = Decode1x(b.id, res::ResourceType::Bitmap);
        place(g_login, b.id, RECT{b.x, b.y, b.x + bitmap.width, b.y + bitmap.height}, true);
    }
    SetWindowPos(g_login.GetHwnd(), HWND_TOP, left, top, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE);

    // A title strip four times its width, as the game window stretches it, and what lies on it.
    constexpr int kStripAcross = 4;
    const Placed stripButtons[] = {{140, 200, 4}, {138, 10, 1}, {147, 100, 5}};
    g_strip.SetRect(RECT{0, 0, 65 * kStripAcross, 38});
    g_strip.Create(L"test", L"test", nullptr);
    place(g_strip, 148, RECT{0, 0, 65 * kStripAcross, 38}, false);
    for (const Placed& b : stripButtons) {
        const Render1x bitmap = Decode1x(b.id, res::ResourceType::Bitmap);
        place(g_strip, b.id, RECT{b.x, b.y, b.x + bitmap.width, b.y + bitmap.height}, true);
    }
    SetWindowPos(g_strip.GetHwnd(), HWND_TOP, 16, 16, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE);
    UpdateWindow(g_login.GetHwnd());
    UpdateWindow(g_strip.GetHwnd());
    Pump(400);

    const Render1x art = Decode1x(170, res::ResourceType::Png);
    ASSERT_EQ(art.width, 1024);
    Reference login(left, top, 1024, 700);
    for (int y = 0; y < 700; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const std::uint32_t alpha = art.At(x, y) >> 24;
            login.At(x, y) = alpha == 0 ? 0u : alpha == 255 ? art.At(x, y) & 0xFFFFFFu : kUnknown;
        }
    }
    for (const Placed& b : loginButtons) {
        login.Draw(Decode1x(b.id, res::ResourceType::Bitmap), b.x, b.y);
    }
    Reference strip(16, 16, 65 * kStripAcross, 38);
    strip.Draw(Decode1x(148, res::ResourceType::Bitmap), 0, 0, kStripAcross, false);
    for (const Placed& b : stripButtons) {
        strip.Draw(Decode1x(b.id, res::ResourceType::Bitmap), b.x, b.y);
    }

    const Screenshot shot;
    struct Case {
        const char* what;
        const Reference& reference;
        RECT area;
    };
    const Case cases[] = {
        {"the whole login screen", login, RECT{0, 0, 1024, 700}},
        {"the background's artwork, below the login window's buttons", login, RECT{0, 250, 1024, 700}},
        {"the login window's buttons", login, RECT{364, 163, 999, 244}},
        {"the title strip", strip, RECT{0, 0, strip.width, strip.height}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Comparison c = Compare(shot, k.reference, k.area);
        EXPECT_EQ(c.keyish, 0);
        EXPECT_LE(c.meanDifference, 1.5);
        // Doubled 1x pixels would give 0.
        EXPECT_GE(c.edgeShare, 0.01);
        for (const auto& half : c.comparedQuarters) {
            for (int count : half) {
                EXPECT_GT(count, 0) << "every quarter compared";
            }
        }
    }
    g_strip.Close();
    g_login.Close();
    g_module.m_formBack.Close();
    Pump(50);
    for (CKXForm* form : {&g_strip, &g_login}) {
        form->m_children.clear();  // the images go with this test
    }
}

// A colour-keyed form like the login window, its retry text in its bottom-right quarter: the text
// shows there, drawn at the scale, every pixel of it the text's yellow or the empty screen through
// the cut-out key.
TEST_F(GtkScale, ColourKeyedFormShowsWholeWithItsTextAtTheScale) {
    CKXImage keyFill;
    CKXLabel label;
    g_keyed.SetRect(RECT{0, 0, 800, 400});
    g_keyed.Create(L"test", L"test", nullptr);
    SetWindowLongW(g_keyed.GetHwnd(), GWL_EXSTYLE, WS_EX_LAYERED);
    SetLayeredWindowAttributes(g_keyed.GetHwnd(), kColorKey, 0, LWA_COLORKEY);
    keyFill.LoadFromResource(nullptr, 136);
    keyFill.SetRect(RECT{0, 0, 800, 400});
    g_keyed.AddControl(&keyFill);
    testing_support::SetUpRetryText(label, RECT{420, 300, 780, 326});
    g_keyed.AddControl(&label);
    SetWindowPos(g_keyed.GetHwnd(), HWND_TOP, 100, 100, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE);
    UpdateWindow(g_keyed.GetHwnd());
    Pump(400);

    const Screenshot shot;
    int yellow = 0;
    std::vector<std::string> neither;
    for (int y = 2 * 100; y < 2 * 500; ++y) {
        for (int x = 2 * 100; x < 2 * 900; ++x) {
            const std::uint32_t rgb = shot.At(x, y);
            if (rgb == 0xFFFF00u) {
                ++yellow;
            } else if (rgb != 0 && neither.size() < 10) {
                neither.push_back(std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
    // About four times the yellow pixels of the same text at scale 1 (over 500 there).
    EXPECT_GT(yellow, 2000);
    EXPECT_EQ(neither, std::vector<std::string>{});
    g_keyed.Close();
    Pump(50);
}

}  // namespace

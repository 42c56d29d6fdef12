// The skinned windows at GDK_SCALE=2 on a screen of 2560 x 2048 device pixels (1280 x 1024
// logical): every device pixel of the windows shows, where sending the shapes in logical pixels
// showed only their top-left quarter, and the screenshot scaled down to half matches what scale 1
// shows.
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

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

LRESULT Route(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    for (CKXForm* form : {static_cast<CKXForm*>(&g_module.m_formBack), &g_keyed}) {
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

// The per-pixel-alpha background, centred on the logical screen: each logical pixel's device
// pixels, averaged, are the artwork's pixel there (as at scale 1), or the empty screen where the
// artwork is transparent, in all four quarters of the window.
TEST_F(GtkScale, BackgroundArtworkFillsItsWholeWindowAtTwiceItsSize) {
    const plat::ImageBgra art = testing_support::ShowBackgroundWindow(g_module);
    ASSERT_EQ(art.width, 1024);
    const Screenshot shot;
    ASSERT_EQ(shot.width(), 2560) << "device pixels";
    const int left = (1280 - 1024) / 2;
    const int top = (1024 - 700) / 2;
    std::vector<std::string> wrong;
    int opaqueChecked[2][2] = {};
    for (int y = 5; y < 700; y += 37) {
        for (int x = 3; x < 1024; x += 41) {
            const std::uint8_t* p = &art.pixels[(static_cast<std::size_t>(y) * 1024 + x) * 4];
            if (p[3] != 255 && p[3] != 0) {
                continue;  // an edge blended with whatever lies beneath
            }
            const std::uint32_t expected =
                p[3] == 0 ? 0u : static_cast<std::uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
            const std::uint32_t shown = shot.Logical(left + x, top + y);
            if (shown != expected && wrong.size() < 10) {
                wrong.push_back(std::to_string(x) + "," + std::to_string(y));
            }
            if (p[3] == 255) {
                ++opaqueChecked[y >= 350][x >= 512];
            }
        }
    }
    EXPECT_EQ(wrong, std::vector<std::string>{});
    for (const auto& half : opaqueChecked) {
        for (int count : half) {
            EXPECT_GT(count, 0) << "every quarter of the window checked";
        }
    }
    g_module.m_formBack.Close();
    Pump(50);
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

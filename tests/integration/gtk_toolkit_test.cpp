// The toolkit on the real GTK backend, under a private Xvfb display: what a person would see and
// where their clicks go.
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <iterator>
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

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

CGlobalModule g_module;

namespace {

using testing_support::Pump;
using testing_support::Xdotool;

std::uint32_t ScreenPixel(int x, int y) {
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
    const guchar* p = gdk_pixbuf_read_pixels(shot);
    const std::uint32_t rgb = static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    g_object_unref(shot);
    return rgb;
}

// The bounding shape of the mapped top-level window at the screen rectangle, as the X server
// holds it: the rectangles of a canonical region, comparable as they are.
std::vector<std::vector<int>> ShapeOfWindowAt(const RECT& screen) {
    Display* display = gdk_x11_get_default_xdisplay();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<std::vector<int>> shape;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display, children[i], &a) == 0 || a.map_state != IsViewable ||
            a.x != screen.left || a.y != screen.top || a.width != screen.right - screen.left ||
            a.height != screen.bottom - screen.top) {
            continue;
        }
        int rects = 0;
        int ordering = 0;
        XRectangle* r = XShapeGetRectangles(display, children[i], ShapeBounding, &rects, &ordering);
        for (int k = 0; k < rects; ++k) {
            shape.push_back({r[k].x, r[k].y, r[k].width, r[k].height});
        }
        XFree(r);
        break;
    }
    XFree(children);
    return shape;
}

// A form that records what reached it.
class TestForm : public CKXForm {
public:
    LRESULT WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LBUTTONDOWN) {
            ++m_buttonDowns;
        }
        if (CKXForm::WindowProc(hWnd, message, wParam, lParam) == 0) {
            return 0;
        }
        return DefWindowProcW(hWnd, message, wParam, lParam);
    }
    bool OnLButtonUp(WPARAM wParam, POINT* pt) override {
        if (CKXBaseControl* hit = HitTest(*pt); hit != nullptr) {
            hit->OnLButtonUp(wParam, pt);
            m_clicked.push_back(hit);
        }
        return true;
    }
    void Open(const RECT& screen, bool keyed) {
        SetRect(RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top});
        Create(L"test", L"test", nullptr);
        if (keyed) {
            SetWindowLongW(m_hWnd, GWL_EXSTYLE, WS_EX_LAYERED);
            SetLayeredWindowAttributes(m_hWnd, kColorKey, 0, LWA_COLORKEY);
        }
    }
    void Show(const RECT& screen) {
        SetWindowPos(m_hWnd, HWND_TOP, screen.left, screen.top, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE);
        UpdateWindow(m_hWnd);
    }

    int m_buttonDowns = 0;
    std::vector<CKXBaseControl*> m_clicked;
};

std::vector<CKXForm*> g_forms;

LRESULT RouteToForms(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    for (CKXForm* form : g_forms) {
        if (form->GetHwnd() == hWnd) {
            return form->WindowProc(hWnd, message, wParam, lParam);
        }
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

class GtkToolkit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_display = testing_support::OpenTestDisplay(L"test", RouteToForms, CS_DBLCLKS);
        g_module.m_szWindowClass[0] = L't';
        g_module.m_szWindowClass[1] = L'e';
        g_module.m_szWindowClass[2] = L's';
        g_module.m_szWindowClass[3] = L't';
    }
    static void TearDownTestSuite() { s_display.reset(); }
    // Forms and controls live in the fixture, so that the windows close before they go.
    void TearDown() override {
        for (CKXForm* form : g_forms) {
            form->Close();
        }
        g_forms.clear();
        Pump(50);
    }

    // The upper form over the key-coloured artwork, with the button at its place.
    void OpenUpperWithButton(const RECT& screen, bool keyed, const RECT& button) {
        m_upper.Open(screen, keyed);
        m_upperBack.LoadFromResource(nullptr, 136);
        m_upperBack.SetRect(RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top});
        m_upper.AddControl(&m_upperBack);
        m_button.LoadBitmaps(nullptr, 172, 176, 176);
        m_button.SetRect(button);
        m_upper.AddControl(&m_button);
    }

    // A plain form beneath, shown, and the keyed form with its button over the same place.
    void OpenKeyedOverPlain(const RECT& screen) {
        g_forms.push_back(&m_lower);
        g_forms.push_back(&m_upper);
        m_lower.Open(screen, false);
        m_lower.Show(screen);
        OpenUpperWithButton(screen, true, RECT{10, 10, 116, 58});
    }

    CKXLabel m_label;

    TestForm m_lower;
    TestForm m_upper;
    CKXImage m_upperBack;
    CKXButton m_button;
    CKXButton m_otherButton;

    static std::unique_ptr<testing_support::XvfbDisplay> s_display;
};

std::unique_ptr<testing_support::XvfbDisplay> GtkToolkit::s_display;

TEST_F(GtkToolkit, ButtonShowsAtItsPlaceAndFollowsTheMouse) {
    TestForm& form = m_upper;
    CKXButton& button = m_button;
    g_forms.push_back(&form);
    const RECT screen{100, 100, 400, 300};
    OpenUpperWithButton(screen, false, RECT{50, 50, 156, 98});
    form.Show(screen);
    Xdotool("mousemove 10 10");
    Pump(300);

    // The button's pixels, not the key-coloured background, at its place.
    const int cx = 100 + 50 + 53;
    const int cy = 100 + 50 + 24;
    const std::uint32_t normal = ScreenPixel(cx, cy);
    EXPECT_NE(ScreenPixel(100 + 20, 100 + 20), normal);
    EXPECT_EQ(ScreenPixel(100 + 20, 100 + 20), 0xFF80FFu);  // the opaque background is the key
    std::vector<std::uint32_t> before;
    for (int x = 0; x < 106; x += 3) {
        before.push_back(ScreenPixel(150 + x, cy));
    }

    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(cx) + " " + std::to_string(cy)));
    Pump(300);
    EXPECT_EQ(button.m_nState, 1);
    std::vector<std::uint32_t> hovered;
    for (int x = 0; x < 106; x += 3) {
        hovered.push_back(ScreenPixel(150 + x, cy));
    }
    EXPECT_NE(hovered, before);

    ASSERT_TRUE(Xdotool("click 1"));
    Pump(300);
    ASSERT_EQ(form.m_clicked.size(), 1u);
    EXPECT_EQ(form.m_clicked[0], &button);
    EXPECT_EQ(button.m_nState, 3);

    ASSERT_TRUE(Xdotool("mousemove 600 600"));  // leaving the window resets the button
    Pump(400);
    EXPECT_EQ(button.m_nState, 0);
    std::vector<std::uint32_t> after;
    for (int x = 0; x < 106; x += 3) {
        after.push_back(ScreenPixel(150 + x, cy));
    }
    EXPECT_EQ(after, before);
}

TEST_F(GtkToolkit, KeyColouredPixelsLetClicksThroughToTheWindowBeneath) {
    TestForm& beneath = m_lower;
    TestForm& keyed = m_upper;
    const RECT screen{200, 200, 500, 400};
    OpenKeyedOverPlain(screen);
    keyed.Show(screen);
    Pump(300);

    ASSERT_TRUE(Xdotool("mousemove 450 350 click 1"));  // over the key colour
    Pump(300);
    EXPECT_EQ(beneath.m_buttonDowns, 1);
    EXPECT_EQ(keyed.m_buttonDowns, 0);

    ASSERT_TRUE(Xdotool("mousemove 260 230 click 1"));  // over the button
    Pump(300);
    EXPECT_EQ(keyed.m_buttonDowns, 1);
    EXPECT_EQ(beneath.m_buttonDowns, 1);
}

// A repaint of part of a colour-keyed window (a button under the mouse, a control that moved)
// scans that part alone, and leaves the window shaped as a repaint of the whole would.
TEST_F(GtkToolkit, RepaintingPartOfAKeyedWindowShapesItAsAWholeRepaintWould) {
    TestForm& keyed = m_upper;
    g_forms.push_back(&keyed);
    const RECT screen{200, 200, 500, 400};
    OpenUpperWithButton(screen, true, RECT{10, 10, 116, 58});
    m_otherButton.LoadBitmaps(nullptr, 172, 176, 176);
    m_otherButton.SetRect(RECT{150, 120, 256, 168});
    keyed.AddControl(&m_otherButton);
    keyed.Show(screen);
    Xdotool("mousemove 10 10");
    Pump(300);
    const auto whole = [&] {
        RedrawWindow(keyed.GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump(200);
        return ShapeOfWindowAt(screen);
    };
    const std::vector<std::vector<int>> first = ShapeOfWindowAt(screen);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, whole());

    ASSERT_TRUE(Xdotool("mousemove 263 234"));  // over the first button
    Pump(300);
    ASSERT_EQ(m_button.m_nState, 1);
    const std::vector<std::vector<int>> hovered = ShapeOfWindowAt(screen);
    EXPECT_EQ(hovered, whole());

    // The other button moves; only its old and new places are painted again.
    const RECT from = m_otherButton.GetRect();
    m_otherButton.SetRect(RECT{150, 20, 256, 68});
    RedrawWindow(keyed.GetHwnd(), &from, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    m_otherButton.Invalidate();
    Pump(300);
    const std::vector<std::vector<int>> moved = ShapeOfWindowAt(screen);
    EXPECT_NE(moved, hovered);
    EXPECT_EQ(moved, whole());
}

// The login page's reveal: its view moves from outside into the keyed login window, and the
// player's click there, queued before the window's next paint, no longer reaches the window
// beneath (the child, not the form, takes it).
TEST_F(GtkToolkit, AChildMovedIntoAKeyedWindowStopsClicksPassingThroughAtOnce) {
    TestForm& beneath = m_lower;
    TestForm& keyed = m_upper;
    const RECT screen{200, 200, 500, 400};
    OpenKeyedOverPlain(screen);
    HWND child = CreateWindowExW(0, L"test", L"", WS_CHILD | WS_VISIBLE, -100, -100, 50, 50,
                                 keyed.GetHwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    keyed.Show(screen);
    Xdotool("mousemove 10 10");
    Pump(300);

    MoveWindow(child, 150, 100, 120, 80, FALSE);
    gdk_display_flush(gdk_display_get_default());  // as the loop does before it waits for input
    ASSERT_TRUE(Xdotool("mousemove 400 350 click 1"));
    Pump(300);
    EXPECT_EQ(beneath.m_buttonDowns, 0);

    // Moved away again, its old place lets clicks through as the key colour there does.
    MoveWindow(child, -100, -100, 50, 50, FALSE);
    gdk_display_flush(gdk_display_get_default());
    ASSERT_TRUE(Xdotool("click 1"));
    Pump(300);
    EXPECT_EQ(beneath.m_buttonDowns, 1);
}

TEST_F(GtkToolkit, BackgroundWindowShowsTheArtworkWithItsTransparentMargins) {
    g_forms.push_back(&g_module.m_formBack);
    const plat::ImageBgra art = testing_support::ShowBackgroundWindow(g_module);
    ASSERT_EQ(art.width, 1024);
    ASSERT_EQ(art.height, 700);
    // Centred on the 1280 x 1024 screen: (128, 162).
    const int left = (1280 - 1024) / 2;
    const int top = (1024 - 700) / 2;
    int opaqueChecked = 0;
    int clearChecked = 0;
    for (int y = 5; y < 700; y += 97) {
        for (int x = 3; x < 1024; x += 101) {
            const std::uint8_t* p = &art.pixels[(static_cast<std::size_t>(y) * 1024 + x) * 4];
            const std::uint32_t shown = ScreenPixel(left + x, top + y);
            if (p[3] == 255) {
                EXPECT_EQ(shown, static_cast<std::uint32_t>(p[2]) << 16 | p[1] << 8 | p[0])
                    << x << "," << y;
                ++opaqueChecked;
            } else if (p[3] == 0) {
                EXPECT_EQ(shown, 0u) << x << "," << y;  // the empty screen shows through
                ++clearChecked;
            }
        }
    }
    EXPECT_GT(opaqueChecked, 0);
    EXPECT_GT(clearChecked, 0);
}

// The login window's retry text, yellow and underlined on the key colour over the empty (black)
// screen: every pixel of its box is the text's yellow or the screen showing through the cut-out
// key, none a blend of yellow and the key that would show as a pink fringe.
TEST_F(GtkToolkit, TextOnTheKeyColourIsEitherItsColourOrCutOut) {
    TestForm& form = m_upper;
    g_forms.push_back(&form);
    const RECT screen{100, 100, 500, 200};
    form.Open(screen, true);
    m_upperBack.LoadFromResource(nullptr, 136);  // nothing but the key colour
    m_upperBack.SetRect(RECT{0, 0, 400, 100});
    form.AddControl(&m_upperBack);
    testing_support::SetUpRetryText(m_label, RECT{20, 30, 380, 56});
    form.AddControl(&m_label);
    form.Show(screen);
    Pump(400);

    const int width = 400;
    const int height = 100;
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), 100, 100, width, height);
    ASSERT_NE(shot, nullptr);
    const guchar* pixels = gdk_pixbuf_read_pixels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const int channels = gdk_pixbuf_get_n_channels(shot);
    int yellow = 0;
    std::vector<std::string> mixed;
    std::vector<int> yellowPerRow(height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            const std::uint32_t rgb = static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
            if (rgb == 0xFFFF00u) {
                ++yellow;
                ++yellowPerRow[static_cast<std::size_t>(y)];
            } else if (rgb != 0 && mixed.size() < 10) {
                mixed.push_back(std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
    g_object_unref(shot);
    EXPECT_GT(yellow, 500);
    EXPECT_EQ(mixed, std::vector<std::string>{});
    // The underline: one full row of yellow across the text, not two rows of a blend.
    const int longest = *std::max_element(yellowPerRow.begin(), yellowPerRow.end());
    EXPECT_GT(longest, 300);
}

}  // namespace

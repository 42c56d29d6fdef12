/*
 * Checks alpha premultiplication for PNG pixels and how forms are placed on screen. CentredIn is
 * tested as a pure function over work areas with any origin. ShowFormCentered and PlaceHidden are
 * then tested on an opened form, through the SetWindowPos and ShowWindow calls and the window
 * styles the fake records. The topmost choice comes from the global module, which the fixture
 * resets after each test.
 */
#include <gtest/gtest.h>

#include "app/GlobalModule.h"
#include "ui/FormFixture.h"
#include "ui/Placement.h"
#include "ui/PngResource.h"

namespace fake = plat::fake;

namespace {

TEST(Premultiply, ColourTimesAlphaRounded) {
    plat::ImageBgra image{4, 1, {
        10, 20, 30, 0,        // transparent becomes black transparent
        10, 20, 30, 255,      // opaque keeps its colour
        128, 128, 128, 128,   // mid-grey at half alpha
        255, 255, 255, 1,
    }};
    // Each colour channel becomes colour × alpha / 255, while alpha itself is kept. For example,
    // 128 × 128 / 255 = 64.25 gives 64, and 255 × 1 / 255 gives 1.
    PremultiplyBgra(image);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 0, 0, 0, 10, 20, 30, 255, 64, 64, 64, 128,
                                                       1, 1, 1, 1}));
}

class Placement : public FormFixture {
protected:
    void TearDown() override {
        g_module.Reset();
        FormFixture::TearDown();
    }
    // Reads the newest SetWindowPos call, so at least one must have been recorded.
    fake::Call LastPosition() { return fake::CallsTo("SetWindowPos").back(); }

    CKXForm m_form;
};

TEST(CentredIn, WithinTheWorkAreaItsOriginIncluded) {
    const struct {
        RECT work;
        int width, height;
        int x, y;
    } cases[] = {
        {{0, 0, 1920, 1040}, 1024, 700, 448, 170},       // the original rule at (0, 0)
        {{0, 0, 1921, 1041}, 1024, 700, 448, 170},       // odd remainders truncate as before
        {{0, 0, 1000, 600}, 1024, 700, -12, -50},        // a screen smaller than the window
        {{0, 0, 1000, 601}, 1024, 700, -12, -49},        // negative halves truncate towards zero
        {{0, 32, 1920, 1080}, 1024, 700, 448, 206},      // GNOME's top bar
        {{100, 0, 1920, 1080}, 1024, 700, 498, 190},     // a task bar on the left
        {{1920, 0, 3200, 1024}, 1024, 700, 2048, 162},   // primary monitor right of another
        {{-1280, -200, 0, 824}, 1024, 700, -1152, -38},  // primary monitor left of and above (0, 0)
    };
    // Each position is the work area's corner plus half the spare room, truncated toward zero. For
    // example, 100 + (1820 − 1024) / 2 = 498, −1280 + (1280 − 1024) / 2 = −1152, and (601 − 700) /
    // 2 = −49 rather than −50.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "work " << c.work.left << "," << c.work.top << " "
                                        << c.work.right << "," << c.work.bottom);
        const POINT at = CentredIn(c.work, c.width, c.height);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
}

TEST_F(Placement, CentredOnTheWorkArea) {
    Open(m_form, 1024, 700);
    const struct {
        RECT work;
        int x, y;
    } cases[] = {
        {{0, 0, 1920, 1040}, 448, 170},
        {{100, 32, 1920, 1080}, 498, 206},
    };
    for (const auto& c : cases) {
        // For the second case, x = 100 + (1820 − 1024) / 2 = 498 and y = 32 + (1048 − 700) / 2 =
        // 206.
        fake::SetWorkArea(c.work);
        ShowFormCentered(m_form, false, g_module.IsTopMost());
        EXPECT_EQ(LastPosition().x, c.x);
        EXPECT_EQ(LastPosition().y, c.y);
        EXPECT_EQ(LastPosition().flags, 0x49u);
    }
    // Passing true changes only the recorded flags. The shown window keeps the app-window style
    // without the tool-window or topmost bits.
    ShowFormCentered(m_form, true, g_module.IsTopMost());
    EXPECT_EQ(LastPosition().flags, 0x4Bu);
    EXPECT_EQ(fake::CallsTo("ShowWindow").back().command, SW_SHOWNORMAL);
    const DWORD exStyle = fake::WindowState(m_form.GetHwnd())->exStyle;
    EXPECT_EQ(exStyle & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW | WS_EX_TOPMOST), WS_EX_APPWINDOW);
}

TEST_F(Placement, TopMostOnlyForTheValueOne) {
    Open(m_form, 1024, 700);
    for (int topMost : {0, 1, 2}) {
        // Only the value 1 counts as topmost; 2 is treated like 0, both when placed hidden and
        // when shown centred.
        g_module.m_nTopMost = topMost;
        PlaceHidden(m_form, g_module.IsTopMost());
        EXPECT_EQ(LastPosition().insertAfter, topMost == 1 ? HWND_TOPMOST : HWND_TOP);
        EXPECT_EQ(LastPosition().x, -2000);
        EXPECT_EQ(LastPosition().y, -2000);
        EXPECT_EQ(LastPosition().flags, 0x41u);
        EXPECT_NE(fake::WindowState(m_form.GetHwnd())->exStyle & WS_EX_TOOLWINDOW, 0u);
        ShowFormCentered(m_form, false, g_module.IsTopMost());
        EXPECT_EQ(LastPosition().insertAfter, topMost == 1 ? HWND_TOPMOST : HWND_TOP);
        EXPECT_EQ((fake::WindowState(m_form.GetHwnd())->exStyle & WS_EX_TOPMOST) != 0, topMost == 1);
        // Clearing the extended style between values keeps one round's topmost bit from leaking
        // into the next.
        SetWindowLongW(m_form.GetHwnd(), GWL_EXSTYLE, 0);
    }
}

}  // namespace

// The layered window behind the login window, on the fake backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>

#include "app/GlobalModule.h"
#include "ui/FormFixture.h"
#include "windows/ClientMessages.h"

namespace fake = plat::fake;

namespace {

// A stand-in for the login window, recording what the background window sends it.
class LoginStandIn : public CKXForm {
public:
    // Records every message in arrival order, then answers 0 only to WM_CONFIRM_EXIT and 1 to
    // anything else, so a test can read what the background window sent last and what it got back.
    LRESULT WindowProc(HWND, UINT message, WPARAM, LPARAM) override {
        m_received.push_back(message);
        return message == WM_CONFIRM_EXIT ? 0 : 1;
    }
    std::vector<UINT> m_received;
};

class BackWindow : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // Copies the class name with its terminating null (length plus one) into the module's
        // buffer before any window is opened.
        std::copy_n(kClassName, std::wcslen(kClassName) + 1, g_module.m_szWindowClass);
        Open(m_login, 1024, 700);
        g_module.m_formLogin.m_hWnd = m_login.GetHwnd();
        g_module.m_formBack.SetRect(RECT{0, 0, 1024, 700});
    }
    void TearDown() override {
        FormFixture::TearDown();
        // The background window is closed after the fixture's own teardown, and the module is
        // reset last so the next test starts from empty module state.
        g_module.m_formBack.Close();
        g_module.Reset();
    }
    HWND Back() { return g_module.m_formBack.GetHwnd(); }

    LoginStandIn m_login;
};

TEST_F(BackWindow, CreatedLayeredWithThePremultipliedArtwork) {
    plat::ImageBgra art{2, 1, {200, 100, 50, 128, 10, 20, 30, 255}};
    fake::RegisterPng(170, art);
    // Top-most is set only around the creation, so the extended style must carry WS_EX_TOPMOST
    // while nothing after creation sees the flag.
    g_module.m_nTopMost = 1;
    ASSERT_TRUE(g_module.m_formBack.OnCreate());
    g_module.m_nTopMost = 0;
    Route(g_module.m_formBack);
    const fake::WindowInfo info = *fake::WindowState(Back());
    EXPECT_EQ(info.style, (WS_POPUP & 0x7F30FF7F) | 0x000A0000u);
    EXPECT_EQ(info.exStyle, WS_EX_LAYERED | WS_EX_TOPMOST);
    const std::optional<fake::LayeredUpdate> update = fake::LastLayeredUpdate(Back());
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(update->flags, ULW_ALPHA);
    EXPECT_EQ(update->blend.AlphaFormat, AC_SRC_ALPHA);
    EXPECT_EQ(update->blend.SourceConstantAlpha, 255);
    ASSERT_TRUE(update->position.has_value());
    EXPECT_EQ(update->position->x, 0);
    EXPECT_EQ(update->pixels.width, 1024);
    // The 2x1 art comes out premultiplied at the start of a bitmap as wide as the window:
    // 200·128/255 ≈ 100.4 gives 100, 100 gives 50, 50 gives 25, and alpha 128 stays; the second
    // pixel's alpha of 255 leaves it unchanged.
    const std::vector<std::uint8_t> firstPixels(update->pixels.pixels.begin(),
                                                update->pixels.pixels.begin() + 8);
    EXPECT_EQ(firstPixels, (std::vector<std::uint8_t>{100, 50, 25, 128, 10, 20, 30, 255}));
    EXPECT_EQ(fake::LiveGdiObjects(), 0u);  // every bitmap and context of the painting is gone
}

TEST_F(BackWindow, KeepsTheLoginWindowWithItAndAsksItBeforeQuitting) {
    ASSERT_TRUE(g_module.m_formBack.OnCreate());
    Route(g_module.m_formBack);
    fake::ClearCalls();
    SetWindowPos(Back(), nullptr, 300, 200, 0, 0, SWP_NOSIZE);  // WM_MOVE follows
    fake::Call follow = fake::CallsTo("SetWindowPos").back();
    EXPECT_EQ(follow.hwnd, m_login.GetHwnd());
    EXPECT_EQ(follow.x, 300);
    EXPECT_EQ(follow.y, 200);
    EXPECT_EQ(follow.flags, SWP_NOSIZE | SWP_NOACTIVATE);

    fake::ClearCalls();
    // A right press yields one SetWindowPos with SWP_NOSIZE, one ReleaseCapture and exactly one
    // system command handed to DefWindowProcW.
    fake::SendMouse(Back(), WM_RBUTTONDOWN, 5, 5);
    ASSERT_EQ(fake::CallsTo("SetWindowPos").size(), 1u);
    EXPECT_EQ(fake::CallsTo("SetWindowPos")[0].flags, SWP_NOSIZE);
    EXPECT_EQ(fake::CallsTo("ReleaseCapture").size(), 1u);
    ASSERT_EQ(fake::CallsTo("DefWindowProcW").size(), 1u);
    EXPECT_EQ(fake::CallsTo("DefWindowProcW")[0].wParam, 0xF012u);

    EXPECT_EQ(SendMessageW(Back(), WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(m_login.m_received.back(), WM_CONFIRM_EXIT);
    EXPECT_FALSE(fake::WindowState(Back())->destroyed);

    DestroyWindow(Back());
    EXPECT_EQ(fake::PendingQuit(), 0);
}

}  // namespace

// velkora.exe as the player starts it, under Wine: the login and background windows come up
// centred, the login window holds the page control, whose login page fails there (Wine's control
// has no HTML engine here, and no stand-in serves the page), so the login window shows its retry
// text; closing the login window ends the program with 0, and the run is counted in the settings
// file beside the program that the installer wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientProgram.h"
#include "Win32Pump.h"
#include "platform/window.h"

namespace {

using namespace std::chrono_literals;

bool OnScreen(const RECT& rect) { return rect.left >= 0 && rect.top >= 0; }

// The page control's own window ("Shell Embedding", on Windows as in Wine) inside the window.
bool HoldsThePageControl(HWND window) {
    bool found = false;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            wchar_t className[32] = {};
            GetClassNameW(child, className, 32);
            *reinterpret_cast<bool*>(data) |= std::wstring(className) == L"Shell Embedding";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Yellow pixels (the retry text's colour) on the screen in the rectangle.
int YellowPixels(const RECT& area) {
    HDC screen = GetDC(nullptr);
    int count = 0;
    for (int y = area.top; y < area.bottom; y += 2) {
        for (int x = area.left; x < area.right; x += 2) {
            const COLORREF c = GetPixel(screen, x, y);
            count += GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 120 ? 1 : 0;
        }
    }
    ReleaseDC(nullptr, screen);
    return count;
}

TEST(ClientStartUnderWine, ShowsCentredWindowsWithThePageControlAndRetryTextAndEndsWithZeroCountingTheRun) {
    win32_testing::ProgramFolder folder(L"velkora-start-", VELKORA_EXE);
    ASSERT_TRUE(folder.copied());
    // As the installer leaves it, through the profile API.
    const std::wstring settings = folder.settings();
    ASSERT_TRUE(WritePrivateProfileStringW(L"Common", L"Refer", L"r7", settings.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Common", L"RunCount", L"4", settings.c_str()));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + folder.program() + L"\"";
    ASSERT_TRUE(CreateProcessW(folder.program().c_str(), commandLine.data(), nullptr, nullptr,
                               FALSE, 0, nullptr, nullptr, &startup, &process));
    CloseHandle(process.hThread);

    // Both windows shown on the screen: the background (in the task bar) and the login window
    // (a tool window over it, once the page has failed).
    std::vector<win32_testing::ClientWindow> windows;
    const bool shown = win32_testing::PumpUntil(
        [&] {
            windows = win32_testing::VisibleWindowsOf(process.dwProcessId);
            // Top first: the login window ends above, once the background's activation raised it.
            return windows.size() == 2 && OnScreen(windows[0].rect) &&
                   OnScreen(windows[1].rect) && (windows[0].exStyle & WS_EX_TOOLWINDOW) != 0;
        },
        30s);
    if (!shown) {
        TerminateProcess(process.hProcess, 99);
        CloseHandle(process.hProcess);
        FAIL() << "the client's two windows did not come up on the screen, the login window "
                  "above: "
               << windows.size() << " shown";
    }
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const win32_testing::ClientWindow* login = nullptr;
    for (const win32_testing::ClientWindow& window : windows) {
        EXPECT_EQ(window.rect.right - window.rect.left, 1024);
        EXPECT_EQ(window.rect.bottom - window.rect.top, 700);
        EXPECT_EQ(window.rect.left, (work.right - 1024) / 2);
        EXPECT_EQ(window.rect.top, (work.bottom - 700) / 2);
        login = (window.exStyle & WS_EX_TOOLWINDOW) != 0 ? &window : login;
    }
    ASSERT_NE(login, nullptr) << "the login window becomes a tool window once it shows";
    EXPECT_TRUE(HoldsThePageControl(login->hwnd));

    // Wine's desktop draws the background over the login window, though the system's order
    // puts it below (Wine restacks its drawing late when a window raises another from its
    // activation); hiding the background shows what the login window itself holds.
    for (const win32_testing::ClientWindow& window : windows) {
        if (window.hwnd != login->hwnd) {
            ShowWindow(window.hwnd, SW_HIDE);
        }
    }
    const int left = login->rect.left;
    const int top = login->rect.top;
    const RECT retry{left + 498, top + 428, left + 818, top + 454};
    EXPECT_TRUE(win32_testing::PumpUntil([&] { return YellowPixels(retry) > 100; }, 10s))
        << "no retry text: " << YellowPixels(retry) << " yellow pixels";

    PostMessageW(login->hwnd, WM_CLOSE, 0, 0);
    const DWORD waited = WaitForSingleObject(process.hProcess, 20000);
    DWORD exitCode = 12345;
    GetExitCodeProcess(process.hProcess, &exitCode);
    if (waited != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 99);
    }
    CloseHandle(process.hProcess);
    EXPECT_EQ(waited, WAIT_OBJECT_0) << "the client did not end after WM_CLOSE";
    EXPECT_EQ(exitCode, 0u);

    EXPECT_EQ(GetPrivateProfileIntW(L"Common", L"RunCount", 0, settings.c_str()), 5u);
    wchar_t refer[16] = {};
    GetPrivateProfileStringW(L"Common", L"Refer", L"", refer, 16, settings.c_str());
    EXPECT_STREQ(refer, L"r7");
    wchar_t installTime[32] = {};
    GetPrivateProfileStringW(L"Install", L"InstallTime", L"", installTime, 32, settings.c_str());
    EXPECT_EQ(std::wstring(installTime).size(), 19u) << "the first start's time, as written";
}

}  // namespace

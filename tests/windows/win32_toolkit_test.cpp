// The Win32 backend under Wine, on the test run's virtual desktop: what the skinned windows rely
// on from the system (colour keys, per-pixel alpha, the tray, message boxes from workers) and what
// the backend adds (the PNG artwork through WIC, and the engine without pages of the test builds).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Win32Pump.h"
#include "platform/browser_engine.h"
#include "platform/menus.h"
#include "platform/paint.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "resource_ids.h"
#include "ui/KXLabel.h"
#include "win32_pageless_engine.h"

namespace {

using win32_testing::PumpFor;
using win32_testing::PumpUntil;
using namespace std::chrono_literals;

constexpr COLORREF kKey = RGB(255, 128, 255);  // the skin's colour key
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kRed = RGB(200, 0, 0);

class Win32Toolkit : public ::testing::Test {
public:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::InitializeUserInterface()); }

protected:
    void TearDown() override {
        for (HWND hwnd : m_windows) {
            DestroyWindow(hwnd);
        }
        PumpFor(50ms);
    }

    // A shown top-level window painted in one colour, or with its left half in the key.
    HWND Window(int x, int y, int width, int height, COLORREF color, DWORD exStyle = 0,
                bool leftHalfKey = false) {
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = PaintProc;
            windowClass.cbWndExtra = sizeof(LONG_PTR);
            windowClass.lpszClassName = L"ToolkitTest";
            registered = RegisterClassExW(&windowClass) != 0;
        }
        HWND hwnd = CreateWindowExW(exStyle | WS_EX_TOOLWINDOW, L"ToolkitTest", L"", WS_POPUP, x, y,
                                    width, height, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(hwnd, 0, static_cast<LONG_PTR>(color) | (leftHalfKey ? 1LL << 32 : 0));
        m_windows.insert(m_windows.begin(), hwnd);  // destroyed top first
        return hwnd;
    }

    static LRESULT CALLBACK PaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT) {
            const LONG_PTR data = GetWindowLongPtrW(hwnd, 0);
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            RECT client;
            GetClientRect(hwnd, &client);
            HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(data & 0xFFFFFFFF));
            FillRect(dc, &client, brush);
            DeleteObject(brush);
            if ((data >> 32) != 0) {
                RECT left = client;
                left.right /= 2;
                HBRUSH key = CreateSolidBrush(kKey);
                FillRect(dc, &left, key);
                DeleteObject(key);
            }
            EndPaint(hwnd, &paint);
            return 0;
        }
        if (message == WM_LBUTTONDOWN) {
            Clicked().push_back(hwnd);
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    static std::vector<HWND>& Clicked() {
        static std::vector<HWND> clicked;
        return clicked;
    }

    static void Show(HWND hwnd) {
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        UpdateWindow(hwnd);
    }

    static COLORREF ScreenPixel(int x, int y) {
        HDC screen = GetDC(nullptr);
        const COLORREF pixel = GetPixel(screen, x, y);
        ReleaseDC(nullptr, screen);
        return pixel;
    }

    static void Click(int x, int y) {
        SetCursorPos(x, y);
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, input, sizeof(INPUT));
    }

    std::vector<HWND> m_windows;
};

// Wine applies the key only where it hands the window to X: its screen context may read the
// window's own pixels, and its hit test takes the whole window, so neither seeing nor clicking
// through the key can be shown here. What can: the key is kept, the form's own pixels reach the
// screen and take the clicks.
TEST_F(Win32Toolkit, ColourKeyedFormKeepsItsKeyAndPixelsSeeThroughAndClickThroughNotShownByWine) {
    HWND below = Window(100, 100, 200, 100, kGreen);
    Show(below);
    HWND keyed = Window(100, 100, 200, 100, kRed, WS_EX_LAYERED, true);
    ASSERT_TRUE(SetLayeredWindowAttributes(keyed, kKey, 0, LWA_COLORKEY));
    Show(keyed);
    // Wine reads the screen sometimes before and sometimes after it leaves the key out, so a
    // key pixel shows either the key or what lies below, never anything else.
    const auto keyShows = [] {
        const COLORREF pixel = ScreenPixel(150, 150);
        return pixel == kKey || pixel == kGreen;
    };
    EXPECT_TRUE(PumpUntil([&keyShows] { return ScreenPixel(250, 150) == kRed && keyShows(); }))
        << std::hex << ScreenPixel(250, 150) << " " << ScreenPixel(150, 150);

    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(keyed, &key, &alpha, &flags));
    EXPECT_EQ(key, kKey);
    EXPECT_EQ(flags, LWA_COLORKEY);
    EXPECT_NE(GetWindowLongW(keyed, GWL_EXSTYLE) & WS_EX_LAYERED, 0);

    Clicked().clear();
    Click(250, 150);
    ASSERT_TRUE(PumpUntil([] { return !Clicked().empty(); }));
    EXPECT_EQ(Clicked()[0], keyed) << "the form's own pixels take the click";
}

TEST_F(Win32Toolkit, PerPixelAlphaWindowShowsItsOpaquePixelsOnly) {
    HWND below = Window(400, 100, 200, 100, kGreen);
    Show(below);
    HWND layered = Window(400, 100, 200, 100, 0, WS_EX_LAYERED);
    // Left half transparent, right half opaque blue, premultiplied as the artwork is.
    plat::ImageBgra image{200, 100, std::vector<std::uint8_t>(200 * 100 * 4, 0)};
    for (int y = 0; y < 100; ++y) {
        for (int x = 100; x < 200; ++x) {
            std::uint8_t* pixel = &image.pixels[(y * 200 + x) * 4];
            pixel[0] = 255;
            pixel[3] = 255;
        }
    }
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = plat::CreateBitmapFromBgra(image);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    POINT at{400, 100};
    SIZE size{200, 100};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(
        UpdateLayeredWindow(layered, screen, &at, &size, memory, &origin, 0, &blend, ULW_ALPHA));
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    ShowWindow(layered, SW_SHOWNA);
    ASSERT_TRUE(PumpUntil([] { return ScreenPixel(550, 150) == RGB(0, 0, 255); }))
        << std::hex << ScreenPixel(550, 150);
    EXPECT_EQ(ScreenPixel(450, 150), kGreen);
}

// The login window's retry text, yellow and underlined, drawn by a label on the key colour the
// way its form paints it. With the system smoothing text (ClearType here), a label on a plain
// window blends its edges into the key; on a colour-keyed form every pixel is the yellow or the
// key, so no fringe of neither shows around the text.
TEST_F(Win32Toolkit, LabelTextOnAColourKeyedFormIsTheTextColourOrTheKey) {
    BOOL smoothing = FALSE;
    UINT smoothingType = 0;
    SystemParametersInfoW(SPI_GETFONTSMOOTHING, 0, &smoothing, 0);
    SystemParametersInfoW(SPI_GETFONTSMOOTHINGTYPE, 0, &smoothingType, 0);
    SystemParametersInfoW(SPI_SETFONTSMOOTHING, TRUE, nullptr, 0);
    SystemParametersInfoW(SPI_SETFONTSMOOTHINGTYPE, 0,
                          reinterpret_cast<void*>(static_cast<UINT_PTR>(FE_FONTSMOOTHINGCLEARTYPE)),
                          0);

    constexpr int kWidth = 400;
    constexpr int kHeight = 60;
    constexpr COLORREF kYellow = RGB(255, 255, 0);
    HWND plain = Window(0, 0, 10, 10, kKey);
    HWND keyed = Window(0, 0, 10, 10, kKey, WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(keyed, kKey, 0, LWA_COLORKEY));
    const struct {
        const char* what;
        HWND owner;
        bool blends;
    } cases[] = {{"plain window", plain, true}, {"colour-keyed form", keyed, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKXLabel label;
        label.SetOwner(c.owner);
        label.SetRect(RECT{10, 15, 390, 41});
        label.SetTextColor(kYellow, false);
        label.SetUnderline(true, false);
        label.SetFontHeight(26, false);
        label.SetText(L"检测到您的网络异常，点击这里重试！", false);

        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        ReleaseDC(nullptr, screen);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        RECT all{0, 0, kWidth, kHeight};
        HBRUSH key = CreateSolidBrush(kKey);
        FillRect(memory, &all, key);
        DeleteObject(key);
        label.Draw(memory);

        int yellow = 0;
        int neither = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const COLORREF pixel = GetPixel(memory, x, y);
                yellow += pixel == kYellow ? 1 : 0;
                neither += pixel != kYellow && pixel != kKey ? 1 : 0;
            }
        }
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
        EXPECT_GT(yellow, 300);
        if (c.blends) {
            EXPECT_GT(neither, 0) << "the system smooths text elsewhere, or this test sees nothing";
        } else {
            EXPECT_EQ(neither, 0);
        }
    }
    SystemParametersInfoW(SPI_SETFONTSMOOTHING, static_cast<UINT>(smoothing), nullptr, 0);
    SystemParametersInfoW(SPI_SETFONTSMOOTHINGTYPE, 0,
                          reinterpret_cast<void*>(static_cast<UINT_PTR>(smoothingType)), 0);
}

TEST_F(Win32Toolkit, TrayIconIsAddedOnceAndRemovedOnce) {
    HWND owner = Window(0, 0, 10, 10, kGreen);
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_USER + 7;
    data.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAIN));
    ASSERT_NE(data.hIcon, nullptr) << "the program's icon resource";
    wcscpy(data.szTip, L"Velkora");
    EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data)) << "the same icon twice";
    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &data)) << "an icon already gone";
}

TEST_F(Win32Toolkit, MessageBoxFromAWorkerRunsWhileTheUiThreadKeepsPumping) {
    std::atomic<int> answer{0};
    std::thread worker(
        [&answer] { answer = MessageBoxW(nullptr, L"from a worker", L"WorkerBox", MB_YESNO); });
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil([&box] {
        box = FindWindowW(L"#32770", L"WorkerBox");
        return box != nullptr && IsWindowVisible(box);
    }));
    EXPECT_EQ(answer.load(), 0) << "the worker waits for the person";
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDNO)));
    ASSERT_TRUE(PumpUntil([&answer] { return answer.load() != 0; }));
    worker.join();
    EXPECT_EQ(answer.load(), IDNO);
}

TEST_F(Win32Toolkit, PngArtworkDecodesThroughWicAndTruncatedDataDoesNot) {
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(IDR_PNG_LOGIN_BACKGROUND), L"PNG");
    ASSERT_NE(resource, nullptr);
    const auto* bytes =
        static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, resource)));
    const DWORD size = SizeofResource(nullptr, resource);
    const plat::ImageBgra image = plat::DecodePng(bytes, size);
    EXPECT_EQ(image.width, 1024);
    EXPECT_EQ(image.height, 700);
    EXPECT_EQ(image.pixels.size(), 1024u * 700u * 4u);
    EXPECT_EQ(image.pixels[3], 0) << "the corner is transparent (straight alpha)";

    struct Row {
        const char* what;
        std::size_t length;
    } rows[] = {{"nothing", 0}, {"the signature only", 8}, {"half the file", size / 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(plat::DecodePng(bytes, row.length).pixels.empty());
    }
    const char bitmapHeader[] = "BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00";
    EXPECT_TRUE(plat::DecodePng(bitmapHeader, sizeof bitmapHeader).pixels.empty());

    // The background's artwork is decoded on a thread that has not set up COM, and twice on it:
    // the first decoding leaves the thread as it found it.
    std::vector<std::uint8_t> onThread[2];
    std::thread decoder([&] {
        for (auto& pixels : onThread) {
            pixels = plat::DecodePng(bytes, size).pixels;
        }
    });
    decoder.join();
    EXPECT_EQ(onThread[0], image.pixels);
    EXPECT_EQ(onThread[1], image.pixels);
}

// What the windows see of an engine is its events.
struct Events : plat::BrowserEventSink {
    std::vector<std::wstring> heard;
    bool cancel = false;
    bool OnBeforeNavigate(const std::wstring& url) override {
        heard.push_back(L"before " + url);
        return cancel;
    }
    void OnNavigateComplete(const std::wstring& url, plat::BrowserFrame) override {
        heard.push_back(L"complete " + url);
    }
    void OnNewWindow(const std::wstring& url) override { heard.push_back(L"new window " + url); }
    void OnDocumentComplete(const std::wstring& url, plat::BrowserFrame) override {
        heard.push_back(L"document " + url);
    }
    bool OnNavigateError(const std::wstring& url, HRESULT status) override {
        heard.push_back(status != E_ABORT && FAILED(status) ? L"error " + url : L"abort " + url);
        return true;
    }
    void OnTitleChange(const std::wstring&) override {}
    void OnExternalRequested() override {}
};

TEST_F(Win32Toolkit, EngineWithoutPagesLoadsOrFailsAsItsMakerSaysFromTheMessageLoop) {
    HWND host = Window(0, 0, 100, 100, kGreen);
    Events events;
    ASSERT_TRUE(plat::OpenBrowserProfile(L"C:\\profile\\"));
    EXPECT_FALSE(plat::OpenBrowserProfile(L"C:\\other\\"));
    auto engine =
        plat::CreatePagelessEngine(host, L"about:blank", events,
                                   [](const std::wstring& url) { return url == L"about:blank"; });
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->Navigate(L"http://127.0.0.1:1/login"));
    EXPECT_TRUE(events.heard.empty()) << "events come from the message loop, after Navigate";
    PumpFor(100ms);
    const std::vector<std::wstring> expected = {
        L"before about:blank", L"complete about:blank", L"document about:blank",
        L"before http://127.0.0.1:1/login", L"error http://127.0.0.1:1/login"};
    EXPECT_EQ(events.heard, expected);

    events.heard.clear();
    events.cancel = true;
    engine->Navigate(L"http://127.0.0.1:1/cancelled");
    PumpFor(100ms);
    EXPECT_EQ(events.heard, std::vector<std::wstring>{L"before http://127.0.0.1:1/cancelled"});

    events.heard.clear();
    engine->Navigate(L"http://127.0.0.1:1/late");
    engine.reset();
    PumpFor(100ms);
    EXPECT_TRUE(events.heard.empty()) << "nothing reaches the sink of a destroyed engine";
}

}  // namespace

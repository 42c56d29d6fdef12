// The contract on Win32 itself, run under Wine on the test run's virtual desktop: the system's
// own stacking order and owners are there to look at, and message boxes are the system's
// dialogs, answered by pressing their buttons.
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

#include "Backend.h"

namespace contract {
namespace {

constexpr UINT_PTR kAnswerTimer = 0x5A;
constexpr UINT kPollMilliseconds = 20;
constexpr int kGiveUpPolls = 500;  // 10 s

// The message box open now on this thread, if a caption is given, that one.
HWND OpenBox(const std::wstring& caption) {
    struct Search {
        const std::wstring* caption;
        HWND found;
    } search{&caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t className[16] = {};
            wchar_t title[256] = {};
            GetClassNameW(hwnd, className, 16);
            GetWindowTextW(hwnd, title, 256);
            if (std::wstring(className) == L"#32770" && IsWindowVisible(hwnd) &&
                (s->caption->empty() || *s->caption == title)) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct PendingAnswer {
    int answer = 0;
    std::function<void()> whileShown;
    int pollsLeft = 0;
};
PendingAnswer g_pending;

// A thread timer: it fires inside the box's own modal loop, on the UI thread.
void CALLBACK AnswerWhenShown(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = OpenBox(L"");
    if (box == nullptr) {
        if (--g_pending.pollsLeft <= 0) {
            KillTimer(nullptr, timer);
        }
        return;
    }
    KillTimer(nullptr, timer);
    g_pending.whileShown();
    // The person presses the button; a box without it is closed as with its close box.
    const int command = GetDlgItem(box, g_pending.answer) != nullptr ? g_pending.answer : IDCANCEL;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, command)));
}

class Win32Backend : public Backend {
public:
    void Start() override {
        if (!plat::InitializeUserInterface()) {
            throw std::runtime_error("no user interface");
        }
    }
    void Stop() override {}
    void BeginCase() override {}

    // Messages that Wine's desktop and server owe the windows arrive within a few turns.
    void Pump() override {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        while (std::chrono::steady_clock::now() < until) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void AnswerNextMessageBox(int answer, std::function<void()> whileShown) override {
        g_pending = PendingAnswer{answer, std::move(whileShown), kGiveUpPolls};
        SetTimer(nullptr, kAnswerTimer, kPollMilliseconds, AnswerWhenShown);
    }

    BoxStanding StandingOfBox(const std::wstring& caption, HWND owner) override {
        BoxStanding standing;
        HWND box = OpenBox(caption);
        standing.shown = box != nullptr;
        if (box == nullptr) {
            return standing;
        }
        standing.owned = GetWindow(box, GW_OWNER) == owner;
        // The system's stacking order, top first.
        bool boxSeen = false;
        for (HWND at = GetTopWindow(nullptr); at != nullptr; at = GetWindow(at, GW_HWNDNEXT)) {
            if (at == box) {
                boxSeen = true;
            } else if (at == owner) {
                standing.above = boxSeen;
                break;
            }
        }
        return standing;
    }
};

}  // namespace

Backend& TheBackend() {
    static Win32Backend backend;
    return backend;
}

}  // namespace contract

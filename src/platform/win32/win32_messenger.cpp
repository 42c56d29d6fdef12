#include "win32_messenger.h"

#include <atomic>
#include <memory>

namespace win32ui {
namespace {

constexpr UINT kRunCall = WM_APP + 1;
constexpr UINT kTerminate = WM_APP + 2;

std::atomic<HWND> g_messenger{nullptr};
std::atomic<void (*)()> g_onTerminate{nullptr};

LRESULT CALLBACK MessengerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kRunCall: {
            std::unique_ptr<std::function<void()>> call(
                reinterpret_cast<std::function<void()>*>(lParam));
            (*call)();
            return 0;
        }
        case kTerminate:
            if (void (*handler)() = g_onTerminate.load(); handler != nullptr) {
                handler();
            }
            return 0;
        case WM_ENDSESSION:
            // After this message returns Windows may end the process at any moment, so the
            // client's orderly end runs now rather than from the queue.
            if (wParam != 0) {
                if (void (*handler)() = g_onTerminate.load(); handler != nullptr) {
                    handler();
                }
            }
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Console interrupts arrive on a thread of their own; the client ends on its UI thread.
BOOL WINAPI OnConsoleControl(DWORD event) {
    HWND messenger = g_messenger.load();
    if (messenger == nullptr || event == CTRL_LOGOFF_EVENT) {
        return FALSE;
    }
    return PostMessageW(messenger, kTerminate, 0, 0);
}

}  // namespace

bool CreateMessenger() {
    if (g_messenger.load() != nullptr) {
        return true;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = MessengerProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"VelkoraMessenger";
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return false;
    }
    // A hidden top-level window rather than a message-only one: only top-level windows hear
    // that the session ends.
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, L"VelkoraMessenger", L"", WS_POPUP, 0, 0, 0, 0,
                                nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr) {
        return false;
    }
    g_messenger.store(hwnd);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    return true;
}

bool PostToUiThread(std::function<void()> call) {
    HWND messenger = g_messenger.load();
    if (messenger == nullptr) {
        return false;
    }
    auto* held = new std::function<void()>(std::move(call));
    if (!PostMessageW(messenger, kRunCall, 0, reinterpret_cast<LPARAM>(held))) {
        delete held;
        return false;
    }
    return true;
}

void SetTerminationHandler(void (*handler)()) { g_onTerminate.store(handler); }

}  // namespace win32ui

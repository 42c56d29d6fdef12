// Letting Wine deliver what it owes the test's windows, and waiting for a condition meanwhile.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/window.h"

namespace win32_testing {

inline void PumpFor(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
}

// Pumps until done() holds; false when it did not within the limit.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        PumpFor(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace win32_testing

/*
 * Opens a private Xvfb display of the given size, starts the platform user interface on it and
 * registers the test's window class. Callers keep the returned display for as long as their
 * windows live.
 */
#include "support/TestDisplay.h"

#include <stdexcept>

namespace testing_support {

std::unique_ptr<XvfbDisplay> OpenTestDisplay(LPCWSTR className, WNDPROC proc, UINT classStyle,
                                             int width, int height) {
    // The display is created first, so the user interface starts on it.
    auto display = std::make_unique<XvfbDisplay>(width, height);
    if (!plat::InitializeUserInterface()) {
        throw std::runtime_error("no user interface on the test display");
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = proc;
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    return display;
}

}  // namespace testing_support

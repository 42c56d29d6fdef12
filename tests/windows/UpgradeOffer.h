// The client's update offer ("升级提醒"), accepted as a player does.
#pragma once

#include <chrono>
#include <string>

#include "ClientProgram.h"
#include "Win32Pump.h"

#include <shlobj.h>

namespace win32_testing {

// An upgrader started by an earlier test recorded its version in the session's data folder, and
// a client does not offer that version again.
inline void ForgetLastUpgrade() {
    wchar_t appData[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData))) {
        DeleteFileW((std::wstring(appData) + L"\\zu_vazez\\Upgrade\\LastUpgrade.ini").c_str());
    }
}

// Waits for the offer's message box of the process and presses its one button; false when no
// offer came within the limit.
inline bool AcceptUpgradeOffer(DWORD processId,
                               std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    HWND box = nullptr;
    const bool shown = PumpUntil(
        [&] {
            for (HWND hwnd : VisibleWindowsOfProcess(processId)) {
                wchar_t title[16] = {};
                GetWindowTextW(hwnd, title, 16);
                if (std::wstring(title) == L"升级提醒") {
                    box = hwnd;
                    return true;
                }
            }
            return false;
        },
        limit);
    return shown && PostMessageW(box, WM_COMMAND, IDOK, 0) != FALSE;
}

}  // namespace win32_testing

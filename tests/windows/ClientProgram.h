// The client's program copied into a folder of the test's own, so that what it keeps beside
// itself is private to the test; its windows; and Linux paths as Wine's programs see them.
#pragma once

#include <string>
#include <vector>

#include "TestFolder.h"
#include "platform/window.h"

namespace win32_testing {

class ProgramFolder {
public:
    ProgramFolder(const std::wstring& name, const std::wstring& built) {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        m_folder = std::wstring(temp) + name + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_folder.c_str(), nullptr);
        m_program = m_folder + L"\\velkora.exe";
        m_copied = CopyFileW(WindowsPath(built).c_str(), m_program.c_str(), FALSE) != FALSE;
    }
    ~ProgramFolder() {
        DeleteFileW(m_program.c_str());
        DeleteFileW(settings().c_str());
        DeleteFileW((settings() + L".lock").c_str());
        RemoveDirectoryW(m_folder.c_str());
    }
    bool copied() const { return m_copied; }
    const std::wstring& program() const { return m_program; }
    std::wstring settings() const { return m_folder + L"\\Stavel.ini"; }

private:
    std::wstring m_folder;
    std::wstring m_program;
    bool m_copied = false;
};

struct ClientWindow {
    HWND hwnd;
    RECT rect;
    DWORD exStyle;
};

// The process's visible top-level windows, top first.
inline std::vector<HWND> VisibleWindowsOfProcess(DWORD processId) {
    struct Search {
        DWORD processId;
        std::vector<HWND> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner == s->processId && IsWindowVisible(hwnd)) {
                s->found.push_back(hwnd);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The client's own visible windows (class "stavel"), top first.
inline std::vector<ClientWindow> VisibleWindowsOf(DWORD processId) {
    std::vector<ClientWindow> found;
    for (HWND hwnd : VisibleWindowsOfProcess(processId)) {
        wchar_t className[32] = {};
        GetClassNameW(hwnd, className, 32);
        if (std::wstring(className) == L"stavel") {
            ClientWindow window{hwnd, {}, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE))};
            GetWindowRect(hwnd, &window.rect);
            found.push_back(window);
        }
    }
    return found;
}

}  // namespace win32_testing

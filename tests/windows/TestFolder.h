// A fresh folder of the test's own under the temporary folder, removed with what it holds.
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

namespace win32_testing {

class TestFolder {
public:
    explicit TestFolder(const std::wstring& name) {
        static int made = 0;
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        m_path = std::wstring(temp) + L"velkora-" + name + L"-" +
                 std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
        CreateDirectoryW(m_path.c_str(), nullptr);
        m_path += L'\\';
    }
    ~TestFolder() {
        for (const std::wstring& file : Files()) {
            SetFileAttributesW((m_path + file).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW((m_path + file).c_str());
        }
        RemoveDirectoryW(m_path.c_str());
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // Ends with the separator.
    const std::wstring& path() const { return m_path; }

    // The names of the files in it, hidden ones included.
    std::vector<std::wstring> Files() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((m_path + L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            return names;
        }
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                names.emplace_back(found.cFileName);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }

private:
    std::wstring m_path;
};

// A Linux path of the build seen through Wine's drive Z:, with Windows separators.
inline std::wstring WindowsPath(std::wstring path) {
    if (!path.empty() && path[0] == L'/') {
        path = L"Z:" + path;
    }
    for (wchar_t& c : path) {
        c = c == L'/' ? L'\\' : c;
    }
    return path;
}

}  // namespace win32_testing

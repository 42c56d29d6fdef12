// The running process's command line and program path.
#include "platform/process_identity.h"
#include "platform/window.h"

#include <shellapi.h>

namespace plat {

std::wstring CommandLineText() {
    // Split by the system's own rules and joined by single spaces, as on the other backends.
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return {};
    }
    std::wstring text;
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? L" " : L"") + std::wstring(arguments[i]);
    }
    LocalFree(arguments);
    return text;
}

std::wstring ModuleFilePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= 32768) {
            return {};
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace plat

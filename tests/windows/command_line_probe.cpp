// Writes the command line it was given, as UTF-8 and as it arrived, to the file that
// VELKORA_PROBE_OUT names, and ends. The line ends the record, so a reader knows it is whole.
#include <windows.h>

#include <string>

int wmain() {
    wchar_t out[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"VELKORA_PROBE_OUT", out, MAX_PATH) == 0) {
        return 2;
    }
    const wchar_t* line = GetCommandLineW();
    const int size = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line, -1, text.data(), size, nullptr, nullptr);
    text += '\n';
    const std::wstring partial = std::wstring(out) + L".part";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE &&
                    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    return ok && MoveFileExW(partial.c_str(), out, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}

// Starting another program without a shell and without waiting: CreateProcessW with the file as
// the application name, so that the path is never searched for or split at a space, and a command
// line of the arguments alone, each after one space. The upgrader thus gets exactly " /S", as its
// installer system expects; a program without arguments gets a null command line, which Windows
// makes the quoted path.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/processes.h"

namespace plat {

namespace {

// One argument as the C runtime's command-line splitter reads it back: as it is when it has no
// space, tab or quote, else quoted, with the backslashes before a quote (or before the closing
// quote) doubled.
std::wstring QuotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

}  // namespace

bool StartProgram(const std::wstring& path, const std::vector<std::wstring>& arguments) {
    if (path.empty()) {
        return false;
    }
    std::wstring commandLine;
    for (const std::wstring& argument : arguments) {
        commandLine += L' ';
        commandLine += QuotedArgument(argument);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No handle of the client's is inherited; a process group of its own keeps the console's
    // interrupts that end the client from reaching it.
    if (!CreateProcessW(path.c_str(), commandLine.empty() ? nullptr : commandLine.data(), nullptr,
                        nullptr, FALSE, CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS, nullptr,
                        nullptr, &startup, &process)) {
        return false;
    }
    // Not waited for: the client ends right after it starts the upgrader.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace plat

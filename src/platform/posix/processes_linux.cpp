/*
 * Lists the program names of the processes under a /proc-style folder, one per numeric entry. A
 * process's name is the Windows program file named by its first cmdline argument when that
 * argument is a Windows path. Otherwise it is the file name of its exe link with the kernel's "
 * (deleted)" suffix removed, or failing that its comm line. Empty names are left out.
 */
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/file_head.h"
#include "platform/posix/process_scan.h"
#include "platform/processes.h"
#include "platform/text.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

bool IsProcessId(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Wine shows a Windows program's own path ("C:\...\wbc.exe", or a share "\\host\...") as the
// first argument; the executable it runs is Wine's loader.
bool IsWindowsPath(const std::string& text) {
    const bool drive = text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) &&
                       text[1] == ':' && text[2] == '\\';
    return drive || text.rfind("\\\\", 0) == 0;
}

std::string ProgramName(const fs::path& process) {
    const std::string windowsName =
        linux_proc::WindowsProgramName(ReadFileHead((process / "cmdline").string(), 4096));
    if (!windowsName.empty()) {
        return windowsName;
    }
    std::error_code error;
    std::string executable = fs::read_symlink(process / "exe", error).filename().string();
    static const std::string kDeleted = " (deleted)";
    if (executable.size() > kDeleted.size() &&
        executable.compare(executable.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
        executable.resize(executable.size() - kDeleted.size());
    }
    // Without the right to follow another user's link, the kernel's short name is all there is.
    return !error && !executable.empty() ? executable
                                         : ReadFileLine((process / "comm").string(), 64);
}

}  // namespace

std::string linux_proc::WindowsProgramName(std::string_view arguments) {
    // Example: "C:\Games\wbc.exe\0-x\0" gives "wbc.exe", and "C:\Games\" gives empty. Without a
    // NUL, find returns npos and the whole text is the first argument.
    const std::string first(arguments.substr(0, arguments.find('\0')));
    // Windows takes "/" for a folder separator too: "C:\Games/wbc.exe" runs wbc.exe.
    return IsWindowsPath(first) ? first.substr(first.find_last_of("\\/") + 1) : std::string();
}

std::wstring linux_proc::CommandLineOfArguments(std::string arguments) {
    // Trailing NULs go first, so "a\0b\0" becomes "a b" with no trailing space.
    while (!arguments.empty() && arguments.back() == '\0') {
        arguments.pop_back();
    }
    for (char& c : arguments) {
        if (c == '\0') {
            c = ' ';
        }
    }
    return FromUtf8(arguments);
}

std::vector<std::wstring> linux_proc::ProgramNamesUnder(const std::string& procRoot) {
    std::vector<std::wstring> names;
    std::error_code error;
    // An error opening or advancing the listing ends the loop, and the names gathered so far are
    // returned.
    for (fs::directory_iterator it(procRoot, error), end; !error && it != end;
         it.increment(error)) {
        if (!IsProcessId(it->path().filename().string())) {
            continue;
        }
        const std::string name = ProgramName(it->path());
        if (!name.empty()) {
            names.push_back(FromUtf8(name));
        }
    }
    return names;
}

std::vector<std::wstring> RunningProgramNames() {
    return linux_proc::ProgramNamesUnder("/proc");
}

}  // namespace plat

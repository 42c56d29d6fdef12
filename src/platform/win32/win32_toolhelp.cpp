// The programs running on the machine, from a process snapshot: every user's processes, with no
// right needed to open them.
#include "platform/processes.h"
#include "platform/window.h"

#include <tlhelp32.h>

namespace plat {

std::vector<std::wstring> RunningProgramNames() {
    std::vector<std::wstring> names;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return names;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.szExeFile[0] != L'\0') {
            names.emplace_back(entry.szExeFile);
        }
    }
    CloseHandle(snapshot);
    return names;
}

}  // namespace plat

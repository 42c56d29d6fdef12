// Counts runs in a settings file as the client does, "count" times or until it is stopped when
// count is 0: settings_counter FILE COUNT. The settings tests start two at once, or stop one
// in the middle of its writes.
#include <cstdlib>
#include <string>

#include "base/SettingsFile.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    const std::wstring file = argv[1];
    const int count = _wtoi(argv[2]);
    for (int i = 0; count == 0 || i < count; ++i) {
        const IniLock lock(file);
        const int stored = IniGetInt(L"Common", L"RunCount", 0, file);
        IniSetString(L"Common", L"RunCount", std::to_wstring(stored + 1), file);
    }
    return 0;
}

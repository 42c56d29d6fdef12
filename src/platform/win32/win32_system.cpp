// Identifiers, the local calendar and the machine tree, from the system.
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/window.h"

#include <objbase.h>

#include <ctime>

namespace plat {

bool CreateGuid(Guid& guid) {
    GUID made{};
    if (FAILED(CoCreateGuid(&made))) {
        return false;
    }
    guid.data1 = made.Data1;
    guid.data2 = made.Data2;
    guid.data3 = made.Data3;
    for (int i = 0; i < 8; ++i) {
        guid.data4[i] = made.Data4[i];
    }
    return true;
}

bool ToLocalTime(std::int64_t seconds, std::tm& out) {
    const auto t = static_cast<__time64_t>(seconds);
    return _localtime64_s(&out, &t) == 0;
}

bool MachineKeyExists(const std::wstring& subKey) {
    // The registry would skip an empty component where the interface says no key has one.
    if (subKey.empty() || subKey.front() == L'\\' || subKey.back() == L'\\' ||
        subKey.find(L"\\\\") != std::wstring::npos) {
        return false;
    }
    // A 32-bit program's keys live in the 32-bit view (Wow6432Node) and a 64-bit program's in the
    // other; the products looked for come in both kinds, and this program sees only its own view
    // unless it names the other.
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_QUERY_VALUE | view, &key) ==
            ERROR_SUCCESS) {
            RegCloseKey(key);
            return true;
        }
    }
    return false;
}

}  // namespace plat

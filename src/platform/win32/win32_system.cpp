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
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

}  // namespace plat

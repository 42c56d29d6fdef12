// Without these the control renders every page as its oldest engine did (IE 7's standards), and
// the game's pages need the current one. Set under HKEY_CURRENT_USER for this program alone, so
// neither the system's browser nor other programs change, and no elevation is needed.
//   FEATURE_BROWSER_EMULATION        11001: the current engine's own mode, whatever the page's
//                                    document type says
//   FEATURE_GPU_RENDERING            1: drawing through the GPU, as the browser itself does
//   FEATURE_RESTRICT_FILEDOWNLOAD    1: no download prompt a page starts by itself (the engine
//                                    cancels the others)
//   FEATURE_DISABLE_NAVIGATION_SOUNDS 1: no click sound on every navigation
#include "win32_browser_features.h"

#include <windows.h>

namespace win32ui {
namespace {

struct Feature {
    const wchar_t* name;
    DWORD value;
};

constexpr Feature kFeatures[] = {
    {L"FEATURE_BROWSER_EMULATION", 11001},
    {L"FEATURE_GPU_RENDERING", 1},
    {L"FEATURE_RESTRICT_FILEDOWNLOAD", 1},
    {L"FEATURE_DISABLE_NAVIGATION_SOUNDS", 1},
};

}  // namespace

bool SetBrowserFeatures(const std::wstring& program) {
    if (program.empty()) {
        return false;
    }
    bool all = true;
    for (const Feature& feature : kFeatures) {
        const std::wstring path = std::wstring(kFeatureControlKey) + L"\\" + feature.name;
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
            all = false;
            continue;
        }
        all = RegSetValueExW(key, program.c_str(), 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&feature.value),
                             sizeof feature.value) == ERROR_SUCCESS &&
              all;
        RegCloseKey(key);
    }
    return all;
}

}  // namespace win32ui

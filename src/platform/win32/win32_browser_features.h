// The control's feature settings for this program, which the control reads for the whole process
// when the process makes its first control.
#pragma once

#include <string>

namespace win32ui {

// The folder of the feature keys under HKEY_CURRENT_USER; each feature is a key of its own there,
// holding a value named after the program's file.
inline constexpr wchar_t kFeatureControlKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl";

// Writes the features for the program's file name (as "velkora.exe"); false when one could not
// be written.
bool SetBrowserFeatures(const std::wstring& program);

}  // namespace win32ui

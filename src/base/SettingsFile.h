// The settings file "Stavel.ini" next to the executable, read and written key by key. Every read
// goes to the file: the installer and other processes may change it at any time.
//
// Installed for every user of a machine, the program's folder is not the player's to write: the
// installer's values are still read there, but the client's own go to a per-user copy, made from
// the installer's file at the first write and read before it from then on.
#pragma once

#include <string>

#include "platform/profile.h"

std::wstring GetModuleFolder();
std::wstring GetSettingsFilePath();
// The per-user copy ($XDG_CONFIG_HOME/velkora/Stavel.ini); empty when the user has no folders.
std::wstring GetUserSettingsFilePath();

// An empty file means the settings file. Reads come back cut to 259 characters.
std::wstring IniGetString(const std::wstring& section, const std::wstring& key,
                          const std::wstring& def, const std::wstring& file = L"");
int IniGetInt(const std::wstring& section, const std::wstring& key, int def,
              const std::wstring& file = L"");
// Failures are not reported: callers go on without the value.
void IniSetString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                  const std::wstring& file = L"");

// While it lives, the settings calls on the file (empty: the settings file the client writes) of
// other threads and processes wait: a read and the write made from it are one step, so two
// clients starting at once both count their run.
class IniHold {
public:
    explicit IniHold(const std::wstring& file = L"");

private:
    plat::ProfileHold m_hold;
};

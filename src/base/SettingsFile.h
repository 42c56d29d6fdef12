// The settings file "Stavel.ini" next to the executable, read and written key by key. Every read
// goes to the file: the installer and other processes may change it at any time.
//
// Installed for every user of a machine, the program's folder is not the player's to write: the
// installer's values are still read there, but the client's own go to a per-user copy, made from
// the installer's file at the first write and read before it from then on.
#pragma once

#include <functional>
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

// The key's value; when it is empty, make()'s, stored under the settings file's lock, so that two
// clients made at once keep one value (one install id, one install time).
std::wstring IniGetOrStore(const std::wstring& section, const std::wstring& key,
                           const std::function<std::wstring()>& make);

// Holds the settings file's lock, across threads and processes, while it lives: a read and the
// write made from it see no other client's write between them. Two clients may start at once on
// one installation, and each must count its run and keep the other's values.
class IniLock {
public:
    explicit IniLock(const std::wstring& file = L"");

private:
    plat::ProfileLock m_lock;
};

// The profile format on text in memory, shared by the backends that keep settings in files of
// their own. Works on the file's bytes so that a write changes one line and keeps every other
// byte; names are compared after decoding, without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat::ini {

// The value of key in the first section named section that holds it, trimmed and with one pair
// of surrounding quotes removed; nullopt when absent.
std::optional<std::string> FindValue(std::string_view content, std::wstring_view section,
                                     std::wstring_view key);

// content with key set to value: the key's first line replaced, else the key added at the end of
// the first section of that name, else the section appended. Line breaks inside value become
// spaces, so a value can never add lines of its own. Lines added follow the file's own line
// ends; a file without any gets newFileEol. nullopt, and nothing to write, for a section or key
// name that a read would not find again where it was written: one with a line break, blanks
// around it, a key with an "=" or a leading ";" or "[", text that is not Unicode.
std::optional<std::string> SetValue(std::string_view content, std::wstring_view section, std::wstring_view key,
                     std::string_view value, std::string_view newFileEol = "\n");

// A value read as the profile functions read a number: white space, a sign, digits, the rest
// ignored, wrapping like the 32-bit integer it lands in; def when absent or empty, 0 when the
// value has no leading number.
int IntValue(const std::optional<std::string>& value, int def);

}  // namespace plat::ini

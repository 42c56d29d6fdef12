// Settings files with the semantics of the Windows profile functions: section and key matched
// without regard to case, spaces around key and value trimmed, one pair of surrounding quotes
// removed, the first of duplicate sections or keys wins, nothing cached.
#pragma once

#include <memory>
#include <string>

namespace plat {

// The value, or def when the file, the section or the key is absent. A key present with an empty
// value gives an empty text.
std::wstring ProfileGetString(const std::wstring& section, const std::wstring& key,
                              const std::wstring& def, const std::wstring& file);

// Leading white space, an optional sign and the digits that follow; def when the key is absent or
// its value is empty, 0 when the value has no leading number.
int ProfileGetInt(const std::wstring& section, const std::wstring& key, int def,
                  const std::wstring& file);

// Creates the file and the section when missing and keeps every other line as it was. The file is
// replaced atomically: a write that fails leaves the previous file intact and returns false.
// A file that does not exist yet starts as a copy of seed, when one is named and can be read.
bool ProfileWriteString(const std::wstring& section, const std::wstring& key,
                        const std::wstring& value, const std::wstring& file,
                        const std::wstring& seed = std::wstring());

// While it lives, the calls above on file from other threads and other processes wait, and those
// of this thread go through: a read and the write made from it become one step, so two programs
// counting at once both count.
class ProfileHold {
public:
    explicit ProfileHold(const std::wstring& file);
    ~ProfileHold();
    ProfileHold(const ProfileHold&) = delete;
    ProfileHold& operator=(const ProfileHold&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace plat

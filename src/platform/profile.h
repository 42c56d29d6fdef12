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
// Each write holds the file's ProfileLock from its read to its replace. A section or key name that
// no read would find again (a line break, blanks around it, a key with "=" or a leading ";" or
// "[") is refused: false, the file untouched.
bool ProfileWriteString(const std::wstring& section, const std::wstring& key,
                        const std::wstring& value, const std::wstring& file,
                        const std::wstring& seed = std::wstring());

// The lock of one settings file, held across this process's threads and across processes while
// the object lives. Other programs may run clients on the same file at the same time, so a read
// and the write that depends on it (a count, a value made when absent) hold it between them;
// writes made while it is held nest. Where no lock can be had (a folder that cannot take the lock
// file), the writes still go ahead, held within this process only.
class ProfileLock {
public:
    explicit ProfileLock(const std::wstring& file);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

private:
    struct Impl;  // each system's own lock
    std::unique_ptr<Impl> m_impl;
};

}  // namespace plat

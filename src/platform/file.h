// Files and folders: output files written block by block, their removal, and the user's folders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace plat {

#ifdef _WIN32
inline constexpr wchar_t kPathSeparator = L'\\';
#else
inline constexpr wchar_t kPathSeparator = L'/';
#endif

// The user's folder for application data, without a trailing separator; empty when unknown.
std::wstring AppDataFolder();

// The user's folder for settings ($XDG_CONFIG_HOME, default ~/.config), without a trailing
// separator; empty when unknown.
std::wstring UserConfigFolder();

// True when this process may create and rename files in the folder.
bool CanCreateFilesIn(const std::wstring& folder);

// The folder for temporary files, ending with the separator.
std::wstring TempFolder();

// The folder the system keeps for this user's session alone ($XDG_RUNTIME_DIR), ending with the
// separator; empty when the system names none.
std::wstring UserRuntimeFolder();

// A folder of this user's alone under the temporary folder, whose name starts with name, ending
// with the separator: made for the user only, or one the user already has there alone; another
// of a fresh name when someone else holds that one; empty when none could be made.
std::wstring OwnTempFolder(const std::wstring& name);

// True for anything at the path, a file as well as a folder.
bool PathExists(const std::wstring& path);

// Creates one folder level that only the user may enter; false when it could not be created.
bool MakeDirectory(const std::wstring& path);

// True when the folder is the user's own and no one else may write to it; it is then closed to
// everyone else's reading too. False, with nothing changed, for anything else: a missing folder,
// a file, a folder of another owner, or one that others may write to.
bool SecureOwnFolder(const std::wstring& path);

class FileWriter {
public:
    FileWriter();
    ~FileWriter();  // closes the file
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Creates the file or truncates an existing one.
    bool Create(const std::wstring& path);
    // False unless every byte was written.
    bool Write(const void* data, std::uint32_t length);
    // Flushes what was written to the disk; false when it could not.
    bool Sync();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// False when nothing could be removed, a missing file included.
bool RemoveFile(const std::wstring& path);

// Lets the file's owner, and nobody else, read, write and execute it; false when it could not.
bool MakeExecutableForUser(const std::wstring& path);

// A new folder in parent, named prefix and a unique ending, that only the user can enter or
// change; its path with a trailing separator, or empty when none could be made.
std::wstring MakePrivateFolder(const std::wstring& parent, const std::wstring& prefix);

// Removes an empty folder; false when it could not.
bool RemoveFolder(const std::wstring& path);

// The whole file when it holds at most limit bytes; false when it cannot be read or is larger.
bool ReadSmallFile(const std::wstring& path, std::size_t limit, std::string& bytes);

}  // namespace plat

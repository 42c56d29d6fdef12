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

// The folder for temporary files, ending with the separator.
std::wstring TempFolder();

// True for anything at the path, a file as well as a folder.
bool PathExists(const std::wstring& path);

// Creates one folder level; false when it could not be created.
bool MakeDirectory(const std::wstring& path);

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

// Files and folders on Win32, wide paths throughout.
#include "platform/file.h"
#include "platform/log_file.h"
#include "platform/window.h"

#include <shlobj.h>

namespace plat {

std::wstring AppDataFolder() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) {
        return {};
    }
    std::wstring folder = path;
    while (!folder.empty() && folder.back() == kPathSeparator) {
        folder.pop_back();
    }
    return folder;
}

std::wstring TempFolder() {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    std::wstring folder = length > 0 && length <= MAX_PATH ? std::wstring(path, length) : L"C:\\";
    if (folder.back() != kPathSeparator) {
        folder += kPathSeparator;
    }
    return folder;
}

bool PathExists(const std::wstring& path) {
    return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MakeDirectory(const std::wstring& path) {
    return !path.empty() && CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

struct FileWriter::Impl {
    HANDLE file = INVALID_HANDLE_VALUE;
};

FileWriter::FileWriter() : m_impl(std::make_unique<Impl>()) {}

FileWriter::~FileWriter() {
    if (m_impl->file != INVALID_HANDLE_VALUE) {
        CloseHandle(m_impl->file);
    }
}

bool FileWriter::Create(const std::wstring& path) {
    if (m_impl->file != INVALID_HANDLE_VALUE) {
        CloseHandle(m_impl->file);
        m_impl->file = INVALID_HANDLE_VALUE;
    }
    m_impl->file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_impl->file != INVALID_HANDLE_VALUE;
}

bool FileWriter::Write(const void* data, std::uint32_t length) {
    if (m_impl->file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (length > 0) {
        DWORD written = 0;
        if (!WriteFile(m_impl->file, bytes, length, &written, nullptr) || written == 0) {
            return false;
        }
        bytes += written;
        length -= written;
    }
    return true;
}

bool RemoveFile(const std::wstring& path) { return DeleteFileW(path.c_str()) != FALSE; }

bool AppendToFile(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        DWORD written = 0;
        ok = WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                       nullptr) != FALSE &&
             written > 0;
        done += written;
    }
    return CloseHandle(file) != FALSE && ok;
}

std::int64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return -1;
    }
    return static_cast<std::int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

bool RenameOver(const std::wstring& from, const std::wstring& to) {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

// Windows runs any file it can read as a program; there is no bit to set.
bool MakeExecutableForUser(const std::wstring& path) { return PathExists(path); }

}  // namespace plat

namespace plat {

// Windows keeps settings beside the program or in the profile the installer chose; there is no
// per-user settings folder of the XDG kind.
std::wstring UserConfigFolder() { return std::wstring(); }

bool CanCreateFilesIn(const std::wstring& folder) {
    wchar_t name[MAX_PATH];
    if (folder.empty() || GetTempFileNameW(folder.c_str(), L"vlk", 0, name) == 0) {
        return false;
    }
    DeleteFileW(name);
    return true;
}

// No session folder of that kind exists on Windows.
std::wstring UserRuntimeFolder() { return std::wstring(); }

// The temporary folder is already the user's own (%LOCALAPPDATA%\Temp, closed to others by its
// access list), so a folder of the name there is too.
std::wstring OwnTempFolder(const std::wstring& name) {
    const std::wstring folder = TempFolder() + name;
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        return std::wstring();
    }
    return folder + kPathSeparator;
}

// Folders in the user's profile inherit its access list, which admits the user and the system
// alone; what is checked here is that the path is a folder and not a file or a link.
bool SecureOwnFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool FileWriter::Sync() {
    return m_impl->file != INVALID_HANDLE_VALUE && FlushFileBuffers(m_impl->file) != 0;
}

std::wstring MakePrivateFolder(const std::wstring& parent, const std::wstring& prefix) {
    if (parent.empty()) {
        return std::wstring();
    }
    std::wstring base = parent;
    if (base.back() != kPathSeparator) {
        base += kPathSeparator;
    }
    // CreateDirectoryW fails on a name that exists, so the folder made is new.
    for (ULONGLONG attempt = 0; attempt < 100; ++attempt) {
        const std::wstring folder = base + prefix + std::to_wstring(GetTickCount64() + attempt);
        if (CreateDirectoryW(folder.c_str(), nullptr)) {
            return folder + kPathSeparator;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            return std::wstring();
        }
    }
    return std::wstring();
}

bool RemoveFolder(const std::wstring& path) { return RemoveDirectoryW(path.c_str()) != 0; }

bool ReadSmallFile(const std::wstring& path, std::size_t limit, std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) != 0 && static_cast<ULONGLONG>(size.QuadPart) <= limit;
    std::string content(ok ? static_cast<std::size_t>(size.QuadPart) : 0, '\0');
    DWORD read = 0;
    ok = ok && (content.empty() || (ReadFile(file, content.data(), static_cast<DWORD>(content.size()),
                                             &read, nullptr) != 0 &&
                                    read == content.size()));
    CloseHandle(file);
    if (ok) {
        bytes = std::move(content);
    }
    return ok;
}

}  // namespace plat

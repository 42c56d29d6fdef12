// Files and folders on Win32, wide paths throughout.
#include "platform/file.h"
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

// Windows runs any file it can read as a program; there is no bit to set.
bool MakeExecutableForUser(const std::wstring& path) { return PathExists(path); }

}  // namespace plat

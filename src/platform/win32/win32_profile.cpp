// Settings files on Windows through the shared INI rules rather than the profile API: the API
// rewrites a file in place, so it can neither replace it atomically nor hold a lock across
// processes. Files are read in the encodings the profile API reads (UTF-16 with its mark, UTF-8
// with its mark, else the system's ANSI code page; unmarked text that is valid UTF-8 is taken as
// UTF-8, as the Linux client writes it) and written as UTF-16LE with its mark, the form in which
// the profile API keeps every character: what the installer writes through the API reads the same
// here, and what the client writes reads the same through the API.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/ini_text.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window.h"

namespace plat {

namespace {

// The process's calls, one at a time; recursive so that a ProfileLock's thread goes on.
std::recursive_mutex& ProcessLock() {
    static std::recursive_mutex& lock = *new std::recursive_mutex;  // never destroyed: used
    return lock;                                                    // until the process ends
}

// The files that this process's ProfileLocks keep locked; guarded by ProcessLock.
std::vector<std::wstring>& HeldFiles() {
    static std::vector<std::wstring>& held = *new std::vector<std::wstring>;  // never destroyed
    return held;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// A byte-range lock on "<file>.lock" beside the settings file: the settings file itself is
// replaced by every write, so a lock on it would be left behind on the old file. Readers share it,
// a writer holds it alone. The first write makes the lock file; a read where there is none yet
// goes on without it, as it does where the lock file cannot be opened (a folder the user may not
// write, where nobody writes the settings either): a reader only ever sees a whole file.
class FileLock {
public:
    FileLock(const std::wstring& file, bool exclusive) {
        std::lock_guard<std::recursive_mutex> guard(ProcessLock());
        for (const std::wstring& held : HeldFiles()) {
            if (SamePath(held, file)) {
                return;  // this process already holds it alone
            }
        }
        m_file = CreateFileW((file + L".lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             exclusive ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_HIDDEN,
                             nullptr);
        if (m_file == INVALID_HANDLE_VALUE) {
            return;
        }
        OVERLAPPED range{};
        if (!LockFileEx(m_file, exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, 1, 0, &range)) {
            CloseHandle(m_file);
            m_file = INVALID_HANDLE_VALUE;
        }
    }
    ~FileLock() {
        if (m_file != INVALID_HANDLE_VALUE) {
            OVERLAPPED range{};
            UnlockFileEx(m_file, 0, 1, 0, &range);
            CloseHandle(m_file);
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
};

// Another program's profile call may have the file open for a moment without letting it be
// replaced or read; those moments are waited out.
bool IsBriefConflict(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

constexpr int kConflictTries = 50;
constexpr DWORD kConflictPauseMs = 20;

// An absent file reads as empty; nullopt when it exists but cannot be read, since a write must
// not replace what it never saw.
std::optional<std::string> ReadBytes(const std::wstring& path) {
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kConflictTries; ++attempt) {
        file = CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || !IsBriefConflict(GetLastError())) {
            break;
        }
        Sleep(kConflictPauseMs);
    }
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? std::optional<std::string>(std::string())
                                             : std::nullopt;
    }
    std::string content;
    char block[65536];
    DWORD read = 0;
    bool ok = true;
    while ((ok = ReadFile(file, block, sizeof block, &read, nullptr) != 0) && read > 0) {
        content.append(block, read);
    }
    CloseHandle(file);
    return ok ? std::optional<std::string>(std::move(content)) : std::nullopt;
}

std::wstring Utf16Units(std::string_view bytes, bool bigEndian) {
    std::wstring text(bytes.size() / 2, L'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = static_cast<wchar_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return text;
}

std::wstring FromCodePage(UINT codePage, DWORD flags, std::string_view bytes, bool& valid) {
    valid = true;
    if (bytes.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0) {
        valid = false;
        return std::wstring();
    }
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), size, text.data(), length);
    return text;
}

// The file's text as UTF-8, the form the shared INI rules work on.
std::string DecodeToUtf8(std::string_view bytes) {
    auto startsWith = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (startsWith("\xFF\xFE")) {
        return ToUtf8(Utf16Units(bytes.substr(2), false));
    }
    if (startsWith("\xFE\xFF")) {
        return ToUtf8(Utf16Units(bytes.substr(2), true));
    }
    if (startsWith("\xEF\xBB\xBF")) {
        return std::string(bytes.substr(3));
    }
    bool utf8 = false;
    FromCodePage(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, utf8);
    if (utf8) {
        return std::string(bytes);
    }
    bool ansi = false;
    return ToUtf8(FromCodePage(CP_ACP, 0, bytes, ansi));
}

std::string EncodeUtf16Le(std::string_view utf8) {
    const std::wstring text = L"\xFEFF" + FromUtf8(utf8);
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (wchar_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    }
    return bytes;
}

std::optional<std::string> ReadText(const std::wstring& path) {
    std::optional<std::string> bytes = ReadBytes(path);
    return bytes ? std::optional<std::string>(DecodeToUtf8(*bytes)) : std::nullopt;
}

std::optional<std::string> ReadValue(const std::wstring& section, const std::wstring& key,
                                     const std::wstring& file) {
    std::lock_guard<std::recursive_mutex> guard(ProcessLock());
    const FileLock lock(file, false);
    std::optional<std::string> content = ReadText(file);
    return content ? ini::FindValue(*content, section, key) : std::nullopt;
}

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t last = path.find_last_of(L"\\/");
    return last == std::wstring::npos ? std::wstring(L".") : path.substr(0, last + 1);
}

bool WriteWhole(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size() && FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    return ok;
}

// A whole new file beside the old one, then a rename over it: a reader sees the old file or the
// new one, never a part, and a write cut short leaves the old one as it was.
bool ReplaceWhole(const std::wstring& path, const std::string& bytes) {
    wchar_t temp[MAX_PATH] = {};
    if (GetTempFileNameW(FolderOf(path).c_str(), L"vlk", 0, temp) == 0) {
        return false;
    }
    bool ok = WriteWhole(temp, bytes);
    for (int attempt = 0; ok && attempt < kConflictTries; ++attempt) {
        if (MoveFileExW(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        ok = IsBriefConflict(GetLastError());
        Sleep(kConflictPauseMs);
    }
    DeleteFileW(temp);
    return false;
}

}  // namespace

std::wstring ProfileGetString(const std::wstring& section, const std::wstring& key,
                              const std::wstring& def, const std::wstring& file) {
    std::optional<std::string> value = ReadValue(section, key, file);
    return value ? FromUtf8(*value) : def;
}

int ProfileGetInt(const std::wstring& section, const std::wstring& key, int def,
                  const std::wstring& file) {
    return ini::IntValue(ReadValue(section, key, file), def);
}

bool ProfileWriteString(const std::wstring& section, const std::wstring& key,
                        const std::wstring& value, const std::wstring& file,
                        const std::wstring& seed) {
    std::lock_guard<std::recursive_mutex> guard(ProcessLock());
    const FileLock lock(file, true);
    std::optional<std::string> content = ReadText(file);
    if (!content) {
        return false;
    }
    if (!seed.empty() && GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES &&
        GetLastError() == ERROR_FILE_NOT_FOUND) {
        // A seed that cannot be read gives an empty start: its values are not lost, since the
        // caller still reads them from the seed itself.
        content = ReadText(seed).value_or(std::string());
    }
    const std::optional<std::string> written =
        ini::SetValue(*content, section, key, ToUtf8(value), "\r\n");
    return written && ReplaceWhole(file, EncodeUtf16Le(*written));
}

struct ProfileLock::Impl {
    std::lock_guard<std::recursive_mutex> guard{ProcessLock()};
    std::optional<FileLock> lock;
};

ProfileLock::ProfileLock(const std::wstring& file) : m_impl(std::make_unique<Impl>()) {
    m_impl->lock.emplace(file, true);
    HeldFiles().push_back(file);
}

ProfileLock::~ProfileLock() {
    HeldFiles().pop_back();
    m_impl->lock.reset();
}

}  // namespace plat

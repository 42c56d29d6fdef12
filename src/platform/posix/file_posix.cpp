#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/file.h"
#include "platform/text.h"

namespace plat {

namespace {

std::wstring EnvironmentText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? FromUtf8(value) : std::wstring();
}

std::wstring HomeFolder() {
    std::wstring home = EnvironmentText("HOME");
    if (!home.empty()) {
        return home;
    }
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? FromUtf8(entry->pw_dir) : std::wstring();
}

std::wstring WithoutTrailingSeparators(std::wstring path) {
    while (path.size() > 1 && path.back() == kPathSeparator) {
        path.pop_back();
    }
    return path;
}

}  // namespace

std::wstring AppDataFolder() {
    // By the XDG base directory rules a relative XDG_DATA_HOME is invalid and ignored.
    std::wstring data = EnvironmentText("XDG_DATA_HOME");
    if (!data.empty() && data.front() == kPathSeparator) {
        return WithoutTrailingSeparators(data);
    }
    std::wstring home = HomeFolder();
    return home.empty() ? std::wstring() : WithoutTrailingSeparators(home) + L"/.local/share";
}

std::wstring TempFolder() {
    std::wstring temp = EnvironmentText("TMPDIR");
    if (temp.empty()) {
        temp = L"/tmp";
    }
    temp = WithoutTrailingSeparators(temp);
    if (temp.back() != kPathSeparator) {
        temp += kPathSeparator;
    }
    return temp;
}

bool PathExists(const std::wstring& path) {
    struct stat info {};
    return !path.empty() && ::stat(ToUtf8(path).c_str(), &info) == 0;
}

bool MakeDirectory(const std::wstring& path) {
    return !path.empty() && ::mkdir(ToUtf8(path).c_str(), 0755) == 0;
}

struct FileWriter::Impl {
    int fd = -1;
};

FileWriter::FileWriter() : m_impl(std::make_unique<Impl>()) {}

FileWriter::~FileWriter() {
    if (m_impl->fd >= 0) {
        ::close(m_impl->fd);
    }
}

bool FileWriter::Create(const std::wstring& path) {
    if (m_impl->fd >= 0) {
        return false;
    }
    // Downloads land in shared folders such as /tmp under fixed names: a link planted there by
    // someone else must not make the client overwrite the file it points to.
    m_impl->fd = ::open(ToUtf8(path).c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    return m_impl->fd >= 0;
}

bool FileWriter::Write(const void* data, std::uint32_t length) {
    const char* next = static_cast<const char*>(data);
    while (length > 0) {
        ssize_t n = ::write(m_impl->fd, next, length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        next += n;
        length -= static_cast<std::uint32_t>(n);
    }
    return true;
}

bool FileWriter::Sync() {
    return m_impl->fd >= 0 && ::fsync(m_impl->fd) == 0;
}

bool RemoveFile(const std::wstring& path) {
    return ::unlink(ToUtf8(path).c_str()) == 0;
}

bool MakeExecutableForUser(const std::wstring& path) {
    return ::chmod(ToUtf8(path).c_str(), S_IRWXU) == 0;
}

}  // namespace plat

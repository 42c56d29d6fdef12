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
    // Accounts without a home name one that is not there ("/nonexistent").
    const passwd* entry = ::getpwuid(::getuid());
    struct stat info {};
    return entry != nullptr && entry->pw_dir != nullptr && ::stat(entry->pw_dir, &info) == 0 &&
                   S_ISDIR(info.st_mode)
               ? FromUtf8(entry->pw_dir)
               : std::wstring();
}

std::wstring WithoutTrailingSeparators(std::wstring path) {
    while (path.size() > 1 && path.back() == kPathSeparator) {
        path.pop_back();
    }
    return path;
}

// By the XDG base directory rules a relative path in the variable is invalid and ignored.
std::wstring XdgFolder(const char* variable, const wchar_t* underHome) {
    std::wstring folder = EnvironmentText(variable);
    if (!folder.empty() && folder.front() == kPathSeparator) {
        return WithoutTrailingSeparators(folder);
    }
    std::wstring home = HomeFolder();
    return home.empty() ? std::wstring() : WithoutTrailingSeparators(home) + underHome;
}

}  // namespace

std::wstring AppDataFolder() { return XdgFolder("XDG_DATA_HOME", L"/.local/share"); }

std::wstring UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", L"/.config"); }

bool CanCreateFilesIn(const std::wstring& folder) {
    return !folder.empty() && ::access(ToUtf8(folder).c_str(), W_OK | X_OK) == 0;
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

std::wstring UserRuntimeFolder() {
    const std::wstring runtime = EnvironmentText("XDG_RUNTIME_DIR");
    if (runtime.empty() || runtime.front() != kPathSeparator) {
        return {};  // relative: invalid by the XDG base directory rules
    }
    return WithoutTrailingSeparators(runtime) + kPathSeparator;
}

std::wstring OwnTempFolder(const std::wstring& name) {
    // The user's id in the name keeps users apart; the sticky temporary folder keeps others from
    // moving the one found there, so that what was looked at is what is used.
    const std::wstring folder =
        TempFolder() + name + L"-" + std::to_wstring(::geteuid()) + kPathSeparator;
    const std::string path = ToUtf8(folder);
    struct stat info {};
    if (::mkdir(path.c_str(), 0700) == 0 ||
        (errno == EEXIST && ::lstat(path.substr(0, path.size() - 1).c_str(), &info) == 0 &&
         S_ISDIR(info.st_mode) && SecureOwnFolder(folder))) {
        return folder;
    }
    std::string fresh = ToUtf8(TempFolder() + name + L"-XXXXXX");
    return ::mkdtemp(fresh.data()) != nullptr ? FromUtf8(fresh) + kPathSeparator : std::wstring();
}

bool PathExists(const std::wstring& path) {
    struct stat info {};
    return !path.empty() && ::stat(ToUtf8(path).c_str(), &info) == 0;
}

bool MakeDirectory(const std::wstring& path) {
    return !path.empty() && ::mkdir(ToUtf8(path).c_str(), 0700) == 0;
}

bool SecureOwnFolder(const std::wstring& path) {
    if (path.empty()) {
        return false;
    }
    // Looked at and changed through one descriptor, so that both are about the same folder.
    const int fd = ::open(ToUtf8(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool own = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) &&
                     info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    const bool closed = own && ((info.st_mode & 077) == 0 || ::fchmod(fd, info.st_mode & 07700) == 0);
    ::close(fd);
    return closed;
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

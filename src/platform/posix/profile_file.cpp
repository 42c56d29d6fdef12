#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/common/ini_text.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace plat {

namespace {

// Reads and writes from the UI thread and the download workers would otherwise interleave their
// read-modify-write cycles and lose each other's keys. Recursive, so that a thread holding a
// file's ProfileLock may read and write it.
std::recursive_mutex& ThreadLock() {
    static std::recursive_mutex& lock = *new std::recursive_mutex;  // used until the process ends
    return lock;
}

// The lock files this process holds, by path, with how deeply each is held. An flock belongs to
// an open file, so a second open of the same lock file in this process would wait for the first:
// a nested lock reuses it. Guarded by ThreadLock.
struct HeldFile {
    int fd = -1;
    int depth = 0;
};
std::map<std::string, HeldFile>& HeldFiles() {
    static auto& held = *new std::map<std::string, HeldFile>;
    return held;
}

// The temporary file of a replace: named so that one left by an interrupted write is known as
// ours and nothing else is.
constexpr char kTempMark[] = ".tmp.";
constexpr std::size_t kTempRandomLength = 6;  // mkstemp's XXXXXX

// An absent file reads as empty; nullopt when it exists but cannot be read, since a write must
// not replace what it never saw.
std::optional<std::string> ReadWhole(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    }
    std::string content;
    char block[65536];
    for (;;) {
        ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        content.append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

std::optional<std::string> ReadValue(const std::wstring& section, const std::wstring& key,
                                     const std::wstring& file) {
    std::optional<std::string> content = ReadWhole(ToUtf8(file));
    if (!content) {
        return std::nullopt;
    }
    return ini::FindValue(*content, section, key);
}

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::pair<std::string, std::string> FolderAndName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// Writes through a link to its target, so that a linked settings file stays linked. A file not
// there yet has its folder resolved, so that every process names it (and its lock) alike before
// and after it is made.
std::string ResolvedTarget(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) {
        return resolved;
    }
    const auto [folder, name] = FolderAndName(path);
    if (::realpath(folder.c_str(), resolved) != nullptr) {
        return std::string(resolved) + "/" + name;
    }
    return path;
}

// The rename is only durable once the folder's entry is: a crash after it could otherwise bring
// back the old file, or none.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool IsOurTemporary(const std::string& entry, const std::string& name) {
    const std::string prefix = name + kTempMark;
    if (entry.size() != prefix.size() + kTempRandomLength || entry.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
        if (std::isalnum(static_cast<unsigned char>(entry[i])) == 0) {
            return false;
        }
    }
    return true;
}

// Called with the file's lock held, so no other writer's temporary is in flight: any left is
// from a write that was cut short (a crash, a full disk, a killed process).
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (IsOurTemporary(entry->d_name, name)) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

bool ReplaceFile(const std::string& path, const std::string& content) {
    struct stat previous {};
    mode_t mode = 0644;
    if (::stat(path.c_str(), &previous) == 0) {
        mode = previous.st_mode & 07777;
    }
    const auto [folder, name] = FolderAndName(path);
    RemoveStaleTemporaries(folder, name);
    std::string temp = path + kTempMark + std::string(kTempRandomLength, 'X');
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, content) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

// Holds the lock file at path, made if missing; -1 when it can be neither made nor opened. A
// holder removes the file before it lets go, so a locker that waited on a file since removed
// tries again on the one now at the path.
int LockFile(const std::string& path) {
    for (;;) {
        // Read-only is enough for flock, and lets a player lock a file another made.
        int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0) {
            return -1;
        }
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            return fd;
        }
        ::close(fd);
    }
}

}  // namespace

struct ProfileLock::Impl {
    std::string lockPath;  // decided once: the file may come into being while it is held
};

ProfileLock::ProfileLock(const std::wstring& file)
    : m_impl(std::make_unique<Impl>(Impl{ResolvedTarget(ToUtf8(file)) + ".lock"})) {
    ThreadLock().lock();
    HeldFile& held = HeldFiles()[m_impl->lockPath];
    if (held.depth++ > 0) {
        return;
    }
    held.fd = LockFile(m_impl->lockPath);
}

ProfileLock::~ProfileLock() {
    auto it = HeldFiles().find(m_impl->lockPath);
    if (--it->second.depth == 0) {
        if (it->second.fd >= 0) {
            // Removed while still held, so that no later locker takes the old file: the folder is
            // left as it was found (a package's folder must empty on removal).
            ::unlink(it->first.c_str());
            ::close(it->second.fd);
        }
        HeldFiles().erase(it);
    }
    ThreadLock().unlock();
}

std::wstring ProfileGetString(const std::wstring& section, const std::wstring& key,
                              const std::wstring& def, const std::wstring& file) {
    std::lock_guard<std::recursive_mutex> guard(ThreadLock());
    std::optional<std::string> value = ReadValue(section, key, file);
    return value ? FromUtf8(*value) : def;
}

int ProfileGetInt(const std::wstring& section, const std::wstring& key, int def,
                  const std::wstring& file) {
    std::optional<std::string> value;
    {
        std::lock_guard<std::recursive_mutex> guard(ThreadLock());
        value = ReadValue(section, key, file);
    }
    return ini::IntValue(value, def);
}

bool ProfileWriteString(const std::wstring& section, const std::wstring& key,
                        const std::wstring& value, const std::wstring& file,
                        const std::wstring& seed) {
    const ProfileLock lock(file);
    const std::string path = ResolvedTarget(ToUtf8(file));
    std::optional<std::string> content = ReadWhole(path);
    if (!content) {
        return false;
    }
    struct stat existing {};
    if (!seed.empty() && ::lstat(path.c_str(), &existing) != 0 && errno == ENOENT) {
        // A seed that cannot be read gives an empty start: its values are not lost, since the
        // caller still reads them from the seed itself.
        content = ReadWhole(ToUtf8(seed)).value_or(std::string());
    }
    const std::optional<std::string> written = ini::SetValue(*content, section, key, ToUtf8(value));
    return written && ReplaceFile(path, *written);
}

}  // namespace plat

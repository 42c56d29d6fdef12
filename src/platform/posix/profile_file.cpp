#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <optional>

#include "platform/common/ini_text.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace plat {

namespace {

// Reads and writes from the UI thread and the download workers would otherwise interleave their
// read-modify-write cycles and lose each other's keys.
// Recursive, so that a ProfileHold's thread goes on reading and writing.
std::recursive_mutex& ProfileLock() {
    static std::recursive_mutex& lock = *new std::recursive_mutex;  // never destroyed: used
    return lock;                                                    // until the process ends
}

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

// Writes through a link to its target, so that a linked settings file stays linked.
std::string ResolvedTarget(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) {
        return resolved;
    }
    return path;
}

bool ReplaceFile(const std::string& path, const std::string& content) {
    struct stat previous {};
    mode_t mode = 0644;
    if (::stat(path.c_str(), &previous) == 0) {
        mode = previous.st_mode & 07777;
    }
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, content) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

}  // namespace

std::wstring ProfileGetString(const std::wstring& section, const std::wstring& key,
                              const std::wstring& def, const std::wstring& file) {
    std::lock_guard<std::recursive_mutex> guard(ProfileLock());
    std::optional<std::string> value = ReadValue(section, key, file);
    return value ? FromUtf8(*value) : def;
}

int ProfileGetInt(const std::wstring& section, const std::wstring& key, int def,
                  const std::wstring& file) {
    std::optional<std::string> value;
    {
        std::lock_guard<std::recursive_mutex> guard(ProfileLock());
        value = ReadValue(section, key, file);
    }
    return ini::IntValue(value, def);
}

bool ProfileWriteString(const std::wstring& section, const std::wstring& key,
                        const std::wstring& value, const std::wstring& file,
                        const std::wstring& seed) {
    std::lock_guard<std::recursive_mutex> guard(ProfileLock());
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
    return ReplaceFile(path, ini::SetValue(*content, section, key, ToUtf8(value)));
}

// Within this process only: the Linux settings file has no lock across processes yet.
struct ProfileHold::Impl {
    std::lock_guard<std::recursive_mutex> guard{ProfileLock()};
};

ProfileHold::ProfileHold(const std::wstring&) : m_impl(std::make_unique<Impl>()) {}
ProfileHold::~ProfileHold() = default;

}  // namespace plat

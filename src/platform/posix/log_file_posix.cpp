/*
 * Appends bytes to a log file, reports a file's size and renames one file over another, with each
 * wide path handed to the POSIX calls as UTF-8. AppendToFile writes only to a regular file that is
 * not a symbolic link, and it retries interrupted writes until every byte is written.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/log_file.h"
#include "platform/text.h"

namespace plat {

bool AppendToFile(const std::wstring& path, const std::string& bytes) {
    const int fd = ::open(ToUtf8(path).c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // A FIFO, device or folder opened by this name is refused before any byte is written.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    return ::close(fd) == 0 && ok;
}

std::int64_t FileSize(const std::wstring& path) {
    struct stat info {};
    // lstat gives a link's own size, not its target's; -1 when the path cannot be examined.
    return ::lstat(ToUtf8(path).c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

bool RenameOver(const std::wstring& from, const std::wstring& to) {
    return std::rename(ToUtf8(from).c_str(), ToUtf8(to).c_str()) == 0;
}

}  // namespace plat

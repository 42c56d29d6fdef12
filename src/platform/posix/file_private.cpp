// Private folders for downloads that will run, and bounded reads of small files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file.h"
#include "platform/text.h"

namespace plat {

std::wstring MakePrivateFolder(const std::wstring& parent, const std::wstring& prefix) {
    std::wstring base = parent;
    // The separator is added only when it is missing, so "/tmp" and "/tmp/" both give
    // "/tmp/<prefix>XXXXXX".
    if (!base.empty() && base.back() != kPathSeparator) {
        base += kPathSeparator;
    }
    // mkdtemp makes the folder with mode 0700 under a name nobody could have taken before.
    std::string pattern = ToUtf8(base + prefix) + "XXXXXX";
    // An empty parent is refused before mkdtemp runs, since the pattern would then be a bare
    // prefix in the working directory.
    if (parent.empty() || ::mkdtemp(pattern.data()) == nullptr) {
        return std::wstring();
    }
    // mkdtemp replaced the six X's in place, so pattern now holds the folder's real name.
    return FromUtf8(pattern) + kPathSeparator;
}

bool RemoveFolder(const std::wstring& path) {
    return ::rmdir(ToUtf8(path).c_str()) == 0;
}

bool ReadSmallFile(const std::wstring& path, std::size_t limit, std::string& bytes) {
    const int fd = ::open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    std::string content;
    char block[4096];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // The size is checked before appending: with a limit of 4096, a 4096-byte file passes, and
        // a 4097-byte one fails on its second block of 1 byte.
        if (content.size() + static_cast<std::size_t>(n) > limit) {
            ok = false;
            break;
        }
        content.append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // On any failure, whether a read error or an oversized file, bytes keeps its old content.
    if (ok) {
        bytes = std::move(content);
    }
    return ok;
}

}  // namespace plat

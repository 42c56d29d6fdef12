/*
 * Reads the running process's own command line and executable path from /proc/self, both as wide
 * text.
 */
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/posix/process_scan.h"
#include "platform/process_identity.h"
#include "platform/text.h"

namespace plat {

std::wstring CommandLineText() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return linux_proc::CommandLineOfArguments(std::move(raw));
}

std::wstring ModuleFilePath() {
    std::string buffer(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink adds no terminator and does not report truncation, so a result that fills all 4096
    // bytes may be cut and yields empty.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
        return {};
    }
    buffer.resize(static_cast<std::size_t>(n));
    return FromUtf8(buffer);
}

}  // namespace plat

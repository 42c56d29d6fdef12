/*
 * Reads at most a given number of bytes from a file in one read; the line form then trims the
 * trailing newlines and spaces of single-line kernel values.
 */
#include "platform/posix/file_head.h"

#include <fstream>

namespace plat {

std::string ReadFileHead(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(limit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(limit));
    // gcount shrinks the buffer to what was really read, so a file that would not open gives an
    // empty string.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::string ReadFileLine(const std::string& path, std::size_t limit) {
    std::string text = ReadFileHead(path, limit);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace plat
